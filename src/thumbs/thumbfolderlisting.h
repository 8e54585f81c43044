#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

/** The image files of one folder, as a folder storage lists them before it is made or brought up to date. */
namespace ThumbFolderListing
{

/** The masks of the image files a folder storage shows: "*.bmp", "*.dib", ... "*.pcd". */
QStringList ImageMasks();

/**
 * The files of folder (not of its subfolders) that match ImageMasks()
 * without regard to case, sorted by path without regard to case. A file
 * whose name holds "|", CR or LF cannot be recorded and is left out (and
 * logged).
 */
QList<QFileInfo> ListImageFiles(const QString &folder);

} // namespace ThumbFolderListing
