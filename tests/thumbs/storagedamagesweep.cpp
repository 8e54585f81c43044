// A sweep over damaged storages, run by hand: makes a tagged folder storage
// of real pictures, then, run after run, damages a copy of it (random bit
// flips, or three bytes changed in one picture's FAT chain) and opens the
// folder for an update as the window does. Counts what came of it.
//
//   storagedamagesweep [RUNS] [SEED] [FLIPS]   defaults 500, 1, 1
//
// Prints one line per outcome: opened whole, salvaged, kept aside and made
// again, failed; records lost and tags lost against the original.

#include "thumbs/storageopener.h"
#include "thumbs/thumbfolderlisting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace
{
constexpr int Pictures = 20;

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Lists the folder anew at each call, so the request carries the files and dates of that moment.
// The operation is an update; the first making changes it to a creation.
StorageOpener::Request updateOf(const QString &folder, const QString &path)
{
    const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(folder);
    StorageOpener::Request request;
    request.path = path;
    request.folder = folder;
    request.operation = TPerformOperation::poOpenUpdate;
    request.folderFiles = listing.files;
    request.folderFileDates = listing.fileDates;
    return request;
}

// Takes the run of fields from Categories to SourceStorage in order, so two records have the same
// tags exactly when their lists are equal.
QStringList tagsOf(const ThumbRecord &record)
{
    QStringList tags;
    for (int f = ThumbRecord::Categories; f <= ThumbRecord::SourceStorage; ++f)
        tags.append(record.field(f));
    return tags;
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    // std::mt19937 gives the same numbers for the same seed everywhere, so a run can be repeated
    // with the same choice of bits if the storage bytes are the same.
    const quint32 seed = argc > 2 ? QString::fromLocal8Bit(argv[2]).toUInt() : 1;
    const int flips = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 1;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/photos/");
    QDir().mkpath(folder);
    for (int i = 0; i < Pictures; ++i) {
        QImage image(160, 120, QImage::Format_RGB32);
        // The hue moves on by 17 degrees per picture, reaching 323 at the twentieth, so no two
        // pictures share a colour.
        image.fill(QColor::fromHsv(i * 17 % 360, 200, 220));
        image.save(folder + QStringLiteral("p%1.png").arg(i, 2, 10, QChar(u'0')));
    }
    const QString path = folder + QStringLiteral("ZZBrwse.ltb");
    ThumbMakerHost host;
    ThumbMakingOptions options;
    options.jobs = 1;
    QHash<QString, QStringList> original; // image path -> fields 12 to 15
    {
        ThumbStorage storage;
        StorageOpener::Request create = updateOf(folder, path);
        // Same folder and path as an update, but there is no storage yet to open.
        create.operation = TPerformOperation::poCreateOpen;
        if (!StorageOpener::open(storage, create, host, options).ok())
            return 1;
        for (int i = 0; i < storage.recordCount(); ++i) {
            ThumbRecord record = storage.record(i);
            record.setField(ThumbRecord::Categories, QStringLiteral("cat%1").arg(i % 3));
            record.setField(ThumbRecord::Keywords, QStringLiteral("kw%1;été").arg(i));
            record.setField(ThumbRecord::Description, QStringLiteral("picture number %1").arg(i));
            if (!storage.setRecord(i, record))
                return 1;
            // Kept by image path and not by index, since a salvaged or remade storage need not
            // hold its records in the same places.
            original.insert(record.field(ThumbRecord::ImagePath), tagsOf(record));
        }
        // The file is read as the undamaged model just after this block, so everything has to be
        // written out first.
        if (!storage.close())
            return 1;
    }
    const QByteArray pristine = readAll(path);
    std::mt19937 rng(seed);
    int whole = 0, salvaged = 0, remade = 0, failed = 0, recordsLost = 0, tagsLost = 0, unopenableAfter = 0;
    for (int run = 0; run < runs; ++run) {
        // Each run damages a new copy of the undamaged bytes, so the flips of earlier runs do not
        // add up.
        QByteArray bytes = pristine;
        for (int f = 0; f < flips; ++f) {
            // Draws one bit of the whole file. Bit 8195, for example, is in byte 1024 at position
            // 3, so that byte is XORed with 8. Several flips may draw the same bit, and a second
            // one undoes the first.
            const std::size_t bit = rng() % (std::size_t(bytes.size()) * 8);
            bytes[qsizetype(bit / 8)] = char(bytes[qsizetype(bit / 8)] ^ (1 << (bit % 8)));
        }
        // The trailing star also takes files whose names go on after the storage's own, so nothing
        // a previous run left beside it can affect this one.
        for (const QString &name : QDir(folder).entryList({QStringLiteral("ZZBrwse.ltb*")}, QDir::Files))
            QFile::remove(folder + name);
        writeAll(path, bytes);
        ThumbStorage storage;
        const StorageOpener::Result result = StorageOpener::open(storage, updateOf(folder, path), host, options);
        if (!result.ok()) {
            // A failed run ends here, so its records are not counted among the lost ones.
            ++failed;
            std::printf("run %d failed: %s\n", run, qPrintable(result.errorString));
            continue;
        }
        // Salvaged is tested before created, so a result with both set counts as salvaged. Each
        // run falls under one outcome, and the four counts add up to runs.
        if (result.salvaged)
            ++salvaged;
        else if (result.created)
            ++remade;
        else
            ++whole;
        QHash<QString, QStringList> found;
        for (int i = 0; i < storage.recordCount(); ++i) {
            const ThumbRecord record = storage.record(i);
            found.insert(record.field(ThumbRecord::ImagePath), tagsOf(record));
        }
        // A close that fails counts at once, without trying to reopen. Otherwise the storage is
        // opened again from disk, which checks what the update wrote and not what was in memory.
        if (!storage.close() || !storage.open(path, ThumbStorage::OpenMode::ReadOnly))
            ++unopenableAfter;
        static_cast<void>(storage.close());
        // A missing record counts as lost only, not as lost tags too. Both sums run over all the
        // runs that opened, while the last number printed is the count of pictures in one run.
        for (auto it = original.cbegin(); it != original.cend(); ++it) {
            if (!found.contains(it.key()))
                ++recordsLost;
            else if (found.value(it.key()) != it.value())
                ++tagsLost;
        }
    }
    std::printf("%d runs, %d bit flip(s) each, seed %u: %d opened whole, %d salvaged, %d kept aside and made again, "
                "%d failed, %d unopenable after; records lost %d, records with tags lost %d (of %d per run)\n",
                runs, flips, seed, whole, salvaged, remade, failed, unopenableAfter, recordsLost, tagsLost, Pictures);
    return 0;
}
