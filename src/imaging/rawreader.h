#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace Imaging
{

struct DecodedPicture;

/**
 * Whether a file is a camera raw file: by the signatures of the formats
 * that have their own (Fujifilm RAF, Olympus ORF, Panasonic RW2, Canon CRW
 * and CR3, Sigma X3F, Minolta MRW), or a TIFF structure (Canon CR2, Nikon
 * NEF, Sony ARW, Adobe DNG, Pentax PEF, ...) whose extension is a raw one.
 */
bool isRaw(const QByteArray &head, const QString &extension);

/** The lower-cased extensions of the raw files we read. */
const QStringList &rawExtensions();

/**
 * The developed picture's size (upright) and bits per pixel (24) from the
 * raw file's headers, without unpacking the sensor data.
 */
[[nodiscard]] bool readRawHeader(const QByteArray &data, QSize *size, int *bitsPerPixel, QString *errorString);

/**
 * Reads a camera raw file through LibRaw. With thumbnailBox above 0 the
 * preview the camera embedded is decoded (upright by the file's rotation;
 * half-size development when the file has no usable preview); otherwise the
 * sensor data is developed in full (camera white balance, sRGB, 8 bits a
 * sample). Sensors above 64 megapixels are refused before unpacking.
 */
[[nodiscard]] bool readRaw(const QByteArray &data, int thumbnailBox, DecodedPicture *picture, QString *errorString);

} // namespace Imaging
