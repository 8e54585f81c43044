/*
 * Recognises JPEG XL data and reads its header or its first frame through libjxl. Both readers
 * share decode(), which answers the decoder's events in a loop: the basic info comes first and
 * ends a header read, while a pixel read allocates the image from it, hands over its memory when
 * the decoder asks for a buffer, and stops at the first full image. The decoder lives for one call
 * only, and callers' results are written only after decode() succeeds.
 */
#include "imaging/jxlreader.h"

#include "imaging/decoder.h"
#include "imaging/imaging_p.h"

#include <QCoreApplication>

#include <jxl/decode.h>

#include <memory>

namespace Imaging
{

namespace
{

struct DecoderDeleter {
    void operator()(JxlDecoder *decoder) const { JxlDecoderDestroy(decoder); }
};

QString damaged()
{
    return QCoreApplication::translate("Imaging", "fichier JPEG XL endommagé");
}

QSize uprightSize(const JxlBasicInfo &info)
{
    // Orientations 5 to 8 turn the picture a quarter: its sides swap.
    const bool swaps = info.orientation >= JXL_ORIENT_TRANSPOSE;
    return swaps ? QSize(int(info.ysize), int(info.xsize)) : QSize(int(info.xsize), int(info.ysize));
}

// Sample depth plays no part: 16-bit RGB still gives 24. Alpha is tested first, so grey with alpha
// gives 32, not 8.
int bitsOf(const JxlBasicInfo &info)
{
    if (info.alpha_bits > 0)
        return 32;
    return info.num_color_channels == 1 ? 8 : 24;
}

// Runs the decoder over data up to the basic header, then (when image is given) to the first frame's pixels.
bool decode(const QByteArray &data, JxlBasicInfo *info, QImage *image, QString *errorString)
{
    std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    if (!decoder) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    // Without an image only the header event is asked for, so no pixels are decoded.
    const int events = JXL_DEC_BASIC_INFO | (image ? JXL_DEC_FULL_IMAGE : 0);
    if (JxlDecoderSubscribeEvents(decoder.get(), events) != JXL_DEC_SUCCESS
        || JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()))
            != JXL_DEC_SUCCESS) {
        *errorString = damaged();
        return false;
    }
    // The whole file was given in one piece; this tells the decoder that nothing follows.
    JxlDecoderCloseInput(decoder.get());
    // The two zeros, channels and row alignment, are filled in later: the channels with the basic
    // info, the alignment once the image exists.
    JxlPixelFormat format{0, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    bool haveInfo = false;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        switch (status) {
        case JXL_DEC_BASIC_INFO: {
            if (JxlDecoderGetBasicInfo(decoder.get(), info) != JXL_DEC_SUCCESS || info->xsize == 0
                || info->ysize == 0) {
                *errorString = damaged();
                return false;
            }
            haveInfo = true;
            if (!image)
                return true;
            const QSize size = uprightSize(*info);
            // Weighed at 4 bytes a pixel even when the image will take 3. Under a 128 MB limit,
            // 6000 x 6000 counts as 144,000,000 bytes and is refused, before any memory is taken
            // for it.
            if (!Detail::fitsAllocationLimit(size.width(), size.height(), 4)) {
                *errorString = QCoreApplication::translate("Imaging", "image trop grande");
                return false;
            }
            const bool alpha = info->alpha_bits > 0;
            // The channel count must match the bytes per pixel of the format chosen for the image,
            // as the decoder writes straight into its rows.
            format.num_channels = alpha ? 4 : 3;
            *image = QImage(size, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
            if (image->isNull()) {
                *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
                return false;
            }
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            size_t needed = 0;
            // Rows of the output buffer are packed: Qt's rows are 4-byte aligned, so align ours.
            format.align = size_t(image->bytesPerLine());
            // A 5-pixel RGB row holds 15 bytes and Qt gives it 16; aligning to 16 makes the
            // decoder step by the same amount. The size check keeps it from writing past the
            // image.
            if (JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS
                || needed > size_t(image->sizeInBytes())
                || JxlDecoderSetImageOutBuffer(decoder.get(), &format, image->bits(), size_t(image->sizeInBytes()))
                    != JXL_DEC_SUCCESS) {
                *errorString = damaged();
                return false;
            }
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            return true; // the first frame is enough
        // With an image wanted, reaching the end before the full-image event means that no
        // complete frame came out, which is an error.
        case JXL_DEC_SUCCESS:
            if (haveInfo && !image)
                return true;
            *errorString = damaged();
            return false;
        // All the input has already been given, so a request for more cannot be met and ends the
        // read.
        case JXL_DEC_NEED_MORE_INPUT:
            *errorString = QCoreApplication::translate("Imaging", "fichier JPEG XL tronqué");
            return false;
        default:
            *errorString = damaged();
            return false;
        }
    }
}

} // namespace

// A head too short to decide matches neither signature and gives false. At most 16 bytes are
// looked at, which covers the 12-byte container signature.
bool isJxl(const QByteArray &head)
{
    const JxlSignature signature = JxlSignatureCheck(reinterpret_cast<const uint8_t *>(head.constData()),
                                                     size_t(qMin<qsizetype>(head.size(), 16)));
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

bool readJxlHeader(const QByteArray &data, QSize *size, int *bitsPerPixel, QString *errorString)
{
    JxlBasicInfo info{};
    if (!decode(data, &info, nullptr, errorString))
        return false;
    *size = uprightSize(info);
    *bitsPerPixel = bitsOf(info);
    return true;
}

// Decodes into a local image, so a failure partway leaves the caller's picture untouched.
bool readJxl(const QByteArray &data, DecodedPicture *picture, QString *errorString)
{
    JxlBasicInfo info{};
    QImage image;
    if (!decode(data, &info, &image, errorString))
        return false;
    picture->image = std::move(image);
    picture->fileSize = uprightSize(info);
    picture->fileBitsPerPixel = bitsOf(info);
    return true;
}

} // namespace Imaging
