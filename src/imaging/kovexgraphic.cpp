/*
 * Wraps Imaging::Picture and Imaging::fitSize() in free functions, so that callers deal in file
 * names, bitmaps and an error text. Loading builds a temporary Picture and hands its image out;
 * saving works on the Picture passed in.
 */
#include "imaging/kovexgraphic.h"

#include "imaging/fitsize.h"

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
    // Bitmap and fileBitsPerPixel are written past this check, so a failed load leaves both
    // untouched.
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
    return Imaging::fitSize(BoxWidth, BoxHeight, SourceWidth, SourceHeight);
}

} // namespace KovexGraphic
