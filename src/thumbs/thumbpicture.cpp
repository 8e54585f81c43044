#include "thumbs/thumbpicture.h"

#include "imaging/jpegcodec.h"
#include "imaging/kovexgraphic.h"
#include "thumbs/thumbstorage.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <functional>
#include <iterator>

namespace ThumbPicture
{

namespace
{
QImage decodeJpeg(const QByteArray &bytes)
{
    Imaging::JpegDecodeOptions options;
    options.fastDecode = true;
    Imaging::JpegPicture picture;
    if (!Imaging::decodeJpeg(bytes, options, &picture, nullptr))
        return QImage();
    return picture.image;
}

quint32 readLE(const uchar *p, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// The bitmaps the thumbnail maker writes (BITMAPINFOHEADER, uncompressed, 1,
// 4, 8, 24 or 32 bits) straight into RGB32: several times quicker than the
// general reader, which reads through a device. Anything else is left to it.
bool decodeSimpleBitmap(const QByteArray &bytes, QImage *image)
{
    constexpr int FileHeader = 14;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < FileHeader + 40 || data[0] != 'B' || data[1] != 'M')
        return false;
    const quint32 pixelsAt = readLE(data + 10, 4);
    const quint32 headerSize = readLE(data + 14, 4);
    const qint32 width = qint32(readLE(data + 18, 4));
    const qint32 signedHeight = qint32(readLE(data + 22, 4));
    const quint32 bits = readLE(data + 28, 2);
    const quint32 compression = readLE(data + 30, 4);
    const quint32 colorsUsed = readLE(data + 46, 4);
    if ((headerSize != 40 && headerSize != 108 && headerSize != 124) || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    const qint64 height = signedHeight < 0 ? -qint64(signedHeight) : signedHeight;
    if (width <= 0 || width > 32768 || height <= 0 || height > 32768)
        return false;
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    if (pixelsAt > quint64(size) || stride * height > size - qint64(pixelsAt))
        return false;

    QRgb palette[256];
    std::fill(std::begin(palette), std::end(palette), qRgb(0, 0, 0));
    if (bits <= 8) {
        const qint64 paletteAt = FileHeader + qint64(headerSize);
        const qint64 entries = std::min<qint64>(colorsUsed ? colorsUsed : 1u << bits, 1 << bits);
        if (paletteAt + entries * 4 > qint64(pixelsAt))
            return false;
        for (qint64 i = 0; i < entries; ++i) {
            const uchar *entry = data + paletteAt + i * 4;
            palette[i] = qRgb(entry[2], entry[1], entry[0]);
        }
    }

    QImage result(width, int(height), QImage::Format_RGB32);
    if (result.isNull())
        return false;
    for (qint64 y = 0; y < height; ++y) {
        // Bottom-up unless the height is negative.
        const uchar *row = data + pixelsAt + stride * (signedHeight < 0 ? y : height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(int(y)));
        switch (bits) {
        case 1:
            for (qint32 x = 0; x < width; ++x)
                out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (qint32 x = 0; x < width; ++x)
                out[x] = palette[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 0xf];
            break;
        case 8:
            for (qint32 x = 0; x < width; ++x)
                out[x] = palette[row[x]];
            break;
        case 24:
            for (qint32 x = 0; x < width; ++x, row += 3)
                out[x] = qRgb(row[2], row[1], row[0]);
            break;
        default:
            for (qint32 x = 0; x < width; ++x, row += 4)
                out[x] = qRgb(row[2], row[1], row[0]);
            break;
        }
    }
    *image = result;
    return true;
}

QImage decodeBitmap(const QByteArray &bytes)
{
    QImage image;
    if (decodeSimpleBitmap(bytes, &image))
        return image;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "bmp");
    return reader.read();
}
} // namespace

QImage decode(const QByteArray &bytes, const QString &streamName)
{
    const QString name = streamName.toLower();
    if (name.endsWith(QLatin1String(".bmp")))
        return decodeBitmap(bytes);
    if (name.endsWith(QLatin1String(".jpg")))
        return decodeJpeg(bytes);
    return QImage();
}

QImage forPainting(const QImage &picture, bool transparent)
{
    if (picture.isNull())
        return QImage();
    if (!transparent)
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return image;
}

} // namespace ThumbPicture

ThumbPictureCache::ThumbPictureCache(qint64 maxBytes) : m_maxBytes(maxBytes)
{
    setMaxBytes(maxBytes);
}

void ThumbPictureCache::setMaxBytes(qint64 maxBytes)
{
    m_maxBytes = std::max<qint64>(0, maxBytes);
    m_cache.setMaxCost(qsizetype(m_maxBytes / 1024));
}

qint64 ThumbPictureCache::bytes() const
{
    return qint64(m_cache.totalCost()) * 1024;
}

QImage ThumbPictureCache::lookUp(const QString &key, const std::function<QImage()> &decode, bool transparent)
{
    const QString fullKey = transparent ? key + QStringLiteral("|t") : key;
    if (const QImage *cached = m_cache.object(fullKey)) {
        ++m_hits;
        return *cached;
    }
    ++m_decodes;
    const QImage picture = ThumbPicture::forPainting(decode(), transparent);
    // A picture that does not decode is remembered too, as a null image, so
    // that a broken stream is not read again at every repaint.
    const qsizetype cost = std::max<qsizetype>(1, picture.sizeInBytes() / 1024);
    m_cache.insert(fullKey, new QImage(picture), cost);
    return picture;
}

QImage ThumbPictureCache::streamPicture(const ThumbStorage &storage, const QString &streamName, bool transparent)
{
    return lookUp(
        QStringLiteral("s:") + streamName.toLower(),
        [&] {
            QByteArray bytes;
            if (!storage.readThumbnailStream(streamName, &bytes))
                return QImage();
            return ThumbPicture::decode(bytes, streamName);
        },
        transparent);
}

QImage ThumbPictureCache::filePicture(const QString &path, bool transparent)
{
    return lookUp(
        QStringLiteral("f:") + path,
        [&] {
            QImage image;
            if (!KovexGraphic::LoadImageToBitmap(image, false, path))
                return QImage();
            return image;
        },
        transparent);
}

void ThumbPictureCache::removeStream(const QString &streamName)
{
    const QString key = QStringLiteral("s:") + streamName.toLower();
    m_cache.remove(key);
    m_cache.remove(key + QStringLiteral("|t"));
}

void ThumbPictureCache::clear()
{
    m_cache.clear();
}
