#pragma once

#include "imaging/readwriteoptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Imaging
{

/**
 * The writers that follow the read/write options: JPEG (libjpeg: quality,
 * DCT method, progressive), TIFF (libtiff: compression, RGB or CMYK, grey
 * sense, byte order, resolution), PNG (libpng: gamma) and the portable
 * formats PBM, PGM and PPM (ASCII or binary, our own), WebP and AVIF (quality
 * from the JPEG quality). Each takes the
 * picture's pixels (Format_Indexed8 with its palette, or Format_RGB32) and
 * its depth, and encodes in memory.
 */

/** Whether extension (lower case, no dot) has one of these writers. */
bool hasOptionWriter(const QString &extension);

[[nodiscard]] bool encodeWithOptions(const QImage &image, int bitsPerPixel, const QString &extension,
                                     const ReadWriteOptions &options, QByteArray *encoded, QString *errorString);

[[nodiscard]] bool encodeJpegWithOptions(const QImage &image, const ReadWriteOptions &options, QByteArray *encoded,
                                         QString *errorString);
[[nodiscard]] bool encodeTiff(const QImage &image, int bitsPerPixel, const ReadWriteOptions &options,
                              QByteArray *encoded, QString *errorString);
[[nodiscard]] bool encodePng(const QImage &image, int bitsPerPixel, const ReadWriteOptions &options,
                             QByteArray *encoded, QString *errorString);
/** WebP (libwebp), lossy at the JPEG quality of the options. */
[[nodiscard]] bool encodeWebp(const QImage &image, const ReadWriteOptions &options, QByteArray *encoded,
                              QString *errorString);
/** AVIF (libheif's AV1 encoder), at the JPEG quality of the options; fails when no AV1 encoder is installed. */
[[nodiscard]] bool encodeAvif(const QImage &image, const ReadWriteOptions &options, QByteArray *encoded,
                              QString *errorString);
/** kind is "pbm" (black and white), "pgm" (grey) or "ppm" (colour). */
[[nodiscard]] bool encodePnm(const QImage &image, const QByteArray &kind, const ReadWriteOptions &options,
                             QByteArray *encoded, QString *errorString);

/**
 * Gamma correction of a PNG file's pixels as read, in place: when the
 * file data holds a gAMA chunk and the options ask for it, each channel v
 * becomes 255 (v / 255)^(1 / (file gamma x screen gamma)). A file written
 * with gAMA = 1 / screen gamma therefore reads back unchanged.
 */
void correctPngGamma(QImage &image, const QByteArray &fileData, const ReadWriteOptions &options);

/** A grey palette of a paletted picture: entry i is level i of 2^bits even levels (the order a grey file keeps). */
bool isGreyRamp(const QList<QRgb> &palette, int bitsPerPixel);

} // namespace Imaging
