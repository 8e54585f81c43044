// The search in the main window: Rechercher... hands the work to
// Search::SearchController with the window's catalogue, known tags, grids
// and status bar; the result is opened like any selection.

#include "app/mainbrowser.h"
#include "app/mainbrowserui.h"

#include "search/widgets/searchcontroller.h"

#include <QListWidget>

void TMainBrowserForm::createSearch()
{
    Search::SearchWindowAccess access;
    access.catalogueLines = [this] { return m_lists.StrHolderPaths.lines(); };
    access.knownKeywords = [this] { return m_lists.StrHolderKeyword(); };
    access.knownCategories = [this] { return m_lists.StrHolderCategory(); };
    access.openFolder = [this](const QString &path) { OpenFolder(path, -1); };
    access.fillFileNameList = [this] { FillFileNameList(); };
    access.setGaugeWidth = [this](int width) { setGaugeWidth(width); };
    access.setGaugePosition = [this](int percent) { setGaugePosition(percent); };
    access.dataFolder = DataFolder();
    access.settingsFile = Paths().settingsFile;
    access.settingsWritable = Paths().writable;
    access.utilityGrid = ui->StorageThumbGridUtil;
    access.grids = {ui->StorageThumbGrid1, ui->StorageThumbGrid2};
    access.fileNameList = [this](TStorageThumbGrid *grid) -> QWidget * {
        return grid == ui->StorageThumbGrid2 ? ui->FileListBoxNames2 : ui->FileListBoxNames;
    };
    m_search = new Search::SearchController(*this, access, this);
}

void TMainBrowserForm::RunSearch(TStorageThumbGrid *Grid)
{
    m_search->RunSearch(Grid);
}

void TMainBrowserForm::Chercher1Click()
{
    RunSearch(ActiveGrid());
}
