// The second process of the storage crash test: makes a folder storage as a
// first making does, record after record, and says on stdout what reached
// the file, until it is killed.
//
//   storagecrashhelper PATH FOLDER   prints "created" once the new file is
//                                    committed, then "saved N" each time the
//                                    storage saved itself with N records

#include "thumbs/thumbstorage.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace
{
/** What record i of a made storage holds: a picture and tags of its own. */
QByteArray pictureOf(int i)
{
    return QByteArray(4096 + (i % 7) * 1000, char('a' + i % 26));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    ThumbStorage storage;
    if (!storage.createFolderStorage(path, folder, 100, true)) {
        std::fprintf(stderr, "%s\n", qPrintable(storage.errorString()));
        return 1;
    }
    std::printf("created\n");
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        ThumbRecord record;
        record.setField(ThumbRecord::ImagePath, folder + QStringLiteral("IMG_%1.JPG").arg(i));
        record.setField(ThumbRecord::Categories, QStringLiteral("cat%1").arg(i % 5));
        record.setField(ThumbRecord::Keywords, QStringLiteral("k%1;été").arg(i));
        if (!storage.addThumbnail(record, pictureOf(i), QStringLiteral(".bmp"))) {
            std::fprintf(stderr, "%s\n", qPrintable(storage.errorString()));
            return 1;
        }
        if (!storage.isModified()) {
            std::printf("saved %d\n", storage.recordCount());
            std::fflush(stdout);
        }
        // A thumbnail takes a while to make; the kills land anywhere in it.
        QThread::usleep(200);
    }
}
