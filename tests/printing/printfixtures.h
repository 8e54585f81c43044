#pragma once

// Thumbnails to print, made in the tests: an in-memory print source with
// records and pictures of our choosing, and storage files holding drawn
// pictures for the prints that go through a real file.

#include "printing/thumbprintsource.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QStandardPaths>

namespace PrintFixtures
{

/** A record of an image of width x height in folder, on a disk of driveType named volume. */
inline ThumbRecord record(const QString &path, int width, int height, int driveType = 3,
                          const QString &volume = QStringLiteral("DATA"), const QString &stream = QString())
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, path);
    record.setField(ThumbRecord::StreamName, stream.isEmpty() ? QStringLiteral("0.bmp") : stream);
    record.setField(ThumbRecord::ImageWidth, width);
    record.setField(ThumbRecord::ImageHeight, height);
    record.setField(ThumbRecord::DriveType, driveType);
    record.setField(ThumbRecord::VolumeName, volume);
    return record;
}

/** A picture of one colour. */
inline QImage plain(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/** Records and pictures held in memory. */
class MemorySource : public ThumbPrintSource
{
public:
    QList<ThumbRecord> records;
    QList<QImage> pictures; // null: none
    QList<bool> selected;
    ThumbPrintLook look;
    QString storageName = QStringLiteral("/photos/ZZBrwse.ltb");

    void add(const ThumbRecord &record, const QImage &picture = QImage())
    {
        records.append(record);
        pictures.append(picture);
        selected.append(false);
    }
    /** count records named photoN.jpg with a small picture each. */
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            add(record(QStringLiteral("/photos/photo%1.jpg").arg(i), 80, 60), plain(QSize(80, 60), Qt::red));
    }

    int RecordCount() const override { return int(records.size()); }
    ThumbRecord Record(int index) const override { return records.at(index); }
    bool Selected(int index) const override { return selected.at(index); }
    QImage Picture(int index) const override { return pictures.at(index); }
    QString StorageFileName() const override { return storageName; }
    ThumbPrintLook Look() const override { return look; }
};

/** BMP bytes of a picture, as a thumbnail stream holds them. */
inline QByteArray bmpBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

/**
 * A selection storage at path with count thumbnails "/photos/NAME" (names
 * given, or "image%03d.png"), each a 120 x 90 picture of its own hue.
 */
inline bool makeStorage(const QString &path, int count, QString *error)
{
    ThumbStorage storage;
    if (!storage.createUserStorage(path, 100, false)) {
        *error = storage.errorString();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("image%1.png").arg(i, 3, 10, QLatin1Char('0'));
        ThumbRecord thumb
            = record(QStringLiteral("/photos/") + name, 1200, 900, i % 2 ? 5 : 3, QStringLiteral("DISC%1").arg(i % 2));
        const QImage picture = plain(QSize(100, 75), QColor::fromHsv((i * 37) % 360, 255, 220));
        if (!storage.addThumbnail(thumb, bmpBytes(picture), QStringLiteral(".bmp"))) {
            *error = storage.errorString();
            return false;
        }
    }
    if (!storage.close()) {
        *error = storage.errorString();
        return false;
    }
    return true;
}

/** Runs a poppler tool; its standard output, or a null array when it fails. */
inline QByteArray poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    QByteArray out = process.readAllStandardOutput();
    if (out.isNull())
        out = QByteArray("");
    return out;
}

inline bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

/** The page count pdfinfo reads; -1 when it cannot. */
inline int pdfPages(const QString &pdf)
{
    const QByteArray info = poppler(QStringLiteral("pdfinfo"), {pdf});
    for (const QByteArray &line : info.split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

/** The text of page (1-based) as pdftotext reads it. */
inline QString pdfText(const QString &pdf, int page)
{
    const QString number = QString::number(page);
    return QString::fromUtf8(poppler(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                      QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

} // namespace PrintFixtures
