#pragma once

// Folders of pictures and their storage files for the tests of file
// operations: JPEG files drawn here, folder storages made from them as
// opening the folder would, and selections copied from those storages.

#include "thumbs/makingfixtures.h"
#include "thumbs/thumbmaker.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace FileOpsFixtures
{

inline ThumbMakingOptions making(const QString &folder = QString())
{
    ThumbMakingOptions options;
    options.thumbSizeCreation = 32;
    options.thumbStoreExt = QStringLiteral(".jpg");
    options.jobs = 1;
    if (!folder.isEmpty())
        options.readDiskOf(folder);
    return options;
}

/** Writes a small JPEG picture for each name into folder (created when missing). */
inline bool writePictures(const QString &folder, const QStringList &names)
{
    if (!QDir().mkpath(folder))
        return false;
    int seed = 0;
    for (const QString &name : names) {
        if (!MakingFixtures::writeImage(QDir(folder).filePath(name), MakingFixtures::colourful(QSize(40, 30), ++seed)))
            return false;
    }
    return true;
}

/** Writes the pictures and the folder storage "ZZBrwse.ltb" of folder holding them; its path, or empty. */
inline QString folderStorage(const QString &folder, const QStringList &names)
{
    if (!writePictures(folder, names))
        return QString();
    const QString folderPath = QDir(folder).absolutePath() + u'/';
    QStringList files;
    for (const QString &name : names)
        files.append(folderPath + name);
    const QString path = folderPath + QStringLiteral("ZZBrwse.ltb");
    ThumbStorage storage;
    ThumbMakerHost host;
    ThumbMaker maker(storage, host, making(folderPath));
    if (!maker.createFolderStorage(path, folderPath, files) || !storage.close())
        return QString();
    return path;
}

/** A selection file at path holding the thumbnails of images, copied from the storages that hold them. */
inline bool selectionStorage(const QString &path, const QStringList &storages, const QStringList &images)
{
    ThumbStorage selection;
    if (!selection.createUserStorage(path, 32, true))
        return false;
    for (const QString &storagePath : storages) {
        ThumbStorage source;
        if (!source.open(storagePath, ThumbStorage::OpenMode::ReadOnly))
            return false;
        for (const QString &image : images) {
            const int index = source.findImage(image);
            if (index >= 0 && !selection.copyThumbnailFrom(source, index))
                return false;
        }
        if (!source.close())
            return false;
    }
    return selection.close();
}

/** The image paths of the records of the storage file at path, read afresh. */
inline QStringList imagesOf(const QString &path)
{
    ThumbStorage storage;
    if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly))
        return {QStringLiteral("<cannot open>")};
    return MakingFixtures::fields(storage, ThumbRecord::ImagePath);
}

/** The names of the picture streams the storage file at path holds. */
inline QStringList streamsOf(const QString &path)
{
    ThumbStorage storage;
    if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly))
        return {QStringLiteral("<cannot open>")};
    QStringList streams;
    for (int n = 0; n <= storage.maxNumber() + 1; ++n) {
        for (const QString &ext : {QStringLiteral(".jpg"), QStringLiteral(".bmp")}) {
            if (storage.hasThumbnailStream(QString::number(n) + ext))
                streams.append(QString::number(n) + ext);
        }
    }
    return streams;
}

} // namespace FileOpsFixtures
