/*
 * Carries out copy, move and delete commands on the files behind a grid's records, then makes the
 * grid match the disk. A command first gathers source paths and one provisional change entry per
 * record, then runs the file operation, drops the entries of files that a move or delete left in
 * place, and applies the rest. Records whose disk is not mounted are kept apart from those whose
 * file is missing, so that unplugging a disk does not cost them their thumbnails.
 */
#include "fileops/performfileop.h"

#include "platform/volumes.h"
#include "thumbs/thumbrecord.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace FileOps
{
namespace
{

/** The serials of the mounted volumes, asked once per command. */
class PresentDisks
{
public:
    // Reads the volume table on the first question and answers later ones from the set. Serials
    // are upper-cased on both sides, so the comparison ignores case.
    bool contains(const QString &serial)
    {
        if (!m_known) {
            const QList<Platform::VolumeInfo> volumes = Platform::volumeTable().volumes();
            for (const Platform::VolumeInfo &volume : volumes)
                m_serials.insert(volume.serial.toUpper());
            // Set apart from the set's content, so that an empty volume list is not asked for
            // again.
            m_known = true;
        }
        return m_serials.contains(serial.toUpper());
    }

private:
    bool m_known = false;
    QSet<QString> m_serials;
};

bool diskPresent(const ThumbRecord &record, PresentDisks &disks)
{
    const QString serial = record.field(ThumbRecord::VolumeSerial);
    // A record without a serial counts as present, since there is no disk to look for.
    return serial.isEmpty() || disks.contains(serial);
}

bool fromCdRom(const ThumbRecord &record)
{
    return record.driveType() == qint64(Platform::DriveType::CdRom);
}

} // namespace

bool RecordDiskPresent(const ThumbRecord &record)
{
    // Reads the volumes afresh on each call; loops over many records share one PresentDisks
    // through diskPresent() instead.
    PresentDisks disks;
    return diskPresent(record, disks);
}

QString ExistingImageFile(ChangeTarget &grid, int index)
{
    const ThumbRecord record = grid.storage().record(index);
    const QString path = record.imagePath();
    if (path.isEmpty() || !QFileInfo(path).isFile() || !RecordDiskPresent(record))
        return QString();
    return path;
}

DragFiles CollectDragFiles(ChangeTarget &grid)
{
    DragFiles drag;
    PresentDisks disks;
    const ThumbStorage &storage = grid.storage();
    for (int i = 0; i < storage.recordCount(); ++i) {
        if (!grid.isSelected(i))
            continue;
        const ThumbRecord record = storage.record(i);
        // A record on an absent disk goes in neither list: its file can't be dragged, and calling
        // it missing would let a later command change the record.
        if (!diskPresent(record, disks))
            continue;
        if (QFileInfo(record.imagePath()).isFile())
            drag.files.append(record.imagePath());
        else
            drag.missingFiles.append(i);
    }
    return drag;
}

ChangeResult ImageRewritten(ChangeTarget &grid, int index, SourceOpener *opener, ChangeHost *host)
{
    ChangeList list;
    const QString path = grid.storage().record(index).imagePath();
    if (path.isEmpty())
        return ChangeResult();
    // The entry names the image's own path as its target, because the file was rewritten where it
    // stands.
    list.add(grid.browserFileName(), index, ChangeCode::Rewritten, path);
    return ApplyChangeList(grid, list, opener, host);
}

ChangeCode changeCodeOf(FileOperationKind operation)
{
    switch (operation) {
    case FileOperationKind::Copy:
        return ChangeCode::Copied;
    case FileOperationKind::Delete:
        return ChangeCode::Deleted;
    case FileOperationKind::Move:
        break;
    }
    // Move leaves the switch and returns here, so the function has a return value on every path.
    return ChangeCode::Moved;
}

FileOperationOutcome PerformFileOperation(ChangeTarget &grid, const FileOperationRequest &request,
                                          FileOperationHost &fileHost, SourceOpener *opener, ChangeHost *changeHost)
{
    FileOperationOutcome outcome;
    const ThumbStorage &storage = grid.storage();
    if (!storage.isOpen())
        return outcome;
    const ChangeCode code = changeCodeOf(request.operation);
    const QString target = withFinalSeparator(request.target);
    const QString browserFileName = grid.browserFileName();
    QStringList sources;
    QSet<QString> fromCd;
    // Shared by the whole selection, so the volumes are read at most once per command.
    PresentDisks disks;

    if (request.fromSelection) {
        for (int i = 0; i < storage.recordCount(); ++i) {
            if (!grid.isSelected(i))
                continue;
            const ThumbRecord record = storage.record(i);
            // Out of reach is not missing: an absent disk keeps its records.
            if (!diskPresent(record, disks)) {
                outcome.absentFiles.append(i);
                continue;
            }
            const QString path = record.imagePath();
            if (QFileInfo(path).isFile()) {
                sources.append(path);
                if (fromCdRom(record))
                    fromCd.insert(path);
                // Added before the operation runs, when its result is not yet known; a move or
                // delete prunes these entries afterwards.
                outcome.changes.add(browserFileName, i, code, target);
            } else {
                outcome.missingFiles.append(i);
                // The empty target sets this entry apart: there is no file to transfer, only a
                // record to update.
                outcome.changes.add(browserFileName, i, code, QString());
            }
        }
    } else {
        // A dropped file belongs to the first record whose image path is
        // exactly its path. One pass over the records finds them all, and
        // only the dropped paths are held, however large the storage.
        QHash<QString, int> byPath;
        for (const QString &path : request.files)
            byPath.insert(path, -1);
        // Counts distinct paths, as the hash merges duplicates: three dropped files with one
        // repeated give 2. The scan stops as soon as it reaches 0.
        int unfound = int(byPath.size());
        for (int i = 0; unfound > 0 && i < storage.recordCount(); ++i) {
            const auto found = byPath.find(storage.recordField(i, ThumbRecord::ImagePath));
            // The test for a negative value keeps the first matching record and stops a second one
            // from lowering the count again.
            if (found != byPath.end() && *found < 0) {
                *found = i;
                --unfound;
            }
        }
        for (const QString &path : request.files) {
            sources.append(path);
            const int i = byPath.value(path, -1);
            // A file dropped from elsewhere has no record: it is still copied, moved or deleted,
            // but gives no change entry.
            if (i < 0)
                continue;
            if (fromCdRom(storage.record(i)))
                fromCd.insert(path);
            outcome.changes.add(browserFileName, i, code, target);
        }
        for (int m : request.missingFiles) {
            // These indices date from the start of the drag, so they are checked against the
            // present record count.
            if (m >= 0 && m < storage.recordCount())
                outcome.changes.add(browserFileName, m, code, QString());
        }
        outcome.missingFiles = request.missingFiles;
    }

    if (!sources.isEmpty() && !target.isEmpty()) {
        FileOperation operation(request.operation, fileHost);
        operation.setDestination(target);
        operation.setAllowUndo(request.allowUndo);
        operation.setMakeWritable(fromCd);
        outcome.files = operation.run(sources);
        outcome.ran = true;
    }
    // Missing files alone are enough to update the grid, even when there was nothing to run the
    // operation on.
    if (outcome.ran || !outcome.missingFiles.isEmpty()) {
        // Only the records of files really gone lose their thumbnails (and
        // those of files that were missing before the command).
        if (request.operation != FileOperationKind::Copy) {
            // The disk decides, not the operation's results: if three files are moved and one is
            // skipped, that one still exists and its entry goes, leaving two. A dangling link also
            // counts as still there.
            outcome.changes.removeIf([&storage](const ChangeEntry &entry) {
                const QString path = storage.recordField(entry.index, ThumbRecord::ImagePath);
                return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
            });
        }
        outcome.applied = ApplyChangeList(grid, outcome.changes, opener, changeHost);
    } else {
        // Nothing ran, so the outcome must not report entries that were never applied.
        outcome.changes.clear();
    }
    return outcome;
}

} // namespace FileOps
