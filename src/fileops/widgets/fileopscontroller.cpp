/*
 * Ties the thumbnail grid, the folder tree and the trash panel to copying, moving, deleting and
 * renaming files. A command checks that the grid is ready, takes a LongOperation, builds the
 * change target, dialogs, opener and host, runs the operation, and emits gridChanged when
 * something changed. A drag starts in mouseMoved; its drops come back through eventFilter and are
 * parked in m_pendingDrop until the drag's own loop has ended. The press position and the missing
 * files found at the start of a drag are kept in members for the later steps.
 */
#include "fileops/widgets/fileopscontroller.h"

#include "fileops/folderverbs.h"
#include "fileops/renaming.h"
#include "fileops/widgets/fileopdialogs.h"
#include "fileops/widgets/gridchangetarget.h"
#include "platform/desktop.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/foldertreemodel.h"
#include "ui/longoperation.h"
#include "ui/windowcontext.h"
#include "util/kovexfiles.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QInputDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QRubberBand>
#include <QScrollBar>
#include <QTreeView>
#include <QUrl>

Q_LOGGING_CATEGORY(lcFileOpsWindow, "vistello.fileops.window")

namespace FileOps
{
namespace
{
/** The mark of a drag we started: drops on our own targets are taken only with it. */
const QString ownDragFormat = QStringLiteral("application/x-vistello-thumbnails");
/** How far the pointer moves with the button held before a drag starts. */
constexpr int DragDistance = 10;

// Gives the paths of the URLs that point to local files, in their order. Others, such as http
// ones, are left out, and null data gives an empty list.
QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data)
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

// Shared by both renames. The class's tr() is used so that the text is translated in the
// controller's context.
QString refusedNameText()
{
    return FileOpsController::tr("Ce nom ne peut pas être donné à un fichier : il ne peut contenir ni « | » ni "
                                 "retour à la ligne, ni être « . » ou « .. ».");
}

// Copies the grid's thumbnail settings for the StorageSourceOpener. The extension is lowered, so
// "JPG" is passed on as "jpg", and the job count is 1 whatever the grid holds.
ThumbMakingOptions makingOf(const TStorageThumbGrid &grid)
{
    ThumbMakingOptions making;
    making.thumbSizeCreation = grid.ThumbSizeCreation();
    making.thumbStoreExt = grid.ThumbStoreExt().toLower();
    making.thumb256Colors = grid.Thumb256Colors();
    making.jobs = 1;
    return making;
}

} // namespace

FileOpsController::FileOpsController(WindowContext &window, const FileOpsViews &views, QObject *parent)
    : QObject(parent), m_window(window), m_views(views)
{
    if (TStorageThumbGrid *grid = m_views.mainGrid) {
        // The press point serves twice: mouseMoved measures the drag distance from it, and
        // startFileDrag looks up the thumbnail under it.
        connect(grid, &TCustomThumbGrid::OnMouseDown, this,
                [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { m_dragStart = QPoint(x, y); });
        connect(grid, &TCustomThumbGrid::OnMouseMove, this, &FileOpsController::mouseMoved);
        connect(grid, &TCustomThumbGrid::OnDblClick, this, &FileOpsController::openInDefaultEditor);
        // Drag events of a scroll area reach its viewport, not the view itself, so the viewport is
        // what eventFilter watches and compares with.
        grid->viewport()->installEventFilter(this);
    }
    if (m_views.folderTree) {
        m_views.folderTree->viewport()->setAcceptDrops(true);
        m_views.folderTree->viewport()->installEventFilter(this);
    }
    if (m_views.trashPanel) {
        m_views.trashPanel->setAcceptDrops(true);
        m_views.trashPanel->installEventFilter(this);
        // The search is recursive but sees only the widgets that exist now; a child added to the
        // panel later gets no filter from here.
        const QList<QWidget *> children = m_views.trashPanel->findChildren<QWidget *>();
        for (QWidget *child : children) {
            child->setAcceptDrops(true);
            child->installEventFilter(this);
        }
    }
    if (m_views.editorPath)
        connect(m_views.editorPath, &QLineEdit::textChanged, this, &FileOpsController::editorPathChanged);
    // The active grid is looked up at the time of the request, as it may have changed since the
    // connection was made.
    connect(&m_gridScroll, &EdgeAutoScroll::scrollRequested, this, [this](int y) {
        if (TStorageThumbGrid *g = grid())
            g->DragScroll(y);
    });
    // The node id in the signal is not used. m_hoverIndex is persistent, so it turns invalid if
    // the node leaves the model before the request comes, and nothing is expanded then.
    connect(&m_treeHover, &TreeDragHover::expandRequested, this, [this](qintptr) {
        if (m_views.folderTree && m_hoverIndex.isValid())
            m_views.folderTree->expand(m_hoverIndex);
    });
    connect(&m_treeHover, &TreeDragHover::scrollRequested, this, [this](TreeDragHover::Scroll direction) {
        QTreeView *tree = m_views.folderTree;
        if (!tree)
            return;
        // The steps go through the scroll bars, which keep the position within their range at
        // either end.
        switch (direction) {
        case TreeDragHover::Scroll::LineUp:
            tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case TreeDragHover::Scroll::LineDown:
            tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case TreeDragHover::Scroll::ColumnLeft:
            tree->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case TreeDragHover::Scroll::ColumnRight:
            tree->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case TreeDragHover::Scroll::None:
            break;
        }
    });
}

FileOpsController::~FileOpsController() = default;

TStorageThumbGrid *FileOpsController::grid() const
{
    return m_window.activeGrid();
}

// The common gate of the operations and renames: it wants an active grid whose layout is not
// locked and no operation running. With needsWritable the storage must also not be read-only; if
// no storageReadOnly callback is set, the storage counts as writable.
bool FileOpsController::gridReady(bool needsWritable) const
{
    const TStorageThumbGrid *g = grid();
    if (!g || !g->Active() || g->LayoutLocked() || m_window.operations().running())
        return false;
    return !(needsWritable && storageReadOnly && storageReadOnly());
}

// Concerns the focused record, not the selection. Callers take an empty path to mean there is
// nothing to work on.
QString FileOpsController::currentImage() const
{
    TStorageThumbGrid *g = grid();
    if (!g || !g->Active())
        return QString();
    GridChangeTarget target(*g);
    return ExistingImageFile(target, g->Focus());
}

// The hook gets the same ok pointer as the dialog and has to set it: the callers start from false
// and drop the answer unless it becomes true.
QString FileOpsController::ask(const QString &caption, const QString &prompt, const QString &initial, bool *ok)
{
    if (inputHook)
        return inputHook(caption, prompt, initial, ok);
    return QInputDialog::getText(m_window.dialogParent(), caption, prompt, QLineEdit::Normal, initial, ok);
}

void FileOpsController::reportFailures(const FileOperationResult &result)
{
    const QStringList errors = result.errors();
    if (errors.isEmpty())
        return;
    // Keeps the message box to a readable height: 13 errors give 10 lines and then "... et 3
    // autres".
    QStringList shown = errors.mid(0, 10);
    if (errors.size() > shown.size())
        shown.append(tr("... et %1 autres").arg(errors.size() - shown.size()));
    m_window.showMessage(QMessageBox::Warning,
                         tr("Ces fichiers n'ont pas pu être traités :") + QStringLiteral("\r\n")
                             + shown.join(QStringLiteral("\r\n")));
}

// ---- Copy, move, delete -----------------------------------------------------

FileOperationOutcome FileOpsController::performFileOperation(const QString &target, FileOperationKind operation,
                                                             bool allowUndo, const std::optional<QStringList> &files)
{
    // Returned as it stands when the grid is not ready or the operation cannot start, so a refusal
    // shows up as an outcome without changes and without a message.
    FileOperationOutcome outcome;
    // A storage that cannot be written keeps its records: only copies leave it alone.
    if (!gridReady(operation != FileOperationKind::Copy))
        return outcome;
    TStorageThumbGrid *g = grid();
    // The guard lasts until the method returns. It is declared before the target, dialogs, opener
    // and host, so it is destroyed after them.
    const LongOperation running(m_window.operations(), LongOperations::Working | LongOperations::BatchUpdate, g);
    if (!running.started())
        return outcome;
    GridChangeTarget changeTarget(*g);
    FileOperationDialogs dialogs(operation, m_window.dialogParent());
    // Called before the operation begins, so that the hook can install its answers in the dialogs
    // in time for the first question.
    if (dialogsHook)
        dialogsHook(dialogs);
    StorageSourceOpener opener(makingOf(*g));
    WindowChangeHost host(m_window, m_views.gauge);
    FileOperationRequest request;
    request.operation = operation;
    request.target = target;
    request.allowUndo = allowUndo;
    // A list comes with a drop: the files are then those of the drag, and m_missingFiles still
    // holds what startFileDrag collected with them. Without a list the request keeps its defaults.
    if (files) {
        request.fromSelection = false;
        request.files = *files;
        request.missingFiles = m_missingFiles;
    }
    outcome = PerformFileOperation(changeTarget, request, dialogs, &opener, &host);
    // Closed here and not left to the destructor, so that the progress dialog is gone before
    // reportFailures opens its message.
    dialogs.finished();
    // Listeners hear of a change even when some files failed; the failures are reported separately
    // below.
    if (!outcome.changes.isEmpty())
        emit gridChanged();
    reportFailures(outcome.files);
    return outcome;
}

void FileOpsController::deleteSelected(bool permanent)
{
    // Checked here because the folder is read from the grid before performFileOperation makes its
    // own checks. A permanent delete is passed on as an operation without undo.
    TStorageThumbGrid *g = grid();
    if (!g || !g->Active() || g->SelCount() < 1)
        return;
    performFileOperation(QFileInfo(g->BrowserFileName()).absolutePath(), FileOperationKind::Delete, !permanent);
}

// ---- Renaming ---------------------------------------------------------------

void FileOpsController::renameClick()
{
    const TStorageThumbGrid *g = grid();
    if (!g)
        return;
    // With no thumbnail selected neither branch is taken and the click does nothing.
    if (g->SelCount() > 1)
        renameSelectedFiles();
    else if (g->SelCount() == 1)
        renameCurrentFile();
}

// Renames the focused record. Its index and path are read before the prompt, so the answer applies
// to the image whose name was shown.
void FileOpsController::renameCurrentFile()
{
    if (!gridReady(true))
        return;
    TStorageThumbGrid *g = grid();
    const int index = g->Focus();
    const QString path = currentImage();
    if (path.isEmpty())
        return;
    const QString name = KovexFiles::FileNameWithoutExt(path);
    bool ok = false;
    const QString answer = ask(m_window.messageText(QStringLiteral("Rename")) + u' ' + name,
                               m_window.messageText(QStringLiteral("EnterNewName")) + QStringLiteral(" :"), name, &ok);
    // A cancelled prompt and an empty name both end here, before anything is locked or changed.
    if (!ok || answer.isEmpty())
        return;
    // Taken after the prompt, so that no operation is held open while the user types. started() is
    // then tested, since the earlier gridReady check dates from before the question.
    const LongOperation running(m_window.operations(), LongOperations::Working | LongOperations::BatchUpdate, g);
    if (!running.started())
        return;
    GridChangeTarget target(*g);
    StorageSourceOpener opener(makingOf(*g));
    WindowChangeHost host(m_window, m_views.gauge);
    const RenameOutcome outcome = RenameCurrentFile(target, index, answer, &opener, &host);
    // Only a refused name is explained to the user; a failed rename goes to the log, and the grid
    // is announced as changed just for Done.
    if (outcome.status == RenameStatus::Refused)
        m_window.showMessage(QMessageBox::Warning, refusedNameText());
    else if (outcome.status == RenameStatus::Failed)
        qCInfo(lcFileOpsWindow) << "renaming" << path << "to" << answer << "failed:" << outcome.error;
    if (outcome.status == RenameStatus::Done)
        emit gridChanged();
}

// Works in two steps around the prompt: PrepareRenameSelection settles which records can be
// renamed, then RenameSelectedFiles applies the prefix to that same selection. The first step
// comes before the question so that an impossible rename is turned down before the user types
// anything.
void FileOpsController::renameSelectedFiles()
{
    if (!gridReady(true))
        return;
    TStorageThumbGrid *g = grid();
    if (g->SelCount() < 2)
        return;
    GridChangeTarget target(*g);
    const RenameSelection selection = PrepareRenameSelection(target);
    if (selection.status == RenameStatus::TooManySelected) {
        m_window.showMessage(QMessageBox::Information,
                             m_window.messageText(QStringLiteral("TooMuchSelected")) + QStringLiteral(", ")
                                 + m_window.messageText(QStringLiteral("CannotContinue")));
        return;
    }
    if (selection.status == RenameStatus::NoFilePresent) {
        m_window.showMessage(QMessageBox::Information,
                             m_window.messageText(QStringLiteral("FilesNotPresentOrReadOnly")) + QStringLiteral("!\r\n")
                                 + m_window.messageText(QStringLiteral("CannotRename")));
        return;
    }
    // The two cases above have their own messages; other statuses end the command silently.
    if (selection.status != RenameStatus::Done)
        return;
    bool ok = false;
    // The caption counts the prepared indices, not the grid's selected thumbnails, and the prefix
    // field starts empty.
    const QString answer
        = ask(QString::number(selection.indices.size()) + u' ' + m_window.messageText(QStringLiteral("filesToRename"))
                  + QStringLiteral("..."),
              m_window.messageText(QStringLiteral("EnterNewPrefix")) + QStringLiteral(" :"), QString(), &ok);
    if (!ok || answer.isEmpty())
        return;
    const LongOperation running(m_window.operations(), LongOperations::Working | LongOperations::BatchUpdate, g);
    if (!running.started())
        return;
    StorageSourceOpener opener(makingOf(*g));
    WindowChangeHost host(m_window, m_views.gauge);
    const RenameOutcome outcome = RenameSelectedFiles(target, selection, answer, &opener, &host);
    if (outcome.status == RenameStatus::Refused)
        m_window.showMessage(QMessageBox::Warning, refusedNameText());
    // Tests the changes and not the status, so a rename that stopped part of the way still gets
    // the grid announced as changed.
    if (!outcome.changes.isEmpty())
        emit gridChanged();
}

// ---- External editor, clipboard ------------------------------------------

void FileOpsController::openInDefaultEditor()
{
    // gridReady is not used here: opening a file needs neither a writable storage nor the end of a
    // running operation.
    const TStorageThumbGrid *g = grid();
    if (!g || !g->Active() || g->LayoutLocked())
        return;
    const QString path = currentImage();
    if (path.isEmpty())
        return;
    QString error;
    const QString editor = m_views.editorPath ? m_views.editorPath->text() : QString();
    // The grid's search directory goes along with the path, and the error text is shown as it was
    // filled in by the call.
    if (!openInExternalEditor(editor, path, g->SearchDirectory(), &error))
        m_window.showMessage(QMessageBox::Warning, error);
}

void FileOpsController::editorPathChanged()
{
    if (!m_views.editorPath || !m_views.defaultEditor)
        return;
    // An empty caption leaves the command's previous text in place.
    const QString caption = openInCaption(m_window.messageText(QStringLiteral("OpenIn")), m_views.editorPath->text());
    if (!caption.isEmpty())
        m_views.defaultEditor->setText(caption);
}

void FileOpsController::copyImageToClipboard()
{
    const TStorageThumbGrid *g = grid();
    if (!g || !g->Active() || g->LayoutLocked())
        return;
    const QString path = currentImage();
    if (path.isEmpty())
        return;
    // The image file itself is decoded, not its thumbnail. Auto-transform applies the orientation
    // stored in the file, which QImageReader otherwise ignores, so that a photo taken on its side
    // is pasted upright.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A file that cannot be decoded leaves the clipboard as it was; the reason goes to the log.
    if (image.isNull()) {
        qCInfo(lcFileOpsWindow) << "cannot read" << path << "for the clipboard:" << reader.errorString();
        return;
    }
    QGuiApplication::clipboard()->setImage(image);
}

// ---- Folder commands --------------------------------------------------------

QString FileOpsController::selectedFolder() const
{
    if (!m_views.folderTree || !m_views.folderModel)
        return QString();
    const QModelIndex index = m_views.folderTree->currentIndex();
    // The path is tested on disk as well, so a folder removed since the tree read it gives an
    // empty string, like no current node.
    const QString path = index.isValid() ? m_views.folderModel->filePath(index) : QString();
    return QFileInfo(path).isDir() ? path : QString();
}

// The command is recognised by a word inside the item's name, and the first match wins: a name
// with both "Copy" and "Paste" would copy. Keep the order of the tests in mind when adding an
// item.
void FileOpsController::folderCommand(const QString &itemName)
{
    const QString folder = selectedFolder();
    if (folder.isEmpty() || m_window.operations().running())
        return;
    QString error;
    if (itemName.contains(QLatin1String("NewFolder"))) {
        const QString made = FolderVerbs::createNewFolder(folder, tr("Nouveau dossier"), &error);
        if (made.isEmpty()) {
            m_window.showMessage(QMessageBox::Warning, error);
            return;
        }
        // The name is edited in place, as a file manager does.
        QTreeView *tree = m_views.folderTree;
        FolderTreeModel *model = m_views.folderModel;
        // The parent is expanded before scrollTo and edit, as the new row has to be visible to be
        // edited in place.
        const QModelIndex index = model->index(made);
        tree->expand(model->index(folder));
        tree->scrollTo(index);
        // The model is writable just for this edit. The connection is made before edit() opens the
        // editor, and it is single-shot so that later edits through the same delegate do not
        // trigger it again.
        model->setReadOnly(false);
        connect(
            tree->itemDelegateForIndex(index), &QAbstractItemDelegate::closeEditor, model,
            [model] { model->setReadOnly(true); }, Qt::SingleShotConnection);
        tree->edit(index);
        return;
    }
    if (itemName.contains(QLatin1String("Open"))) {
        if (!Platform::openWithDefaultApplication(folder, &error))
            m_window.showMessage(QMessageBox::Warning, error);
    } else if (itemName.contains(QLatin1String("Copy")) || itemName.contains(QLatin1String("Cut"))) {
        // Copy and Cut differ only in the flag passed with the folder; nothing is moved until a
        // paste.
        QGuiApplication::clipboard()->setMimeData(
            FolderVerbs::clipboardData({folder}, itemName.contains(QLatin1String("Cut"))));
    } else if (itemName.contains(QLatin1String("Paste"))) {
        const FolderVerbs::ClipboardFiles files = FolderVerbs::clipboardFiles(QGuiApplication::clipboard()->mimeData());
        if (files.paths.isEmpty())
            return;
        // No grid is passed here: the paste works on folders and not on the thumbnail storage.
        const LongOperation running(m_window.operations(), LongOperations::Working | LongOperations::BatchUpdate);
        if (!running.started())
            return;
        FileOperationDialogs dialogs(files.cut ? FileOperationKind::Move : FileOperationKind::Copy,
                                     m_window.dialogParent());
        if (dialogsHook)
            dialogsHook(dialogs);
        const FileOperationResult result = FolderVerbs::paste(files, folder, dialogs);
        dialogs.finished();
        // After a cut the clipboard names places the files have left, so it is emptied once at
        // least one was moved. If none was, it stays and the paste can be tried again.
        if (files.cut && result.count(FileStatus::Done) > 0)
            QGuiApplication::clipboard()->clear();
        reportFailures(result);
    } else if (itemName.contains(QLatin1String("Delete"))) {
        // There is no finished() call in this branch because a Delete never creates the progress
        // dialog.
        FileOperationDialogs dialogs(FileOperationKind::Delete, m_window.dialogParent());
        if (dialogsHook)
            dialogsHook(dialogs);
        reportFailures(FolderVerbs::deleteFolder(folder, dialogs));
    } else if (itemName.contains(QLatin1String("Properties"))) {
        if (!Platform::showItemProperties(folder, &error))
            m_window.showMessage(QMessageBox::Information, error);
    }
}

// ---- The grid pop-up ------------------------------------------------------

void FileOpsController::updateGridPopup(QMenu *popup, const std::function<QAction *(const char *)> &command)
{
    // The state comes from the main grid, not from the active one. An unset callback counts as
    // false, and without a grid the popup sees a closed storage and an empty selection.
    Q_UNUSED(popup)
    const TStorageThumbGrid *g = m_views.mainGrid;
    GridPopupState state;
    state.storageOpen = g && g->Active();
    state.working = m_window.operations().running();
    state.selectedCount = g ? g->SelCount() : 0;
    state.folderPresent = folderPresent && folderPresent();
    state.sameDisk = sameDisk && sameDisk();
    state.storageReadOnly = storageReadOnly && storageReadOnly();
    const GridPopupEnabled enabled = gridPopupEnabled(state);
    // A null action is skipped, so the caller's menu may lack some of these entries.
    auto set = [&command](const char *name, bool on) {
        if (QAction *action = command(name))
            action->setEnabled(on);
    };
    // The names are lookup keys handed to the caller's function, so their spelling,
    // "MenuItemREsize" included, must match what it knows.
    for (const char *name : {"MenuThumbSizes", "MenuItemBatch", "MenuItemQuickRetouch", "MenuItemDefaultEditor",
                             "MenuItemAssignKeyword", "MenuItemDeleteActualThumb", "MenuItemDefragStorage",
                             "MenuItemOpenCalbrun", "MenuItemREsize", "MenuItemResolutionChange"})
        set(name, enabled.general);
    set("MenuItemRenameOneFile", enabled.renameOne);
    set("MenuItemRenameManyFiles", enabled.renameMany);
    set("MenuItemRebuild", enabled.rebuild);
}

// ---- Dragging -------------------------------------------------------------

void FileOpsController::mouseMoved(Qt::KeyboardModifiers modifiers, int x, int y)
{
    // Runs for each move of the pointer and decides whether it becomes a drag. The press is
    // recorded for the main grid alone, hence the comparison, and (-1, -1) stands for no press.
    TStorageThumbGrid *g = grid();
    if (m_dragging || !g || g != m_views.mainGrid || !g->Active() || m_dragStart == QPoint(-1, -1))
        return;
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // Exactly one button, left or right, and no modifier key; with both buttons down or Shift held
    // no drag starts.
    if ((buttons != Qt::LeftButton && buttons != Qt::RightButton) || modifiers != Qt::NoModifier)
        return;
    // Either axis is enough. From a press at (100, 100), a move to (109, 109) does nothing while
    // (110, 100) starts the drag.
    if (qAbs(x - m_dragStart.x()) < DragDistance && qAbs(y - m_dragStart.y()) < DragDistance)
        return;
    if (g->SelCount() < 1 || m_window.operations().running())
        return;
    startFileDrag();
}

void FileOpsController::startFileDrag()
{
    TStorageThumbGrid *g = grid();
    // The thumbnail under the press, not under the pointer, which has already moved at least
    // DragDistance away. A press outside the records starts nothing.
    const int i = g->ThumbIndexAt(m_dragStart.x(), m_dragStart.y());
    if (i < 0 || i >= g->Storage().recordCount())
        return;
    GridChangeTarget target(*g);
    const DragFiles drag = CollectDragFiles(target);
    // Kept for performFileOperation, which passes them on with the dropped files. A drag with
    // missing files alone still goes ahead.
    m_missingFiles = drag.missingFiles;
    if (drag.files.isEmpty() && drag.missingFiles.isEmpty())
        return;

    // While this is set, ownDrag recognises our events and the drop methods only store their
    // request. A request left from before is discarded so that it cannot run after this drag.
    m_dragging = true;
    m_pendingDrop.reset();
    Qt::DropAction action = Qt::IgnoreAction;
    // The hook stands in for the whole drag loop; drops it makes through dropOnFolder or
    // dropOnTrash are held back just like real ones.
    if (dragHook) {
        action = dragHook(drag.files);
    } else {
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &file : drag.files)
            urls.append(QUrl::fromLocalFile(file));
        data->setUrls(urls);
        // ownDrag tests that this format is present and does not read the process number in it.
        data->setData(ownDragFormat, QByteArray::number(QCoreApplication::applicationPid()));
        auto *qdrag = new QDrag(g);
        // The drag takes ownership of the data. exec() then blocks in a loop of its own, during
        // which eventFilter receives the enter, move and drop events.
        qdrag->setMimeData(data);
        action = qdrag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }
    // Cleared first, so that the operation below no longer runs in the state of a drag.
    m_dragging = false;
    // The operation runs once the drag's own loop has ended, never inside it.
    runPendingDrop();
    try {
        // The record count is read again because the operation may have removed records: with i =
        // 4 and 5 records, two moved away leave 3, and nothing is selected.
        if ((action == Qt::IgnoreAction || !g->AllowReIndex()) && i < g->Storage().recordCount())
            g->SelectThumb(i);
    } catch (const std::exception &e) {
        qCDebug(lcFileOpsWindow) << "selecting" << i << "after a drag:" << e.what();
    }
    // The grid saw the press but not the release, which went to the drag.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(m_dragStart),
                        g->viewport()->mapToGlobal(QPointF(m_dragStart)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Sent and not posted: the event lives on the stack, and sendEvent returns only after it has
    // been delivered.
    QCoreApplication::sendEvent(g->viewport(), &release);
}

void FileOpsController::runPendingDrop()
{
    if (!m_pendingDrop)
        return;
    // Copied and cleared before the operation runs, as its dialogs process events and a nested
    // call must not find the same drop again.
    const PendingDrop drop = *m_pendingDrop;
    m_pendingDrop.reset();
    performFileOperation(drop.target, drop.operation, drop.allowUndo, drop.files);
}

// Turns the drop into a request whose operation and undo setting come from treeDropOperation.
// During our own drag it waits for startFileDrag to run it; otherwise it runs at once.
void FileOpsController::dropOnFolder(const QString &folder, const QStringList &files, bool moveDrag, bool shiftHeld)
{
    if (!QFileInfo(folder).isDir())
        return;
    const TreeDrop drop = treeDropOperation(folder, moveDrag, shiftHeld);
    m_pendingDrop = PendingDrop{folder, drop.operation, drop.allowUndo, files};
    if (!m_dragging)
        runPendingDrop();
}

void FileOpsController::dropOnTrash(const QStringList &files, bool shiftHeld)
{
    const TStorageThumbGrid *g = grid();
    if (!g || !g->Active() || g->SelCount() < 1)
        return;
    // The same folder and operation as deleteSelected, but with the dropped files listed. Shift
    // makes the delete permanent.
    m_pendingDrop
        = PendingDrop{QFileInfo(g->BrowserFileName()).absolutePath(), FileOperationKind::Delete, !shiftHeld, files};
    if (!m_dragging)
        runPendingDrop();
}

// Call it for enter, move and drop events only: those classes derive from QDropEvent, whereas a
// leave event does not and the cast would be wrong. A drag from another program fails the
// m_dragging test.
bool FileOpsController::ownDrag(QEvent *event) const
{
    const auto *drop = static_cast<QDropEvent *>(event);
    return m_dragging && drop->mimeData() && drop->mimeData()->hasFormat(ownDragFormat);
}

// True means the event is dealt with here, false lets the widget handle it. The filter sits on the
// two viewports and on the trash panel with its children, so a drag event from neither viewport
// belongs to the trash.
bool FileOpsController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    if (m_views.mainGrid && watched == m_views.mainGrid->viewport())
        return gridDragEvent(event);
    if (m_views.folderTree && watched == m_views.folderTree->viewport())
        return treeDragEvent(event);
    return trashDragEvent(event);
}

bool FileOpsController::gridDragEvent(QEvent *event)
{
    TStorageThumbGrid *g = m_views.mainGrid;
    switch (event->type()) {
    case QEvent::DragEnter:
        if (!ownDrag(event))
            return false; // the grid refuses it
        m_gridScroll.enter();
        // Taken, so that the moves come for the scrolling; dropped only when
        // the grid reorders.
        static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
        return true;
    case QEvent::DragMove: {
        if (!ownDrag(event))
            return false;
        auto *move = static_cast<QDragMoveEvent *>(event);
        // The vertical position is reported for moves that will be ignored too, so that the grid
        // scrolls near its edges while files are carried across it.
        m_gridScroll.move(int(move->position().y()), g->viewport()->height());
        // With reordering allowed the grid handles the move itself; otherwise it is refused here,
        // which marks the place as no drop target.
        if (g->AllowReIndex() && g->Active())
            return false;
        move->ignore();
        return true;
    }
    case QEvent::DragLeave:
        m_gridScroll.leave();
        return false;
    case QEvent::Drop:
        m_gridScroll.leave();
        // Only our own drag onto a grid that may be reordered gets through to the grid; other
        // drops are swallowed.
        return !(ownDrag(event) && g->AllowReIndex());
    default:
        return false;
    }
}

bool FileOpsController::trashDragEvent(QEvent *event)
{
    const TStorageThumbGrid *g = grid();
    const bool open = g && g->Active();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both events, since QDragEnterEvent derives from QDragMoveEvent. The
        // action is forced to a move whatever was proposed, and a foreign drag or a closed storage
        // is ignored.
        auto *move = static_cast<QDragMoveEvent *>(event);
        if (ownDrag(event) && open) {
            move->setDropAction(Qt::MoveAction);
            move->accept();
        } else {
            move->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!ownDrag(event) || !open) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        // Shift is read at the moment of the drop, so pressing it during the drag is enough.
        dropOnTrash(localFiles(drop->mimeData()), drop->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    default:
        return false;
    }
}

bool FileOpsController::treeDragEvent(QEvent *event)
{
    QTreeView *tree = m_views.folderTree;
    const TStorageThumbGrid *g = grid();
    const bool open = g && g->Active();
    // Resets the three things a hover leaves behind: the mark, the state of m_treeHover and the
    // remembered node. Forgetting the node keeps a late expand request from opening it.
    auto hideMark = [this] {
        if (m_dropMark)
            m_dropMark->hide();
        m_treeHover.leave();
        m_hoverIndex = QPersistentModelIndex();
    };
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        if (!ownDrag(event) || !open) {
            move->ignore();
            return true;
        }
        const QPoint pos = move->position().toPoint();
        const QModelIndex index = tree->indexAt(pos);
        if (!index.isValid()) {
            hideMark();
            // Over empty space there is no node, hence -1, but the position is still passed on for
            // scrolling.
            m_treeHover.move(pos, tree->viewport()->size(), false, -1);
            move->ignore();
            return true;
        }
        // The node under the pointer is marked as the drop target.
        const QRect rect = tree->visualRect(index);
        // Made once and reused. As a child of the viewport it shares the coordinates of
        // visualRect.
        if (!m_dropMark)
            m_dropMark = new QRubberBand(QRubberBand::Rectangle, tree->viewport());
        m_dropMark->setGeometry(rect.adjusted(0, 0, 0, -1));
        m_dropMark->show();
        // visualRect starts after the indentation, so a pointer left of it is on the branch area:
        // with the item at x = 40, 30 counts and 45 does not. The node must also be collapsed and
        // have children, loaded or still to be fetched.
        const bool onButton = pos.x() < rect.left() && !tree->isExpanded(index)
            && (m_views.folderModel->hasChildren(index) || m_views.folderModel->canFetchMore(index));
        // Set before the move is reported, since an expand request works on this index.
        m_hoverIndex = index;
        m_treeHover.move(pos, tree->viewport()->size(), onButton, qintptr(index.internalId()));
        move->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        hideMark();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QModelIndex index = tree->indexAt(drop->position().toPoint());
        // Done before the checks, so that the mark also disappears when the drop is refused.
        hideMark();
        if (!ownDrag(event) || !open || !index.isValid()) {
            drop->ignore();
            return true;
        }
        const QString folder = m_views.folderModel->filePath(index);
        if (!QFileInfo(folder).isDir()) {
            drop->ignore();
            return true;
        }
        // Sets the drop action to the proposed one, which is then read below to tell a move from a
        // copy.
        drop->acceptProposedAction();
        dropOnFolder(folder, localFiles(drop->mimeData()), drop->dropAction() == Qt::MoveAction,
                     drop->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    default:
        return false;
    }
}

} // namespace FileOps
