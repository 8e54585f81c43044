// File operations on thumbnails in the main window: the slots of the file
// commands, which hand the work to FileOps::FileOpsController.

#include "app/mainbrowser.h"
#include "app/mainbrowserui.h"

#include "browse/widgets/browsingcontroller.h"
#include "fileops/widgets/fileopscontroller.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

void TMainBrowserForm::createFileOps()
{
    FileOps::FileOpsViews views;
    views.mainGrid = ui->StorageThumbGrid1;
    views.folderTree = ui->PTShellTree1;
    views.folderModel = ui->ShellModel;
    views.trashPanel = ui->TransparentPanelTrash;
    views.gauge = ui->StatusGauge;
    views.editorPath = ui->EditDefaultImageEditor;
    views.defaultEditor = command("MenuItemDefaultEditor");
    m_fileOps = new FileOps::FileOpsController(*this, views, this);
    m_fileOps->storageReadOnly = [this] { return m_browsing->storageReadOnly(); };
    m_fileOps->folderPresent = [this] { return m_browsing->folderPresent(); };
    m_fileOps->sameDisk = [this] { return m_browsing->sameDisk(); };
    connect(m_fileOps, &FileOps::FileOpsController::gridChanged, this, [this] { m_browsing->fillFileNameList(); });
    for (const char *name : {"PopupMenuStgGrid", "MenuOperations"})
        connect(menu(name), &QMenu::aboutToShow, this, &TMainBrowserForm::PopupMenuStgGridPopup);
}

void TMainBrowserForm::ImageTrashClick()
{
    // The keyboard as it is now: a click carries no modifiers of its own.
    m_fileOps->deleteSelected(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
}

void TMainBrowserForm::ToolbarButtonRenameClick()
{
    m_fileOps->renameClick();
}

void TMainBrowserForm::MenuItemRenameOneFileClick()
{
    m_fileOps->renameCurrentFile();
}

void TMainBrowserForm::MenuItemRenameManyFilesClick()
{
    m_fileOps->renameSelectedFiles();
}

void TMainBrowserForm::MenuItemDefaultEditorClick()
{
    m_fileOps->openInDefaultEditor();
}

void TMainBrowserForm::ToolbarButtonCopyImageClick()
{
    m_fileOps->copyImageToClipboard();
}

void TMainBrowserForm::MenuItemNewFolderClick()
{
    // The seven folder commands of Fichier and of the tree's pop-up share this slot.
    if (const QObject *item = sender())
        m_fileOps->folderCommand(item->objectName());
}

void TMainBrowserForm::PopupMenuStgGridPopup()
{
    m_fileOps->updateGridPopup(menu("PopupMenuStgGrid"), [this](const char *name) { return command(name); });
}
