#include "imaging/thumbnail.h"

#include "imaging/bmpwriter.h"
#include "imaging/colorreduce.h"
#include "imaging/decoder.h"
#include "imaging/fitsize.h"
#include "imaging/imaging_p.h"
#include "imaging/jpegcodec.h"
#include "imaging/picture.h"
#include "imaging/rawreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace Imaging
{

namespace
{

// The thumbnail palette: 252 entries with the 16 system colours held back.
constexpr int thumbnailColours = 236;

// Area averaging: every thumbnail pixel is the mean of the source pixels it
// covers, so a 4000-pixel picture does not alias into 100 pixels. The
// DCT-scaled JPEG decode already averaged 8 x 8 blocks; this finishes the
// job from at most twice the thumbnail size.
QImage scaleTo(const QImage &image, const QSize &size)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.size() == size)
        return rgb;
    return rgb.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

ThumbnailResult invalid(const QString &error)
{
    ThumbnailResult result;
    result.error = error;
    return result;
}

} // namespace

QString colorClass(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return QStringLiteral("2");
    case 4:
        return QStringLiteral("16");
    case 8:
        return QStringLiteral("256");
    case 15:
        return QStringLiteral("32000");
    case 16:
        return QStringLiteral("65000");
    case 24:
    case 32:
        return QStringLiteral("16000000");
    default:
        return QStringLiteral("Unknown");
    }
}

ThumbnailResult makeThumbnailFromData(const QByteArray &data, const QString &extension, const ThumbnailOptions &options)
{
    if (options.boxSize <= 0)
        return invalid(QCoreApplication::translate("Imaging", "le cadre de la vignette est vide"));
    DecodeOptions decodeOptions;
    decodeOptions.fastDecode = true;
    decodeOptions.thumbnailBox = options.boxSize;
    DecodedPicture decoded;
    QString reason;
    decodeOptions.embeddedPreview = options.embeddedPreview;
    if (!decodePicture(data, extension, decodeOptions, &decoded, &reason))
        return invalid(reason);

    ThumbnailResult result;
    result.fileWidth = decoded.fileSize.width();
    result.fileHeight = decoded.fileSize.height();
    result.fileBitsPerPixel = decoded.fileBitsPerPixel;
    result.colorClass = colorClass(decoded.fileBitsPerPixel);
    result.thumbSize = thumbnailSize(options.boxSize, result.fileWidth, result.fileHeight);

    const bool jpeg = options.storeExt.compare(QLatin1String(".jpg"), Qt::CaseInsensitive) == 0;
    // The picture at the depth its file has: 1, 4 or 8 bits paletted, or 24.
    const Picture source = Picture::fromImage(decoded.image, decoded.fileBitsPerPixel);
    const QImage scaled = scaleTo(source.image(), result.thumbSize);
    if (scaled.isNull())
        return invalid(QCoreApplication::translate("Imaging", "mémoire insuffisante"));

    if (jpeg) {
        // A grey source stays grey.
        const bool grey = source.bitsPerPixel() == 8 && decoded.image.format() == QImage::Format_Grayscale8;
        if (!encodeJpeg(grey ? scaled.convertToFormat(QImage::Format_Grayscale8) : scaled, &result.streamBytes,
                        &reason))
            return invalid(reason);
    } else {
        const int fileBits = decoded.fileBitsPerPixel;
        const bool reduce = options.thumb256Colors && (fileBits >= 8 || fileBits <= 0);
        if (reduce) {
            result.streamBytes = encodeBmp(reduceMedianCut565(scaled, thumbnailColours), 8);
        } else if (source.bitsPerPixel() < 24) {
            // A paletted picture keeps its palette and depth.
            result.streamBytes = encodeBmp(mapToPalette(scaled, source.palette()), source.bitsPerPixel());
        } else {
            result.streamBytes = encodeBmp(scaled, 24);
        }
        if (result.streamBytes.isEmpty())
            return invalid(QCoreApplication::translate("Imaging", "la vignette ne peut pas être encodée"));
    }
    result.valid = true;
    return result;
}

ThumbnailResult makeThumbnail(const QString &path, const ThumbnailOptions &options)
{
    QByteArray data;
    QString reason;
    std::unique_ptr<QFile> mapping; // a raw file whose preview will do: mapped, not read whole
    if (!mapRawForThumbnail(path, options.boxSize, &data, &mapping) && !Detail::readPictureFile(path, &data, &reason))
        return invalid(reason);
    return makeThumbnailFromData(data, QFileInfo(path).suffix(), options);
}

QImage decodeThumbnailStream(const QByteArray &bytes, const QString &streamName)
{
    const QString extension = QFileInfo(streamName).suffix().toLower();
    if (extension == QLatin1String("bmp"))
        return QImage::fromData(bytes, "BMP");
    if (extension == QLatin1String("jpg")) {
        JpegDecodeOptions options;
        options.fastDecode = true;
        JpegPicture picture;
        QString ignored;
        return decodeJpeg(bytes, options, &picture, &ignored) ? picture.image : QImage();
    }
    return {};
}

} // namespace Imaging
