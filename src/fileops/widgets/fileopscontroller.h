#pragma once

#include "fileops/commandrules.h"
#include "fileops/dragscroll.h"
#include "fileops/fileoperation.h"
#include "fileops/performfileop.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRubberBand>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class FolderTreeModel;
class QLineEdit;
class QMenu;
class QProgressBar;

class QTreeView;
class QWidget;
class TStorageThumbGrid;
class WindowContext;

namespace FileOps
{

class FileOperationDialogs;

/// The controls of the main window the file commands use, made by the window's layout.
struct FileOpsViews {
    TStorageThumbGrid *mainGrid = nullptr; ///< drags start here
    QTreeView *folderTree = nullptr; ///< a drop target, and the folder of the folder commands
    FolderTreeModel *folderModel = nullptr;
    QWidget *trashPanel = nullptr; ///< the recycle-bin picture: a drop target
    QProgressBar *gauge = nullptr;
    QLineEdit *editorPath = nullptr; ///< the external editor's program
    QAction *defaultEditor = nullptr; ///< its command, captioned "Ouvrir dans" + the program
};

/**
 * The file commands of the main window on the thumbnails of the active
 * grid: delete (Delete key, the recycle bin, Shift for good), copy and
 * move by dragging onto a folder of the tree or the recycle bin, renaming
 * one file or a selection, the external editor, the clipboard and the
 * seven folder commands. The work is the widget-free code of fileops/;
 * this class asks the questions, starts and ends the drag, and makes the
 * grid follow through the change list.
 *
 * It reaches the window only through its WindowContext and the views it
 * is given; drops are taken only from drags it started itself.
 */
class FileOpsController : public QObject
{
    Q_OBJECT
public:
    FileOpsController(WindowContext &window, const FileOpsViews &views, QObject *parent = nullptr);
    ~FileOpsController() override;

    // What the window's other parts know (the browsing controller answers them).
    std::function<bool()> storageReadOnly;
    std::function<bool()> folderPresent;
    std::function<bool()> sameDisk;

    // Tests answer here instead of the dialogs.
    std::function<QString(const QString &caption, const QString &prompt, const QString &initial, bool *ok)> inputHook;
    /** Called with the dialogs of each file operation before it runs (tests set their hooks). */
    std::function<void(FileOperationDialogs &dialogs)> dialogsHook;
    /** Runs a drag in place of QDrag::exec (tests drop from here); returns the action done. */
    std::function<Qt::DropAction(const QStringList &files)> dragHook;

    /** Deletes the selected thumbnails' files: to the trash, or for good. */
    void deleteSelected(bool permanent);
    /** The Part's PerformFileOperation: the selected thumbnails' files, or files (a drop). */
    FileOperationOutcome performFileOperation(const QString &target, FileOperationKind operation, bool allowUndo,
                                              const std::optional<QStringList> &files = std::nullopt);

    void renameClick(); ///< one selected: rename it; more: rename them all
    void renameCurrentFile();
    void renameSelectedFiles();
    void openInDefaultEditor();
    void editorPathChanged();
    void copyImageToClipboard();
    /** One of the seven folder commands, by the item's name (NewFolder, Open, Copy, Cut, Paste, Delete, Properties). */
    void folderCommand(const QString &itemName);
    /** Enables the grid pop-up's items before it shows. */
    void updateGridPopup(QMenu *popup, const std::function<QAction *(const char *)> &command);

    /** A drop of our drag onto folder of the tree: move or copy, or delete on a trash folder. */
    void dropOnFolder(const QString &folder, const QStringList &files, bool moveDrag, bool shiftHeld);
    /** A drop of our drag onto the recycle bin. */
    void dropOnTrash(const QStringList &files, bool shiftHeld);

    /** The missing files of the last drag (record indices), as the Part's MissingFiles. */
    const QList<int> &missingFiles() const { return m_missingFiles; }

signals:
    /** The grid's records changed (the window refreshes the lists that show them). */
    void gridChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PendingDrop {
        QString target;
        FileOperationKind operation = FileOperationKind::Copy;
        bool allowUndo = true;
        QStringList files;
    };

    TStorageThumbGrid *grid() const;
    bool gridReady(bool needsWritable) const;
    QString currentImage() const;
    QString selectedFolder() const;
    QString ask(const QString &caption, const QString &prompt, const QString &initial, bool *ok);
    void mouseMoved(Qt::KeyboardModifiers modifiers, int x, int y);
    void startFileDrag();
    bool treeDragEvent(QEvent *event);
    bool trashDragEvent(QEvent *event);
    bool gridDragEvent(QEvent *event);
    bool ownDrag(QEvent *event) const;
    void runPendingDrop();
    void reportFailures(const FileOperationResult &result);

    WindowContext &m_window;
    const FileOpsViews m_views;
    EdgeAutoScroll m_gridScroll;
    TreeDragHover m_treeHover;
    QPoint m_dragStart{-1, -1};
    bool m_dragging = false;
    QList<int> m_missingFiles;
    std::optional<PendingDrop> m_pendingDrop;
    QPersistentModelIndex m_hoverIndex;
    QPointer<QRubberBand> m_dropMark;
};

} // namespace FileOps
