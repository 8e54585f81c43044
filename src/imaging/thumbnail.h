#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "imaging/embeddedpreview.h"

namespace Imaging
{

/** How a thumbnail is made. */
struct ThumbnailOptions {
    /** The side of the square box the thumbnail must fit in (the grid's ThumbSizeCreation). */
    int boxSize = 100;
    /** ".bmp" or ".jpg" (any case): the kind of stream made. */
    QString storeExt = QStringLiteral(".bmp");
    /** Reduce bitmap thumbnails of sources with 8 or more bits per pixel to at most 236 colours. */
    bool thumb256Colors = true;
    /**
     * Make the thumbnail from the preview the file carries when it fits the
     * picture (previewFitsPicture()), instead of decoding the picture; by
     * default the process-wide choice (embeddedPreviewsAllowed()).
     */
    bool embeddedPreview = embeddedPreviewsAllowed();
};

/** What making one thumbnail gives: the picture stream and what the record says about the file. */
struct ThumbnailResult {
    /** False when the file cannot be decoded: the record says "InvalidFile" and no stream is made. */
    bool valid = false;
    /** The file's own width and height (not the size it was decoded at); 0 when not valid. */
    int fileWidth = 0;
    int fileHeight = 0;
    /** The bits per pixel the file declares; 0 when not valid or when the file has none (metafiles). */
    int fileBitsPerPixel = 0;
    /** The colour class of the record (colorClass()); empty when not valid. */
    QString colorClass;
    /** The complete picture stream: a Windows bitmap file or a JPEG file. */
    QByteArray streamBytes;
    /** The size of the thumbnail picture (thumbnailSize()). */
    QSize thumbSize;
    /** Why the thumbnail could not be made. */
    QString error;
};

/**
 * The colour class of a file of bitsPerPixel: 1 "2", 4 "16", 8 "256",
 * 15 "32000", 16 "65000", 24 and 32 "16000000", any other depth "Unknown".
 */
QString colorClass(int bitsPerPixel);

/**
 * Makes the thumbnail of the picture file path: decoded with the fast
 * settings (JPEG at the smallest DCT scale that covers the thumbnail, fast
 * integer transform), scaled by area averaging to thumbnailSize() (a picture
 * that fits the box keeps its size), then for ".bmp" reduced to at most 236
 * colours by reduceMedianCut565() when thumb256Colors is set and the file
 * has 8 or more bits per pixel (or none of its own, as metafiles), and
 * written as an 8-bit bitmap; a file of 1 or 4 bits keeps its palette and
 * depth, any other picture is written at 24 bits. ".jpg" thumbnails are
 * JPEG at the codec's defaults. Thread-safe: it shares nothing between calls.
 */
ThumbnailResult makeThumbnail(const QString &path, const ThumbnailOptions &options);

/** makeThumbnail() on a file already read into data, whose name has the given extension (without the dot). */
ThumbnailResult makeThumbnailFromData(const QByteArray &data, const QString &extension,
                                      const ThumbnailOptions &options);

/**
 * Decodes a stored thumbnail stream for painting: by the lower-cased
 * extension of streamName (".bmp" or ".jpg", e.g. "12.bmp"); a null image
 * for any other extension or a damaged stream.
 */
QImage decodeThumbnailStream(const QByteArray &bytes, const QString &streamName);

namespace Detail
{
/**
 * The picture scaled to size by area averaging, as thumbnails are: 32 bits a
 * pixel (Format_RGB32), each pixel the mean of the source pixels it covers.
 */
QImage scaleForThumbnail(const QImage &image, const QSize &size);
} // namespace Detail

} // namespace Imaging
