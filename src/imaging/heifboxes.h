#pragma once

#include <QByteArray>
#include <QString>

namespace Imaging::Detail
{

/**
 * Whether the coded pictures of a HEIF or AVIF file keep to the sizes its
 * boxes promise, read before libheif is given the file. libheif weighs a
 * picture by its item's "ispe" property (which we hold to Qt's allocation
 * limit), but the HEVC and AV1 decoders take their memory from the sizes
 * coded in the stream: an HEVC sequence parameter set (in the item's hvcC
 * property or among its own units) or an AV1 sequence header (av1C or the
 * item's data). Each coded image item (hvc1, av01) must have an ispe, and
 * no picture coded for it may be wider or taller than that by more than one
 * coding block (64 pixels: encoders pad to whole blocks); a grid item may
 * not claim an output larger than its own ispe. False, with the reason,
 * when one lies or when the boxes that tell cannot be read.
 */
[[nodiscard]] bool heifCodedSizesKept(const QByteArray &data, QString *errorString);

} // namespace Imaging::Detail
