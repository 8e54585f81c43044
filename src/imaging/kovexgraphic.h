#pragma once

#include "imaging/picture.h"

#include <QImage>
#include <QSize>
#include <QString>

/** Saving and loading pictures, and fitting a picture into a box. */
namespace KovexGraphic
{

/**
 * Writes Picture to FileName, the writer chosen by the lower-cased extension
 * (".gif" through the GIF encoder, reduced to 256 colours when needed). The
 * picture goes to a temporary file in the same folder that replaces
 * FileName only when the whole write succeeded: on failure the result is
 * false, with the reason in errorString, and an older file of that name
 * keeps its bytes.
 */
[[nodiscard]] bool SaveGraphicToFile(const Imaging::Picture &Picture, const QString &FileName,
                                     QString *errorString = nullptr);

/**
 * Reads FileName (the reader chosen by the file) into Bitmap: Format_Indexed8
 * for pictures of 1, 4 or 8 bits, Format_RGB32 otherwise. NoFastDecode false
 * asks for the JPEG fast integer transform (the thumbnail maker's mode).
 * fileBitsPerPixel receives the bits per pixel the file declares (0 when not
 * known). On failure Bitmap is left as it was.
 */
[[nodiscard]] bool LoadImageToBitmap(QImage &Bitmap, bool NoFastDecode, const QString &FileName,
                                     int *fileBitsPerPixel = nullptr, QString *errorString = nullptr);

/** The size of a SourceWidth x SourceHeight picture fitted into a box: Imaging::fitSize(). */
QSize ScaleToFit(int BoxWidth, int BoxHeight, int SourceWidth, int SourceHeight);

} // namespace KovexGraphic
