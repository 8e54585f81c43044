// libFuzzer target for the compound-file reader: opens the input as a file
// image, walks every storage and reads every stream, then makes a few changes,
// commits them, and checks that the committed image opens again with them.

#include "compoundfile/compoundfile.h"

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

// Reads everything; returns the first stream found (for the edits) in *first.
void walk(CompoundFile &file, Stream *first, Storage *firstStorage)
{
    std::vector<Storage> pending{file.root()};
    while (!pending.empty()) {
        Storage storage = pending.back();
        pending.pop_back();
        for (const ElementInfo &info : storage.elements()) {
            if (info.type == ElementType::Storage) {
                Storage sub;
                if (storage.openStorage(info.name, &sub)) {
                    pending.push_back(sub);
                    if (firstStorage && !firstStorage->isValid())
                        *firstStorage = sub;
                }
                continue;
            }
            Stream stream;
            QByteArray data;
            if (!storage.openStream(info.name, &stream))
                continue;
            if (stream.readAll(&data) && quint64(data.size()) != info.size)
                fail("readAll returned a wrong size", file);
            (void)stream.read(info.size / 3, qint64(info.size / 2 + 1), &data);
            if (first && !first->isValid())
                *first = stream;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CompoundFile file;
    if (!file.openMemory(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    Stream first;
    Storage firstStorage;
    walk(file, &first, &firstStorage);

    // Edits: grow an existing stream across the cutoff and shrink it back,
    // add a stream, replace or destroy a storage, then commit.
    if (first.isValid()) {
        (void)first.write(first.size(), QByteArray(3000, 'g'));
        (void)first.resize(first.size() / 2);
    }
    Stream added;
    const QByteArray payload(100, 'f');
    if (!file.root().createStream(QStringLiteral("fuzz-added"), &added) || !added.writeAll(QByteArray(5000, 'x'))
        || !added.resize(0) || !added.writeAll(payload))
        fail("writing a new stream", file);
    if (firstStorage.isValid()) {
        Stream inner;
        (void)firstStorage.createStream(QStringLiteral("inner"), &inner);
        (void)inner.writeAll(QByteArray(700, 'i'));
    }
    if (!file.flush())
        fail("flush", file);
    const QByteArray image = file.memoryImage();
    if (!file.close())
        fail("close", file);

    CompoundFile again;
    if (!again.openMemory(image))
        fail("reopening our own commit", again);
    walk(again, nullptr, nullptr);
    QByteArray back;
    Stream check;
    if (!again.root().openStream(QStringLiteral("fuzz-added"), &check) || !check.readAll(&back) || back != payload)
        fail("the added stream did not survive", again);
    return 0;
}
