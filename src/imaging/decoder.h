#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace Imaging
{

/** How a picture file is decoded. */
struct DecodeOptions {
    /** JPEG: the fast integer transform. */
    bool fastDecode = false;
    /**
     * When above 0, the caller wants only the thumbnail in a square box of
     * that many pixels: JPEG files are decoded at the smallest DCT scale that
     * still covers it and metafiles are drawn at its size. The file's own
     * size is reported all the same.
     */
    int thumbnailBox = 0;
    /**
     * With thumbnailBox above 0: a JPEG's or TIFF's EXIF preview, or a HEIF
     * file's thumbnail image, is decoded instead of the picture when it fits
     * the picture in the box (previewFitsPicture()). Camera raw files always
     * give their embedded preview for a thumbnail, whatever this says.
     */
    bool embeddedPreview = false;
};

/** A decoded picture file. */
struct DecodedPicture {
    /**
     * The pixels, in whatever format the reader gave (possibly reduced in
     * size, see DecodeOptions), upright (the EXIF orientation of a JPEG, a
     * TIFF's own) and with any transparency composited onto white: without
     * an alpha channel, and paletted pictures with opaque palettes.
     */
    QImage image;
    /** The file's own width and height, upright: a JPEG of EXIF orientation 6 of 4000 x 3000 is 3000 x 4000. */
    QSize fileSize;
    /**
     * The bits per pixel the file declares (fileBitsPerPixel()); for raster
     * files whose header says nothing, the depth of the decoded pixels. 0 for
     * metafiles, which have no depth of their own.
     */
    int fileBitsPerPixel = 0;
    /**
     * The reader: "jpeg", "png", "bmp", "gif", "tiff", "pbm", "ico", "pcx", "tga", "pcd", "wmf", "emf", "webp",
     * "heif", "avif", "jxl", "raw", ...
     */
    QByteArray format;
    /**
     * The ICC profile of a reader that finds it itself (HEIF, AVIF); the
     * others' come from the file's bytes (embeddedIccProfile()). The pixels
     * are converted to sRGB after decoding.
     */
    QByteArray iccProfile;
};

/**
 * The reader for a file: by its content where the format has a signature,
 * otherwise by the lower-cased extension (without the dot). Empty when
 * neither tells.
 */
QByteArray pictureFormat(const QByteArray &head, const QString &extension);

/**
 * Decodes the picture file held in data, whose name has the given extension
 * (without the dot; used only for formats without a signature, and to tell
 * camera raw files from TIFFs). JPEG goes through libjpeg, WebP through
 * libwebp, HEIF and AVIF through libheif, JPEG XL through libjxl, camera raw
 * files through LibRaw, PCX, TGA, PhotoCD and WMF through GraphicsMagick,
 * EMF through the vistello-emf2svg helper and Qt's SVG renderer, every
 * other format through Qt's readers. False with a reason on any error; never throws. Thread-safe.
 */
[[nodiscard]] bool decodePicture(const QByteArray &data, const QString &extension, const DecodeOptions &options,
                                 DecodedPicture *picture, QString *errorString);

/** decodePicture() on the contents of the file fileName. */
[[nodiscard]] bool decodePictureFile(const QString &fileName, const DecodeOptions &options, DecodedPicture *picture,
                                     QString *errorString);

} // namespace Imaging
