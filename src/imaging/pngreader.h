#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Imaging
{

/**
 * Whether the PNG file held in data has 16 bits a sample, no alpha channel
 * and a tRNS colour key: Qt 6.4 garbles those (its RGBA64 path), so they are
 * read by readPngWithLibpng().
 */
bool pngNeedsLibpng(const QByteArray &data);

/**
 * Decodes the PNG file held in data with libpng into Format_ARGB32 at 8
 * bits a channel (16-bit samples scaled, no gamma applied), a tRNS colour
 * key becoming see-through pixels. Pictures above Qt's image allocation limit are refused before the
 * memory is taken. False with a reason on any error; thread-safe.
 */
[[nodiscard]] bool readPngWithLibpng(const QByteArray &data, QImage *image, QString *errorString);

} // namespace Imaging
