/*
 * Splits path text at its last "/"; with none, -1 + 1 cuts at 0.
 */
#include "util/pathparts.h"

namespace PathParts
{

QString folderPart(const QString &path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString fileNamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace PathParts
