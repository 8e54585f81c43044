#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace Imaging
{

struct DecodedPicture;

/** Whether head starts a JPEG XL file (a bare codestream or the ISO container). */
bool isJxl(const QByteArray &head);

/**
 * The size (upright: the file's orientation applied) and bits per pixel of a
 * JPEG XL file from its basic header, without decoding: 8 for grey without
 * alpha, 24 for colour, 32 with an alpha channel.
 */
[[nodiscard]] bool readJxlHeader(const QByteArray &data, QSize *size, int *bitsPerPixel, QString *errorString);

/**
 * Decodes the first frame of a JPEG XL file through libjxl, upright, 8 bits
 * a sample. Refused after the basic header, before the pixels' memory is
 * taken, when the picture exceeds the image allocation limit.
 */
[[nodiscard]] bool readJxl(const QByteArray &data, DecodedPicture *picture, QString *errorString);

} // namespace Imaging
