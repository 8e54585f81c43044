#pragma once

#include "browse/catalogue.h"
#include "browse/folderplacement.h"
#include "thumbs/stgthumbtypes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class CatalogueView;
class QAction;
class FolderTreeModel;
class QLabel;
class QListWidget;
class QScrollArea;
class QTreeView;
class QWidget;
class TStorageThumbGrid;
class WindowContext;

namespace Browse
{

/// The panes of the main window that folder browsing fills, made by the window's layout.
struct BrowsingViews {
    TStorageThumbGrid *mainGrid = nullptr; ///< with mainNames under it
    QListWidget *mainNames = nullptr;
    TStorageThumbGrid *lowerGrid = nullptr; ///< with lowerNames under it
    QListWidget *lowerNames = nullptr;
    CatalogueView *catalogueTree = nullptr;
    QTreeView *folderTree = nullptr;
    FolderTreeModel *folderModel = nullptr;
    QWidget *folderPane = nullptr; ///< hidden during a disk scan
    QWidget *imagePane = nullptr;
    QScrollArea *imageScroll = nullptr;
    QLabel *image = nullptr;
    QAction *imageStretch = nullptr; ///< checked: the picture fills the pane
    QWidget *infoPane = nullptr;
    QListWidget *infoLines = nullptr;
};

/**
 * The browsing commands of the main window: opening a folder, a storage
 * file or a catalogue entry into the active grid (where its storage lies
 * and how it is opened is planOpenFolder's decision, what the catalogue
 * keeps finishOpenFolder's), the catalogue tree, the file-name lists, the
 * image and information panes that follow the selected thumbnail, the
 * full-screen view, the refresh and the disk scan (ScanFolders with the
 * active grid as its opener).
 *
 * It reaches the window only through its WindowContext, and the catalogue
 * through the reference it is given; saveCatalogue writes the window's lists.
 */
class BrowsingController : public QObject
{
    Q_OBJECT
public:
    BrowsingController(WindowContext &window, Catalogue &catalogue, const QString &dataFolder,
                       const BrowsingViews &views, QObject *parent = nullptr);

    /// Writes the catalogue (the window's lists); unset: nothing is written.
    std::function<bool()> saveCatalogue; // true when another program's entries were taken in
    /// The catalogue's file, written every few folders during a disk scan; empty: only at the end.
    QString catalogueFile;
    /// The folder chooser of the disk scan: given lastScanDir(), fills the
    /// chosen start folders (the selected items in list order, or the folder
    /// shown) and returns false when the user cancelled. Unset: TFormDlgDir.
    std::function<bool(const QString &lastScanDir, QStringList *chosen)> scanChooser;
    /// Called once for each folder of a disk scan, before it is opened.
    std::function<void(const QString &folder)> scanFolderHook;

    void openFolder(const QString &path, int entryIndex);
    void openStorageInGrid(const QString &fileName, TStorageThumbGrid *grid, TPerformOperation mode);
    void removeCatalogueEntry(int index);
    void buildHistoryTree();
    void fillFileNameList();
    /// The lines of both file-name lists again, in the current language (their drive words).
    void retranslateFileNameLists();
    void showThumbInfo(TStorageThumbGrid *grid, int index);
    QString imageFileOfThumb(TStorageThumbGrid *grid, int index, bool report, bool check);
    static QString thumbField(const TStorageThumbGrid *grid, int index, int field);
    /// The two trees refuse another folder while one opens or a scan runs.
    bool treeChangeAllowed() const;

    // The panes' events.
    void folderTreeChanged();
    void thumbAdded(TStorageThumbGrid *grid, const QString &fileName);
    void cellSelected(TStorageThumbGrid *grid, int index, bool selected);
    void fileNamesClicked(QListWidget *list);
    void thumbHint(TStorageThumbGrid *grid, const QPoint &position);

    // Commands.
    void toggleImagePane();
    void fitImagePane();
    void showFullScreen();
    void toggleInfoPane();
    void refresh();
    void scanDisks();

    const QString &currentPath() const { return m_currentPath; }
    bool folderPresent() const { return m_folderPresent; }
    bool sameDisk() const { return m_sameDisk; }
    bool storageReadOnly() const { return m_storageReadOnly; }
    bool forceReopen() const { return m_forceReopen; }
    void setForceReopen(bool reopen) { m_forceReopen = reopen; }
    const QString &lastScanDir() const { return m_lastScanDir; }
    int foldersScanned() const { return m_foldersScanned; }
    int filesFound() const { return m_filesFound; }
    const QString &lastFolderWithImages() const { return m_lastFolderWithImages; }

    /**
     * Selects folder in the folder tree and shows it there, its parents
     * expanded, also while the tree is still reading them. The tree's
     * selection opens it as a click does.
     */
    void revealFolder(const QString &folder);
    /** Selects the thumbnail of imageFile in the active grid, when it has one. */
    void selectThumbOf(const QString &imageFile);

signals:
    /** The folder (without its final "/") or storage file now shown in the active grid; empty: nothing. */
    void shownChanged(const QString &shown);

private:
    /** The index of the one selected thumbnail of grid (its focus when none is). */
    static int onlySelected(const TStorageThumbGrid *grid);
    bool eventFilter(QObject *watched, QEvent *event) override;
    OpenFolderResult openPlan(const OpenFolderPlan &plan, TStorageThumbGrid *grid);
    OpenFolderResult openStorage(const QString &fileName, TStorageThumbGrid *grid, TPerformOperation mode,
                                 bool forceNoUpdate, bool readOnly = false, const OpenFolderPlan *plan = nullptr);
    QListWidget *fileNameListOf(const TStorageThumbGrid *grid) const;
    /** How many pictures of the folder just opened have no thumbnail, said for the status bar; empty: none. */
    QString picturesWithoutThumbnailText(const OpenFolderPlan &plan, const TStorageThumbGrid *grid) const;
    void treeRemoveEntry(int index);
    void loadImagePane(const QString &path);
    bool chooseScanFolders(QStringList *chosen);
    bool saveLists();

    WindowContext &m_window;
    Catalogue &m_catalogue;
    const QString m_dataFolder;
    const BrowsingViews m_views;
    /** The image pane's picture at its own size; the pane shows it fitted or not. */
    QPixmap m_imagePanePicture;

    QString m_currentPath;
    /** revealFolder's second look, once the tree has listed the folder's parent. */
    QMetaObject::Connection m_revealAgain;
    bool m_folderPresent = false;
    bool m_sameDisk = false;
    bool m_storageReadOnly = false;
    bool m_forceReopen = false;
    QString m_lastScanDir;
    QString m_lastFolderWithImages;
    int m_foldersScanned = 0;
    int m_filesFound = 0;
    QElapsedTimer m_thumbStatusShown; // when the making's progress was last written
};

} // namespace Browse
