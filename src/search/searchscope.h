#pragma once

#include <QString>
#include <QStringList>

/**
 * Which catalogued storages a search reads. A search path that is a mount
 * point (what "Tous" fills the list with) selects every catalogue entry
 * under it; any other path selects exactly the entry of that folder, not
 * those of its subfolders. Folders are compared exactly, with case: file
 * names are case-sensitive here.
 */
namespace Search
{

/** The mount points of the mounted volumes, each with one final "/" (the "Tous" list). */
QStringList availableSearchRoots();

/** The dialog's paths: its items with the empty ones dropped, plus typed text that is not empty and not an item. */
QStringList searchPathsOf(const QStringList &items, const QString &typedText);

/** True when the catalogue entry lies in one of the search paths; mountPoints tells which paths are mount points. */
bool IsEntryInSearchPaths(const QString &entryLine, const QStringList &searchPaths, const QStringList &mountPoints);

/**
 * The storage file of a catalogue entry: folder + storage name when that
 * file exists, else dataFolder + storage name when that exists (storages of
 * removable disks live there), else folder + storage name all the same (its
 * opening then fails and the entry yields nothing). Empty only when the
 * entry names no folder or no storage.
 */
QString ResolveCatalogueFile(const QString &entryLine, const QString &dataFolder);

/**
 * The storages to read, in catalogue order: the entries in the search paths,
 * only those of fixed disks unless includeRemovable. A storage that two
 * entries resolve to is read once, at its first place.
 */
QStringList cataloguedStorages(const QStringList &catalogueLines, const QStringList &searchPaths, bool includeRemovable,
                               const QString &dataFolder, const QStringList &mountPoints = availableSearchRoots());

/**
 * The storages a run reads: the current file alone for that scope (none
 * when no file is shown), else the catalogued storages as above.
 */
QStringList storagesToSearch(int scope, const QString &currentFile, const QStringList &catalogueLines,
                             const QStringList &searchPaths, bool includeRemovable, const QString &dataFolder);

} // namespace Search
