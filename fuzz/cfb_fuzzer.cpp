// libFuzzer target for the compound-file reader: opens the input as a file
// image, walks every storage and reads every stream, opens it again to be
// browsed (checked on touch) and reads every stream by lookups alone, then
// makes a few changes, commits them, and checks that the committed image
// opens again holding exactly the old content plus the changes.

#include "compoundfile/compoundfile.h"

#include <QMap>

#include <cstdio>
#include <cstdlib>
#include <tuple>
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

// Reads everything into model; notes the first stream and storage met, and
// the path of every stream by its names as stored.
void walk(CompoundFile &file, Model *model, Found *found, std::vector<std::pair<QStringList, QString>> *paths = nullptr)
{
    std::vector<std::tuple<Storage, QString, QStringList>> pending{{file.root(), QString(), QStringList()}};
    while (!pending.empty()) {
        const auto [storage, prefix, names] = pending.back();
        pending.pop_back();
        for (const ElementInfo &info : storage.elements()) {
            const QString key = prefix + fold(info.name);
            if (info.type == ElementType::Storage) {
                Storage sub;
                if (!storage.openStorage(info.name, &sub))
                    fail("opening a listed storage", file);
                model->storages.insert(key, 0);
                pending.emplace_back(sub, key + QLatin1Char('/'), names + QStringList{info.name});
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
            if (paths)
                paths->emplace_back(names + QStringList{info.name}, key);
            if (found && !found->stream.isValid()) {
                found->stream = stream;
                found->streamKey = key;
            }
        }
    }
}

// Follows a path one lookup at a time, as a browser does.
bool lookUp(CompoundFile &file, const QStringList &names, Stream *stream)
{
    Storage at = file.root();
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        Storage next;
        if (!at.openStorage(names.at(i), &next))
            return false;
        at = next;
    }
    return at.openStream(names.last(), stream);
}

// The image opened to be browsed. Where the whole check passed, each stream
// looked up alone reads as it did; where it failed, lookups and reads may
// fail but must not crash, and the first change fails as the whole check did.
void checkOnTouch(const QByteArray &image, bool wholeOpened, const Model &model,
                  const std::vector<std::pair<QStringList, QString>> &paths)
{
    CompoundFile file;
    if (!file.openMemory(image, CompoundFile::OpenMode::ReadWrite, CompoundFile::Check::OnTouch)) {
        if (wholeOpened)
            fail("opening to browse what opens whole", file);
        return;
    }
    for (const auto &[names, key] : paths) {
        Stream stream;
        QByteArray bytes;
        if (!lookUp(file, names, &stream) || !stream.readAll(&bytes) || bytes != model.streams.value(key))
            fail("a stream browsed differs from the whole reading", file);
    }
    if (!wholeOpened) {
        // Names a damaged file may hold, and ones it cannot.
        for (const char *name : {"Root Entry", "a", "Thumbnails", "Header", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}) {
            Stream stream;
            QByteArray bytes;
            if (lookUp(file, {QString::fromLatin1(name)}, &stream))
                static_cast<void>(stream.readAll(&bytes));
            Storage storage;
            if (file.root().openStorage(QString::fromLatin1(name), &storage)) {
                for (const char *inner : {"a", "0.jpg", "ThumbsListNames"}) {
                    if (storage.openStream(QString::fromLatin1(inner), &stream))
                        static_cast<void>(stream.readAll(&bytes));
                }
            }
        }
        Stream added;
        if (file.root().createStream(QStringLiteral("fuzz-added"), &added))
            fail("a change of a file that does not open whole", file);
        file.abandon();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    CompoundFile file;
    if (!file.openMemory(input)) {
        checkOnTouch(input, false, Model(), {});
        return 0;
    }
    Model model;
    Found found;
    std::vector<std::pair<QStringList, QString>> paths;
    walk(file, &model, &found, &paths);
    checkOnTouch(input, true, model, paths);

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
