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
 * alone (VP8, VP8L or VP8X chunk): 24, or 32 with an alpha channel.
 */
[[nodiscard]] bool readWebpHeader(const QByteArray &data, QSize *size, int *bitsPerPixel);

/**
 * Decodes a WebP file through libwebp: with thumbnailBox above 0 straight at
 * the thumbnail's size (libwebp scales while it decodes), else whole. The
 * picture is refused before any memory is taken when it exceeds the image
 * allocation limit. An animation gives its first frame.
 */
[[nodiscard]] bool readWebp(const QByteArray &data, int thumbnailBox, DecodedPicture *picture, QString *errorString);

} // namespace Imaging
