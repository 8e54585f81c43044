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
    if (width <= 0 || height <= 0)
        return QSize(0, 0);
    if (width > boxSize || height > boxSize)
        return fitSize(boxSize, boxSize, width, height);
    return QSize(width, height);
}

} // namespace Imaging
