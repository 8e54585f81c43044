// libFuzzer target for the compound-file reader: opens the input as a file
// image, walks every storage and reads every stream, then makes a few changes,
// commits them, and checks that the committed image opens again holding
// exactly the old content plus the changes.

#include "compoundfile/compoundfile.h"

#include <QMap>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Cfb;

namespace
{

[[noreturn]] void fail(const char *what, const CompoundFile &file)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(file.errorString()));
    std::abort();
}

// Element names compare by upper-cased code units; model keys fold the same way.
QString fold(const QString &name)
{
    QString key = name;
    for (QChar &c : key) {
        const char32_t upper = QChar::toUpper(char32_t(c.unicode()));
        if (!c.isSurrogate() && upper <= 0xFFFF)
            c = QChar(char16_t(upper));
    }
    return key;
}

struct Model {
    QMap<QString, QByteArray> streams; // folded path -> bytes
    QMap<QString, int> storages; // folded path
    bool operator==(const Model &) const = default;

    // A new element drops the old one of that name with all it held.
    void replace(const QString &key)
    {
        auto under = [&](const QString &k) { return k == key || k.startsWith(key + QLatin1Char('/')); };
        streams.removeIf([&](const auto &it) { return under(it.key()); });
        storages.removeIf([&](const auto &it) { return under(it.key()); });
    }
};

struct Found {
    Stream stream;
    QString streamKey;
    Storage storage;
    QString storageKey;
};

// Reads everything into model; notes the first stream and storage met.
void walk(CompoundFile &file, Model *model, Found *found)
{
    std::vector<std::pair<Storage, QString>> pending{{file.root(), QString()}};
    while (!pending.empty()) {
        const auto [storage, prefix] = pending.back();
        pending.pop_back();
        for (const ElementInfo &info : storage.elements()) {
            const QString key = prefix + fold(info.name);
            if (info.type == ElementType::Storage) {
                Storage sub;
                if (!storage.openStorage(info.name, &sub))
                    fail("opening a listed storage", file);
                model->storages.insert(key, 0);
                pending.emplace_back(sub, key + QLatin1Char('/'));
                if (found && !found->storage.isValid()) {
                    found->storage = sub;
                    found->storageKey = key;
                }
                continue;
            }
            Stream stream;
            QByteArray data;
            if (!storage.openStream(info.name, &stream))
                fail("opening a listed stream", file);
            if (!stream.readAll(&data) || quint64(data.size()) != info.size)
                fail("reading a listed stream", file);
            QByteArray part;
            if (!stream.read(info.size / 3, qint64(info.size / 2 + 1), &part)
                || part != data.mid(qsizetype(info.size / 3), qsizetype(info.size / 2 + 1)))
                fail("reading part of a stream", file);
            model->streams.insert(key, data);
            if (found && !found->stream.isValid()) {
                found->stream = stream;
                found->streamKey = key;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CompoundFile file;
    if (!file.openMemory(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    Model model;
    Found found;
    walk(file, &model, &found);

    // Grow an existing stream across the cutoff and shrink it back, add a
    // stream at the root and one in a storage, then commit.
    if (found.stream.isValid()) {
        QByteArray &expected = model.streams[found.streamKey];
        const QByteArray more(3000, 'g');
        if (!found.stream.write(found.stream.size(), more))
            fail("appending", file);
        expected += more;
        if (!found.stream.resize(found.stream.size() / 2))
            fail("shrinking", file);
        expected.truncate(expected.size() / 2);
    }
    Stream added;
    const QByteArray payload(100, 'f');
    if (!file.root().createStream(QStringLiteral("fuzz-added"), &added) || !added.writeAll(QByteArray(5000, 'x'))
        || !added.resize(0) || !added.writeAll(payload))
        fail("writing a new stream", file);
    model.replace(QStringLiteral("FUZZ-ADDED"));
    model.streams.insert(QStringLiteral("FUZZ-ADDED"), payload);
    Stream inner;
    // The storage is gone if it was the one replaced just above.
    if (found.storage.isValid() && found.storage.createStream(QStringLiteral("inner"), &inner)) {
        if (!inner.writeAll(QByteArray(700, 'i')))
            fail("writing in a storage", file);
        const QString key = found.storageKey + QStringLiteral("/INNER");
        model.replace(key);
        model.streams.insert(key, QByteArray(700, 'i'));
    }
    if (!file.flush())
        fail("flush", file);
    const QByteArray image = file.memoryImage();
    if (!file.close())
        fail("close", file);

    CompoundFile again;
    if (!again.openMemory(image))
        fail("reopening our own commit", again);
    Model back;
    walk(again, &back, nullptr);
    if (!(back == model))
        fail("the committed content differs from what was written", again);
    return 0;
}
