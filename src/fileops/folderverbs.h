#pragma once

#include "fileops/fileoperation.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QMimeData;

namespace FileOps
{

/**
 * The folder commands of the File menu and of the folder tree's pop-up,
 * without the tree: a new folder under the selected one, the folder put on
 * the clipboard to copy or cut (as desktop file managers read it), pasted
 * into another folder, and deleted to the trash.
 */
class FolderVerbs
{
    Q_DECLARE_TR_FUNCTIONS(FolderVerbs)
public:
    /** The name a new folder gets: "Nouveau dossier", or with " (2)", " (3)"... when taken. */
    static QString newFolderName(const QString &parent, const QString &baseName);
    /** Creates the new folder under parent; its path, or empty with the reason in *error. */
    static QString createNewFolder(const QString &parent, const QString &baseName, QString *error = nullptr);

    /**
     * The clipboard content of paths to copy or cut: their URLs (text/uri-list),
     * GNOME's "x-special/gnome-copied-files" and KDE's cut mark, which file
     * managers read to paste. The caller owns it (QClipboard takes it over).
     */
    static QMimeData *clipboardData(const QStringList &paths, bool cut);

    struct ClipboardFiles {
        QStringList paths;
        bool cut = false;
    };
    /** The local files on the clipboard and whether they were cut; no paths when there are none. */
    static ClipboardFiles clipboardFiles(const QMimeData *data);

    /**
     * Pastes files into folder: copied, or moved when they were cut, folders
     * whole, with the user's answers through host.
     */
    static FileOperationResult paste(const ClipboardFiles &files, const QString &folder, FileOperationHost &host);

    /** Sends folder to the trash after host's confirmation. */
    static FileOperationResult deleteFolder(const QString &folder, FileOperationHost &host);
};

} // namespace FileOps
