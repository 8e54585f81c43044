#include "thumbs/storageopener.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>

#include <algorithm>
#include <filesystem>
#include <system_error>

Q_LOGGING_CATEGORY(lcStorageOpener, "vistello.thumbs.opener")

namespace
{
bool namesSomething(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool failed(StorageOpener::Result *result, ThumbStorage::ErrorKind kind, const QString &message)
{
    result->error = kind == ThumbStorage::ErrorKind::None ? ThumbStorage::ErrorKind::Storage : kind;
    result->errorString = message;
    return false;
}

/**
 * Puts the file at replacement in the place of the file at path, which is
 * kept under *aside. A hard link keeps the original before the rename
 * replaces it in one step, so that a kill in between leaves a storage at
 * path either way; where links are not possible, two renames do.
 */
bool keepAsideAndReplace(const QString &path, const QString &replacement, QString *aside, QString *error)
{
    QFile::setPermissions(replacement, QFileInfo(path).permissions());
    *aside = StorageOpener::setAsideName(path);
    std::error_code code;
    std::filesystem::create_hard_link(nativePath(path), nativePath(*aside), code);
    if (code) {
        code.clear();
        std::filesystem::rename(nativePath(path), nativePath(*aside), code);
        if (code) {
            *error = QString::fromStdString(code.message());
            return false;
        }
    }
    std::filesystem::rename(nativePath(replacement), nativePath(path), code);
    if (code) {
        *error = QString::fromStdString(code.message());
        return false;
    }
    return true;
}
} // namespace

int StorageOpener::leaveOutUnusable(const QString &folder, ThumbFolderListing::FolderListing *listing)
{
    int leftOut = 0;
    // The names are read as bytes: those that are not UTF-8 never reach the listing.
    std::error_code code;
    QStringList extensions;
    for (const QString &mask : ThumbFolderListing::ImageMasks())
        extensions.append(mask.mid(mask.lastIndexOf(u'.')));
    for (std::filesystem::directory_iterator it(nativePath(folder), code), end; !code && it != end;
         it.increment(code)) {
        const std::string name = it->path().filename().string();
        // Names of ASCII alone, nearly all of them, are valid UTF-8.
        if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            continue;
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = utf8.decode(QByteArrayView(name.data(), qsizetype(name.size())));
        if (!utf8.hasError())
            continue;
        const QString extension = decoded.mid(decoded.lastIndexOf(u'.'));
        if (!extensions.contains(extension, Qt::CaseInsensitive))
            continue;
        qCInfo(lcStorageOpener) << "left out, its name cannot be stored in a record:" << folder + decoded;
        ++leftOut;
    }
    // The listing says what each is (read with the links followed, with its
    // date), without asking the system again for every file.
    const bool known = listing->regularFiles.size() == listing->files.size();
    for (qsizetype i = listing->files.size(); i-- > 0;) {
        const QString &path = listing->files.at(i);
        if (known ? listing->regularFiles.at(i) : std::filesystem::is_regular_file(nativePath(path), code))
            continue;
        qCInfo(lcStorageOpener) << "left out, not a regular file:" << path;
        ++leftOut;
        listing->files.removeAt(i);
        if (i < listing->fileDates.size())
            listing->fileDates.removeAt(i);
        if (i < listing->found.size())
            listing->found.removeAt(i);
        if (i < listing->regularFiles.size())
            listing->regularFiles.removeAt(i);
    }
    return leftOut;
}

QString StorageOpener::setAsideName(const QString &path)
{
    QString candidate = path + QStringLiteral(".damaged");
    for (int n = 2; namesSomething(candidate); ++n)
        candidate = path + QStringLiteral(".damaged.") + QString::number(n);
    return candidate;
}

bool StorageOpener::setAside(const QString &path, QString *aside, QString *errorString)
{
    *aside = setAsideName(path);
    std::error_code code;
    std::filesystem::rename(nativePath(path), nativePath(*aside), code);
    if (code && errorString)
        *errorString = QString::fromStdString(code.message());
    return !code;
}

bool StorageOpener::repair(ThumbStorage &storage, const Request &request, ThumbMakerHost &host,
                           const ThumbMakingOptions &options, Result *result)
{
    const QString &path = request.path;
    const QString damage = storage.errorString();
    const QString copyPath = path + QStringLiteral(".tmp");
    ThumbStorage::SalvageCounts counts;
    QString error;
    ThumbStorage::ErrorKind kind = ThumbStorage::ErrorKind::None;
    if (ThumbStorage::salvage(path, copyPath, &counts, &error, &kind)) {
        QString aside;
        if (!keepAsideAndReplace(path, copyPath, &aside, &error)) {
            QFile::remove(copyPath);
            return failed(result, ThumbStorage::ErrorKind::Storage,
                          tr("%1 : impossible de mettre en place le stockage récupéré : %2").arg(path, error));
        }
        result->salvaged = true;
        result->salvage = counts;
        result->setAsidePath = aside;
        result->notice = tr("%1 était endommagé (%2) : il est conservé sous le nom %3 ; %4 enregistrements sauvés, %5 "
                            "vignettes à refaire")
                             .arg(path, damage, aside)
                             .arg(counts.records)
                             .arg(counts.damagedPictures);
        qCDebug(lcStorageOpener).noquote() << result->notice;
        if (!storage.open(path, ThumbStorage::OpenMode::ReadWrite))
            return failed(result, storage.errorKind(), path + QStringLiteral(": ") + storage.errorString());
        return true;
    }
    if (kind != ThumbStorage::ErrorKind::Format) {
        // A file that cannot be read or written says nothing about its content: left alone.
        return failed(result, kind, path + QStringLiteral(": ") + error);
    }
    // Nothing of it can be used: it is kept as it is, and a new storage is made.
    QString aside;
    if (!setAside(path, &aside, &error)) {
        return failed(
            result, ThumbStorage::ErrorKind::Storage,
            tr("%1 n'est pas un fichier de stockage de vignettes et ne peut pas être renommé : %2").arg(path, error));
    }
    result->setAsidePath = aside;
    result->notice = tr("%1 n'est pas un fichier de stockage de vignettes (%2) : il est conservé sous le nom %3 et un "
                        "nouveau est créé")
                         .arg(path, damage, aside);
    qCDebug(lcStorageOpener).noquote() << result->notice;
    ThumbMaker maker(storage, host, options);
    result->created = true;
    const bool made = maker.createFolderStorage(path, request.folder, request.folderFiles);
    result->counts = maker.counts();
    return made || failed(result, storage.errorKind(), maker.errorString());
}

StorageOpener::Result StorageOpener::open(ThumbStorage &storage, const Request &request, ThumbMakerHost &host,
                                          const ThumbMakingOptions &options)
{
    Result result;
    const QString &path = request.path;
    const bool folderStorage = ThumbStorage::kindOf(path) == StorageKind::Folder;
    // Only a folder's own storage is made from, and repaired against, its folder.
    const bool ownStorage = folderStorage && !request.folder.isEmpty();
    TPerformOperation operation = request.operation;
    if (folderStorage && request.folder.isEmpty())
        operation = TPerformOperation::poOpen;
    if (storage.isOpen() && !storage.close())
        qCWarning(lcStorageOpener) << "closing" << storage.path() << "failed:" << storage.errorString();

    const QFileInfo info(path);
    if (info.isSymLink()) {
        // Following it would make or rewrite a file elsewhere.
        failed(&result, ThumbStorage::ErrorKind::Refused,
               tr("%1 est un lien symbolique, pas un fichier de stockage : il n'est pas ouvert").arg(path));
        return result;
    }
    const bool present = info.exists();

    if (operation == TPerformOperation::poCreateOpen && !ownStorage) {
        if (!storage.createUserStorage(path, options.thumbSizeCreation, options.thumb256Colors))
            failed(&result, storage.errorKind(), path + QStringLiteral(": ") + storage.errorString());
        result.created = result.ok();
        return result;
    }
    if (operation == TPerformOperation::poCreateOpen && !present) {
        ThumbMaker maker(storage, host, options);
        result.created = true;
        if (!maker.createFolderStorage(path, request.folder, request.folderFiles))
            failed(&result, storage.errorKind(), maker.errorString());
        result.counts = maker.counts();
        return result;
    }
    // A file already in the place of a storage to be made is opened for an
    // update instead: ours is kept, anything else is repaired as below.
    if (operation == TPerformOperation::poCreateOpen)
        operation = TPerformOperation::poOpenUpdate;

    if (!present) {
        failed(&result, ThumbStorage::ErrorKind::NotFound, tr("%1 : fichier introuvable").arg(path));
        return result;
    }
    const auto mode = request.readOnly && operation == TPerformOperation::poOpen ? ThumbStorage::OpenMode::ReadOnly
                                                                                 : ThumbStorage::OpenMode::ReadWrite;
    // A large storage only browsed is read as the grid reaches it, and so is a
    // large folder storage refreshed whose folder is found unchanged: such a
    // refresh changes nothing, and checking the file whole cost the visit of
    // a folder of many pictures more than the rest of it. Any other opening
    // is checked whole, so that a damaged storage fails here and is repaired
    // or salvaged before anything is shown or changed.
    const bool large = info.size() >= ThumbStorage::CheckOnTouchFrom;
    const bool browsedLarge = operation == TPerformOperation::poOpen && large;
    const bool refreshedLarge = operation == TPerformOperation::poOpenUpdate && ownStorage && large;
    const auto check = browsedLarge || refreshedLarge ? ThumbStorage::Check::OnTouch : ThumbStorage::Check::AtOpen;
    bool opened = storage.open(path, mode, check);
    bool inStep = false;
    if (opened && refreshedLarge && !request.folderFiles.isEmpty()) {
        inStep = ThumbMaker::folderInStep(storage, request.folderFiles, request.folderFileDates, request.sortedRecords);
        if (!inStep) {
            // The refresh will change it: checked whole first, as any storage to be changed.
            if (!storage.close())
                qCWarning(lcStorageOpener) << "closing" << path << "failed:" << storage.errorString();
            opened = storage.open(path, mode, ThumbStorage::Check::AtOpen);
        }
    }
    if (!opened) {
        const bool repairable = operation == TPerformOperation::poOpenUpdate && ownStorage
            && storage.errorKind() == ThumbStorage::ErrorKind::Format;
        if (!repairable) {
            failed(&result, storage.errorKind(), path + QStringLiteral(": ") + storage.errorString());
            return result;
        }
        if (!repair(storage, request, host, options, &result) || result.created)
            return result;
    }
    if (operation != TPerformOperation::poOpenUpdate)
        return result;
    ThumbMaker maker(storage, host, options);
    if (folderStorage) {
        // Saved at the close only when the refresh changed something.
        maker.setSortedRecords(request.sortedRecords);
        maker.setFolderKnownInStep(inStep);
        if (!request.folderFiles.isEmpty())
            maker.refreshFolder(request.folderFiles, request.folderFileDates);
    } else {
        maker.refreshUserStorage();
    }
    result.counts = maker.counts();
    return result;
}

StorageOpener::Result StorageOpener::salvageFile(const QString &path)
{
    Result result;
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(absolutePath).isSymLink()) {
        failed(&result, ThumbStorage::ErrorKind::Refused,
               tr("%1 est un lien symbolique, pas un fichier de stockage : il n'est pas ouvert").arg(path));
        return result;
    }
    {
        ThumbStorage storage;
        if (storage.open(absolutePath, ThumbStorage::OpenMode::ReadOnly)) {
            static_cast<void>(storage.close());
            failed(&result, ThumbStorage::ErrorKind::Refused,
                   tr("%1 s'ouvre en entier : rien à récupérer").arg(absolutePath));
            return result;
        }
        if (storage.errorKind() != ThumbStorage::ErrorKind::Format) {
            failed(&result, storage.errorKind(), absolutePath + QStringLiteral(": ") + storage.errorString());
            return result;
        }
    }
    const QString copyPath = absolutePath + QStringLiteral(".tmp");
    QString error;
    ThumbStorage::ErrorKind kind = ThumbStorage::ErrorKind::None;
    if (!ThumbStorage::salvage(absolutePath, copyPath, &result.salvage, &error, &kind)) {
        failed(&result, kind, absolutePath + QStringLiteral(": ") + error);
        return result;
    }
    QString aside;
    if (!keepAsideAndReplace(absolutePath, copyPath, &aside, &error)) {
        QFile::remove(copyPath);
        failed(&result, ThumbStorage::ErrorKind::Storage,
               tr("%1 : impossible de mettre en place le stockage récupéré : %2").arg(absolutePath, error));
        return result;
    }
    result.salvaged = true;
    result.setAsidePath = aside;
    result.notice = tr("%1 récupéré : %2 enregistrements, %3 vignettes conservées, %4 à refaire ; le fichier endommagé "
                       "est conservé sous le nom %5")
                        .arg(absolutePath)
                        .arg(result.salvage.records)
                        .arg(result.salvage.pictures)
                        .arg(result.salvage.damagedPictures)
                        .arg(aside);
    return result;
}
