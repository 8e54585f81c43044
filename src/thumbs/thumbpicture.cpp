#include "thumbs/thumbpicture.h"

#include "imaging/jpegcodec.h"
#include "thumbs/thumbstorage.h"
#include "util/kovexgraphic.h"

#include <QBuffer>
#include <QImageReader>

#include <functional>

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

QImage decodeBitmap(const QByteArray &bytes)
{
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
