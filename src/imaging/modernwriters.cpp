// The WebP (libwebp) and AVIF (libheif with its AV1 encoder) writers of the
// batch and the editor, at the quality of the read/write options.

#include "imaging/optionwriters.h"

#include <QCoreApplication>

#include <libheif/heif.h>
#include <webp/encode.h>

#include <cstring>
#include <memory>

namespace Imaging
{

namespace
{

// A picture already in RGB32 is returned as it is, sharing its pixels; anything else, a paletted
// one included, is converted. The result is null when image is null or memory runs out, so callers
// test isNull().
QImage opaqueRgb(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Brings the stored quality into 1 to 100 before an encoder sees it: 0 becomes 1, 130 becomes 100.
int qualityOf(const ReadWriteOptions &options)
{
    return std::clamp(int(options.jpegQuality), 1, 100);
}

} // namespace

bool encodeWebp(const QImage &image, const ReadWriteOptions &options, QByteArray *encoded, QString *errorString)
{
    const QImage rgb = opaqueRgb(image);
    if (rgb.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    uint8_t *output = nullptr;
    // ARGB32 is B, G, R, A in memory on a little-endian machine: libwebp's BGRA. Every alpha is 255
    // here, and libwebp writes no alpha channel for a picture that is opaque throughout.
    const QImage bgra = rgb.convertToFormat(QImage::Format_ARGB32);
    // libwebp allocates output itself and returns the number of bytes in it, 0 on failure.
    const size_t size = WebPEncodeBGRA(bgra.constBits(), bgra.width(), bgra.height(), int(bgra.bytesPerLine()),
                                       float(qualityOf(options)), &output);
    if (size == 0 || !output) {
        *errorString = QCoreApplication::translate("Imaging", "le codeur WebP a échoué");
        return false;
    }
    *encoded = QByteArray(reinterpret_cast<const char *>(output), qsizetype(size));
    // The QByteArray above holds its own copy, so libwebp's buffer can go back through libwebp's
    // release function.
    WebPFree(output);
    return true;
}

bool encodeAvif(const QImage &image, const ReadWriteOptions &options, QByteArray *encoded, QString *errorString)
{
    heif_init(nullptr);
    // Releases whatever exists so far on every return path. Declared right after heif_init(), so
    // that heif_deinit() balances it, and runs that call last, once the objects are gone. The
    // members start null, which lets an early return skip those not created yet.
    struct Done {
        heif_context *context = nullptr;
        heif_encoder *encoder = nullptr;
        heif_image *picture = nullptr;
        ~Done()
        {
            if (picture)
                heif_image_release(picture);
            if (encoder)
                heif_encoder_release(encoder);
            if (context)
                heif_context_free(context);
            heif_deinit();
        }
    } done;
    // Returns false itself, so that a failing step can report and leave in one statement.
    auto failed = [errorString](const heif_error &error) {
        *errorString = error.message && *error.message
            ? QString::fromUtf8(error.message)
            : QCoreApplication::translate("Imaging", "le codeur AVIF a échoué");
        return false;
    };
    const QImage rgb = opaqueRgb(image).convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    done.context = heif_context_alloc();
    heif_error error = heif_context_get_encoder_for_format(done.context, heif_compression_AV1, &done.encoder);
    if (error.code != heif_error_Ok || !done.encoder) {
        *errorString = QCoreApplication::translate("Imaging", "aucun codeur AVIF n'est installé");
        return false;
    }
    heif_encoder_set_lossy_quality(done.encoder, qualityOf(options));
    error
        = heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &done.picture);
    if (error.code != heif_error_Ok)
        return failed(error);
    error = heif_image_add_plane(done.picture, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    if (error.code != heif_error_Ok)
        return failed(error);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(done.picture, heif_channel_interleaved, &stride);
    // Copied row by row because the two row lengths may differ: QImage pads rows to 4 bytes, so a
    // width of 5 has 15 bytes of pixels in a 16-byte line, while libheif reports its own stride.
    // Just the width x 3 pixel bytes are taken.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    error = heif_context_encode_image(done.context, done.picture, done.encoder, nullptr, nullptr);
    if (error.code != heif_error_Ok)
        return failed(error);
    heif_writer writer{};
    writer.writer_api_version = 1;
    // Captures nothing, which lets it convert to the C function pointer; the target array arrives
    // through userdata, the last argument of heif_context_write(). Appending keeps the result
    // whole if the data comes in several pieces.
    writer.write = [](heif_context *, const void *data, size_t size, void *userdata) {
        static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    // The callback appends, so earlier contents have to go first.
    encoded->clear();
    error = heif_context_write(done.context, &writer, encoded);
    if (error.code != heif_error_Ok)
        return failed(error);
    return true;
}

} // namespace Imaging
