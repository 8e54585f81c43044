#pragma once

// Image folders for the tests of thumbnail making: pictures drawn here and
// written as files with a fixed modification time, so that a test can tell
// an edited file from an unchanged one by its date alone.

#include "imaging/bmpwriter.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <algorithm>

namespace MakingFixtures
{

/** The date every fixture file gets, and the one an edit gives it. */
inline QDateTime firstDate()
{
    return QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
}
inline QDateTime editDate()
{
    return QDateTime(QDate(2021, 6, 7), QTime(8, 9, 10));
}

/** A picture with many colours: a gradient crossed by stripes, varied by seed. */
inline QImage colourful(QSize size, int seed = 0)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255) / std::max(1, size.width() - 1), (y * 255) / std::max(1, size.height() - 1),
                           ((x + y) * 7 + seed * 40) & 0xff);
    }
    return image;
}

/** An image of 16 colours in a Format_Indexed8 image, for a 4-bit bitmap. */
inline QImage sixteenColours(QSize size)
{
    QImage image(size, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 16; ++i)
        palette.append(qRgb(i * 16, 255 - i * 16, (i * 64) & 0xff));
    image.setColorTable(palette);
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            line[x] = uchar((x / 4 + y / 4) % 16);
    }
    return image;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes, const QDateTime &date = firstDate())
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.setFileTime(date, QFileDevice::FileModificationTime);
}

/** Writes image in the format its file name's extension names (Qt's writers), dated date. */
inline bool writeImage(const QString &path, const QImage &image, const QDateTime &date = firstDate())
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (!image.save(&buffer, format == "jpg" ? "JPEG" : format.constData()))
        return false;
    return writeBytes(path, bytes, date);
}

/** Writes a Windows bitmap of bitsPerPixel (1, 4, 8 from an indexed image, else 24). */
inline bool writeBitmap(const QString &path, const QImage &image, int bitsPerPixel, const QDateTime &date = firstDate())
{
    const QByteArray bytes = Imaging::encodeBmp(image, bitsPerPixel);
    return !bytes.isEmpty() && writeBytes(path, bytes, date);
}

/** Gives the file a new modification date, as an edit would. */
inline bool touch(const QString &path, const QDateTime &date = editDate())
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(date, QFileDevice::FileModificationTime);
}

/** The picture in stream streamName of the open storage. */
inline QImage streamImage(const ThumbStorage &storage, const QString &streamName)
{
    QByteArray bytes;
    if (!storage.readThumbnailStream(streamName, &bytes))
        return QImage();
    return QImage::fromData(bytes);
}

/** The bits per pixel a Windows bitmap file declares (biBitCount), 0 when it is none. */
inline int bitmapDepth(const QByteArray &bytes)
{
    if (bytes.size() < 30 || !bytes.startsWith("BM"))
        return 0;
    return uchar(bytes[28]) | (uchar(bytes[29]) << 8);
}

/** The distinct colours of an image. */
inline int colourCount(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(line[x]);
    }
    return int(colours.size());
}

/** Field index of every record line of storage. */
inline QStringList fields(const ThumbStorage &storage, int index)
{
    QStringList result;
    for (const QString &line : storage.records())
        result.append(ThumbRecord::fromLine(line).field(index));
    return result;
}

/** The file names of the records of storage, in order. */
inline QStringList names(const ThumbStorage &storage)
{
    QStringList result;
    for (const QString &path : fields(storage, ThumbRecord::ImagePath))
        result.append(path.mid(path.lastIndexOf(u'/') + 1));
    return result;
}

} // namespace MakingFixtures
