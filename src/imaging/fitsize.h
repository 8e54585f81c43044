#pragma once

#include <QSize>

namespace Imaging
{

/**
 * The size of a sourceWidth x sourceHeight picture fitted into a box: a
 * whole percentage p := Trunc(min(BW / SW x 100, BH / SH x 100)), each
 * quotient held as a single-precision float, then Trunc(SW x 0.01 x p) by
 * Trunc(SH x 0.01 x p), computed in 80-bit extended precision where 0.01 lies
 * slightly below one hundredth: 640 x 480 in 160 x 120 gives 159 x 119, in
 * 100 x 100 it gives 95 x 71. Smaller pictures are enlarged by the same rule.
 * An empty source or box gives 0 x 0.
 */
QSize fitSize(int boxWidth, int boxHeight, int sourceWidth, int sourceHeight);

/**
 * The size of the thumbnail of a width x height picture in a square box of
 * boxSize pixels: fitSize() when either side exceeds the box, otherwise the
 * picture's own size (thumbnails are never enlarged). No side of the
 * thumbnail of a picture that is not empty is below one pixel: where the
 * whole percentage leaves a side at 0, that side follows the exact ratio.
 */
QSize thumbnailSize(int boxSize, int width, int height);

} // namespace Imaging
