#pragma once

#include <QByteArray>

class QIODevice;

namespace Imaging
{

/**
 * The bits per pixel a picture file declares in its own header: 1, 4 or 8
 * for paletted and grey files, 15 or 16 for 16-bit BMPs (5-5-5 and 5-6-5),
 * 24 or 32 for true colour, and so on. Decoders hand out wider formats than
 * the file holds (Qt decodes a 4-bit BMP as 8 bits and a 24-bit BMP as 32),
 * so the colour class must come from here. Reads BMP, PNG, GIF, JPEG,
 * PBM/PGM/PPM and TIFF by their signatures, TGA (16 bits: 15, its pixels are
 * 5-5-5), PCX, PCD, ICO and CUR when format
 * (the reader's format name) says so. 0 when the header is not understood.
 * The device's position is left where it was.
 */
int fileBitsPerPixel(QIODevice *device, const QByteArray &format = {});

} // namespace Imaging
