#pragma once

#include "app/appicons.h"
#include "app/controlsenabled.h"
#include "app/listfiles.h"
#include "app/mainsettings.h"
#include "thumbs/stgthumbgrd.h"
#include "thumbs/stgthumbtypes.h"
#include "util/programpaths.h"

#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class CatalogueView;
class ElidedLabel;
class QAction;
class QActionGroup;
class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QShortcut;
class QSlider;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace Browse
{
struct OpenFolderResult;
class ScanWalk;
} // namespace Browse

/// What the main window is given by the start-up code (and by tests).

struct MainBrowserEnvironment {
    ProgramPaths paths;
    QString executablePath;
    QLocale locale = QLocale::system();
    /// The first command-line argument, or empty.
    QString commandLineFolder;
    /// The screen's bits per pixel; 0 asks the screen.
    int screenDepth = 0;
};

/**
 * The main browser window: its panes, menus, toolbars and status bar, the
 * state flags every command consults, the start and shutdown work (lists,
 * settings, folder verb, command-line folder) and the view commands. The
 * commands of folder browsing, cataloguing, file operations, albums,
 * preferences, maintenance, tags, search, printing, batch work and the viewer
 * are wired here to handlers that their own code fills in.
 */
class TMainBrowserForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainBrowserForm(const MainBrowserEnvironment &environment, QWidget *parent = nullptr);
    ~TMainBrowserForm() override;

    /// The text of a message key in the current language (see MessageTable).
    static QString MessageText(const QString &key);

    /// Recomputes the enabled state of the commands from the state flags.
    void UpdateControlsEnabled();

    // State flags read and set by the commands (callers call
    // UpdateControlsEnabled after changing Working, BatchUpdate or Searching).
    bool Busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    bool Working() const { return m_working; }
    void setWorking(bool working) { m_working = working; }
    bool BatchUpdate() const { return m_batchUpdate; }
    void setBatchUpdate(bool batchUpdate) { m_batchUpdate = batchUpdate; }
    bool Searching() const { return m_searching; }
    void setSearching(bool searching) { m_searching = searching; }
    bool KeyRequest() const { return m_keyRequest; }
    void setKeyRequest(bool request) { m_keyRequest = request; }
    bool SkipFolder() const { return m_skipFolder; }
    bool PauseElapsed() const { return m_pauseElapsed; }
    void setPauseElapsed(bool elapsed) { m_pauseElapsed = elapsed; }
    QPoint DragStart() const { return m_dragStart; }
    QString CurrentPath() const { return m_currentPath; }
    const QString &DataFolder() const { return m_environment.paths.dataFolder; }
    const ProgramPaths &Paths() const { return m_environment.paths; }
    /// The grid that last had the focus (StorageThumbGrid1 at start); the view,
    /// sort and selection commands act on it.
    TStorageThumbGrid *ActiveGrid() const { return m_activeGrid; }

    /// The three lists of the data folder, and their saving (after every
    /// command that changes one; does nothing when the program folder is read-only).
    ListFiles &Lists() { return m_lists; }
    void SaveListFiles();

    // Status bar: panel 0 is the gauge, 1 and 2 are texts.
    void setStatusText(int panel, const QString &text);
    QString statusText(int panel) const;
    void setGaugeWidth(int width);
    void setGaugePosition(int percent);
    void setGaugeIndeterminate(bool indeterminate);
    /// The one-line bar shown during long operations.
    void showPanelInfo(const QString &text);
    void hidePanelInfo();

    bool isRolledUp() const;
    /// Brings the window to the front, as a second start asks.
    void bringToFront();

    // Folder browsing.
    /// Shows the thumbnails of a folder, a storage file or catalogue entry
    /// EntryIndex in ActiveGrid: where its storage lies and how it is opened
    /// is Browse::PlanOpenFolder's decision, what the catalogue keeps
    /// afterwards Browse::FinishOpenFolder's.
    void OpenFolder(const QString &Path, int EntryIndex);
    /// (Re)opens storage file FileName in Grid with Mode, with the status
    /// texts, the Escape banner and the first thumbnail selected.
    void OpenStorageInGrid(const QString &FileName, TStorageThumbGrid *Grid, TPerformOperation Mode);
    /// Deletes catalogue entry Index and its node, and saves the catalogue.
    void RemoveCatalogueEntry(int Index);
    /// Rebuilds the catalogue tree from StrHolderPaths.
    void BuildHistoryTree();
    /// Fills the file-name list under ActiveGrid from its records.
    void FillFileNameList();
    /// Writes the four lines of the information pane for thumbnail Index of Grid.
    void ShowThumbInfo(TStorageThumbGrid *Grid, int Index);
    /// The image file of thumbnail Index; with Check only when it exists
    /// (empty otherwise), with Report the error box when it does not.
    QString GetImageFileOfThumb(TStorageThumbGrid *Grid, int Index, bool Report, bool Check);
    /// Field Field (from 0) of record Index of Grid; empty outside the records.
    static QString GetThumbField(const TStorageThumbGrid *Grid, int Index, int Field);

    /// The storage open in ActiveGrid is a folder's own file that cannot be
    /// written (a CD-ROM burnt from a catalogued folder): it was opened
    /// without an update, and tags and file operations must leave it alone.
    bool StorageReadOnly() const { return m_storageReadOnly; }
    bool FolderPresent() const { return m_folderPresent; }
    bool SameDisk() const { return m_sameDisk; }
    bool ForceReopen() const { return m_forceReopen; }
    void setForceReopen(bool reopen) { m_forceReopen = reopen; }
    QString LastScanDir() const { return m_lastScanDir; }
    int FoldersScanned() const { return m_foldersScanned; }
    int FilesFound() const { return m_filesFound; }
    QString LastFolderWithImages() const { return m_lastFolderWithImages; }

    /// Every message box of the window goes through here; tests catch them
    /// so that no modal box waits for a click. Unset: a real message box.
    std::function<void(QMessageBox::Icon icon, const QString &text)> messageHook;
    /// The folder chooser of the disk scan: given LastScanDir, fills the
    /// chosen start folders (the selected items in list order, or the folder
    /// shown) and returns false when the user cancelled. Unset: TFormDlgDir.
    std::function<bool(const QString &lastScanDir, QStringList *chosen)> scanChooser;
    /// Called once for each folder of a disk scan, before it is opened
    /// (tests press the scan's keys from here).
    std::function<void(const QString &folder)> scanFolderHook;

public slots:
    /// Closes the window, as Fichier › Quitter does.
    void Quitter1Click();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // View commands of this window.
    void TrackBarThumbsSizeChange();
    void TrackBarThumbIntervalChange();
    void MenuItemSize32Click();
    void CheckBoxDrawTransparentClick();
    void CheckBoxDrawFrame3DClick();
    void CheckBoxAutomaticUpdateClick();
    void MenuItemStayOnTopClick();
    void Widget1Click();
    void MenuItemVersionClick();
    void MenuItemLanguageClick();
    void MenuItemPgImageStretchClick();
    void MenuItemSortNameClick();
    void MenuItemAscendingSortClick();
    void ToolbarButtonFunctionsClick();
    void ToolbarButtonExplorerClick();
    void Copierdanspressepapier1Click();
    void TimerPauseTimer();

    // Commands whose work belongs to the other parts of the program.
    void Scannerundisque1Click();
    void Ouvrirunalbum1Click();
    void MenuItemSaveAlbumThumbsOnlyClick();
    void MenuItemPageSetupClick();
    void MenuItemPrintThumbClick();
    void MenuItemReReadDirectoryClick();
    void MenuItemNewFolderClick();
    void ToolbarButtonCopyImageClick();
    void ToolbarButtonViewImageClick();
    void ToolbarButtonFullScreenClick();
    void ToolbarButtonViewInfoClick();
    void ToolbarButtonMMviewerClick();
    void ToolbarButtonWindowDirectoryClick();
    void MenuItemSelectAllClick();
    void MenuItemUnSelectAllClick();
    void Chercher1Click();
    void MenuItemsPreferenceClick();
    void MenuItemAssignKeywordClick();
    void MenuItemRenameOneFileClick();
    void MenuItemRenameManyFilesClick();
    void MenuItemDefaultEditorClick();
    void MenuItemOpenCalbrunClick();
    void MenuItemQuickRetouchClick();
    void MenuItemBatchClick();
    void MenuItemResolutionChangeClick();
    void MenuItemREsizeClick();
    void MenuItemRebuildClick();
    void MenuItemDefragStorageClick();
    void MenuItemDeleteActualThumbClick();
    void MenuItemDeleteHistoryPaths2Click();
    void ImageTrashClick();
    void ToolbarButtonRenameClick();
    void ToolBarButtonCategoryPlusClick();
    void ToolBarButtonCategoryMinusClick();
    void ToolBarButtonkeywordMinusClick();
    void BitBtnValidClick();
    void PTShellTree1Change();
    void PopupMenuStgGridPopup();
    void StorageThumbGrid1Enter();
    void StorageThumbGrid2Enter();
    void StorageThumbGrid1KeyDown(int key, Qt::KeyboardModifiers shift);

private:
    // Start-up and shutdown steps.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormDestroy();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void showMessage(QMessageBox::Icon icon, const QString &text);
    Browse::OpenFolderResult openStorage(const QString &fileName, TStorageThumbGrid *grid, TPerformOperation mode,
                                         bool forceNoUpdate, bool readOnly = false);
    QListWidget *fileNameListOf(const TStorageThumbGrid *grid) const;
    bool treeChangeAllowed() const;
    void treeRemoveEntry(int index);
    void StorageThumbGrid1ThumbAdded(const QString &FileName, const QString &sDateTime, bool ValidFile);
    void StorageThumbGrid1CellSelected(int Index, bool IsSelected);
    void FileListBoxNamesClick(QListWidget *list);
    void thumbHint(TStorageThumbGrid *grid, const QPoint &position);
    void DirEnumerator1ChangeDirectory(const QString &Dir);
    void moveFolderTree(QWidget *into);
    void loadImagePane(const QString &path);
    void showFullScreenView(const QString &path);
    bool chooseScanFolders(QStringList *chosen);
    void closeWhenPending();
    void RegisterExplorerVerb(bool add);
    void ApplyToolbarMode();
    void RestoreFormStorage();
    void applyStoredProperties();
    void SaveFormStorage();
    void applyThumbSize(int size);
    void sortActiveGrid(TListOrder order);
    void setActiveGrid(TStorageThumbGrid *grid);
    void retranslateUi();
    /// Lays the image pane's picture out at its own size or stretched to the pane.
    void fitImagePane();

    void createActions();
    void createMenus();
    void createToolbars();
    void createPanes();
    void createStatusBar();
    void createEnabledRules();
    QAction *newAction(const char *name, void (TMainBrowserForm::*handler)());

public:
    // Controls, by their names (tests and later commands find them with findChild).
    QToolBar *ToolbarMain = nullptr;
    QToolBar *BkgdPanel8 = nullptr;
    QAction *ToolbarButtonExplorer = nullptr;
    QAction *ToolbarButtonRefresh = nullptr;
    QAction *ToolbarButtonCopyImage = nullptr;
    QAction *ToolbarButtonViewImage = nullptr;
    QAction *ToolbarButtonFullScreen = nullptr;
    QAction *ToolbarButtonFunctions = nullptr;
    QAction *ToolbarButtonViewInfo = nullptr;
    QAction *ToolbarButtonMMviewer = nullptr;
    QWidget *TransparentPanelTrash = nullptr;
    QToolButton *ImageTrash = nullptr;
    QAction *ToolbarButtonWindowDirectory = nullptr;
    QSlider *TrackBarThumbsSize = nullptr;
    QToolButton *ToolbarButtonThumbSize = nullptr;
    QSlider *TrackBarThumbInterval = nullptr;
    QCheckBox *CheckBoxDrawTransparent = nullptr;
    QCheckBox *CheckBoxDrawFrame3D = nullptr;
    QCheckBox *CheckBoxAutomaticUpdate = nullptr;
    QToolButton *Widget1 = nullptr;

    QSplitter *SplitterWork = nullptr;
    QSplitter *SplitterMain = nullptr;
    QWidget *SplitterPanelDirectory = nullptr;
    QTreeView *PTShellTree1 = nullptr;
    QFileSystemModel *ShellModel = nullptr;
    QLabel *LabelThumbnails = nullptr;
    CatalogueView *TreeNTPath = nullptr;
    QWidget *SplitterPanelPgImage = nullptr;
    QScrollArea *ScrollBoxPgImage = nullptr;
    QLabel *PGImage1 = nullptr;
    QWidget *PanelGrid = nullptr;
    TStorageThumbGrid *StorageThumbGrid1 = nullptr;
    QListWidget *FileListBoxNames = nullptr;
    QWidget *SplitterPanelInfo = nullptr;
    QLabel *LabelInfoFile = nullptr;
    QListWidget *TextListBoxInfo = nullptr;
    QToolButton *ToolbarButtonRename = nullptr;
    QLabel *LabelCategories = nullptr;
    QListWidget *TextListBoxAssignedCategories = nullptr;
    QToolButton *ToolBarButtonCategoryPlus = nullptr;
    QToolButton *ToolBarButtonCategoryMinus = nullptr;
    QLabel *LabelKeywords = nullptr;
    QListWidget *TextListBoxAssignedKeywords = nullptr;
    QToolButton *ToolBarButtonkeywordPlus = nullptr;
    QToolButton *ToolBarButtonkeywordMinus = nullptr;
    QLabel *LabelDescription = nullptr;
    QPlainTextEdit *MemoDescription = nullptr;
    QPushButton *BitBtnValid = nullptr;
    QWidget *SplitterPanel3 = nullptr;
    QLabel *LabelGrid2 = nullptr;
    TStorageThumbGrid *StorageThumbGrid2 = nullptr;
    QListWidget *FileListBoxNames2 = nullptr;
    TStorageThumbGrid *StorageThumbGridUtil = nullptr;
    QLabel *PanelInfo = nullptr;
    QProgressBar *StatusGauge = nullptr;
    ElidedLabel *StatusPanel1 = nullptr;
    ElidedLabel *StatusPanel2 = nullptr;
    QLineEdit *EditDefaultImageEditor = nullptr;
    QTimer *TimerPause = nullptr;

    QMenu *MenuFichier = nullptr;
    QMenu *MenuEdition = nullptr;
    QMenu *MenuOperations = nullptr;
    QMenu *MenuTrier = nullptr;
    QMenu *MenuChercher = nullptr;
    QMenu *MenuOptions = nullptr;
    QMenu *MenuAide = nullptr;
    QMenu *MenuThumbSizes = nullptr;
    QMenu *MenuLanguage = nullptr;
    QMenu *PopupMenuStgGrid = nullptr;
    QMenu *PopupMenuShellTree = nullptr;
    QMenu *PopupMenuTreeNT = nullptr;
    QMenu *PopupMenuPgImage = nullptr;

    // Fichier
    QAction *Scannerundisque1 = nullptr;
    QAction *Ouvrirunalbum1 = nullptr;
    QAction *MenuItemSaveAlbumThumbsOnly = nullptr;
    QAction *MenuItemPageSetup = nullptr;
    QAction *MenuItemPrintPreviewThumb = nullptr;
    QAction *MenuItemPrintThumb = nullptr;
    QAction *MenuItemReReadDirectory = nullptr;
    QAction *MenuItemNewFolder = nullptr;
    QAction *MenuItemOpenFolder = nullptr;
    QAction *MenuItemCopyFolder = nullptr;
    QAction *MenuItemCutFolder = nullptr;
    QAction *MenuItemPasteFolder = nullptr;
    QAction *MenuItemDeleteFolder = nullptr;
    QAction *MenuItemPropertiesFolder = nullptr;
    QAction *Quitter1 = nullptr;
    // Edition
    QAction *Rafraichir2 = nullptr;
    QAction *Copierdanspressepapier1 = nullptr;
    QAction *MenuItemViewExplorer = nullptr;
    QAction *MenuItemViewImage = nullptr;
    QAction *MenuItemViewFullScreen = nullptr;
    QAction *MenuItemFunctions = nullptr;
    QAction *MenuItemViewInfo = nullptr;
    QAction *MenuItemMMViewer = nullptr;
    QAction *MenuItemSelectAll = nullptr;
    QAction *MenuItemUnSelectAll = nullptr;
    // Trier
    QAction *MenuItemAscendingSort = nullptr;
    QAction *MenuItemDescendingSort = nullptr;
    std::vector<std::pair<QAction *, TListOrder>> SortOrderItems;
    QAction *MenuItemSortNone = nullptr;
    // Chercher
    QAction *Chercher1 = nullptr;
    // Options
    std::vector<QAction *> SizeItems;
    QAction *MenuItemStayOnTop = nullptr;
    QAction *MenuItemLanguageFrench = nullptr;
    QAction *MenuItemLanguageEnglish = nullptr;
    QAction *MenuItemsPreference = nullptr;
    QAction *MenuItemAddExplorer = nullptr;
    QAction *MenuItemVersion = nullptr;
    // Aide
    QAction *MenuItemAbout = nullptr;
    // Grid pop-up (also the hidden Opérations menu)
    QAction *MenuItemAssignKeyword = nullptr;
    QAction *MenuItemRenameOneFile = nullptr;
    QAction *MenuItemRenameManyFiles = nullptr;
    QAction *MenuItemDefaultEditor = nullptr;
    QAction *MenuItemOpenCalbrun = nullptr;
    QAction *MenuItemQuickRetouch = nullptr;
    QAction *MenuItemBatch = nullptr;
    QAction *MenuItemResolutionChange = nullptr;
    QAction *MenuItemREsize = nullptr;
    QAction *MenuItemReReadDirectory3 = nullptr;
    QAction *MenuItemRebuild = nullptr;
    QAction *MenuItemDefragStorage = nullptr;
    QAction *MenuItemDeleteActualThumb = nullptr;
    QAction *MenuItemStayOnTop2 = nullptr;
    QWidget *ToolWindowDirectory = nullptr;
    // Other pop-ups
    std::vector<QAction *> ShellTreeFolderItems;
    QAction *MenuItemDeleteHistoryPaths2 = nullptr;
    QAction *MenuItemPgImageStretch = nullptr;

private:
    FolderIconProvider m_folderIcons;
    MainBrowserEnvironment m_environment;
    MainBrowserSettings m_settings;
    ListFiles m_lists;
    SortedStrings m_strHolderSelections;
    SortedStrings m_strHolderAlbums;
    QStringList m_changeList;
    QStringList m_missingFiles;

    bool m_busy = false;
    bool m_folderPresent = false;
    bool m_sameDisk = false;
    bool m_working = false;
    bool m_firstActivate = true;
    bool m_firstShow = true;
    bool m_batchUpdate = false;
    bool m_searching = false;
    bool m_forceReopen = false;
    bool m_storageReadOnly = false;
    bool m_closePending = false; ///< the window was closed during long work: close once it stopped
    int m_unsavedCatalogueChanges = 0; ///< catalogue changes of a disk scan not yet written
    bool m_pauseElapsed = false;
    bool m_keyRequest = false;
    bool m_skipFolder = false;
    QString m_lastFolderWithImages;
    QString m_lastScanDir;
    Browse::ScanWalk *m_scanWalk = nullptr; ///< the walk of the running disk scan
    int m_filesFound = 0;
    int m_foldersScanned = 0;
    QPoint m_dragStart{-1, -1};
    QString m_currentPath;
    QPointer<QWidget> m_viewerForm;
    TStorageThumbGrid *m_activeGrid = nullptr;
    TButtonDisplayMode m_toolbarDisplayMode = TButtonDisplayMode::dmBoth;
    bool m_formStorageActive = false;
    bool m_formStorageRestored = false;
    QString m_statusKey; ///< message key shown in status panel 1, kept across a language switch

    // Roll-up state (a program-wide flag in the original, kept per window here).
    bool m_rolledUp = false;
    QRect m_unrolledGeometry;
    bool m_windowDirectoryWasShown = false;

    QActionGroup *m_sortDirectionGroup = nullptr;
    QActionGroup *m_sortOrderGroup = nullptr;
    QActionGroup *m_languageGroup = nullptr;
    QShortcut *m_refreshShortcut = nullptr;

    struct EnabledRule {
        QObject *control;
        ControlsEnabled::Group group;
    };
    std::vector<EnabledRule> m_enabledRules;
    std::vector<std::pair<QAction *, QAction *>> m_mirroredItems; ///< (menu item, its toolbar button)
};
