/*
 * Turns the search dialog's choices into the ordered list of storage files to read. For a
 * catalogue search, each catalogue line is first filtered by folder and drive type, then resolved
 * to a file path, and repeated paths are dropped. The functions keep no state between calls;
 * folders are compared as strings after both sides get a final slash.
 */
#include "search/searchscope.h"

#include "browse/catalogue.h"
#include "platform/volumes.h"

#include <QFileInfo>
#include <QSet>

namespace Search
{

QStringList availableSearchRoots()
{
    QStringList roots;
    for (const Platform::VolumeInfo &volume : Platform::volumeTable().volumes()) {
        if (volume.driveType == Platform::DriveType::Unknown || volume.driveType == Platform::DriveType::NoRootFolder)
            continue;
        const QString root = Browse::withFinalSlash(volume.mountPoint);
        if (!roots.contains(root))
            roots.append(root);
    }
    return roots;
}

QStringList searchPathsOf(const QStringList &items, const QString &typedText)
{
    QStringList paths;
    for (const QString &item : items)
        if (!item.isEmpty())
            paths.append(item);
    // Typed text equal to a listed item is not added twice; repeats within items themselves stay.
    if (!typedText.isEmpty() && !items.contains(typedText))
        paths.append(typedText);
    return paths;
}

bool IsEntryInSearchPaths(const QString &entryLine, const QStringList &searchPaths, const QStringList &mountPoints)
{
    const QString folder = Browse::withFinalSlash(Browse::CatalogueEntry::fromLine(entryLine).folder);
    if (folder.isEmpty())
        return false;
    for (const QString &path : searchPaths) {
        const QString wanted = Browse::withFinalSlash(path);
        if (wanted.isEmpty())
            continue;
        // A mount point takes in its whole tree, any other path only that exact folder: with
        // "/media/usb/" mounted, "/media/usb/a/" matches, while an unmounted "/home/x/" does not
        // match "/home/x/y/". The final slash keeps "/media/usb2/" from matching "/media/usb/".
        if (mountPoints.contains(wanted) ? folder.startsWith(wanted) : folder == wanted)
            return true;
    }
    return false;
}

QString ResolveCatalogueFile(const QString &entryLine, const QString &dataFolder)
{
    const Browse::CatalogueEntry entry = Browse::CatalogueEntry::fromLine(entryLine);
    if (entry.folder.isEmpty() || entry.storageName.isEmpty())
        return QString();
    const QString inFolder = Browse::withFinalSlash(entry.folder) + entry.storageName;
    if (QFileInfo(inFolder).isFile())
        return inFolder;
    const QString inData = Browse::withFinalSlash(dataFolder) + entry.storageName;
    if (!dataFolder.isEmpty() && QFileInfo(inData).isFile())
        return inData;
    // With no file in either place the catalogued path is still returned, so the run can count the
    // storage as missing.
    return inFolder;
}

QStringList cataloguedStorages(const QStringList &catalogueLines, const QStringList &searchPaths, bool includeRemovable,
                               const QString &dataFolder, const QStringList &mountPoints)
{
    QStringList storages;
    QSet<QString> seen;
    for (const QString &line : catalogueLines) {
        if (!IsEntryInSearchPaths(line, searchPaths, mountPoints))
            continue;
        if (!includeRemovable && Browse::CatalogueEntry::fromLine(line).driveTypeNumber() != 3)
            continue;
        const QString storage = ResolveCatalogueFile(line, dataFolder);
        if (storage.isEmpty() || seen.contains(storage))
            continue;
        seen.insert(storage);
        // First appearance sets the position, and SearchRun delivers its matches in this order.
        storages.append(storage);
    }
    return storages;
}

QStringList storagesToSearch(int scope, const QString &currentFile, const QStringList &catalogueLines,
                             const QStringList &searchPaths, bool includeRemovable, const QString &dataFolder)
{
    // Scope 0 ignores the catalogue, paths and removable setting; an empty current file gives an
    // empty list.
    if (scope == 0)
        return currentFile.isEmpty() ? QStringList() : QStringList{QFileInfo(currentFile).absoluteFilePath()};
    return cataloguedStorages(catalogueLines, searchPaths, includeRemovable, dataFolder);
}

} // namespace Search
