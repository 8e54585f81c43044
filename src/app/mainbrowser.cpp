#include "app/mainbrowser.h"
#include "app/mainbrowser_p.h"

#include "app/appicons.h"
#include "app/applanguage.h"
#include "app/catalogueview.h"
#include "app/desktopentry.h"
#include "app/elidedlabel.h"
#include "app/messagetable.h"
#include "app/pictavosplash.h"
#include "app/viewcommands.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMainBrowser, "vistello.app.mainbrowser")

namespace
{

constexpr int DesignWidth = 640;
constexpr int DesignHeight = 480;
constexpr int FolderPaneWidth = 229;
constexpr int RolledUpWidth = 330;
constexpr int TimerPauseInterval = 1500;

QToolButton *smallToolButton(const char *name, const QString &iconName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(AppIcons::icon(iconName));
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    return button;
}

QLabel *paneCaption(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

using namespace MainBrowserDetail;

TMainBrowserForm::TMainBrowserForm(const MainBrowserEnvironment &environment, QWidget *parent)
    : QMainWindow(parent), m_environment(environment)
{
    setObjectName(QStringLiteral("TMainBrowserForm"));
    setWindowIcon(AppIcons::icon(QStringLiteral("vistello")));
    setAttribute(Qt::WA_AlwaysShowToolTips);

    TimerPause = new QTimer(this);
    TimerPause->setObjectName(QStringLiteral("TimerPause"));
    TimerPause->setInterval(TimerPauseInterval);
    connect(TimerPause, &QTimer::timeout, this, &TMainBrowserForm::TimerPauseTimer);

    EditDefaultImageEditor = new QLineEdit(this);
    EditDefaultImageEditor->setObjectName(QStringLiteral("EditDefaultImageEditor"));
    EditDefaultImageEditor->hide();

    createActions();
    createMenus();
    createToolbars();
    createPanes();
    createStatusBar();
    createEnabledRules();
    retranslateUi();

    // Key preview: the window sees the keys of all its controls first.
    qApp->installEventFilter(this);

    FormCreate();
}

TMainBrowserForm::~TMainBrowserForm()
{
    qApp->removeEventFilter(this);
    FormDestroy();
    // The model's gatherer thread uses the icon provider, a member: end it first.
    PTShellTree1->setModel(nullptr);
    delete ShellModel;
    ShellModel = nullptr;
}

QString TMainBrowserForm::MessageText(const QString &key)
{
    return MessageTable::text(key);
}

QAction *TMainBrowserForm::newAction(const char *name, void (TMainBrowserForm::*handler)())
{
    auto *action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

void TMainBrowserForm::createActions()
{
    // Main toolbar buttons.
    ToolbarButtonExplorer = newAction("ToolbarButtonExplorer", &TMainBrowserForm::ToolbarButtonExplorerClick);
    ToolbarButtonExplorer->setIcon(AppIcons::icon(QStringLiteral("explorer")));
    ToolbarButtonExplorer->setCheckable(true);
    ToolbarButtonRefresh = newAction("ToolbarButtonRefresh", &TMainBrowserForm::MenuItemReReadDirectoryClick);
    ToolbarButtonRefresh->setIcon(AppIcons::icon(QStringLiteral("refresh")));
    ToolbarButtonCopyImage = newAction("ToolbarButtonCopyImage", &TMainBrowserForm::ToolbarButtonCopyImageClick);
    ToolbarButtonCopyImage->setIcon(AppIcons::icon(QStringLiteral("copy")));
    ToolbarButtonViewImage = newAction("ToolbarButtonViewImage", &TMainBrowserForm::ToolbarButtonViewImageClick);
    ToolbarButtonViewImage->setIcon(AppIcons::icon(QStringLiteral("viewimage")));
    ToolbarButtonFullScreen = newAction("ToolbarButtonFullScreen", &TMainBrowserForm::ToolbarButtonFullScreenClick);
    ToolbarButtonFullScreen->setIcon(AppIcons::icon(QStringLiteral("fullscreen")));
    ToolbarButtonFunctions = newAction("ToolbarButtonFunctions", &TMainBrowserForm::ToolbarButtonFunctionsClick);
    ToolbarButtonFunctions->setIcon(AppIcons::icon(QStringLiteral("functions")));
    ToolbarButtonViewInfo = newAction("ToolbarButtonViewInfo", &TMainBrowserForm::ToolbarButtonViewInfoClick);
    ToolbarButtonViewInfo->setIcon(AppIcons::icon(QStringLiteral("info")));
    ToolbarButtonMMviewer = newAction("ToolbarButtonMMviewer", &TMainBrowserForm::ToolbarButtonMMviewerClick);
    ToolbarButtonMMviewer->setIcon(AppIcons::icon(QStringLiteral("media")));
    ToolbarButtonWindowDirectory
        = newAction("ToolbarButtonWindowDirectory", &TMainBrowserForm::ToolbarButtonWindowDirectoryClick);
    ToolbarButtonWindowDirectory->setIcon(AppIcons::icon(QStringLiteral("windowdirectory")));
    ToolbarButtonWindowDirectory->setCheckable(true);

    // Fichier
    Scannerundisque1 = newAction("Scannerundisque1", &TMainBrowserForm::Scannerundisque1Click);
    Ouvrirunalbum1 = newAction("Ouvrirunalbum1", &TMainBrowserForm::Ouvrirunalbum1Click);
    MenuItemSaveAlbumThumbsOnly
        = newAction("MenuItemSaveAlbumThumbsOnly", &TMainBrowserForm::MenuItemSaveAlbumThumbsOnlyClick);
    MenuItemPageSetup = newAction("MenuItemPageSetup", &TMainBrowserForm::MenuItemPageSetupClick);
    MenuItemPrintPreviewThumb = newAction("MenuItemPrintPreviewThumb", &TMainBrowserForm::MenuItemPrintThumbClick);
    MenuItemPrintThumb = newAction("MenuItemPrintThumb", &TMainBrowserForm::MenuItemPrintThumbClick);
    MenuItemReReadDirectory = newAction("MenuItemReReadDirectory", &TMainBrowserForm::MenuItemReReadDirectoryClick);
    MenuItemReReadDirectory->setIcon(AppIcons::icon(QStringLiteral("refresh")));
    MenuItemNewFolder = newAction("MenuItemNewFolder", &TMainBrowserForm::MenuItemNewFolderClick);
    MenuItemOpenFolder = newAction("MenuItemOpenFolder", &TMainBrowserForm::MenuItemNewFolderClick);
    MenuItemCopyFolder = newAction("MenuItemCopyFolder", &TMainBrowserForm::MenuItemNewFolderClick);
    MenuItemCutFolder = newAction("MenuItemCutFolder", &TMainBrowserForm::MenuItemNewFolderClick);
    MenuItemPasteFolder = newAction("MenuItemPasteFolder", &TMainBrowserForm::MenuItemNewFolderClick);
    MenuItemDeleteFolder = newAction("MenuItemDeleteFolder", &TMainBrowserForm::MenuItemNewFolderClick);
    MenuItemPropertiesFolder = newAction("MenuItemPropertiesFolder", &TMainBrowserForm::MenuItemNewFolderClick);
    Quitter1 = newAction("Quitter1", &TMainBrowserForm::Quitter1Click);
    Quitter1->setShortcut(QKeySequence::Quit);

    // Edition: the same commands as the toolbar buttons, with the shortcuts.
    Rafraichir2 = newAction("Rafraichir2", &TMainBrowserForm::MenuItemReReadDirectoryClick);
    Copierdanspressepapier1 = newAction("Copierdanspressepapier1", &TMainBrowserForm::Copierdanspressepapier1Click);
    Copierdanspressepapier1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    MenuItemViewExplorer = newAction("MenuItemViewExplorer", &TMainBrowserForm::ToolbarButtonExplorerClick);
    MenuItemViewExplorer->setShortcut(QKeySequence(Qt::Key_F6));
    MenuItemViewImage = newAction("MenuItemViewImage", &TMainBrowserForm::ToolbarButtonViewImageClick);
    MenuItemViewImage->setShortcut(QKeySequence(Qt::Key_F7));
    MenuItemViewFullScreen = newAction("MenuItemViewFullScreen", &TMainBrowserForm::ToolbarButtonFullScreenClick);
    MenuItemViewFullScreen->setShortcut(QKeySequence(Qt::Key_F8));
    MenuItemFunctions = newAction("MenuItemFunctions", &TMainBrowserForm::ToolbarButtonFunctionsClick);
    MenuItemFunctions->setShortcut(QKeySequence(Qt::Key_F9));
    MenuItemViewInfo = newAction("MenuItemViewInfo", &TMainBrowserForm::ToolbarButtonViewInfoClick);
    MenuItemViewInfo->setShortcut(QKeySequence(Qt::Key_F10));
    MenuItemMMViewer = newAction("MenuItemMMViewer", &TMainBrowserForm::ToolbarButtonMMviewerClick);
    MenuItemMMViewer->setShortcut(QKeySequence(Qt::Key_F11));
    MenuItemSelectAll = newAction("MenuItemSelectAll", &TMainBrowserForm::MenuItemSelectAllClick);
    MenuItemSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    MenuItemUnSelectAll = newAction("MenuItemUnSelectAll", &TMainBrowserForm::MenuItemUnSelectAllClick);
    MenuItemUnSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));

    // F5 belongs to two items (Fichier and Edition) that are enabled by
    // different rules: both show it, and one window shortcut runs whichever
    // is enabled, Fichier's first.
    for (QAction *item : {MenuItemReReadDirectory, Rafraichir2}) {
        item->setShortcut(QKeySequence(Qt::Key_F5));
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    m_refreshShortcut = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(m_refreshShortcut, &QShortcut::activated, this, [this] {
        for (QAction *item : {MenuItemReReadDirectory, Rafraichir2}) {
            if (item->isEnabled()) {
                item->trigger();
                return;
            }
        }
    });

    // Trier
    m_sortDirectionGroup = new QActionGroup(this);
    MenuItemAscendingSort = newAction("MenuItemAscendingSort", &TMainBrowserForm::MenuItemAscendingSortClick);
    MenuItemDescendingSort = newAction("MenuItemDescendingSort", &TMainBrowserForm::MenuItemAscendingSortClick);
    for (QAction *item : {MenuItemAscendingSort, MenuItemDescendingSort}) {
        item->setCheckable(true);
        m_sortDirectionGroup->addAction(item);
    }
    MenuItemAscendingSort->setChecked(true);
    m_sortOrderGroup = new QActionGroup(this);
    const std::pair<const char *, TListOrder> orders[] = {
        {"MenuItemSortName", TListOrder::loName},
        {"MenuItemSortDate", TListOrder::loDateTime},
        {"MenuItemSortFileSize", TListOrder::loFileSize},
        {"MenuItemSortFileType", TListOrder::loFileType},
        {"MenuItemSortColorDepth", TListOrder::loColorDepth},
        {"MenuItemSortImageSize", TListOrder::loImageSize},
        {"MenuItemSortWidth", TListOrder::loWidth},
        {"MenuItemSortHeight", TListOrder::loHeight},
        {"MenuItemSortCategory", TListOrder::loCategory},
        {"MenuItemSortKeyWord1", TListOrder::loKeyWord1},
        {"MenuItemSortKeyWord2", TListOrder::loKeyWord2},
        {"MenuItemSortNone", TListOrder::loNone},
    };
    for (const auto &[name, order] : orders) {
        QAction *item = newAction(name, &TMainBrowserForm::MenuItemSortNameClick);
        item->setCheckable(true);
        m_sortOrderGroup->addAction(item);
        SortOrderItems.emplace_back(item, order);
    }
    MenuItemSortNone = SortOrderItems.back().first;
    SortOrderItems.front().first->setChecked(true);

    // Chercher
    Chercher1 = newAction("Chercher1", &TMainBrowserForm::Chercher1Click);
    Chercher1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    // Options
    const char *sizeNames[] = {"MenuItemSize32", "MenuItemSize48",  "MenuItemSize64",
                               "MenuItemSize84", "MenuItemSize100", "MenuItemSize120"};
    const char *sizeCaptions[] = {"32x32", "48x48", "64x64", "84x84", "100x100", "120x120"};
    for (int i = 0; i < 6; ++i) {
        QAction *item = newAction(sizeNames[i], &TMainBrowserForm::MenuItemSize32Click);
        item->setText(QLatin1String(sizeCaptions[i]));
        SizeItems.push_back(item);
    }
    MenuItemStayOnTop = newAction("MenuItemStayOnTop", &TMainBrowserForm::MenuItemStayOnTopClick);
    MenuItemStayOnTop2 = newAction("MenuItemStayOnTop2", &TMainBrowserForm::MenuItemStayOnTopClick);
    MenuItemStayOnTop->setCheckable(true);
    MenuItemStayOnTop2->setCheckable(true);
    m_languageGroup = new QActionGroup(this);
    MenuItemLanguageFrench = newAction("MenuItemLanguageFrench", &TMainBrowserForm::MenuItemLanguageClick);
    MenuItemLanguageEnglish = newAction("MenuItemLanguageEnglish", &TMainBrowserForm::MenuItemLanguageClick);
    for (QAction *item : {MenuItemLanguageFrench, MenuItemLanguageEnglish}) {
        item->setCheckable(true);
        m_languageGroup->addAction(item);
    }
    MenuItemLanguageFrench->setText(AppLanguage::displayName(AppLanguage::Language::French));
    MenuItemLanguageEnglish->setText(AppLanguage::displayName(AppLanguage::Language::English));
    MenuItemsPreference = newAction("MenuItemsPreference", &TMainBrowserForm::MenuItemsPreferenceClick);
    MenuItemAddExplorer = newAction("MenuItemAddExplorer", nullptr);
    MenuItemAddExplorer->setCheckable(true);
    MenuItemAddExplorer->setChecked(true);
    MenuItemAddExplorer->setVisible(false);
    MenuItemVersion = newAction("MenuItemVersion", &TMainBrowserForm::MenuItemVersionClick);
    MenuItemAbout = newAction("MenuItemAbout", &TMainBrowserForm::MenuItemVersionClick);

    // Grid pop-up
    MenuItemAssignKeyword = newAction("MenuItemAssignKeyword", &TMainBrowserForm::MenuItemAssignKeywordClick);
    MenuItemRenameOneFile = newAction("MenuItemRenameOneFile", &TMainBrowserForm::MenuItemRenameOneFileClick);
    MenuItemRenameOneFile->setIcon(AppIcons::icon(QStringLiteral("rename")));
    MenuItemRenameManyFiles = newAction("MenuItemRenameManyFiles", &TMainBrowserForm::MenuItemRenameManyFilesClick);
    MenuItemDefaultEditor = newAction("MenuItemDefaultEditor", &TMainBrowserForm::MenuItemDefaultEditorClick);
    MenuItemOpenCalbrun = newAction("MenuItemOpenCalbrun", &TMainBrowserForm::MenuItemOpenCalbrunClick);
    MenuItemQuickRetouch = newAction("MenuItemQuickRetouch", &TMainBrowserForm::MenuItemQuickRetouchClick);
    MenuItemBatch = newAction("MenuItemBatch", &TMainBrowserForm::MenuItemBatchClick);
    MenuItemResolutionChange = newAction("MenuItemResolutionChange", &TMainBrowserForm::MenuItemResolutionChangeClick);
    MenuItemREsize = newAction("MenuItemREsize", &TMainBrowserForm::MenuItemREsizeClick);
    MenuItemReReadDirectory3 = newAction("MenuItemReReadDirectory3", &TMainBrowserForm::MenuItemReReadDirectoryClick);
    MenuItemRebuild = newAction("MenuItemRebuild", &TMainBrowserForm::MenuItemRebuildClick);
    MenuItemDefragStorage = newAction("MenuItemDefragStorage", &TMainBrowserForm::MenuItemDefragStorageClick);
    MenuItemDeleteActualThumb
        = newAction("MenuItemDeleteActualThumb", &TMainBrowserForm::MenuItemDeleteActualThumbClick);

    // Shell-tree pop-up: the seven folder commands, told apart by their names.
    for (const char *name : {"PopupItemNewFolder", "PopupItemOpenFolder", "PopupItemCopyFolder", "PopupItemCutFolder",
                             "PopupItemPasteFolder", "PopupItemDeleteFolder", "PopupItemPropertiesFolder"})
        ShellTreeFolderItems.push_back(newAction(name, &TMainBrowserForm::MenuItemNewFolderClick));
    MenuItemDeleteHistoryPaths2
        = newAction("MenuItemDeleteHistoryPaths2", &TMainBrowserForm::MenuItemDeleteHistoryPaths2Click);
    MenuItemPgImageStretch = newAction("MenuItemPgImageStretch", &TMainBrowserForm::MenuItemPgImageStretchClick);
    MenuItemPgImageStretch->setCheckable(true);
}

void TMainBrowserForm::createMenus()
{
    auto *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto newMenu = [this](const char *name) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };

    MenuThumbSizes = newMenu("MenuThumbSizes");
    MenuThumbSizes->setIcon(AppIcons::icon(QStringLiteral("thumbsize")));
    for (QAction *item : SizeItems)
        MenuThumbSizes->addAction(item);

    MenuFichier = newMenu("MenuFichier");
    MenuFichier->addAction(Scannerundisque1);
    MenuFichier->addSeparator();
    MenuFichier->addAction(Ouvrirunalbum1);
    MenuFichier->addAction(MenuItemSaveAlbumThumbsOnly);
    MenuFichier->addSeparator();
    MenuFichier->addAction(MenuItemPageSetup);
    MenuFichier->addAction(MenuItemPrintPreviewThumb);
    MenuFichier->addAction(MenuItemPrintThumb);
    MenuFichier->addSeparator();
    MenuFichier->addAction(MenuItemReReadDirectory);
    MenuFichier->addSeparator();
    for (QAction *item : {MenuItemNewFolder, MenuItemOpenFolder, MenuItemCopyFolder, MenuItemCutFolder,
                          MenuItemPasteFolder, MenuItemDeleteFolder, MenuItemPropertiesFolder})
        MenuFichier->addAction(item);
    MenuFichier->addSeparator();
    MenuFichier->addAction(Quitter1);
    bar->addMenu(MenuFichier);

    MenuEdition = newMenu("MenuEdition");
    MenuEdition->addAction(Rafraichir2);
    MenuEdition->addAction(Copierdanspressepapier1);
    MenuEdition->addSeparator();
    for (QAction *item : {MenuItemViewExplorer, MenuItemViewImage, MenuItemViewFullScreen, MenuItemFunctions,
                          MenuItemViewInfo, MenuItemMMViewer})
        MenuEdition->addAction(item);
    MenuEdition->addSeparator();
    MenuEdition->addAction(MenuItemSelectAll);
    MenuEdition->addAction(MenuItemUnSelectAll);
    bar->addMenu(MenuEdition);

    // The grid pop-up; the hidden Opérations menu holds the same items.
    PopupMenuStgGrid = newMenu("PopupMenuStgGrid");
    MenuOperations = newMenu("MenuOperations");
    for (QMenu *menu : {PopupMenuStgGrid, MenuOperations}) {
        menu->addAction(MenuItemAssignKeyword);
        menu->addSeparator();
        menu->addAction(MenuItemRenameOneFile);
        menu->addAction(MenuItemRenameManyFiles);
        menu->addSeparator();
        menu->addAction(MenuItemDefaultEditor);
        menu->addAction(MenuItemOpenCalbrun);
        menu->addAction(MenuItemQuickRetouch);
        menu->addAction(MenuItemBatch);
        menu->addAction(MenuItemResolutionChange);
        menu->addAction(MenuItemREsize);
        menu->addSeparator();
        menu->addMenu(MenuThumbSizes);
        menu->addAction(MenuItemReReadDirectory3);
        menu->addSeparator();
        menu->addAction(MenuItemRebuild);
        menu->addAction(MenuItemDefragStorage);
        menu->addAction(MenuItemDeleteActualThumb);
        menu->addSeparator();
        menu->addAction(MenuItemStayOnTop2);
    }
    connect(PopupMenuStgGrid, &QMenu::aboutToShow, this, &TMainBrowserForm::PopupMenuStgGridPopup);
    bar->addMenu(MenuOperations);
    MenuOperations->menuAction()->setVisible(false);

    MenuTrier = newMenu("MenuTrier");
    MenuTrier->addAction(MenuItemAscendingSort);
    MenuTrier->addAction(MenuItemDescendingSort);
    MenuTrier->addSeparator();
    for (const auto &[item, order] : SortOrderItems) {
        if (order == TListOrder::loNone)
            MenuTrier->addSeparator();
        MenuTrier->addAction(item);
    }
    bar->addMenu(MenuTrier);

    MenuChercher = newMenu("MenuChercher");
    MenuChercher->addAction(Chercher1);
    bar->addMenu(MenuChercher);

    MenuLanguage = newMenu("MenuLanguage");
    MenuLanguage->addAction(MenuItemLanguageFrench);
    MenuLanguage->addAction(MenuItemLanguageEnglish);

    MenuOptions = newMenu("MenuOptions");
    MenuOptions->addMenu(MenuThumbSizes);
    MenuOptions->addAction(MenuItemStayOnTop);
    MenuOptions->addMenu(MenuLanguage);
    MenuOptions->addSeparator();
    MenuOptions->addAction(MenuItemsPreference);
    MenuOptions->addAction(MenuItemAddExplorer);
    MenuOptions->addSeparator();
    MenuOptions->addAction(MenuItemVersion);
    bar->addMenu(MenuOptions);

    MenuAide = newMenu("MenuAide");
    MenuAide->addAction(MenuItemAbout);
    bar->addMenu(MenuAide);

    PopupMenuShellTree = newMenu("PopupMenuShellTree");
    for (QAction *item : ShellTreeFolderItems)
        PopupMenuShellTree->addAction(item);
    PopupMenuTreeNT = newMenu("PopupMenuTreeNT");
    PopupMenuTreeNT->addAction(MenuItemDeleteHistoryPaths2);
    PopupMenuPgImage = newMenu("PopupMenuPgImage");
    PopupMenuPgImage->addAction(MenuItemPgImageStretch);

    // The roll-up button; the window manager owns the title bar, so it sits
    // at the right end of the menu bar.
    Widget1 = new QToolButton(bar);
    Widget1->setObjectName(QStringLiteral("Widget1"));
    Widget1->setAutoRaise(true);
    Widget1->setIcon(AppIcons::icon(QStringLiteral("rollup")));
    Widget1->setToolTip(QStringLiteral("Click to roll up"));
    connect(Widget1, &QToolButton::clicked, this, &TMainBrowserForm::Widget1Click);
    bar->setCornerWidget(Widget1, Qt::TopRightCorner);
}

void TMainBrowserForm::createToolbars()
{
    // DockMain: the top tool area with the full-width main toolbar.
    ToolbarMain = addToolBar(QString());
    ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
    ToolbarMain->setIconSize(QSize(22, 22));
    for (QAction *button :
         {ToolbarButtonExplorer, ToolbarButtonRefresh, ToolbarButtonCopyImage, ToolbarButtonViewImage,
          ToolbarButtonFullScreen, ToolbarButtonFunctions, ToolbarButtonViewInfo, ToolbarButtonMMviewer})
        ToolbarMain->addAction(button);
    // "Fonctions" drops the grid's pop-up menu down; the caption says so, no arrow.
    if (auto *functions = qobject_cast<QToolButton *>(ToolbarMain->widgetForAction(ToolbarButtonFunctions))) {
        functions->setPopupMode(QToolButton::InstantPopup);
        functions->setMenu(PopupMenuStgGrid);
        functions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    }
    auto *spacer = new QWidget(ToolbarMain);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolbarMain->addWidget(spacer);
    TransparentPanelTrash = new QWidget(ToolbarMain);
    TransparentPanelTrash->setObjectName(QStringLiteral("TransparentPanelTrash"));
    auto *trashLayout = new QHBoxLayout(TransparentPanelTrash);
    trashLayout->setContentsMargins(4, 0, 4, 0);
    ImageTrash = new QToolButton(TransparentPanelTrash);
    ImageTrash->setObjectName(QStringLiteral("ImageTrash"));
    ImageTrash->setIcon(AppIcons::icon(QStringLiteral("trash")));
    ImageTrash->setIconSize(QSize(28, 28));
    ImageTrash->setAutoRaise(true);
    connect(ImageTrash, &QToolButton::clicked, this, &TMainBrowserForm::ImageTrashClick);
    trashLayout->addWidget(ImageTrash);
    ToolbarMain->addWidget(TransparentPanelTrash);

    addToolBarBreak();

    // The size and spacing row.
    BkgdPanel8 = addToolBar(QString());
    BkgdPanel8->setObjectName(QStringLiteral("BkgdPanel8"));
    BkgdPanel8->setMovable(false);
    BkgdPanel8->setIconSize(QSize(16, 16));
    BkgdPanel8->addAction(ToolbarButtonWindowDirectory);
    ToolbarButtonWindowDirectory->setVisible(false);

    TrackBarThumbsSize = new QSlider(Qt::Horizontal, BkgdPanel8);
    TrackBarThumbsSize->setObjectName(QStringLiteral("TrackBarThumbsSize"));
    TrackBarThumbsSize->setRange(16, 179);
    TrackBarThumbsSize->setPageStep(8);
    TrackBarThumbsSize->setValue(87);
    TrackBarThumbsSize->setFixedWidth(120);
    connect(TrackBarThumbsSize, &QSlider::valueChanged, this, &TMainBrowserForm::TrackBarThumbsSizeChange);
    BkgdPanel8->addWidget(TrackBarThumbsSize);

    ToolbarButtonThumbSize = new QToolButton(BkgdPanel8);
    ToolbarButtonThumbSize->setObjectName(QStringLiteral("ToolbarButtonThumbSize"));
    ToolbarButtonThumbSize->setIcon(AppIcons::icon(QStringLiteral("thumbsize")));
    ToolbarButtonThumbSize->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolbarButtonThumbSize->setPopupMode(QToolButton::InstantPopup);
    ToolbarButtonThumbSize->setMenu(MenuThumbSizes);
    ToolbarButtonThumbSize->setMinimumWidth(64);
    ToolbarButtonThumbSize->setText(QString::number(TrackBarThumbsSize->value()));
    BkgdPanel8->addWidget(ToolbarButtonThumbSize);
    BkgdPanel8->addSeparator();

    TrackBarThumbInterval = new QSlider(Qt::Horizontal, BkgdPanel8);
    TrackBarThumbInterval->setObjectName(QStringLiteral("TrackBarThumbInterval"));
    TrackBarThumbInterval->setRange(0, 24);
    TrackBarThumbInterval->setValue(3);
    TrackBarThumbInterval->setFixedWidth(72);
    connect(TrackBarThumbInterval, &QSlider::valueChanged, this, &TMainBrowserForm::TrackBarThumbIntervalChange);
    BkgdPanel8->addWidget(TrackBarThumbInterval);
    BkgdPanel8->addSeparator();

    auto checkBox = [this](const char *name, void (TMainBrowserForm::*handler)()) {
        auto *box = new QCheckBox(BkgdPanel8);
        box->setObjectName(QLatin1String(name));
        connect(box, &QCheckBox::clicked, this, handler);
        BkgdPanel8->addWidget(box);
        return box;
    };
    CheckBoxDrawTransparent = checkBox("CheckBoxDrawTransparent", &TMainBrowserForm::CheckBoxDrawTransparentClick);
    CheckBoxDrawFrame3D = checkBox("CheckBoxDrawFrame3D", &TMainBrowserForm::CheckBoxDrawFrame3DClick);
    CheckBoxDrawFrame3D->setChecked(true);
    CheckBoxAutomaticUpdate = checkBox("CheckBoxAutomaticUpdate", &TMainBrowserForm::CheckBoxAutomaticUpdateClick);
}

void TMainBrowserForm::createPanes()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelCentral"));
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    SplitterMain = new QSplitter(Qt::Vertical, central);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    SplitterMain->setChildrenCollapsible(false);
    SplitterWork = new QSplitter(Qt::Horizontal, SplitterMain);
    SplitterWork->setObjectName(QStringLiteral("SplitterWork"));
    SplitterWork->setChildrenCollapsible(false);

    // Folder pane: the folder tree above the catalogue tree.
    SplitterPanelDirectory = new QWidget(SplitterWork);
    SplitterPanelDirectory->setObjectName(QStringLiteral("SplitterPanelDirectory"));
    auto *directoryLayout = new QVBoxLayout(SplitterPanelDirectory);
    directoryLayout->setContentsMargins(0, 0, 0, 0);
    auto *directorySplitter = new QSplitter(Qt::Vertical, SplitterPanelDirectory);
    directorySplitter->setObjectName(QStringLiteral("SplitterDirectory"));
    directoryLayout->addWidget(directorySplitter);

    ShellModel = new QFileSystemModel(this);
    ShellModel->setIconProvider(&m_folderIcons);
    ShellModel->setObjectName(QStringLiteral("ShellModel"));
    ShellModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    ShellModel->setRootPath(QStringLiteral("/"));
    PTShellTree1 = new QTreeView(directorySplitter);
    PTShellTree1->setObjectName(QStringLiteral("PTShellTree1"));
    PTShellTree1->setModel(ShellModel);
    PTShellTree1->setHeaderHidden(true);
    for (int column = 1; column < ShellModel->columnCount(); ++column)
        PTShellTree1->hideColumn(column);
    PTShellTree1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Opened down to the user's home folder; nothing is selected until the user chooses.
    for (QModelIndex index = ShellModel->index(QDir::homePath()).parent(); index.isValid(); index = index.parent())
        PTShellTree1->setExpanded(index, true);
    connect(PTShellTree1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { PopupMenuShellTree->popup(PTShellTree1->viewport()->mapToGlobal(point)); });
    connect(PTShellTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                if (!treeChangeAllowed()) {
                    // PTShellTree1Changing: refused while a folder opens or a scan runs.
                    const QSignalBlocker blocker(PTShellTree1->selectionModel());
                    PTShellTree1->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
                    return;
                }
                PTShellTree1Change();
            });

    auto *catalogue = new QWidget(directorySplitter);
    auto *catalogueLayout = new QVBoxLayout(catalogue);
    catalogueLayout->setContentsMargins(0, 4, 0, 0);
    catalogueLayout->setSpacing(2);
    LabelThumbnails = paneCaption("LabelThumbnails", catalogue);
    LabelThumbnails->setContentsMargins(4, 0, 0, 0);
    TreeNTPath = new CatalogueView(catalogue);
    TreeNTPath->setContextMenuPolicy(Qt::CustomContextMenu);
    // TreeNTPathChanging: no other folder while one opens or a scan runs.
    TreeNTPath->changeAllowed = [this] { return treeChangeAllowed(); };
    connect(TreeNTPath, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { PopupMenuTreeNT->popup(TreeNTPath->viewport()->mapToGlobal(point)); });
    // TreeNTPathClick and TreeNTPathChange; a RECYCLED node and the Delete key ask for the erase command.
    connect(TreeNTPath, &CatalogueView::folderActivated, this,
            [this](int entryIndex, const QString &text) { OpenFolder(text, entryIndex); });
    connect(TreeNTPath, &CatalogueView::eraseRequested, this, &TMainBrowserForm::MenuItemDeleteHistoryPaths2Click);
    catalogueLayout->addWidget(LabelThumbnails);
    catalogueLayout->addWidget(TreeNTPath);
    directorySplitter->setStretchFactor(0, 3);
    directorySplitter->setStretchFactor(1, 2);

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
    PGImage1 = new QLabel;
    PGImage1->setObjectName(QStringLiteral("PGImage1"));
    PGImage1->setAlignment(Qt::AlignCenter);
    PGImage1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PGImage1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { PopupMenuPgImage->popup(PGImage1->mapToGlobal(point)); });
    ScrollBoxPgImage->setWidget(PGImage1);
    ScrollBoxPgImage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ScrollBoxPgImage, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { PopupMenuPgImage->popup(ScrollBoxPgImage->mapToGlobal(point)); });
    imageLayout->addWidget(ScrollBoxPgImage);
    SplitterPanelPgImage->setMinimumWidth(160);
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
    connect(StorageThumbGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        PopupMenuStgGrid->popup(StorageThumbGrid1->viewport()->mapToGlobal(point));
    });
    connect(StorageThumbGrid1, &TStorageThumbGrid::OnEnter, this, &TMainBrowserForm::StorageThumbGrid1Enter);
    connect(StorageThumbGrid1, &TStorageThumbGrid::OnKeyDown, this, &TMainBrowserForm::StorageThumbGrid1KeyDown);
    connect(StorageThumbGrid1, &TStorageThumbGrid::OnThumbAdded, this, &TMainBrowserForm::StorageThumbGrid1ThumbAdded);
    connect(StorageThumbGrid1, &TStorageThumbGrid::OnCellSelected, this,
            &TMainBrowserForm::StorageThumbGrid1CellSelected);
    FileListBoxNames = new QListWidget(PanelGrid);
    FileListBoxNames->setObjectName(QStringLiteral("FileListBoxNames"));
    FileListBoxNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileListBoxNames->setFixedHeight(FileListBoxNames->fontMetrics().height() + 10);
    FileListBoxNames->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(FileListBoxNames, &QListWidget::itemSelectionChanged, this,
            [this] { FileListBoxNamesClick(FileListBoxNames); });
    gridLayout->addWidget(StorageThumbGrid1, 1);
    gridLayout->addWidget(FileListBoxNames);

    // Information pane, hidden at start.
    SplitterPanelInfo = new QWidget(SplitterWork);
    SplitterPanelInfo->setObjectName(QStringLiteral("SplitterPanelInfo"));
    auto *infoLayout = new QVBoxLayout(SplitterPanelInfo);
    infoLayout->setContentsMargins(6, 6, 6, 6);
    infoLayout->setSpacing(4);
    auto captionRow = [](QLabel *caption, std::initializer_list<QToolButton *> buttons) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(caption, 1);
        for (QToolButton *button : buttons)
            row->addWidget(button);
        return row;
    };
    LabelInfoFile = paneCaption("LabelInfoFile", SplitterPanelInfo);
    ToolbarButtonRename = smallToolButton("ToolbarButtonRename", QStringLiteral("rename"), SplitterPanelInfo);
    connect(ToolbarButtonRename, &QToolButton::clicked, this, &TMainBrowserForm::ToolbarButtonRenameClick);
    TextListBoxInfo = new QListWidget(SplitterPanelInfo);
    TextListBoxInfo->setObjectName(QStringLiteral("TextListBoxInfo"));
    TextListBoxInfo->setMaximumHeight(5 * TextListBoxInfo->fontMetrics().height() + 8);
    LabelCategories = paneCaption("LabelCategories", SplitterPanelInfo);
    ToolBarButtonCategoryPlus = smallToolButton("ToolBarButtonCategoryPlus", QStringLiteral("plus"), SplitterPanelInfo);
    ToolBarButtonCategoryMinus
        = smallToolButton("ToolBarButtonCategoryMinus", QStringLiteral("minus"), SplitterPanelInfo);
    TextListBoxAssignedCategories = new QListWidget(SplitterPanelInfo);
    TextListBoxAssignedCategories->setObjectName(QStringLiteral("TextListBoxAssignedCategories"));
    TextListBoxAssignedCategories->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TextListBoxAssignedCategories->setSortingEnabled(true);
    LabelKeywords = paneCaption("LabelKeywords", SplitterPanelInfo);
    ToolBarButtonkeywordPlus = smallToolButton("ToolBarButtonkeywordPlus", QStringLiteral("plus"), SplitterPanelInfo);
    ToolBarButtonkeywordMinus
        = smallToolButton("ToolBarButtonkeywordMinus", QStringLiteral("minus"), SplitterPanelInfo);
    TextListBoxAssignedKeywords = new QListWidget(SplitterPanelInfo);
    TextListBoxAssignedKeywords->setObjectName(QStringLiteral("TextListBoxAssignedKeywords"));
    TextListBoxAssignedKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TextListBoxAssignedKeywords->setSortingEnabled(true);
    // Both "plus" buttons share one handler, which tells them apart by the sender.
    connect(ToolBarButtonCategoryPlus, &QToolButton::clicked, this, &TMainBrowserForm::ToolBarButtonCategoryPlusClick);
    connect(ToolBarButtonkeywordPlus, &QToolButton::clicked, this, &TMainBrowserForm::ToolBarButtonCategoryPlusClick);
    connect(ToolBarButtonCategoryMinus, &QToolButton::clicked, this,
            &TMainBrowserForm::ToolBarButtonCategoryMinusClick);
    connect(ToolBarButtonkeywordMinus, &QToolButton::clicked, this, &TMainBrowserForm::ToolBarButtonkeywordMinusClick);
    LabelDescription = paneCaption("LabelDescription", SplitterPanelInfo);
    MemoDescription = new QPlainTextEdit(SplitterPanelInfo);
    MemoDescription->setObjectName(QStringLiteral("MemoDescription"));
    BitBtnValid = new QPushButton(SplitterPanelInfo);
    BitBtnValid->setObjectName(QStringLiteral("BitBtnValid"));
    BitBtnValid->setIcon(AppIcons::icon(QStringLiteral("check")));
    connect(BitBtnValid, &QPushButton::clicked, this, &TMainBrowserForm::BitBtnValidClick);
    infoLayout->addLayout(captionRow(LabelInfoFile, {ToolbarButtonRename}));
    infoLayout->addWidget(TextListBoxInfo);
    infoLayout->addLayout(captionRow(LabelCategories, {ToolBarButtonCategoryPlus, ToolBarButtonCategoryMinus}));
    infoLayout->addWidget(TextListBoxAssignedCategories, 1);
    infoLayout->addLayout(captionRow(LabelKeywords, {ToolBarButtonkeywordPlus, ToolBarButtonkeywordMinus}));
    infoLayout->addWidget(TextListBoxAssignedKeywords, 2);
    infoLayout->addWidget(LabelDescription);
    infoLayout->addWidget(MemoDescription, 1);
    infoLayout->addWidget(BitBtnValid, 0, Qt::AlignRight);
    SplitterPanelInfo->setMinimumWidth(180);
    SplitterPanelInfo->hide();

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
    StorageThumbGrid2->SetAllowDuplicates(true);
    StorageThumbGrid2->SetAllowReIndex(true);
    connect(StorageThumbGrid2, &TStorageThumbGrid::OnEnter, this, &TMainBrowserForm::StorageThumbGrid2Enter);
    connect(StorageThumbGrid2, &TStorageThumbGrid::OnThumbAdded, this, &TMainBrowserForm::StorageThumbGrid1ThumbAdded);
    connect(StorageThumbGrid2, &TStorageThumbGrid::OnCellSelected, this,
            &TMainBrowserForm::StorageThumbGrid1CellSelected);
    FileListBoxNames2 = new QListWidget(SplitterPanel3);
    FileListBoxNames2->setObjectName(QStringLiteral("FileListBoxNames2"));
    FileListBoxNames2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileListBoxNames2->setFixedHeight(FileListBoxNames2->fontMetrics().height() + 10);
    connect(FileListBoxNames2, &QListWidget::itemSelectionChanged, this,
            [this] { FileListBoxNamesClick(FileListBoxNames2); });
    lowerLayout->addWidget(LabelGrid2);
    lowerLayout->addWidget(StorageThumbGrid2, 1);
    lowerLayout->addWidget(FileListBoxNames2);
    SplitterPanel3->hide();

    // The hidden grid that opens a second storage file for copies and replays.
    StorageThumbGridUtil = new TStorageThumbGrid(this);
    StorageThumbGridUtil->setObjectName(QStringLiteral("StorageThumbGridUtil"));
    StorageThumbGridUtil->hide();

    PanelInfo = new QLabel(central);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setContentsMargins(8, 4, 8, 4);
    PanelInfo->setAutoFillBackground(true);
    QPalette infoPalette = PanelInfo->palette();
    infoPalette.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xce));
    infoPalette.setColor(QPalette::WindowText, QColor(0x5c, 0x44, 0x00));
    PanelInfo->setPalette(infoPalette);
    PanelInfo->hide();

    centralLayout->addWidget(SplitterMain, 1);
    centralLayout->addWidget(PanelInfo);
    setCentralWidget(central);
    SplitterWork->setSizes({FolderPaneWidth, 0, DesignWidth - FolderPaneWidth, 0});
}

void TMainBrowserForm::createStatusBar()
{
    auto *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    StatusGauge = new QProgressBar(bar);
    StatusGauge->setObjectName(QStringLiteral("StatusGauge"));
    StatusGauge->setRange(0, 100);
    StatusGauge->setValue(0);
    StatusGauge->setTextVisible(false);
    StatusGauge->setMaximumHeight(14);
    StatusGauge->hide();
    StatusPanel1 = new ElidedLabel(Qt::ElideMiddle, bar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel2 = new ElidedLabel(Qt::ElideRight, bar);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    // 430 and 250 pixels, or less when the window is narrower.
    StatusPanel1->setMaximumWidth(430);
    StatusPanel2->setMaximumWidth(250);
    bar->addWidget(StatusGauge);
    bar->addWidget(StatusPanel1, 430);
    bar->addWidget(StatusPanel2, 250);
}

void TMainBrowserForm::createEnabledRules()
{
    using ControlsEnabled::Group;
    m_enabledRules = {
        {MenuFichier, Group::General},
        {MenuChercher, Group::General},
        {MenuOptions, Group::General},
        {ToolbarButtonExplorer, Group::General},

        {MenuEdition, Group::Grid},
        {MenuOperations, Group::Grid},
        {MenuTrier, Group::Grid},
        {MenuItemPageSetup, Group::Grid},
        {MenuItemPrintPreviewThumb, Group::Grid},
        {MenuItemPrintThumb, Group::Grid},
        {ToolbarButtonCopyImage, Group::Grid},
        {ToolbarButtonFullScreen, Group::Grid},
        {ToolbarButtonViewInfo, Group::Grid},
        {ToolbarButtonViewImage, Group::Grid},
        {ToolbarButtonFunctions, Group::Grid},
        {ToolbarButtonRefresh, Group::Grid},
        {ImageTrash, Group::Grid},
        {BitBtnValid, Group::Grid},
        {ToolBarButtonCategoryPlus, Group::Grid},
        {ToolBarButtonCategoryMinus, Group::Grid},
        {ToolBarButtonkeywordPlus, Group::Grid},
        {ToolBarButtonkeywordMinus, Group::Grid},
        {ToolbarButtonRename, Group::Grid},

        {MenuItemNewFolder, Group::Folder},
        {MenuItemOpenFolder, Group::Folder},
        {MenuItemCopyFolder, Group::Folder},
        {MenuItemCutFolder, Group::Folder},
        {MenuItemPasteFolder, Group::Folder},
        {MenuItemDeleteFolder, Group::Folder},
        {MenuItemPropertiesFolder, Group::Folder},
        {MenuItemReReadDirectory, Group::Folder},
    };
    m_mirroredItems = {
        {MenuItemViewExplorer, ToolbarButtonExplorer},
        {MenuItemViewImage, ToolbarButtonViewImage},
        {MenuItemViewFullScreen, ToolbarButtonFullScreen},
        {MenuItemFunctions, ToolbarButtonFunctions},
    };
}

void TMainBrowserForm::UpdateControlsEnabled()
{
    const ControlsEnabled::Flags flags{m_activeGrid && m_activeGrid->Active(), m_batchUpdate, m_searching, m_working,
                                       !SplitterPanelDirectory->isHidden()};
    QHash<QObject *, bool> ownState;
    for (const EnabledRule &rule : m_enabledRules)
        ownState.insert(rule.control, ControlsEnabled::isEnabled(rule.group, flags));
    for (const auto &[item, button] : m_mirroredItems)
        ownState.insert(item, ownState.value(button, true));

    // A disabled menu also disables its items, so that their shortcuts are
    // refused like the menu: an item is enabled when its own rule and every
    // menu above it allow it.
    std::function<void(QMenu *, bool)> applyMenu = [&](QMenu *menu, bool parentEnabled) {
        const bool menuEnabled = parentEnabled && ownState.value(menu, true);
        menu->menuAction()->setEnabled(menuEnabled);
        for (QAction *action : menu->actions()) {
            if (QMenu *submenu = action->menu())
                applyMenu(submenu, menuEnabled);
            else if (!action->isSeparator())
                action->setEnabled(menuEnabled && ownState.value(action, true));
        }
    };
    for (QMenu *menu : {MenuFichier, MenuEdition, MenuOperations, MenuTrier, MenuChercher, MenuOptions})
        applyMenu(menu, true);
    // Items that also live outside a menu bar menu (toolbar buttons, panel buttons).
    for (const EnabledRule &rule : m_enabledRules) {
        if (auto *action = qobject_cast<QAction *>(rule.control); action && !action->menu()) {
            bool inMenuBarMenu = false;
            for (QObject *owner : action->associatedObjects())
                inMenuBarMenu = inMenuBarMenu || qobject_cast<QMenu *>(owner);
            if (!inMenuBarMenu)
                action->setEnabled(ownState.value(action));
        } else if (auto *widget = qobject_cast<QWidget *>(rule.control); widget && !qobject_cast<QMenu *>(widget)) {
            widget->setEnabled(ownState.value(widget));
        }
    }
}

void TMainBrowserForm::retranslateUi()
{
    MenuFichier->setTitle(tr("&Fichier"));
    MenuEdition->setTitle(tr("&Edition"));
    MenuOperations->setTitle(tr("&Opérations"));
    MenuTrier->setTitle(tr("&Trier"));
    MenuChercher->setTitle(tr("&Chercher"));
    MenuOptions->setTitle(tr("O&ptions"));
    MenuAide->setTitle(tr("&Aide"));
    MenuThumbSizes->setTitle(tr("Taille Vignettes"));
    MenuLanguage->setTitle(tr("Langue"));

    Scannerundisque1->setText(tr("Scanner... (Scanne un disque ou un répertoire)"));
    Ouvrirunalbum1->setText(tr("Ouvrir un album"));
    MenuItemSaveAlbumThumbsOnly->setText(tr("Sauver Album (vignettes uniquement)"));
    MenuItemPageSetup->setText(tr("Mise en page..."));
    MenuItemPrintPreviewThumb->setText(tr("Prévisualisation de l'impression..."));
    MenuItemPrintThumb->setText(tr("Imprimer vignettes"));
    MenuItemReReadDirectory->setText(tr("Rafraîchir"));
    MenuItemNewFolder->setText(tr("Nouveau dossier"));
    MenuItemOpenFolder->setText(tr("Ouvrir dossier"));
    MenuItemCopyFolder->setText(tr("Copier dossier"));
    MenuItemCutFolder->setText(tr("Couper dossier"));
    MenuItemPasteFolder->setText(tr("Coller dossier"));
    MenuItemDeleteFolder->setText(tr("Effacer dossier"));
    MenuItemPropertiesFolder->setText(tr("Propriétés dossier"));
    const QAction *folderItems[]
        = {MenuItemNewFolder,   MenuItemOpenFolder,   MenuItemCopyFolder,      MenuItemCutFolder,
           MenuItemPasteFolder, MenuItemDeleteFolder, MenuItemPropertiesFolder};
    for (size_t i = 0; i < ShellTreeFolderItems.size(); ++i)
        ShellTreeFolderItems[i]->setText(folderItems[i]->text());
    Quitter1->setText(tr("Quitter"));

    Rafraichir2->setText(tr("Rafraîchir"));
    Copierdanspressepapier1->setText(tr("Copier dans presse-papier"));
    MenuItemViewExplorer->setText(tr("Voir Explorer"));
    MenuItemViewImage->setText(tr("Voir Image"));
    MenuItemViewFullScreen->setText(tr("Vue plein écran"));
    MenuItemFunctions->setText(tr("Fonctions"));
    MenuItemViewInfo->setText(tr("Informations"));
    MenuItemMMViewer->setText(tr("Lecteur multimédia"));
    MenuItemSelectAll->setText(tr("Tout sélectionner"));
    MenuItemUnSelectAll->setText(tr("Tout déselectionner"));

    MenuItemAscendingSort->setText(tr("Tri ascendant"));
    MenuItemDescendingSort->setText(tr("Tri descendant"));
    const QString orderCaptions[] = {tr("par Nom"),
                                     tr("par Date"),
                                     tr("par Taille du fichier"),
                                     tr("par Type"),
                                     tr("par Profondeur de couleurs"),
                                     tr("par Taille Image"),
                                     tr("par Largeur image"),
                                     tr("par Hauteur image"),
                                     tr("par Catégorie"),
                                     tr("par Mot clé 1"),
                                     tr("par Mot clé 2"),
                                     tr("Aucun")};
    for (size_t i = 0; i < SortOrderItems.size(); ++i)
        SortOrderItems[i].first->setText(orderCaptions[i]);

    Chercher1->setText(tr("Rechercher..."));
    MenuItemStayOnTop->setText(tr("Rester au dessus"));
    MenuItemStayOnTop2->setText(tr("Rester au dessus"));
    MenuItemsPreference->setText(tr("Préférences"));
    MenuItemAddExplorer->setText(tr("Ajouter au menu Explorateur"));
    MenuItemVersion->setText(tr("Version"));
    MenuItemAbout->setText(tr("A propos..."));

    MenuItemAssignKeyword->setText(tr("Assigner Thème et mots clés"));
    MenuItemRenameOneFile->setText(tr("Renommer image..."));
    MenuItemRenameManyFiles->setText(tr("Renommer plusieurs images..."));
    MenuItemDefaultEditor->setText(tr("Editeur par defaut"));
    MenuItemOpenCalbrun->setText(tr("Ouvrir dans Calbrun"));
    MenuItemQuickRetouch->setText(tr("Quick' Retouch"));
    MenuItemBatch->setText(tr("Traitement par lots"));
    MenuItemResolutionChange->setText(tr("Changer la résolution couleurs"));
    MenuItemREsize->setText(tr("Redimensionner l'image"));
    MenuItemReReadDirectory3->setText(tr("Rafraîchir"));
    MenuItemRebuild->setText(tr("Reconstruire le fichier vignettes en cours"));
    MenuItemDefragStorage->setText(tr("Compacter le fichier vignettes"));
    MenuItemDeleteActualThumb->setText(tr("Effacer le fichier vignettes en cours"));
    MenuItemDeleteHistoryPaths2->setText(tr("Supprimer les vignettes des répertoires sélectionnés"));
    MenuItemPgImageStretch->setText(tr("Ajuster l'image au cadre"));

    const std::pair<QAction *, QString> buttons[] = {
        {ToolbarButtonExplorer, tr("Explorer")},      {ToolbarButtonRefresh, tr("Rafraîchir")},
        {ToolbarButtonCopyImage, tr("Copier")},       {ToolbarButtonViewImage, tr("Voir image")},
        {ToolbarButtonFullScreen, tr("Plein Ecran")}, {ToolbarButtonFunctions, tr("Fonctions")},
        {ToolbarButtonViewInfo, tr("Infos")},         {ToolbarButtonMMviewer, tr("Sons, videos")},
    };
    for (const auto &[button, caption] : buttons)
        button->setText(caption);
    ToolbarButtonExplorer->setToolTip(tr("Afficher ou masquer l'explorateur (F6)"));
    ToolbarButtonRefresh->setToolTip(tr("Mettre à jour les vignettes du dossier (F5)"));
    ToolbarButtonCopyImage->setToolTip(tr("Copier l'image dans le presse-papier (Ctrl+C)"));
    ToolbarButtonViewImage->setToolTip(tr("Afficher ou masquer l'image (F7)"));
    ToolbarButtonFullScreen->setToolTip(tr("Voir l'image en plein écran (F8)"));
    ToolbarButtonFunctions->setToolTip(tr("Fonctions des vignettes (F9)"));
    ToolbarButtonViewInfo->setToolTip(tr("Afficher ou masquer les informations (F10)"));
    ToolbarButtonMMviewer->setToolTip(tr("Lecteur de sons et de vidéos (F11)"));
    ImageTrash->setToolTip(tr("Corbeille : envoyer les fichiers sélectionnés à la corbeille"));
    ToolbarButtonWindowDirectory->setToolTip(tr("Appuyez pour voir l'explorer dans une fenêtre séparée"));
    TrackBarThumbsSize->setToolTip(tr("Taille des vignettes"));
    ToolbarButtonThumbSize->setToolTip(tr("Taille des vignettes"));
    TrackBarThumbInterval->setToolTip(tr("Espacement des vignettes"));
    CheckBoxDrawTransparent->setText(tr("Transparent"));
    CheckBoxDrawFrame3D->setText(tr("Cellules 3D"));
    CheckBoxAutomaticUpdate->setText(tr("MAJ automatique"));

    LabelThumbnails->setText(tr("Vignettes:"));
    LabelInfoFile->setText(tr("Infos fichier"));
    ToolbarButtonRename->setToolTip(tr("Renommer"));
    LabelCategories->setText(tr("Thèmes:"));
    ToolBarButtonCategoryPlus->setToolTip(tr("Ajouter un thème"));
    ToolBarButtonCategoryMinus->setToolTip(tr("Retirer le thème"));
    LabelKeywords->setText(tr("Mot clés:"));
    ToolBarButtonkeywordPlus->setToolTip(tr("Ajouter un mot clé"));
    ToolBarButtonkeywordMinus->setToolTip(tr("Retirer le mot clé"));
    LabelDescription->setText(tr("Description:"));
    BitBtnValid->setText(tr("Valider"));
    LabelGrid2->setText(tr("Vue secondaire"));

    if (!m_statusKey.isEmpty())
        StatusPanel1->setFullText(MessageText(m_statusKey));
    MenuItemLanguageFrench->setChecked(AppLanguage::current() == AppLanguage::Language::French);
    MenuItemLanguageEnglish->setChecked(AppLanguage::current() == AppLanguage::Language::English);
}

void TMainBrowserForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void TMainBrowserForm::FormCreate()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vistello"));
    setWindowTitle(QStringLiteral("Vistello"));
    m_viewerForm = nullptr;
    m_firstActivate = true;
    m_dragStart = QPoint(-1, -1);
    m_activeGrid = StorageThumbGrid1;

    // The window's own values of the stored properties (ThumbStoreExt ".bmp",
    // ThumbSizeCreation 100 among them); the settings file replaces them when
    // the window is first shown.
    applyStoredProperties();
    m_currentPath.clear();

    m_lists.load(DataFolder());

    m_working = true;
    BuildHistoryTree();
    m_working = false;

    m_changeList.clear();
    m_missingFiles.clear();

    m_formStorageActive = m_environment.paths.writable;

    UpdateControlsEnabled();
    for (int i = 0; i < 4; ++i)
        TextListBoxInfo->addItem(QStringLiteral(" "));

    QString error;
    if (!AppLanguage::setLanguage(AppLanguage::defaultFor(m_environment.locale), &error))
        qCWarning(lcMainBrowser) << error;
    retranslateUi();

    QRect screen(0, 0, 1024, 768);
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->availableGeometry();
    setGeometry(ViewCommands::CentredPlacement(screen, DesignWidth, DesignHeight));
}

void TMainBrowserForm::showEvent(QShowEvent *event)
{
    if (m_firstShow) {
        m_firstShow = false;
        RestoreFormStorage();
        FormShow();
        // The first activation: after the window is on screen, once.
        QTimer::singleShot(0, this, &TMainBrowserForm::FormActivate);
    }
    QMainWindow::showEvent(event);
}

void TMainBrowserForm::FormShow()
{
    int depth = m_environment.screenDepth;
    if (depth <= 0) {
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        depth = screen ? screen->depth() : 32;
    }
    if (depth < 16) {
        // The window stays shown until the message loop ends.
        QTimer::singleShot(0, this, [this] {
            QMessageBox::warning(this, windowTitle(), MessageText(QStringLiteral("Need16Bits")), QMessageBox::Ok);
            QCoreApplication::quit();
        });
    }

    {
        const QSignalBlocker sizeBlocker(TrackBarThumbsSize);
        TrackBarThumbsSize->setValue(m_activeGrid->ThumbWidth());
    }
    ToolbarButtonThumbSize->setText(QString::number(m_activeGrid->ThumbWidth()));
    {
        const QSignalBlocker intervalBlocker(TrackBarThumbInterval);
        TrackBarThumbInterval->setValue(m_activeGrid->GridLineWidth());
    }
    CheckBoxDrawTransparent->setChecked(StorageThumbGrid1->DrawTransparent());
    CheckBoxDrawFrame3D->setChecked(m_activeGrid->DrawFrame3D());
    CheckBoxAutomaticUpdate->setChecked(!StorageThumbGrid1->ForceNoUpdate());
    ApplyToolbarMode();
    m_statusKey = QStringLiteral("ChooseDirImages");
    setStatusText(1, MessageText(m_statusKey));
}

void TMainBrowserForm::FormActivate()
{
    if (!m_firstActivate)
        return;
    RegisterExplorerVerb(MenuItemAddExplorer->isChecked());
    const QString folder = m_environment.commandLineFolder;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        const QString path = QFileInfo(folder).absoluteFilePath();
        const QModelIndex index = ShellModel->index(path);
        if (index.isValid()) {
            PTShellTree1->setCurrentIndex(index);
            PTShellTree1->scrollTo(index);
            // The tree fills in the background: show the folder once its parent is listed.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(ShellModel, &QFileSystemModel::directoryLoaded, this,
                                  [this, connection, parent = QFileInfo(path).absolutePath()](const QString &loaded) {
                                      if (loaded != parent)
                                          return;
                                      PTShellTree1->scrollTo(PTShellTree1->currentIndex());
                                      disconnect(*connection);
                                  });
        }
    }
    m_firstActivate = false;
}

void TMainBrowserForm::RegisterExplorerVerb(bool add)
{
    QString error;
    if (!DesktopEntry::RegisterExplorerVerb(add, m_environment.executablePath, AppIcons::applicationImage(256), &error))
        qCWarning(lcMainBrowser) << "folder verb:" << error;
}

void TMainBrowserForm::closeEvent(QCloseEvent *event)
{
    // FormCloseQuery: closing is refused while the catalogue tree is rebuilt.
    if (m_busy) {
        event->ignore();
        return;
    }
    // Thumbnails are being made or a disk scan runs, inside a loop that
    // serves events: the grid must not go from under it. The close becomes a
    // request to stop, and happens once the work has stopped.
    if (m_working || m_batchUpdate) {
        m_closePending = true;
        m_skipFolder = false;
        m_keyRequest = true;
        if (m_activeGrid)
            m_activeGrid->SetUserAbort(true);
        event->ignore();
        return;
    }
    // FormClose
    if (m_rolledUp)
        Widget1Click();
    if (m_viewerForm)
        m_viewerForm->close();
    QMainWindow::closeEvent(event);
}

void TMainBrowserForm::closeWhenPending()
{
    if (!m_closePending || m_working || m_batchUpdate)
        return;
    m_closePending = false;
    QTimer::singleShot(0, this, &QWidget::close);
}

void TMainBrowserForm::FormDestroy()
{
    if (m_environment.paths.writable) {
        SaveListFiles();
        SaveFormStorage();
    }
    m_changeList.clear();
    m_missingFiles.clear();
}

void TMainBrowserForm::SaveListFiles()
{
    if (!m_environment.paths.writable)
        return;
    QString error;
    if (!m_lists.save(DataFolder(), &error))
        qCWarning(lcMainBrowser) << "lists not saved:" << error;
}

void TMainBrowserForm::applyStoredProperties()
{
    StorageThumbGrid1->SetColor(m_settings.gridColor);
    StorageThumbGrid1->SetDrawFrame3D(m_settings.drawFrame3D);
    StorageThumbGrid1->SetSelColor(m_settings.selColor);
    StorageThumbGrid1->SetThumb256Colors(m_settings.thumb256Colors);
    StorageThumbGrid1->SetThumbWidth(m_settings.thumbWidth);
    StorageThumbGrid1->SetThumbStoreExt(m_settings.thumbStoreExt);
    StorageThumbGrid1->SetThumbSizeCreation(m_settings.thumbSizeCreation);
    // ColCount is stored but not set back: the grid's layout derives it from
    // the grid's width and the cell size, and would replace it at the next resize.
    StorageThumbGrid1->SetGridLineWidth(m_settings.gridLineWidth);
    StorageThumbGrid1->SetThumbHeight(m_settings.thumbHeight);
    StorageThumbGrid1->SetDrawTransparent(m_settings.drawTransparent);
    StorageThumbGrid1->SetForceNoUpdate(m_settings.forceNoUpdate);
    StorageThumbGrid1->Loaded();
    m_toolbarDisplayMode = m_settings.toolbarDisplayMode;
    SplitterPanelDirectory->setVisible(m_settings.folderPaneVisible);
    ToolbarButtonExplorer->setChecked(m_settings.folderPaneVisible);
    ToolbarButtonWindowDirectory->setVisible(m_settings.windowDirectoryButtonVisible);
    EditDefaultImageEditor->setText(m_settings.defaultImageEditor);
    MenuItemAddExplorer->setChecked(m_settings.addExplorerVerb);
}

void TMainBrowserForm::RestoreFormStorage()
{
    if (m_formStorageActive)
        m_settings.load(m_environment.paths.settingsFile);
    m_formStorageRestored = true;
    applyStoredProperties();
    UpdateControlsEnabled();
    if (!m_formStorageActive)
        return;
    if (!m_settings.toolbarState.isEmpty())
        restoreState(m_settings.toolbarState);
    QRect available = geometry();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        available = screen->availableVirtualGeometry();
    setGeometry(ViewCommands::PlacementOnScreen(m_settings.placement, available, geometry()));
    if (m_settings.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainBrowserForm::SaveFormStorage()
{
    m_settings.gridColor = StorageThumbGrid1->Color();
    m_settings.drawFrame3D = StorageThumbGrid1->DrawFrame3D();
    m_settings.selColor = StorageThumbGrid1->SelColor();
    m_settings.thumb256Colors = StorageThumbGrid1->Thumb256Colors();
    m_settings.thumbWidth = StorageThumbGrid1->ThumbWidth();
    m_settings.thumbStoreExt = StorageThumbGrid1->ThumbStoreExt();
    m_settings.thumbSizeCreation = StorageThumbGrid1->ThumbSizeCreation();
    m_settings.colCount = StorageThumbGrid1->ColCount();
    m_settings.gridLineWidth = StorageThumbGrid1->GridLineWidth();
    m_settings.thumbHeight = StorageThumbGrid1->ThumbHeight();
    m_settings.drawTransparent = StorageThumbGrid1->DrawTransparent();
    m_settings.toolbarDisplayMode = m_toolbarDisplayMode;
    m_settings.folderPaneVisible = !SplitterPanelDirectory->isHidden();
    m_settings.windowDirectoryButtonVisible = ToolbarButtonWindowDirectory->isVisible();
    m_settings.forceNoUpdate = StorageThumbGrid1->ForceNoUpdate();
    m_settings.defaultImageEditor = EditDefaultImageEditor->text();
    m_settings.addExplorerVerb = MenuItemAddExplorer->isChecked();
    m_settings.maximized = isMaximized();
    m_settings.placement = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    m_settings.toolbarState = saveState();

    // A window that was never shown never read the file: keep what it holds.
    if (!m_formStorageActive || !m_formStorageRestored)
        return;
    QString error;
    if (!m_settings.save(m_environment.paths.settingsFile, &error))
        qCWarning(lcMainBrowser) << error;
}

void TMainBrowserForm::ApplyToolbarMode()
{
    const bool withCaptions = m_toolbarDisplayMode == TButtonDisplayMode::dmBoth;
    ToolbarMain->setToolButtonStyle(withCaptions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    ToolbarMain->setIconSize(withCaptions ? QSize(22, 22) : QSize(24, 24));
    for (QAction *action : ToolbarMain->actions()) {
        auto *button = qobject_cast<QToolButton *>(ToolbarMain->widgetForAction(action));
        if (!button)
            continue;
        // 67 x 40 with captions, 40 x 34 without; a caption longer than the
        // button in the desktop's font widens it rather than being cut.
        if (withCaptions) {
            button->setMinimumSize(67, 40);
            button->setMaximumSize(QWIDGETSIZE_MAX, 40);
        } else {
            button->setMinimumSize(40, 34);
            button->setMaximumSize(40, 34);
        }
    }
}

bool TMainBrowserForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == StorageThumbGrid1->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->modifiers().testFlag(Qt::AltModifier))
            thumbHint(StorageThumbGrid1, mouse->position().toPoint());
    } else if (event->type() == QEvent::Close && ToolWindowDirectory && watched == ToolWindowDirectory) {
        // Closing the separate window releases its button.
        ToolbarButtonWindowDirectory->setChecked(false);
    }
    // Key preview: the key is seen once, at the widget it is first sent to,
    // and then goes on to that widget as usual.
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            QWidget *focus = QApplication::focusWidget();
            if (widget == focus || (!focus && widget == this)) {
                const auto *key = static_cast<QKeyEvent *>(event);
                FormKeyDown(key->key(), key->modifiers());
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainBrowserForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    switch (ViewCommands::AbortRequestForKey(key, modifiers)) {
    case ViewCommands::AbortRequest::None:
        return;
    case ViewCommands::AbortRequest::CancelAll:
        m_skipFolder = false;
        break;
    case ViewCommands::AbortRequest::SkipFolder:
        m_skipFolder = true;
        break;
    }
    if (m_activeGrid)
        m_activeGrid->SetUserAbort(true);
    m_keyRequest = true;
}

void TMainBrowserForm::setStatusText(int panel, const QString &text)
{
    if (panel == 1) {
        if (text != MessageText(m_statusKey))
            m_statusKey.clear();
        StatusPanel1->setFullText(text);
    } else if (panel == 2) {
        StatusPanel2->setFullText(text);
    }
}

QString TMainBrowserForm::statusText(int panel) const
{
    if (panel == 1)
        return StatusPanel1->fullText();
    if (panel == 2)
        return StatusPanel2->fullText();
    return {};
}

void TMainBrowserForm::setGaugeWidth(int width)
{
    StatusGauge->setFixedWidth(qMax(0, width));
    StatusGauge->setVisible(width > 0);
}

void TMainBrowserForm::setGaugePosition(int percent)
{
    StatusGauge->setValue(qBound(0, percent, 100));
}

void TMainBrowserForm::setGaugeIndeterminate(bool indeterminate)
{
    StatusGauge->setRange(0, indeterminate ? 0 : 100);
}

void TMainBrowserForm::showPanelInfo(const QString &text)
{
    PanelInfo->setText(text);
    PanelInfo->show();
    PanelInfo->repaint();
}

void TMainBrowserForm::hidePanelInfo()
{
    PanelInfo->clear();
    PanelInfo->hide();
}

bool TMainBrowserForm::isRolledUp() const
{
    return m_rolledUp;
}

void TMainBrowserForm::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TMainBrowserForm::Quitter1Click()
{
    close();
}

void TMainBrowserForm::applyThumbSize(int size)
{
    ToolbarButtonThumbSize->setText(QString::number(size));
    m_activeGrid->SetThumbSize(size); // width and height, one new layout
}

void TMainBrowserForm::TrackBarThumbsSizeChange()
{
    applyThumbSize(TrackBarThumbsSize->value());
}

void TMainBrowserForm::MenuItemSize32Click()
{
    auto *item = qobject_cast<QAction *>(sender());
    const int size = ViewCommands::SizeFromCaption(item ? item->text() : QString());
    const QSignalBlocker blocker(TrackBarThumbsSize);
    TrackBarThumbsSize->setValue(size);
    applyThumbSize(size);
}

void TMainBrowserForm::TrackBarThumbIntervalChange()
{
    m_activeGrid->SetGridLineWidth(TrackBarThumbInterval->value());
}

void TMainBrowserForm::CheckBoxDrawTransparentClick()
{
    StorageThumbGrid1->SetDrawTransparent(CheckBoxDrawTransparent->isChecked()); // repaints
}

void TMainBrowserForm::CheckBoxDrawFrame3DClick()
{
    m_activeGrid->SetDrawFrame3D(CheckBoxDrawFrame3D->isChecked()); // repaints
}

void TMainBrowserForm::CheckBoxAutomaticUpdateClick()
{
    StorageThumbGrid1->SetForceNoUpdate(!CheckBoxAutomaticUpdate->isChecked());
    if (CheckBoxAutomaticUpdate->isChecked())
        MenuItemReReadDirectoryClick();
}

void TMainBrowserForm::MenuItemStayOnTopClick()
{
    const bool onTop = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible)
        show(); // changing the flags hides the window
    MenuItemStayOnTop->setChecked(onTop);
    MenuItemStayOnTop2->setChecked(onTop);
}

void TMainBrowserForm::Widget1Click()
{
    // Only the title bar and the menu bar (which holds this button) stay.
    setUpdatesEnabled(false);
    if (!m_rolledUp) {
        Widget1->setIcon(AppIcons::icon(QStringLiteral("rolldown")));
        Widget1->setToolTip(QStringLiteral("Click to unroll"));
        m_unrolledGeometry = geometry();
        m_windowDirectoryWasShown = ToolWindowDirectory && ToolWindowDirectory->isVisible();
        if (m_windowDirectoryWasShown)
            ToolWindowDirectory->hide();
        for (QWidget *part : std::initializer_list<QWidget *>{centralWidget(), statusBar(), ToolbarMain, BkgdPanel8})
            part->hide();
        const int rolledHeight = menuBar()->sizeHint().height();
        setMinimumSize(0, 0);
        setGeometry(m_unrolledGeometry.x() + (m_unrolledGeometry.width() - RolledUpWidth), m_unrolledGeometry.y(),
                    RolledUpWidth, rolledHeight);
        setFixedHeight(rolledHeight);
        m_rolledUp = true;
    } else {
        Widget1->setIcon(AppIcons::icon(QStringLiteral("rollup")));
        Widget1->setToolTip(QStringLiteral("Click to roll up"));
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        for (QWidget *part : std::initializer_list<QWidget *>{centralWidget(), statusBar(), ToolbarMain, BkgdPanel8})
            part->show();
        setGeometry(m_unrolledGeometry);
        if (m_windowDirectoryWasShown && ToolWindowDirectory)
            ToolWindowDirectory->show();
        m_rolledUp = false;
    }
    setUpdatesEnabled(true);
}

void TMainBrowserForm::MenuItemVersionClick()
{
    TPictavoSplashForm about(this);
    about.LabelName->setText(QStringLiteral("Vistello"));
    about.LabelName2->setText(QStringLiteral("Vistello"));
    about.LabelEmail->setText(TPictavoSplashForm::makerEmail());
    about.LabelUrl->setText(TPictavoSplashForm::makerUrl());
    about.LabelNotice->setText(TPictavoSplashForm::noticeText());
    about.setCreditsShown(true);
    about.exec();
}

void TMainBrowserForm::MenuItemLanguageClick()
{
    const auto language
        = sender() == MenuItemLanguageEnglish ? AppLanguage::Language::English : AppLanguage::Language::French;
    QString error;
    if (!AppLanguage::setLanguage(language, &error))
        qCWarning(lcMainBrowser) << error;
    // Installing the translator retranslates every window; the check marks
    // follow the language actually in force.
    retranslateUi();
}

void TMainBrowserForm::MenuItemPgImageStretchClick()
{
    fitImagePane();
}

void TMainBrowserForm::fitImagePane()
{
    const bool stretch = MenuItemPgImageStretch->isChecked();
    PGImage1->setScaledContents(stretch);
    ScrollBoxPgImage->setWidgetResizable(stretch);
    if (!stretch)
        PGImage1->adjustSize();
}

void TMainBrowserForm::MenuItemSortNameClick()
{
    auto *item = qobject_cast<QAction *>(sender());
    if (!item)
        return;
    item->setChecked(true);
    const auto found = std::find_if(SortOrderItems.begin(), SortOrderItems.end(),
                                    [item](const auto &entry) { return entry.first == item; });
    if (found == SortOrderItems.end() || found->second == TListOrder::loNone)
        return; // "Aucun": only the check mark moves
    sortActiveGrid(found->second);
}

void TMainBrowserForm::MenuItemAscendingSortClick()
{
    // Re-sort with the order that is checked.
    for (const auto &[item, order] : SortOrderItems) {
        if (item->isChecked() && order != TListOrder::loNone)
            sortActiveGrid(order);
    }
}

void TMainBrowserForm::sortActiveGrid(TListOrder order)
{
    // The grid's flag named DescendingSort asks for ascending key order when
    // set: it is the check of "Tri ascendant". Setting the order sorts.
    {
        WaitCursor wait;
        try {
            m_activeGrid->SetDescendingSort(MenuItemAscendingSort->isChecked());
            m_activeGrid->SetListOrdered(order);
        } catch (const std::exception &e) {
            qCWarning(lcMainBrowser) << "sorting:" << e.what();
        }
    }
    FillFileNameList();
}

void TMainBrowserForm::ToolbarButtonFunctionsClick()
{
    // Drops the grid's pop-up menu down under the button.
    QWidget *button = ToolbarMain->widgetForAction(ToolbarButtonFunctions);
    if (button && button->isVisible())
        PopupMenuStgGrid->popup(button->mapToGlobal(QPoint(0, button->height())));
    else
        PopupMenuStgGrid->popup(StorageThumbGrid1->mapToGlobal(QPoint(0, 0)));
}

void TMainBrowserForm::MenuItemSelectAllClick()
{
    m_activeGrid->SelectAll();
}

void TMainBrowserForm::MenuItemUnSelectAllClick()
{
    // The grid's "unselect all" leaves its first thumbnail current and selected.
    m_activeGrid->UnselectAll();
}

void TMainBrowserForm::Copierdanspressepapier1Click()
{
    ToolbarButtonCopyImage->trigger();
}

void TMainBrowserForm::TimerPauseTimer()
{
    m_pauseElapsed = true;
    TimerPause->stop();
}

void TMainBrowserForm::StorageThumbGrid1Enter()
{
    setActiveGrid(StorageThumbGrid1);
}

void TMainBrowserForm::StorageThumbGrid2Enter()
{
    setActiveGrid(StorageThumbGrid2);
}

void TMainBrowserForm::setActiveGrid(TStorageThumbGrid *grid)
{
    if (grid == m_activeGrid)
        return;
    m_activeGrid = grid;
    // The commands that need an open storage now ask the other grid.
    UpdateControlsEnabled();
}

void TMainBrowserForm::StorageThumbGrid1KeyDown(int key, Qt::KeyboardModifiers)
{
    // Ctrl+A reaches "Tout sélectionner" through its shortcut; Delete belongs
    // to the file operations.
    if (key == Qt::Key_Escape && StorageThumbGrid1->SelCount() > 1)
        MenuItemUnSelectAll->trigger();
}

// The commands below are filled in by folder browsing, cataloguing, file
// operations, albums, preferences, storage maintenance, tags, search,
// printing, batch conversion and the multimedia viewer.
void TMainBrowserForm::Ouvrirunalbum1Click()
{
}
void TMainBrowserForm::MenuItemSaveAlbumThumbsOnlyClick()
{
}
void TMainBrowserForm::MenuItemPageSetupClick()
{
}
void TMainBrowserForm::MenuItemPrintThumbClick()
{
}
void TMainBrowserForm::MenuItemNewFolderClick()
{
}
void TMainBrowserForm::ToolbarButtonCopyImageClick()
{
}
void TMainBrowserForm::ToolbarButtonMMviewerClick()
{
}
void TMainBrowserForm::Chercher1Click()
{
}
void TMainBrowserForm::MenuItemsPreferenceClick()
{
}
void TMainBrowserForm::MenuItemAssignKeywordClick()
{
}
void TMainBrowserForm::MenuItemRenameOneFileClick()
{
}
void TMainBrowserForm::MenuItemRenameManyFilesClick()
{
}
void TMainBrowserForm::MenuItemDefaultEditorClick()
{
}
void TMainBrowserForm::MenuItemOpenCalbrunClick()
{
}
void TMainBrowserForm::MenuItemQuickRetouchClick()
{
}
void TMainBrowserForm::MenuItemBatchClick()
{
}
void TMainBrowserForm::MenuItemResolutionChangeClick()
{
}
void TMainBrowserForm::MenuItemREsizeClick()
{
}
void TMainBrowserForm::MenuItemRebuildClick()
{
}
void TMainBrowserForm::MenuItemDefragStorageClick()
{
}
void TMainBrowserForm::MenuItemDeleteActualThumbClick()
{
}
void TMainBrowserForm::MenuItemDeleteHistoryPaths2Click()
{
}
void TMainBrowserForm::ImageTrashClick()
{
}
void TMainBrowserForm::ToolbarButtonRenameClick()
{
}
void TMainBrowserForm::ToolBarButtonCategoryPlusClick()
{
}
void TMainBrowserForm::ToolBarButtonCategoryMinusClick()
{
}
void TMainBrowserForm::ToolBarButtonkeywordMinusClick()
{
}
void TMainBrowserForm::BitBtnValidClick()
{
}
void TMainBrowserForm::PopupMenuStgGridPopup()
{
}
