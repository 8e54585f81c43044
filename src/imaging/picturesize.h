#pragma once

#include <QSize>
#include <QString>

namespace Imaging
{

/**
 * The width and height of the pixels decodePictureFile() will give for the
 * file fileName with a thumbnail box of thumbnailBox (DecodeOptions), read
 * from the file's header alone: a JPEG's size at the DCT scale its decoder
 * picks, an EMF's box, any other format's own size as its reader states it.
 * Costs an open and a read of the first few kilobytes (HEIF, JPEG XL and
 * raw files are mapped, and only the pages of their boxes or directories
 * read), so that a caller can weigh a decode before it starts. The
 * thumbnail of a raw file whose directories do not tell its size is
 * weighed at rawDevelopedThumbnailBound(), without running the developer. False with a reason when the header does
 * not tell (unknown format, damaged header, or a reader that cannot tell
 * without decoding); that says nothing about whether the file decodes.
 * workingBytes, when given, receives what the reader holds beyond the
 * pixels it gives: the coefficients of a JPEG of several scans
 * (jpegCoefficientBytes(), however small the scale), the planes and
 * buffers libheif and its HEVC or AV1 decoder hold for a HEIF or AVIF file
 * (16 and 28 bytes a pixel of the image decoded), 0 for other files.
 * embeddedPreview is DecodeOptions' (ThumbnailOptions'): with it, a HEIF
 * file whose thumbnail image will stand in for the picture is weighed at
 * that image's size.
 */
[[nodiscard]] bool readDecodedSize(const QString &fileName, int thumbnailBox, QSize *size, QString *errorString,
                                   qint64 *workingBytes = nullptr, bool embeddedPreview = false);

} // namespace Imaging
