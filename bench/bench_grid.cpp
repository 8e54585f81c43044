// The storage thumbnail grid on a large storage: the time to open it and
// paint the first screen, the time of every page of scrolling from top to
// bottom, and the process's peak memory. Run a Release build:
//
//   bench_grid [--dir DIR] [--count N] [--window WxH] [--jpeg] [--warm] [--cache MB] [--keep]
//              [--pages P] [--distinct D] [--screenshot FILE.png] [--page-log FILE] [--keys]
//   xvfb-run -a -s '-screen 0 1280x1024x24' bench_grid -platform xcb [the options above]
//   bench_grid --counts 100000,1000000 [the options above]
//
// The storage (N thumbnails of 100 x 75, 8-bit BMP unless --jpeg) is written
// by a child process, so that its memory does not count, and dropped from
// the page cache before the open unless --warm is given. The grid paints on
// the offscreen platform, as in the tests. --pages P measures P pages spread
// over the whole storage instead of every one; --distinct D draws D pictures
// and reuses them (each record still has a stream of its own), as a storage
// of a million thumbnails would otherwise take an hour to write. --counts
// runs one child process per count and prints the three figures of each
// beside the goals: first screen under 100 ms, every page under 16 ms, peak
// resident memory under 100 MB. --page-log FILE writes one line per page
// (its number, first row, milliseconds, the painting thread's processor
// milliseconds, pictures decoded and read from the cache during it, and its
// start on CLOCK_MONOTONIC, the clock of `perf record -k CLOCK_MONOTONIC`)
// and the slowest pages are listed at the end, so that a profile can be
// matched with the pages that missed. --keys steps the pages
// with Page Down presses, as a held key repeats, instead of clicks in the
// scroll bar's trough; -platform xcb under Xvfb paints a real window, each
// page's time then holding the sending of the frame to the display. --up
// scrolls from the bottom to the top. --interval MS steps a page every MS
// milliseconds, as a held key repeats (30 to 40 ms on most desktops), and
// serves the grid's events in between: a page's time then runs from the
// moment its step was due to the end of its paint, so that work the grid
// does between pages counts when it makes a step late. The bytes the
// window's thread had read from the disk (reads that missed the page cache)
// are counted per page: with a cold page cache, what scrolling waits for.

#include "bench_gridfixture.h"
#include "benchsupport.h"

#include "thumbs/stgthumbgrd.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#endif

namespace
{
double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// Resident and peak resident set of this process, in MB.
double residentMegabytes()
{
#ifdef Q_OS_LINUX
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return double(fields.value(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1e6;
    }
#endif
    return 0;
}

double peakMegabytes()
{
#ifdef Q_OS_LINUX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024 / 1e6;
#else
    return 0;
#endif
}

using BenchSupport::dropFromPageCache;
using BenchSupport::threadDiskReadBytes;

qint64 nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The grid, telling when its last paint ended.
class TimedGrid : public TStorageThumbGrid
{
public:
    qint64 paintedAt = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TStorageThumbGrid::paintEvent(event);
        paintedAt = nowNanoseconds();
    }
};

// Serves events until the clock reaches the moment given.
void serveEventsUntil(qint64 nanoseconds)
{
    const qint64 left = nanoseconds - nowNanoseconds();
    if (left <= 0)
        return;
    // Qt's timers count whole milliseconds: the last one is served by hand.
    if (left >= 2000000) {
        QEventLoop loop;
        QTimer::singleShot(int(left / 1000000) - 1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    while (nowNanoseconds() < nanoseconds)
        QCoreApplication::processEvents();
}

// The processor time this thread has used.
double threadCpuMilliseconds()
{
#ifdef Q_OS_LINUX
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
#else
    return 0;
#endif
}

double monotonicSeconds()
{
#ifdef Q_OS_LINUX
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
#else
    return 0;
#endif
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// The one-minute load average: the machine is shared, and a figure measured
// under load is told as such.
double loadAverage()
{
#ifdef Q_OS_LINUX
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        return loadavg.readAll().split(' ').value(0).toDouble();
#endif
    return 0;
}

const char *verdict(bool ok)
{
    return ok ? "ok" : "MISSED";
}

constexpr double FirstScreenGoal = 100; // ms
constexpr double PageGoal = 16; // ms
constexpr double PeakGoal = 100; // MB

// One timed page step: where it went, what it cost, what it decoded.
struct PageRecord {
    int page = 0;
    int firstRow = 0;
    double ms = 0;
    double cpuMs = 0; // of this thread: far below ms, the page waited (the disk, other threads, the machine)
    int decodes = 0;
    int hits = 0;
    double startS = 0; // CLOCK_MONOTONIC seconds, the clock perf's samples are stamped with
    qint64 diskBytes = 0; // read from the disk by this thread
};

bool writePageLog(const QString &path, const std::vector<PageRecord> &records)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    file.write("page first_row ms cpu_ms decoded cached start_s disk_kb\n");
    for (const PageRecord &r : records)
        file.write(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                       .arg(r.page)
                       .arg(r.firstRow)
                       .arg(r.ms, 0, 'f', 3)
                       .arg(r.cpuMs, 0, 'f', 3)
                       .arg(r.decodes)
                       .arg(r.hits)
                       .arg(r.startS, 0, 'f', 6)
                       .arg(double(r.diskBytes) / 1024, 0, 'f', 1)
                       .toUtf8());
    return file.error() == QFileDevice::NoError;
}

// The five slowest pages, and how many missed the goal.
void printSlowestPages(std::vector<PageRecord> records)
{
    if (records.empty())
        return;
    const auto missed
        = std::count_if(records.begin(), records.end(), [](const PageRecord &r) { return r.ms >= PageGoal; });
    std::sort(records.begin(), records.end(), [](const PageRecord &a, const PageRecord &b) { return a.ms > b.ms; });
    std::printf("  pages at the goal or over: %td; slowest:", missed);
    for (std::size_t i = 0; i < std::min<std::size_t>(5, records.size()); ++i)
        std::printf(" #%d (row %d, %.1f ms, %.1f on the CPU, %d decoded, %.0f kB from the disk)", records[i].page,
                    records[i].firstRow, records[i].ms, records[i].cpuMs, records[i].decodes,
                    double(records[i].diskBytes) / 1024);
    std::printf("\n");
    const auto diskPages
        = std::count_if(records.begin(), records.end(), [](const PageRecord &r) { return r.diskBytes > 0; });
    const qint64 diskBytes = std::accumulate(records.begin(), records.end(), qint64(0),
                                             [](qint64 sum, const PageRecord &r) { return sum + r.diskBytes; });
    std::vector<double> diskMs, cachedMs;
    for (const PageRecord &r : records)
        (r.diskBytes > 0 ? diskMs : cachedMs).push_back(r.ms);
    std::printf("  the window's thread read %.1f MB from the disk, on %td pages (median %.2f ms, worst %.2f ms); "
                "the other %zu pages: median %.2f ms, worst %.2f ms\n",
                double(diskBytes) / 1e6, diskPages, percentile(diskMs, 0.5),
                diskMs.empty() ? 0 : *std::max_element(diskMs.begin(), diskMs.end()), cachedMs.size(),
                percentile(cachedMs, 0.5), cachedMs.empty() ? 0 : *std::max_element(cachedMs.begin(), cachedMs.end()));
}

struct Figures {
    double firstScreen = 0;
    double worstPage = 0;
    double peak = 0;
    double load = 0;
};

// One child process per count, so that each peak is its own.
int runCounts(const QStringList &counts, const QStringList &forwarded)
{
    std::vector<std::pair<int, Figures>> rows;
    for (const QString &count : counts) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--count"), count} + forwarded);
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_grid: the run of %s records failed\n", qPrintable(count));
            return 1;
        }
        const QByteArray output = child.readAllStandardOutput();
        std::fputs(output.constData(), stdout);
        std::fflush(stdout);
        for (const QByteArray &line : output.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 6 && fields.at(0) == "result:")
                rows.emplace_back(fields.at(1).toInt(),
                                  Figures{fields.at(2).toDouble(), fields.at(3).toDouble(), fields.at(4).toDouble(),
                                          fields.at(5).toDouble()});
        }
    }
    std::printf("\n%10s  %24s  %22s  %22s  %6s\n", "records", "open + first paint", "worst page", "peak resident",
                "load");
    for (const auto &[count, figures] : rows) {
        std::printf("%10d  %9.1f ms (< %3.0f: %-6s)  %8.1f ms (< %2.0f: %-6s)  %8.1f MB (< %3.0f: %-6s)  %6.1f\n",
                    count, figures.firstScreen, FirstScreenGoal, verdict(figures.firstScreen < FirstScreenGoal),
                    figures.worstPage, PageGoal, verdict(figures.worstPage < PageGoal), figures.peak, PeakGoal,
                    verdict(figures.peak < PeakGoal), figures.load);
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder for the storage file."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Number of thumbnails."),
                                         QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption windowOption(QStringLiteral("window"), QStringLiteral("Size of the grid."),
                                          QStringLiteral("WxH"), QStringLiteral("1280x960"));
    const QCommandLineOption jpegOption(QStringLiteral("jpeg"), QStringLiteral("JPEG thumbnails."));
    const QCommandLineOption warmOption(QStringLiteral("warm"), QStringLiteral("Open from the page cache."));
    const QCommandLineOption cacheOption(QStringLiteral("cache"), QStringLiteral("Picture cache limit."),
                                         QStringLiteral("MB"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"), QStringLiteral("Save the first screen as an image."), QStringLiteral("FILE"));
    const QCommandLineOption keepOption(QStringLiteral("keep"), QStringLiteral("Keep an existing storage file."));
    const QCommandLineOption pagesOption(QStringLiteral("pages"),
                                         QStringLiteral("Pages to measure, spread over the storage (0: none)."),
                                         QStringLiteral("P"));
    const QCommandLineOption distinctOption(QStringLiteral("distinct"),
                                            QStringLiteral("Different pictures drawn (0: one per record)."),
                                            QStringLiteral("D"), QStringLiteral("0"));
    const QCommandLineOption countsOption(QStringLiteral("counts"),
                                          QStringLiteral("Counts to run one after the other, as 100000,1000000."),
                                          QStringLiteral("LIST"));
    const QCommandLineOption generateOption(QStringLiteral("generate"), QStringLiteral("(internal) write PATH."),
                                            QStringLiteral("PATH"));
    const QCommandLineOption pageLogOption(QStringLiteral("page-log"),
                                           QStringLiteral("Write each page's time to FILE."), QStringLiteral("FILE"));
    const QCommandLineOption keysOption(QStringLiteral("keys"), QStringLiteral("Page Down presses, not bar clicks."));
    const QCommandLineOption upOption(QStringLiteral("up"), QStringLiteral("Scroll from the bottom to the top."));
    const QCommandLineOption intervalOption(
        QStringLiteral("interval"), QStringLiteral("A page step every MS milliseconds (0: one after the other)."),
        QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOptions({dirOption, countOption, windowOption, jpegOption, warmOption, cacheOption, screenshotOption,
                       keepOption, pagesOption, distinctOption, countsOption, generateOption, pageLogOption, keysOption,
                       upOption, intervalOption});
    parser.process(app);
    const int count = parser.value(countOption).toInt();

    if (parser.isSet(countsOption)) {
        QStringList forwarded;
        for (const QCommandLineOption *option :
             {&dirOption, &windowOption, &cacheOption, &pagesOption, &distinctOption, &intervalOption}) {
            if (parser.isSet(*option))
                forwarded << QStringLiteral("--") + option->names().constFirst() << parser.value(*option);
        }
        for (const QCommandLineOption *option : {&jpegOption, &warmOption, &keepOption, &keysOption, &upOption}) {
            if (parser.isSet(*option))
                forwarded << QStringLiteral("--") + option->names().constFirst();
        }
        return runCounts(parser.value(countsOption).split(u',', Qt::SkipEmptyParts), forwarded);
    }

    if (parser.isSet(generateOption)) {
        BenchGridFixture::Options options;
        options.count = count;
        options.distinctPictures = parser.value(distinctOption).toInt();
        if (parser.isSet(jpegOption))
            options.storeExt = QStringLiteral(".jpg");
        QString error;
        if (!BenchGridFixture::writeStorage(parser.value(generateOption), options, &error)) {
            std::fprintf(stderr, "bench_grid: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }

    QTemporaryDir temporary;
    const QString dir = parser.isSet(dirOption) ? parser.value(dirOption) : temporary.path();
    const int distinct = parser.value(distinctOption).toInt();
    const QString path = QDir(dir).filePath(QStringLiteral("bench_grid_%1%2%3.lta")
                                                .arg(count)
                                                .arg(parser.isSet(jpegOption) ? QStringLiteral("_jpg") : QString())
                                                .arg(distinct > 0 ? QStringLiteral("_d%1").arg(distinct) : QString()));
    if (!parser.isSet(keepOption) || !QFileInfo::exists(path)) {
        QStringList arguments{QStringLiteral("--generate"), path,
                              QStringLiteral("--count"),    QString::number(count),
                              QStringLiteral("--distinct"), QString::number(distinct)};
        if (parser.isSet(jpegOption))
            arguments.append(QStringLiteral("--jpeg"));
        QElapsedTimer timer;
        timer.start();
        if (QProcess::execute(QCoreApplication::applicationFilePath(), arguments) != 0)
            return 1;
        std::printf("storage: %d thumbnails, %.1f MB, written in %.1f s\n", count, double(QFileInfo(path).size()) / 1e6,
                    timer.nsecsElapsed() / 1e9);
    }
    if (!parser.isSet(warmOption))
        dropFromPageCache(path);

    const QStringList window = parser.value(windowOption).split(u'x');
    TimedGrid grid;
    grid.SetBorderStyle(TBorderStyle::bsNone);
    if (parser.isSet(cacheOption))
        grid.SetPictureCacheLimit(qint64(parser.value(cacheOption).toDouble() * 1024 * 1024));
    grid.resize(window.value(0).toInt(), window.value(1).toInt());
    grid.show();
    QCoreApplication::processEvents();
    const double baseline = residentMegabytes();
    const double loadAtOpen = loadAverage();

    // Open, lay out and paint the first screen.
    QElapsedTimer timer;
    timer.start();
    grid.SetBrowserFileName(path);
    grid.SetActive(true);
    const qint64 opened = timer.nsecsElapsed();
    grid.viewport()->repaint();
    const qint64 painted = timer.nsecsElapsed();
    if (!grid.Active()) {
        std::fprintf(stderr, "bench_grid: %s: %s\n", qPrintable(path), qPrintable(grid.errorString()));
        return 1;
    }
    const int firstDecodes = grid.pictureCache().decodeCount();
    if (parser.isSet(screenshotOption)) {
        // A few selected, one of them current, as a user would leave them.
        grid.SelectThumb(3);
        for (const int index : {14, 15, 16})
            grid.SetSelected(index, true);
        grid.grab().save(parser.value(screenshotOption));
        grid.ClearSelection();
    }
    const double afterOpen = residentMegabytes();

    // Page by page to the bottom, each page painted before the next; or,
    // with --pages, that many pages spread over the storage, each a page step
    // from a place reached untimed.
    QScrollBar *bar = grid.verticalScrollBar();
    const int lastRow = grid.LastTopLeft(0, grid.RowCount() - 1).y();
    // The bar of a tall grid has few positions: pages are counted in rows.
    const int rowsPerPage = std::max(1, grid.viewport()->height() / std::max(1, grid.StandardRowHeight()));
    const qint64 allPages = lastRow / rowsPerPage + 1;
    const qint64 pageLimit = parser.isSet(pagesOption) ? parser.value(pagesOption).toLongLong() : allPages;
    const bool keys = parser.isSet(keysOption);
    const bool up = parser.isSet(upOption);
    const qint64 interval = qint64(parser.value(intervalOption).toDouble() * 1e6);
    std::vector<double> pages;
    std::vector<PageRecord> pageRecords;
    qint64 due = 0;
    const auto timePage = [&] {
        if (interval > 0) {
            due = due == 0 ? nowNanoseconds() : due + interval;
            serveEventsUntil(due);
        }
        const int decodes = grid.pictureCache().decodeCount();
        const int hits = grid.pictureCache().hitCount();
        const double cpuBefore = threadCpuMilliseconds();
        const qint64 diskBefore = threadDiskReadBytes();
        const double startS = monotonicSeconds();
        const qint64 start = interval > 0 ? due : nowNanoseconds();
        grid.paintedAt = 0;
        if (keys) {
            QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(&grid, &press);
        } else {
            bar->triggerAction(up ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
        }
        QCoreApplication::processEvents();
        // Paced, the page is done when it is painted and what the grid does
        // after it belongs to the time between key repeats; one after the
        // other, all of the step counts.
        const qint64 end = interval > 0 && grid.paintedAt > 0 ? grid.paintedAt : nowNanoseconds();
        pages.push_back(milliseconds(end - start));
        pageRecords.push_back(
            PageRecord{int(pages.size()) - 1, grid.FirstVisibleRow(), pages.back(), threadCpuMilliseconds() - cpuBefore,
                       grid.pictureCache().decodeCount() - decodes, grid.pictureCache().hitCount() - hits, startS,
                       threadDiskReadBytes() - diskBefore});
    };
    if (pageLimit >= allPages) {
        if (up) {
            grid.SetTopLeft(0, lastRow);
            QCoreApplication::processEvents();
        }
        while (up ? grid.FirstVisibleRow() > 0 : grid.FirstVisibleRow() < lastRow) {
            timePage();
            if (pages.size() > std::size_t(grid.RowCount()))
                break;
        }
    } else {
        for (qint64 k = 0; k < pageLimit; ++k) {
            grid.SetTopLeft(0, int(qint64(lastRow) * k / std::max<qint64>(1, pageLimit)));
            QCoreApplication::processEvents();
            due = 0;
            timePage();
        }
    }
    if (parser.isSet(pageLogOption) && !writePageLog(parser.value(pageLogOption), pageRecords))
        std::fprintf(stderr, "bench_grid: cannot write %s\n", qPrintable(parser.value(pageLogOption)));
    const double total = std::accumulate(pages.begin(), pages.end(), 0.0);
    const double worst = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
    const double peak = peakMegabytes();

    std::printf("grid: %dx%d, %d columns x %d rows, %d thumbnails per screen, %s page cache, %s, pages %s by %s%s\n",
                grid.width(), grid.height(), grid.ColCount(), grid.RowCount(), firstDecodes,
                parser.isSet(warmOption) ? "warm" : "cold", qPrintable(QGuiApplication::platformName()),
                up ? "up" : "down", keys ? (up ? "Page Up" : "Page Down") : "clicks in the scroll bar",
                interval > 0 ? qPrintable(QStringLiteral(", one every %1 ms").arg(double(interval) / 1e6)) : "");
    std::printf("open                  %8.2f ms\n", milliseconds(opened));
    std::printf("open + first paint    %8.2f ms   (aim < %.0f ms: %s)\n", milliseconds(painted), FirstScreenGoal,
                verdict(milliseconds(painted) < FirstScreenGoal));
    std::printf("scroll, %4zu pages     %8.2f ms in all%s\n", pages.size(), total,
                pageLimit < allPages ? " (spread over the storage)" : "");
    std::printf("  per page: mean %.2f ms, median %.2f ms, 95th %.2f ms, worst %.2f ms   (aim < %.0f ms: %s)\n",
                pages.empty() ? 0 : total / double(pages.size()), percentile(pages, 0.5), percentile(pages, 0.95),
                worst, PageGoal, verdict(worst < PageGoal));
    printSlowestPages(pageRecords);
    if (const Platform::FileReadAhead *readAhead = grid.readAhead().fileReadAhead())
        std::printf("read ahead            %8.1f MB asked of the system on the read-ahead's thread\n",
                    double(readAhead->requestedBytes()) / 1e6);
    std::printf("pictures decoded      %8d   (cache %.1f MB of %.1f MB)\n", grid.pictureCache().decodeCount(),
                double(grid.pictureCache().bytes()) / 1e6, double(grid.pictureCache().maxBytes()) / 1e6);
    std::printf("memory: resident %.1f MB before the open, %.1f MB after it; peak %.1f MB   (aim < %.0f MB: %s)\n",
                baseline, afterOpen, peak, PeakGoal, verdict(peak < PeakGoal));
    const double load = loadAverage();
    std::printf("load average (1 min)  %8.1f at the open, %.1f at the end\n", loadAtOpen, load);
    std::printf("result: %d %.2f %.2f %.1f %.1f\n", count, milliseconds(painted), worst, peak,
                std::max(loadAtOpen, load));
    return 0;
}
