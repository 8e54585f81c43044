/*
 * Runs the album and storage commands of the window. Commands that change files hold a
 * LongOperation and give up when it does not start. Deleting and erasing share one path:
 * closeGrid() releases the storage, the functions of the albums core remove file and entry, and
 * catalogueChanged() saves the catalogue and brings the tree into line with it. Rebuilding is such
 * a deletion followed by opening the folder again. Entry indices tie tree nodes to the catalogue,
 * so both must change together.
 */
#include "albums/widgets/albumscontroller.h"

#include "albums/albumfiles.h"
#include "albums/storagemaintenance.h"
#include "browse/catalogue.h"
#include "browse/widgets/browsingcontroller.h"
#include "browse/widgets/catalogueview.h"
#include "browse/widgets/thumbinfo.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/longoperation.h"
#include "ui/windowcontext.h"
#include "util/kovexfiles.h"
#include "util/waitcursor.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QTreeWidgetItem>

Q_LOGGING_CATEGORY(lcAlbums, "vistello.albums.widgets")

namespace Albums
{

namespace
{
const QString CrLf = QStringLiteral("\r\n");
} // namespace

// The window, the browsing controller and the catalogue are held by reference and must outlive
// this object. The data folder and the view pointers are copied, so a later change to the caller's
// own does not reach it.
AlbumsController::AlbumsController(WindowContext &window, Browse::BrowsingController &browsing,
                                   Browse::Catalogue &catalogue, const QString &dataFolder, const AlbumsViews &views,
                                   QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_browsing(browsing)
    , m_catalogue(catalogue)
    , m_dataFolder(dataFolder)
    , m_views(views)
{
}

// Callers go on for Yes alone, so No, Cancel and a box closed with Escape all stop the command.
QMessageBox::StandardButton AlbumsController::ask(const QString &text, QMessageBox::StandardButtons buttons)
{
    if (question)
        return question(text, buttons);
    return QMessageBox::question(m_window.dialogParent(), QCoreApplication::applicationName(), text, buttons);
}

// ---- Albums -------------------------------------------------------------------------

void AlbumsController::openAlbum()
{
    const QString title = m_window.messageText(QStringLiteral("OpenFileStorage"));
    const QString path = openChooser
        ? openChooser(title, openFilter())
        : QFileDialog::getOpenFileName(m_window.dialogParent(), title, QString(), openFilter());
    if (path.isEmpty())
        return;
    // A storage file is opened as it stands, whatever its kind, and opened
    // again when it is the one shown.
    m_browsing.openFolder(path, -1);
}

void AlbumsController::saveAlbumCopy()
{
    TStorageThumbGrid *grid = m_window.activeGrid();
    // With no records there is nothing to copy, so the command ends before a dialog opens.
    if (!grid || grid->LayoutLocked() || !grid->Active() || grid->Storage().recordCount() == 0)
        return;
    const QString title = m_window.messageText(QStringLiteral("SaveFileStorage"));
    QString target;
    if (saveChooser) {
        target = saveChooser(title, saveFilter());
    } else {
        QFileDialog dialog(m_window.dialogParent(), title, QString(), saveFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(DefaultSaveSuffix);
        // The question below is asked for every way of choosing the name.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            target = dialog.selectedFiles().constFirst();
    }
    // The name is final from here on: the existence test, the question and the copy all use what
    // this returns. The empty name of a cancelled choice ends the command just below.
    target = withDefaultSuffix(target);
    if (target.isEmpty())
        return;
    // Canonical paths make the shown file recognisable through a link or a relative name; choosing
    // it brings no question. exists() must come first, as canonicalFilePath() is empty for a
    // missing file and a new name would otherwise seem to differ and be asked about.
    if (QFileInfo::exists(target)
        && QFileInfo(target).canonicalFilePath() != QFileInfo(grid->BrowserFileName()).canonicalFilePath()
        && ask(tr("%1 existe déjà.\nVoulez-vous le remplacer ?").arg(target), QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
        return;
    // Started after the dialog and the question, so that no operation is held while the user
    // decides.
    const LongOperation operation(m_window.operations(), LongOperations::Working);
    if (!operation.started())
        return;
    QString error;
    bool saved = false;
    {
        // The cursor lives in this inner block so that it is gone before the message box for a
        // failure opens.
        const WaitCursor wait;
        saved = saveStorageCopy(grid->Storage(), target, &error);
    }
    if (!saved) {
        qCWarning(lcAlbums).noquote() << "saving a copy failed:" << error;
        QApplication::beep();
        m_window.showMessage(QMessageBox::Warning, error);
    }
}

// ---- The storage shown ------------------------------------------------------------

bool AlbumsController::DeleteCurrentStorage(TStorageThumbGrid *grid)
{
    // The lock has to be tested here: closeGrid() returns without a word on a locked layout, and
    // the deletion would then go on with the grid still open.
    if (!grid || grid->LayoutLocked() || !grid->Active())
        return false;
    const LongOperation operation(m_window.operations(), LongOperations::Working);
    if (!operation.started())
        return false;
    CurrentStorage current;
    current.fileName = grid->BrowserFileName();
    current.searchDirectory = grid->SearchDirectory();
    current.driveType = grid->DriveType();
    current.diskSerial = grid->DiskSerial();
    closeGrid(grid); // saves a modified storage first
    // The qualifier is needed: inside the class the plain name finds the member that takes a grid,
    // not the core's function.
    const DeleteCurrentOutcome outcome = Albums::DeleteCurrentStorage(current, m_catalogue, m_dataFolder);
    if (!outcome.file.deleted)
        qCInfo(lcAlbums).noquote() << "storage not deleted:" << current.fileName << outcome.file.errorString;
    // For a selection or an album file removedEntry is -1, and neither the saved catalogue nor the
    // tree is touched.
    if (outcome.removedEntry >= 0)
        catalogueChanged(outcome.removedEntry);
    // This speaks of the file only. The entry may be gone although the answer is false, and
    // RebuildCurrentStorage() then stops without opening the folder again.
    return outcome.file.deleted;
}

void AlbumsController::RebuildCurrentStorage(TStorageThumbGrid *grid)
{
    if (!grid || !grid->Active())
        return;
    const QString fileName = grid->BrowserFileName();
    const QString folder = grid->SearchDirectory();
    // Only a folder's storage can be made again from its folder: a selection
    // or an album would be deleted for nothing.
    if (folder.isEmpty() || !QFileInfo::exists(fileName)
        || !KovexFiles::IsDirWritable(QFileInfo(fileName).absolutePath()))
        return;
    // The operation started inside this call ends with it, so the folder is opened below without
    // that one being held.
    if (!DeleteCurrentStorage(grid))
        return;
    m_browsing.setForceReopen(true);
    m_browsing.openFolder(folder, -1);
}

void AlbumsController::CompactCurrentStorage(TStorageThumbGrid *grid, const QString &tempFolder)
{
    // NeedsCompacting() comes last because it reads an open storage. With 100 records and an
    // estimate of 2000 bytes each, the threshold is 1.5 * 100 * 2000 = 300000 bytes: a file of
    // exactly that size is left alone, one byte more is compacted.
    if (!grid || grid->LayoutLocked() || !grid->Active() || !NeedsCompacting(grid->Storage()))
        return;
    // Read before the panel is overwritten, to be put back afterwards; without the hook the panel
    // ends up empty.
    const QString panel1 = statusText ? statusText(1) : QString();
    const LongOperation operation(m_window.operations(), LongOperations::Working);
    if (!operation.started())
        return;
    bool compacted = false;
    {
        const WaitCursor wait;
        if (m_views.gauge) {
            m_views.gauge->setFixedWidth(80);
            // An equal minimum and maximum make Qt show a busy bar, as no progress is reported
            // during the compaction. The range of 0 to 100 is set again afterwards, for an
            // ordinary bar.
            m_views.gauge->setRange(0, 0);
            m_views.gauge->setEnabled(true);
            m_views.gauge->show();
        }
        // "Traitement de: " is French in every language.
        m_window.setStatusText(1, QStringLiteral("Traitement de: ") + grid->BrowserFileName());
        m_window.setStatusText(2,
                               m_window.messageText(QStringLiteral("CompactingStorageFile")) + QStringLiteral(", ")
                                   + m_window.messageText(QStringLiteral("PleaseWait")) + QStringLiteral("..."));
        compacted = grid->CompactStorage(tempFolder);
        if (m_views.gauge) {
            m_views.gauge->setFixedWidth(0);
            m_views.gauge->hide();
            m_views.gauge->setRange(0, 100);
        }
        m_window.setStatusText(1, panel1);
        m_window.setStatusText(2, QString());
    }
    // Tested after the block, so the gauge, the panels and the cursor are back to normal before
    // the message box opens.
    if (!compacted) {
        qCWarning(lcAlbums).noquote() << "compacting failed:" << grid->errorString();
        m_window.showMessage(QMessageBox::Critical,
                             grid->BrowserFileName() + QStringLiteral(": ") + grid->errorString());
    }
}

void AlbumsController::defragActiveStorage()
{
    TStorageThumbGrid *grid = m_window.activeGrid();
    if (!grid)
        return;
    const QString fileName = grid->BrowserFileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    // The storage's own folder also serves as the temporary folder of the compaction, so it must
    // accept new files.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName) || !KovexFiles::IsDirWritable(folder))
        return;
    CompactCurrentStorage(grid, folder);
}

void AlbumsController::rebuildActiveStorage()
{
    RebuildCurrentStorage(m_window.activeGrid());
}

void AlbumsController::deleteActiveStorage()
{
    // No question: the command's own text says what it does.
    DeleteCurrentStorage(m_window.activeGrid());
}

// ---- The catalogue tree -------------------------------------------------------------

void AlbumsController::closeGrid(TStorageThumbGrid *grid)
{
    // Null is accepted because eraseSelectedEntries() passes the active grid without testing it.
    if (!grid || grid->LayoutLocked())
        return;
    grid->SetActive(false);
    m_browsing.setForceReopen(true);
    m_browsing.fillFileNameList();
    // The status bar told of a thumbnail of the storage just closed.
    m_window.setStatusText(1, QString());
    m_window.setStatusText(2, QString());
    m_window.updateControlsEnabled();
}

void AlbumsController::catalogueChanged(int removedEntry)
{
    // Saving comes first because its answer decides how the tree follows. Once entries of others
    // have come in, the index may name another node, so the tree is built anew. Otherwise one node
    // goes: with entry 2 of 0 to 4 removed, the nodes holding 3 and 4 become 2 and 3, as in the
    // catalogue.
    const bool othersChanged = m_browsing.saveCatalogue && m_browsing.saveCatalogue();
    if (othersChanged || removedEntry < 0)
        m_browsing.buildHistoryTree();
    else
        m_views.catalogueTree->removeEntry(removedEntry);
}

void AlbumsController::eraseSelectedEntries()
{
    CatalogueView *tree = m_views.catalogueTree;
    if (!tree || tree->topLevelItemCount() == 0 || m_window.operations().running())
        return;
    // Disk nodes are selected while they are open (they are drawn as
    // pressed buttons): only the folder nodes chosen count.
    QList<QTreeWidgetItem *> folders;
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    for (QTreeWidgetItem *item : selected)
        if (!tree->isDiskNode(item))
            folders.append(item);
    if (folders.isEmpty())
        return;

    if (folders.size() == 1) {
        QTreeWidgetItem *node = folders.constFirst();
        const int index = tree->entryIndexOf(node);
        QString detail;
        // A node without a valid entry still gets the question, only without the line naming its
        // drive and volume.
        if (index >= 0 && index < m_catalogue.count()) {
            const Browse::CatalogueEntry entry = m_catalogue.entry(index);
            detail = u' ' + m_window.messageText(QStringLiteral("Du")) + u' '
                + ThumbInfo::DriveTypeText(entry.driveTypeNumber()) + QStringLiteral(" : ") + entry.volumeName;
        }
        const QString text = m_window.messageText(QStringLiteral("EraseStorageFile")) + CrLf
            + m_window.messageText(QStringLiteral("FilesInDir")) + QStringLiteral(": ") + CrLf + CrLf + node->text(0)
            + CrLf + detail + CrLf + CrLf + m_window.messageText(QStringLiteral("Continue?"));
        // The index is tested after the answer: a node that holds no entry is asked about, but
        // nothing is closed or erased for it.
        if (ask(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes || index < 0)
            return;
        const LongOperation operation(m_window.operations(), LongOperations::Working);
        if (!operation.started())
            return;
        // The grid goes first, since a storage file it still held open would not be deleted.
        closeGrid(m_window.activeGrid());
        // False means the index lies outside the catalogue, so there is nothing to save or to drop
        // from the tree. A file that could not be deleted is not reported here; its entry goes all
        // the same.
        if (EraseCatalogueEntry(m_catalogue, index, m_dataFolder))
            catalogueChanged(index);
        return;
    }

    const QString text = m_window.messageText(QStringLiteral("OperationEraseSelectedThumbnails")) + u'!' + CrLf
        + m_window.messageText(QStringLiteral("Continue?"));
    if (ask(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    const LongOperation operation(m_window.operations(), LongOperations::Working);
    if (!operation.started())
        return;
    // The indices the chosen nodes hold, erased from the highest down: the
    // tree's order is the disks', not the catalogue's.
    QList<int> indices;
    for (QTreeWidgetItem *item : std::as_const(folders))
        indices.append(tree->entryIndexOf(item));
    closeGrid(m_window.activeGrid());
    // For the indices 2, 5 and 3 the order is 5, 3, 2. Starting with 2 would turn entry 5 into 4,
    // and the next index would hit a wrong entry.
    eraseCatalogueEntries(m_catalogue, indices, m_dataFolder);
    // A single index cannot describe several removals, so -1 asks for the whole tree to be
    // rebuilt.
    catalogueChanged(-1);
}

} // namespace Albums
