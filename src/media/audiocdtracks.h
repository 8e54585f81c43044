#pragma once

#include "platform/audiocd.h"

#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

/**
 * The audio tracks of a disc as files of the viewer: a drive or disc image
 * "SOURCE" shows its tracks as "SOURCE/Track01.cda", "SOURCE/Track02.cda"...
 * (this system has no files for them). A track is played from its start to
 * the end of the disc's audio, as a CD player does, through
 * AudioCdStream, which presents those sectors as a WAV file to the player.
 */
namespace AudioCdTracks
{

/** The disc part of a track path ("/dev/sr0" for "/dev/sr0/Track02.cda"); empty for any other path. */
QString DiscOfTrackPath(const QString &path);

/** True when path names an audio track of an audio disc that is there. */
bool IsTrackFile(const QString &path);

/** The track file names of an audio disc, in order ("Track01.cda", ...); empty when it is none. */
QStringList TrackFileNames(const QString &source);

} // namespace AudioCdTracks

/**
 * The sectors of a disc from one track to the end of the audio tracks that
 * follow it, read as a WAV file (44.1 kHz, 16 bits, stereo). Random access:
 * the player may seek. Sectors are read from the disc in runs as they are
 * asked for.
 */
class AudioCdStream : public QIODevice
{
    Q_OBJECT
public:
    AudioCdStream(std::unique_ptr<Platform::AudioCd::Disc> disc, int firstTrack, QObject *parent = nullptr);
    ~AudioCdStream() override;

    /** Opens a stream of source from firstTrack; null when the disc or the track is not there. */
    static AudioCdStream *create(const QString &source, int firstTrack, QString *errorString,
                                 QObject *parent = nullptr);

    const QList<Platform::AudioCd::Track> &tracks() const { return m_tracks; }
    /** The disc position (ms from the disc's first sector) of a position in the stream. */
    qint64 discPositionMs(qint64 streamMs) const;
    /** The stream position of a disc position; clamped to the stream. */
    qint64 streamPositionMs(qint64 discMs) const;
    /** The whole disc's length in ms (all tracks). */
    qint64 discLengthMs() const;
    /** The track (index into tracks()) holding a disc position. */
    int trackIndexAt(qint64 discMs) const;
    Platform::AudioCd::Disc *disc() const { return m_disc.get(); }

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool fillCache(int sector);

    std::unique_ptr<Platform::AudioCd::Disc> m_disc;
    QList<Platform::AudioCd::Track> m_tracks;
    int m_firstSector = 0;
    int m_sectorCount = 0;
    QByteArray m_header;
    QByteArray m_cache;
    int m_cacheFirst = -1;
    int m_cacheCount = 0;
};
