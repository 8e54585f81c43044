#include "imaging/orientation.h"

#include "imaging/imaging_p.h"

#include <QTransform>

namespace Imaging
{

namespace
{

using Detail::tiffNumber;

// The orientation tag of the first image directory of an EXIF block (a TIFF structure).
int tiffOrientation(const QByteArray &tiff)
{
    if (tiff.size() < 8)
        return 1;
    const bool bigEndian = tiff.startsWith("MM");
    if (!bigEndian && !tiff.startsWith("II"))
        return 1;
    const qint64 directory = tiffNumber(tiff, 4, 4, bigEndian);
    const qint64 entries = tiffNumber(tiff, directory, 2, bigEndian);
    for (qint64 i = 0; i < entries && i < 1000; ++i) {
        const qint64 entry = directory + 2 + 12 * i;
        if (tiffNumber(tiff, entry, 2, bigEndian) != 274)
            continue;
        // A SHORT, held in the first two bytes of the value field.
        const qint64 value = tiffNumber(tiff, entry + 8, 2, bigEndian);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

} // namespace

int jpegExifOrientation(const QByteArray &data)
{
    qsizetype at = 2; // past SOI
    while (at + 4 <= data.size() && quint8(data[at]) == 0xFF) {
        const int marker = quint8(data[at + 1]);
        if (marker == 0xFF) { // a fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the picture data: no more headers
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const int length = quint8(data[at + 2]) << 8 | quint8(data[at + 3]);
        if (length < 2)
            break;
        if (marker == 0xE1 && length >= 8 && data.mid(at + 4, 6) == QByteArray("Exif\0\0", 6))
            return tiffOrientation(data.mid(at + 10, length - 8));
        at += 2 + length;
    }
    return 1;
}

int exifOrientation(const QByteArray &exif)
{
    // Some writers copy JPEG's APP1 payload whole, its name included.
    if (exif.startsWith(QByteArray("Exif\0\0", 6)))
        return tiffOrientation(exif.mid(6));
    return tiffOrientation(exif);
}

QImage uprightImage(const QImage &image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5: // the transpose: a quarter turn to the right, then mirrored
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: // the transverse: a quarter turn to the right, then upside down
        return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

} // namespace Imaging
