#pragma once

#include <QImage>

namespace Imaging
{

/**
 * image with its transparency composited onto white: pixels of an alpha
 * channel are blended with white into Format_RGB32, see-through or partly
 * see-through palette entries (a GIF's transparent index) are blended into
 * opaque ones and the picture stays paletted. An image without
 * transparency is given back as it is; a null image when memory runs out.
 * Thumbnails are stored composited (the grid's colour may change later),
 * and pictures are shown so: never with the colour stored under a
 * transparent pixel.
 */
QImage compositedOnWhite(const QImage &image);

} // namespace Imaging
