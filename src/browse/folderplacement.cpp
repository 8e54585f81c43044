#include "browse/folderplacement.h"

#include "platform/trash.h"
#include "platform/volumes.h"
#include "util/kovexfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Browse
{

namespace
{

/** The disk serial of the volume holding folder, or of the nearest folder above it that exists. */
QString serialOfPlace(const QString &folder)
{
    QString place = QDir::cleanPath(folder);
    while (!QFileInfo(place).isDir()) {
        const QString parent = QFileInfo(place).path();
        if (parent == place)
            return QString();
        place = parent;
    }
    return KovexFiles::GetDriveInfo(place, QStringLiteral("DiskSerial"));
}

/** Reads the change marker: it forces one update of a storage that is updated or created anyway. */
void applyChangeMarker(OpenFolderPlan &plan)
{
    if (plan.folder.isEmpty() || plan.mode == TPerformOperation::poOpen)
        return;
    // The marker must go after the update; a folder that takes no new file
    // cannot lose it, and would be updated at every visit.
    if (QFileInfo::exists(plan.folder + ChangeMarkerName) && KovexFiles::IsDirWritable(plan.folder)) {
        plan.changeMarker = true;
        plan.forceNoUpdate = false;
    }
}

} // namespace

bool isRecycledPath(const QString &path)
{
    if (path.contains(QLatin1String("RECYCLED"), Qt::CaseInsensitive))
        return true;
    return Platform::isInTrash(path);
}

bool isStorageFilePath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty() || path.endsWith(QLatin1Char('/')))
        return false;
    return suffix == QLatin1String("ltb") || suffix == QLatin1String("lts") || suffix == QLatin1String("lta")
        || suffix == QLatin1String("lte");
}

QString OpenFolderPlan::searchDirectory() const
{
    return KovexFiles::StripTrailingBackslash(folder);
}

bool OpenFolderPlan::readsFolder() const
{
    return mode == TPerformOperation::poCreateOpen || (mode == TPerformOperation::poOpenUpdate && !forceNoUpdate);
}

OpenFolderPlan planOpenFolder(const OpenFolderRequest &request, const Catalogue &catalogue)
{
    OpenFolderPlan plan;
    plan.forceNoUpdate = !request.automaticUpdate;
    if ((request.path.isEmpty() && request.entryIndex < 0) || isRecycledPath(request.path))
        return plan;
    const QString dataFolder = withFinalSlash(request.dataFolder);

    if (isStorageFilePath(request.path)) {
        const QFileInfo file(request.path);
        plan.storageFolder = withFinalSlash(file.path());
        plan.storageName = file.fileName();
        plan.entryIndex = request.entryIndex;
        plan.action = OpenFolderPlan::Action::Open;
        return plan;
    }

    if (request.entryIndex >= 0) {
        if (request.entryIndex >= catalogue.count() || catalogue.line(request.entryIndex).isEmpty())
            return plan;
        const CatalogueEntry entry = catalogue.entry(request.entryIndex);
        plan.entryIndex = request.entryIndex;
        plan.folder = withFinalSlash(entry.folder);
        plan.storageName = entry.storageName;
        plan.diskSerial = entry.diskSerial;
        plan.driveType = entry.driveTypeNumber();
        plan.volumeName = entry.volumeName;
        if (isRecycledPath(plan.folder))
            return plan;
        // An entry recorded without a serial never matches: an absent disk
        // must not pass for the one in the drive.
        const QString present = serialOfPlace(plan.folder);
        plan.sameDisk = !plan.diskSerial.isEmpty() && present.toUpper() == plan.diskSerial.toUpper();
        plan.folderPresent = QFileInfo(plan.folder).isDir();
        if (plan.sameDisk && !plan.folderPresent) {
            plan.action = OpenFolderPlan::Action::RemoveEntry;
            return plan;
        }
        if (!plan.storageName.isEmpty() && QFileInfo::exists(plan.folder + plan.storageName)) {
            plan.storageFolder = plan.folder;
            plan.readOnly
                = plan.driveType == int(Platform::DriveType::CdRom) || !QFileInfo(plan.storagePath()).isWritable();
        } else if (!plan.storageName.isEmpty() && QFileInfo::exists(dataFolder + plan.storageName))
            plan.storageFolder = dataFolder;
        else {
            plan.action = OpenFolderPlan::Action::RemoveEntry;
            return plan;
        }
        plan.mode = plan.sameDisk && !plan.readOnly ? TPerformOperation::poOpenUpdate : TPerformOperation::poOpen;
        applyChangeMarker(plan);
        plan.action = OpenFolderPlan::Action::Open;
        return plan;
    }

    plan.folder = withFinalSlash(request.path);
    if (!QFileInfo(plan.folder).isDir())
        return plan;
    // A volume lookup reads the mount table and probes the device: a scan asks
    // once per folder for serial and type, and once for the label as records keep it.
    const Platform::VolumeInfo volume = Platform::volumeTable().volumeFor(plan.folder);
    plan.diskSerial = volume.serial;
    plan.driveType = int(volume.driveType);
    plan.volumeName = KovexFiles::GetDriveInfo(plan.folder, QStringLiteral("VolumeName"));
    plan.diskReadFromFolder = true;
    plan.folderPresent = true;
    plan.sameDisk = true;
    plan.action = OpenFolderPlan::Action::Open;
    if (QFileInfo::exists(plan.folder + FolderStorageName)) {
        plan.storageFolder = plan.folder;
        plan.storageName = FolderStorageName;
        // Opening it for writing would fail, and nothing would be shown.
        plan.readOnly
            = plan.driveType == int(Platform::DriveType::CdRom) || !QFileInfo(plan.storagePath()).isWritable();
        plan.mode = plan.readOnly ? TPerformOperation::poOpen : TPerformOperation::poOpenUpdate;
    } else {
        plan.mode = TPerformOperation::poCreateOpen;
        // Only a fixed disk's folder that accepts files holds its own storage;
        // any other gets one in the data folder, found again through its entry.
        // (Only a fixed disk's folder is probed: the probe's file would change a
        // removable disk's folder, and a CD-ROM's never accepts one.)
        plan.folderReadOnly
            = plan.driveType == int(Platform::DriveType::Fixed) && !KovexFiles::IsDirWritable(plan.folder);
        const bool storageInFolder = plan.driveType == int(Platform::DriveType::Fixed) && !plan.folderReadOnly;
        if (!storageInFolder) {
            plan.entryIndex = catalogue.FindCatalogueEntry(plan.folder, plan.diskSerial, plan.driveType);
            if (plan.entryIndex >= 0) {
                const QString name = catalogue.entry(plan.entryIndex).storageName;
                if (!name.isEmpty() && QFileInfo::exists(dataFolder + name)) {
                    plan.storageFolder = dataFolder;
                    plan.storageName = name;
                    plan.mode = TPerformOperation::poOpenUpdate;
                }
            }
        }
        if (plan.mode == TPerformOperation::poCreateOpen) {
            if (storageInFolder) {
                plan.storageFolder = plan.folder;
                plan.storageName = FolderStorageName;
            } else {
                plan.storageFolder = dataFolder;
                plan.storageName = catalogue.newStorageFileName(dataFolder);
            }
        }
    }
    applyChangeMarker(plan);
    return plan;
}

OpenFolderOutcome finishOpenFolder(const OpenFolderPlan &plan, const OpenFolderResult &result, Catalogue &catalogue,
                                   bool batchUpdate)
{
    OpenFolderOutcome outcome;
    if (plan.action != OpenFolderPlan::Action::Open)
        return outcome;
    // Only a storage reached through its folder or its entry belongs to the
    // catalogue; a file the user opened directly is never deleted here.
    const bool folderStorage
        = !plan.folder.isEmpty() && QFileInfo(plan.storageName).suffix().toLower() == QLatin1String("ltb");
    const auto removeEntry = [&] {
        int index = plan.entryIndex;
        if (index < 0 && !plan.folder.isEmpty())
            index = catalogue.FindCatalogueEntry(plan.folder, plan.diskSerial, plan.driveType);
        if (index >= 0 && index < catalogue.count()) {
            catalogue.RemoveCatalogueEntry(index);
            outcome.removedEntry = index;
        }
    };

    if (result.error != ThumbStorage::ErrorKind::None) {
        // A file in use or a read error says nothing about the file, and a
        // damaged one that reaches here was opened as it is: it and its entry
        // stay for the next visit.
        return outcome;
    }

    if (plan.changeMarker && plan.readsFolder())
        QFile::remove(plan.folder + ChangeMarkerName);

    if (result.recordCount <= 0) {
        if (!batchUpdate && folderStorage) {
            outcome.storageDeleted = QFile::remove(plan.storagePath()) || !QFileInfo::exists(plan.storagePath());
            removeEntry();
        } else if (folderStorage && plan.mode == TPerformOperation::poCreateOpen) {
            // A scan keeps the storages it walks over, but one it has just made
            // empty (pictures of 0 bytes) is named by no entry: kept, every
            // later scan would make another.
            outcome.storageDeleted = QFile::remove(plan.storagePath());
        }
        return outcome;
    }

    // Offline openings add nothing; a read-only storage on its own disk is online.
    if (plan.folder.isEmpty() || !plan.sameDisk)
        return outcome;
    if (plan.entryIndex < 0) {
        CatalogueEntry entry;
        entry.folder = plan.folder;
        entry.storageName = plan.storageName;
        entry.volumeName = plan.volumeName;
        entry.driveType = QString::number(plan.driveType);
        entry.diskSerial = plan.diskSerial;
        outcome.addedEntry = catalogue.addEntry(entry);
    } else if (plan.entryIndex < catalogue.count() && plan.inDataFolder()) {
        // The entry's storage went missing and a new one was made under a new
        // name: the entry follows it, or the new file would be lost.
        CatalogueEntry entry = catalogue.entry(plan.entryIndex);
        if (entry.storageName != plan.storageName) {
            entry.storageName = plan.storageName;
            outcome.addedEntry = catalogue.replaceEntry(plan.entryIndex, entry);
        }
    }
    return outcome;
}

} // namespace Browse
