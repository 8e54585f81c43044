// A folder visit of a large folder: its storage opened for an update and
// brought up to date with the folder, as the window does it each time the
// user opens the folder. The folder holds N small files and its storage N
// records naming them with their sizes and dates, so that an unchanged
// folder has nothing to make; a share of the files can be deleted behind the
// storage's back (evenly spread), so that the refresh removes their records
// and thumbnails. Each figure is one process of its own (the bench runs
// itself), so that its peak resident size is the visit's alone:
//   listing         the folder listed and its unusable entries left out
//                   (inside the open in grid mode, where the grid lists)
//   open + refresh  the storage opened, checked and brought up to date
//   first paint     the grid's first screen painted (grid mode only)
//   close           the close, which saves what the refresh changed
//
//   bench_folderrefresh [--dir DIR] [--count N]... [--vanish PERCENT]... [--runs R] [--maker] [--keep]
//   bench_folderrefresh --visit DIR --count N --vanish PERCENT [--maker]   (one timed visit)
//
// Grid mode (the default) drives an offscreen TStorageThumbGrid as the main
// window does (SetActive with poOpenUpdate, then a repaint); --maker drives
// the storage opener and ThumbMaker without a window, as vistello-cli
// update and the opening of a planned folder do.

#include "benchsupport.h"

#include "thumbs/stgthumbgrd.h"
#include "thumbs/storageopener.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <utime.h>

namespace
{

[[noreturn]] void die(const QString &what, const QString &why)
{
    std::fprintf(stderr, "bench_folderrefresh: %s: %s\n", qPrintable(what), qPrintable(why));
    std::exit(1);
}

double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

QString caseName(const QString &dir, int count, int vanish)
{
    return QStringLiteral("%1/refresh_%2_%3").arg(dir).arg(count).arg(vanish);
}

QString folderOf(const QString &caseDir)
{
    return caseDir + QStringLiteral("/pictures/");
}

QString masterOf(const QString &caseDir)
{
    return caseDir + QStringLiteral("/master.ltb");
}

QString storageOf(const QString &caseDir)
{
    return caseDir + QStringLiteral("/pictures.ltb");
}

/** A small JPEG, the same for every thumbnail: the refresh of an unchanged folder never reads one. */
QByteArray thumbnailBytes()
{
    QImage image(100, 75, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

/**
 * The folder of count files with their dates set apart, its storage (kept
 * as the master each visit starts from) holding a record for each, and
 * then vanish percent of the files deleted, evenly spread.
 */
void prepare(const QString &caseDir, int count, int vanish)
{
    if (QFileInfo::exists(masterOf(caseDir)))
        return;
    const QString folder = folderOf(caseDir);
    if (!QDir().mkpath(folder))
        die(folder, QStringLiteral("cannot make the folder"));
    ThumbStorage storage;
    const QString master = masterOf(caseDir) + QStringLiteral(".part.ltb");
    QFile::remove(master);
    if (!storage.createFolderStorage(master, folder, 100, true) || !storage.save())
        die(master, storage.errorString());
    const QByteArray picture = thumbnailBytes();
    const QByteArray content(180, 'x');
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0, 0));
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("IMG_%1.jpg").arg(i, 7, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            die(path, file.errorString());
        file.close();
        const QDateTime when = start.addSecs(qint64(i) * 61);
        struct utimbuf times;
        times.actime = time_t(when.toSecsSinceEpoch());
        times.modtime = times.actime;
        if (::utime(QFile::encodeName(path).constData(), &times) != 0)
            die(path, QStringLiteral("cannot set its date"));
        const QFileInfo info(path);
        ThumbRecord record;
        record.setField(ThumbRecord::ImagePath, info.absoluteFilePath());
        record.setField(ThumbRecord::FileDateTime, ThumbRecord::dateTimeText(info.lastModified()));
        record.setField(ThumbRecord::FileSize, qint64(content.size()));
        record.setField(ThumbRecord::FileExtension, QStringLiteral(".jpg"));
        record.setField(ThumbRecord::ColorClass, QStringLiteral("256"));
        record.setField(ThumbRecord::ImageWidth, 4000);
        record.setField(ThumbRecord::ImageHeight, 3000);
        record.setField(ThumbRecord::ImagePixels, qint64(12000000));
        record.setField(ThumbRecord::VolumeName, QStringLiteral("DATA"));
        record.setField(ThumbRecord::DriveType, 3);
        record.setField(ThumbRecord::VolumeSerial, QStringLiteral("5A3F09C1"));
        if (!storage.addThumbnail(record, picture, QStringLiteral(".jpg")))
            die(master, storage.errorString());
    }
    if (!storage.close())
        die(master, storage.errorString());
    if (vanish > 0) {
        // Every file whose share of the count crosses a whole percent step goes: evenly spread.
        for (int i = 0; i < count; ++i) {
            if ((qint64(i + 1) * vanish) / 100 != (qint64(i) * vanish) / 100)
                QFile::remove(folder + QStringLiteral("IMG_%1.jpg").arg(i, 7, 10, QLatin1Char('0')));
        }
    }
    if (!QFile::rename(master, masterOf(caseDir)))
        die(master, QStringLiteral("cannot rename it"));
}

/** One timed visit of the prepared case; prints one line of figures. */
int visit(const QString &caseDir, bool maker)
{
    const QString storagePath = storageOf(caseDir);
    QFile::remove(storagePath);
    if (!QFile::copy(masterOf(caseDir), storagePath))
        die(storagePath, QStringLiteral("cannot copy the master storage"));
    const QString folder = folderOf(caseDir);
    QElapsedTimer timer;
    double listMs = 0;
    double openMs = 0;
    double paintMs = -1;
    double closeMs = 0;
    int records = 0;
    int removed = -1;
    if (maker) {
        timer.start();
        ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(folder);
        StorageOpener::leaveOutUnusable(folder, &listing);
        listMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        StorageOpener::Request request;
        request.path = storagePath;
        request.folder = folder;
        request.operation = TPerformOperation::poOpenUpdate;
        request.folderFiles = listing.files;
        request.folderFileDates = listing.fileDates;
        ThumbStorage storage;
        ThumbMakerHost host;
        ThumbMakingOptions options;
        options.thumbStoreExt = QStringLiteral(".jpg");
        const StorageOpener::Result result = StorageOpener::open(storage, request, host, options);
        openMs = double(timer.nsecsElapsed()) / 1e6;
        if (!result.ok())
            die(storagePath, result.errorString);
        records = storage.recordCount();
        removed = result.counts.removed;
        timer.restart();
        if (!storage.close())
            die(storagePath, storage.errorString());
        closeMs = double(timer.nsecsElapsed()) / 1e6;
    } else {
        TStorageThumbGrid grid;
        grid.resize(1024, 768);
        grid.SetThumbStoreExt(QStringLiteral(".jpg"));
        grid.show();
        QCoreApplication::processEvents();
        grid.SetBrowserFileName(storagePath);
        grid.SetSearchDirectory(folder);
        grid.SetPerformOperation(TPerformOperation::poOpenUpdate);
        grid.SetForceNoUpdate(false); // as the window sets it unless updates are off
        int deleted = 0;
        QObject::connect(&grid, &TStorageThumbGrid::OnThumbDeleted, [&deleted] { ++deleted; });
        timer.start();
        grid.SetActive(true);
        openMs = double(timer.nsecsElapsed()) / 1e6;
        if (!grid.Active())
            die(storagePath, grid.errorString());
        grid.viewport()->repaint();
        paintMs = double(timer.nsecsElapsed()) / 1e6;
        records = grid.Limit();
        removed = deleted;
        timer.restart();
        grid.SetActive(false);
        closeMs = double(timer.nsecsElapsed()) / 1e6;
    }
    std::printf("visit %d %d %.1f %.1f %.1f %.1f %.1f %.2f\n", records, removed, listMs, openMs, paintMs, closeMs,
                peakResidentMb(), BenchSupport::loadAverage());
    QFile::remove(storagePath);
    return 0;
}

struct Figures {
    std::vector<double> list, open, paint, close, peak;
    int records = 0;
    int removed = 0;
    double loadFirst = -1;
    double loadLast = -1;
};

} // namespace

int main(int argc, char **argv)
{
    // The grid is painted offscreen unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Where the folders are made."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Files in the folder (repeatable)."),
                                         QStringLiteral("N"));
    const QCommandLineOption vanishOption(QStringLiteral("vanish"),
                                          QStringLiteral("Percent of the files deleted (repeatable)."),
                                          QStringLiteral("PERCENT"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Visits per case."), QStringLiteral("R"),
                                        QStringLiteral("3"));
    const QCommandLineOption makerOption(QStringLiteral("maker"), QStringLiteral("Without a window."));
    const QCommandLineOption keepOption(QStringLiteral("keep"), QStringLiteral("Keep the folders made."));
    const QCommandLineOption visitOption(QStringLiteral("visit"), QStringLiteral("One visit of a prepared case."),
                                         QStringLiteral("DIR"));
    parser.addOptions({dirOption, countOption, vanishOption, runsOption, makerOption, keepOption, visitOption});
    parser.process(app);
    const bool maker = parser.isSet(makerOption);

    if (parser.isSet(visitOption)) {
        const QString dir = parser.value(visitOption);
        const int count = parser.value(countOption).toInt();
        const int vanish = parser.value(vanishOption).toInt();
        prepare(caseName(dir, count, vanish), count, vanish);
        return visit(caseName(dir, count, vanish), maker);
    }

    QList<int> counts;
    for (const QString &value : parser.values(countOption))
        counts.append(value.toInt());
    if (counts.isEmpty())
        counts = {10000, 100000};
    QList<int> vanishes;
    for (const QString &value : parser.values(vanishOption))
        vanishes.append(value.toInt());
    if (vanishes.isEmpty())
        vanishes = {0, 10, 50};
    const int runs = std::max(1, parser.value(runsOption).toInt());

    // A folder of its own unless one is given (then kept, to be visited again).
    std::unique_ptr<QTemporaryDir> temporary;
    if (!parser.isSet(dirOption)) {
        temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bench_folderrefresh-XXXXXX"));
        temporary->setAutoRemove(!parser.isSet(keepOption));
    }
    const QString dir = temporary ? temporary->path() : parser.value(dirOption);

    std::printf("folder visit, %s; figures are medians of %d visits, each its own process\n",
                maker ? "storage opener and ThumbMaker, no window" : "offscreen grid (open + refresh + first paint)",
                runs);
    std::printf("%9s %7s %9s %9s %11s %11s %11s %9s %9s  %s\n", "files", "vanish", "records", "removed", "listing ms",
                "open+ref ms", "to paint ms", "close ms", "peak MB", "load");
    for (const int count : std::as_const(counts)) {
        for (const int vanish : std::as_const(vanishes)) {
            const QString caseDir = caseName(dir, count, vanish);
            QElapsedTimer making;
            making.start();
            prepare(caseDir, count, vanish);
            Figures figures;
            for (int run = 0; run < runs; ++run) {
                QStringList arguments{QStringLiteral("--visit"),  dir,
                                      QStringLiteral("--count"),  QString::number(count),
                                      QStringLiteral("--vanish"), QString::number(vanish)};
                if (maker)
                    arguments.append(QStringLiteral("--maker"));
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(QCoreApplication::applicationFilePath(), arguments);
                if (!child.waitForFinished(-1) || child.exitCode() != 0)
                    die(caseDir, QStringLiteral("a visit failed"));
                const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
                if (fields.size() < 9 || fields.at(0) != "visit")
                    die(caseDir, QStringLiteral("a visit printed no figures"));
                figures.records = fields.at(1).toInt();
                figures.removed = fields.at(2).toInt();
                figures.list.push_back(fields.at(3).toDouble());
                figures.open.push_back(fields.at(4).toDouble());
                figures.paint.push_back(fields.at(5).toDouble());
                figures.close.push_back(fields.at(6).toDouble());
                figures.peak.push_back(fields.at(7).toDouble());
                if (run == 0)
                    figures.loadFirst = fields.at(8).toDouble();
                figures.loadLast = fields.at(8).toDouble();
            }
            using BenchSupport::median;
            std::printf("%9d %6d%% %9d %9d %11.1f %11.1f %11.1f %9.1f %9.1f  %.1f-%.1f\n", count, vanish,
                        figures.records, figures.removed, median(figures.list), median(figures.open),
                        median(figures.paint), median(figures.close), median(figures.peak), figures.loadFirst,
                        figures.loadLast);
            std::fflush(stdout);
            if (!parser.isSet(keepOption) && !parser.isSet(dirOption))
                QDir(caseDir).removeRecursively();
        }
    }
    return 0;
}
