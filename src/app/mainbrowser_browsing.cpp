// Folder browsing in the main window: opening folders, storage files and
// catalogue entries, the catalogue tree, the selected thumbnail's texts and
// the view commands that show its picture.

#include "app/mainbrowser.h"
#include "app/mainbrowser_p.h"
#include "app/mainbrowserui.h"

#include "browse/widgets/catalogueview.h"
#include "browse/widgets/thumbinfo.h"
#include "media/widgets/viewscreen.h"
#include "browse/folderplacement.h"
#include "browse/scanfolders.h"
#include "imaging/decoder.h"
#include "thumbs/thumbrecord.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace MainBrowserDetail;

// ---- Texts of a thumbnail's record ---------------------------------------------

namespace
{

QString recordField(const QString &line, int field)
{
    return ThumbRecord::fromLine(line).field(field);
}

QString folderOf(const QString &path)
{
    const int slash = int(path.lastIndexOf(u'/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

// ---- Message boxes ------------------------------------------------------------

void TMainBrowserForm::showMessage(QMessageBox::Icon icon, const QString &text)
{
    if (messageHook) {
        messageHook(icon, text);
        return;
    }
    QMessageBox box(icon, windowTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

// ---- Opening folders and storage files ------------------------------------------

void TMainBrowserForm::OpenFolder(const QString &Path, int EntryIndex)
{
    TStorageThumbGrid *grid = m_activeGrid;
    if (!grid || grid->LayoutLocked() || (Path.isEmpty() && EntryIndex < 0) || Browse::isRecycledPath(Path))
        return;
    if (!m_forceReopen && !Path.isEmpty() && Browse::withFinalSlash(Path) == m_currentPath)
        return;
    const LongOperation operation(m_operations, LongOperations::Working, grid);
    if (!operation.started())
        return;
    m_folderPresent = false;
    m_sameDisk = false;

    Browse::Catalogue &catalogue = m_lists.StrHolderPaths;
    try {
        Browse::OpenFolderRequest request;
        request.path = Path;
        request.entryIndex = EntryIndex;
        request.dataFolder = DataFolder();
        request.automaticUpdate = !grid->ForceNoUpdate();
        const Browse::OpenFolderPlan plan = Browse::planOpenFolder(request, catalogue);
        m_folderPresent = plan.folderPresent;
        m_sameDisk = plan.sameDisk;
        switch (plan.action) {
        case Browse::OpenFolderPlan::Action::Nothing:
            break;
        case Browse::OpenFolderPlan::Action::RemoveEntry:
            // The folder is gone from a disk that is present, or its storage is found nowhere.
            RemoveCatalogueEntry(plan.entryIndex);
            break;
        case Browse::OpenFolderPlan::Action::Open: {
            m_currentPath = plan.folder;
            // The data folder is otherwise made only at shutdown: the first
            // removable or CD-ROM folder would find no place for its storage.
            if (plan.storageFolder == Browse::withFinalSlash(DataFolder()))
                QDir().mkpath(DataFolder());
            grid->SetSearchDirectory(plan.searchDirectory());
            const Browse::OpenFolderResult result
                = openStorage(plan.storagePath(), grid, plan.mode, plan.forceNoUpdate, plan.readOnly);
            m_storageReadOnly = plan.readOnly && grid->Active();
            const Browse::OpenFolderOutcome outcome
                = Browse::finishOpenFolder(plan, result, catalogue, m_operations.batchUpdate());
            if (outcome.catalogueChanged()) {
                // A disk scan writes the catalogue every few folders and at its end.
                if (!m_operations.batchUpdate()
                    || ++m_unsavedCatalogueChanges >= Browse::ScanFolders::DefaultSaveInterval) {
                    SaveListFiles();
                    m_unsavedCatalogueChanges = 0;
                }
                // A disk scan rebuilds the tree once at its end.
                if (!m_operations.batchUpdate()) {
                    if (outcome.addedEntry >= 0)
                        BuildHistoryTree();
                    else
                        treeRemoveEntry(outcome.removedEntry);
                }
            }
            if (result.recordCount > 0 && !m_operations.batchUpdate())
                FillFileNameList();
            break;
        }
        }
    } catch (const std::exception &e) {
        qCWarning(lcMainBrowser) << "opening" << Path << "failed:" << e.what();
    }
    m_forceReopen = false;
}

void TMainBrowserForm::OpenStorageInGrid(const QString &FileName, TStorageThumbGrid *Grid, TPerformOperation Mode)
{
    // A storage file opened directly: the change marker of a folder is
    // weighed by OpenFolder's plan, which knows the folder.
    if (Grid)
        (void)openStorage(FileName, Grid, Mode, Grid->ForceNoUpdate());
}

Browse::OpenFolderResult TMainBrowserForm::openStorage(const QString &fileName, TStorageThumbGrid *grid,
                                                       TPerformOperation mode, bool forceNoUpdate, bool readOnly)
{
    Browse::OpenFolderResult result;
    if (!grid || grid->LayoutLocked() || fileName.isEmpty() || Browse::isRecycledPath(fileName)) {
        result.error = ThumbStorage::ErrorKind::Refused;
        return result;
    }
    m_forceReopen = false;
    m_storageReadOnly = false;
    {
        WaitCursor wait;
        try {
            grid->SetActive(false);
            UpdateControlsEnabled();
            fileNameListOf(grid)->clear();
            grid->SetPerformOperation(mode);
            const bool savedForceNoUpdate = grid->ForceNoUpdate();
            grid->SetForceNoUpdate(forceNoUpdate);
            if (mode == TPerformOperation::poCreateOpen && !m_operations.batchUpdate())
                showPanelInfo(MessageText(QStringLiteral("EscapeToCancel")));
            grid->SetBrowserFileName(fileName);
            grid->SetOpenReadOnly(readOnly);
            // Thumbnails are read, made or updated here; the grid serves the
            // window's events meanwhile, so Escape reaches FormKeyDown.
            grid->SetActive(true);
            grid->SetOpenReadOnly(false);
            grid->SetForceNoUpdate(savedForceNoUpdate);
            if (grid->Active()) {
                result.recordCount = grid->Storage().recordCount();
            } else if (!grid->errorString().isEmpty()) {
                result.error = grid->Storage().errorKind();
                if (result.error == ThumbStorage::ErrorKind::None)
                    result.error = ThumbStorage::ErrorKind::Storage;
                qCWarning(lcMainBrowser) << grid->errorString();
            }
        } catch (const std::exception &e) {
            result.error = ThumbStorage::ErrorKind::Storage;
            qCWarning(lcMainBrowser) << "opening" << fileName << "failed:" << e.what();
        }
        if (!m_operations.batchUpdate())
            hidePanelInfo();
    }
    if (!m_operations.batchUpdate() && !m_operations.searching()) {
        setStatusText(1,
                      grid->BrowserFileName() + u' ' + QString::number(grid->Active() ? result.recordCount : 0) + u' '
                          + MessageText(QStringLiteral("Files")));
        setStatusText(2, QString());
        UpdateControlsEnabled();
        if (!grid->Active()) {
            ui->SplitterPanelInfo->hide();
            ui->SplitterPanelPgImage->hide();
        }
    }
    if (grid->Active() && grid->Limit() > 0)
        grid->UnselectAll(); // leaves the first thumbnail current and selected
    return result;
}

QListWidget *TMainBrowserForm::fileNameListOf(const TStorageThumbGrid *grid) const
{
    return grid == ui->StorageThumbGrid1 ? ui->FileListBoxNames : ui->FileListBoxNames2;
}

void TMainBrowserForm::StorageThumbGrid1ThumbAdded(const QString &FileName, const QString &sDateTime, bool ValidFile)
{
    Q_UNUSED(sDateTime)
    Q_UNUSED(ValidFile)
    if (m_operations.searching())
        return;
    auto *grid = qobject_cast<TStorageThumbGrid *>(sender());
    if (!grid)
        grid = m_activeGrid;
    const QString files = QString::number(grid->FolderFiles().size());
    setStatusText(1, folderOf(FileName) + u' ' + files + u' ' + MessageText(QStringLiteral("Files")));
    setStatusText(2,
                  QString::number(grid->Storage().recordCount()) + u'/' + files + QStringLiteral(" - ")
                      + fileNameOf(FileName));
}

// ---- The catalogue and its tree -------------------------------------------------

void TMainBrowserForm::RemoveCatalogueEntry(int Index)
{
    Browse::Catalogue &catalogue = m_lists.StrHolderPaths;
    if (Index < 0 || Index >= catalogue.count())
        return;
    catalogue.RemoveCatalogueEntry(Index);
    treeRemoveEntry(Index);
    SaveListFiles();
}

void TMainBrowserForm::BuildHistoryTree()
{
    // Closing is refused meanwhile.
    const LongOperation rebuilding(m_operations, LongOperations::Busy);
    ui->TreeNTPath->rebuild(m_lists.StrHolderPaths, m_currentPath);
}

bool TMainBrowserForm::treeChangeAllowed() const
{
    return !m_operations.working() && !m_operations.batchUpdate();
}

void TMainBrowserForm::treeRemoveEntry(int index)
{
    if (index >= 0)
        ui->TreeNTPath->removeEntry(index);
}

void TMainBrowserForm::PTShellTree1Change()
{
    const QString path = ui->ShellModel->filePath(ui->PTShellTree1->currentIndex());
    if (!path.isEmpty())
        OpenFolder(path, -1);
}

// ---- The selected thumbnail ---------------------------------------------------------

QString TMainBrowserForm::GetThumbField(const TStorageThumbGrid *Grid, int Index, int Field)
{
    if (!Grid || Index < 0 || Index >= Grid->ThumbsList().size())
        return QString();
    return recordField(Grid->ThumbsList().at(Index), Field);
}

void TMainBrowserForm::StorageThumbGrid1CellSelected(int Index, bool IsSelected)
{
    auto *grid = qobject_cast<TStorageThumbGrid *>(sender());
    if (!grid)
        grid = m_activeGrid;
    if (grid->LayoutLocked() || Index < 0)
        return;
    if (m_operations.batchUpdate()) {
        setStatusText(1, QString());
        setStatusText(2, QString());
        return;
    }
    if (QListWidget *list = fileNameListOf(grid); Index < list->count()) {
        const QSignalBlocker blocker(list);
        list->setCurrentRow(Index, QItemSelectionModel::NoUpdate);
        list->item(Index)->setSelected(IsSelected);
    }
    if (grid->SelCount() == 1 && !ui->SplitterPanelPgImage->isHidden())
        loadImagePane(GetImageFileOfThumb(grid, grid->Focus(), false, true));
    ShowThumbInfo(m_activeGrid, Index);
    if (Index < grid->ThumbsList().size()) {
        const QString &line = grid->ThumbsList().at(Index);
        setStatusText(1,
                      ThumbInfo::SelectionStatusText(ThumbRecord::fromLine(line), grid->SelCount(),
                                                     int(grid->ThumbsList().size())));
        setStatusText(2, ThumbInfo::PictureStatusText(ThumbRecord::fromLine(line)));
    }
}

void TMainBrowserForm::ShowThumbInfo(TStorageThumbGrid *Grid, int Index)
{
    if (!Grid || !Grid->Active() || Index < 0 || Index >= Grid->ThumbsList().size()
        || ui->SplitterPanelInfo->isHidden())
        return;
    const QStringList lines = ThumbInfo::InfoLines(ThumbRecord::fromLine(Grid->ThumbsList().at(Index)));
    while (ui->TextListBoxInfo->count() < lines.size())
        ui->TextListBoxInfo->addItem(QString());
    for (int i = 0; i < lines.size(); ++i)
        ui->TextListBoxInfo->item(i)->setText(lines.at(i));
}

void TMainBrowserForm::FillFileNameList()
{
    QListWidget *list = fileNameListOf(m_activeGrid);
    const QSignalBlocker blocker(list);
    list->setUpdatesEnabled(false);
    list->clear();
    const QStringList &records = m_activeGrid->ThumbsList();
    for (int i = 0; i < records.size(); ++i) {
        auto *item = new QListWidgetItem(ThumbInfo::FileNameListLine(ThumbRecord::fromLine(records.at(i))), list);
        // The grid's selection was made before the list was filled.
        if (i < m_activeGrid->Limit() && m_activeGrid->Selected(i))
            item->setSelected(true);
    }
    list->setUpdatesEnabled(true);
}

void TMainBrowserForm::FileListBoxNamesClick(QListWidget *list)
{
    TStorageThumbGrid *grid = list == ui->FileListBoxNames ? ui->StorageThumbGrid1 : ui->StorageThumbGrid2;
    if (!grid->Active() || grid->LayoutLocked())
        return;
    ui->SplitterPanelPgImage->setEnabled(false);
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
    ui->SplitterPanelPgImage->setEnabled(true);
}

void TMainBrowserForm::thumbHint(TStorageThumbGrid *grid, const QPoint &position)
{
    if (!grid->Active())
        return;
    const int index = grid->ThumbIndexAt(position.x(), position.y());
    if (index >= 0 && index < grid->ThumbsList().size())
        grid->setToolTip(ThumbInfo::HintText(ThumbRecord::fromLine(grid->ThumbsList().at(index))));
}

QString TMainBrowserForm::GetImageFileOfThumb(TStorageThumbGrid *Grid, int Index, bool Report, bool Check)
{
    const QString path = GetThumbField(Grid, Index, ThumbRecord::ImagePath);
    if (!Check)
        return path;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return path;
    if (Report && Index >= 0 && Index < Grid->ThumbsList().size())
        showMessage(QMessageBox::Critical,
                    ThumbInfo::MissingImageText(ThumbRecord::fromLine(Grid->ThumbsList().at(Index))));
    return QString();
}

void TMainBrowserForm::loadImagePane(const QString &path)
{
    Imaging::DecodedPicture picture;
    QString error;
    if (path.isEmpty() || !Imaging::decodePictureFile(path, Imaging::DecodeOptions(), &picture, &error)) {
        ui->PGImage1->clear();
        fitImagePane();
        return;
    }
    ui->PGImage1->setPixmap(QPixmap::fromImage(picture.image));
    fitImagePane();
}

// ---- View commands ------------------------------------------------------------------

void TMainBrowserForm::ToolbarButtonViewImageClick()
{
    const bool show = ui->SplitterPanelPgImage->isHidden();
    ui->SplitterPanelPgImage->setVisible(show);
    if (show) {
        if (m_activeGrid->SelCount() == 1)
            loadImagePane(GetImageFileOfThumb(m_activeGrid, m_activeGrid->Focus(), false, true));
        else
            loadImagePane(QString());
    }
}

void TMainBrowserForm::ToolbarButtonFullScreenClick()
{
    const QString path = GetImageFileOfThumb(m_activeGrid, m_activeGrid->Focus(), false, true);
    if (path.isEmpty())
        return;
    showFullScreenView(path);
}

void TMainBrowserForm::ToolbarButtonViewInfoClick()
{
    if (!m_activeGrid->Active()) {
        ui->SplitterPanelInfo->hide();
        return;
    }
    const bool show = ui->SplitterPanelInfo->isHidden();
    ui->SplitterPanelInfo->setVisible(show);
    if (show)
        ShowThumbInfo(m_activeGrid, m_activeGrid->Focus());
}

void TMainBrowserForm::ToolbarButtonExplorerClick()
{
    const bool show = ui->SplitterPanelDirectory->isHidden();
    if (show && ui->ToolWindowDirectory && ui->PTShellTree1->parentWidget() == ui->ToolWindowDirectory) {
        // Nothing may open a folder while the tree changes its parent.
        const LongOperation moving(m_operations, LongOperations::Working | LongOperations::BatchUpdate);
        ui->TreeNTPath->hide();
        ui->ToolWindowDirectory->hide();
        moveFolderTree(ui->SplitterPanelDirectory);
        ui->TreeNTPath->show();
    }
    ui->SplitterPanelDirectory->setVisible(show);
    command("ToolbarButtonExplorer")->setChecked(show);
    command("ToolbarButtonWindowDirectory")->setVisible(!show);
    command("ToolbarButtonWindowDirectory")->setChecked(false);
    UpdateControlsEnabled();
}

void TMainBrowserForm::ToolbarButtonWindowDirectoryClick()
{
    if (!command("ToolbarButtonWindowDirectory")->isChecked()) {
        if (ui->ToolWindowDirectory)
            ui->ToolWindowDirectory->hide();
        return;
    }
    if (!ui->ToolWindowDirectory) {
        ui->ToolWindowDirectory = new QWidget(this, Qt::Tool);
        ui->ToolWindowDirectory->setObjectName(QStringLiteral("ToolWindowDirectory"));
        auto *layout = new QVBoxLayout(ui->ToolWindowDirectory);
        layout->setContentsMargins(0, 0, 0, 0);
        // The first time under the button.
        QPoint place = mapToGlobal(QPoint(0, 0));
        if (QWidget *button = ui->BkgdPanel8->widgetForAction(command("ToolbarButtonWindowDirectory")))
            place = button->mapToGlobal(QPoint(0, button->height()));
        ui->ToolWindowDirectory->setGeometry(QRect(place, QSize(272, 210)));
        ui->retranslateUi();
    }
    if (ui->PTShellTree1->parentWidget() != ui->ToolWindowDirectory)
        moveFolderTree(ui->ToolWindowDirectory);
    ui->ToolWindowDirectory->show();
}

void TMainBrowserForm::moveFolderTree(QWidget *into)
{
    if (into == ui->ToolWindowDirectory) {
        ui->ToolWindowDirectory->layout()->addWidget(ui->PTShellTree1);
    } else {
        ui->SplitterDirectory->insertWidget(0, ui->PTShellTree1);
    }
    ui->PTShellTree1->show();
}

void TMainBrowserForm::MenuItemReReadDirectoryClick()
{
    // An offline entry and a storage file opened directly are not refreshed.
    if (m_folderPresent && m_sameDisk) {
        const bool forceNoUpdate = m_activeGrid->ForceNoUpdate();
        m_activeGrid->SetForceNoUpdate(false);
        m_forceReopen = true;
        OpenFolder(m_currentPath, -1);
        m_activeGrid->SetForceNoUpdate(forceNoUpdate);
    }
    // The folder tree follows the disk by itself (the model watches the folders it shows).
}

void TMainBrowserForm::showFullScreenView(const QString &path)
{
    TViewScreenForm view(this);
    if (!view.loadFile(path))
        return;
    view.showFullScreen();
    view.exec();
}
