/*
 * Builds the control tree of the main window in code: toolbars, nested splitter panes and status
 * bar, each stored in a member for the window to use. setupUi runs once on an empty window and
 * hands over to three private steps, which take their shared actions and menus through lookup by
 * name. The pane captions are created without text, so retranslateUi has to follow setupUi, and it
 * can run again after a change of language. Panes that are not wanted at start are built all the
 * same and hidden, so their members are valid from then on. In the splitters the order of
 * construction is also the order on screen, and later calls address the panes by that index.
 */
#include "app/mainbrowserui.h"

#include "app/commandtable.h"

#include "app/elidedlabel.h"
#include "browse/widgets/catalogueview.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/appicons.h"
#include "ui/foldertreemodel.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{

// In pixels. They only set the opening proportions in setupPanes, where the grid pane gets the
// remainder: 640 - 229 = 411.
constexpr int DesignWidth = 640;
constexpr int FolderPaneWidth = 229;
// In milliseconds, so one and a half seconds between timeouts.
constexpr int TimerPauseInterval = 1500;

// Makes a flat 16-pixel button with neither icon nor text; both have to be supplied after setupUi.
// The parent owns the button, and the caller still has to put it in a layout.
QToolButton *smallToolButton(const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    return button;
}

// Makes a bold caption whose text stays empty until retranslateUi fills it in. The parent owns the
// label.
QLabel *paneCaption(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Works on a copy of the label's font, so family and size stay those of the application and
    // only the weight changes.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// Must run before any other use of the members, which are null until then, and only once per
// window, since a second run would add a second set of toolbars. The window has to outlive every
// use of the pointers, because Qt deletes the controls with it.
void MainBrowserUi::setupUi(QMainWindow *window, FolderIconProvider *folderIcons, const Lookup &lookup)
{
    // Only configured here, not started; the interval counts from the moment start() is called.
    TimerPause = new QTimer(window);
    TimerPause->setObjectName(QStringLiteral("TimerPause"));
    TimerPause->setInterval(TimerPauseInterval);

    // This field belongs to no layout. Without the explicit hide() it would appear in the window's
    // top left corner as soon as the window is shown.
    EditDefaultImageEditor = new QLineEdit(window);
    EditDefaultImageEditor->setObjectName(QStringLiteral("EditDefaultImageEditor"));
    EditDefaultImageEditor->hide();

    // The roll-up button; the window manager owns the title bar, so it sits
    // at the right end of the menu bar.
    QMenuBar *bar = window->menuBar();
    // menuBar() creates the bar on first use, so this works on a window that has no menus yet. The
    // corner widget stays at the right end whatever menus are added later.
    Widget1 = new QToolButton(bar);
    Widget1->setObjectName(QStringLiteral("Widget1"));
    Widget1->setAutoRaise(true);
    bar->setCornerWidget(Widget1, Qt::TopRightCorner);

    setupToolbars(window, lookup);
    setupPanes(window, folderIcons);
    setupStatusBar(window);
}

// Needs setupUi to have run, since the labels are used without a null check. The French literals
// are the source texts: together with the context "TMainBrowserForm" they are the keys into the
// translation files, and they are shown as they are when no translation is found. Changing a
// literal or the context therefore loses its existing translations.
void MainBrowserUi::retranslateUi()
{
    LabelThumbnails->setText(QCoreApplication::translate("TMainBrowserForm", "Vignettes:"));
    LabelInfoFile->setText(QCoreApplication::translate("TMainBrowserForm", "Infos fichier"));
    LabelCategories->setText(QCoreApplication::translate("TMainBrowserForm", "Thèmes:"));
    LabelKeywords->setText(QCoreApplication::translate("TMainBrowserForm", "Mot clés:"));
    LabelDescription->setText(QCoreApplication::translate("TMainBrowserForm", "Description:"));
    LabelGrid2->setText(QCoreApplication::translate("TMainBrowserForm", "Vue secondaire"));
    // The tool window is not made by setupUi, so this pointer can still be null when the texts are
    // set.
    if (ToolWindowDirectory)
        ToolWindowDirectory->setWindowTitle(QCoreApplication::translate("TMainBrowserForm", "Explorer"));
}

// Fills two rows from left to right in the order of the calls. The names passed to lookup must
// match those the window registers; the action for the folder window button is used directly and
// must not be null.
void MainBrowserUi::setupToolbars(QMainWindow *window, const Lookup &lookup)
{
    // The top tool area: the full-width main toolbar, then the size and spacing row.
    ToolbarMain = window->addToolBar(QString());
    // QMainWindow::saveState and restoreState recognise toolbars by object name, so renaming one
    // makes layouts saved earlier miss it.
    ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
    ToolbarMain->setIconSize(QSize(22, 22));
    for (const char *button : MainBrowserCommands::mainToolbar())
        ToolbarMain->addAction(lookup.action(button));
    // "Fonctions" drops the grid's pop-up menu down; the caption says so, no arrow.
    if (auto *functions
        = qobject_cast<QToolButton *>(ToolbarMain->widgetForAction(lookup.action("ToolbarButtonFunctions")))) {
        // With InstantPopup a press opens the menu at once and the button's own action is not
        // triggered. The button exists only after addAction above has made it, and if the action
        // is not on the toolbar the cast gives null and this step is skipped.
        functions->setPopupMode(QToolButton::InstantPopup);
        functions->setMenu(lookup.menu("PopupMenuStgGrid"));
        functions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    }
    // An empty widget that takes all spare width, which pushes the trash panel added after it to
    // the right end of the toolbar.
    auto *spacer = new QWidget(ToolbarMain);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolbarMain->addWidget(spacer);
    TransparentPanelTrash = new QWidget(ToolbarMain);
    TransparentPanelTrash->setObjectName(QStringLiteral("TransparentPanelTrash"));
    auto *trashLayout = new QHBoxLayout(TransparentPanelTrash);
    trashLayout->setContentsMargins(4, 0, 4, 0);
    ImageTrash = new QToolButton(TransparentPanelTrash);
    ImageTrash->setObjectName(QStringLiteral("ImageTrash"));
    ImageTrash->setIconSize(QSize(28, 28));
    ImageTrash->setAutoRaise(true);
    trashLayout->addWidget(ImageTrash);
    ToolbarMain->addWidget(TransparentPanelTrash);

    // Must come between the two addToolBar calls; without it the second toolbar would be placed
    // beside the first instead of below it.
    window->addToolBarBreak();

    // The size and spacing row.
    BkgdPanel8 = window->addToolBar(QString());
    BkgdPanel8->setObjectName(QStringLiteral("BkgdPanel8"));
    BkgdPanel8->setMovable(false);
    BkgdPanel8->setIconSize(QSize(16, 16));
    QAction *windowDirectory = lookup.action("ToolbarButtonWindowDirectory");
    BkgdPanel8->addAction(windowDirectory);
    // Hiding the action hides the button made from it but keeps its place at the start of the row,
    // so making the action visible again is enough to bring the button back.
    windowDirectory->setVisible(false);

    TrackBarThumbsSize = new QSlider(Qt::Horizontal, BkgdPanel8);
    TrackBarThumbsSize->setObjectName(QStringLiteral("TrackBarThumbsSize"));
    // Thumbnail size in pixels, from 16 to 179, starting at 87. A click in the groove moves it by
    // 8.
    TrackBarThumbsSize->setRange(16, 179);
    TrackBarThumbsSize->setPageStep(8);
    TrackBarThumbsSize->setValue(87);
    TrackBarThumbsSize->setFixedWidth(120);
    BkgdPanel8->addWidget(TrackBarThumbsSize);

    ToolbarButtonThumbSize = new QToolButton(BkgdPanel8);
    ToolbarButtonThumbSize->setObjectName(QStringLiteral("ToolbarButtonThumbSize"));
    ToolbarButtonThumbSize->setIcon(AppIcons::icon(QStringLiteral("thumbsize")));
    ToolbarButtonThumbSize->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolbarButtonThumbSize->setPopupMode(QToolButton::InstantPopup);
    ToolbarButtonThumbSize->setMenu(lookup.menu("MenuThumbSizes"));
    ToolbarButtonThumbSize->setMinimumWidth(64);
    // Taken from the slider so that both start at the same number, "87". It is a one-time copy:
    // whoever handles the slider's changes must set this text again.
    ToolbarButtonThumbSize->setText(QString::number(TrackBarThumbsSize->value()));
    BkgdPanel8->addWidget(ToolbarButtonThumbSize);
    BkgdPanel8->addSeparator();

    TrackBarThumbInterval = new QSlider(Qt::Horizontal, BkgdPanel8);
    TrackBarThumbInterval->setObjectName(QStringLiteral("TrackBarThumbInterval"));
    // Spacing between thumbnails, from none to 24, starting at 3.
    TrackBarThumbInterval->setRange(0, 24);
    TrackBarThumbInterval->setValue(3);
    TrackBarThumbInterval->setFixedWidth(72);
    BkgdPanel8->addWidget(TrackBarThumbInterval);
    BkgdPanel8->addSeparator();

    // Makes a named box without a caption and appends it to the row, so the order of the calls
    // below is the order on screen. BkgdPanel8 must already exist.
    auto checkBox = [this](const char *name) {
        auto *box = new QCheckBox(BkgdPanel8);
        box->setObjectName(QLatin1String(name));
        BkgdPanel8->addWidget(box);
        return box;
    };
    CheckBoxDrawTransparent = checkBox("CheckBoxDrawTransparent");
    CheckBoxDrawFrame3D = checkBox("CheckBoxDrawFrame3D");
    // Set while nothing is connected yet, so no handler runs for this initial state.
    CheckBoxDrawFrame3D->setChecked(true);
    CheckBoxAutomaticUpdate = checkBox("CheckBoxAutomaticUpdate");
}

// Builds the central area from the outside in. A widget constructed with a QSplitter as its parent
// is added to that splitter at once, so SplitterWork gets folder pane 0, image pane 1, grid pane 2
// and information pane 3. Moving one of these blocks changes the indexes that the stretch factors
// and setSizes at the end rely on.
void MainBrowserUi::setupPanes(QMainWindow *window, FolderIconProvider *folderIcons)
{
    auto *central = new QWidget(window);
    central->setObjectName(QStringLiteral("PanelCentral"));
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    SplitterMain = new QSplitter(Qt::Vertical, central);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    // Dragging a handle cannot squeeze a pane down to nothing; a pane disappears only when it is
    // hidden by code.
    SplitterMain->setChildrenCollapsible(false);
    SplitterWork = new QSplitter(Qt::Horizontal, SplitterMain);
    SplitterWork->setObjectName(QStringLiteral("SplitterWork"));
    SplitterWork->setChildrenCollapsible(false);

    // Folder pane: the folder tree above the catalogue tree.
    SplitterPanelDirectory = new QWidget(SplitterWork);
    SplitterPanelDirectory->setObjectName(QStringLiteral("SplitterPanelDirectory"));
    auto *directoryLayout = new QVBoxLayout(SplitterPanelDirectory);
    directoryLayout->setContentsMargins(0, 0, 0, 0);
    SplitterDirectory = new QSplitter(Qt::Vertical, SplitterPanelDirectory);
    SplitterDirectory->setObjectName(QStringLiteral("SplitterDirectory"));
    directoryLayout->addWidget(SplitterDirectory);

    // Home, the mounted volumes and "/" at the top, as the desktop's file dialogs start.
    ShellModel = new FolderTreeModel(window);
    ShellModel->setObjectName(QStringLiteral("ShellModel"));
    // The icon provider and the roots are set before the view gets the model, so the tree is
    // filled with its final icons and top folders from the start.
    ShellModel->fileSystem()->setIconProvider(folderIcons);
    ShellModel->setRoots(FolderTreeModel::defaultRoots());
    PTShellTree1 = new QTreeView(SplitterDirectory);
    PTShellTree1->setObjectName(QStringLiteral("PTShellTree1"));
    // The view does not take ownership of the model; the model was made a child of the window and
    // lives as long as it does.
    PTShellTree1->setModel(ShellModel);
    PTShellTree1->setHeaderHidden(true);
    PTShellTree1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The home folder's own folders shown; nothing is selected until the user chooses.
    PTShellTree1->setExpanded(ShellModel->index(0, 0), true);

    auto *catalogue = new QWidget(SplitterDirectory);
    auto *catalogueLayout = new QVBoxLayout(catalogue);
    catalogueLayout->setContentsMargins(0, 4, 0, 0);
    catalogueLayout->setSpacing(2);
    LabelThumbnails = paneCaption("LabelThumbnails", catalogue);
    LabelThumbnails->setContentsMargins(4, 0, 0, 0);
    TreeNTPath = new CatalogueView(catalogue);
    TreeNTPath->setContextMenuPolicy(Qt::CustomContextMenu);
    catalogueLayout->addWidget(LabelThumbnails);
    catalogueLayout->addWidget(TreeNTPath);
    // Extra height goes mostly to the folder tree. QSplitter multiplies these factors by the
    // initial sizes, so the result need not be an exact 3 to 2 split.
    SplitterDirectory->setStretchFactor(0, 3);
    SplitterDirectory->setStretchFactor(1, 2);

    // Image pane, hidden at start.
    SplitterPanelPgImage = new QWidget(SplitterWork);
    SplitterPanelPgImage->setObjectName(QStringLiteral("SplitterPanelPgImage"));
    auto *imageLayout = new QVBoxLayout(SplitterPanelPgImage);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    // At its own size the picture scrolls; stretched it fills the pane.
    ScrollBoxPgImage = new QScrollArea(SplitterPanelPgImage);
    ScrollBoxPgImage->setObjectName(QStringLiteral("ScrollBoxPgImage"));
    ScrollBoxPgImage->setAlignment(Qt::AlignCenter);
    ScrollBoxPgImage->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below takes ownership and makes it a child of the
    // scroll area's viewport.
    PGImage1 = new QLabel;
    PGImage1->setObjectName(QStringLiteral("PGImage1"));
    PGImage1->setAlignment(Qt::AlignCenter);
    PGImage1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The area's widgetResizable property keeps its default of false here, so the label has its
    // own size and is not resized with the pane; scroll bars appear when it is larger than the
    // view.
    ScrollBoxPgImage->setWidget(PGImage1);
    // Set on the area as well as on the label, so that a right click beside a small picture also
    // gives a menu request. Each request carries coordinates of the widget that sent it.
    ScrollBoxPgImage->setContextMenuPolicy(Qt::CustomContextMenu);
    imageLayout->addWidget(ScrollBoxPgImage);
    SplitterPanelPgImage->setMinimumWidth(160);
    // A hidden pane keeps its index in the splitter, so the numbering of the later panes does not
    // depend on what is visible.
    SplitterPanelPgImage->hide();

    // Grid pane: the grid above a one-line list of file names.
    PanelGrid = new QWidget(SplitterWork);
    PanelGrid->setObjectName(QStringLiteral("PanelGrid"));
    auto *gridLayout = new QVBoxLayout(PanelGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    StorageThumbGrid1 = new TStorageThumbGrid(PanelGrid);
    StorageThumbGrid1->setObjectName(QStringLiteral("StorageThumbGrid1"));
    StorageThumbGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click arrives from the viewport, in its coordinates.
    FileListBoxNames = new QListWidget(PanelGrid);
    FileListBoxNames->setObjectName(QStringLiteral("FileListBoxNames"));
    FileListBoxNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Room for one line of text and its frame: a font height of 16 gives 26 pixels. It is worked
    // out once, so a later change of font does not adjust it.
    FileListBoxNames->setFixedHeight(FileListBoxNames->fontMetrics().height() + 10);
    FileListBoxNames->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The stretch of 1 gives the grid all the height that the fixed name list below it does not
    // need.
    gridLayout->addWidget(StorageThumbGrid1, 1);
    gridLayout->addWidget(FileListBoxNames);

    // Information pane, hidden at start.
    SplitterPanelInfo = new QWidget(SplitterWork);
    SplitterPanelInfo->setObjectName(QStringLiteral("SplitterPanelInfo"));
    auto *infoLayout = new QVBoxLayout(SplitterPanelInfo);
    infoLayout->setContentsMargins(6, 6, 6, 6);
    infoLayout->setSpacing(4);
    // Puts a caption and its buttons on one line; the caption's stretch of 1 pushes the buttons to
    // the right edge. The row has no owner until addLayout places it in infoLayout, so each result
    // must be added.
    auto captionRow = [](QLabel *caption, std::initializer_list<QToolButton *> buttons) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(caption, 1);
        for (QToolButton *button : buttons)
            row->addWidget(button);
        return row;
    };
    // The controls are all created first and placed in the layout afterwards. Creation order sets
    // the tab order and the addWidget calls set the position, so keep the two in step when adding
    // a control.
    LabelInfoFile = paneCaption("LabelInfoFile", SplitterPanelInfo);
    ToolbarButtonRename = smallToolButton("ToolbarButtonRename", SplitterPanelInfo);
    TextListBoxInfo = new QListWidget(SplitterPanelInfo);
    TextListBoxInfo->setObjectName(QStringLiteral("TextListBoxInfo"));
    // The lines wrap at the pane's width (a long path, the date after the
    // name) rather than scrolling sideways; room for them to wrap once.
    TextListBoxInfo->setWordWrap(true);
    TextListBoxInfo->setTextElideMode(Qt::ElideNone);
    // Lays the items out again whenever the pane changes width. Without it the lines would keep
    // the wrapping of the old width, with no horizontal bar to reach the rest.
    TextListBoxInfo->setResizeMode(QListView::Adjust);
    TextListBoxInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Nine lines of text plus 8 pixels for the frame, for example 9 * 16 + 8 = 152. Beyond that
    // the list scrolls vertically and leaves the height to the lists below.
    TextListBoxInfo->setMaximumHeight(9 * TextListBoxInfo->fontMetrics().height() + 8);
    LabelCategories = paneCaption("LabelCategories", SplitterPanelInfo);
    ToolBarButtonCategoryPlus = smallToolButton("ToolBarButtonCategoryPlus", SplitterPanelInfo);
    ToolBarButtonCategoryMinus = smallToolButton("ToolBarButtonCategoryMinus", SplitterPanelInfo);
    TextListBoxAssignedCategories = new QListWidget(SplitterPanelInfo);
    TextListBoxAssignedCategories->setObjectName(QStringLiteral("TextListBoxAssignedCategories"));
    TextListBoxAssignedCategories->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list places each added item in sorted order, so a row number kept from before an
    // insertion may point to another item afterwards.
    TextListBoxAssignedCategories->setSortingEnabled(true);
    LabelKeywords = paneCaption("LabelKeywords", SplitterPanelInfo);
    ToolBarButtonkeywordPlus = smallToolButton("ToolBarButtonkeywordPlus", SplitterPanelInfo);
    ToolBarButtonkeywordMinus = smallToolButton("ToolBarButtonkeywordMinus", SplitterPanelInfo);
    TextListBoxAssignedKeywords = new QListWidget(SplitterPanelInfo);
    TextListBoxAssignedKeywords->setObjectName(QStringLiteral("TextListBoxAssignedKeywords"));
    TextListBoxAssignedKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TextListBoxAssignedKeywords->setSortingEnabled(true);
    // Both "plus" buttons share one handler, which tells them apart by the sender.
    LabelDescription = paneCaption("LabelDescription", SplitterPanelInfo);
    MemoDescription = new QPlainTextEdit(SplitterPanelInfo);
    MemoDescription->setObjectName(QStringLiteral("MemoDescription"));
    BitBtnValid = new QPushButton(SplitterPanelInfo);
    BitBtnValid->setObjectName(QStringLiteral("BitBtnValid"));
    infoLayout->addLayout(captionRow(LabelInfoFile, {ToolbarButtonRename}));
    infoLayout->addWidget(TextListBoxInfo);
    infoLayout->addLayout(captionRow(LabelCategories, {ToolBarButtonCategoryPlus, ToolBarButtonCategoryMinus}));
    // The factors 1, 2 and 1 for categories, keywords and description share out the spare height,
    // so the keyword list gets about half of it.
    infoLayout->addWidget(TextListBoxAssignedCategories, 1);
    infoLayout->addLayout(captionRow(LabelKeywords, {ToolBarButtonkeywordPlus, ToolBarButtonkeywordMinus}));
    infoLayout->addWidget(TextListBoxAssignedKeywords, 2);
    infoLayout->addWidget(LabelDescription);
    infoLayout->addWidget(MemoDescription, 1);
    infoLayout->addWidget(BitBtnValid, 0, Qt::AlignRight);
    SplitterPanelInfo->setMinimumWidth(180);
    SplitterPanelInfo->hide();

    // Folder pane and information pane keep their width when the window grows; image and grid
    // share the gain in favour of the grid. While the image pane is hidden the grid takes all of
    // it. The four panes must exist by now, since an index without a widget is ignored.
    SplitterWork->setStretchFactor(0, 0);
    SplitterWork->setStretchFactor(1, 1);
    SplitterWork->setStretchFactor(2, 3);
    SplitterWork->setStretchFactor(3, 0);

    // Lower pane with the second grid, hidden.
    SplitterPanel3 = new QWidget(SplitterMain);
    SplitterPanel3->setObjectName(QStringLiteral("SplitterPanel3"));
    auto *lowerLayout = new QVBoxLayout(SplitterPanel3);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    LabelGrid2 = paneCaption("LabelGrid2", SplitterPanel3);
    LabelGrid2->setContentsMargins(6, 3, 6, 3);
    StorageThumbGrid2 = new TStorageThumbGrid(SplitterPanel3);
    StorageThumbGrid2->setObjectName(QStringLiteral("StorageThumbGrid2"));
    // Of the three grids made here only this one has these two switches turned on; the others keep
    // their defaults.
    StorageThumbGrid2->SetAllowDuplicates(true);
    StorageThumbGrid2->SetAllowReIndex(true);
    FileListBoxNames2 = new QListWidget(SplitterPanel3);
    FileListBoxNames2->setObjectName(QStringLiteral("FileListBoxNames2"));
    FileListBoxNames2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileListBoxNames2->setFixedHeight(FileListBoxNames2->fontMetrics().height() + 10);
    lowerLayout->addWidget(LabelGrid2);
    lowerLayout->addWidget(StorageThumbGrid2, 1);
    lowerLayout->addWidget(FileListBoxNames2);
    SplitterPanel3->hide();

    // The hidden grid that opens a second storage file for copies and replays.
    StorageThumbGridUtil = new TStorageThumbGrid(window);
    StorageThumbGridUtil->setObjectName(QStringLiteral("StorageThumbGridUtil"));
    StorageThumbGridUtil->hide();

    PanelInfo = new QLabel(central);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setContentsMargins(8, 4, 8, 4);
    // Needed for the Window colour below to be painted; a plain label otherwise lets its parent's
    // background show through.
    PanelInfo->setAutoFillBackground(true);
    QPalette infoPalette = PanelInfo->palette();
    // Background and text colour are set as a pair, dark brown on pale yellow, so the text stays
    // readable under a dark desktop theme too.
    infoPalette.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xce));
    infoPalette.setColor(QPalette::WindowText, QColor(0x5c, 0x44, 0x00));
    PanelInfo->setPalette(infoPalette);
    PanelInfo->hide();

    centralLayout->addWidget(SplitterMain, 1);
    centralLayout->addWidget(PanelInfo);
    // The window takes ownership of the central widget and of everything built inside it.
    window->setCentralWidget(central);
    // Opening widths 229, 0, 411 and 0. These are relative weights that QSplitter scales to the
    // real width. A 0 for a pane that cannot collapse is raised to its minimum, 160 for the image
    // and 180 for the information pane.
    SplitterWork->setSizes({FolderPaneWidth, 0, DesignWidth - FolderPaneWidth, 0});
}

// statusBar() creates the bar on first use. The items are added with addWidget rather than
// addPermanentWidget, so a temporary message from showMessage covers them until it is cleared.
void MainBrowserUi::setupStatusBar(QMainWindow *window)
{
    auto *bar = window->statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    StatusGauge = new QProgressBar(bar);
    StatusGauge->setObjectName(QStringLiteral("StatusGauge"));
    // Values are percentages. The gauge is hidden at rest, and its place at the left goes to the
    // two text panels until it is shown.
    StatusGauge->setRange(0, 100);
    StatusGauge->setValue(0);
    StatusGauge->setTextVisible(false);
    StatusGauge->setMaximumHeight(14);
    StatusGauge->hide();
    // Eliding in the middle keeps both the start and the end of a long text, while the second
    // panel gives up its end.
    StatusPanel1 = new ElidedLabel(Qt::ElideMiddle, bar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel2 = new ElidedLabel(Qt::ElideRight, bar);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    // 430 and 250 pixels, or less when the window is narrower.
    StatusPanel1->setMaximumWidth(430);
    StatusPanel2->setMaximumWidth(250);
    bar->addWidget(StatusGauge);
    // The stretch factors repeat the maximum widths, so in a narrow window both panels shrink in
    // the same proportion: 340 pixels are shared as about 215 and 125.
    bar->addWidget(StatusPanel1, 430);
    bar->addWidget(StatusPanel2, 250);
}
