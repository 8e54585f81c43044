/*
 * Deletes, copies or moves a list of files one after another and reports a result for each source.
 * run() asks for confirmation, adds up the bytes to be copied, then hands each source to
 * deleteOne() or transferOne(). A transfer settles the target name first, asking the host about
 * conflicts, and then renames within one file system or copies and removes the original.
 * Cancelling is one flag shared by the progress reports and the conflict answer; once set, it
 * holds until the next run().
 */
#include "fileops/fileoperation.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

Q_LOGGING_CATEGORY(lcFileOperation, "vistello.fileops.operation")

namespace FileOps
{

int FileOperationResult::count(FileStatus status) const
{
    return int(std::count_if(files.begin(), files.end(), [status](const FileResult &r) { return r.status == status; }));
}

QStringList FileOperationResult::errors() const
{
    QStringList lines;
    for (const FileResult &file : files) {
        if (file.status == FileStatus::Failed)
            lines.append(file.source + QStringLiteral(": ") + file.error);
    }
    return lines;
}

FileOperation::FileOperation(FileOperationKind kind, FileOperationHost &host) : m_kind(kind), m_host(host)
{
}

// Counts up from 2 until a name is free, with the number before the last suffix: "a.tar.gz" gives
// "a.tar (2).gz". A name with nothing before its only dot, such as ".profile", is taken whole and
// gives ".profile (2)".
QString FileOperation::keepBothName(const QString &folder, const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName().isEmpty() ? fileName : info.completeBaseName();
    const QString suffix
        = info.completeBaseName().isEmpty() || info.suffix().isEmpty() ? QString() : u'.' + fileName.section(u'.', -1);
    const QDir dir(folder);
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

bool FileOperation::reportProgress()
{
    // The host is not asked again once it has cancelled, so a later true from it cannot revive the
    // run.
    if (!m_cancelled && !m_host.progress(m_progress))
        m_cancelled = true;
    return !m_cancelled;
}

bool FileOperation::sameFileSystem(const QString &source) const
{
    if (m_alwaysCopy)
        return false;
    const QStorageInfo from(QFileInfo(source).absolutePath());
    const QStorageInfo to(m_destination);
    // Device and root path must both match. When this is false a move becomes a copy followed by a
    // removal, so an invalid answer from either side leads to the slower way and not to an error.
    return from.isValid() && to.isValid() && from.rootPath() == to.rootPath() && from.device() == to.device();
}

FileOperationResult FileOperation::run(const QStringList &sources)
{
    FileOperationResult result;
    m_cancelled = false;
    // An answer given for all conflicts lasts for one run.
    m_haveAnswer = false;
    m_progress = FileOperationProgress();
    m_progress.fileCount = int(sources.size());

    // An empty list is not worth a question. The second argument tells the host that the files
    // would be gone for good. After a refusal each source still gets a result, and finished() is
    // still called.
    if (m_kind == FileOperationKind::Delete && !sources.isEmpty() && !m_host.confirmDelete(sources, !m_allowUndo)) {
        result.confirmed = false;
        result.cancelled = true;
        for (const QString &source : sources)
            result.files.append(FileResult{source, QString(), FileStatus::Cancelled, QString()});
        m_host.finished();
        return result;
    }
    if (m_kind != FileOperationKind::Delete) {
        for (const QString &source : sources) {
            // A move within one file system is a rename and copies no bytes, so it must stay out
            // of the total, or the progress would never reach its end.
            if (m_kind != FileOperationKind::Copy && sameFileSystem(source))
                continue;
            const QFileInfo info(source);
            if (!info.isDir() || info.isSymLink()) {
                m_progress.bytesTotal += info.size();
                continue;
            }
            QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                m_progress.bytesTotal += it.fileInfo().size();
            }
        }
    }

    for (int i = 0; i < sources.size(); ++i) {
        const QString &source = sources.at(i);
        m_progress.fileIndex = i;
        m_progress.currentFile = source;
        // The loop goes on after a cancel instead of stopping, so that the sources left over are
        // listed as cancelled and the results match the sources one to one, in order.
        if (!reportProgress()) {
            result.files.append(FileResult{source, QString(), FileStatus::Cancelled, QString()});
            continue;
        }
        FileResult file = m_kind == FileOperationKind::Delete ? deleteOne(source) : transferOne(source);
        if (file.status == FileStatus::Failed)
            qCInfo(lcFileOperation) << source << file.error;
        result.files.append(file);
    }
    result.cancelled = m_cancelled;
    m_host.finished();
    return result;
}

FileResult FileOperation::deleteOne(const QString &source)
{
    // The result starts as failed, so the early returns below have just the message to fill in.
    FileResult result{source, QString(), FileStatus::Failed, QString()};
    const QFileInfo info(source);
    // exists() follows links and is false for a link whose target is gone; the second test lets
    // such a link be deleted. A link to a folder likewise counts as a file below, so the link goes
    // and not the folder behind it.
    if (!info.exists() && !info.isSymLink()) {
        result.error = tr("le fichier n'existe pas");
        return result;
    }
    const bool folder = info.isDir() && !info.isSymLink();
    if (folder && !m_foldersAllowed) {
        result.error = tr("c'est un répertoire");
        return result;
    }
    QFile file(source);
    const bool done = m_allowUndo ? file.moveToTrash() : folder ? QDir(source).removeRecursively() : file.remove();
    if (done)
        result.status = FileStatus::Done;
    else
        result.error = m_allowUndo ? tr("impossible de mettre le fichier à la corbeille : %1").arg(file.errorString())
                                   : tr("impossible de supprimer le fichier : %1").arg(file.errorString());
    return result;
}

FileResult FileOperation::transferOne(const QString &source)
{
    FileResult result{source, QString(), FileStatus::Failed, QString()};
    const QFileInfo info(source);
    // A link to a folder is not taken as a folder and is refused below as not being a file. A link
    // to a file passes, because isFile() follows it.
    const bool folder = m_foldersAllowed && info.isDir() && !info.isSymLink();
    if (!info.isFile() && !folder) {
        result.error = info.exists() ? tr("ce n'est pas un fichier") : tr("le fichier n'existe pas");
        return result;
    }
    const QDir destination(m_destination);
    if (m_destination.isEmpty() || !QFileInfo(m_destination).isDir()) {
        result.error = tr("le répertoire de destination n'existe pas");
        return result;
    }
    QString target = destination.filePath(info.fileName());
    if (folder) {
        // The final separator makes the comparison work on whole names: moving "/p/a" into "/p/ab"
        // is allowed, since "/p/ab/" does not start with "/p/a/", while "/p/a/sub" is refused.
        // Canonical paths see through links.
        const QString from = info.canonicalFilePath() + u'/';
        if ((QFileInfo(m_destination).canonicalFilePath() + u'/').startsWith(from)) {
            result.error = tr("un répertoire ne peut pas aller dans lui-même");
            return result;
        }
    }
    bool replace = false;
    if (QFileInfo(target).absoluteFilePath() == info.absoluteFilePath()) {
        // Onto itself: a move has nothing to do, a copy arrives beside the original.
        if (m_kind == FileOperationKind::Move) {
            result.status = FileStatus::Skipped;
            return result;
        }
        target = destination.filePath(keepBothName(m_destination, info.fileName()));
    } else if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        // The host is asked once for each conflict until it gives an answer for all, which then
        // stands for the rest of the run.
        ConflictChoice choice = m_answer;
        if (!m_haveAnswer) {
            bool forAll = false;
            choice = m_host.askConflict(source, target, &forAll);
            if (forAll) {
                m_haveAnswer = true;
                m_answer = choice;
            }
        }
        switch (choice) {
        case ConflictChoice::Cancel:
            // The shared flag makes run() list the remaining sources as cancelled too.
            m_cancelled = true;
            result.status = FileStatus::Cancelled;
            return result;
        case ConflictChoice::Skip:
            result.status = FileStatus::Skipped;
            return result;
        case ConflictChoice::KeepBoth:
            target = destination.filePath(keepBothName(m_destination, info.fileName()));
            break;
        case ConflictChoice::Replace:
            // Replacing works from file to file only. With a folder on either side it would mean
            // merging or deleting a tree, so it is an error.
            if (QFileInfo(target).isDir() || folder) {
                result.error = tr("un répertoire de ce nom existe à la destination");
                return result;
            }
            replace = true;
            break;
        }
    }
    result.destination = target;

    if (m_kind == FileOperationKind::Move && sameFileSystem(source)) {
        QString error;
        // QFile::rename() refuses a target that exists, hence the separate way for a replacement.
        // The copy further down needs none, because its commit replaces the file there.
        const bool moved = replace ? renameReplacing(source, target, &error)
            : folder               ? QDir().rename(source, target)
                                   : QFile::rename(source, target);
        if (!moved) {
            result.error = error.isEmpty() ? tr("impossible de déplacer le fichier") : error;
            return result;
        }
        result.status = FileStatus::Done;
        return result;
    }

    QString error;
    if (!(folder ? copyFolder(source, target, &error) : copyFile(source, target, &error))) {
        // Both copy functions return false for a cancel as well as for an error; the flag tells
        // the two apart, and after a cancel the message stays empty.
        result.status = m_cancelled ? FileStatus::Cancelled : FileStatus::Failed;
        result.error = error;
        return result;
    }
    // The original is touched only once the copy has succeeded.
    if (m_kind == FileOperationKind::Move && !(folder ? QDir(source).removeRecursively() : QFile::remove(source))) {
        // The copy is whole: keep it, and the original too, rather than lose either.
        result.error = tr("copié, mais l'original ne peut pas être supprimé");
        return result;
    }
    result.status = FileStatus::Done;
    return result;
}

bool FileOperation::copyFile(const QString &source, const QString &destination, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = tr("impossible de lire le fichier : %1").arg(in.errorString());
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(). Until then a file
    // already at the destination stays as it was, whether the copy fails or is cancelled.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = tr("impossible d'écrire dans la destination : %1").arg(out.errorString());
        return false;
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(m_chunkSize);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = tr("impossible de lire le fichier : %1").arg(in.errorString());
            out.cancelWriting();
            return false;
        }
        if (out.write(buffer) != buffer.size()) {
            *error = tr("impossible d'écrire dans la destination : %1").arg(out.errorString());
            out.cancelWriting();
            return false;
        }
        // Progress is reported after each chunk, so m_chunkSize also sets how soon a cancel is
        // noticed within a large file.
        m_progress.bytesDone += buffer.size();
        if (!reportProgress()) {
            out.cancelWriting();
            return false;
        }
    }
    const QDateTime modified = in.fileTime(QFileDevice::FileModificationTime);
    const QFileDevice::Permissions permissions = in.permissions();
    in.close();
    if (!out.commit()) {
        *error = tr("impossible d'écrire dans la destination : %1").arg(out.errorString());
        return false;
    }
    // The copy keeps the original's date, and its permissions unless it
    // comes from a medium that cannot be written, where everything is read-only.
    QFile copy(destination);
    // Setting a file time needs an open file, and Append opens it without emptying it. This comes
    // before the permissions, since a read-only original would make the copy impossible to open.
    // Neither step makes the copy count as failed.
    if (copy.open(QIODevice::Append))
        copy.setFileTime(modified, QFileDevice::FileModificationTime);
    copy.close();
    // The "user" flags say what this process may do (everything, for root),
    // not what the file allows: only the owner, group and other bits carry over.
    QFileDevice::Permissions wanted
        = permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // The source is looked up by its exact path, which for a file inside a copied folder is the
    // one the directory walk gives.
    if (m_makeWritable.contains(source) || QStorageInfo(QFileInfo(source).absolutePath()).isReadOnly())
        wanted |= QFileDevice::WriteOwner;
    QFile::setPermissions(destination, wanted);
    return true;
}

// A folder copied whole: its folders first, then each file as copyFile()
// does. A copy that stops half-way is removed again, so that nothing
// arrives but a whole folder.
bool FileOperation::copyFolder(const QString &source, const QString &destination, QString *error)
{
    const QDir from(source);
    // mkdir() fails when the folder exists, so a copy never merges into another folder, and the
    // clean-up at the end removes just what was made here.
    if (!QDir().mkdir(destination)) {
        *error = tr("impossible de créer le répertoire %1").arg(destination);
        return false;
    }
    bool ok = true;
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        // The path below the source is kept: copying "/a/pics" to "/b/pics" sends
        // "/a/pics/x/1.jpg" to "/b/pics/x/1.jpg".
        const QString target = destination + u'/' + from.relativeFilePath(entry.filePath());
        // Links are tested first because isDir() follows them; a link to a folder would otherwise
        // arrive as an empty folder, as the walk does not enter it.
        if (entry.isSymLink()) {
            ok = QFile::link(entry.symLinkTarget(), target);
            if (!ok)
                *error = tr("impossible de copier le lien %1").arg(entry.filePath());
        } else if (entry.isDir()) {
            ok = QDir().mkpath(target);
            if (!ok)
                *error = tr("impossible de créer le répertoire %1").arg(target);
        } else {
            ok = copyFile(entry.filePath(), target, error);
        }
    }
    // Reached after a cancel too, since copyFile() then returns false.
    if (!ok)
        QDir(destination).removeRecursively();
    return ok;
}

// A rename onto an existing file: the file there is put aside first, and
// comes back when the rename fails.
bool FileOperation::renameReplacing(const QString &source, const QString &destination, QString *error)
{
    const QFileInfo target(destination);
    QString aside;
    {
        // The temporary file serves to find a free name. It lies in the target's own folder so
        // that putting aside stays a rename within one file system. The block ends its life and
        // removes it, which frees the name; the rename below would refuse an existing file.
        QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                             + QStringLiteral(".replaced-XXXXXX"));
        if (!probe.open()) {
            *error = tr("impossible de remplacer le fichier à la destination : %1").arg(probe.errorString());
            return false;
        }
        aside = probe.fileName();
    }
    if (!QFile::rename(destination, aside)) {
        *error = tr("impossible de remplacer le fichier à la destination");
        return false;
    }
    // From here to the end of this rename the destination name is free, and the old file exists
    // only under the aside name.
    if (!QFile::rename(source, destination)) {
        static_cast<void>(QFile::rename(aside, destination));
        *error = tr("impossible de déplacer le fichier");
        return false;
    }
    // The old file is given up last, when the new one is in its place.
    QFile::remove(aside);
    return true;
}

} // namespace FileOps
