#include "browse/widgets/browsingcontroller.h"

#include "browse/folderplacement.h"
#include "browse/scanfolders.h"
#include "browse/widgets/catalogueview.h"
#include "browse/widgets/dlgdir.h"
#include "browse/widgets/thumbinfo.h"
#include "imaging/displaypicture.h"
#include "media/widgets/gridviewscreensource.h"
#include "media/widgets/viewscreen.h"
#include "thumbs/stgthumbgrd.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbrecord.h"
#include "ui/foldertreemodel.h"
#include "ui/longoperation.h"
#include "ui/windowcontext.h"
#include "util/pathparts.h"
#include "util/waitcursor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeView>

#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcBrowsing, "vistello.browse.widgets")

namespace Browse
{

namespace
{

QString recordField(const QString &line, int field)
{
    return ThumbRecord::fromLine(line).field(field);
}

// The image files of folder that no record of grid names: those a stopped
// making left without a thumbnail, or added since the storage was last updated.
int picturesWithoutThumbnail(const QString &folder, const TStorageThumbGrid &grid)
{
    QSet<QString> recorded;
    for (const QString &line : grid.ThumbsList())
        recorded.insert(QFileInfo(ThumbRecord::fromLine(line).imagePath()).absoluteFilePath());
    int missing = 0;
    for (const QFileInfo &file : ThumbFolderListing::ListImageFiles(folder))
        missing += recorded.contains(file.absoluteFilePath()) ? 0 : 1;
    return missing;
}

} // namespace

BrowsingController::BrowsingController(WindowContext &window, Catalogue &catalogue, const QString &dataFolder,
                                       const BrowsingViews &views, QObject *parent)
    : QObject(parent), m_window(window), m_catalogue(catalogue), m_dataFolder(dataFolder), m_views(views)
{
    // A fitted picture follows the pane's size.
    if (m_views.imageScroll)
        m_views.imageScroll->viewport()->installEventFilter(this);
}

bool BrowsingController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_views.imageScroll && watched == m_views.imageScroll->viewport()
        && m_views.imageStretch->isChecked())
        fitImagePane();
    return QObject::eventFilter(watched, event);
}

bool BrowsingController::saveLists()
{
    return saveCatalogue && saveCatalogue();
}

OpenFolderResult BrowsingController::openPlan(const OpenFolderPlan &plan, TStorageThumbGrid *grid)
{
    m_currentPath = plan.folder;
    // The data folder is otherwise made only at shutdown: the first
    // removable or CD-ROM folder would find no place for its storage.
    if (plan.storageFolder == withFinalSlash(m_dataFolder))
        QDir().mkpath(m_dataFolder);
    grid->SetSearchDirectory(plan.searchDirectory());
    const OpenFolderResult result
        = openStorage(plan.storagePath(), grid, plan.mode, plan.forceNoUpdate, plan.readOnly, &plan);
    m_storageReadOnly = plan.readOnly && grid->Active();
    if (grid == m_window.activeGrid()) {
        const QString folder
            = plan.folder.size() > 1 && plan.folder.endsWith(u'/') ? plan.folder.chopped(1) : plan.folder;
        emit shownChanged(!grid->Active() ? QString() : folder.isEmpty() ? plan.storagePath() : folder);
    }
    // A folder that does not accept files has its thumbnails in the data
    // folder: said, so that an empty folder of storages is no surprise.
    if (plan.folderReadOnly && grid->Active() && !m_window.operations().batchUpdate()
        && !m_window.operations().searching())
        m_window.setStatusText(2, m_window.messageText(QStringLiteral("ReadOnlyFolderStorage")));
    return result;
}

// ---- Opening folders and storage files ------------------------------------------

void BrowsingController::openFolder(const QString &path, int entryIndex)
{
    TStorageThumbGrid *grid = m_window.activeGrid();
    if (!grid || grid->LayoutLocked() || (path.isEmpty() && entryIndex < 0) || isRecycledPath(path))
        return;
    if (!m_forceReopen && !path.isEmpty() && withFinalSlash(path) == m_currentPath)
        return;
    const LongOperation operation(m_window.operations(), LongOperations::Working, grid);
    if (!operation.started())
        return;
    m_folderPresent = false;
    m_sameDisk = false;

    Catalogue &catalogue = m_catalogue;
    try {
        OpenFolderRequest request;
        request.path = path;
        request.entryIndex = entryIndex;
        request.dataFolder = m_dataFolder;
        request.automaticUpdate = !grid->ForceNoUpdate();
        const OpenFolderPlan plan = planOpenFolder(request, catalogue);
        m_folderPresent = plan.folderPresent;
        m_sameDisk = plan.sameDisk;
        switch (plan.action) {
        case OpenFolderPlan::Action::Nothing:
            break;
        case OpenFolderPlan::Action::RemoveEntry:
            // The folder is gone from a disk that is present, or its storage is found nowhere.
            removeCatalogueEntry(plan.entryIndex);
            break;
        case OpenFolderPlan::Action::Open: {
            const OpenFolderResult result = openPlan(plan, grid);
            const bool batch = m_window.operations().batchUpdate();
            const OpenFolderOutcome outcome = finishOpenFolder(plan, result, catalogue, batch);
            // Inside a batch, the batch writes the catalogue and rebuilds the tree once at its end.
            if (outcome.catalogueChanged() && !batch) {
                // Entries another program wrote meanwhile move the indexes: the tree is built again.
                if (saveLists() || outcome.addedEntry >= 0)
                    buildHistoryTree();
                else
                    treeRemoveEntry(outcome.removedEntry);
            }
            if (result.recordCount > 0 && !m_window.operations().batchUpdate())
                fillFileNameList();
            break;
        }
        }
    } catch (const std::exception &e) {
        qCWarning(lcBrowsing) << "opening" << path << "failed:" << e.what();
    }
    m_forceReopen = false;
}

QString BrowsingController::picturesWithoutThumbnailText(const OpenFolderPlan &plan,
                                                         const TStorageThumbGrid *grid) const
{
    // Only where the grid did not bring the storage up to date itself: it
    // was opened without reading the folder, or Escape stopped the making.
    if (!grid->Active() || !plan.folderPresent || plan.folder.isEmpty()
        || (plan.readsFolder() && !m_window.operations().keyRequest()))
        return QString();
    const int missing = picturesWithoutThumbnail(plan.folder, *grid);
    if (missing <= 0)
        return QString();
    return QString::number(missing) + u' ' + m_window.messageText(QStringLiteral("PicturesWithoutThumbnail"));
}

void BrowsingController::openStorageInGrid(const QString &fileName, TStorageThumbGrid *grid, TPerformOperation mode)
{
    // A storage file opened directly: the change marker of a folder is
    // weighed by openFolder's plan, which knows the folder.
    if (!grid)
        return;
    (void)openStorage(fileName, grid, mode, grid->ForceNoUpdate());
    if (grid == m_window.activeGrid())
        emit shownChanged(grid->Active() ? fileName : QString());
}

OpenFolderResult BrowsingController::openStorage(const QString &fileName, TStorageThumbGrid *grid,
                                                 TPerformOperation mode, bool forceNoUpdate, bool readOnly,
                                                 const OpenFolderPlan *plan)
{
    OpenFolderResult result;
    if (!grid || grid->LayoutLocked() || fileName.isEmpty() || isRecycledPath(fileName)) {
        result.error = ThumbStorage::ErrorKind::Refused;
        return result;
    }
    m_forceReopen = false;
    m_storageReadOnly = false;
    {
        const WaitCursor wait;
        try {
            grid->SetActive(false);
            m_window.updateControlsEnabled();
            fileNameListOf(grid)->clear();
            grid->SetPerformOperation(mode);
            const bool savedForceNoUpdate = grid->ForceNoUpdate();
            grid->SetForceNoUpdate(forceNoUpdate);
            if (mode == TPerformOperation::poCreateOpen && !m_window.operations().batchUpdate())
                m_window.showPanelInfo(m_window.messageText(QStringLiteral("EscapeToCancel")));
            grid->SetBrowserFileName(fileName);
            grid->SetOpenReadOnly(readOnly);
            // Thumbnails are read, made or updated here; the grid serves the
            // window's events meanwhile, so Escape reaches the window's key preview.
            grid->SetActive(true);
            grid->SetOpenReadOnly(false);
            grid->SetForceNoUpdate(savedForceNoUpdate);
            // A damaged file kept aside or salvaged, and files the listing
            // could not take, are said in the status bar below.
            result.notice = grid->openNotice();
            result.filesLeftOut = grid->filesLeftOut();
            if (grid->Active()) {
                result.recordCount = grid->Storage().recordCount();
            } else if (!grid->errorString().isEmpty()) {
                result.errorString = grid->errorString();
                result.error = grid->Storage().errorKind();
                if (result.error == ThumbStorage::ErrorKind::None)
                    result.error = ThumbStorage::ErrorKind::Storage;
                qCWarning(lcBrowsing) << grid->errorString();
            }
        } catch (const std::exception &e) {
            result.error = ThumbStorage::ErrorKind::Storage;
            result.errorString = QString::fromLocal8Bit(e.what());
            qCWarning(lcBrowsing) << "opening" << fileName << "failed:" << e.what();
        }
        if (!m_window.operations().batchUpdate())
            m_window.hidePanelInfo();
    }
    if (!m_window.operations().batchUpdate() && !m_window.operations().searching()) {
        m_window.setStatusText(1,
                               grid->BrowserFileName() + u' ' + QString::number(grid->Active() ? result.recordCount : 0)
                                   + u' ' + m_window.messageText(QStringLiteral("Files")));
        m_window.setStatusText(2, QString());
        m_window.updateControlsEnabled();
        if (!grid->Active()) {
            m_views.infoPane->hide();
            m_views.imagePane->hide();
        }
    }
    if (grid->Active() && grid->Limit() > 0)
        grid->UnselectAll(); // leaves the first thumbnail current and selected
    if (!m_window.operations().batchUpdate() && !m_window.operations().searching()) {
        // What was done to a damaged storage, or why none opened (a folder
        // whose storage is not readable is otherwise only "0 files"); after
        // the selection, whose texts would cover it.
        QString said = result.notice;
        if (said.isEmpty() && !grid->Active() && !result.errorString.isEmpty()) {
            said = result.errorString;
            if (result.error == ThumbStorage::ErrorKind::Format && !readOnly)
                said += QStringLiteral(" - ") + m_window.messageText(QStringLiteral("RefreshRepairs"));
        }
        if (result.filesLeftOut > 0) {
            const QString leftOut
                = QString::number(result.filesLeftOut) + u' ' + m_window.messageText(QStringLiteral("FilesLeftOut"));
            said = said.isEmpty() ? leftOut : said + QStringLiteral(" ; ") + leftOut;
        }
        if (const QString missing = plan ? picturesWithoutThumbnailText(*plan, grid) : QString(); !missing.isEmpty())
            said = said.isEmpty() ? missing : said + QStringLiteral(" ; ") + missing;
        if (!said.isEmpty())
            m_window.setStatusText(2, said);
    }
    return result;
}

QListWidget *BrowsingController::fileNameListOf(const TStorageThumbGrid *grid) const
{
    return grid == m_views.mainGrid ? m_views.mainNames : m_views.lowerNames;
}

void BrowsingController::thumbAdded(TStorageThumbGrid *grid, const QString &fileName)
{
    if (m_window.operations().searching())
        return;
    // A folder's thumbnails come faster than anyone reads: the progress is
    // written a few times a second, and for the last thumbnail.
    constexpr qint64 StatusInterval = 100;
    const bool last = grid->Storage().recordCount() >= grid->FolderFiles().size();
    if (!last && m_thumbStatusShown.isValid() && m_thumbStatusShown.elapsed() < StatusInterval)
        return;
    m_thumbStatusShown.start();
    const QString files = QString::number(grid->FolderFiles().size());
    m_window.setStatusText(
        1, PathParts::folderPart(fileName) + u' ' + files + u' ' + m_window.messageText(QStringLiteral("Files")));
    m_window.setStatusText(2,
                           QString::number(grid->Storage().recordCount()) + u'/' + files + QStringLiteral(" - ")
                               + PathParts::fileNamePart(fileName));
}

// ---- The catalogue and its tree -------------------------------------------------

void BrowsingController::removeCatalogueEntry(int index)
{
    Catalogue &catalogue = m_catalogue;
    if (index < 0 || index >= catalogue.count())
        return;
    catalogue.RemoveCatalogueEntry(index);
    treeRemoveEntry(index);
    if (saveLists())
        buildHistoryTree();
}

void BrowsingController::buildHistoryTree()
{
    // Closing is refused meanwhile.
    const LongOperation rebuilding(m_window.operations(), LongOperations::Busy);
    m_views.catalogueTree->rebuild(m_catalogue, m_currentPath);
}

bool BrowsingController::treeChangeAllowed() const
{
    return !m_window.operations().working() && !m_window.operations().batchUpdate();
}

void BrowsingController::treeRemoveEntry(int index)
{
    if (index >= 0)
        m_views.catalogueTree->removeEntry(index);
}

void BrowsingController::revealFolder(const QString &folder)
{
    QTreeView *tree = m_views.folderTree;
    const QModelIndex index = m_views.folderModel->index(folder);
    if (index.isValid()) {
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            tree->expand(parent);
        tree->setCurrentIndex(index); // opens it, as a click does
        tree->scrollTo(index);
        // The tree lists folders in the background: once the folder's parent
        // is listed, the rows above it have moved; show it again then.
        disconnect(m_revealAgain);
        m_revealAgain = connect(m_views.folderModel->fileSystem(), &QFileSystemModel::directoryLoaded, this,
                                [this, parent = QFileInfo(folder).absolutePath()](const QString &loaded) {
                                    if (loaded != parent)
                                        return;
                                    m_views.folderTree->scrollTo(m_views.folderTree->currentIndex());
                                    disconnect(m_revealAgain);
                                });
    }
    // A folder the tree does not show (a hidden one), or the tree's current
    // folder already: opened directly (nothing happens when it is shown).
    openFolder(folder, -1);
}

void BrowsingController::selectThumbOf(const QString &imageFile)
{
    TStorageThumbGrid *grid = m_window.activeGrid();
    if (!grid->Active())
        return;
    const QStringList &records = grid->ThumbsList();
    for (int i = 0; i < std::min(int(records.size()), grid->Limit()); ++i) {
        if (QFileInfo(ThumbRecord::fromLine(records.at(i)).imagePath()) == QFileInfo(imageFile)) {
            grid->SelectThumb(i);
            return;
        }
    }
}

void BrowsingController::folderTreeChanged()
{
    const QString path = m_views.folderModel->filePath(m_views.folderTree->currentIndex());
    if (!path.isEmpty())
        openFolder(path, -1);
}

// ---- The selected thumbnail ---------------------------------------------------------

QString BrowsingController::thumbField(const TStorageThumbGrid *grid, int index, int field)
{
    if (!grid || index < 0 || index >= grid->ThumbCount())
        return QString();
    return recordField(grid->ThumbLine(index), field);
}

int BrowsingController::onlySelected(const TStorageThumbGrid *grid)
{
    for (int i = 0; i < grid->Limit(); ++i)
        if (grid->Selected(i))
            return i;
    return grid->Focus();
}

void BrowsingController::cellSelected(TStorageThumbGrid *grid, int index, bool selected)
{
    if (grid->LayoutLocked() || index < 0)
        return;
    if (m_window.operations().batchUpdate()) {
        m_window.setStatusText(1, QString());
        m_window.setStatusText(2, QString());
        return;
    }
    if (QListWidget *list = fileNameListOf(grid); index < list->count()) {
        const QSignalBlocker blocker(list);
        list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        list->item(index)->setSelected(selected);
    }
    // The pane shows the one selected thumbnail: the event's own when it was
    // just selected (the grid's focus has not moved to it yet), else the one left.
    if (grid->SelCount() == 1 && !m_views.imagePane->isHidden())
        loadImagePane(imageFileOfThumb(grid, selected ? index : onlySelected(grid), false, true));
    showThumbInfo(m_window.activeGrid(), index);
    if (index < grid->ThumbCount()) {
        const QString line = grid->ThumbLine(index);
        m_window.setStatusText(
            1, ThumbInfo::SelectionStatusText(ThumbRecord::fromLine(line), grid->SelCount(), int(grid->ThumbCount())));
        m_window.setStatusText(2, ThumbInfo::PictureStatusText(ThumbRecord::fromLine(line)));
    }
}

void BrowsingController::showThumbInfo(TStorageThumbGrid *grid, int index)
{
    if (!grid || !grid->Active() || index < 0 || index >= grid->ThumbCount() || m_views.infoPane->isHidden())
        return;
    const QStringList lines = ThumbInfo::InfoLines(ThumbRecord::fromLine(grid->ThumbLine(index)));
    while (m_views.infoLines->count() < lines.size())
        m_views.infoLines->addItem(QString());
    for (int i = 0; i < lines.size(); ++i)
        m_views.infoLines->item(i)->setText(lines.at(i));
}

void BrowsingController::fillFileNameList()
{
    QListWidget *list = fileNameListOf(m_window.activeGrid());
    const QSignalBlocker blocker(list);
    list->setUpdatesEnabled(false);
    list->clear();
    const TStorageThumbGrid *grid = m_window.activeGrid();
    for (int i = 0; i < grid->ThumbCount(); ++i) {
        auto *item = new QListWidgetItem(ThumbInfo::FileNameListLine(ThumbRecord::fromLine(grid->ThumbLine(i))), list);
        // The grid's selection was made before the list was filled.
        if (i < m_window.activeGrid()->Limit() && m_window.activeGrid()->Selected(i))
            item->setSelected(true);
    }
    list->setUpdatesEnabled(true);
}

void BrowsingController::retranslateFileNameLists()
{
    for (const TStorageThumbGrid *grid : {m_views.mainGrid, m_views.lowerGrid}) {
        QListWidget *list = grid ? fileNameListOf(grid) : nullptr;
        if (!list)
            continue;
        const QStringList &records = grid->ThumbsList();
        const QSignalBlocker blocker(list);
        for (int i = 0; i < std::min(int(records.size()), list->count()); ++i)
            list->item(i)->setText(ThumbInfo::FileNameListLine(ThumbRecord::fromLine(records.at(i))));
    }
}

void BrowsingController::fileNamesClicked(QListWidget *list)
{
    TStorageThumbGrid *grid = list == m_views.mainNames ? m_views.mainGrid : m_views.lowerGrid;
    if (!grid->Active() || grid->LayoutLocked())
        return;
    m_views.imagePane->setEnabled(false);
    // Taken first: the grid's selection events move the list's current row.
    const int row = list->currentRow();
    const int count = std::min(list->count(), grid->Limit());
    const bool lockUpdates = list->selectedItems().size() > 60;
    if (lockUpdates)
        grid->setUpdatesEnabled(false);
    for (int i = 0; i < count; ++i) {
        const bool selected = list->item(i)->isSelected();
        if (grid->Selected(i) != selected)
            grid->SetSelected(i, selected);
    }
    if (lockUpdates)
        grid->setUpdatesEnabled(true);
    grid->viewport()->update();
    if (row >= 0 && row < count) {
        grid->SetFocus(row);
        grid->SetThumbSelected(row, true);
    }
    m_views.imagePane->setEnabled(true);
}

void BrowsingController::thumbHint(TStorageThumbGrid *grid, const QPoint &position)
{
    if (!grid->Active())
        return;
    const int index = grid->ThumbIndexAt(position.x(), position.y());
    if (index >= 0 && index < grid->ThumbCount())
        grid->setToolTip(ThumbInfo::HintText(ThumbRecord::fromLine(grid->ThumbLine(index))));
}

QString BrowsingController::imageFileOfThumb(TStorageThumbGrid *grid, int index, bool report, bool check)
{
    const QString path = thumbField(grid, index, ThumbRecord::ImagePath);
    if (!check)
        return path;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return path;
    if (report && index >= 0 && index < grid->ThumbCount())
        m_window.showMessage(QMessageBox::Critical,
                             ThumbInfo::MissingImageText(ThumbRecord::fromLine(grid->ThumbLine(index))));
    return QString();
}

void BrowsingController::loadImagePane(const QString &path)
{
    QImage picture;
    if (path.isEmpty() || !Imaging::loadPictureForDisplay(path, &picture)) {
        m_imagePanePicture = QPixmap();
        m_views.image->clear();
        fitImagePane();
        return;
    }
    m_imagePanePicture = QPixmap::fromImage(picture);
    fitImagePane();
}

// ---- View commands ------------------------------------------------------------------

void BrowsingController::toggleImagePane()
{
    const bool show = m_views.imagePane->isHidden();
    m_views.imagePane->setVisible(show);
    if (show) {
        if (m_window.activeGrid()->SelCount() == 1)
            loadImagePane(imageFileOfThumb(m_window.activeGrid(), m_window.activeGrid()->Focus(), false, true));
        else
            loadImagePane(QString());
    }
}

void BrowsingController::showFullScreen()
{
    const QString path = imageFileOfThumb(m_window.activeGrid(), m_window.activeGrid()->Focus(), false, true);
    if (path.isEmpty())
        return;
    // The view steps through the active grid's thumbnails.
    GridViewScreenSource source(m_window.activeGrid());
    TViewScreenForm view(m_window.dialogParent());
    view.setSource(&source);
    view.setMessageText([this](const QString &key) { return m_window.messageText(key); });
    view.setErrorHook([this](const QString &text) { m_window.showMessage(QMessageBox::Critical, text); });
    if (!view.loadFile(path))
        return;
    view.showOnWholeScreen(m_window.dialogParent()->screen());
    view.exec();
}

void BrowsingController::toggleInfoPane()
{
    if (!m_window.activeGrid()->Active()) {
        m_views.infoPane->hide();
        return;
    }
    const bool show = m_views.infoPane->isHidden();
    m_views.infoPane->setVisible(show);
    if (show)
        showThumbInfo(m_window.activeGrid(), m_window.activeGrid()->Focus());
}

void BrowsingController::refresh()
{
    // An offline entry and a storage file opened directly are not refreshed.
    if (m_folderPresent && m_sameDisk) {
        const bool forceNoUpdate = m_window.activeGrid()->ForceNoUpdate();
        m_window.activeGrid()->SetForceNoUpdate(false);
        m_forceReopen = true;
        openFolder(m_currentPath, -1);
        m_window.activeGrid()->SetForceNoUpdate(forceNoUpdate);
    }
    // The folder tree follows the disk by itself (the model watches the folders it shows).
}

void BrowsingController::fitImagePane()
{
    // Fitted, the picture is drawn at the largest size the pane holds with its
    // proportions kept, and no scroll bar shows; otherwise at its own size.
    const bool fit = m_views.imageStretch->isChecked();
    m_views.imageScroll->setWidgetResizable(fit);
    if (m_imagePanePicture.isNull()) {
        m_views.image->clear();
    } else if (fit) {
        const QSize room = m_views.imageScroll->viewport()->size();
        m_views.image->setPixmap(
            m_imagePanePicture.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_views.image->setMinimumSize(1, 1);
    } else {
        m_views.image->setPixmap(m_imagePanePicture);
    }
    if (!fit)
        m_views.image->adjustSize();
}

// ---- Disk scan ---------------------------------------------------------------------

namespace
{
// Milliseconds between two servings of the window during a disk scan: one frame.
constexpr qint64 ScanFrameInterval = 16;
} // namespace

bool BrowsingController::chooseScanFolders(QStringList *chosen)
{
    if (scanChooser)
        return scanChooser(m_lastScanDir, chosen);
    TFormDlgDir chooser(m_window.dialogParent());
    chooser.setWindowTitle(m_window.messageText(QStringLiteral("ChooseDiskToScan")));
    if (!m_lastScanDir.isEmpty())
        chooser.setStartFolder(m_lastScanDir);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    const QStringList selected = chooser.selectedPaths();
    *chosen = selected.isEmpty() ? QStringList{chooser.currentFolder()} : selected;
    return true;
}

void BrowsingController::scanDisks()
{
    // One long operation at a time.
    if (m_window.operations().running())
        return;
    m_foldersScanned = 0;
    QStringList chosen;
    if (!chooseScanFolders(&chosen))
        return;
    QStringList startFolders;
    for (const QString &folder : std::as_const(chosen)) {
        if (folder.isEmpty())
            continue;
        startFolders.append(folder);
        m_lastScanDir = folder;
    }
    if (startFolders.isEmpty()) {
        m_window.showMessage(QMessageBox::Warning,
                             m_window.messageText(QStringLiteral("Error")) + QStringLiteral(" ! \r\n")
                                 + m_window.messageText(QStringLiteral("NoDirSelected")));
        return;
    }

    TStorageThumbGrid *grid = m_window.activeGrid();
    m_lastFolderWithImages.clear();
    m_filesFound = 0;
    bool closing = false;
    const bool folderPaneShown = !m_views.folderPane->isHidden();
    {
        const LongOperation scan(m_window.operations(), LongOperations::BatchUpdate, grid);
        if (!scan.started())
            return;
        m_window.showPanelInfo(m_window.messageText(QStringLiteral("EscapeToCancel")) + u' '
                               + m_window.messageText(QStringLiteral("MinusToSkip")));
        m_views.folderPane->hide();

        ScanFolders walk(startFolders, m_catalogue, m_dataFolder);
        walk.setAutomaticUpdate(!grid->ForceNoUpdate());
        // The grid makes the thumbnails; the scan's pipeline must make them as the grid would,
        // so that the grid takes them from it.
        ThumbMakingOptions making;
        making.thumbSizeCreation = grid->ThumbSizeCreation();
        making.thumbStoreExt = grid->ThumbStoreExt();
        making.thumb256Colors = grid->Thumb256Colors();
        making.jobs = grid->ThumbMakingJobs();
        walk.setMakingOptions(making);
        if (!catalogueFile.isEmpty() && QDir().mkpath(m_dataFolder))
            walk.setCatalogueFile(catalogueFile);
        // The window is served, and its status line written, at most once a frame: painting it
        // for each of thousands of small folders took most of the scan's time.
        QElapsedTimer served;
        walk.setFolderStarted([this, &walk, &served](const QString &folder) {
            m_foldersScanned = walk.foldersScanned();
            if (scanFolderHook)
                scanFolderHook(folder);
            if (!served.isValid() || served.elapsed() >= ScanFrameInterval) {
                m_window.setStatusText(1, folder);
                QCoreApplication::processEvents();
                served.start();
            }
            // Escape ends the walk before this folder; keypad minus only cut
            // the folder whose thumbnails were being made (its grid was told).
            if (m_window.operations().takeKeyRequest() && !m_window.operations().skipFolder())
                walk.requestStop();
        });
        // The grid opens each folder, with its own thumbnail making.
        walk.setOpener([this, grid](const OpenFolderPlan &plan, ThumbMakerHost &) {
            const LongOperation step(m_window.operations(), LongOperations::Working, grid);
            m_folderPresent = plan.folderPresent;
            m_sameDisk = plan.sameDisk;
            return openPlan(plan, grid);
        });
        try {
            if (!walk.run())
                qCWarning(lcBrowsing) << "disk scan: the catalogue could not be written:" << walk.errorString();
        } catch (const std::exception &e) {
            qCWarning(lcBrowsing) << "disk scan:" << e.what();
        }
        m_foldersScanned = walk.foldersScanned();
        m_filesFound = walk.filesFound();
        m_lastFolderWithImages = walk.lastFolderWithImages();
        closing = m_window.operations().closePending();
        if (!closing) {
            const QString crlf = QStringLiteral("\r\n");
            m_window.showMessage(
                QMessageBox::Information,
                m_window.messageText(QStringLiteral("EndSearch")) + crlf + QString::number(m_foldersScanned) + u' '
                    + m_window.messageText(QStringLiteral("FoldersScanned")) + crlf + QString::number(m_filesFound)
                    + u' ' + m_window.messageText(QStringLiteral("Founded")));
        }
        m_window.hidePanelInfo();
    } // the window closes now when it was closed during the scan
    saveLists();
    buildHistoryTree();
    m_views.folderPane->setVisible(folderPaneShown);
    m_window.updateControlsEnabled();
    if (closing)
        return;

    // The last folder with images is shown once the flags are clear, so
    // that the trees accept it.
    if (!m_lastFolderWithImages.isEmpty()) {
        const QModelIndex index = m_views.folderModel->index(withFinalSlash(m_lastFolderWithImages).chopped(1));
        if (index.isValid()) {
            const QSignalBlocker blocker(m_views.folderTree->selectionModel());
            m_views.folderTree->setCurrentIndex(index);
            m_views.folderTree->scrollTo(index);
        }
        m_forceReopen = true;
        openFolder(m_lastFolderWithImages, -1);
    }
}

} // namespace Browse
