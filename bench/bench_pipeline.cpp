// The thumbnail pipeline alone on a generated set, for its speed and its peak memory:
//   bench_pipeline --make-corpus DIR [--set png12mp|jpeg640] [--count N]   (once, in its own run)
//   bench_pipeline --dir DIR [--jobs N] [--runs R] [--budget MB]
// png12mp: 4000 x 3000 PNGs, decoded at full size (45 by default);
// jpeg640: 640 x 480 JPEGs, decoded at a DCT scale (2 000 by default).
// --weigh: on one thread, what weighing a file for the budget costs beside making its thumbnail, and
// the bytes each reads: through read() (rchar of /proc/self/io) and, with --cold, the file's pages
// brought into the page cache (the file dropped from the cache first), which counts mapped reads too.
// The corpus may hold PNG, JPEG, HEIF/AVIF, JPEG XL and raw files.
// Each run is one pipeline: prefetch() of every file, then take() of each in order.
// The peak resident size is the process's own high-water mark (Linux), so the corpus
// is made by a run of its own.

#include "thumbs/thumbpipeline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

QImage corpusImage(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 noise = 2654435761u * quint32(seed + 1);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            // A gradient with some grain: neither trivial to compress nor pure noise.
            line[x] = qRgb((x * 255 / size.width() + int(noise >> 29)) & 0xff,
                           (y * 255 / size.height() + int(noise >> 27 & 7)) & 0xff, ((x + y) / 3 + seed * 17) & 0xff);
        }
    }
    return image;
}

int makeCorpus(const QString &dir, const QString &set, int count)
{
    const bool png = set == QLatin1String("png12mp");
    if (!png && set != QLatin1String("jpeg640")) {
        std::fprintf(stderr, "unknown set %s\n", qPrintable(set));
        return 2;
    }
    if (count <= 0)
        count = png ? 45 : 2000;
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(dir));
        return 1;
    }
    const QSize size = png ? QSize(4000, 3000) : QSize(640, 480);
    std::atomic<int> next{0}, failed{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                const QString path = QDir(dir).filePath(
                    QStringLiteral("p%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(png ? "png" : "jpg"));
                QImageWriter writer(path, png ? "png" : "jpeg");
                writer.setQuality(png ? 50 : 85);
                if (!writer.write(corpusImage(size, i)))
                    ++failed;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::printf("made %d files of %dx%d in %s\n", count - failed, size.width(), size.height(), qPrintable(dir));
    return failed > 0 ? 1 : 0;
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The bytes this process has read through read() and its kind.
qint64 readCharacters()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// The one-minute load average, printed beside the figures; -1 where the system does not tell it.
double loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').first().toDouble() : -1.0;
}

// Drops the file's pages from the page cache (drop) or counts the bytes of it held there.
qint64 cachedBytes(const QString &path, bool drop)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    qint64 bytes = 0;
    if (drop) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    } else if (size > 0) {
        void *map = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = ::sysconf(_SC_PAGESIZE);
            std::vector<unsigned char> resident(size_t((size + page - 1) / page));
            if (::mincore(map, size_t(size), resident.data()) == 0) {
                for (unsigned char r : resident)
                    bytes += (r & 1) ? page : 0;
            }
            ::munmap(map, size_t(size));
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption makeOption(QStringLiteral("make-corpus"), QStringLiteral("Make a corpus in DIR."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption setOption(QStringLiteral("set"), QStringLiteral("png12mp or jpeg640."),
                                       QStringLiteral("SET"), QStringLiteral("png12mp"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Files to make."), QStringLiteral("N"),
                                         QStringLiteral("0"));
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("The corpus to run on."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption jobsOption(QStringLiteral("jobs"), QStringLiteral("Pipeline jobs (0: one per thread)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs; the median is given."),
                                        QStringLiteral("R"), QStringLiteral("3"));
    const QCommandLineOption budgetOption(QStringLiteral("budget"),
                                          QStringLiteral("Decoding budget in MB (0: the pipeline's default)."),
                                          QStringLiteral("MB"), QStringLiteral("0"));
    const QCommandLineOption weighOption(QStringLiteral("weigh"),
                                         QStringLiteral("Time the weighing of each file against its making."));
    const QCommandLineOption coldOption(QStringLiteral("cold"),
                                        QStringLiteral("With --weigh: each file dropped from the page cache first."));
    parser.addOptions(
        {makeOption, setOption, countOption, dirOption, jobsOption, runsOption, budgetOption, weighOption, coldOption});
    parser.process(app);

    if (parser.isSet(makeOption))
        return makeCorpus(parser.value(makeOption), parser.value(setOption), parser.value(countOption).toInt());
    if (!parser.isSet(dirOption)) {
        std::fprintf(stderr, "--dir DIR or --make-corpus DIR\n");
        return 2;
    }
    QStringList paths;
    const QDir dir(parser.value(dirOption));
    for (const QString &name : dir.entryList(
             {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.heic"), QStringLiteral("*.avif"),
              QStringLiteral("*.jxl"), QStringLiteral("*.dng"), QStringLiteral("*.cr2"), QStringLiteral("*.raf")},
             QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    if (paths.isEmpty()) {
        std::fprintf(stderr, "no picture in %s\n", qPrintable(dir.path()));
        return 1;
    }
    const int jobs = parser.value(jobsOption).toInt();
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const qint64 budgetMb = parser.value(budgetOption).toLongLong();
    const Imaging::ThumbnailOptions options{100, QStringLiteral(".bmp"), true};

    if (parser.isSet(weighOption)) {
        const bool cold = parser.isSet(coldOption);
        qint64 weighNs = 0, makeNs = 0, weight = 0, weighRead = 0, makeRead = 0, weighCached = 0, makeCached = 0;
        for (int r = 0; r < runs; ++r) {
            for (const QString &path : paths) {
                if (cold)
                    cachedBytes(path, true);
                qint64 read = readCharacters();
                QElapsedTimer clock;
                clock.start();
                weight += ThumbnailPipeline::decodeBytes(path, options);
                weighNs += clock.nsecsElapsed();
                weighRead += readCharacters() - read;
                if (cold) {
                    weighCached += cachedBytes(path, false);
                    cachedBytes(path, true);
                }
                read = readCharacters();
                clock.restart();
                static_cast<void>(ThumbnailPipeline::make(path, options));
                makeNs += clock.nsecsElapsed();
                makeRead += readCharacters() - read;
                if (cold)
                    makeCached += cachedBytes(path, false);
            }
        }
        // Weighing alone, one file after another: what the header read costs with warm caches.
        QElapsedTimer alone;
        alone.start();
        for (const QString &path : paths)
            weight += ThumbnailPipeline::decodeBytes(path, options) > 0 ? 0 : 1;
        const double aloneUs = double(alone.nsecsElapsed()) / double(paths.size()) / 1e3;
        const double files = double(paths.size()) * runs;
        std::printf("# files weigh_alone_us weigh_us make_us weigh/make mean_weight_MB weigh_read_kB make_read_kB");
        std::printf(cold ? " weigh_cached_kB make_cached_kB load\n" : " load\n");
        std::printf("%5lld %14.1f %8.1f %8.1f %9.2f%% %14.2f %13.1f %12.1f", static_cast<long long>(paths.size()),
                    aloneUs, weighNs / files / 1e3, makeNs / files / 1e3, 100.0 * double(weighNs) / double(makeNs),
                    double(weight) / files / 1048576.0, double(weighRead) / files / 1024.0,
                    double(makeRead) / files / 1024.0);
        if (cold)
            std::printf(" %15.1f %14.1f", double(weighCached) / files / 1024.0, double(makeCached) / files / 1024.0);
        std::printf(" %4.1f\n", loadAverage());
        return 0;
    }

    std::vector<double> seconds;
    int ok = 0;
    int usedJobs = 0;
    for (int r = 0; r < runs; ++r) {
        ThumbnailPipeline pipeline(options, jobs, budgetMb * 1024 * 1024);
        usedJobs = pipeline.jobs();
        QElapsedTimer clock;
        clock.start();
        pipeline.prefetch(paths);
        ok = 0;
        for (const QString &path : paths) {
            if (pipeline.take(path).picture.valid)
                ++ok;
        }
        seconds.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("# files jobs budget_MB ok median_s pictures/s peak_rss_MB\n");
    std::printf("%5lld %4d %9lld %4d %8.3f %10.1f %11.0f\n", static_cast<long long>(paths.size()), usedJobs,
                static_cast<long long>(budgetMb), ok, median, double(paths.size()) / median,
                double(peakResidentKb()) / 1024.0);
    return ok == paths.size() ? 0 : 1;
}
