// The main window's making of a new folder's thumbnails beside vistello-cli
// update on the same folder and with the same jobs, in one run, A B A B:
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_windowmaking --dir DIR --cli build/cli/vistello-cli
//       [--jobs N] [--runs R]
// DIR holds the pictures (bench_pipeline --make-corpus DIR --set jpeg640 makes
// 2 000 JPEGs of 640 x 480); its storage is deleted before each making. The
// window is a real one (run it under Xvfb, not offscreen, so that painting
// and sending the pictures to the display are counted). The tool's time is
// its whole process; the goal is the window within 1.2 x that time.

#include "app/mainbrowser.h"
#include "benchsupport.h"
#include "thumbs/stgthumbgrd.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

using BenchSupport::loadAverage;
using BenchSupport::median;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("The folder of pictures."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption cliOption(QStringLiteral("cli"), QStringLiteral("The vistello-cli program."),
                                       QStringLiteral("PATH"));
    const QCommandLineOption jobsOption(QStringLiteral("jobs"), QStringLiteral("Threads of both (default 6)."),
                                        QStringLiteral("N"), QStringLiteral("6"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Pairs of runs (default 3)."),
                                        QStringLiteral("R"), QStringLiteral("3"));
    parser.addOptions({dirOption, cliOption, jobsOption, runsOption});
    parser.process(app);
    const QString dir = QDir(parser.value(dirOption)).absolutePath();
    const QString cli = parser.value(cliOption);
    const int jobs = parser.value(jobsOption).toInt();
    const int runs = std::max(1, parser.value(runsOption).toInt());
    if (!parser.isSet(dirOption) || !QFileInfo(dir).isDir() || !QFileInfo(cli).isExecutable()) {
        std::fprintf(stderr, "bench_windowmaking: --dir DIR and --cli PROGRAM are needed\n");
        return 2;
    }
    const QString storage = QDir(dir).filePath(QStringLiteral("ZZBrwse.ltb"));
    const int files = int(QDir(dir).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files).size());

    QTemporaryDir root;
    MainBrowserEnvironment environment;
    environment.paths = ProgramPaths::inFolder(root.filePath(QStringLiteral("prog")), QStringLiteral("vistello"), true);
    QDir().mkpath(environment.paths.programFolder);
    environment.executablePath = environment.paths.programFolder + QStringLiteral("vistello");
    const QString elsewhere = root.filePath(QStringLiteral("empty"));
    QDir().mkpath(elsewhere);

    TMainBrowserForm form(environment);
    form.messageHook
        = [](QMessageBox::Icon, const QString &text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); };
    form.resize(1200, 900);
    if (!BenchSupport::showAndWaitExposed(form)) {
        std::fprintf(stderr, "bench_windowmaking: the window was not shown\n");
        return 1;
    }
    auto *grid = form.findChild<TStorageThumbGrid *>(QStringLiteral("StorageThumbGrid1"));
    if (!grid)
        return 1;
    grid->SetThumbMakingJobs(jobs);

    std::vector<double> window, tool, ratios;
    for (int run = 0; run < runs; ++run) {
        // The window: a folder elsewhere first, so that the grid lets the storage go.
        form.OpenFolder(elsewhere, -1);
        QFile::remove(storage);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        form.OpenFolder(dir, -1);
        const double windowSeconds = double(clock.nsecsElapsed()) / 1e9;
        const int made = grid->Limit();

        // The tool, as a whole process.
        form.OpenFolder(elsewhere, -1);
        QFile::remove(storage);
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        clock.start();
        process.start(cli, {QStringLiteral("update"), dir, QStringLiteral("--jobs"), QString::number(jobs)});
        process.waitForFinished(-1);
        const double toolSeconds = double(clock.nsecsElapsed()) / 1e9;
        const QByteArray said = process.readAllStandardOutput().trimmed();
        window.push_back(windowSeconds);
        tool.push_back(toolSeconds);
        ratios.push_back(windowSeconds / toolSeconds);
        std::printf("run %d: window %.3f s (%d thumbnails), vistello-cli update %.3f s (%s), ratio %.2f, load %.1f\n",
                    run + 1, windowSeconds, made, toolSeconds, said.constData(), windowSeconds / toolSeconds,
                    loadAverage());
    }
    std::printf("%d files, %d jobs: window %.3f s, vistello-cli update %.3f s (medians), window/tool %.2f "
                "(goal <= 1.20), load %.1f\n",
                files, jobs, median(window), median(tool), median(ratios), loadAverage());
    form.OpenFolder(elsewhere, -1);
    QFile::remove(storage);
    return 0;
}
