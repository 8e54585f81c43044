/*
 * Finds free folder names and creates folders, turns path lists into clipboard data and back, and
 * starts the operations that paste files or send a folder to the trash. The cut mark travels in
 * two clipboard formats, and whichever one is read back decides whether the paste is a move or a
 * copy. No state is kept between calls, and the file work and prompts of a paste or delete are
 * left to a FileOperation with folders allowed.
 */
#include "fileops/folderverbs.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace FileOps
{
namespace
{
const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
const QString kdeCutSelection = QStringLiteral("application/x-kde-cutselection");
} // namespace

QString FolderVerbs::newFolderName(const QString &parent, const QString &baseName)
{
    const QDir dir(parent);
    QString name = baseName;
    // A link whose target is gone does not count as existing although its name is taken, hence the
    // second test. With the base name and "(2)" both in use, the name becomes "(3)".
    for (int n = 2; QFileInfo::exists(dir.filePath(name)) || QFileInfo(dir.filePath(name)).isSymLink(); ++n)
        name = QStringLiteral("%1 (%2)").arg(baseName).arg(n);
    return name;
}

QString FolderVerbs::createNewFolder(const QString &parent, const QString &baseName, QString *error)
{
    if (!QFileInfo(parent).isDir()) {
        if (error)
            *error = tr("Le répertoire %1 n'existe pas.").arg(parent);
        return QString();
    }
    const QString path = QDir(parent).filePath(newFolderName(parent, baseName));
    // Makes a single level only, which is why parent must exist; it also fails if the name was
    // taken since it was chosen.
    if (!QDir().mkdir(path)) {
        if (error)
            *error = tr("Impossible de créer un répertoire dans %1.").arg(parent);
        return QString();
    }
    return path;
}

QMimeData *FolderVerbs::clipboardData(const QStringList &paths, bool cut)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QString &path : paths) {
        const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        urls.append(url);
        gnome += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(gnomeCopiedFiles, gnome);
    if (cut)
        data->setData(kdeCutSelection, "1");
    return data;
}

FolderVerbs::ClipboardFiles FolderVerbs::clipboardFiles(const QMimeData *data)
{
    ClipboardFiles files;
    if (!data)
        return files;
    QList<QUrl> urls = data->urls();
    // This format wins over the KDE mark, which is read only in its absence. Its own URLs serve
    // only when the standard URL list is empty, so no path is added twice.
    if (data->hasFormat(gnomeCopiedFiles)) {
        const QList<QByteArray> lines = data->data(gnomeCopiedFiles).split('\n');
        files.cut = lines.value(0).trimmed() == "cut";
        if (urls.isEmpty()) {
            for (qsizetype i = 1; i < lines.size(); ++i) {
                if (!lines.at(i).trimmed().isEmpty())
                    urls.append(QUrl::fromEncoded(lines.at(i).trimmed()));
            }
        }
    } else if (data->hasFormat(kdeCutSelection)) {
        files.cut = data->data(kdeCutSelection).startsWith('1');
    }
    for (const QUrl &url : std::as_const(urls)) {
        if (url.isLocalFile())
            files.paths.append(url.toLocalFile());
    }
    return files;
}

FileOperationResult FolderVerbs::paste(const ClipboardFiles &files, const QString &folder, FileOperationHost &host)
{
    FileOperation operation(files.cut ? FileOperationKind::Move : FileOperationKind::Copy, host);
    operation.setFoldersAllowed(true);
    operation.setDestination(folder);
    return operation.run(files.paths);
}

FileOperationResult FolderVerbs::deleteFolder(const QString &folder, FileOperationHost &host)
{
    FileOperation operation(FileOperationKind::Delete, host);
    operation.setFoldersAllowed(true);
    operation.setAllowUndo(true);
    return operation.run({folder});
}

} // namespace FileOps
