#pragma once

#include "thumbs/stgthumbtypes.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbmaker.h"
#include "thumbs/thumbstorage.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

/**
 * Opening a storage file the way the storage thumbnail grid shows it, without
 * a window: the grid, the opening of a planned folder without a window and
 * vistello-cli all open storages through here.
 *
 * A folder's own storage opened for making or update is repaired rather than
 * lost: a file in its place that is no storage at all is renamed aside
 * (name + ".damaged", numbered when taken) and a new storage is made; a
 * storage whose record and header streams are whole but some of whose
 * pictures are damaged is salvaged (records and tags kept, the damaged
 * pictures made again) and the damaged original kept aside the same way.
 * A storage opened as it is (an album, a read-only disc, automatic update
 * off) is never renamed or rewritten: its damage is reported only.
 */
class StorageOpener
{
    Q_DECLARE_TR_FUNCTIONS(StorageOpener)
public:
    struct Request {
        QString path;
        /** The folder of a folder storage, with one final "/"; empty for a file opened directly. */
        QString folder;
        TPerformOperation operation = TPerformOperation::poOpen;
        /** Opened as it is (poOpen only): no write, no repair. */
        bool readOnly = false;
        /** New records of a refreshed folder storage go in text order. */
        bool sortedRecords = true;
        /** The image files of the folder and their "path|date" texts, for poOpenUpdate and poCreateOpen. */
        QStringList folderFiles;
        QStringList folderFileDates;
    };

    struct Result {
        /** None when the storage is open as asked. */
        ThumbStorage::ErrorKind error = ThumbStorage::ErrorKind::None;
        QString errorString;
        /** A new storage was made (asked for, or in place of a file that was no storage). */
        bool created = false;
        /** The damaged file's records came across into a fresh storage. */
        bool salvaged = false;
        ThumbStorage::SalvageCounts salvage;
        /** Where the file found in the storage's place was kept; empty when nothing was moved. */
        QString setAsidePath;
        /** What the making or refresh did. */
        ThumbMakingCounts counts;
        /** For the status bar or the tool: what was done to a damaged file; empty when nothing was. */
        QString notice;
        bool ok() const { return error == ThumbStorage::ErrorKind::None; }
    };

    /**
     * Opens (and, as request says, makes or refreshes) the storage into
     * storage, which stays open on success for the caller to close. host
     * sees the making; options gives its size, format and disk identity.
     */
    static Result open(ThumbStorage &storage, const Request &request, ThumbMakerHost &host,
                       const ThumbMakingOptions &options);

    /**
     * Salvages the storage file at path in place: a fresh copy with every
     * record replaces it, and the original is kept aside. Nothing is changed
     * when the file opens whole (an error of kind Refused says so) or when
     * not even its records can be read (Format).
     */
    static Result salvageFile(const QString &path);

    /**
     * Takes out of the listing of folder what cannot be read as a picture
     * file (anything that is not a regular file once links are followed, such
     * as a link to a device) and counts with it the picture files of folder
     * whose names are not valid UTF-8, which the listing cannot name: they
     * cannot be stored in a record, like a name holding "|", CR or LF. Each
     * is logged; returns how many were left out.
     */
    static int leaveOutUnusable(const QString &folder, ThumbFolderListing::FolderListing *listing);

    /** The first of path + ".damaged", ".damaged.2", ".damaged.3", ... that names nothing. */
    static QString setAsideName(const QString &path);
    /** Renames the file at path to setAsideName(path); the new name in *aside. */
    [[nodiscard]] static bool setAside(const QString &path, QString *aside, QString *errorString);

private:
    static bool repair(ThumbStorage &storage, const Request &request, ThumbMakerHost &host,
                       const ThumbMakingOptions &options, Result *result);
};
