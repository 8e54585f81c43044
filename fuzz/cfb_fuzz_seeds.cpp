// Writes a small seed corpus for cfb_fuzzer into the folder given: compound
// files of different shapes made with our own writer.

#include "compoundfile/compoundfile.h"

#include <QDir>

#include <cstdio>

using namespace Cfb;

namespace
{

// A fixed pattern, so each run writes the same content. Values wrap at one byte: bytes(3, 'a')
// gives 97, 104, 111, which is "aho".
QByteArray bytes(int size, char seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(seed + i * 7);
    return data;
}

bool stream(Storage storage, const QString &name, const QByteArray &data)
{
    Stream s;
    return storage.createStream(name, &s) && s.writeAll(data);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cfb_fuzz_seeds FOLDER\n");
        return 64;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath(QStringLiteral("."));
    bool ok = true;
    // ok is shared by all the calls: after a failure the later files are not created and the
    // program returns 1. close() belongs to the chain because a failed commit must count as well.
    auto make = [&](const char *name, auto build) {
        CompoundFile file;
        ok = ok && file.create(dir.filePath(QString::fromLatin1(name))) && build(file) && file.close();
        if (!ok)
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(file.errorString()));
    };
    make("empty.cfb", [](CompoundFile &) { return true; });
    // The 300 and 2000 byte streams lie below the format's usual 4096 byte cutoff and the 5000
    // byte one above it, so both ways of storing a stream occur.
    make("storage.cfb", [](CompoundFile &file) {
        Storage header, thumbs;
        return file.root().createStorage(QStringLiteral("Header"), &header)
            && stream(header, QStringLiteral("HeaderList"), "Version=1.0\r\nMaxNumber=2\r\n")
            && stream(header, QStringLiteral("ThumbsListNames"), bytes(300, 'a'))
            && file.root().createStorage(QStringLiteral("Thumbnails"), &thumbs)
            && stream(thumbs, QStringLiteral("0.jpg"), bytes(2000, 'b'))
            && stream(thumbs, QStringLiteral("1.bmp"), bytes(5000, 'c'));
    });
    // Twelve storages nested in one another, d0 to d11, each with a stream s that grows from 0 to
    // 440 bytes; the first one is empty.
    make("deep.cfb", [](CompoundFile &file) {
        Storage level = file.root();
        for (int i = 0; i < 12; ++i) {
            Storage next;
            if (!level.createStorage(QStringLiteral("d%1").arg(i), &next) || !stream(next, "s", bytes(i * 40, 'd')))
                return false;
            level = next;
        }
        return true;
    });
    // Sixty siblings in the root, n0 to n2183, holding 0 to 177 bytes, for a well-filled
    // directory.
    make("many.cfb", [](CompoundFile &file) {
        for (int i = 0; i < 60; ++i) {
            if (!stream(file.root(), QStringLiteral("n%1").arg(i * 37), bytes(i * 3, 'e')))
                return false;
        }
        return true;
    });
    // Writes "big" again in each round with 4500, 5100 and 5700 bytes and commits every time, so
    // the file has a history of replaced data. Removing small1 at the end leaves a gap between
    // elements that stay; the close() in make commits it.
    make("edited.cfb", [](CompoundFile &file) {
        for (int round = 0; round < 3; ++round) {
            if (!stream(file.root(), QStringLiteral("big"), bytes(4500 + round * 600, 'f'))
                || !stream(file.root(), QStringLiteral("small%1").arg(round), bytes(100, 'g')) || !file.flush())
                return false;
        }
        return file.root().destroyElement(QStringLiteral("small1"));
    });
    return ok ? 0 : 1;
}
