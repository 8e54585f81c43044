#pragma once

#include <QString>

class QIODevice;
class QImage;

namespace Imaging
{

/**
 * Writes image, which must be Format_Indexed8, as a one-frame GIF through
 * giflib; the colour table is padded to the next power of two. False with a
 * reason when the image cannot be written or the device fails.
 */
[[nodiscard]] bool writeGif(const QImage &image, QIODevice *device, QString *errorString);

} // namespace Imaging
