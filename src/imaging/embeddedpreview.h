#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace Imaging
{

/**
 * Whether thumbnails may be made from the small preview a file carries
 * (a JPEG's or TIFF's EXIF thumbnail, a HEIF file's thumbnail image, a raw
 * file's preview) instead of decoding the picture. Process-wide, on by
 * default: the window's setting and vistello-cli's --no-embedded set it
 * before any thumbnail is made. Thread-safe.
 */
bool embeddedPreviewsAllowed();
void setEmbeddedPreviewsAllowed(bool allowed);

/**
 * Whether a preview of previewSize may stand in for a picture of
 * pictureSize (both as stored, before any EXIF orientation) in a thumbnail
 * box of boxSize: its longer side reaches the box (or the picture's own
 * longer side when the picture is smaller than the box), it covers the
 * thumbnail the picture gets, and its sides have the picture's ratio within
 * one pixel of rounding either way. A preview left by a program that
 * cropped or rotated the picture, or one letterboxed into a 4:3 frame,
 * fails the ratio; a preview too small to fill the box is refused too.
 */
bool previewFitsPicture(const QSize &previewSize, const QSize &pictureSize, int boxSize);

/** What a file's EXIF block tells about its embedded preview. */
struct ExifPreview {
    /** The preview's JPEG file; empty when there is none. */
    QByteArray jpeg;
    /** The EXIF orientation of the picture (1 to 8), which the preview shares. */
    int orientation = 1;
    /** A TIFF's own width and height from its first directory (JPEG files: from the frame header). */
    QSize tiffSize;
};

/**
 * The EXIF preview of a JPEG file (the second image directory of its APP1
 * "Exif" block, JPEGInterchangeFormat and its length) or of a TIFF file
 * (the same tags in its second directory). Reads only the structures it
 * needs; offsets outside the data give no preview.
 */
ExifPreview findExifPreview(const QByteArray &data, bool tiff);

/**
 * The width and height of a JPEG file from its frame header; an empty size
 * when it has none. \a frameMarker, when given, receives the frame's marker
 * (0xC0 baseline, 0xC2 progressive, 0xC3 lossless, ...; 0 without a frame).
 */
QSize jpegFrameSize(const QByteArray &data, int *frameMarker = nullptr);

struct DecodedPicture;

/**
 * Fills picture from the embedded preview of the JPEG or TIFF file held in
 * data, when previewFitsPicture() says it may
 * stand in for the picture in boxSize: the preview's pixels, upright by the
 * picture's orientation, with the picture's own upright size and header
 * depth. False (picture untouched) whenever the file must be decoded.
 */
bool decodeEmbeddedPreview(const QByteArray &data, const QByteArray &format, int boxSize, DecodedPicture *picture);

} // namespace Imaging
