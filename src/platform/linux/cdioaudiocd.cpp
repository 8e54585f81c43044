// Audio CDs through libcdio: the table of contents, the disc mode and the
// audio sectors of a drive or of a disc image. Drives are read through
// libcdio's paranoia reader, which verifies and repairs what a scratched
// disc gives; images are read as they are.
#include "platform/audiocd.h"

#include <QDir>
#include <QFileInfo>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstring>

namespace Platform::AudioCd
{

// The destructor is virtual, as CdioDisc's override shows, so dropping the pointer from openDisc
// also releases the libcdio handles.
Disc::~Disc() = default;

namespace
{

// libcdio prints its warnings on stderr by default; the viewer reports its own errors.
void quietLog(cdio_log_level_t, const char *)
{
}

// The static runs once, so the log handler is in place before the first open. DRIVER_UNKNOWN lets
// libcdio choose the driver, which makes one call serve drives and images. A non-null result must
// be destroyed by the caller or handed to a CdioDisc.
CdIo_t *openCdio(const QString &source)
{
    static const bool quiet = [] {
        cdio_log_set_handler(quietLog);
        return true;
    }();
    (void)quiet;
    const QByteArray path = QFile::encodeName(source);
    return cdio_open(path.constData(), DRIVER_UNKNOWN);
}

// Owns up to three handles stacked on one another: the libcdio handle from construction, then the
// drive and the paranoia reader, built on the first read of a device. They must be released in
// reverse order.
class CdioDisc final : public Disc
{
public:
    CdioDisc(CdIo_t *cdio, bool isDevice) : m_cdio(cdio), m_isDevice(isDevice)
    {
        const track_t first = cdio_get_first_track_num(m_cdio);
        const track_t count = cdio_get_num_tracks(m_cdio);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
            return;
        // Numbering need not start at 1: first 3 and count 4 give tracks 3 to 6. A track with an
        // unusable range is left out, so an index in the list is not a track number.
        for (track_t t = first; t < first + count; ++t) {
            const lsn_t start = cdio_get_track_lsn(m_cdio, t);
            const lsn_t last = cdio_get_track_last_lsn(m_cdio, t);
            if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start)
                continue;
            Track track;
            track.number = t;
            track.firstSector = start;
            // Both ends belong to the track: sectors 150 to 449 make 300.
            track.sectorCount = last - start + 1;
            track.audio = cdio_get_track_format(m_cdio, t) == TRACK_FORMAT_AUDIO;
            m_tracks.append(track);
        }
    }

    ~CdioDisc() override
    {
        if (m_paranoia)
            cdio_paranoia_free(m_paranoia);
        // The drive only borrows the libcdio handle, so it is closed without freeing it;
        // cdio_destroy does that below.
        if (m_drive)
            cdio_cddap_close_no_free_cdio(m_drive);
        if (m_cdio)
            cdio_destroy(m_cdio);
    }

    QList<Track> tracks() const override { return m_tracks; }

    // The buffer needs room for count times SectorBytes. An image, or a drive on which the
    // paranoia reader cannot start, gets a plain read without verification.
    bool readSectors(int first, int count, char *buffer, QString *errorString) override
    {
        if (!m_cdio) {
            if (errorString)
                *errorString = QStringLiteral("The disc is no longer open");
            return false;
        }
        if (m_isDevice && startParanoia())
            return readParanoia(first, count, buffer, errorString);
        const driver_return_code_t rc = cdio_read_audio_sectors(m_cdio, buffer, first, count);
        if (rc != DRIVER_OP_SUCCESS) {
            if (errorString)
                *errorString = QString::fromUtf8(cdio_driver_errmsg(rc));
            return false;
        }
        return true;
    }

    bool eject() override
    {
        if (!m_isDevice || !m_cdio)
            return false;
        if (m_paranoia) {
            cdio_paranoia_free(m_paranoia);
            m_paranoia = nullptr;
        }
        if (m_drive) {
            cdio_cddap_close_no_free_cdio(m_drive);
            m_drive = nullptr;
        }
        // cdio_eject_media frees the handle whatever it answers.
        const bool ok = cdio_eject_media(&m_cdio) == DRIVER_OP_SUCCESS;
        // The null handle makes later reads and ejects fail and keeps the destructor from freeing
        // it twice.
        m_cdio = nullptr;
        return ok;
    }

private:
    bool startParanoia()
    {
        if (m_paranoia)
            return true;
        // A failed start is remembered, so later reads go straight to the plain path.
        if (m_paranoiaFailed)
            return false;
        m_drive = cdio_cddap_identify_cdio(m_cdio, CDDA_MESSAGE_FORGETIT, nullptr);
        if (!m_drive || cdio_cddap_open(m_drive) != 0) {
            if (m_drive)
                cdio_cddap_close_no_free_cdio(m_drive);
            m_drive = nullptr;
            m_paranoiaFailed = true;
            return false;
        }
        m_paranoia = cdio_paranoia_init(m_drive);
        // Without NEVERSKIP the reader may give up on a damaged spot instead of retrying it
        // endlessly.
        cdio_paranoia_modeset(m_paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        return true;
    }

    bool readParanoia(int first, int count, char *buffer, QString *errorString)
    {
        // Reading on from the last call needs no seek: 10 sectors from 100 leave 110 here, so a
        // read at 110 continues and one at 105 seeks.
        if (first != m_nextParanoiaSector)
            cdio_paranoia_seek(m_paranoia, first, SEEK_SET);
        for (int i = 0; i < count; ++i) {
            const int16_t *samples = cdio_paranoia_read(m_paranoia, nullptr);
            if (!samples) {
                if (errorString)
                    *errorString = QStringLiteral("The drive could not read sector %1").arg(first + i);
                // The position is unknown after a failure, and -1 makes the next read seek.
                // Sectors already copied stay in the buffer.
                m_nextParanoiaSector = -1;
                return false;
            }
            // The samples belong to the reader, so they are copied out before its next read.
            std::memcpy(buffer + qsizetype(i) * SectorBytes, samples, SectorBytes);
        }
        m_nextParanoiaSector = first + count;
        return true;
    }

    CdIo_t *m_cdio = nullptr;
    bool m_isDevice = false;
    QList<Track> m_tracks;
    cdrom_drive_t *m_drive = nullptr;
    cdrom_paranoia_t *m_paranoia = nullptr;
    bool m_paranoiaFailed = false;
    int m_nextParanoiaSector = -1;
};

bool isBlockDevice(const QString &path)
{
    // Found by elimination: whatever exists and is neither a folder nor a regular file. QFileInfo
    // follows links, so a link to a drive counts too.
    const QFileInfo info(path);
    return info.exists() && !info.isDir() && !info.isFile();
}

} // namespace

bool isDiscSource(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isFile()) {
        const QString suffix = info.suffix().toLower();
        return suffix == QLatin1String("cue") || suffix == QLatin1String("toc") || suffix == QLatin1String("nrg");
    }
    return isBlockDevice(path);
}

bool isAudioDisc(const QString &source)
{
    if (!isDiscSource(source))
        return false;
    CdIo_t *cdio = openCdio(source);
    if (!cdio)
        return false;
    const discmode_t mode = cdio_get_discmode(cdio);
    bool audio = mode == CDIO_DISC_MODE_CD_DA;
    // One audio track is enough for a mixed disc; the loop stops at the first.
    if (mode == CDIO_DISC_MODE_CD_MIXED) {
        const track_t first = cdio_get_first_track_num(cdio);
        const track_t count = cdio_get_num_tracks(cdio);
        for (track_t t = first; !audio && count != CDIO_INVALID_TRACK && t < first + count; ++t)
            audio = cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO;
    }
    cdio_destroy(cdio);
    return audio;
}

std::unique_ptr<Disc> openDisc(const QString &source, QString *errorString)
{
    CdIo_t *cdio = isDiscSource(source) ? openCdio(source) : nullptr;
    if (!cdio) {
        if (errorString)
            *errorString = QStringLiteral("%1 is not a readable compact disc").arg(QDir::toNativeSeparators(source));
        return nullptr;
    }
    return std::make_unique<CdioDisc>(cdio, isBlockDevice(source));
}

QStringList drives()
{
    QStringList result;
    char **devices = cdio_get_devices(DRIVER_DEVICE);
    for (char **device = devices; device && *device; ++device)
        result.append(QFile::decodeName(*device));
    cdio_free_device_list(devices);
    return result;
}

} // namespace Platform::AudioCd
