// Albums and storage upkeep in the main window: the slots of the File
// menu's album commands, of the grid pop-up's storage commands and of the
// catalogue tree's erase command, which hand the work to
// Albums::AlbumsController.

#include "app/mainbrowser.h"
#include "app/mainbrowserui.h"

#include "albums/widgets/albumscontroller.h"
#include "browse/widgets/browsingcontroller.h"

void TMainBrowserForm::createAlbums()
{
    Albums::AlbumsViews views;
    views.catalogueTree = ui->TreeNTPath;
    views.gauge = ui->StatusGauge;
    m_albums = new Albums::AlbumsController(*this, *m_browsing, m_lists.StrHolderPaths, DataFolder(), views, this);
    m_albums->statusText = [this](int panel) { return statusText(panel); };
}

void TMainBrowserForm::Ouvrirunalbum1Click()
{
    m_albums->openAlbum();
}

void TMainBrowserForm::MenuItemSaveAlbumThumbsOnlyClick()
{
    m_albums->saveAlbumCopy();
}

void TMainBrowserForm::MenuItemDeleteActualThumbClick()
{
    m_albums->deleteActiveStorage();
}

void TMainBrowserForm::MenuItemRebuildClick()
{
    m_albums->rebuildActiveStorage();
}

void TMainBrowserForm::MenuItemDefragStorageClick()
{
    m_albums->defragActiveStorage();
}

void TMainBrowserForm::MenuItemDeleteHistoryPaths2Click()
{
    m_albums->eraseSelectedEntries();
}
