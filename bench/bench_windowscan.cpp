// The main window's disk scan beside vistello-cli scan on the same tree and
// with the same jobs, in one run, A B A B:
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_windowscan --root DIR --cli build/cli/vistello-cli
//       [--jobs N] [--runs R]
// DIR is a tree of folders (bench_scan --modes small makes 5 000 folders of
// one small JPEG each in /tmp/benchcache-scan/small-5000/root); the storages
// and the catalogue are removed before each scan, so each is a first scan. The
// window is a real one (run it under Xvfb, not offscreen): the scan is asked
// for as the menu does, its folder chooser answered with DIR and its end box
// printed. The tool's time is its whole process; the goal is 10 s for both.

#include "app/mainbrowser.h"
#include "benchsupport.h"
#include "browse/widgets/browsingcontroller.h"
#include "thumbs/stgthumbgrd.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

using BenchSupport::loadAverage;
using BenchSupport::median;

constexpr double GoalSeconds = 10.0;

/** Removes every storage below root; the number removed. */
int removeStorages(const QString &root)
{
    int removed = 0;
    QDirIterator it(root, {QStringLiteral("ZZBrwse.ltb")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        removed += QFile::remove(it.next()) ? 1 : 0;
    return removed;
}

const char *verdict(double seconds)
{
    return seconds <= GoalSeconds ? "met" : "NOT met";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("The tree to scan."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption cliOption(QStringLiteral("cli"), QStringLiteral("The vistello-cli program."),
                                       QStringLiteral("PATH"));
    const QCommandLineOption jobsOption(QStringLiteral("jobs"),
                                        QStringLiteral("Threads of both (default 0: one per hardware thread)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Pairs of runs (default 3)."),
                                        QStringLiteral("R"), QStringLiteral("3"));
    parser.addOptions({rootOption, cliOption, jobsOption, runsOption});
    parser.process(app);
    const QString root = QDir(parser.value(rootOption)).absolutePath();
    const QString cli = parser.value(cliOption);
    const int jobs = parser.value(jobsOption).toInt();
    const int runs = std::max(1, parser.value(runsOption).toInt());
    if (!parser.isSet(rootOption) || !QFileInfo(root).isDir() || !QFileInfo(cli).isExecutable()) {
        std::fprintf(stderr, "bench_windowscan: --root DIR and --cli PROGRAM are needed\n");
        return 2;
    }

    QTemporaryDir home;
    MainBrowserEnvironment environment;
    environment.paths = ProgramPaths::inFolder(home.filePath(QStringLiteral("prog")), QStringLiteral("vistello"), true);
    QDir().mkpath(environment.paths.programFolder);
    environment.executablePath = environment.paths.programFolder + QStringLiteral("vistello");
    const QString toolData = home.filePath(QStringLiteral("tooldata"));

    std::vector<double> window, tool;
    for (int run = 0; run < runs; ++run) {
        // A window of its own for each run: its catalogue is read when it starts.
        removeStorages(root);
        QDir(environment.paths.dataFolder).removeRecursively();
        TMainBrowserForm form(environment);
        QString endBox;
        form.messageHook = [&endBox](QMessageBox::Icon, const QString &text) { endBox = text; };
        form.Browsing().scanChooser = [root](const QString &, QStringList *chosen) {
            *chosen = QStringList{root};
            return true;
        };
        form.resize(1200, 900);
        if (!BenchSupport::showAndWaitExposed(form)) {
            std::fprintf(stderr, "bench_windowscan: the window was not shown\n");
            return 1;
        }
        auto *grid = form.findChild<TStorageThumbGrid *>(QStringLiteral("StorageThumbGrid1"));
        if (!grid)
            return 1;
        grid->SetThumbMakingJobs(jobs);
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(&form, "Scannerundisque1Click");
        const double windowSeconds = double(clock.nsecsElapsed()) / 1e9;
        const double windowLoad = loadAverage();
        const int windowStorages = removeStorages(root);

        QDir(toolData).removeRecursively();
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral("scan"), root, QStringLiteral("--data"), toolData};
        if (jobs > 0)
            arguments << QStringLiteral("--jobs") << QString::number(jobs);
        clock.start();
        process.start(cli, arguments);
        process.waitForFinished(-1);
        const double toolSeconds = double(clock.nsecsElapsed()) / 1e9;
        const int toolStorages = removeStorages(root);
        window.push_back(windowSeconds);
        tool.push_back(toolSeconds);
        std::printf("run %d: window %.3f s (%d storages, load %.1f; %s), vistello-cli scan %.3f s (%d storages, "
                    "load %.1f)\n",
                    run + 1, windowSeconds, windowStorages, windowLoad, qPrintable(endBox.simplified()), toolSeconds,
                    toolStorages, loadAverage());
        std::fflush(stdout);
    }
    std::printf("first scans: window %.3f s (goal %.0f s: %s), vistello-cli scan %.3f s (goal %.0f s: %s), "
                "window/tool %.2f (medians), load %.1f\n",
                median(window), GoalSeconds, verdict(median(window)), median(tool), GoalSeconds, verdict(median(tool)),
                median(window) / median(tool), loadAverage());
    QDir(toolData).removeRecursively();
    return 0;
}
