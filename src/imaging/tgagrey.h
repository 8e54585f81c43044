#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Imaging
{

/**
 * Whether the TGA file held in data is grey with alpha at 16 bits a pixel
 * (image type 3, or 11 run-length encoded): GraphicsMagick refuses those
 * ("data storage type not supported") and Qt reads no TGA of the kind.
 */
bool isGreyAlphaTga(const QByteArray &data);

/**
 * Decodes such a TGA (one grey byte and one alpha byte a pixel, any origin)
 * into Format_ARGB32. Pictures above 64 megapixels (the GraphicsMagick
 * reader's limit) are refused. False with a reason on a damaged file.
 */
[[nodiscard]] bool readGreyAlphaTga(const QByteArray &data, QImage *image, QString *errorString);

} // namespace Imaging
