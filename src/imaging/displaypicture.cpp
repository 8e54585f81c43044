#include "imaging/displaypicture.h"

#include "imaging/decoder.h"

namespace Imaging
{

bool loadPictureForDisplay(const QString &path, QImage *image, QString *errorString)
{
    DecodedPicture picture;
    // Not the thumbnail maker's fast transform: this picture is seen large.
    DecodeOptions options;
    options.fastDecode = false;
    if (!decodePictureFile(path, options, &picture, errorString))
        return false;
    *image = std::move(picture.image);
    return true;
}

} // namespace Imaging
