#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace Platform
{

/**
 * Audio compact discs, in a drive or as a disc image (BIN/CUE, TOC, NRG).
 * A source is the path of a CD device ("/dev/sr0") or of an image's
 * description file. Sector numbers are logical (the first track of most
 * discs starts at 0); an audio sector holds 2352 bytes of 16-bit stereo
 * samples at 44.1 kHz, 75 sectors a second.
 */
namespace AudioCd
{

constexpr int SectorBytes = 2352;
constexpr int SectorsPerSecond = 75;

struct Track {
    int number = 0;
    int firstSector = 0;
    int sectorCount = 0;
    bool audio = true;

    qint64 lengthMs() const { return qint64(sectorCount) * 1000 / SectorsPerSecond; }
};

/** One opened disc. */
class Disc
{
public:
    virtual ~Disc();
    /** Every track of the disc, in order, data tracks included. */
    virtual QList<Track> tracks() const = 0;
    /** Reads count audio sectors from first into buffer (count x SectorBytes bytes). */
    [[nodiscard]] virtual bool readSectors(int first, int count, char *buffer, QString *errorString) = 0;
    /** Opens the drive's tray; false for an image or a drive that cannot. */
    [[nodiscard]] virtual bool eject() = 0;
};

/** True when source is a disc whose tracks are audio (an audio CD, or a mixed disc with audio tracks). */
bool isAudioDisc(const QString &source);

/** Opens source; null, with the reason in errorString, when it is not a readable disc. */
std::unique_ptr<Disc> openDisc(const QString &source, QString *errorString = nullptr);

/** The CD drives of the machine ("/dev/sr0", ...). */
QStringList drives();

/** True when path looks like a place a disc can be read from (a block device or an image description). */
bool isDiscSource(const QString &path);

} // namespace AudioCd

} // namespace Platform
