// The main window's thumbnail grid on a large storage, Page Down held: the
// time of every frame from the key press to the frame handed to the display,
// with the window's own work on each new current thumbnail (information
// pane, status line, file list) included. Run it under Xvfb, on a storage
// bench_grid wrote (bench_grid --dir DIR --count 100000 --keep):
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_windowscroll --storage DIR/bench_grid_100000.lta
//       [--pages P] [--cold] [--interval MS]
// The storage is opened read-only, from the page cache as it is left, or
// with --cold dropped from it first. --interval MS presses Page Down every MS
// milliseconds, as a held key repeats, serving the window's events in
// between; each frame then runs from the moment its press was due. The
// bytes the window's thread read from the disk are counted.

#include "app/mainbrowser.h"
#include "benchsupport.h"
#include "thumbs/stgthumbgrd.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

using BenchSupport::loadAverage;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption storageOption(QStringLiteral("storage"), QStringLiteral("The storage file."),
                                           QStringLiteral("PATH"));
    const QCommandLineOption pagesOption(QStringLiteral("pages"), QStringLiteral("Page Down presses (default 1000)."),
                                         QStringLiteral("P"), QStringLiteral("1000"));
    const QCommandLineOption coldOption(QStringLiteral("cold"),
                                        QStringLiteral("Drop the storage from the page cache."));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QStringLiteral("A press every MS milliseconds (0: one after the other)."),
                                            QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOptions({storageOption, pagesOption, coldOption, intervalOption});
    parser.process(app);
    const QString storage = QFileInfo(parser.value(storageOption)).absoluteFilePath();
    if (!parser.isSet(storageOption) || !QFileInfo::exists(storage)) {
        std::fprintf(stderr, "bench_windowscroll: --storage PATH is needed\n");
        return 2;
    }

    QTemporaryDir root;
    MainBrowserEnvironment environment;
    environment.paths = ProgramPaths::inFolder(root.filePath(QStringLiteral("prog")), QStringLiteral("vistello"), true);
    QDir().mkpath(environment.paths.programFolder);
    environment.executablePath = environment.paths.programFolder + QStringLiteral("vistello");

    TMainBrowserForm form(environment);
    form.messageHook
        = [](QMessageBox::Icon, const QString &text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); };
    form.resize(1280, 1000);
    const bool shown = BenchSupport::showAndWaitExposed(form);
    auto *grid = form.findChild<TStorageThumbGrid *>(QStringLiteral("StorageThumbGrid1"));
    if (!grid || !shown) {
        std::fprintf(stderr, "bench_windowscroll: the window was not shown\n");
        return 1;
    }
    grid->SetOpenReadOnly(true);
    if (parser.isSet(coldOption))
        BenchSupport::dropFromPageCache(storage);
    QElapsedTimer clock;
    clock.start();
    form.OpenStorageInGrid(storage, grid, TPerformOperation::poOpen);
    QCoreApplication::processEvents();
    const double opened = double(clock.nsecsElapsed()) / 1e6;
    if (!grid->Active()) {
        std::fprintf(stderr, "bench_windowscroll: %s: %s\n", qPrintable(storage), qPrintable(grid->errorString()));
        return 1;
    }
    grid->setFocus();
    QCoreApplication::processEvents();

    const int pages = std::max(1, parser.value(pagesOption).toInt());
    const int lastRow = grid->LastTopLeft(0, grid->RowCount() - 1).y();
    const qint64 interval = qint64(parser.value(intervalOption).toDouble() * 1e6);
    std::vector<double> frames;
    qint64 diskBytes = 0;
    int diskFrames = 0;
    clock.start();
    qint64 due = 0;
    for (int i = 0; i < pages && grid->FirstVisibleRow() < lastRow; ++i) {
        if (interval > 0) {
            due += interval;
            // Qt's timers count whole milliseconds: the last one is served by hand.
            if (const qint64 left = due - clock.nsecsElapsed(); left >= 2000000) {
                QEventLoop loop;
                QTimer::singleShot(int(left / 1000000) - 1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
                loop.exec();
            }
            while (clock.nsecsElapsed() < due)
                QCoreApplication::processEvents();
        } else {
            due = clock.nsecsElapsed();
        }
        const qint64 diskBefore = BenchSupport::threadDiskReadBytes();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), i > 0);
        QCoreApplication::sendEvent(grid, &press);
        QCoreApplication::processEvents();
        frames.push_back(double(clock.nsecsElapsed() - due) / 1e6);
        const qint64 read = BenchSupport::threadDiskReadBytes() - diskBefore;
        diskBytes += read;
        diskFrames += read > 0 ? 1 : 0;
    }
    const double worst = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    std::printf("window %dx%d, grid %dx%d (%d columns), %d records, %s\n", form.width(), form.height(),
                grid->viewport()->width(), grid->viewport()->height(), grid->ColCount(), grid->ThumbCount(),
                qPrintable(QGuiApplication::platformName()));
    std::printf("open in the window   %8.1f ms\n", opened);
    std::printf("Page Down, %zu frames: median %.2f ms, 95th %.2f ms, worst %.2f ms   (aim < 16 ms: %s), load %.1f\n",
                frames.size(), percentile(frames, 0.5), percentile(frames, 0.95), worst, worst < 16 ? "ok" : "MISSED",
                loadAverage());
    std::printf("the window's thread read %.1f MB from the disk, in %d frames (%s page cache%s)\n",
                double(diskBytes) / 1e6, diskFrames, parser.isSet(coldOption) ? "cold" : "warm",
                interval > 0 ? qPrintable(QStringLiteral(", a press every %1 ms").arg(double(interval) / 1e6)) : "");
    return 0;
}
