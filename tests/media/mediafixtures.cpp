/*
 * Builds media files for tests and gives them a PulseAudio server to play into. Sound and video
 * files come from external programs, run one at a time through a shared helper that reports
 * failure as false plus a readable reason, so a caller can tell a missing tool from a failed run.
 * The CD image needs no tool: its samples and cue sheet are computed here. The server object
 * changes the environment of the whole test process when started, and its destructor stops the
 * daemon it started.
 */
#include "media/mediafixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

namespace MediaFixtures
{

namespace
{
// Blocks until the program ends. The text in why is written only on failure, so callers must go by
// the return value.
bool run(const QString &program, const QStringList &arguments, QString *why)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        *why = program + QStringLiteral(" is not installed");
        return false;
    }
    QProcess process;
    // Merging stderr into stdout lets the single readAll() below put the tool's error messages
    // into the reason.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A false result from waitForFinished covers both a program that could not start and one still
    // running after two minutes.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}
} // namespace

bool makeWav(const QString &path, double seconds, QString *why)
{
    // Order matters to sox: the format options before the path describe the output file, and the
    // synth effect must come after it. The -n stands in for an input file.
    return run(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
                QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")},
               why);
}

bool makeVideo(const QString &path, int width, int height, int frames, QString *why)
{
    // The container follows from the file name. The suffix is compared in lower case, but the
    // _mjpeg.avi ending must match exactly; other names get uncompressed I420 frames in an AVI.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString encode;
    if (suffix == QLatin1String("webm"))
        encode = QStringLiteral("vp8enc deadline=1 cpu-used=16 ! webmmux");
    else if (suffix == QLatin1String("mp4"))
        encode = QStringLiteral("x264enc speed-preset=ultrafast tune=zerolatency ! video/x-h264,profile=baseline ! "
                                "mp4mux");
    else if (path.endsWith(QLatin1String("_mjpeg.avi")))
        encode = QStringLiteral("jpegenc ! avimux"); // an AVI whose size the player does not report
    else
        encode = QStringLiteral("avimux");
    // At 25 frames a second, 50 frames make a two-second clip. The encode part and the path are
    // filled in by one arg() call, so a percent sign in the path is not taken for a placeholder.
    const QString pipeline = QStringLiteral("videotestsrc num-buffers=%1 ! video/x-raw,format=I420,width=%2,height=%3,"
                                            "framerate=25/1 ! %4 ! filesink location=%5")
                                 .arg(frames)
                                 .arg(width)
                                 .arg(height)
                                 .arg(encode, path);
    QStringList arguments{QStringLiteral("-q")};
    // No shell is involved, so each exclamation mark reaches gst-launch as an argument of its own
    // without quoting.
    arguments += QProcess::splitCommand(pipeline);
    return run(QStringLiteral("gst-launch-1.0"), arguments, why);
}

QString makeAudioCdImage(const QString &folder, const QList<int> &trackSectors)
{
    const QString bin = QDir(folder).filePath(QStringLiteral("disc.bin"));
    const QString cue = QDir(folder).filePath(QStringLiteral("disc.cue"));
    QFile data(bin);
    if (!data.open(QIODevice::WriteOnly))
        return {};
    // The sheet names the data file without a folder, so the two files must stay side by side.
    QString sheet = QStringLiteral("FILE \"disc.bin\" BINARY\n");
    // Running start of the current track, counted from the start of disc.bin at 75 sectors a
    // second. With tracks of 310 and 450 sectors, the second starts at sector 310, written as
    // 00:04:10.
    int sector = 0;
    for (int t = 0; t < trackSectors.size(); ++t) {
        sheet += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:%4\n")
                     .arg(t + 1, 2, 10, QLatin1Char('0'))
                     .arg(sector / 75 / 60, 2, 10, QLatin1Char('0'))
                     .arg(sector / 75 % 60, 2, 10, QLatin1Char('0'))
                     .arg(sector % 75, 2, 10, QLatin1Char('0'));
        // A different tone for each track, 588 stereo frames a sector.
        QByteArray samples(trackSectors[t] * 2352, Qt::Uninitialized);
        // Each stereo frame takes 4 bytes, the same 16-bit value for left and right, which gives
        // 588 * 4 = 2352 bytes a sector. Track 1 sounds at 220 Hz, track 2 at 440 Hz.
        for (int i = 0; i < trackSectors[t] * 588; ++i) {
            const qint16 v = qint16(8000 * std::sin(2 * M_PI * 220 * (t + 1) * i / 44100.0));
            qToLittleEndian<qint16>(v, samples.data() + i * 4);
            qToLittleEndian<qint16>(v, samples.data() + i * 4 + 2);
        }
        data.write(samples);
        sector += trackSectors[t];
    }
    data.close();
    QFile sheetFile(cue);
    if (!sheetFile.open(QIODevice::WriteOnly))
        return {};
    sheetFile.write(sheet.toUtf8());
    return cue;
}

PulseServer::PulseServer() = default;

PulseServer::~PulseServer()
{
    // This runs before the members are destroyed, so the runtime folder through which --kill finds
    // the daemon still exists.
    if (m_running)
        QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
}

// The server runs in a private runtime folder, so that it needs no session
// bus and no user session, and works for root as well (as on CI).
bool PulseServer::start(QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
        *why = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    if (!m_runtime.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    // Set before the launch because the daemon inherits these variables, and left set so that
    // clients in this process look in the same folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    qputenv("HOME", QFile::encodeName(m_runtime.path()));
    // An inherited PULSE_SERVER would take precedence and send clients to another server.
    qunsetenv("PULSE_SERVER");
    // --daemonize returns once the server is ready; a server left behind by a
    // test that crashed leaves by itself once nothing has used it for 20 s.
    m_running = run(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=20"),
                     QStringLiteral("--log-target=stderr"), QStringLiteral("-L"), QStringLiteral("module-null-sink"),
                     QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix")},
                    why);
    // With -n no default script is loaded, so the server has just the modules named above: a sink
    // that needs no sound hardware and the local socket for clients.
    return m_running;
}

} // namespace MediaFixtures
