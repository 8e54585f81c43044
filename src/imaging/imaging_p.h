#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Small helpers shared by the picture layer's own source files.
namespace Imaging::Detail
{

/** The little-endian 32-bit value at byte offset at; the caller checks the length. */
inline quint32 le32(const QByteArray &data, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(data[at + i]);
    return value;
}

/**
 * Reads a picture file whole. Only a regular file is read (after following
 * links: a link to a device or a FIFO named like a picture is refused), and
 * never more bytes than the size it had when asked, so a file that grows while
 * it is read, or a device reporting size 0, cannot exhaust memory.
 */
inline bool readPictureFile(const QString &path, QByteArray *data, QString *errorString)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *errorString = info.exists() ? QCoreApplication::translate("Imaging", "ce n'est pas un fichier ordinaire")
                                     : QCoreApplication::translate("Imaging", "le fichier n'existe pas");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorString = file.errorString();
        return false;
    }
    *data = file.read(info.size());
    if (file.error() != QFileDevice::NoError) {
        *errorString = file.errorString();
        return false;
    }
    return true;
}

/** An unsigned of 2 or 4 bytes of a TIFF structure in either byte order; -1 past the end. */
inline qint64 tiffNumber(const QByteArray &tiff, qint64 at, int size, bool bigEndian)
{
    if (at < 0 || at + size > tiff.size())
        return -1;
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(tiff[at + (bigEndian ? i : size - 1 - i)]);
    return value;
}

/**
 * Walks the marker segments of a JPEG file's bytes, from after its start
 * marker to its scan data: visit(marker, at, length) is called for each
 * segment that has a length (at: the offset of its 0xFF; length: as stored,
 * its two length bytes included) and the walk stops when visit returns
 * false, at the scan or end marker, at a byte that is not a marker, or at a
 * length below 2. A segment may run past the end of data (a header read in
 * part): visit checks what it reads.
 */
template <typename Visit>
void forEachJpegSegment(const QByteArray &data, Visit visit)
{
    qsizetype at = 2;
    while (at + 4 <= data.size() && quint8(data[at]) == 0xFF) {
        const int marker = quint8(data[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        const int length = quint8(data[at + 2]) << 8 | quint8(data[at + 3]);
        if (length < 2 || !visit(marker, at, length))
            return;
        at += 2 + length;
    }
}

} // namespace Imaging::Detail

#include <QImageReader>

namespace Imaging::Detail
{

/**
 * Whether a width x height picture of bytesPerPixel fits Qt's image
 * allocation limit (QImageReader::allocationLimit(), 128 MB by default), the
 * bound every reader checks from the header before it takes memory.
 */
inline bool fitsAllocationLimit(qint64 width, qint64 height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0)
        return false;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit <= 0 || width * height * bytesPerPixel <= limit;
}

} // namespace Imaging::Detail
