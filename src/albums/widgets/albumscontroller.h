#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <functional>

class CatalogueView;
class QProgressBar;
class TStorageThumbGrid;
class WindowContext;

namespace Browse
{
class BrowsingController;
class Catalogue;
} // namespace Browse

namespace Albums
{

/// The panes the album and upkeep commands touch, made by the window's layout.
struct AlbumsViews {
    CatalogueView *catalogueTree = nullptr;
    QProgressBar *gauge = nullptr;
};

/**
 * The album and storage-upkeep commands of the main window: opening any
 * storage file, saving a copy of the one shown, deleting, rebuilding and
 * compacting the active grid's storage, and erasing the catalogue entries
 * selected in the catalogue tree. Folders open and the tree is rebuilt
 * through the browsing controller; the work itself is the albums core's.
 *
 * The dialogs and questions go through hooks that tests fill; unset, the
 * real dialogs and message boxes are shown.
 */
class AlbumsController : public QObject
{
    Q_OBJECT
public:
    AlbumsController(WindowContext &window, Browse::BrowsingController &browsing, Browse::Catalogue &catalogue,
                     const QString &dataFolder, const AlbumsViews &views, QObject *parent = nullptr);

    /// Chooses a storage file to open; empty when cancelled.
    std::function<QString(const QString &title, const QString &filter)> openChooser;
    /// Chooses the name of the copy; empty when cancelled.
    std::function<QString(const QString &title, const QString &filter)> saveChooser;
    /// Asks a question with buttons; the button pressed.
    std::function<QMessageBox::StandardButton(const QString &text, QMessageBox::StandardButtons buttons)> question;
    /// A status panel's text, kept across the compaction.
    std::function<QString(int panel)> statusText;

    // The commands.
    void openAlbum();
    void saveAlbumCopy();
    /// Closes grid, deletes its storage file and its folder's entry; true when the file went.
    bool DeleteCurrentStorage(TStorageThumbGrid *grid);
    /// Deletes the storage of the folder grid shows and makes it again from the folder.
    void RebuildCurrentStorage(TStorageThumbGrid *grid);
    /// Compacts grid's storage when it is worth it, using tempFolder.
    void CompactCurrentStorage(TStorageThumbGrid *grid, const QString &tempFolder);
    /// The grid pop-up's compaction: the active grid's, when its folder takes new files.
    void defragActiveStorage();
    void rebuildActiveStorage();
    void deleteActiveStorage();
    /// Erases the entries of the folder nodes selected in the catalogue tree, after the question.
    void eraseSelectedEntries();

private:
    QMessageBox::StandardButton ask(const QString &text, QMessageBox::StandardButtons buttons);
    /// Closes grid (erasing an entry closes the active grid whatever it shows); the lists and status follow.
    void closeGrid(TStorageThumbGrid *grid);
    /// The tree and the lists after entries went; rebuilt when another program's entries came in.
    void catalogueChanged(int removedEntry);

    WindowContext &m_window;
    Browse::BrowsingController &m_browsing;
    Browse::Catalogue &m_catalogue;
    const QString m_dataFolder;
    const AlbumsViews m_views;
};

} // namespace Albums
