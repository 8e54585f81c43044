#pragma once

#include "browse/catalogue.h"
#include "thumbs/stgthumbtypes.h"
#include "thumbs/thumbstorage.h"

#include <QString>

/**
 * The decisions of opening a folder, without a window: where the folder's
 * storage file lies, in which mode the grid opens it, and what the catalogue
 * keeps afterwards. The window (and vistello-cli) plans with
 * planOpenFolder(), opens the storage as planned, then tells
 * finishOpenFolder() how it went.
 */
namespace Browse
{

/** The storage file a folder on a fixed disk keeps inside itself. */
inline const QString FolderStorageName = QStringLiteral("ZZBrwse.ltb");
/** The marker the program leaves in a folder whose files it changed itself. */
inline const QString ChangeMarkerName = QStringLiteral("zzflag.$$$");

/**
 * True for a path that is never opened: one holding "RECYCLED" in any case,
 * or one inside a trash folder (the user's trash under the data home, or a
 * volume's ".Trash" / ".Trash-<uid>").
 */
bool isRecycledPath(const QString &path);

/** True when the extension of path is one of the storage files' (".ltb", ".lts", ".lta", ".lte"), in any case. */
bool isStorageFilePath(const QString &path);

struct OpenFolderRequest {
    /** A folder, a storage file, or empty with entryIndex set. */
    QString path;
    /** A catalogue entry to open, or -1. */
    int entryIndex = -1;
    /** Where the storage files of non-fixed volumes are kept. */
    QString dataFolder;
    /** The grid's ForceNoUpdate negated. */
    bool automaticUpdate = true;
};

struct OpenFolderPlan {
    enum class Action {
        Nothing, // refused or nothing to open: leave the grid as it is
        RemoveEntry, // the entry's folder or storage is gone: remove entryIndex, open nothing
        Open, // open storagePath() with mode
    };
    Action action = Action::Nothing;

    /** The folder, with one final "/"; empty for a storage file opened directly. */
    QString folder;
    /** The folder holding the storage file, with one final "/". */
    QString storageFolder;
    QString storageName;
    TPerformOperation mode = TPerformOperation::poOpen;
    /** What the grid's ForceNoUpdate must be during this opening. */
    bool forceNoUpdate = false;
    /**
     * The folder's own storage cannot be written (a CD-ROM burnt from a
     * catalogued folder): open it read-only, as poOpen, and refuse edits.
     */
    bool readOnly = false;
    /**
     * The fixed disk's folder does not accept files (a read-only mount,
     * another user's folder): its storage lies in the data folder, as a
     * removable volume's does, and the window says so.
     */
    bool folderReadOnly = false;
    /** The change marker is in the folder: finishOpenFolder deletes it after a good opening. */
    bool changeMarker = false;
    /** The catalogue entry the opening belongs to, or -1. */
    int entryIndex = -1;

    /** The disk of the folder, as the new entry and the records carry it. */
    QString volumeName;
    int driveType = -1;
    QString diskSerial;
    /**
     * The three fields above were read from the folder's volume while
     * planning (a plain folder), not taken from a catalogue entry: the
     * opening may write them into new records without asking the disk again.
     */
    bool diskReadFromFolder = false;
    bool folderPresent = false;
    /** The disk in the drive is the one of the entry (a plain folder is always on its own disk). */
    bool sameDisk = false;

    QString storagePath() const { return storageFolder + storageName; }
    /** The grid's SearchDirectory: the folder without its final "/". */
    QString searchDirectory() const;
    /** True when the storage lies in the data folder under a numbered name. */
    bool inDataFolder() const { return !folder.isEmpty() && storageFolder != folder; }
    /** Whether the grid reads the folder's image files: creating, or updating with ForceNoUpdate clear. */
    bool readsFolder() const;
};

/** Where and how the folder, storage file or catalogue entry of request is opened. */
OpenFolderPlan planOpenFolder(const OpenFolderRequest &request, const Catalogue &catalogue);

/** How opening the planned storage went. */
struct OpenFolderResult {
    /** None when the storage opened (and was created or updated as planned); else why not. */
    ThumbStorage::ErrorKind error = ThumbStorage::ErrorKind::None;
    /** The records of the storage after the opening. */
    int recordCount = 0;
    /** What went wrong, for a log or a message; empty when nothing did. */
    QString errorString;
    /** Image files of the folder left out: names that are not valid UTF-8, links to devices. */
    int filesLeftOut = 0;
    /** What was done to a damaged file in the storage's place (kept aside, salvaged), for the status bar. */
    QString notice;
};

/** What finishOpenFolder did; the window rebuilds its tree and lists from it. */
struct OpenFolderOutcome {
    /** The storage file was deleted (an empty folder storage). */
    bool storageDeleted = false;
    /** The index of the entry removed, or -1; later entries moved down by one. */
    int removedEntry = -1;
    /** The index of the entry added or updated, or -1. */
    int addedEntry = -1;
    bool catalogueChanged() const { return removedEntry >= 0 || addedEntry >= 0; }
};

/**
 * The catalogue after opening plan: a folder storage that holds records and
 * was opened online gets its entry (once); an empty one is deleted with its
 * entry unless batchUpdate is set (a disk scan keeps what it walks over,
 * except a storage this opening created empty, which nothing names);
 * a failure (a lock, an I/O error, a damaged storage opened as it is)
 * leaves file and entry alone: a damaged storage opened for an update was
 * already kept aside and replaced by the opening. The change marker goes
 * once the folder was read.
 */
OpenFolderOutcome finishOpenFolder(const OpenFolderPlan &plan, const OpenFolderResult &result, Catalogue &catalogue,
                                   bool batchUpdate);

} // namespace Browse
