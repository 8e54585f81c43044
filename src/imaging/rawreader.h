#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;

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
 * The developed picture's size (upright) and bits per pixel (24). A
 * TIFF-structured file's size comes from its directories (readRawLayout());
 * only another kind of file, or one whose directories do not tell it, is
 * opened by LibRaw, in the developer's process.
 */
[[nodiscard]] bool readRawHeader(const QByteArray &data, QSize *size, int *bitsPerPixel, QString *errorString);

/**
 * The most pixels a thumbnail of a raw file whose directories do not tell
 * its size can hold in our process: the developer's half-size development
 * of the largest sensor it takes (its previews, decoded at the box's scale,
 * hold far fewer).
 */
QSize rawDevelopedThumbnailBound();

/**
 * Reads a camera raw file. With thumbnailBox above 0, the largest preview
 * the camera stored that may stand in for the picture (decodeRawPreview(),
 * read by our own code); otherwise, and for the files whose previews we do
 * not read, LibRaw in the helper program vistello-rawdev, run in a process
 * of its own under a time and a memory limit: its preview under the same
 * rules, else a half-size development for a thumbnail; the development in
 * full (camera white balance, sRGB, 8 bits a sample) for the image pane.
 * Sensors above 64 megapixels are refused before unpacking. A crash, a
 * time-out or output that does not check out is a damaged file. Callable
 * from several threads at once.
 */
[[nodiscard]] bool readRaw(const QByteArray &data, int thumbnailBox, DecodedPicture *picture, QString *errorString);

/**
 * The bytes of the raw file at path for its thumbnail in a box of
 * thumbnailBox, when one of our previews will make it: the file mapped, so
 * that only its directories and that preview are read from the disk (the
 * preview asked for in one go), held open by *mapping for as long as *data
 * is used. False for any other file, or a raw one that needs the developer
 * (which is given the file whole): read it as usual.
 */
bool mapRawForThumbnail(const QString &path, int thumbnailBox, QByteArray *data, std::unique_ptr<QFile> *mapping);

/**
 * Tests only: the command run in place of vistello-rawdev (the mode is
 * appended as its last argument); an empty list restores the developer.
 */
void setRawDeveloperForTesting(const QStringList &command);

} // namespace Imaging
