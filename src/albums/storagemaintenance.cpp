/*
 * Decides when a thumbnail storage file has grown enough to be compacted, and deletes storage
 * files along with their catalogue entries. The size check multiplies the record count by a
 * measured estimate chosen from the storage's header and stored picture format, then compares the
 * result with the file on disk. Deletions go through deleteStorageFile(), which leaves a file held
 * elsewhere in place; the catalogue entry is removed even then.
 */
#include "albums/storagemaintenance.h"

#include "albums/albumfiles.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <array>

Q_LOGGING_CATEGORY(lcMaintenance, "vistello.albums.maintenance")

namespace Albums
{

namespace
{

// One row of measured sizes: the creation size in pixels, then the bytes for each way of storing
// the picture.
struct SizeEstimate {
    int thumbSize;
    int jpeg;
    int bitmap256;
    int bitmapTrueColour;
};

// Bytes per thumbnail in a storage file, measured for the creation sizes the
// preferences offer; no other size is estimated.
constexpr std::array<SizeEstimate, 6> Estimates = {{
    {64, 3050, 4500, 6900},
    {84, 4300, 6300, 10000},
    {100, 5300, 8250, 14500},
    {120, 7500, 11800, 21200},
    {160, 11500, 19800, 37400},
    {200, 16700, 30000, 57800},
}};

} // namespace

int thumbnailSizeEstimate(int thumbSizeCreation, ThumbFormat format, bool thumb256Colors)
{
    const auto found = std::find_if(Estimates.begin(), Estimates.end(), [thumbSizeCreation](const SizeEstimate &e) {
        return e.thumbSize == thumbSizeCreation;
    });
    // Only exact sizes match: 100 has an estimate, 110 gives 0, which compactingThreshold() turns
    // into "no threshold".
    if (found == Estimates.end())
        return 0;
    switch (format) {
    case ThumbFormat::Jpeg:
        return found->jpeg;
    case ThumbFormat::Bitmap:
        return thumb256Colors ? found->bitmap256 : found->bitmapTrueColour;
    case ThumbFormat::Unknown:
        break;
    }
    return 0;
}

// The first record that has a stream decides for the whole storage; later records are not looked
// at, even when that first suffix is neither jpg nor bmp.
ThumbFormat storedFormat(const ThumbStorage &storage)
{
    // The stream's own extension says how the picture is stored; the image
    // file's extension (field 4) would say nothing of it.
    for (int i = 0; i < storage.recordCount(); ++i) {
        const QString stream = storage.recordField(i, ThumbRecord::StreamName);
        if (!ThumbRecord::hasStream(stream))
            continue;
        const QString suffix = QFileInfo(stream).suffix().toLower();
        if (suffix == QLatin1String("jpg"))
            return ThumbFormat::Jpeg;
        if (suffix == QLatin1String("bmp"))
            return ThumbFormat::Bitmap;
        return ThumbFormat::Unknown;
    }
    return ThumbFormat::Unknown;
}

// Returns the file size in bytes above which compacting is due, or -1 when it can't be told:
// storage closed or empty, header size unreadable, or no estimate. For 100 JPEG records of size
// 100 it is 100 x 5300 x 3 / 2 = 795000.
qint64 compactingThreshold(const ThumbStorage &storage)
{
    if (!storage.isOpen() || storage.recordCount() == 0)
        return -1;
    bool ok = false;
    const int size = storage.headerValue(QStringLiteral("ThumbSizeCreation")).toInt(&ok);
    if (!ok)
        return -1;
    // Only the exact text "True" selects the 256-colour estimate; a missing or different value
    // means true colour.
    const bool colours256 = storage.headerValue(QStringLiteral("Thumb256Colors")) == QLatin1String("True");
    const int estimate = thumbnailSizeEstimate(size, storedFormat(storage), colours256);
    if (estimate <= 0)
        return -1;
    // 1.5 x n x E is a whole number: every estimate is even.
    return qint64(storage.recordCount()) * estimate * 3 / 2;
}

bool NeedsCompacting(const ThumbStorage &storage)
{
    const qint64 threshold = compactingThreshold(storage);
    // An unknown threshold must stop here, since any real file size would exceed -1.
    if (threshold < 0)
        return false;
    const qint64 fileSize = QFileInfo(storage.path()).size();
    return fileSize > 0 && fileSize > threshold;
}

DeleteResult deleteStorageFile(const QString &path)
{
    DeleteResult result;
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone needs the second test to be deleted
    // too. An empty path or an absent file returns the untouched result, without a message.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return result;
    // This check comes before the removal because some systems let an open file be unlinked, and
    // its holder would go on writing to a file without a name.
    if (storageInUse(path)) {
        result.inUse = true;
        result.errorString
            = QCoreApplication::translate("Albums", "%1 est ouvert ailleurs : il n'est pas effacé").arg(path);
        qCInfo(lcMaintenance).noquote() << result.errorString;
        return result;
    }
    QFile file(path);
    result.deleted = file.remove();
    if (!result.deleted) {
        result.errorString = path + QStringLiteral(": ") + file.errorString();
        qCInfo(lcMaintenance).noquote() << "not deleted:" << result.errorString;
    }
    return result;
}

DeleteCurrentOutcome DeleteCurrentStorage(const CurrentStorage &current, Browse::Catalogue &catalogue,
                                          const QString &dataFolder)
{
    DeleteCurrentOutcome outcome;
    outcome.file = deleteStorageFile(current.fileName);
    // Only a folder's own storage has an entry; it goes whatever became of the file.
    if (ThumbStorage::kindOf(current.fileName) != StorageKind::Folder || current.searchDirectory.isEmpty())
        return outcome;
    const QString file = QDir::cleanPath(current.fileName);
    // An entry names the file when its storage name, placed in the entry's own folder or in the
    // data folder, gives the same cleaned path. The comparison is case-sensitive.
    const auto namesFile = [&](int i) {
        const Browse::CatalogueEntry entry = catalogue.entry(i);
        if (entry.storageName.isEmpty())
            return false;
        const QString inFolder = QDir::cleanPath(Browse::withFinalSlash(entry.folder) + entry.storageName);
        const QString inData = QDir::cleanPath(Browse::withFinalSlash(dataFolder) + entry.storageName);
        return file == inFolder || (!dataFolder.isEmpty() && file == inData);
    };
    const int byDisk = catalogue.FindCatalogueEntry(current.searchDirectory, current.diskSerial, current.driveType);
    // The entry found by folder and disk comes first if it names the deleted file, then the first
    // entry that does; failing both, the one found by folder and disk is taken anyway.
    int index = byDisk >= 0 && namesFile(byDisk) ? byDisk : -1;
    for (int i = 0; i < catalogue.count() && index < 0; ++i)
        if (namesFile(i))
            index = i;
    if (index < 0)
        index = byDisk;
    if (index >= 0) {
        catalogue.RemoveCatalogueEntry(index);
        outcome.removedEntry = index;
    }
    return outcome;
}

// Prefers the file in the entry's own folder when it exists there; otherwise gives the data folder
// path without checking that it exists. The caller must rule out an empty storage name, which
// would yield the data folder itself.
QString entryStorageFile(const Browse::CatalogueEntry &entry, const QString &dataFolder)
{
    const QString inFolder = Browse::withFinalSlash(entry.folder) + entry.storageName;
    if (!entry.folder.isEmpty() && !entry.storageName.isEmpty() && QFileInfo::exists(inFolder))
        return inFolder;
    return Browse::withFinalSlash(dataFolder) + entry.storageName;
}

bool EraseCatalogueEntry(Browse::Catalogue &catalogue, int index, const QString &dataFolder, DeleteResult *file)
{
    if (index < 0 || index >= catalogue.count())
        return false;
    // The entry is copied because its folder and name are needed before it is removed below.
    const Browse::CatalogueEntry entry = catalogue.entry(index);
    // An entry without a storage name must not reach the data folder itself.
    DeleteResult deleted;
    if (!entry.storageName.isEmpty())
        deleted = deleteStorageFile(entryStorageFile(entry, dataFolder));
    if (file)
        *file = deleted;
    // The entry goes even when its file could not be deleted, so true means "entry removed"; the
    // file's fate is told only through the optional result.
    catalogue.RemoveCatalogueEntry(index);
    return true;
}

// Drops out-of-range and repeated indices and sorts the rest from high to low: {2, 5, 2, 9} with 6
// entries gives {5, 2}.
QList<int> eraseOrder(const QList<int> &indices, int entryCount)
{
    QList<int> order;
    for (int index : indices)
        if (index >= 0 && index < entryCount && !order.contains(index))
            order.append(index);
    std::sort(order.begin(), order.end(), std::greater<int>());
    return order;
}

int eraseCatalogueEntries(Browse::Catalogue &catalogue, const QList<int> &indices, const QString &dataFolder)
{
    int erased = 0;
    // Going from the highest index down keeps the remaining ones valid, as a removal can only
    // shift the entries after it. The count is read once, before the first removal.
    for (int index : eraseOrder(indices, catalogue.count()))
        erased += EraseCatalogueEntry(catalogue, index, dataFolder) ? 1 : 0;
    return erased;
}

// Gives the matching indices in ascending order. An empty serial accepts the folder on every disk;
// otherwise the serial must match, ignoring case, while the folder is compared with case.
QList<int> entriesOfFolder(const Browse::Catalogue &catalogue, const QString &folder, const QString &serial)
{
    QList<int> found;
    const QString key = Browse::withFinalSlash(folder);
    for (int i = 0; i < catalogue.count(); ++i) {
        const Browse::CatalogueEntry entry = catalogue.entry(i);
        if (Browse::withFinalSlash(entry.folder) == key
            && (serial.isEmpty() || entry.diskSerial.compare(serial, Qt::CaseInsensitive) == 0))
            found.append(i);
    }
    return found;
}

} // namespace Albums
