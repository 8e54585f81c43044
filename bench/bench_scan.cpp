// Times the disk scan without a window (Browse::ScanFolders, the code of
// `vistello-cli scan`) on a generated tree of folders, most of them without
// pictures, some with 1 to 50 small JPEGs:
//   bench_scan [--cache DIR] [--folders N] [--seed S] [--jobs N] [--runs R]
//              [--modes fixed,removable,bare,lookup,small] [--small-folders N]
// fixed:     the tree on its own (fixed) disk: storages in the folders, then a
//            rescan of the unchanged tree (a pure update walk);
// removable: the same tree declared removable: storages in a data folder,
//            then a rescan;
// bare:      the thumbnail pipeline alone (ThumbnailPipeline, the same jobs)
//            on the same pictures, with no storage, catalogue or walk;
// lookup:    one volume lookup of the system table (what each folder asks
//            several times);
// small:     a tree of dated folders (5 000 by default) holding one small
//            JPEG each, as a user's disk of photographs sorted by day: its
//            first scan (the goal: within 10 s) and its rescan, on a fixed disk.
// The tree is made once into DIR (default /tmp/benchcache-scan) and reused;
// storages a fixed run writes into it are removed before and after each run.

#include "browse/catalogue.h"
#include "browse/scanfolders.h"
#include "platform/volumes.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbmaker.h"
#include "thumbs/thumbpipeline.h"
#include "util/kovexfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace
{

struct TreeShape {
    int folders = 2000;
    unsigned seed = 1;
};

struct TreeFacts {
    int folders = 0;
    int imageFolders = 0;
    QStringList images;
    qint64 bytes = 0;
};

/** A 640 x 480 picture with some structure, so that it compresses like a photograph rather than a flat colour. */
QImage drawPicture(unsigned seed)
{
    std::mt19937 rng(seed);
    QImage image(640, 480, QImage::Format_RGB32);
    const QColor top = QColor::fromHsv(int(rng() % 360), 80 + int(rng() % 120), 120 + int(rng() % 120));
    const QColor bottom = QColor::fromHsv(int(rng() % 360), 60 + int(rng() % 120), 40 + int(rng() % 120));
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 480);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 24; ++i) {
        painter.setBrush(QColor::fromHsv(int(rng() % 360), int(rng() % 256), int(rng() % 256), 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(int(rng() % 640) - 60, int(rng() % 480) - 60, 20 + int(rng() % 160), 20 + int(rng() % 160));
    }
    painter.end();
    // A little grain, as a sensor gives.
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng() % 17) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

/** Makes the tree under root (the same for the same shape), pictures on every hardware thread. */
bool makeTree(const QString &root, const TreeShape &shape)
{
    std::mt19937 rng(shape.seed);
    QStringList folders{root};
    std::vector<int> depth{0};
    while (int(folders.size()) < shape.folders) {
        const int parent = int(rng() % folders.size());
        if (depth[std::size_t(parent)] >= 5)
            continue;
        folders << folders.at(parent) + QStringLiteral("/d%1").arg(folders.size(), 4, 10, QLatin1Char('0'));
        depth.push_back(depth[std::size_t(parent)] + 1);
    }
    QStringList pictures;
    for (const QString &folder : folders) {
        if (!QDir().mkpath(folder))
            return false;
        if (rng() % 100 < 8) {
            const int count = 1 + int(rng() % 50);
            for (int i = 0; i < count; ++i)
                pictures << folder + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0'));
        }
        // Some folders hold other files, which the scan must pass over.
        if (rng() % 100 < 5) {
            QFile notes(folder + QStringLiteral("/notes.txt"));
            if (!notes.open(QIODevice::WriteOnly) || notes.write("not a picture\n") < 0)
                return false;
        }
    }
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        pool.emplace_back([&] {
            for (int i = next++; i < int(pictures.size()); i = next++) {
                if (!drawPicture(shape.seed * 100003u + unsigned(i)).save(pictures.at(i), "JPEG", 85))
                    ok = false;
            }
        });
    }
    for (std::thread &thread : pool)
        thread.join();
    return ok;
}

/** count folders root/YYYY/MM-DD-N, each with one 320 x 240 JPEG. */
bool makeSmallTree(const QString &root, int count)
{
    QStringList pictures;
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/%2/%3-%4-%5")
                                   .arg(root)
                                   .arg(2000 + i / 365)
                                   .arg(1 + i % 365 / 31, 2, 10, QLatin1Char('0'))
                                   .arg(1 + i % 31, 2, 10, QLatin1Char('0'))
                                   .arg(i);
        if (!QDir().mkpath(folder))
            return false;
        pictures << folder + QStringLiteral("/IMG_0001.jpg");
    }
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        pool.emplace_back([&] {
            for (int i = next++; i < int(pictures.size()); i = next++) {
                if (!drawPicture(7919u * unsigned(i + 1)).scaled(320, 240).save(pictures.at(i), "JPEG", 85))
                    ok = false;
            }
        });
    }
    for (std::thread &thread : pool)
        thread.join();
    return ok;
}

TreeFacts readTree(const QString &root)
{
    TreeFacts facts;
    QStringList folders{root};
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    facts.folders = int(folders.size());
    folders.sort();
    for (const QString &folder : folders) {
        const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(folder + u'/');
        if (listing.files.isEmpty())
            continue;
        ++facts.imageFolders;
        facts.images << listing.files;
        for (const QFileInfo &file : listing.found)
            facts.bytes += file.size();
    }
    return facts;
}

/** Removes the storages and markers a run left in the tree. */
void cleanTree(const QString &root)
{
    QDirIterator it(root, {QStringLiteral("ZZBrwse.ltb")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

/**
 * The system's volumes, counting the lookups; with removable set the tree
 * answers as a removable disk of its own.
 */
class BenchVolumes : public Platform::VolumeTable
{
public:
    BenchVolumes(const QString &root, bool removable) : m_root(QDir::cleanPath(root)), m_removable(removable) { }

    QList<Platform::VolumeInfo> volumes() const override
    {
        QList<Platform::VolumeInfo> all = Platform::systemVolumeTable().volumes();
        if (m_removable)
            all.append(declared(Platform::systemVolumeTable().volumeFor(m_root)));
        return all;
    }
    Platform::VolumeInfo volumeFor(const QString &path) const override
    {
        ++m_lookups;
        // The system is asked as for any path, so that a lookup costs what it costs.
        const Platform::VolumeInfo info = Platform::systemVolumeTable().volumeFor(path);
        const QString clean = QDir::cleanPath(path);
        if (m_removable && info.isValid() && (clean == m_root || clean.startsWith(m_root + u'/')))
            return declared(info);
        return info;
    }
    int takeLookups() const { return m_lookups.exchange(0); }

private:
    Platform::VolumeInfo declared(Platform::VolumeInfo info) const
    {
        info.mountPoint = m_root;
        info.driveType = Platform::DriveType::Removable;
        info.label = QStringLiteral("BENCHSTICK");
        info.serial = QStringLiteral("5CA11ED0");
        return info;
    }

    QString m_root;
    bool m_removable;
    mutable std::atomic<int> m_lookups{0};
};

/** What the command-line tool's host does between thumbnails: serve the events. */
class ServingHost : public ThumbMakerHost
{
public:
    void processEvents() override { QCoreApplication::processEvents(); }
};

struct ScanRun {
    double seconds = 0;
    int folders = 0;
    int found = 0;
    int thumbnails = 0;
    int failures = 0;
};

ScanRun scanOnce(const QString &root, const QString &dataFolder, int jobs)
{
    Browse::Catalogue catalogue;
    const QString catalogueFile = dataFolder + Browse::Catalogue::FileName;
    if (!catalogue.load(catalogueFile))
        std::fprintf(stderr, "cannot read %s\n", qPrintable(catalogueFile));
    ThumbMakingOptions making;
    making.jobs = jobs;
    ServingHost host;
    Browse::ScanFolders scan({root}, catalogue, dataFolder);
    scan.setMakingOptions(making);
    scan.setHost(&host);
    scan.setCatalogueFile(catalogueFile);
    QElapsedTimer clock;
    clock.start();
    const bool saved = scan.run();
    ScanRun run;
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!saved)
        std::fprintf(stderr, "catalogue not saved: %s\n", qPrintable(scan.errorString()));
    run.folders = scan.foldersScanned();
    run.found = scan.filesFound();
    run.thumbnails = scan.thumbnailsMade();
    run.failures = int(scan.failures().size());
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double spread(const std::vector<double> &values)
{
    const double mid = median(values);
    if (values.empty() || mid <= 0)
        return 0;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return 100.0 * (*high - *low) / mid;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

/** The machine's load over the last minute (/proc/loadavg), -1 when it cannot be read. */
double loadNow()
{
    double load[1] = {-1};
    if (getloadavg(load, 1) < 1)
        return -1;
    return load[0];
}

void printLine(const char *mode, int folders, int thumbnails, const std::vector<double> &seconds, int failures,
               const char *goal = "")
{
    const double s = median(seconds);
    const QString perThumb = thumbnails > 0 ? QString::number(1000.0 * s / thumbnails, 'f', 3) : QStringLiteral("-");
    const QString thumbRate = thumbnails > 0 ? QString::number(thumbnails / s, 'f', 1) : QStringLiteral("-");
    const QString folderRate = folders > 0 ? QString::number(folders / s, 'f', 1) : QStringLiteral("-");
    std::printf("%-17s %7d %7d %9.3f %10s %9s %9s %7.0f %5.0f %4d %6.2f %s\n", mode, folders, thumbnails, s,
                qPrintable(folderRate), qPrintable(perThumb), qPrintable(thumbRate), peakRssMb(), spread(seconds),
                failures, loadNow(), goal);
    std::fflush(stdout);
}

/** A first scan of a clean tree, then the rescan of the unchanged tree, each runs times. */
void timeScan(const char *name, const char *rescanName, const QString &root, int jobs, int runs, bool fixed,
              double goalSeconds = 0)
{
    BenchVolumes volumes(root, !fixed);
    Platform::ScopedVolumeTable scope(&volumes);
    int lookups = 0;
    std::vector<double> first;
    std::vector<double> again;
    ScanRun made;
    ScanRun updated;
    for (int r = 0; r < runs; ++r) {
        cleanTree(root);
        QTemporaryDir data;
        const QString dataFolder = data.path() + u'/';
        static_cast<void>(volumes.takeLookups());
        made = scanOnce(root, dataFolder, jobs);
        first.push_back(made.seconds);
        lookups = volumes.takeLookups();
        // The rescan right after: nothing changed, every storage is opened and checked.
        updated = scanOnce(root, dataFolder, jobs);
        again.push_back(updated.seconds);
        if (!fixed
            && QDirIterator(root, {QStringLiteral("ZZBrwse.ltb")}, QDir::Files, QDirIterator::Subdirectories).hasNext())
            std::fprintf(stderr, "a storage was written into the removable tree\n");
    }
    cleanTree(root);
    const QByteArray goal = goalSeconds <= 0 ? QByteArray()
                                             : QStringLiteral("goal %1 s: %2")
                                                   .arg(goalSeconds)
                                                   .arg(QLatin1String(median(first) <= goalSeconds ? "met" : "NOT met"))
                                                   .toUtf8();
    printLine(name, made.folders, made.thumbnails, first, made.failures, goal.constData());
    printLine(rescanName, updated.folders, updated.thumbnails, again, updated.failures);
    const double beyondWalk = made.thumbnails > 0 ? 1000.0 * (median(first) - median(again)) / made.thumbnails : 0;
    std::printf("# %s: %.2f volume lookups per folder; %.3f ms per thumbnail beyond the rescan's walk\n", name,
                made.folders > 0 ? double(lookups) / made.folders : 0, beyondWalk);
    if (updated.found != made.found)
        std::fprintf(stderr, "%s found %d records, the first scan %d\n", rescanName, updated.found, made.found);
}

void timeBare(const QStringList &images, int jobs, int runs)
{
    std::vector<double> seconds;
    int ok = 0;
    for (int r = 0; r < runs; ++r) {
        ThumbnailPipeline pipeline(Imaging::ThumbnailOptions{100, QStringLiteral(".bmp"), true}, jobs);
        QElapsedTimer clock;
        clock.start();
        pipeline.prefetch(images);
        ok = 0;
        for (const QString &path : images) {
            if (pipeline.take(path).picture.valid)
                ++ok;
        }
        seconds.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    printLine("bare-pipeline", 0, int(images.size()), seconds, int(images.size()) - ok);
}

void timeLookup(const QString &root)
{
    // As many lookups as a scan of the tree asks for at least (three per folder).
    const int count = 300;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        static_cast<void>(KovexFiles::GetDriveInfo(root, QStringLiteral("DiskSerial")));
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("# volume lookup (GetDriveInfo on the system table): %.3f ms each\n", 1000.0 * seconds / count);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // as the tool: metafiles draw their text with Qt's fonts
    QString cache = QStringLiteral("/tmp/benchcache-scan");
    TreeShape shape;
    int jobs = 0;
    int runs = 3;
    int smallFolders = 5000;
    QStringList modes{QStringLiteral("fixed"), QStringLiteral("removable"), QStringLiteral("bare"),
                      QStringLiteral("lookup"), QStringLiteral("small")};
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const QString value = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (arg == QLatin1String("--cache"))
            cache = value;
        else if (arg == QLatin1String("--folders"))
            shape.folders = std::max(1, value.toInt());
        else if (arg == QLatin1String("--seed"))
            shape.seed = value.toUInt();
        else if (arg == QLatin1String("--jobs"))
            jobs = std::max(0, value.toInt());
        else if (arg == QLatin1String("--runs"))
            runs = std::max(1, value.toInt());
        else if (arg == QLatin1String("--modes"))
            modes = value.split(u',', Qt::SkipEmptyParts);
        else if (arg == QLatin1String("--small-folders"))
            smallFolders = std::max(1, value.toInt());
        else {
            std::fprintf(stderr,
                         "usage: bench_scan [--cache DIR] [--folders N] [--seed S] [--jobs N] [--runs R] "
                         "[--modes fixed,removable,bare,lookup,small] [--small-folders N]\n");
            return 2;
        }
        ++i;
    }

    const QString treeFolder = QStringLiteral("%1/tree-%2-%3").arg(cache).arg(shape.folders).arg(shape.seed);
    const QString root = treeFolder + QStringLiteral("/root");
    const QString done = treeFolder + QStringLiteral("/complete");
    if (!QFileInfo::exists(done)) {
        QDir(treeFolder).removeRecursively();
        QElapsedTimer clock;
        clock.start();
        std::fprintf(stderr, "making the tree in %s\n", qPrintable(root));
        QFile mark(done);
        if (!makeTree(root, shape) || !mark.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot make the tree in %s\n", qPrintable(root));
            return 1;
        }
        std::fprintf(stderr, "made in %.1f s\n", double(clock.nsecsElapsed()) / 1e9);
    }
    cleanTree(root);
    const TreeFacts facts = readTree(root);
    const int usedJobs = jobs > 0 ? jobs : ThumbnailPipeline::defaultJobs();
    const Platform::VolumeInfo volume = Platform::volumeTable().volumeFor(root);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf("# scan benchmark: %d folders, %d with pictures, %d pictures of 640x480 (%.1f MB JPEG), seed %u\n",
                facts.folders, facts.imageFolders, int(facts.images.size()), double(facts.bytes) / 1e6, shape.seed);
    std::printf("# %s on %s (drive type %d); jobs %d; %u hardware threads; load %.2f; runs %d, median; warm cache\n",
                qPrintable(root), qPrintable(volume.fileSystemType), int(volume.driveType), usedJobs,
                std::thread::hardware_concurrency(), load[0], runs);
    std::printf(
        "# mode              folders  thumbs  median_s  folders/s  ms/thumb  thumbs/s  rss_MB sprd%% fail   load\n");
    if (modes.contains(QLatin1String("fixed")))
        timeScan("scan-fixed", "rescan-fixed", root, jobs, runs, true);
    if (modes.contains(QLatin1String("removable")))
        timeScan("scan-removable", "rescan-removable", root, jobs, runs, false);
    if (modes.contains(QLatin1String("bare")))
        timeBare(facts.images, jobs, runs);
    if (modes.contains(QLatin1String("lookup")))
        timeLookup(root);
    if (modes.contains(QLatin1String("small"))) {
        const QString smallTree = QStringLiteral("%1/small-%2").arg(cache).arg(smallFolders);
        const QString smallRoot = smallTree + QStringLiteral("/root");
        const QString smallDone = smallTree + QStringLiteral("/complete");
        if (!QFileInfo::exists(smallDone)) {
            QDir(smallTree).removeRecursively();
            std::fprintf(stderr, "making the tree in %s\n", qPrintable(smallRoot));
            QFile mark(smallDone);
            if (!makeSmallTree(smallRoot, smallFolders) || !mark.open(QIODevice::WriteOnly)) {
                std::fprintf(stderr, "cannot make the tree in %s\n", qPrintable(smallRoot));
                return 1;
            }
        }
        std::printf("# %d folders of one 320x240 JPEG each, fixed disk; goal: the first scan within 10 s\n",
                    smallFolders);
        timeScan("scan-small", "rescan-small", smallRoot, jobs, runs, true, 10.0);
    }
    return 0;
}
