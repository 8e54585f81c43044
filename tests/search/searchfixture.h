#pragma once

#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

/** Storages and image files for the search tests, written directly: the search never decodes a picture. */
namespace SearchFixture
{

/** A record of an image in folder (ending with "/"), with the fields the search reads. */
struct Image {
    QString name{};
    QString categories{};
    QString keywords{};
    QString description{};
    qint64 size = 2000;
    QString date = QStringLiteral("14/07/2024 10:30:00");
    QString colors = QStringLiteral("16000000");
    int width = 640;
    int height = 480;
};

inline ThumbRecord recordOf(const QString &folder, const Image &image, const QString &label, const QString &serial,
                            int driveType)
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, folder + image.name);
    record.setField(ThumbRecord::FileDateTime, image.date);
    record.setField(ThumbRecord::FileSize, image.size);
    const qsizetype dot = image.name.lastIndexOf(u'.');
    record.setField(ThumbRecord::FileExtension, dot < 0 ? QString() : image.name.mid(dot));
    record.setField(ThumbRecord::ColorClass, image.colors);
    record.setField(ThumbRecord::ImageWidth, image.width);
    record.setField(ThumbRecord::ImageHeight, image.height);
    record.setField(ThumbRecord::ImagePixels, qint64(image.width) * image.height);
    record.setField(ThumbRecord::VolumeName, label);
    record.setField(ThumbRecord::DriveType, driveType);
    record.setField(ThumbRecord::VolumeSerial, serial);
    record.setField(ThumbRecord::Categories, image.categories);
    record.setField(ThumbRecord::Keywords, image.keywords);
    record.setField(ThumbRecord::Description, image.description);
    return record;
}

/**
 * Writes the folder storage at storagePath for the images of folder, each
 * with a small picture stream naming it; makes the image files too when
 * makeFiles. Returns false with the storage's error.
 */
inline bool writeStorage(const QString &storagePath, const QString &folder, const QList<Image> &images,
                         const QString &label, const QString &serial, int driveType, bool makeFiles = true)
{
    QDir().mkpath(folder);
    QDir().mkpath(QFileInfo(storagePath).absolutePath());
    ThumbStorage storage;
    if (!storage.createFolderStorage(storagePath, folder, 120, false))
        return false;
    for (const Image &image : images) {
        if (makeFiles) {
            QFile file(folder + image.name);
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
        if (!storage.addThumbnail(recordOf(folder, image, label, serial, driveType), image.name.toUtf8(),
                                  QStringLiteral(".jpg")))
            return false;
    }
    return storage.close();
}

/** The image paths of a storage's records, in order. */
inline QStringList imagePaths(const QString &storagePath)
{
    ThumbStorage storage;
    QStringList paths;
    if (!storage.open(storagePath, ThumbStorage::OpenMode::ReadOnly))
        return {QStringLiteral("cannot open: ") + storage.errorString()};
    for (int i = 0; i < storage.recordCount(); ++i)
        paths.append(storage.record(i).imagePath());
    return paths;
}

} // namespace SearchFixture
