/*
 * Works out which menu items are enabled and what a drop on the tree means, and starts a program
 * on an image; no state is kept between calls.
 */
#include "fileops/commandrules.h"

#include "browse/folderplacement.h"
#include "platform/desktop.h"

#include <QFileInfo>
#include <QProcess>

namespace FileOps
{

GridPopupEnabled gridPopupEnabled(const GridPopupState &state)
{
    GridPopupEnabled enabled;
    enabled.general = state.storageOpen && !state.working;
    // A read-only storage blocks renames but not the rebuild. With three thumbnails selected on a
    // writable storage renameMany is on and renameOne off; with none selected both are off.
    const bool canRename = enabled.general && !state.storageReadOnly;
    enabled.renameOne = canRename && state.selectedCount == 1;
    enabled.renameMany = canRename && state.selectedCount > 1;
    enabled.rebuild = enabled.general && state.folderPresent && state.sameDisk;
    return enabled;
}

TreeDrop treeDropOperation(const QString &folder, bool moveDrag, bool shiftHeld)
{
    // Shift matters just for a trash folder; a copy or a move allows undo whether it is held or
    // not.
    if (Browse::isRecycledPath(folder))
        return TreeDrop{FileOperationKind::Delete, !shiftHeld};
    return TreeDrop{moveDrag ? FileOperationKind::Move : FileOperationKind::Copy, true};
}

QString openInCaption(const QString &openInText, const QString &editorPath)
{
    if (editorPath.isEmpty())
        return QString();
    return openInText + u' ' + QFileInfo(editorPath).fileName();
}

bool openInExternalEditor(const QString &editorPath, const QString &image, const QString &workingFolder,
                          QString *errorString)
{
    const QFileInfo editor(editorPath);
    if (!editorPath.isEmpty() && editor.isFile()) {
        QProcess process;
        process.setProgram(editor.absoluteFilePath());
        process.setArguments({image});
        process.setWorkingDirectory(workingFolder);
        // True means that the editor started, not that it could show the image. A failed start is
        // reported and does not fall back to the default application.
        if (process.startDetached())
            return true;
        if (errorString)
            *errorString = process.errorString();
        return false;
    }
    return Platform::openWithDefaultApplication(image, errorString);
}

} // namespace FileOps
