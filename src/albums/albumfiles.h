#pragma once

#include <QCoreApplication>
#include <QString>

class ThumbStorage;

/**
 * The user's own storage files: the kinds the open dialog accepts, and
 * saving a copy of the storage a grid shows. Both work on thumbnails and
 * records only; image files are never copied.
 */
namespace Albums
{

/** The open dialog's filter: every kind first, then one entry per kind. */
QString openFilter();
/** The save dialog's filter: the single kind it writes, a selection file. */
QString saveFilter();
/** The extension the save dialog adds to a name typed without one. */
inline const QString DefaultSaveSuffix = QStringLiteral("lts");
/** name with ".lts" added when it has no extension of its own. */
QString withDefaultSuffix(const QString &name);

/**
 * True when another holder (a grid of this window, another program) has the
 * storage file at path open: such a file is neither deleted nor replaced.
 */
bool storageInUse(const QString &path);

/**
 * Copies the storage file source to target through a temporary file in
 * target's folder that is renamed over target once it is whole, so a failed
 * copy leaves target as it was and source is only read. Refused when target
 * is a symbolic link, a folder, source itself, or a storage in use.
 */
[[nodiscard]] bool copyStorageFile(const QString &source, const QString &target, QString *errorString);

/**
 * Saves a copy of the open storage as target: the records and header changed
 * since it was opened are saved first, so the copy holds what the grid
 * shows; the storage stays open. Nothing happens, with a message, when the
 * storage is not open or holds no record. A target naming the storage's own
 * file only saves it.
 */
[[nodiscard]] bool saveStorageCopy(ThumbStorage &storage, const QString &target, QString *errorString);

} // namespace Albums
