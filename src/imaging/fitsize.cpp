#include "imaging/fitsize.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

// The fitted sizes depend on the 64-bit mantissa of the x87 extended format.
static_assert(LDBL_MANT_DIG == 64, "fitSize needs an 80-bit extended long double");

namespace Imaging
{

QSize fitSize(int boxWidth, int boxHeight, int sourceWidth, int sourceHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return QSize(0, 0);
    const float horizontal = float(static_cast<long double>(boxWidth) / sourceWidth * 100);
    const float vertical = float(static_cast<long double>(boxHeight) / sourceHeight * 100);
    const long double percent = std::trunc(static_cast<long double>(vertical < horizontal ? vertical : horizontal));
    const long double width = std::trunc(static_cast<long double>(sourceWidth) * 0.01L * percent);
    const long double height = std::trunc(static_cast<long double>(sourceHeight) * 0.01L * percent);
    return QSize(int(std::min<long double>(width, INT_MAX)), int(std::min<long double>(height, INT_MAX)));
}

QSize thumbnailSize(int boxSize, int width, int height)
{
    if (width <= 0 || height <= 0 || boxSize <= 0)
        return QSize(0, 0);
    if (width <= boxSize && height <= boxSize)
        return QSize(width, height);
    const QSize fitted = fitSize(boxSize, boxSize, width, height);
    if (fitted.width() >= 1 && fitted.height() >= 1)
        return fitted;
    // A thin picture (1 x 118, 400 x 2) leaves its short side below one pixel,
    // and one over a hundred times the box long leaves its scale at 0 %: such
    // a side is fitted by the exact ratio and kept at one pixel at least.
    const double scale = std::min(double(boxSize) / width, double(boxSize) / height);
    auto side = [scale](int fittedSide, int sourceSide) {
        return fittedSide >= 1 ? fittedSide : std::max(1, int(sourceSide * scale));
    };
    return QSize(side(fitted.width(), width), side(fitted.height(), height));
}

} // namespace Imaging
