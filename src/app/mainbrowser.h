#pragma once

#include "app/commandtable.h"
#include "app/listfiles.h"
#include "app/mainsettings.h"
#include "catalogue/tagrules.h"
#include "prefs/preferences.h"
#include "thumbs/stgthumbgrd.h"
#include "thumbs/stgthumbtypes.h"
#include "ui/appicons.h"
#include "ui/longoperation.h"
#include "ui/windowcontext.h"
#include "util/programpaths.h"

#include <QHash>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QMenu;

struct MainBrowserUi;
class PrintingController;
namespace Albums
{
class AlbumsController;
}
class BatchCommands;
namespace Calbrun
{
class EditorCommands;
}
class TPictavoSetUpForm;

namespace Browse
{
class BrowsingController;
} // namespace Browse

namespace FileOps
{
class FileOpsController;
} // namespace FileOps

namespace Catalogue
{
class TagsController;
} // namespace Catalogue

namespace Search
{
class SearchController;
} // namespace Search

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
 * The main browser window, as an assembly: its controls (MainBrowserUi,
 * found by object name), its commands made from one table (commandtable.h),
 * the state of its long operations (LongOperations), the start and shutdown
 * work (lists, settings, folder verb, command-line folder), and one slot per
 * command that hands the work to the code of its feature.
 */
class TMainBrowserForm : public QMainWindow, private WindowContext
{
    Q_OBJECT
public:
    explicit TMainBrowserForm(const MainBrowserEnvironment &environment, QWidget *parent = nullptr);
    ~TMainBrowserForm() override;

    /// The text of a message key in the current language (see MessageTable).
    static QString MessageText(const QString &key);

    /// Recomputes the enabled state of the commands from the operation flags,
    /// the active grid and the folder pane (the rules of the command table).
    void UpdateControlsEnabled();

    /// The long operations: every command that runs one holds a LongOperation on it.
    LongOperations &Operations() { return m_operations; }
    bool Busy() const { return m_operations.busy(); }
    bool Working() const { return m_operations.working(); }
    bool BatchUpdate() const { return m_operations.batchUpdate(); }
    bool Searching() const { return m_operations.searching(); }
    bool KeyRequest() const { return m_operations.keyRequest(); }
    bool SkipFolder() const { return m_operations.skipFolder(); }

    bool PauseElapsed() const { return m_pauseElapsed; }
    void setPauseElapsed(bool elapsed) { m_pauseElapsed = elapsed; }
    QPoint DragStart() const { return m_dragStart; }
    QString CurrentPath() const;
    const QString &DataFolder() const { return m_environment.paths.dataFolder; }
    const ProgramPaths &Paths() const { return m_environment.paths; }
    /// The grid that last had the focus (StorageThumbGrid1 at start); the view,
    /// sort and selection commands act on it. A grid entered while a long
    /// operation runs becomes active when it has ended.
    TStorageThumbGrid *ActiveGrid() const { return m_activeGrid; }

    /// A command of the table by its name (see commandtable.h); null for none.
    QAction *command(const char *name) const;
    QMenu *menu(const char *name) const;

    /// The three lists of the data folder, and their saving (after every
    /// command that changes one; does nothing when the program folder is read-only).
    ListFiles &Lists() { return m_lists; }
    /// Writes the list files; true when the merge took in another program's catalogue changes.
    bool SaveListFiles();

    // Status bar: panel 0 is the gauge, 1 and 2 are texts.
    void setStatusText(int panel, const QString &text) override;
    QString statusText(int panel) const;
    void setGaugeWidth(int width);
    void setGaugePosition(int percent);
    void setGaugeIndeterminate(bool indeterminate);
    /// The one-line bar shown during long operations.
    void showPanelInfo(const QString &text) override;
    void hidePanelInfo() override;

    bool isRolledUp() const;
    /// Brings the window to the front, as a second start asks.
    void bringToFront();
    /**
     * Shows what the program was started with (or a second copy was): a
     * folder is selected in the folder tree and opened; a picture opens its
     * folder with its thumbnail selected; anything else is said in a message.
     */
    void openArgument(const QString &path);

    // Folder browsing.
    /// Shows the thumbnails of a folder, a storage file or catalogue entry
    /// EntryIndex in ActiveGrid: where its storage lies and how it is opened
    /// is Browse::planOpenFolder's decision, what the catalogue keeps
    /// afterwards Browse::finishOpenFolder's.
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
    bool StorageReadOnly() const;
    bool FolderPresent() const;
    bool SameDisk() const;
    bool ForceReopen() const;
    void setForceReopen(bool reopen);
    QString LastScanDir() const;
    int FoldersScanned() const;
    int FilesFound() const;
    QString LastFolderWithImages() const;
    /// The browsing commands (opening folders, the panes, the disk scan, its chooser).
    Browse::BrowsingController &Browsing() { return *m_browsing; }
    Calbrun::EditorCommands &Editor() { return *m_editor; }
    /// The printing commands (tests stand in for their dialogs through it).
    PrintingController &Printing() { return *m_printing; }
    /// The file commands (delete, drag and drop, renaming, editor, clipboard, folder commands).
    FileOps::FileOpsController &FileOperations() { return *m_fileOps; }
    /// The tag commands (the pane's tag editing, the tag dialog, the picker).
    Catalogue::TagsController &Tags() { return *m_tags; }
    /// The album and storage-upkeep commands (tests answer their dialogs through it).
    Albums::AlbumsController &AlbumCommands() { return *m_albums; }
    /// The search command (tests answer its dialog through it).
    Search::SearchController &SearchCommands() { return *m_search; }
    /// The search over the current file or the catalogue; the result is shown in Grid.
    void RunSearch(TStorageThumbGrid *Grid);

    /// Every message box of the window goes through here; tests catch them
    /// so that no modal box waits for a click. Unset: a real message box.
    std::function<void(QMessageBox::Icon icon, const QString &text)> messageHook;
    /// Stands in for the preferences dialog's modal loop: edits the dialog
    /// and answers true for OK. Unset: the dialog is shown.
    std::function<bool(TPictavoSetUpForm &form)> preferencesHook;

public slots:
    /// Closes the window, as Fichier › Quitter does.
    void Quitter1Click();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Search.
    void Chercher1Click();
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
    void MenuItemsPreferenceClick(); // mainbrowser_prefs.cpp
    void MenuItemLanguageClick();
    void MenuItemPgImageStretchClick();
    void MenuItemSortNameClick();
    void MenuItemAscendingSortClick();
    void ToolbarButtonFunctionsClick();
    void MenuItemSelectAllClick();
    void MenuItemUnSelectAllClick();
    void Copierdanspressepapier1Click();
    void TimerPauseTimer();

    // Printing (mainbrowser_printing.cpp).
    void MenuItemPageSetUpClick();
    /// Both print entries: the one chosen decides between the preview and the printer.
    void MenuItemPrintThumbClick();

    // Batch conversion and quick retouch (mainbrowser_batch.cpp).
    void MenuItemBatchClick();
    void MenuItemQuickRetouchClick();

    // The built-in editor (mainbrowser_editor.cpp).
    void MenuItemOpenCalbrunClick();
    void MenuItemREsizeClick();
    void MenuItemResolutionChangeClick();

    // The multimedia viewer (mainbrowser_media.cpp).
    void ToolbarButtonMMviewerClick();

    // Folder browsing and cataloguing.
    void Scannerundisque1Click();
    void MenuItemReReadDirectoryClick();
    void ToolbarButtonExplorerClick();
    void ToolbarButtonWindowDirectoryClick();
    void ToolbarButtonViewImageClick();
    void ToolbarButtonFullScreenClick();
    void ToolbarButtonViewInfoClick();
    void PTShellTree1Change();
    void StorageThumbGrid1ThumbAdded(const QString &FileName, const QString &sDateTime, bool ValidFile);
    void StorageThumbGrid1CellSelected(int Index, bool IsSelected);
    void StorageThumbGrid1Enter();
    void StorageThumbGrid2Enter();
    void StorageThumbGrid1KeyDown(int key, Qt::KeyboardModifiers shift);

    // File operations on thumbnails.
    void ImageTrashClick();
    void ToolbarButtonRenameClick();
    void MenuItemRenameOneFileClick();
    void MenuItemRenameManyFilesClick();
    void MenuItemDefaultEditorClick();
    void ToolbarButtonCopyImageClick();
    void MenuItemNewFolderClick();
    void PopupMenuStgGridPopup();

    // Categories, keywords and descriptions.
    void ToolBarButtonCategoryPlusClick();
    void ToolBarButtonCategoryMinusClick();
    void ToolBarButtonkeywordMinusClick();
    void BitBtnValidClick();
    void MenuItemAssignKeywordClick();

    // Albums and storage upkeep (mainbrowser_albums.cpp).
    void Ouvrirunalbum1Click();
    void MenuItemSaveAlbumThumbsOnlyClick();
    void MenuItemDeleteActualThumbClick();
    void MenuItemRebuildClick();
    void MenuItemDefragStorageClick();
    void MenuItemDeleteHistoryPaths2Click();

private:
    friend const std::vector<MainBrowserCommands::Command> &MainBrowserCommands::commands();

    // Start-up and shutdown steps.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormDestroy();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void moveFolderTree(QWidget *into);
    void createBrowsing();
    void createPrinting();
    void createFileOps();
    void createBatch();
    void createEditor();
    void createTags();
    void createAlbums();
    void createSearch();

    // What the features' controllers ask of the window (WindowContext).
    TStorageThumbGrid *activeGrid() const override { return m_activeGrid; }
    LongOperations &operations() override { return m_operations; }
    void updateControlsEnabled() override { UpdateControlsEnabled(); }
    QString messageText(const QString &key) const override { return MessageText(key); }
    void showMessage(QMessageBox::Icon icon, const QString &text) override;
    QWidget *dialogParent() override { return this; }

    // Settings, toolbars and the view commands' steps.
    void RegisterExplorerVerb(bool add);
    void ApplyToolbarMode();
    void RestoreFormStorage();
    void applyStoredProperties();
    void SaveFormStorage();
    void applyThumbSize(int size);
    Prefs::PreferenceState preferenceState() const;
    void applyPreferenceState(const Prefs::PreferenceState &state);
    void sortActiveGrid(TListOrder order);
    void setActiveGrid(TStorageThumbGrid *grid);
    void retranslateUi();

    // The assembly (mainbrowser_commands.cpp).
    void createCommands();
    void createMenus();
    void wireControls();
    void wirePanes();
    void retranslateCommands();

    std::unique_ptr<MainBrowserUi> ui;
    Browse::BrowsingController *m_browsing = nullptr;
    PrintingController *m_printing = nullptr;
    FileOps::FileOpsController *m_fileOps = nullptr;
    BatchCommands *m_batch = nullptr;
    Calbrun::EditorCommands *m_editor = nullptr;
    Catalogue::TagsController *m_tags = nullptr;
    Albums::AlbumsController *m_albums = nullptr;
    Search::SearchController *m_search = nullptr;
    QHash<QByteArray, QAction *> m_commands;
    QHash<QByteArray, QMenu *> m_menus;
    QHash<QByteArray, QObject *> m_controls; ///< the Control rows' widgets, by name

    FolderIconProvider m_folderIcons;
    MainBrowserEnvironment m_environment;
    MainBrowserSettings m_settings;
    ListFiles m_lists;
    LongOperations m_operations;

    bool m_firstActivate = true;
    bool m_firstShow = true;
    bool m_pauseElapsed = false;
    QPoint m_dragStart{-1, -1};
    QPointer<QWidget> m_viewerForm;
    TStorageThumbGrid *m_activeGrid = nullptr;
    TStorageThumbGrid *m_enteredGrid = nullptr; ///< entered during a long operation: active once it ends
    TButtonDisplayMode m_toolbarDisplayMode = TButtonDisplayMode::dmBoth;
    bool m_formStorageActive = false;
    bool m_formStorageRestored = false;
    QString m_statusKey; ///< message key shown in status panel 1, kept across a language switch

    // Roll-up state: only the title bar and the menu bar are left.
    bool m_rolledUp = false;
    QRect m_unrolledGeometry;
    bool m_windowDirectoryWasShown = false;
};
