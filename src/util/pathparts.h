#pragma once

#include <QString>

/**
 * The two parts of a path written with "/": the folder, with its final "/",
 * and the file name after it. Nothing is looked up on disk.
 */
namespace PathParts
{

/** "/photos/2024/a.jpg" gives "/photos/2024/"; a bare name has no folder (empty). */
QString folderPart(const QString &path);

/** "/photos/2024/a.jpg" gives "a.jpg"; a bare name is its own file name, a folder with a final "/" has none. */
QString fileNamePart(const QString &path);

} // namespace PathParts
