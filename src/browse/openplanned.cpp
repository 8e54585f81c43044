/*
 * Carries out a folder-opening plan with no grid: it settles the disk identity for new records,
 * lists the folder's images when they are to be read, opens the storage and closes it again. A
 * second function wraps this between planning and the catalogue's bookkeeping. The plan passes
 * unchanged through all three steps, while the result carries the error and record count that
 * decide what happens to the entry and the file.
 */
#include "browse/openplanned.h"

#include "thumbs/storageopener.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbstorage.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Browse
{

namespace
{

void failWith(OpenFolderResult &result, ThumbStorage::ErrorKind kind, const QString &message)
{
    // finishOpenFolder takes None for success, so a failure that arrives without a kind is
    // recorded as Storage.
    result.error = kind == ThumbStorage::ErrorKind::None ? ThumbStorage::ErrorKind::Storage : kind;
    result.errorString = message;
}

} // namespace

OpenFolderResult openPlannedStorage(const OpenFolderPlan &plan, const ThumbMakingOptions &options, ThumbMakerHost &host)
{
    OpenFolderResult result;
    const QString path = plan.storagePath();
    if (plan.action != OpenFolderPlan::Action::Open || plan.storageName.isEmpty()) {
        failWith(result, ThumbStorage::ErrorKind::Refused,
                 QCoreApplication::translate("Browse", "rien à ouvrir pour %1").arg(plan.folder));
        return result;
    }

    // The grid tells the kinds apart by extension alone, reads the disk of the
    // folder it opens, and gives records of a user storage no disk of their own.
    const bool folderStorage = ThumbStorage::kindOf(path) == StorageKind::Folder;
    ThumbMakingOptions making = options;
    // Whatever disk the caller's options name is dropped first; a user storage keeps these blanks.
    making.volumeName.clear();
    making.driveType = -1;
    making.diskSerial.clear();
    if (folderStorage && plan.diskReadFromFolder) {
        making.volumeName = plan.volumeName;
        making.driveType = plan.driveType;
        making.diskSerial = plan.diskSerial;
    } else if (folderStorage && !plan.folder.isEmpty()) {
        // Here the plan's disk fields came from a catalogue entry, not from the volume, so the
        // disk is asked for the folder.
        making.readDiskOf(plan.folder);
    }

    // A folder storage with no folder to read (a file opened directly) can only be read.
    TPerformOperation operation = plan.readsFolder() ? plan.mode : TPerformOperation::poOpen;
    if (folderStorage && plan.folder.isEmpty())
        operation = TPerformOperation::poOpen;

    ThumbFolderListing::FolderListing listing;
    if (folderStorage && operation != TPerformOperation::poOpen) {
        listing = ThumbFolderListing::ListFolder(plan.folder);
        // Counted before the empty test: a folder with 3 images, all unusable, still reports them,
        // yet returns no error and 0 records, which finishOpenFolder handles as an empty storage.
        result.filesLeftOut = StorageOpener::leaveOutUnusable(plan.folder, &listing);
        // No image file: the grid stays closed, so nothing is made and an old storage is left as it is.
        if (listing.files.isEmpty())
            return result;
    }

    StorageOpener::Request request;
    request.path = path;
    request.folder = folderStorage ? plan.folder : QString();
    request.operation = operation;
    request.readOnly = plan.readOnly;
    request.folderFiles = listing.files;
    request.folderFileDates = listing.fileDates;
    ThumbStorage storage;
    const StorageOpener::Result opened = StorageOpener::open(storage, request, host, making);
    result.notice = opened.notice;
    if (!opened.ok())
        failWith(result, opened.error, opened.errorString);

    result.recordCount = storage.recordCount();
    // The close stands before the error test so that it runs even after a failed opening; its own
    // error is kept only when no earlier one would be overwritten.
    if (storage.isOpen() && !storage.close() && result.error == ThumbStorage::ErrorKind::None)
        failWith(result, storage.errorKind(), path + QStringLiteral(": ") + storage.errorString());
    return result;
}

OpenedFolder openFolderWithoutWindow(const OpenFolderRequest &request, Catalogue &catalogue,
                                     const ThumbMakingOptions &options, ThumbMakerHost &host, bool batchUpdate)
{
    OpenedFolder opened;
    opened.plan = planOpenFolder(request, catalogue);
    switch (opened.plan.action) {
    case OpenFolderPlan::Action::Nothing:
        break;
    case OpenFolderPlan::Action::RemoveEntry:
        if (opened.plan.entryIndex >= 0 && opened.plan.entryIndex < catalogue.count()) {
            catalogue.RemoveCatalogueEntry(opened.plan.entryIndex);
            // Set only when an entry was really removed, so catalogueChanged() stays false for an
            // index out of range.
            opened.outcome.removedEntry = opened.plan.entryIndex;
        }
        break;
    case OpenFolderPlan::Action::Open:
        opened.result = openPlannedStorage(opened.plan, options, host);
        // Called after a failed opening too: the error in the result makes it leave entry and file
        // alone.
        opened.outcome = finishOpenFolder(opened.plan, opened.result, catalogue, batchUpdate);
        break;
    }
    return opened;
}

} // namespace Browse
