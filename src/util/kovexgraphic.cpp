/*
 * Saves and loads pictures through Imaging::Picture and computes the size an image takes inside a
 * box. Both file functions return false on failure and pass on the picture's error text if asked;
 * a failed load leaves the bitmap and the bit depth as they were.
 */
#include "util/kovexgraphic.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

// The fitted sizes depend on the 64-bit mantissa of the x87 extended format.
static_assert(LDBL_MANT_DIG == 64, "ScaleToFit needs an 80-bit extended long double");

namespace KovexGraphic
{

bool SaveGraphicToFile(const Imaging::Picture &Picture, const QString &FileName, QString *errorString)
{
    if (Picture.save(FileName))
        return true;
    if (errorString)
        *errorString = Picture.errorString();
    return false;
}

bool LoadImageToBitmap(QImage &Bitmap, bool NoFastDecode, const QString &FileName, int *fileBitsPerPixel,
                       QString *errorString)
{
    Imaging::LoadOptions options;
    options.fastDecode = !NoFastDecode;
    Imaging::Picture picture;
    if (!picture.load(FileName, options)) {
        if (errorString)
            *errorString = picture.errorString();
        return false;
    }
    Bitmap = picture.image();
    if (fileBitsPerPixel)
        *fileBitsPerPixel = picture.fileBitsPerPixel();
    return true;
}

QSize ScaleToFit(int BoxWidth, int BoxHeight, int SourceWidth, int SourceHeight)
{
    if (SourceWidth <= 0 || SourceHeight <= 0 || BoxWidth <= 0 || BoxHeight <= 0)
        return QSize(0, 0);
    const float horizontal = float(static_cast<long double>(BoxWidth) / SourceWidth * 100);
    const float vertical = float(static_cast<long double>(BoxHeight) / SourceHeight * 100);
    // The smaller ratio is used so that both sides fit, and it is cut to a whole percent before
    // scaling. A 333 by 255 source in a 100 by 100 box gives about 30.03 and 39.2, so 30 percent,
    // and the result is 99 by 76. A ratio below 1 percent gives 0 by 0.
    const long double percent = std::trunc(static_cast<long double>(vertical < horizontal ? vertical : horizontal));
    const long double width = std::trunc(static_cast<long double>(SourceWidth) * 0.01L * percent);
    const long double height = std::trunc(static_cast<long double>(SourceHeight) * 0.01L * percent);
    // Capped first, because converting a value beyond the range of int is undefined.
    return QSize(int(std::min<long double>(width, INT_MAX)), int(std::min<long double>(height, INT_MAX)));
}

} // namespace KovexGraphic
