// Storage file throughput: writes a storage of many thumbnail streams, reads
// every stream back, and compacts it, printing MB/s beside a plain
// sequential write of the same bytes (the floor the disk allows).
//
//   bench_storage [--dir DIR] [--count N] [--size BYTES]
//   bench_storage --delete FILE [--count N] [--size BYTES] [--remove K] [--keep] [--on-touch]
//
// --delete times the deletion of K thumbnails (1 unless told; spread over
// the records) from a storage of N, as the file commands do it: open, delete
// in one call, save and close, each phase with its own peak of resident
// memory. FILE is written first when it does not exist (N records, pictures
// of BYTES, 600 unless told: small enough for the mini stream of a million),
// and every run works on a fresh copy of it beside it (FILE.work.ltb, left
// there with --keep, to compare what two builds write). --on-touch opens it
// as the window browses a large storage: record lines left in the file.

#include "thumbs/thumbstorage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace
{
double megabytes(qint64 bytes)
{
    return double(bytes) / 1e6;
}

void report(const char *what, qint64 bytes, qint64 nanoseconds)
{
    const double seconds = double(nanoseconds) / 1e9;
    std::printf("%-34s %8.3f s  %9.1f MB/s\n", what, seconds, megabytes(bytes) / seconds);
}

[[noreturn]] void die(const QString &what, const QString &why)
{
    std::fprintf(stderr, "bench_storage: %s: %s\n", qPrintable(what), qPrintable(why));
    std::exit(1);
}

// The floor: the same bytes written in the same pieces to a plain file.
qint64 plainWrite(const QString &path, const QList<QByteArray> &pictures, bool sync)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        die(path, file.errorString());
    for (const QByteArray &picture : pictures) {
        if (file.write(picture) != picture.size())
            die(path, file.errorString());
    }
#ifdef Q_OS_UNIX
    if (sync)
        ::fsync(file.handle());
#else
    Q_UNUSED(sync)
#endif
    file.close();
    return timer.nsecsElapsed();
}
ThumbRecord benchRecord(const QString &folder, int i)
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, folder + QStringLiteral("/IMG_%1.JPG").arg(i, 5, 10, QChar(u'0')));
    record.setField(ThumbRecord::FileDateTime, QStringLiteral("05/03/2024 14:07:09"));
    record.setField(ThumbRecord::FileSize, qint64(2500000 + i));
    record.setField(ThumbRecord::FileExtension, QStringLiteral(".JPG"));
    record.setField(ThumbRecord::ColorClass, QStringLiteral("16000000"));
    record.setField(ThumbRecord::ImageWidth, qint64(4000));
    record.setField(ThumbRecord::ImageHeight, qint64(3000));
    record.setField(ThumbRecord::ImagePixels, qint64(12000000));
    record.setField(ThumbRecord::DriveType, qint64(3));
    // No volume serial: the file commands then take the images as on a disk that is there.
    return record;
}

/** A line of /proc/self/status in MB (VmRSS, VmHWM); -1 where there is none. */
double statusMegabytes(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1;
}

/** Starts a phase: its peak of resident memory counts from here (Linux). */
void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

double runPeak = 0; // the largest of the phases' peaks (their resets hide it from the system's figure)

void phase(const char *what, qint64 nanoseconds)
{
    runPeak = std::max(runPeak, statusMegabytes("VmHWM"));
    std::printf("%-22s %9.1f ms  peak %7.1f MB  resident after %7.1f MB  load %.1f\n", what, double(nanoseconds) / 1e6,
                statusMegabytes("VmHWM"), statusMegabytes("VmRSS"), loadAverage());
    std::fflush(stdout);
}

int benchDelete(const QString &path, int count, int size, int remove, bool keep, bool onTouch)
{
    if (!QFileInfo::exists(path)) {
        QElapsedTimer timer;
        timer.start();
        ThumbStorage storage;
        const QString folder = QFileInfo(path).absolutePath();
        if (!storage.createFolderStorage(path, folder, 100, true) || !storage.save())
            die(path, storage.errorString());
        QByteArray picture(size, 'p');
        for (int i = 0; i < count; ++i) {
            std::memcpy(picture.data(), &i, std::min<size_t>(sizeof i, size_t(size)));
            if (!storage.addThumbnail(benchRecord(folder, i), picture, QStringLiteral(".jpg")))
                die(path, storage.errorString());
        }
        if (!storage.close())
            die(path, storage.errorString());
        std::printf("wrote %s: %d records, %.1f MB in %.1f s\n", qPrintable(path), count,
                    megabytes(QFileInfo(path).size()), double(timer.nsecsElapsed()) / 1e9);
    }
    const QString work = path + QStringLiteral(".work.ltb");
    QFile::remove(work);
    if (!QFile::copy(path, work))
        die(work, QStringLiteral("cannot copy the storage"));
    QElapsedTimer timer;
    {
        ThumbStorage storage;
        resetPeak();
        timer.start();
        if (!storage.open(work, ThumbStorage::OpenMode::ReadWrite,
                          onTouch ? ThumbStorage::Check::OnTouch : ThumbStorage::Check::AtOpen))
            die(work, storage.errorString());
        phase("open", timer.nsecsElapsed());
        const int records = storage.recordCount();
        QList<int> indices;
        for (int k = 0; k < remove; ++k)
            indices.append(int((qint64(records) * (2 * k + 1)) / (2 * qint64(remove))));
        resetPeak();
        timer.restart();
        if (!storage.deleteThumbnails(indices))
            die(work, storage.errorString());
        phase("delete", timer.nsecsElapsed());
        resetPeak();
        timer.restart();
        if (!storage.save())
            die(work, storage.errorString());
        phase("save", timer.nsecsElapsed());
        resetPeak();
        timer.restart();
        if (!storage.close())
            die(work, storage.errorString());
        phase("close", timer.nsecsElapsed());
        std::printf("%d of %d records deleted; peak of the phases %.1f MB\n", remove, records, runPeak);
    }
    if (!keep)
        QFile::remove(work);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder for the files."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Number of thumbnails."),
                                         QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Bytes per thumbnail."),
                                        QStringLiteral("BYTES"), QStringLiteral("8192"));
    const QCommandLineOption deleteOption(QStringLiteral("delete"),
                                          QStringLiteral("Time deleting from the storage FILE (written if missing)."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption removeOption(QStringLiteral("remove"), QStringLiteral("Thumbnails to delete."),
                                          QStringLiteral("K"), QStringLiteral("1"));
    const QCommandLineOption keepOption(QStringLiteral("keep"), QStringLiteral("Keep the file --delete wrote."));
    const QCommandLineOption onTouchOption(QStringLiteral("on-touch"),
                                           QStringLiteral("--delete: open as a large storage is browsed."));
    parser.addOptions({dirOption, countOption, sizeOption, deleteOption, removeOption, keepOption, onTouchOption});
    parser.process(app);
    const int count = parser.value(countOption).toInt();
    const int size = parser.value(sizeOption).toInt();
    if (parser.isSet(deleteOption))
        return benchDelete(parser.value(deleteOption), count, parser.isSet(sizeOption) ? size : 600,
                           parser.value(removeOption).toInt(), parser.isSet(keepOption), parser.isSet(onTouchOption));
    if (count <= 0 || size <= 0)
        die(QStringLiteral("arguments"), QStringLiteral("--count and --size must be positive"));

    QTemporaryDir dir(parser.isSet(dirOption) ? parser.value(dirOption) + QStringLiteral("/bench-XXXXXX") : QString());
    if (!dir.isValid())
        die(QStringLiteral("temporary folder"), dir.errorString());
    const QString storagePath = dir.filePath(QStringLiteral("ZZBrwse.ltb"));

    QList<QByteArray> pictures;
    pictures.reserve(count);
    QRandomGenerator random(42);
    for (int i = 0; i < count; ++i) {
        QByteArray picture(size, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(picture.data()), size / 4);
        pictures.append(picture);
    }
    const qint64 total = qint64(count) * size;
    std::printf("%d thumbnails of %d bytes: %.2f MB in %s\n", count, size, megabytes(total), qPrintable(dir.path()));

    report("plain sequential write", total, plainWrite(dir.filePath(QStringLiteral("plain.bin")), pictures, false));
    report("plain sequential write + fsync", total,
           plainWrite(dir.filePath(QStringLiteral("plain-sync.bin")), pictures, true));

    QElapsedTimer timer;
    qint64 added = 0;
    timer.start();
    {
        ThumbStorage storage;
        if (!storage.createFolderStorage(storagePath, dir.path(), 100, true))
            die(storagePath, storage.errorString());
        for (int i = 0; i < count; ++i) {
            ThumbRecord record = benchRecord(dir.path(), i);
            record.setField(ThumbRecord::VolumeSerial, QStringLiteral("1A2B3C4D"));
            if (!storage.addThumbnail(record, pictures.at(i), QStringLiteral(".bmp")))
                die(storagePath, storage.errorString());
        }
        added = timer.nsecsElapsed();
        if (!storage.close())
            die(storagePath, storage.errorString());
    }
    const qint64 written = timer.nsecsElapsed();
    report("storage write (create, add, close)", total, written);
    std::printf("%-34s %8.3f s adding, %.3f s saving and committing\n", "  of which", double(added) / 1e9,
                double(written - added) / 1e9);
    const qint64 fileSize = QFileInfo(storagePath).size();
    std::printf("%-34s %8.2f MB (%.1f %% over the pictures)\n", "storage file size", megabytes(fileSize),
                100.0 * double(fileSize - total) / double(total));

    timer.restart();
    {
        ThumbStorage storage;
        if (!storage.open(storagePath))
            die(storagePath, storage.errorString());
        const qint64 opened = timer.nsecsElapsed();
        std::printf("%-34s %8.3f s  (%d records)\n", "storage open", double(opened) / 1e9, storage.recordCount());
        QByteArray bytes;
        for (int i = 0; i < storage.recordCount(); ++i) {
            if (!storage.readThumbnail(i, &bytes))
                die(storagePath, storage.errorString());
            if (bytes != pictures.at(i))
                die(storagePath, QStringLiteral("stream %1 reads back different bytes").arg(i));
        }
        if (!storage.close())
            die(storagePath, storage.errorString());
    }
    report("storage open + read every stream", total, timer.nsecsElapsed());

    QString error;
    qint64 before = 0;
    qint64 after = 0;
    timer.restart();
    if (!ThumbStorage::compact(storagePath, &error, &before, &after))
        die(storagePath, error);
    report("storage compact", before, timer.nsecsElapsed());
    std::printf("%-34s %8.2f MB -> %.2f MB\n", "compacted size", megabytes(before), megabytes(after));

    // Half the thumbnails deleted, then compacted: the space comes back.
    timer.restart();
    {
        ThumbStorage storage;
        if (!storage.open(storagePath))
            die(storagePath, storage.errorString());
        for (int i = storage.recordCount() - 1; i >= 0; i -= 2) {
            if (!storage.deleteThumbnail(i))
                die(storagePath, storage.errorString());
        }
        if (!storage.close())
            die(storagePath, storage.errorString());
    }
    report("storage delete every second", total / 2, timer.nsecsElapsed());
    timer.restart();
    if (!ThumbStorage::compact(storagePath, &error, &before, &after))
        die(storagePath, error);
    report("storage compact after deleting", before, timer.nsecsElapsed());
    std::printf("%-34s %8.2f MB -> %.2f MB\n", "compacted size", megabytes(before), megabytes(after));
    return 0;
}
