#pragma once

#include <functional>

class CatalogueView;
class ElidedLabel;
class FolderIconProvider;
class QAction;
class QCheckBox;
class FolderTreeModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class QWidget;
class TStorageThumbGrid;

/**
 * The controls of the main window, made and laid out by setupUi and owned
 * by the window (each is a child of it, with its member's name as object
 * name). Nothing here is connected to a handler: the window wires the
 * commands from its table and the panes' signals to their slots.
 */
struct MainBrowserUi {
    struct Lookup {
        std::function<QAction *(const char *name)> action;
        std::function<QMenu *(const char *name)> menu;
    };

    /// Makes every control; the toolbars take their buttons from lookup.
    void setupUi(QMainWindow *window, FolderIconProvider *folderIcons, const Lookup &lookup);
    /// The texts of the controls that are not commands (captions of the panes).
    void retranslateUi();

    QToolBar *ToolbarMain = nullptr;
    QToolBar *BkgdPanel8 = nullptr;
    QWidget *TransparentPanelTrash = nullptr;
    QToolButton *ImageTrash = nullptr;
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
    QSplitter *SplitterDirectory = nullptr;
    QTreeView *PTShellTree1 = nullptr;
    FolderTreeModel *ShellModel = nullptr;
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
    /// The separate window of the folder tree, made when first asked for.
    QWidget *ToolWindowDirectory = nullptr;

private:
    void setupToolbars(QMainWindow *window, const Lookup &lookup);
    void setupPanes(QMainWindow *window, FolderIconProvider *folderIcons);
    void setupStatusBar(QMainWindow *window);
};
