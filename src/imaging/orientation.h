#pragma once

#include <QByteArray>
#include <QImage>

namespace Imaging
{

/**
 * The EXIF orientation of a JPEG file held in data (tag 274 of the first
 * image directory in its APP1 "Exif" segment): 1 upright, 2 mirrored, 3
 * turned half round, 4 upside down mirrored, 5 mirrored and turned a quarter
 * to the left, 6 turned a quarter to the left (shown turned a quarter to the
 * right), 7 mirrored and turned a quarter to the right, 8 turned a quarter
 * to the right. 1 when the file has none or an orientation out of range.
 */
int jpegExifOrientation(const QByteArray &data);

/**
 * The orientation tag of an EXIF block held apart from any JPEG (a WebP
 * file's EXIF chunk): a TIFF structure, which may still start with the
 * "Exif\0\0" of JPEG's APP1 segment. 1 when it has none or one out of range.
 */
int exifOrientation(const QByteArray &exif);

/** Whether orientation (1 to 8) swaps width and height: 5 to 8. */
inline bool orientationSwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

/**
 * image as it is meant to be seen when its file gives that EXIF
 * orientation; the format is kept. A null image when memory runs out.
 */
QImage uprightImage(const QImage &image, int orientation);

} // namespace Imaging
