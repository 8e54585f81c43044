#include "thumbs/thumbpicture.h"

#include "thumbs/thumbstorage.h"
#include "util/kovexgraphic.h"

#include <QBuffer>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <functional>

#include <jpeglib.h>

namespace ThumbPicture
{

namespace
{
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void jpegSilence(j_common_ptr, int)
{
}

QImage decodeJpeg(const QByteArray &bytes)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    QImage image;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return QImage();
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return QImage();
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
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
