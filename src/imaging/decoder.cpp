#include "imaging/decoder.h"

#include "imaging/colourprofile.h"
#include "imaging/composite.h"
#include "imaging/embeddedpreview.h"
#include "imaging/emfreader.h"
#include "imaging/fileheader.h"
#include "imaging/fitsize.h"
#include "imaging/heifreader.h"
#include "imaging/imaging_p.h"
#include "imaging/jpegcodec.h"
#include "imaging/jxlreader.h"
#include "imaging/magickreader.h"
#include "imaging/orientation.h"
#include "imaging/pngreader.h"
#include "imaging/rawreader.h"
#include "imaging/readwriteoptions.h"
#include "imaging/tgagrey.h"
#include "imaging/webpreader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <string>

namespace Imaging
{

namespace
{

using Detail::le32;

bool isPcx(const QByteArray &head)
{
    if (head.size() < 128 || quint8(head[0]) != 0x0A)
        return false;
    const int version = quint8(head[1]), encoding = quint8(head[2]), bits = quint8(head[3]);
    return (version <= 5 && version != 1) && encoding <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool isWmf(const QByteArray &head)
{
    if (head.size() >= 4 && le32(head, 0) == 0x9AC6CDD7u) // the placeable header
        return true;
    // A bare metafile header: type 1 (memory) or 2 (disk), 9 words long, version 0x0100 or 0x0300.
    if (head.size() < 18)
        return false;
    const int type = quint8(head[0]) | quint8(head[1]) << 8;
    const int words = quint8(head[2]) | quint8(head[3]) << 8;
    const int version = quint8(head[4]) | quint8(head[5]) << 8;
    return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
}

// The depth of decoded pixels, for files whose header tells nothing.
int decodedDepth(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
        return image.colorCount() <= 2 ? 1 : image.colorCount() <= 16 ? 4 : 8;
    case QImage::Format_Grayscale8:
        return 8;
    default:
        return image.hasAlphaChannel() ? 32 : 24;
    }
}

bool readJpeg(const QByteArray &data, const DecodeOptions &options, DecodedPicture *picture, QString *errorString)
{
    JpegDecodeOptions jpegOptions;
    jpegOptions.fastDecode = options.fastDecode;
    jpegOptions.thumbnailBox = options.thumbnailBox;
    jpegOptions.dctMethod = int(readWriteOptions().jpegReadDct);
    // A CMYK file with a press profile is converted through it.
    const QByteArray profile = embeddedIccProfile(data, "jpeg");
    jpegOptions.keepCmyk = !profile.isEmpty() && iccColourSpace(profile) == 'K';
    JpegPicture jpeg;
    if (!decodeJpeg(data, jpegOptions, &jpeg, errorString))
        return false;
    if (jpeg.cmykSamples) {
        jpeg.image = convertCmykToSrgb(jpeg.image, profile);
        if (jpeg.image.isNull()) {
            // A profile lcms cannot use: the plain conversion.
            jpegOptions.keepCmyk = false;
            if (!decodeJpeg(data, jpegOptions, &jpeg, errorString))
                return false;
        }
    }
    // Phones store the picture as the sensor saw it and say in EXIF how to turn it.
    const int orientation = jpegExifOrientation(data);
    picture->image = uprightImage(jpeg.image, orientation);
    if (picture->image.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    picture->fileSize
        = orientationSwapsSides(orientation) ? QSize(jpeg.height, jpeg.width) : QSize(jpeg.width, jpeg.height);
    picture->fileBitsPerPixel = jpeg.bitsPerPixel;
    return true;
}

// GraphicsMagick's name for a format Qt reads too: a file Qt refuses gets a
// second reader (a BMP with a 56-byte V3 header, for one). Empty for none.
// Not TIFF: GraphicsMagick's TIFF reader and Qt's share libtiff's
// process-wide error handlers, and a damaged file then aborts in
// GraphicsMagick's.
QByteArray magickFallback(const QByteArray &format)
{
    if (format == "pbm")
        return "PNM"; // all six kinds, as Qt's reader of that name
    if (format == "bmp" || format == "png" || format == "gif" || format == "ico")
        return format.toUpper();
    return {};
}

// format: ours (for the header's depth); magickName: GraphicsMagick's, by default ours in capitals.
bool readMagick(const QByteArray &data, const QByteArray &format, DecodedPicture *picture, QString *errorString,
                const QByteArray &magickName = {})
{
    MagickPixels pixels;
    std::string reason;
    const QByteArray name = magickName.isEmpty() ? format.toUpper() : magickName;
    if (!readWithMagick(reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()),
                        name.constData(), &pixels, &reason)) {
        *errorString = QString::fromStdString(reason);
        return false;
    }
    // The pixels are copied out of the vector before it goes; their alpha is composited later.
    const QImage wrapped(pixels.bgra.data(), pixels.width, pixels.height, pixels.width * 4, QImage::Format_ARGB32);
    picture->image = wrapped.copy();
    if (picture->image.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    picture->fileSize = picture->image.size();
    if (format == "wmf") {
        picture->fileBitsPerPixel = 0;
    } else {
        QBuffer buffer(const_cast<QByteArray *>(&data));
        buffer.open(QIODevice::ReadOnly);
        picture->fileBitsPerPixel = fileBitsPerPixel(&buffer, format);
    }
    return true;
}

bool readEmf(const QByteArray &data, const DecodeOptions &options, DecodedPicture *picture, QString *errorString)
{
    QImage image;
    QSize own;
    if (!renderEmf(data, options.thumbnailBox, &image, &own, errorString))
        return false;
    picture->image = std::move(image);
    picture->fileSize = own;
    picture->fileBitsPerPixel = 0;
    return true;
}

// The header's depth of the file in data, or the decoded one when the header says nothing.
int headerBits(const QByteArray &data, const QByteArray &format, const QImage &image)
{
    QBuffer buffer(const_cast<QByteArray *>(&data));
    buffer.open(QIODevice::ReadOnly);
    const int bits = fileBitsPerPixel(&buffer, format);
    return bits > 0 ? bits : decodedDepth(image);
}

// Readers of files that both Qt and GraphicsMagick refuse or garble: a PNG
// of 16 bits with a colour key through libpng, a grey TGA with alpha by hand.
bool readOwn(const QByteArray &data, const QByteArray &format, DecodedPicture *picture, QString *errorString)
{
    QImage image;
    const bool ok
        = format == "png" ? readPngWithLibpng(data, &image, errorString) : readGreyAlphaTga(data, &image, errorString);
    if (!ok)
        return false;
    picture->fileSize = image.size();
    picture->fileBitsPerPixel = headerBits(data, format, image);
    picture->image = std::move(image);
    return true;
}

bool readQt(const QByteArray &data, const QByteArray &format, DecodedPicture *picture, QString *errorString)
{
    QBuffer buffer(const_cast<QByteArray *>(&data));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Upright where the format tells its orientation (TIFF); the size read is the upright one.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        *errorString = reader.errorString();
        return false;
    }
    picture->fileSize = image.size();
    picture->fileBitsPerPixel = headerBits(data, format, image);
    picture->image = std::move(image);
    return true;
}

} // namespace

QByteArray pictureFormat(const QByteArray &head, const QString &extension)
{
    // Before TIFF: most camera raw files are TIFF structures, told apart by their extension.
    if (isRaw(head, extension))
        return "raw";
    if (head.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (head.startsWith("BM"))
        return "bmp";
    if (head.startsWith("GIF8"))
        return "gif";
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return "tiff";
    if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6'
        && QByteArray(" \t\r\n#").contains(head[2]))
        return "pbm"; // Qt's PNM reader reads all six kinds under this name
    if (looksLikeEmf(head))
        return "emf";
    if (isWmf(head))
        return "wmf";
    if (head.size() >= 0x807 && head.mid(0x800, 7) == "PCD_IPI")
        return "pcd";
    if (isPcx(head))
        return "pcx";
    if (isWebp(head))
        return "webp";
    if (const QByteArray heif = heifFormat(head); !heif.isEmpty())
        return heif;
    if (isJxl(head))
        return "jxl";
    if (head.startsWith(QByteArray("\0\0\1\0", 4)))
        return "ico";

    const QString ext = extension.toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jif")
        || ext == QLatin1String("jpe") || ext == QLatin1String("jfif"))
        return "jpeg";
    if (ext == QLatin1String("dib"))
        return "bmp";
    if (ext == QLatin1String("tif"))
        return "tiff";
    if (ext == QLatin1String("pgm") || ext == QLatin1String("ppm"))
        return "pbm";
    if (ext == QLatin1String("heic") || ext == QLatin1String("hif"))
        return "heif";
    for (const char *known : {"png", "bmp", "gif", "tiff", "pbm", "pcx", "tga", "pcd", "wmf", "emf", "ico", "webp",
                              "heif", "avif", "jxl"}) {
        if (ext == QLatin1String(known))
            return known;
    }
    return {};
}

bool decodePicture(const QByteArray &data, const QString &extension, const DecodeOptions &options,
                   DecodedPicture *picture, QString *errorString)
{
    QString reason;
    DecodedPicture decoded;
    decoded.format = pictureFormat(data.left(0x810), extension);
    bool ok = false;
    if (data.isEmpty()) {
        reason = QCoreApplication::translate("Imaging", "le fichier est vide");
    } else if (decoded.format.isEmpty()) {
        // Neither the content nor the extension tells: let Qt's readers try.
        QBuffer buffer(const_cast<QByteArray *>(&data));
        buffer.open(QIODevice::ReadOnly);
        decoded.format = QImageReader::imageFormat(&buffer);
        ok = !decoded.format.isEmpty() && readQt(data, decoded.format, &decoded, &reason);
        if (decoded.format.isEmpty())
            reason = QCoreApplication::translate("Imaging", "format d'image inconnu");
    } else if (options.embeddedPreview && decodeEmbeddedPreview(data, decoded.format, options.thumbnailBox, &decoded)) {
        ok = true; // a JPEG's or TIFF's EXIF preview
    } else if (decoded.format == "jpeg") {
        ok = readJpeg(data, options, &decoded, &reason);
    } else if (decoded.format == "webp") {
        ok = readWebp(data, options.thumbnailBox, &decoded, &reason);
    } else if (decoded.format == "heif" || decoded.format == "avif") {
        ok = readHeif(data, options.thumbnailBox, options.embeddedPreview, &decoded, &reason);
    } else if (decoded.format == "jxl") {
        ok = readJxl(data, &decoded, &reason);
    } else if (decoded.format == "raw") {
        ok = readRaw(data, options.thumbnailBox, &decoded, &reason);
    } else if ((decoded.format == "png" && pngNeedsLibpng(data)) || (decoded.format == "tga" && isGreyAlphaTga(data))) {
        ok = readOwn(data, decoded.format, &decoded, &reason);
    } else if (decoded.format == "pcx" || decoded.format == "tga" || decoded.format == "pcd"
               || decoded.format == "wmf") {
        ok = readMagick(data, decoded.format, &decoded, &reason);
    } else if (decoded.format == "emf") {
        ok = readEmf(data, options, &decoded, &reason);
    } else {
        ok = readQt(data, decoded.format, &decoded, &reason);
        const QByteArray fallback = magickFallback(decoded.format);
        QString ignored; // Qt's reason is the one told
        if (!ok && !fallback.isEmpty())
            ok = readMagick(data, decoded.format, &decoded, &ignored, fallback);
    }
    if (ok && (decoded.image.isNull() || decoded.fileSize.isEmpty())) {
        ok = false;
        reason = QCoreApplication::translate("Imaging", "aucune image");
    }
    if (ok) {
        // Colours in another space than sRGB (Adobe RGB, Display P3, ...) are converted to it.
        const QByteArray profile
            = decoded.iccProfile.isEmpty() ? embeddedIccProfile(data, decoded.format) : decoded.iccProfile;
        if (!profile.isEmpty() && iccColourSpace(profile) == 'R' && !isSrgbProfile(profile))
            convertRgbToSrgb(&decoded.image, profile);
        decoded.image = compositedOnWhite(decoded.image);
        if (decoded.image.isNull()) {
            ok = false;
            reason = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        }
    }
    if (!ok) {
        if (errorString)
            *errorString = reason;
        return false;
    }
    *picture = std::move(decoded);
    return true;
}

bool decodePictureFile(const QString &fileName, const DecodeOptions &options, DecodedPicture *picture,
                       QString *errorString)
{
    QByteArray data;
    QString reason;
    if (!Detail::readPictureFile(fileName, &data, &reason)) {
        if (errorString)
            *errorString = reason;
        return false;
    }
    if (!decodePicture(data, QFileInfo(fileName).suffix(), options, picture, &reason)) {
        if (errorString)
            *errorString = reason;
        return false;
    }
    return true;
}

} // namespace Imaging
