#pragma once

#include "browse/catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

class ThumbStorage;

/**
 * The upkeep of storage files as a whole, without a window: whether a
 * storage is worth compacting, deleting the storage a grid showed with its
 * catalogue entry, and erasing catalogue entries with their storage files.
 * A storage file that another holder has open is never deleted; its entry
 * goes all the same, as it does when the file cannot be deleted.
 */
namespace Albums
{

/** How the thumbnails of a storage are stored, told by their stream names. */
enum class ThumbFormat { Unknown, Jpeg, Bitmap };

/**
 * The bytes one thumbnail is expected to take in a storage file made at
 * thumbSizeCreation pixels in format (bitmaps with or without the reduction
 * to 256 colours); 0 for a size outside the six the preferences offer or an
 * unknown format.
 */
int thumbnailSizeEstimate(int thumbSizeCreation, ThumbFormat format, bool thumb256Colors);

/**
 * The format of storage's first record that has a picture, by its stream's
 * extension (".jpg" or ".bmp", any case); Unknown when none has one.
 */
ThumbFormat storedFormat(const ThumbStorage &storage);

/**
 * The file size above which storage (open) is compacted: 1.5 times its
 * records times the estimate of its "ThumbSizeCreation", "Thumb256Colors"
 * and stored format; -1 when no estimate applies (not open, no record, no
 * or an unlisted size, no picture stream).
 */
qint64 compactingThreshold(const ThumbStorage &storage);

/** True when the storage's file is larger than compactingThreshold() (and that applies). */
bool NeedsCompacting(const ThumbStorage &storage);

/** How deleting a storage file went. */
struct DeleteResult {
    bool deleted = false;
    /** Another holder has it open: it was left alone. */
    bool inUse = false;
    QString errorString;
};

/** Deletes the storage file at path unless another holder has it open; a missing file is no error. */
DeleteResult deleteStorageFile(const QString &path);

/** What a grid showed, taken before it closes (closing clears the disk identity). */
struct CurrentStorage {
    QString fileName;
    /** The folder shown, without its final "/"; empty for a file opened directly. */
    QString searchDirectory;
    int driveType = -1;
    QString diskSerial;
};

struct DeleteCurrentOutcome {
    DeleteResult file;
    /** The catalogue entry removed, or -1; later entries moved down by one. */
    int removedEntry = -1;
};

/**
 * Deletes the storage file current (which its holder has closed) and its
 * catalogue entry; the entry goes even when the file could not be deleted.
 * The entry is the one naming this file (in its folder or in dataFolder),
 * else the one of the folder on the disk current names: a disc browsed out
 * of its drive has the disk identity of whatever holds its place. A
 * selection or album file has no entry.
 */
DeleteCurrentOutcome DeleteCurrentStorage(const CurrentStorage &current, Browse::Catalogue &catalogue,
                                          const QString &dataFolder);

/**
 * The storage file of an entry: in its folder when one of that name is
 * there, else in the data folder.
 */
QString entryStorageFile(const Browse::CatalogueEntry &entry, const QString &dataFolder);

/**
 * Deletes the storage file of catalogue entry index (a failure, a missing
 * file or one in use leaves the file but not the entry) and the entry.
 * False for an index outside the catalogue.
 */
bool EraseCatalogueEntry(Browse::Catalogue &catalogue, int index, const QString &dataFolder,
                         DeleteResult *file = nullptr);

/**
 * The order in which to erase several entries: each valid index once, from
 * the highest down, so that erasing one moves none of those still to come
 * (the tree shows entries in disk order, not in catalogue order).
 */
QList<int> eraseOrder(const QList<int> &indices, int entryCount);

/** Erases the entries indices name, exactly those; returns how many were erased. */
int eraseCatalogueEntries(Browse::Catalogue &catalogue, const QList<int> &indices, const QString &dataFolder);

/**
 * The entries of folder (compared with one final "/" and with case), on the
 * disk with serial when it is not empty, in catalogue order.
 */
QList<int> entriesOfFolder(const Browse::Catalogue &catalogue, const QString &folder,
                           const QString &serial = QString());

} // namespace Albums
