#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

namespace Imaging
{

/**
 * What the TIFF directories of a camera raw file (DNG, CR2, NEF, ARW, PEF,
 * ORF, RW2 and the other TIFF-structured ones) tell, read by our own code so
 * that listing and thumbnailing raw files never hands them to LibRaw.
 */
struct RawLayout {
    /** The picture's size as stored (before its orientation); empty when the directories do not tell it. */
    QSize pictureSize;
    /** The EXIF orientation of the first directory (1 to 8). */
    int orientation = 1;

    /** A JPEG preview the camera stored: where its bytes lie in the file and its frame's size. */
    struct Preview {
        qint64 offset = 0;
        qint64 length = 0;
        QSize size;
    };
    /** The baseline or progressive JPEG previews lying whole inside the file, the largest first. */
    std::vector<Preview> previews;

    /** The picture's size upright; empty when not told. */
    QSize uprightSize() const;
};

/**
 * Reads the directories of a TIFF-structured raw file: the first directory
 * and its chain (IFD1 holds the EXIF thumbnail), their sub-directories
 * (tag 330) and EXIF directories (tag 34665). Previews are the JPEG strips
 * of directories compressed as JPEG (tags 273 and 279, one strip), the
 * JPEGInterchangeFormat pairs (0x201, 0x202), Panasonic's tag 46, and in
 * an Olympus file the thumbnail and preview of its EXIF maker note. The
 * picture's size is the DNG sensor directory's (NewSubFileType 0, its
 * ActiveArea when it has one), the area between the sensor's borders of a
 * Panasonic file (its first directory's tags 4 to 7: top, left, bottom,
 * right), or the EXIF PixelXDimension and PixelYDimension of the other
 * makers' files.
 * Every offset and length is checked against the file's size, a directory
 * is read once however often it is named, and the walk reads at most 64
 * directories four levels deep. A file that is not a TIFF structure gives
 * an empty layout.
 */
RawLayout readRawLayout(const QByteArray &data);

/**
 * The largest preview of layout that previewFitsPicture() lets stand in for
 * the picture in a thumbnail box of boxSize, decoded for that box and
 * upright (by the preview's own EXIF orientation when it has one, else the
 * raw file's). A null image when none fits or none decodes.
 */
QImage decodeRawPreview(const QByteArray &data, const RawLayout &layout, int boxSize);

} // namespace Imaging
