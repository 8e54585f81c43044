#pragma once

#include "fileops/applychanges.h"
#include "fileops/changelist.h"
#include "fileops/changetarget.h"
#include "fileops/fileoperation.h"

#include <QList>
#include <QString>
#include <QStringList>

class ThumbRecord;

namespace FileOps
{

/** One command on the files of a grid: the selected thumbnails' files, or the files of a drop. */
struct FileOperationRequest {
    FileOperationKind operation = FileOperationKind::Copy;
    /** The destination folder; for a delete, the folder of the grid's storage file. */
    QString target;
    /** A delete goes to the trash; false deletes for good. */
    bool allowUndo = true;
    /** Act on the selected thumbnails (true) or on files (a drop). */
    bool fromSelection = true;
    QStringList files;
    /** For a drop: the selected records whose files were missing when the drag began. */
    QList<int> missingFiles;
};

/** What a file command did. */
struct FileOperationOutcome {
    FileOperationResult files;
    /** The selected records whose image files do not exist (their disk being present). */
    QList<int> missingFiles;
    /** The selected records left alone because their disk is not mounted. */
    QList<int> absentFiles;
    /** The change entries applied to the grid. */
    ChangeList changes;
    ChangeResult applied;
    /** The file operation ran (there were files and a target). */
    bool ran = false;
};

/**
 * True unless the record names a disk (field 11) that is not mounted. The
 * records of an absent disk are left alone by file operations: their files
 * are not missing, only out of reach.
 */
bool RecordDiskPresent(const ThumbRecord &record);

/** The image file of record index when it exists and its disk is present; empty otherwise. */
QString ExistingImageFile(ChangeTarget &grid, int index);

/** The files a drag of the selected thumbnails carries, and the selected records whose files are missing. */
struct DragFiles {
    QStringList files;
    QList<int> missingFiles;
};
DragFiles CollectDragFiles(ChangeTarget &grid);

/**
 * Copies, moves or deletes the files of request and makes the grid follow:
 * one change entry per record (matched to a dropped file by its image path,
 * exactly), the file operation with its prompts through fileHost, then the
 * change list applied to the grid and its source storages. Only the records
 * whose files are really gone lose their thumbnails, together with those of
 * selected files that were already missing; records of an absent disk are
 * not touched. Copies of files from a CD-ROM (field 10 "5") arrive writable.
 */
FileOperationOutcome PerformFileOperation(ChangeTarget &grid, const FileOperationRequest &request,
                                          FileOperationHost &fileHost, SourceOpener *opener = nullptr,
                                          ChangeHost *changeHost = nullptr);

/**
 * Record index's image file was written again (by the editor, a resize, a
 * colour change, a quick retouch): its thumbnail is made again from the
 * file through the change list, tags and origin kept, in the grid and in
 * the storage the record came from.
 */
ChangeResult ImageRewritten(ChangeTarget &grid, int index, SourceOpener *opener = nullptr, ChangeHost *host = nullptr);

/** The change code of an operation: copy 4, delete 0, move 1. */
ChangeCode changeCodeOf(FileOperationKind operation);

} // namespace FileOps
