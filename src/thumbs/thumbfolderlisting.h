#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

/** The image files of one folder, as a folder storage lists them before it is made or brought up to date. */
namespace ThumbFolderListing
{

/** The masks of the image files a folder storage shows: Imaging::pictureFileMasks(). */
QStringList ImageMasks();

/**
 * The files of folder (not of its subfolders) that match ImageMasks()
 * without regard to case, sorted by path without regard to case. A file
 * whose name holds "|", CR or LF cannot be recorded and is left out (and
 * logged).
 */
QList<QFileInfo> ListImageFiles(const QString &folder);

/** What a folder storage keeps of the last listing of its folder. */
struct FolderListing {
    /** The files as ListImageFiles() found them. */
    QList<QFileInfo> found;
    /** Their full paths, in the same order. */
    QStringList files;
    /** For each, its full path, "|" and its date text as record field 2 has it. */
    QStringList fileDates;
    /** For each, whether it is a regular file once links are followed, as read with its date. */
    QList<bool> regularFiles;
};

/** Lists the image files of folder for a folder storage to be made or brought up to date. */
FolderListing ListFolder(const QString &folder);

} // namespace ThumbFolderListing
