#pragma once

#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

// What the album and upkeep tests share: storages with real picture streams,
// made on the spot.
namespace AlbumsTest
{

/** A 256-colour bitmap of size pixels square, as a thumbnail stream holds it; seed varies the pixels. */
inline QByteArray bitmap256(int size, int seed)
{
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorCount(256);
    for (int c = 0; c < 256; ++c)
        image.setColor(c, qRgb(c, (c * 7 + seed) % 256, (c * 13) % 256));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, uint((x + y * 3 + seed) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

inline QString recordFor(const QString &imagePath)
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, imagePath);
    record.setField(4, QStringLiteral(".png"));
    return record.toLine();
}

/**
 * Adds count thumbnails (stream bytes bitmap256(thumbSize, first + i)) to an
 * open storage, for images folder + "imgN.png".
 */
inline bool addBitmaps(ThumbStorage &storage, const QString &folder, int first, int count, int thumbSize = 100)
{
    for (int i = first; i < first + count; ++i) {
        const ThumbRecord record = ThumbRecord::fromLine(recordFor(folder + QStringLiteral("img%1.png").arg(i)));
        if (!storage.addThumbnail(record, bitmap256(thumbSize, i), QStringLiteral(".bmp")))
            return false;
    }
    return true;
}

/** Every picture stream of the storage at path, by record. */
inline QList<QByteArray> pictures(const QString &path)
{
    QList<QByteArray> result;
    ThumbStorage storage;
    if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly))
        return result;
    for (int i = 0; i < storage.recordCount(); ++i) {
        QByteArray picture;
        if (storage.readThumbnail(i, &picture))
            result.append(picture);
    }
    static_cast<void>(storage.close());
    return result;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write(bytes);
}

} // namespace AlbumsTest
