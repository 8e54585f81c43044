#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace Imaging
{

/** How a JPEG file is decoded. */
struct JpegDecodeOptions {
    /** The fast integer transform (less exact, noticeably quicker). */
    bool fastDecode = false;
    /**
     * When above 0, the picture is decoded at the smallest DCT-domain scale
     * (M/8, M = 1 to 8) whose result still covers its thumbnail in a square
     * box of that many pixels (thumbnailSize()), so that a large photo is
     * never decoded at full size. 0 decodes at full size.
     */
    int thumbnailBox = 0;
    /** Without fastDecode: the libjpeg DCT method (JDCT_ISLOW 0, JDCT_IFAST 1, JDCT_FLOAT 2); -1 its default. */
    int dctMethod = -1;
    /**
     * A CMYK file gives its samples as stored (C, M, Y, K in the four bytes of
     * a Format_RGBA8888 image, JpegPicture::cmykSamples set) for a colour
     * profile to convert, instead of the plain inverted-ink conversion.
     */
    bool keepCmyk = false;
};

/** How a JPEG file is encoded; the codec's defaults unless set. */
struct JpegEncodeOptions {
    /** 0 to 100 (libjpeg takes 0 as 1 and anything above 100 as 100); -1 the default, 75. */
    int quality = -1;
    /** JDCT_ISLOW 0, JDCT_IFAST 1, JDCT_FLOAT 2; -1 the default. */
    int dctMethod = -1;
    bool progressive = false;
};

/** A decoded JPEG file. */
struct JpegPicture {
    /** Format_RGB32, or Format_Grayscale8 for a grey file; possibly scaled down. */
    QImage image;
    /** The file's own size, whatever the scale it was decoded at. */
    int width = 0;
    int height = 0;
    /** Bits per sample times components: 8 for grey, 24 for YCbCr, 32 for CMYK. */
    int bitsPerPixel = 0;
    /** The image holds the file's CMYK samples (JpegDecodeOptions::keepCmyk). */
    bool cmykSamples = false;
};

/**
 * The most memory libjpeg may hold for one decode besides the picture it
 * gives: 256 MB, as much as the GraphicsMagick reader's 64 megapixels.
 */
qint64 jpegMemoryLimit();

/**
 * The bytes libjpeg holds for the DCT coefficients of a whole
 * width x height picture when its file has more than one scan (progressive,
 * or components in scans of their own): every 8 x 8 block of every
 * component at 2 bytes a coefficient, whatever scale it is decoded at. The
 * components' sampling factors come in pairs (horizontal, vertical). A file
 * of one scan is decoded a few rows at a time and needs nothing of the kind:
 * the caller asks only for files of several scans.
 */
qint64 jpegCoefficientBytes(qint64 width, qint64 height, const QList<QPair<int, int>> &sampling);

/**
 * Decodes a JPEG file held in data with libjpeg; false with a reason on any
 * error. A picture whose coefficients (jpegCoefficientBytes()) exceed
 * jpegMemoryLimit() is refused before libjpeg takes the memory.
 */
[[nodiscard]] bool decodeJpeg(const QByteArray &data, const JpegDecodeOptions &options, JpegPicture *picture,
                              QString *errorString);

/**
 * Encodes image as a baseline JFIF file at the codec's default settings
 * (quality 75). Grey images (Format_Grayscale8, or paletted with a grey
 * palette) become grey JPEGs, every other image is written in colour.
 */
[[nodiscard]] bool encodeJpeg(const QImage &image, QByteArray *encoded, QString *errorString,
                              const JpegEncodeOptions &options = {});

} // namespace Imaging
