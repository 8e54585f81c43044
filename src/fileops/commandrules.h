#pragma once

#include "fileops/fileoperation.h"

#include <QString>

namespace FileOps
{

/** What the grid's pop-up menu looks at to enable its items. */
struct GridPopupState {
    bool storageOpen = false; // the main grid has an open storage
    bool working = false; // a long operation runs
    int selectedCount = 0;
    bool folderPresent = false;
    bool sameDisk = false;
    bool storageReadOnly = false; // a folder's own storage on a medium that cannot be written
};

/** Which items of the grid's pop-up menu are enabled. */
struct GridPopupEnabled {
    bool general = false; // sizes, picture commands, batch, tags, storage deletion and compaction
    bool renameOne = false;
    bool renameMany = false;
    bool rebuild = false;
    bool operator==(const GridPopupEnabled &) const = default;
};

/**
 * The grid pop-up's rules: everything wants an open storage and no long
 * operation; renaming one file exactly one selected thumbnail, renaming
 * several more than one; rebuilding the storage wants its folder present on
 * the same disk. Renames are refused on a storage that cannot be written.
 */
GridPopupEnabled gridPopupEnabled(const GridPopupState &state);

/** The file operation a drop of our files onto a folder of the tree asks for. */
struct TreeDrop {
    FileOperationKind operation = FileOperationKind::Copy;
    bool allowUndo = true;
};

/**
 * A drop on a trash folder (a path holding "RECYCLED" in any case, or a
 * freedesktop trash) deletes: to the trash, or for good while Shift is
 * held, as the Delete key does. Elsewhere a move drag moves and any other
 * copies, with undo.
 */
TreeDrop treeDropOperation(const QString &folder, bool moveDrag, bool shiftHeld);

/** The caption of the external-editor command: "Ouvrir dans" + " " + the editor's file name; empty for none. */
QString openInCaption(const QString &openInText, const QString &editorPath);

/**
 * Opens image in the external editor: the program at editorPath when it
 * names an existing file, started in workingFolder with the image's path
 * as its one argument (a path with spaces stays whole); otherwise the
 * desktop's default application for the image's type.
 */
[[nodiscard]] bool openInExternalEditor(const QString &editorPath, const QString &image, const QString &workingFolder,
                                        QString *errorString = nullptr);

} // namespace FileOps
