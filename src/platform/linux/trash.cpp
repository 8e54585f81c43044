#include "platform/trash.h"

#include <QDir>
#include <QStandardPaths>

namespace Platform
{

bool isInTrash(const QString &path)
{
    // The freedesktop trash: the user's under the data home ("Trash"), and on
    // each volume a shared ".Trash/<uid>" or a per-user ".Trash-<uid>" at its top.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QString userTrash = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                              + QStringLiteral("/Trash"));
    if (clean == userTrash || clean.startsWith(userTrash + QLatin1Char('/')))
        return true;
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part == QLatin1String(".Trash") || part.startsWith(QLatin1String(".Trash-")))
            return true;
    return false;
}

} // namespace Platform
