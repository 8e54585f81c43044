// How soon the multimedia viewer shows a video after the click that
// previews it: from the selection of a 1080p file in the viewer's file list
// to the first frame delivered to the video panel.
//   build/bench/bench_mmviewer [--runs N] [--dir DIR] [--screenshot FILE.png]
// It makes its 1080p WebM (VP8) and MP4 (H.264) clips with gst-launch-1.0
// in DIR (a temporary folder by default). Run it offscreen or under Xvfb:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_mmviewer
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_mmviewer
#include "media/mediafoldermodel.h"
#include "media/widgets/mediafilelist.h"
#include "media/widgets/mmviewermain.h"
#include "platform/fake/fakemixer.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace
{
bool makeClip(const QString &path, const QString &encoder)
{
    const QString pipeline = QStringLiteral("videotestsrc num-buffers=75 pattern=smpte ! "
                                            "video/x-raw,format=I420,width=1920,height=1080,framerate=25/1 ! %1 ! "
                                            "filesink location=%2")
                                 .arg(encoder, path);
    QStringList arguments{QStringLiteral("-q")};
    arguments += QProcess::splitCommand(pipeline);
    QProcess process;
    process.start(QStringLiteral("gst-launch-1.0"), arguments);
    return process.waitForFinished(300000) && process.exitCode() == 0;
}

// Waits for done() or timeoutMs; false on time-out.
template <typename Done>
bool waitFor(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs per clip."), QStringLiteral("N"), "9"});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Folder for the clips."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("screenshot"), QStringLiteral("Saves the viewer playing the WebM clip."),
                      QStringLiteral("FILE")});
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    QTemporaryDir temporary;
    const QString dir = parser.isSet(QStringLiteral("dir")) ? parser.value(QStringLiteral("dir")) : temporary.path();
    const QList<QPair<QString, QString>> clips{
        {QStringLiteral("clip1080.webm"), QStringLiteral("vp8enc deadline=1 cpu-used=16 ! webmmux")},
        {QStringLiteral("clip1080.mp4"),
         QStringLiteral("x264enc speed-preset=ultrafast ! video/x-h264,profile=main ! mp4mux")},
    };
    for (const auto &clip : clips) {
        const QString path = dir + QLatin1Char('/') + clip.first;
        if (!QFileInfo::exists(path) && !makeClip(path, clip.second)) {
            std::fprintf(stderr, "could not make %s with gst-launch-1.0\n", qPrintable(path));
            return 1;
        }
    }

    TMMViewerServices services;
    auto mixer = std::make_unique<Platform::FakeMixer>();
    mixer->addDestination(QStringLiteral("Master"));
    services.mixer = std::move(mixer);
    services.messageBox
        = [](QMessageBox::Icon, const QString &text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); };
    QPointer<TMMViewerMainForm> viewer = new TMMViewerMainForm(std::move(services));
    viewer->show();
    viewer->setFolder(dir);
    viewer->FilterComboBox->setCurrentIndex(4); // all files: the multimedia filter lists neither WebM nor MP4
    waitFor([&] { return viewer->windowHandle() && viewer->windowHandle()->isExposed(); }, 5000);
    MediaSession *session = viewer->session();
    MediaFolderModel *files = viewer->PTShellList1->model();
    QVideoSink *sink = viewer->PanelVideo->videoWidget()->videoSink();
    bool gotFrame = false;
    QObject::connect(sink, &QVideoSink::videoFrameChanged, [&gotFrame](const QVideoFrame &frame) {
        if (frame.isValid())
            gotFrame = true;
    });

    std::printf("platform %s, %d runs per clip\n", qPrintable(QGuiApplication::platformName()), runs);
    for (const auto &clip : clips) {
        const int row = files->rowOf(clip.first);
        QList<double> times;
        for (int run = 0; run <= runs; ++run) {
            // Stop and deselect, so that the next selection opens the file again.
            viewer->PTShellList1->selectRows({});
            session->buttonClicked(MediaSession::btStop);
            session->setFileName(QString());
            waitFor([] { return false; }, 50);
            gotFrame = false;
            QElapsedTimer clock;
            clock.start();
            viewer->PTShellList1->selectRows({row}); // the click
            if (!waitFor([&] { return gotFrame; }, 10000)) {
                std::fprintf(stderr, "%s: no frame within 10 s (status %d, state %d, error \"%s\")\n",
                             qPrintable(clip.first), int(session->player()->mediaStatus()),
                             int(session->player()->playbackState()), qPrintable(session->player()->errorString()));
                return 1;
            }
            const double ms = clock.nsecsElapsed() / 1e6;
            if (run > 0) // the first run warms the plugin registry and the decoders
                times.append(ms);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-14s first frame after the click: median %.1f ms, best %.1f ms, worst %.1f ms\n",
                    qPrintable(clip.first), times[times.size() / 2], times.first(), times.last());
    }

    if (parser.isSet(QStringLiteral("screenshot"))) {
        viewer->PTShellList1->selectRows({});
        viewer->PTShellList1->selectRows({files->rowOf(clips.first().first)});
        waitFor([&] { return session->player()->position() > 1200; }, 10000);
        waitFor([] { return false; }, 200);
        const QPixmap shot = viewer->screen()->grabWindow(0);
        shot.save(parser.value(QStringLiteral("screenshot")));
    }
    viewer->close();
    return 0;
}
