#pragma once

#include <QByteArray>

class QIODevice;

namespace Imaging
{

/**
 * The bits per pixel of a picture file as the colour class and the palette
 * reduction see it: the depth its own header declares, mapped to the pixel
 * format a decoder of 1, 4, 8, 15, 16, 24 and 32 bits gives for it. Decoders
 * hand out wider formats than the file holds (Qt decodes a 4-bit BMP as 8
 * bits and a 24-bit BMP as 32), so the depth comes from the header. The
 * mapping: a palette of 1 bit gives 1, of 2 to 4 bits 4, of 5 to 8 bits 8;
 * grey without alpha gives 8 at any depth above 1 bit (1 bit stays 1); 16-bit
 * BMPs 15 (5-5-5) or 16 (5-6-5), 16-bit TGAs 15; colour 24, also at 16 bits a
 * channel, and 32 for 32-bit BMPs and CMYK JPEGs; any alpha channel 32.
 * Reads BMP, PNG, GIF, JPEG, PBM/PGM/PPM and TIFF by their signatures, TGA,
 * PCX, PCD, ICO and CUR when format (the reader's format name) says so;
 * WebP, HEIF/AVIF, JPEG XL and camera raw files (by their signatures, or
 * format "raw") through their libraries' header readers, which read the
 * file whole. 0
 * when the header is not understood. The device's position is left where it
 * was.
 */
int fileBitsPerPixel(QIODevice *device, const QByteArray &format = {});

} // namespace Imaging
