#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace Imaging
{

struct DecodedPicture;

/** Whether head starts a WebP file ("RIFF", a size, "WEBP"). */
bool isWebp(const QByteArray &head);

/**
 * The size and bits per pixel of the WebP file in data from its headers
 * alone (VP8, VP8L or VP8X chunk): 24, or 32 with an alpha channel. The
 * size is upright when data holds the file's EXIF chunk (webpOrientation()).
 */
[[nodiscard]] bool readWebpHeader(const QByteArray &data, QSize *size, int *bitsPerPixel);

/**
 * The EXIF orientation (1 to 8, orientation.h) of the WebP file in data,
 * from its EXIF chunk; 1 when it has none. Browsers show WebP files as
 * stored, but cameras and phones that write WebP set the tag as they do
 * for JPEG, and we turn both alike.
 */
int webpOrientation(const QByteArray &data);

/**
 * Decodes a WebP file through libwebp: with thumbnailBox above 0 straight at
 * the thumbnail's size (libwebp scales while it decodes), else whole. The
 * picture is refused before any memory is taken when it exceeds the image
 * allocation limit. An animation gives its first frame. The pixels and the
 * file's size are upright by its EXIF orientation, as a JPEG's.
 */
[[nodiscard]] bool readWebp(const QByteArray &data, int thumbnailBox, DecodedPicture *picture, QString *errorString);

} // namespace Imaging
