/*
 * Reads WebP files through libwebp, either just their size and depth or the pixels, whole or
 * scaled. readWebp() settles which bytes to decode (the file, or an animation's first frame),
 * checks the size, lets libwebp write straight into a QImage and turns the result upright. The
 * orientation comes from the EXIF chunk, which riffChunk() finds by walking the RIFF list; both
 * readers get it from webpOrientation(), so they turn sizes by the same rule.
 */
#include "imaging/webpreader.h"

#include "imaging/decoder.h"
#include "imaging/fitsize.h"
#include "imaging/imaging_p.h"
#include "imaging/orientation.h"

#include <QCoreApplication>

#include <webp/decode.h>
#include <webp/demux.h>

namespace Imaging
{

namespace
{

// Damage and the statuses without a text of their own share the last message.
QString statusText(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return QCoreApplication::translate("Imaging", "mémoire insuffisante");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return QCoreApplication::translate("Imaging", "fichier WebP d'un type non pris en charge");
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return QCoreApplication::translate("Imaging", "fichier WebP tronqué");
    default:
        return QCoreApplication::translate("Imaging", "fichier WebP endommagé");
    }
}

// The chunk of type fourcc in a WebP file's RIFF list; empty when there is none or a length runs past the end.
QByteArray riffChunk(const QByteArray &data, const char *fourcc)
{
    qsizetype at = 12; // past "RIFF", the list's length and "WEBP"
    while (at + 8 <= data.size()) {
        const qint64 length = Detail::tiffNumber(data, at + 4, 4, false);
        if (length < 0 || at + 8 + length > data.size())
            return {};
        if (data.mid(at, 4) == fourcc)
            return data.mid(at + 8, qsizetype(length));
        // A chunk of 5 bytes is followed by one pad byte, so the next starts 8 + 5 + 1 = 14 bytes
        // further on.
        at += 8 + qsizetype(length) + qsizetype(length & 1); // chunks are padded to an even length
    }
    return {};
}

} // namespace

int webpOrientation(const QByteArray &data)
{
    // Only the extended layout (a VP8X chunk first) has metadata; its flags tell whether EXIF is there.
    constexpr char ExifFlag = 0x08;
    // data[20] is the flags byte, the first of the VP8X payload: 12 bytes of RIFF header and 8 of
    // chunk header come before it. The size test has to precede that access.
    if (!isWebp(data) || data.size() < 21 || data.mid(12, 4) != "VP8X" || !(data[20] & ExifFlag))
        return 1;
    return exifOrientation(riffChunk(data, "EXIF"));
}

bool isWebp(const QByteArray &head)
{
    return head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

bool readWebpHeader(const QByteArray &data, QSize *size, int *bitsPerPixel)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()), &features)
        != VP8_STATUS_OK)
        return false;
    if (features.width <= 0 || features.height <= 0)
        return false;
    *size = QSize(features.width, features.height);
    // A picture stored as 4000 x 3000 with orientation 6 is given as 3000 x 4000. When data is
    // only the head of a file, the EXIF chunk, which follows the image data, may not be in it, and
    // the stored size is given.
    if (orientationSwapsSides(webpOrientation(data)))
        size->transpose();
    *bitsPerPixel = features.has_alpha ? 32 : 24;
    return true;
}

bool readWebp(const QByteArray &data, int thumbnailBox, DecodedPicture *picture, QString *errorString)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    size_t length = size_t(data.size());
    // An animation: its first frame, which the demuxer finds without decoding the others.
    WebPData whole{bytes, length};
    WebPDemuxer *demuxer = nullptr;
    WebPIterator frame{};
    bool animated = false;
    WebPBitstreamFeatures features;
    VP8StatusCode status = WebPGetFeatures(bytes, length, &features);
    if (status == VP8_STATUS_OK && features.has_animation) {
        demuxer = WebPDemux(&whole);
        // Frames count from 1. The demuxer is deleted by hand on failure, as release() exists only
        // further down.
        if (!demuxer || !WebPDemuxGetFrame(demuxer, 1, &frame)) {
            if (demuxer)
                WebPDemuxDelete(demuxer);
            *errorString = statusText(VP8_STATUS_BITSTREAM_ERROR);
            return false;
        }
        animated = true;
        // From here bytes and length mean the frame alone, so the features are read anew to
        // describe what WebPDecode() will get.
        bytes = frame.fragment.bytes;
        length = frame.fragment.size;
        status = WebPGetFeatures(bytes, length, &features);
    }
    // Runs once on each path below: before an early return, or right after WebPDecode(), which
    // still needs the frame's bytes.
    auto release = [&] {
        if (animated) {
            WebPDemuxReleaseIterator(&frame);
            WebPDemuxDelete(demuxer);
        }
    };
    // A good status with an empty size is reported as damage.
    if (status != VP8_STATUS_OK || features.width <= 0 || features.height <= 0) {
        release();
        *errorString = statusText(status == VP8_STATUS_OK ? VP8_STATUS_BITSTREAM_ERROR : status);
        return false;
    }
    const QSize own(features.width, features.height);
    const QSize out = thumbnailBox > 0 ? thumbnailSize(thumbnailBox, own.width(), own.height()) : own;
    // libwebp holds a few rows beside the output; the output is the bound.
    if (!Detail::fitsAllocationLimit(out.width(), out.height(), 4)
        || (thumbnailBox <= 0 && !Detail::fitsAllocationLimit(own.width(), own.height(), 4))) {
        release();
        *errorString = QCoreApplication::translate("Imaging", "image trop grande");
        return false;
    }
    QImage image(out, features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        release();
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    WebPDecoderConfig config;
    // Fills in the defaults, so it has to come before the settings below.
    WebPInitDecoderConfig(&config);
    config.options.use_threads = 0; // the pipeline's workers run in parallel already
    if (out != own) {
        config.options.use_scaling = 1;
        config.options.scaled_width = out.width();
        config.options.scaled_height = out.height();
    }
    // Qt's ARGB32 is B, G, R, A in memory on a little-endian machine: libwebp's BGRA.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixel layout assumes a little-endian machine");
    config.output.colorspace = MODE_BGRA;
    // libwebp writes into the QImage's own memory, within the stride and size given here;
    // WebPFreeDecBuffer() leaves such memory to its owner.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    status = WebPDecode(bytes, length, &config);
    WebPFreeDecBuffer(&config.output);
    release();
    if (status != VP8_STATUS_OK) {
        *errorString = statusText(status);
        return false;
    }
    // Taken from data, since bytes may by now point at a single frame, without the file's EXIF
    // chunk.
    const int orientation = webpOrientation(data);
    picture->image = uprightImage(image, orientation);
    if (picture->image.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    // The size of the picture in the file even when a thumbnail was decoded, turned like the
    // pixels.
    picture->fileSize = orientationSwapsSides(orientation) ? own.transposed() : own;
    picture->fileBitsPerPixel = features.has_alpha ? 32 : 24;
    return true;
}

} // namespace Imaging
