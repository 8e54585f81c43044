#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace Imaging
{

struct DecodedPicture;

/**
 * The reader's name for an ISO base media file that holds a still picture:
 * "avif" for AV1 pictures (brands avif, avis), "heif" for HEVC ones (heic,
 * heix, heim, heis, hevc, hevx, mif1, msf1). Empty for any other file.
 */
QByteArray heifFormat(const QByteArray &head);

/** Whether this libheif can decode the format heifFormat() named (AV1 needs a decoder plug-in). */
bool heifCanDecode(const QByteArray &format);

/**
 * The primary picture's size (as shown: rotations and mirrors of the file
 * applied) and its bits per pixel from the file's boxes, without decoding:
 * 24, or 32 with an alpha channel, whatever the samples' depth.
 */
[[nodiscard]] bool readHeifHeader(const QByteArray &data, QSize *size, int *bitsPerPixel, QString *errorString);

/**
 * The size of the pixels readHeif() decodes for the same thumbnailBox and
 * useThumbnail: the fitting thumbnail image's, else the primary picture's.
 * Reads the file's boxes only. False when they do not give it.
 */
[[nodiscard]] bool readHeifDecodedSize(const QByteArray &data, int thumbnailBox, bool useThumbnail, QSize *size);

/**
 * Decodes the primary picture of a HEIF or AVIF file through libheif. With
 * thumbnailBox above 0 and useThumbnail set, the file's own thumbnail image
 * is decoded instead when one fits the picture in that box
 * (previewFitsPicture()). Refused before decoding when the picture exceeds
 * the image allocation limit, or when its stream codes a larger picture
 * than its boxes state (Detail::heifCodedSizesKept()).
 */
[[nodiscard]] bool readHeif(const QByteArray &data, int thumbnailBox, bool useThumbnail, DecodedPicture *picture,
                            QString *errorString);

} // namespace Imaging
