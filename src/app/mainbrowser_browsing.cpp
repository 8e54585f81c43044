// Folder browsing in the main window: the slots of the browsing commands
// and panes, which hand the work to Browse::BrowsingController, and the
// folder pane's place (in the window or in a window of its own).

#include "app/mainbrowser.h"
#include "app/mainbrowser_p.h"
#include "app/mainbrowserui.h"

#include "browse/widgets/browsingcontroller.h"
#include "browse/widgets/catalogueview.h"
#include "catalogue/widgets/tagscontroller.h"
#include "thumbs/thumbfolderlisting.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

// Connects the window to one browsing controller, which does the folder, catalogue and thumbnail
// work behind the forwarding methods and slots here. The code handles three things itself: message
// boxes, the start argument, and moving the single folder tree between its pane and a tool window.
// The commands must be made before the controller, since one of them is looked up for it, and the
// controller before anything that forwards to it, as its pointer starts null and is used without a
// test.
void TMainBrowserForm::createBrowsing()
{
    Browse::BrowsingViews views;
    views.mainGrid = ui->StorageThumbGrid1;
    views.mainNames = ui->FileListBoxNames;
    views.lowerGrid = ui->StorageThumbGrid2;
    views.lowerNames = ui->FileListBoxNames2;
    views.catalogueTree = ui->TreeNTPath;
    views.folderTree = ui->PTShellTree1;
    views.folderModel = ui->ShellModel;
    views.folderPane = ui->SplitterPanelDirectory;
    views.imagePane = ui->SplitterPanelPgImage;
    views.imageScroll = ui->ScrollBoxPgImage;
    views.image = ui->PGImage1;
    views.imageStretch = command("MenuItemPgImageStretch");
    views.infoPane = ui->SplitterPanelInfo;
    views.infoLines = ui->TextListBoxInfo;
    m_browsing = new Browse::BrowsingController(*this, m_lists.StrHolderPaths, DataFolder(), views, this);
    m_browsing->saveCatalogue = [this] { return SaveListFiles(); };
    // In a read-only program folder the controller is given no catalogue file name.
    if (m_environment.paths.writable)
        m_browsing->catalogueFile = DataFolder() + ListFiles::CatalogueFileName;
    // The title names the folder (or storage file) shown; the desktop adds the program's name.
    connect(m_browsing, &Browse::BrowsingController::shownChanged, this, [this](const QString &shown) {
        // An empty name falls back to the program's own title; on Windows C:/Photos is shown as
        // C:\Photos.
        setWindowTitle(shown.isEmpty() ? QGuiApplication::applicationDisplayName() : QDir::toNativeSeparators(shown));
    });
}

void TMainBrowserForm::showMessage(QMessageBox::Icon icon, const QString &text)
{
    // With a hook set, the call returns without opening a box. Otherwise exec() blocks the caller
    // in a nested event loop until the user answers, so other events of the program can be handled
    // before it returns.
    if (messageHook) {
        messageHook(icon, text);
        return;
    }
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
    box.exec();
}

// ---- What other parts of the program call ---------------------------------------------

void TMainBrowserForm::openArgument(const QString &path)
{
    // A start without an argument arrives here as an empty path; without this test it would end in
    // the PathNotFound warning.
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.isDir()) {
        m_browsing->revealFolder(info.absoluteFilePath());
        return;
    }
    // The picture test looks at the file name only and ignores case, so A.JPG matches a *.jpg
    // mask; the contents are not read.
    if (info.isFile() && QDir::match(ThumbFolderListing::ImageMasks(), info.fileName())) {
        m_browsing->revealFolder(info.absolutePath());
        // The folder has to be revealed first, since the thumbnail is looked for among those of
        // its folder. For /pics/a.jpg that means /pics, then a.jpg.
        m_browsing->selectThumbOf(info.absoluteFilePath());
        return;
    }
    // Reached by an existing file that matches no mask (NotFolderNorPicture) and by a path that
    // does not exist (PathNotFound).
    showMessage(QMessageBox::Warning,
                MessageText(info.exists() ? QStringLiteral("NotFolderNorPicture") : QStringLiteral("PathNotFound"))
                    + QStringLiteral(" : ") + QDir::toNativeSeparators(path));
}

void TMainBrowserForm::OpenFolder(const QString &Path, int EntryIndex)
{
    m_browsing->openFolder(Path, EntryIndex);
}

void TMainBrowserForm::OpenStorageInGrid(const QString &FileName, TStorageThumbGrid *Grid, TPerformOperation Mode)
{
    m_browsing->openStorageInGrid(FileName, Grid, Mode);
}

void TMainBrowserForm::RemoveCatalogueEntry(int Index)
{
    m_browsing->removeCatalogueEntry(Index);
}

void TMainBrowserForm::BuildHistoryTree()
{
    m_browsing->buildHistoryTree();
}

void TMainBrowserForm::FillFileNameList()
{
    m_browsing->fillFileNameList();
}

// Two controllers each show their share for the same grid and index, so what they display
// describes one thumbnail. The tags controller must therefore exist before the first call.
void TMainBrowserForm::ShowThumbInfo(TStorageThumbGrid *Grid, int Index)
{
    m_browsing->showThumbInfo(Grid, Index);
    m_tags->ShowThumbInfo(Grid, Index);
}

QString TMainBrowserForm::GetImageFileOfThumb(TStorageThumbGrid *Grid, int Index, bool Report, bool Check)
{
    return m_browsing->imageFileOfThumb(Grid, Index, Report, Check);
}

// Static on both sides, so it can be used without a window or a browsing controller.
QString TMainBrowserForm::GetThumbField(const TStorageThumbGrid *Grid, int Index, int Field)
{
    return Browse::BrowsingController::thumbField(Grid, Index, Field);
}

QString TMainBrowserForm::CurrentPath() const
{
    return m_browsing->currentPath();
}

bool TMainBrowserForm::StorageReadOnly() const
{
    return m_browsing->storageReadOnly();
}

bool TMainBrowserForm::FolderPresent() const
{
    return m_browsing->folderPresent();
}

bool TMainBrowserForm::SameDisk() const
{
    return m_browsing->sameDisk();
}

bool TMainBrowserForm::ForceReopen() const
{
    return m_browsing->forceReopen();
}

// The flag is kept by the controller, not by the window; the batch code sets it just before
// OpenFolder.
void TMainBrowserForm::setForceReopen(bool reopen)
{
    m_browsing->setForceReopen(reopen);
}

QString TMainBrowserForm::LastScanDir() const
{
    return m_browsing->lastScanDir();
}

int TMainBrowserForm::FoldersScanned() const
{
    return m_browsing->foldersScanned();
}

int TMainBrowserForm::FilesFound() const
{
    return m_browsing->filesFound();
}

QString TMainBrowserForm::LastFolderWithImages() const
{
    return m_browsing->lastFolderWithImages();
}

// ---- Slots ------------------------------------------------------------------------------

void TMainBrowserForm::Scannerundisque1Click()
{
    m_browsing->scanDisks();
}

void TMainBrowserForm::MenuItemReReadDirectoryClick()
{
    m_browsing->refresh();
}

void TMainBrowserForm::ToolbarButtonViewImageClick()
{
    m_browsing->toggleImagePane();
}

void TMainBrowserForm::ToolbarButtonFullScreenClick()
{
    m_browsing->showFullScreen();
}

void TMainBrowserForm::ToolbarButtonViewInfoClick()
{
    m_browsing->toggleInfoPane();
}

void TMainBrowserForm::MenuItemPgImageStretchClick()
{
    m_browsing->fitImagePane();
}

void TMainBrowserForm::PTShellTree1Change()
{
    m_browsing->folderTreeChanged();
}

void TMainBrowserForm::StorageThumbGrid1ThumbAdded(const QString &FileName, const QString &, bool)
{
    // The grid is known only through sender(), so one slot can serve several grids. A direct call,
    // or a sender of another type, gives null and is ignored.
    if (auto *grid = qobject_cast<TStorageThumbGrid *>(sender()))
        m_browsing->thumbAdded(grid, FileName);
}

void TMainBrowserForm::StorageThumbGrid1CellSelected(int Index, bool IsSelected)
{
    if (auto *grid = qobject_cast<TStorageThumbGrid *>(sender()))
        m_browsing->cellSelected(grid, Index, IsSelected);
}

// ---- The folder pane's place ----------------------------------------------------------

void TMainBrowserForm::ToolbarButtonExplorerClick()
{
    // isHidden() tells whether the pane itself was hidden, whereas isVisible() would also be false
    // while the main window is not shown. The new state comes from the pane, not from the button's
    // check mark.
    const bool show = ui->SplitterPanelDirectory->isHidden();
    // The tree is fetched back only when the pane is about to appear and the tree sits in the tool
    // window; in the other cases it is already in place.
    if (show && ui->ToolWindowDirectory && ui->PTShellTree1->parentWidget() == ui->ToolWindowDirectory) {
        // Nothing may open a folder while the tree changes its parent.
        const LongOperation moving(m_operations, LongOperations::Working | LongOperations::BatchUpdate);
        ui->TreeNTPath->hide();
        ui->ToolWindowDirectory->hide();
        moveFolderTree(ui->SplitterPanelDirectory);
        ui->TreeNTPath->show();
    }
    // The operation flags have been released at the closing brace above, so UpdateControlsEnabled
    // below no longer sees this move as running work.
    ui->SplitterPanelDirectory->setVisible(show);
    command("ToolbarButtonExplorer")->setChecked(show);
    // The tool window is offered only while the pane is hidden, because there is one tree and it
    // can be in one place at a time.
    command("ToolbarButtonWindowDirectory")->setVisible(!show);
    command("ToolbarButtonWindowDirectory")->setChecked(false);
    UpdateControlsEnabled();
}

void TMainBrowserForm::ToolbarButtonWindowDirectoryClick()
{
    // Unchecking just hides the tool window. The tree stays inside it until the pane is shown
    // again, so checking the button once more needs no move.
    if (!command("ToolbarButtonWindowDirectory")->isChecked()) {
        if (ui->ToolWindowDirectory)
            ui->ToolWindowDirectory->hide();
        return;
    }
    // Made on first use and then kept, so its position survives hiding; as a child of the main
    // window it is destroyed with it.
    if (!ui->ToolWindowDirectory) {
        ui->ToolWindowDirectory = new QWidget(this, Qt::Tool);
        ui->ToolWindowDirectory->setObjectName(QStringLiteral("ToolWindowDirectory"));
        auto *layout = new QVBoxLayout(ui->ToolWindowDirectory);
        layout->setContentsMargins(0, 0, 0, 0);
        // The first time under the button.
        QPoint place = mapToGlobal(QPoint(0, 0));
        // widgetForAction gives null when the toolbar has no widget for the command; the main
        // window's top left corner then serves. A button 24 pixels high whose corner is at (300,
        // 80) on the screen puts the tool window at (300, 104).
        if (QWidget *button = ui->BkgdPanel8->widgetForAction(command("ToolbarButtonWindowDirectory")))
            place = button->mapToGlobal(QPoint(0, button->height()));
        ui->ToolWindowDirectory->setGeometry(QRect(place, QSize(272, 210)));
        ui->retranslateUi();
    }
    if (ui->PTShellTree1->parentWidget() != ui->ToolWindowDirectory)
        moveFolderTree(ui->ToolWindowDirectory);
    ui->ToolWindowDirectory->show();
}

// Anything other than the tool window as target means the splitter, where index 0 makes the tree
// the first widget. Both branches also change the tree's parent, which is what the callers test to
// learn where it is.
void TMainBrowserForm::moveFolderTree(QWidget *into)
{
    if (into == ui->ToolWindowDirectory) {
        ui->ToolWindowDirectory->layout()->addWidget(ui->PTShellTree1);
    } else {
        ui->SplitterDirectory->insertWidget(0, ui->PTShellTree1);
    }
    // Qt hides a widget when its parent changes, so the tree has to be shown again.
    ui->PTShellTree1->show();
}
