// libFuzzer target for the picture readers and the thumbnail pipeline: the
// first byte picks the file's extension, the rest is the file. Every input
// must give a thumbnail or a clean failure; a valid one must be consistent.
// The WebP, HEIF/AVIF, JPEG XL and raw files are decoded at full size too,
// as the image pane asks for them (other paths than the thumbnail's).

#include "imaging/decoder.h"
#include "imaging/fileheader.h"
#include "imaging/thumbnail.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace
{

const char *const extensions[]
    = {"bmp", "dib", "gif", "jif", "jpeg", "jpg", "pbm",  "pgm",  "ppm",  "pcx", "png", "tif",
       "tga", "wmf", "emf", "ico", "pcd",  "xyz", "webp", "heic", "avif", "jxl", "dng", "cr2"};
// From "webp" on: the formats of the libraries' own readers.
constexpr size_t firstModern = 18;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // metafiles need the fonts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString extension = QLatin1String(extensions[data[0] % std::size(extensions)]);
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    Imaging::ThumbnailOptions options;
    options.embeddedPreview = (data[0] & 0x40) == 0; // EXIF previews, HEIF thumbnails, or the pictures
    options.boxSize = 1 + data[0] % 3 * 60; // 1, 61 and 121
    options.storeExt = data[0] & 0x80 ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
    const Imaging::ThumbnailResult result = Imaging::makeThumbnailFromData(file, extension, options);
    if (result.valid) {
        if (result.fileWidth <= 0 || result.fileHeight <= 0 || result.streamBytes.isEmpty())
            std::abort();
        const QImage stored
            = Imaging::decodeThumbnailStream(result.streamBytes, QStringLiteral("0") + options.storeExt);
        if (stored.size() != result.thumbSize)
            std::abort();
    } else if (result.error.isEmpty() || !result.streamBytes.isEmpty()) {
        std::abort();
    }

    if (data[0] % std::size(extensions) >= firstModern) {
        Imaging::DecodedPicture picture;
        QString error;
        if (Imaging::decodePicture(file, extension, Imaging::DecodeOptions{}, &picture, &error)) {
            if (picture.image.isNull() || picture.fileSize.isEmpty())
                std::abort();
        } else if (error.isEmpty()) {
            std::abort();
        }
    }

    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    for (const char *hint : {"", "tga", "pcx", "pcd", "ico"})
        (void)Imaging::fileBitsPerPixel(&buffer, hint);
    return 0;
}
