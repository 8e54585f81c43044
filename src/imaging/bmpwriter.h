#pragma once

#include <QByteArray>

class QImage;

namespace Imaging
{

/**
 * A Windows bitmap file (file header, BITMAPINFOHEADER, palette, bottom-up
 * rows) of image at bitsPerPixel: 1, 4 or 8 from a Format_Indexed8 image
 * whose indices fit that depth (the palette is written with its own number
 * of entries), or 24 from any other image. Empty for a null image or a
 * depth that does not fit.
 */
QByteArray encodeBmp(const QImage &image, int bitsPerPixel);

} // namespace Imaging
