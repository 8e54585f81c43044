#pragma once

#include "picturetools/bitmap.h"

#include <QColor>
#include <QRect>

namespace PictureTools
{

/**
 * How a picture is stretched: nearest pixel, bilinear (a tent widened to
 * the scale when shrinking, so no detail is skipped) or Lanczos-3 (widened
 * the same way), the sharpest of the three.
 */
enum class StretchQuality { Fast, Medium, Precise };

/**
 * The picture resampled to size at its own depth: 24-bit pictures are
 * filtered directly, paletted ones (except at Fast) through true colour and
 * then back to their own palette, nearest entry, without dithering. Rows
 * are computed on every thread. A size with a side below 1 gives an empty
 * bitmap.
 */
Bitmap resample(const Bitmap &picture, QSize size, StretchQuality quality);

/**
 * The picture turned by degrees (counter-clockwise for positive angles)
 * about its centre, keeping its width, height and depth: corners that turn
 * out of the frame are cut, places no source pixel reaches take fill.
 * Multiples of 90 degrees move pixels exactly; other angles are bilinear at
 * 24 bits and nearest-pixel on a palette.
 */
Bitmap rotate(const Bitmap &picture, double degrees, QRgb fill = qRgb(255, 255, 255));

/**
 * The picture on a canvas of size at its own depth and palette, copied to
 * the top-left corner or centred (newWidth div 2 - oldWidth div 2, the same
 * for the height); the rest is black, or palette entry 0.
 */
Bitmap resizeCanvas(const Bitmap &picture, QSize size, bool centre);

/** The selection's pixels as a picture of the same depth and palette; the rectangle is kept inside the picture. */
Bitmap crop(const Bitmap &picture, const QRect &selection);

} // namespace PictureTools
