#pragma once

#include <QImage>

namespace Imaging
{

/**
 * An Format_Indexed8 copy of image holding exactly its colours (alpha is
 * ignored), the palette in order of first appearance; a null image when it
 * has more than maxColors colours.
 */
QImage indexExactly(const QImage &image, int maxColors);

/**
 * An Format_Indexed8 copy of image with at most maxColors colours (2 to 256):
 * its own colours when it has no more, otherwise a median cut over a
 * 5-5-5 histogram, each entry the mean of the colours of its box. No dither.
 */
QImage reduceColors(const QImage &image, int maxColors);

/**
 * The palette reduction of thumbnails: an Format_Indexed8 copy of image
 * with at most maxColors colours (2 to 256). An image with no more colours
 * keeps them exactly; otherwise a median cut over a 5-6-5-bit histogram
 * (each box split at the pixel median of its widest channel, the most
 * populous box first, each entry the mean of the colours of its box), every
 * pixel mapped to the nearest palette entry without dithering.
 */
QImage reduceMedianCut565(const QImage &image, int maxColors);

/**
 * An Format_Indexed8 copy of image whose pixels are the nearest entries of
 * palette (1 to 256 colours), without dithering.
 */
QImage mapToPalette(const QImage &image, const QList<QRgb> &palette);

} // namespace Imaging
