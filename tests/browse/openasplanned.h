#pragma once

#include "browse/folderplacement.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbmaker.h"
#include "thumbs/thumbstorage.h"

#include <QFile>
#include <QImage>
#include <QTest>

// What the browsing tests share: small fixture files, and opening a planned
// storage the way the grid does, without a window.
namespace BrowseTest
{

inline void writeImage(const QString &path)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path, "PNG"));
}

inline void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Opens the planned storage as the grid does, without a window: creates, updates or only reads it. */
inline Browse::OpenFolderResult openAsPlanned(const Browse::OpenFolderPlan &plan)
{
    Browse::OpenFolderResult result;
    ThumbStorage storage;
    ThumbMakerHost host;
    ThumbMakingOptions options;
    options.jobs = 1;
    options.readDiskOf(plan.folder);
    ThumbMaker maker(storage, host, options);
    const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(plan.folder);
    if (plan.mode == TPerformOperation::poCreateOpen) {
        // A folder without images: the grid stays closed and makes no file.
        if (listing.files.isEmpty())
            return result;
        if (!maker.createFolderStorage(plan.storagePath(), plan.folder, listing.files))
            result.error = ThumbStorage::ErrorKind::Storage;
    } else {
        const auto mode = plan.readsFolder() ? ThumbStorage::OpenMode::ReadWrite : ThumbStorage::OpenMode::ReadOnly;
        if (!storage.open(plan.storagePath(), mode)) {
            result.error = storage.errorKind();
            return result;
        }
        if (plan.readsFolder()) {
            maker.setSortedRecords(true);
            maker.refreshFolder(listing.files, listing.fileDates);
        }
    }
    result.recordCount = storage.recordCount();
    if (storage.isOpen() && !storage.close())
        result.error = storage.errorKind();
    return result;
}

} // namespace BrowseTest
