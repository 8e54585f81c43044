#pragma once

#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

/**
 * Media files made by the tests: sounds with sox, videos with GStreamer's
 * command-line tool, audio-CD images written here, and a PulseAudio server
 * with a null sink in a private runtime folder.
 */
namespace MediaFixtures
{

/** A stereo 44.1 kHz WAV of seconds of a tone; false (and why) when sox is missing or fails. */
bool makeWav(const QString &path, double seconds, QString *why);

/** A test-pattern video; extension picks the container (".avi", ".webm", ".mp4"; "_mjpeg.avi": Motion JPEG). */
bool makeVideo(const QString &path, int width, int height, int frames, QString *why);

/**
 * A BIN/CUE image of an audio CD with one track of each length (in sectors,
 * 75 a second) in folder; the CUE file's path.
 */
QString makeAudioCdImage(const QString &folder, const QList<int> &trackSectors);

/** A PulseAudio daemon with a null sink, for as long as the object lives. */
class PulseServer
{
public:
    PulseServer();
    ~PulseServer();
    bool start(QString *why);
    bool running() const { return m_running; }

private:
    QTemporaryDir m_runtime;
    bool m_running = false;
};

} // namespace MediaFixtures
