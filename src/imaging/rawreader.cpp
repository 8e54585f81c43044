#include "imaging/rawreader.h"

#include "imaging/decoder.h"
#include "imaging/imaging_p.h"
#include "imaging/jpegcodec.h"
#include "imaging/orientation.h"

#include <QCoreApplication>

#include <libraw/libraw.h>

#include <cstring>
#include <memory>

namespace Imaging
{

namespace
{

// The largest sensor we unpack: as many pixels as GraphicsMagick's readers take.
constexpr qint64 MaxRawPixels = 64LL * 1024 * 1024;

struct RawDeleter {
    void operator()(libraw_data_t *raw) const { libraw_close(raw); }
};
struct ProcessedDeleter {
    void operator()(libraw_processed_image_t *image) const { libraw_dcraw_clear_mem(image); }
};
using Raw = std::unique_ptr<libraw_data_t, RawDeleter>;
using Processed = std::unique_ptr<libraw_processed_image_t, ProcessedDeleter>;

QString reasonOf(int code)
{
    const char *text = libraw_strerror(code);
    return text && *text ? QString::fromUtf8(text) : QCoreApplication::translate("Imaging", "fichier raw endommagé");
}

// LibRaw's rotation of the developed picture as an EXIF orientation.
int orientationOf(int flip)
{
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

bool open(const QByteArray &data, Raw *raw, QString *errorString)
{
    raw->reset(libraw_init(0));
    if (!*raw) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    // LibRaw reads the buffer and never writes it.
    const int code = libraw_open_buffer(raw->get(), const_cast<char *>(data.constData()), size_t(data.size()));
    if (code != LIBRAW_SUCCESS) {
        *errorString = reasonOf(code);
        return false;
    }
    const libraw_image_sizes_t &sizes = (*raw)->sizes;
    if (sizes.width == 0 || sizes.height == 0) {
        *errorString = QCoreApplication::translate("Imaging", "aucune image");
        return false;
    }
    if (qint64(sizes.raw_width) * sizes.raw_height > MaxRawPixels) {
        *errorString = QCoreApplication::translate("Imaging", "image trop grande");
        return false;
    }
    return true;
}

QSize uprightSize(const libraw_data_t *raw)
{
    const QSize stored(raw->sizes.width, raw->sizes.height);
    return orientationSwapsSides(orientationOf(raw->sizes.flip)) ? stored.transposed() : stored;
}

// A processed picture of LibRaw (8-bit RGB rows, packed) as a QImage.
QImage imageOf(const libraw_processed_image_t *processed)
{
    if (processed->type != LIBRAW_IMAGE_BITMAP || processed->bits != 8
        || (processed->colors != 3 && processed->colors != 1))
        return {};
    const int width = processed->width, height = processed->height, colours = processed->colors;
    if (qint64(width) * height * colours > qint64(processed->data_size))
        return {};
    QImage image(width, height, colours == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), processed->data + qsizetype(y) * width * colours, size_t(width) * colours);
    return image;
}

// The camera's own preview, upright; a null image when there is none that we can read.
QImage embeddedPreview(libraw_data_t *raw, int box)
{
    if (libraw_unpack_thumb(raw) != LIBRAW_SUCCESS)
        return {};
    if (qint64(raw->thumbnail.twidth) * raw->thumbnail.theight > MaxRawPixels)
        return {};
    int code = 0;
    const Processed processed(libraw_dcraw_make_mem_thumb(raw, &code));
    if (!processed || code != LIBRAW_SUCCESS)
        return {};
    QImage image;
    if (processed->type == LIBRAW_IMAGE_JPEG) {
        const QByteArray jpeg(reinterpret_cast<const char *>(processed->data), qsizetype(processed->data_size));
        JpegDecodeOptions options;
        options.fastDecode = true;
        options.thumbnailBox = box;
        JpegPicture decoded;
        QString ignored;
        if (!decodeJpeg(jpeg, options, &decoded, &ignored))
            return {};
        image = decoded.image;
        // A preview that carries its own EXIF orientation has been turned by it, not by the raw's.
        const int own = jpegExifOrientation(jpeg);
        return uprightImage(image, own != 1 ? own : orientationOf(raw->sizes.flip));
    }
    image = imageOf(processed.get());
    return image.isNull() ? image : uprightImage(image, orientationOf(raw->sizes.flip));
}

QImage developed(libraw_data_t *raw, bool halfSize, QString *errorString)
{
    raw->params.use_camera_wb = 1;
    raw->params.output_bps = 8;
    raw->params.half_size = halfSize ? 1 : 0;
    int code = libraw_unpack(raw);
    if (code == LIBRAW_SUCCESS)
        code = libraw_dcraw_process(raw);
    if (code != LIBRAW_SUCCESS) {
        *errorString = reasonOf(code);
        return {};
    }
    const Processed processed(libraw_dcraw_make_mem_image(raw, &code));
    if (!processed || code != LIBRAW_SUCCESS) {
        *errorString = reasonOf(code);
        return {};
    }
    QImage image = imageOf(processed.get()); // already turned by the file's rotation
    if (image.isNull())
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
    return image;
}

} // namespace

const QStringList &rawExtensions()
{
    static const QStringList extensions{"3fr", "arw", "cr2", "cr3", "crw", "dcr", "dng", "erf",
                                        "iiq", "kdc", "mef", "mos", "mrw", "nef", "nrw", "orf",
                                        "pef", "raf", "rw2", "rwl", "sr2", "srf", "srw", "x3f"};
    return extensions;
}

bool isRaw(const QByteArray &head, const QString &extension)
{
    if (head.startsWith("FUJIFILMCCD-RAW") || head.startsWith("IIRO") || head.startsWith("IIRS")
        || head.startsWith("MMOR") || head.startsWith(QByteArray("IIU\0", 4)) || head.startsWith("FOVb")
        || head.startsWith(QByteArray("\0MRM", 4)) || (head.size() >= 14 && head.mid(6, 8) == "HEAPCCDR")
        || (head.size() >= 12 && head.mid(4, 8) == "ftypcrx "))
        return true;
    const bool tiff = head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4));
    return tiff && rawExtensions().contains(extension.toLower());
}

bool readRawHeader(const QByteArray &data, QSize *size, int *bitsPerPixel, QString *errorString)
{
    Raw raw;
    if (!open(data, &raw, errorString))
        return false;
    *size = uprightSize(raw.get());
    *bitsPerPixel = 24;
    return true;
}

bool readRaw(const QByteArray &data, int thumbnailBox, DecodedPicture *picture, QString *errorString)
{
    Raw raw;
    if (!open(data, &raw, errorString))
        return false;
    const QSize own = uprightSize(raw.get());
    QImage image = thumbnailBox > 0 ? embeddedPreview(raw.get(), thumbnailBox) : QImage();
    if (image.isNull()) {
        // No preview: develop, at half size for a thumbnail.
        raw.reset();
        if (!open(data, &raw, errorString))
            return false;
        image = developed(raw.get(), thumbnailBox > 0, errorString);
        if (image.isNull())
            return false;
    }
    picture->image = std::move(image);
    picture->fileSize = own;
    picture->fileBitsPerPixel = 24;
    return true;
}

} // namespace Imaging
