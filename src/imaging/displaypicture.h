#pragma once

#include <QImage>
#include <QString>

namespace Imaging
{

/**
 * Loads the picture file path to be shown large (the image pane, the
 * full-screen view): at full size with the exact transform, upright (EXIF
 * orientation applied) and with any transparency composited onto white.
 * False with a reason when the file cannot be read; image is then left
 * alone. Needs no window; thread-safe.
 */
[[nodiscard]] bool loadPictureForDisplay(const QString &path, QImage *image, QString *errorString = nullptr);

} // namespace Imaging
