#include "thumbs/thumbfolderlisting.h"

#include "imaging/picturefiles.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbsort.h"

#include <QDir>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcFolderListing, "vistello.thumbs.listing")

namespace ThumbFolderListing
{

QStringList ImageMasks()
{
    return Imaging::pictureFileMasks();
}

QList<QFileInfo> ListImageFiles(const QString &folder)
{
    QDir dir(folder);
    // Name filters of QDir ignore case unless told otherwise: PHOTO.JPG is listed.
    const QFileInfoList entries = dir.entryInfoList(ImageMasks(), QDir::Files);
    QList<QFileInfo> files;
    files.reserve(entries.size());
    for (const QFileInfo &info : entries) {
        if (!ThumbRecord::isStorableText(info.absoluteFilePath())) {
            qCInfo(lcFolderListing) << "left out, its name cannot be stored in a record:" << info.absoluteFilePath();
            continue;
        }
        files.append(info);
    }
    const ThumbSort::TextOrder order;
    std::stable_sort(files.begin(), files.end(), [&](const QFileInfo &a, const QFileInfo &b) {
        return order(a.absoluteFilePath(), b.absoluteFilePath());
    });
    return files;
}

FolderListing ListFolder(const QString &folder)
{
    FolderListing listing;
    listing.found = ListImageFiles(folder);
    for (const QFileInfo &info : std::as_const(listing.found)) {
        const QString path = info.absoluteFilePath();
        listing.files.append(path);
        listing.fileDates.append(path + ThumbRecord::Separator + ThumbRecord::dateTimeText(info.lastModified()));
    }
    return listing;
}

} // namespace ThumbFolderListing
