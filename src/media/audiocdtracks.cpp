/*
 * Gives a disc's audio tracks file names and plays them as one WAV stream. The namespace functions
 * split a track path and compare it with the names built from the disc. AudioCdStream fixes a run
 * of sectors when it is made, puts a WAV header before it and serves reads from that header, then
 * from a cache that fillCache() refills from the disc. Sectors within the stream count from
 * m_firstSector, while disc positions in ms count from the start of the first track.
 */
#include "media/audiocdtracks.h"

#include "media/mmviewer.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

using namespace Platform;

namespace AudioCdTracks
{

QString DiscOfTrackPath(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return {};
    const QString name = path.mid(slash + 1);
    if (!name.startsWith(QLatin1String("Track"), Qt::CaseInsensitive)
        || !name.endsWith(QLatin1String(".cda"), Qt::CaseInsensitive))
        return {};
    const QString source = path.left(slash);
    return AudioCd::isDiscSource(source) ? source : QString();
}

bool IsTrackFile(const QString &path)
{
    const QString source = DiscOfTrackPath(path);
    if (source.isEmpty())
        return false;
    // A name such as Track1x.cda gets past DiscOfTrackPath(); the list read from the disc decides.
    return TrackFileNames(source).contains(QFileInfo(path).fileName(), Qt::CaseInsensitive);
}

QStringList TrackFileNames(const QString &source)
{
    QStringList names;
    if (!AudioCd::isAudioDisc(source))
        return names;
    const std::unique_ptr<AudioCd::Disc> disc = AudioCd::openDisc(source);
    if (!disc)
        return names;
    for (const AudioCd::Track &track : disc->tracks()) {
        // Data tracks are left out but the numbers are kept, so a disc whose track 1 is data
        // starts its list at track 2.
        if (track.audio)
            names.append(MMViewerMain::TrackFileName(track.number));
    }
    return names;
}

} // namespace AudioCdTracks

namespace
{
constexpr int HeaderBytes = 44;
constexpr int CacheSectors = 75; // one second of sound a read
} // namespace

// disc must not be null. m_tracks is filled from m_disc because disc has been moved from by then,
// so m_disc has to stay declared before m_tracks. When firstTrack is missing or holds data, the
// stream is the bare header.
AudioCdStream::AudioCdStream(std::unique_ptr<AudioCd::Disc> disc, int firstTrack, QObject *parent)
    : QIODevice(parent), m_disc(std::move(disc)), m_tracks(m_disc->tracks())
{
    // From the first track asked for to the end of the run of audio tracks after it.
    int i = 0;
    while (i < m_tracks.size() && m_tracks[i].number != firstTrack)
        ++i;
    if (i < m_tracks.size() && m_tracks[i].audio) {
        m_firstSector = m_tracks[i].firstSector;
        int end = m_firstSector;
        for (; i < m_tracks.size() && m_tracks[i].audio; ++i)
            end = m_tracks[i].firstSector + m_tracks[i].sectorCount;
        m_sectorCount = end - m_firstSector;
    }

    const quint32 dataBytes = quint32(m_sectorCount) * AudioCd::SectorBytes;
    m_header.resize(HeaderBytes);
    char *h = m_header.data();
    auto put32 = [](char *p, quint32 v) { qToLittleEndian<quint32>(v, p); };
    auto put16 = [](char *p, quint16 v) { qToLittleEndian<quint16>(v, p); };
    memcpy(h, "RIFF", 4);
    // The RIFF length leaves out its own first 8 bytes: 44 - 8 = 36, plus the sound.
    put32(h + 4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1); // PCM
    put16(h + 22, 2);
    put32(h + 24, 44100);
    // Bytes a second: 2 channels of 2 bytes make 4 for each sample pair.
    put32(h + 28, 44100 * 4);
    put16(h + 32, 4);
    put16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

AudioCdStream::~AudioCdStream() = default;

AudioCdStream *AudioCdStream::create(const QString &source, int firstTrack, QString *errorString, QObject *parent)
{
    std::unique_ptr<AudioCd::Disc> disc = AudioCd::openDisc(source, errorString);
    if (!disc)
        return nullptr;
    const QList<AudioCd::Track> tracks = disc->tracks();
    // Tested before construction, as the constructor does not report a missing track.
    const bool found = std::any_of(tracks.begin(), tracks.end(),
                                   [firstTrack](const AudioCd::Track &t) { return t.number == firstTrack && t.audio; });
    if (!found) {
        if (errorString)
            *errorString = QStringLiteral("The disc has no audio track %1").arg(firstTrack);
        return nullptr;
    }
    auto *stream = new AudioCdStream(std::move(disc), firstTrack, parent);
    stream->open(QIODevice::ReadOnly);
    return stream;
}

qint64 AudioCdStream::size() const
{
    return HeaderBytes + qint64(m_sectorCount) * AudioCd::SectorBytes;
}

qint64 AudioCdStream::discPositionMs(qint64 streamMs) const
{
    // With the first track at sector 150 and the stream at 15150, the stream starts 15000 sectors
    // in: 200000 ms at 75 sectors a second.
    const qint64 origin = m_tracks.isEmpty() ? 0 : m_tracks.first().firstSector;
    return (m_firstSector - origin) * 1000 / AudioCd::SectorsPerSecond + streamMs;
}

qint64 AudioCdStream::streamPositionMs(qint64 discMs) const
{
    const qint64 origin = m_tracks.isEmpty() ? 0 : m_tracks.first().firstSector;
    const qint64 ms = discMs - (m_firstSector - origin) * 1000 / AudioCd::SectorsPerSecond;
    // A disc position before the stream's first track gives 0, one past its end the stream's
    // length.
    return std::clamp<qint64>(ms, 0, qint64(m_sectorCount) * 1000 / AudioCd::SectorsPerSecond);
}

qint64 AudioCdStream::discLengthMs() const
{
    if (m_tracks.isEmpty())
        return 0;
    const AudioCd::Track &last = m_tracks.last();
    return qint64(last.firstSector + last.sectorCount - m_tracks.first().firstSector) * 1000
        / AudioCd::SectorsPerSecond;
}

int AudioCdStream::trackIndexAt(qint64 discMs) const
{
    const qint64 origin = m_tracks.isEmpty() ? 0 : m_tracks.first().firstSector;
    const qint64 sector = origin + discMs * AudioCd::SectorsPerSecond / 1000;
    // Searched from the back for the last track that starts at or before the sector, so a gap
    // counts to the track before it and a place past the end to the last track.
    for (int i = int(m_tracks.size()) - 1; i >= 0; --i) {
        if (sector >= m_tracks[i].firstSector)
            return i;
    }
    return 0;
}

bool AudioCdStream::fillCache(int sector)
{
    // sector counts from the start of the stream; the run is cut short at the stream's end.
    const int count = std::min(CacheSectors, m_sectorCount - sector);
    if (count <= 0)
        return false;
    m_cache.resize(qsizetype(count) * AudioCd::SectorBytes);
    QString error;
    if (!m_disc->readSectors(m_firstSector + sector, count, m_cache.data(), &error)) {
        setErrorString(error);
        // The failed read may have overwritten part of the buffer, so its old content no longer
        // counts.
        m_cacheFirst = -1;
        return false;
    }
    m_cacheFirst = sector;
    m_cacheCount = count;
    return true;
}

qint64 AudioCdStream::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    qint64 at = pos();
    while (done < maxSize && at < size()) {
        if (at < HeaderBytes) {
            // A read of 100 bytes at 40 takes 4 here and the other 96 from the first sector in the
            // next round.
            const qint64 n = std::min<qint64>(HeaderBytes - at, maxSize - done);
            memcpy(data + done, m_header.constData() + at, n);
            done += n;
            at += n;
            continue;
        }
        const qint64 offset = at - HeaderBytes;
        const int sector = int(offset / AudioCd::SectorBytes);
        // With sectors 150 to 224 cached, sector 225 misses and the cache is refilled from there.
        // A seek back to 149 refills from 149.
        if (m_cacheFirst < 0 || sector < m_cacheFirst || sector >= m_cacheFirst + m_cacheCount) {
            // Bytes already copied are returned as a short read; -1 is kept for a read that got
            // nothing.
            if (!fillCache(sector))
                return done > 0 ? done : -1;
        }
        const qint64 cacheOffset = offset - qint64(m_cacheFirst) * AudioCd::SectorBytes;
        const qint64 n = std::min<qint64>(m_cache.size() - cacheOffset, maxSize - done);
        memcpy(data + done, m_cache.constData() + cacheOffset, n);
        done += n;
        at += n;
    }
    return done;
}
