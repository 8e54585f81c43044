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

} // namespace Imaging
