/*
 * Builds and runs the main window: the constructor creates commands, menus and widgets, then the
 * controllers, connects them and calls FormCreate. Settings reach the controls through
 * applyStoredProperties, which runs twice: with the built-in values in FormCreate, and again from
 * RestoreFormStorage when the window is first shown. That first show also queues FormActivate,
 * which opens the folder of the command line. Closing asks m_operations first, which can put it
 * off while work runs. The destructor saves the lists and reads the controls back into the
 * settings.
 */
#include "app/mainbrowser.h"
#include "app/mainbrowser_p.h"

#include "app/applanguage.h"
#include "app/elidedlabel.h"
#include "app/mainbrowserui.h"
#include "app/viewcommands.h"
#include "browse/widgets/browsingcontroller.h"
#include "browse/widgets/catalogueview.h"
#include "fileops/widgets/fileopscontroller.h"
#include "imaging/embeddedpreview.h"
#include "platform/explorerverb.h"
#include "ui/appicons.h"
#include "ui/foldertreemodel.h"
#include "ui/messagetable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

Q_LOGGING_CATEGORY(lcMainBrowser, "vistello.app.mainbrowser")

namespace
{
constexpr int DesignWidth = 640;
constexpr int DesignHeight = 480;
} // namespace

// The order matters: setupUi is given lookups that find commands and menus by name, so these exist
// first, and wirePanes connects widgets and commands made before it. retranslateUi uses m_fileOps
// without a null test, so it can run only after createFileOps.
TMainBrowserForm::TMainBrowserForm(const MainBrowserEnvironment &environment, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<MainBrowserUi>()), m_environment(environment)
{
    setObjectName(QStringLiteral("TMainBrowserForm"));
    setWindowIcon(AppIcons::icon(QStringLiteral("vistello")));
    setAttribute(Qt::WA_AlwaysShowToolTips);

    createCommands();
    createMenus();
    ui->setupUi(this, &m_folderIcons,
                {[this](const char *name) { return command(name); }, [this](const char *name) { return menu(name); }});
    wireControls();
    createBrowsing();
    createPrinting();
    createFileOps();
    createBatch();
    createEditor();
    createTags();
    createAlbums();
    createSearch();
    wirePanes();
    m_operations.flagsChanged = [this] { UpdateControlsEnabled(); };
    // std::exchange empties m_enteredGrid before setActiveGrid runs, so a grid that waited for the
    // end of the operation becomes active once and is not applied again at the next end.
    m_operations.finished = [this] {
        if (m_enteredGrid)
            setActiveGrid(std::exchange(m_enteredGrid, nullptr));
    };
    // The zero timer closes the window from the event loop, after the code that made the request
    // has returned, rather than in the middle of it.
    m_operations.closeRequested = [this] { QTimer::singleShot(0, this, &QWidget::close); };
    retranslateUi();

    // Key preview: the window sees the keys of all its controls first.
    qApp->installEventFilter(this);

    FormCreate();
}

TMainBrowserForm::~TMainBrowserForm()
{
    // The filter goes first, because eventFilter uses the controls and must not be called while
    // they are being taken down.
    qApp->removeEventFilter(this);
    // Saving reads the values out of the controls, so it has to happen while ui is still complete.
    FormDestroy();
    // The model's gatherer thread uses the icon provider, a member: end it first.
    ui->PTShellTree1->setModel(nullptr);
    delete ui->ShellModel;
    ui->ShellModel = nullptr;
}

QString TMainBrowserForm::MessageText(const QString &key)
{
    return MessageTable::text(key);
}

void TMainBrowserForm::wirePanes()
{
    connect(ui->TimerPause, &QTimer::timeout, this, &TMainBrowserForm::TimerPauseTimer);
    ui->Widget1->setToolTip(QStringLiteral("Click to roll up"));
    QMenu *gridMenu = menu("PopupMenuStgGrid");
    // "Fonctions" drops the grid's menu down. The menu holds the pointer
    // while it is open, so the button never hears that the pointer left it
    // and would stay drawn raised: once the menu has gone, it is told.
    connect(gridMenu, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] {
            QWidget *button = ui->ToolbarMain->widgetForAction(command("ToolbarButtonFunctions"));
            // If the pointer is still over the button, its raised look is right and is left alone.
            if (!button || button->rect().contains(button->mapFromGlobal(QCursor::pos())))
                return;
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
            button->setAttribute(Qt::WA_UnderMouse, false);
            button->update();
        });
    });

    // The folder tree: a folder change is refused while a folder opens or a scan runs.
    connect(ui->PTShellTree1, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        menu("PopupMenuShellTree")->popup(ui->PTShellTree1->viewport()->mapToGlobal(point));
    });
    connect(ui->PTShellTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                // currentChanged arrives after the move, so refusing means going back to the
                // previous folder. Signals are blocked meanwhile, or the way back would enter this
                // handler again.
                if (!m_browsing->treeChangeAllowed()) {
                    const QSignalBlocker blocker(ui->PTShellTree1->selectionModel());
                    ui->PTShellTree1->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
                    return;
                }
                PTShellTree1Change();
            });

    // The catalogue tree: the same refusal; a node of a trash folder and
    // the Delete key ask for the erase command.
    ui->TreeNTPath->changeAllowed = [this] { return m_browsing->treeChangeAllowed(); };
    connect(ui->TreeNTPath, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        menu("PopupMenuTreeNT")->popup(ui->TreeNTPath->viewport()->mapToGlobal(point));
    });
    connect(ui->TreeNTPath, &CatalogueView::folderActivated, this,
            [this](int entryIndex, const QString &text) { OpenFolder(text, entryIndex); });
    // The request goes through the action rather than straight to the erasing code, so it is
    // ignored while the command is disabled.
    connect(ui->TreeNTPath, &CatalogueView::eraseRequested, command("MenuItemDeleteHistoryPaths2"), &QAction::trigger);

    for (QWidget *pane : std::initializer_list<QWidget *>{ui->PGImage1, ui->ScrollBoxPgImage}) {
        connect(pane, &QWidget::customContextMenuRequested, this,
                [this, pane](const QPoint &point) { menu("PopupMenuPgImage")->popup(pane->mapToGlobal(point)); });
    }

    // A right click arrives from the viewport, in its coordinates.
    connect(ui->StorageThumbGrid1, &QWidget::customContextMenuRequested, this, [this, gridMenu](const QPoint &point) {
        gridMenu->popup(ui->StorageThumbGrid1->viewport()->mapToGlobal(point));
    });
    connect(ui->StorageThumbGrid1, &TStorageThumbGrid::OnEnter, this, &TMainBrowserForm::StorageThumbGrid1Enter);
    connect(ui->StorageThumbGrid1, &TStorageThumbGrid::OnKeyDown, this, &TMainBrowserForm::StorageThumbGrid1KeyDown);
    connect(ui->StorageThumbGrid2, &TStorageThumbGrid::OnEnter, this, &TMainBrowserForm::StorageThumbGrid2Enter);
    for (TStorageThumbGrid *grid : {ui->StorageThumbGrid1, ui->StorageThumbGrid2}) {
        connect(grid, &TStorageThumbGrid::OnThumbAdded, this, &TMainBrowserForm::StorageThumbGrid1ThumbAdded);
        connect(grid, &TStorageThumbGrid::OnCellSelected, this, &TMainBrowserForm::StorageThumbGrid1CellSelected);
    }
    for (QListWidget *list : {ui->FileListBoxNames, ui->FileListBoxNames2})
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { m_browsing->fileNamesClicked(list); });
}

void TMainBrowserForm::retranslateUi()
{
    retranslateCommands();
    ui->retranslateUi();
    // "Ouvrir dans" + the external editor, in the new language.
    m_fileOps->editorPathChanged();
    // Only a text that came from a message key can be looked up again in the new language;
    // setStatusText clears the key for other texts, which then stay as they are.
    if (!m_statusKey.isEmpty())
        ui->StatusPanel1->setFullText(MessageText(m_statusKey));
    if (m_browsing)
        m_browsing->retranslateFileNameLists();
    // The check marks are read from the language in force, not from the menu item last clicked, so
    // they stay right when a change of language fails.
    command("MenuItemLanguageFrench")->setChecked(AppLanguage::current() == AppLanguage::Language::French);
    command("MenuItemLanguageEnglish")->setChecked(AppLanguage::current() == AppLanguage::Language::English);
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
    // FormShow, closeEvent and FormKeyDown all use the active grid, so one is chosen before any of
    // them can run.
    m_activeGrid = ui->StorageThumbGrid1;

    // The window's own values of the stored properties (ThumbStoreExt ".bmp",
    // ThumbSizeCreation 100 among them); the settings file replaces them when
    // the window is first shown.
    applyStoredProperties();

    m_lists.load(DataFolder());

    {
        // The inner block ends the operation as soon as the tree is built, so that the Working
        // state is over before UpdateControlsEnabled below looks at the flags.
        const LongOperation building(m_operations, LongOperations::Working);
        BuildHistoryTree();
    }

    // Where the paths are not writable, the settings file is neither read nor written, and the
    // window runs on its built-in values.
    m_formStorageActive = m_environment.paths.writable;

    UpdateControlsEnabled();
    for (int i = 0; i < 4; ++i)
        ui->TextListBoxInfo->addItem(QStringLiteral(" "));

    QString error;
    // The locale gives the first language; one named in the settings file can still replace it
    // when RestoreFormStorage applies the stored values. A failure is logged and the current
    // language stays.
    if (!AppLanguage::setLanguage(AppLanguage::defaultFor(m_environment.locale), &error))
        qCWarning(lcMainBrowser) << error;
    retranslateUi();

    // This size is used only when Qt reports no primary screen.
    QRect screen(0, 0, 1024, 768);
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->availableGeometry();
    setGeometry(ViewCommands::CentredPlacement(screen, DesignWidth, DesignHeight));
}

void TMainBrowserForm::showEvent(QShowEvent *event)
{
    if (m_firstShow) {
        // The flag drops before the restore starts, so that another show event, during it or
        // later, cannot read the file again and undo what the user has changed since.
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
    // A positive depth from the environment takes precedence; zero or less asks the screen, and 32
    // is assumed without one. So 8 leads to the warning and the end of the program, while 16
    // passes.
    int depth = m_environment.screenDepth;
    if (depth <= 0) {
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        depth = screen ? screen->depth() : 32;
    }
    if (depth < 16) {
        // The window stays shown until the message loop ends.
        QTimer::singleShot(0, this, [this] {
            QMessageBox::warning(this, QGuiApplication::applicationDisplayName(),
                                 MessageText(QStringLiteral("Need16Bits")), QMessageBox::Ok);
            QCoreApplication::quit();
        });
    }

    {
        // Blocked signals keep the slider from reporting the grid's own width back as if the user
        // had moved it.
        const QSignalBlocker sizeBlocker(ui->TrackBarThumbsSize);
        ui->TrackBarThumbsSize->setValue(m_activeGrid->ThumbWidth());
    }
    ui->ToolbarButtonThumbSize->setText(QString::number(m_activeGrid->ThumbWidth()));
    {
        const QSignalBlocker intervalBlocker(ui->TrackBarThumbInterval);
        ui->TrackBarThumbInterval->setValue(m_activeGrid->GridLineWidth());
    }
    ui->CheckBoxDrawTransparent->setChecked(ui->StorageThumbGrid1->DrawTransparent());
    ui->CheckBoxDrawFrame3D->setChecked(m_activeGrid->DrawFrame3D());
    // The two are opposites: a grid with ForceNoUpdate set shows as an unchecked box.
    ui->CheckBoxAutomaticUpdate->setChecked(!ui->StorageThumbGrid1->ForceNoUpdate());
    ApplyToolbarMode();
    // The key is set before the text, because setStatusText drops a key whose message differs from
    // the text it is given. In this order the key survives, and the message follows a later change
    // of language.
    m_statusKey = QStringLiteral("ChooseDirImages");
    setStatusText(1, MessageText(m_statusKey));
}

void TMainBrowserForm::FormActivate()
{
    if (!m_firstActivate)
        return;
    // This runs at each start with the stored state of the menu item, so the folder verb is
    // brought in line with it both ways: an unchecked item passes false.
    RegisterExplorerVerb(command("MenuItemAddExplorer")->isChecked());
    // The folder (or picture) named on the command line.
    openArgument(m_environment.commandLineFolder);
    m_firstActivate = false;
}

void TMainBrowserForm::RegisterExplorerVerb(bool add)
{
    QString error;
    if (!Platform::RegisterExplorerVerb(add, m_environment.executablePath, AppIcons::applicationImage(256), &error))
        qCWarning(lcMainBrowser) << "folder verb:" << error;
}

void TMainBrowserForm::closeEvent(QCloseEvent *event)
{
    // Closing is refused while the catalogue tree is rebuilt. While a loop
    // serves events (thumbnails made, a disk scan) the grid must not go from
    // under it: the close becomes a request to stop, and happens once the
    // operation has ended.
    if (m_operations.requestClose(m_activeGrid) != LongOperations::CloseAnswer::Now) {
        event->ignore();
        return;
    }
    // A rolled-up window is opened out first, because SaveFormStorage later stores its geometry
    // and the state of its panes, which should be those of the full window.
    if (m_rolledUp)
        Widget1Click();
    if (m_viewerForm)
        m_viewerForm->close();
    QMainWindow::closeEvent(event);
}

void TMainBrowserForm::FormDestroy()
{
    if (m_environment.paths.writable) {
        SaveListFiles();
        SaveFormStorage();
    }
}

// The result tells whether merging changed the catalogue here, not whether saving worked: a
// failure is only logged. After true, entry indexes taken before the call no longer hold. False
// covers both an unchanged catalogue and paths that are not writable.
bool TMainBrowserForm::SaveListFiles()
{
    if (!m_environment.paths.writable)
        return false;
    QString error;
    bool catalogueChanged = false;
    if (!m_lists.save(DataFolder(), &error, &catalogueChanged))
        qCWarning(lcMainBrowser) << "lists not saved:" << error;
    return catalogueChanged;
}

void TMainBrowserForm::applyStoredProperties()
{
    ui->StorageThumbGrid1->SetColor(m_settings.gridColor);
    ui->StorageThumbGrid1->SetDrawFrame3D(m_settings.drawFrame3D);
    ui->StorageThumbGrid1->SetSelColor(m_settings.selColor);
    ui->StorageThumbGrid1->SetThumb256Colors(m_settings.thumb256Colors);
    ui->StorageThumbGrid1->SetThumbWidth(m_settings.thumbWidth);
    ui->StorageThumbGrid1->SetThumbStoreExt(m_settings.thumbStoreExt);
    ui->StorageThumbGrid1->SetThumbSizeCreation(m_settings.thumbSizeCreation);
    // ColCount is stored but not set back: the grid's layout derives it from
    // the grid's width and the cell size, and would replace it at the next resize.
    ui->StorageThumbGrid1->SetGridLineWidth(m_settings.gridLineWidth);
    ui->StorageThumbGrid1->SetThumbHeight(m_settings.thumbHeight);
    ui->StorageThumbGrid1->SetDrawTransparent(m_settings.drawTransparent);
    ui->StorageThumbGrid1->SetForceNoUpdate(m_settings.forceNoUpdate);
    Imaging::setEmbeddedPreviewsAllowed(m_settings.embeddedPreviews);
    ui->StorageThumbGrid1->Loaded();
    m_toolbarDisplayMode = m_settings.toolbarDisplayMode;
    ui->SplitterPanelDirectory->setVisible(m_settings.folderPaneVisible);
    command("ToolbarButtonExplorer")->setChecked(m_settings.folderPaneVisible);
    command("ToolbarButtonWindowDirectory")->setVisible(m_settings.windowDirectoryButtonVisible);
    ui->EditDefaultImageEditor->setText(m_settings.defaultImageEditor);
    command("MenuItemAddExplorer")->setChecked(m_settings.addExplorerVerb);
    // The stored language is compared by display name. A name that matches neither language
    // changes nothing, and the language already in force is not set a second time.
    for (const AppLanguage::Language language : {AppLanguage::Language::French, AppLanguage::Language::English}) {
        QString error;
        if (m_settings.language == AppLanguage::displayName(language) && language != AppLanguage::current()
            && !AppLanguage::setLanguage(language, &error))
            qCWarning(lcMainBrowser) << error;
    }
}

void TMainBrowserForm::RestoreFormStorage()
{
    if (m_formStorageActive)
        m_settings.load(m_environment.paths.settingsFile);
    m_formStorageRestored = true;
    applyStoredProperties();
    // The folder pane may just have been shown or hidden, and the folder commands are enabled only
    // while it is shown.
    UpdateControlsEnabled();
    if (!m_formStorageActive)
        return;
    if (!m_settings.toolbarState.isEmpty())
        restoreState(m_settings.toolbarState);
    QRect available = geometry();
    // The virtual geometry spans all the screens of the desktop, so a window stored on a second
    // screen is not taken for one that lies outside.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        available = screen->availableVirtualGeometry();
    setGeometry(ViewCommands::PlacementOnScreen(m_settings.placement, available, geometry()));
    // Maximizing comes after the normal placement is set, so that the window has that placement to
    // return to.
    if (m_settings.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// The counterpart of applyStoredProperties: a setting added to one needs its line in the other, or
// it is lost at the next start. The grid values come from StorageThumbGrid1 even when the other
// grid is active.
void TMainBrowserForm::SaveFormStorage()
{
    m_settings.gridColor = ui->StorageThumbGrid1->Color();
    m_settings.drawFrame3D = ui->StorageThumbGrid1->DrawFrame3D();
    m_settings.selColor = ui->StorageThumbGrid1->SelColor();
    m_settings.thumb256Colors = ui->StorageThumbGrid1->Thumb256Colors();
    m_settings.thumbWidth = ui->StorageThumbGrid1->ThumbWidth();
    m_settings.thumbStoreExt = ui->StorageThumbGrid1->ThumbStoreExt();
    m_settings.thumbSizeCreation = ui->StorageThumbGrid1->ThumbSizeCreation();
    m_settings.colCount = ui->StorageThumbGrid1->ColCount();
    m_settings.gridLineWidth = ui->StorageThumbGrid1->GridLineWidth();
    m_settings.thumbHeight = ui->StorageThumbGrid1->ThumbHeight();
    m_settings.drawTransparent = ui->StorageThumbGrid1->DrawTransparent();
    m_settings.toolbarDisplayMode = m_toolbarDisplayMode;
    // isHidden tells whether the pane itself was hidden. isVisible would be false here for a pane
    // in use, since its window is already closed when the destructor saves.
    m_settings.folderPaneVisible = !ui->SplitterPanelDirectory->isHidden();
    m_settings.windowDirectoryButtonVisible = command("ToolbarButtonWindowDirectory")->isVisible();
    m_settings.forceNoUpdate = ui->StorageThumbGrid1->ForceNoUpdate();
    m_settings.defaultImageEditor = ui->EditDefaultImageEditor->text();
    m_settings.addExplorerVerb = command("MenuItemAddExplorer")->isChecked();
    m_settings.language = AppLanguage::displayName(AppLanguage::current());
    m_settings.maximized = isMaximized();
    // For a maximized or full-screen window the size to return to is stored, not the one that
    // fills the screen.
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
    ui->ToolbarMain->setToolButtonStyle(withCaptions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    ui->ToolbarMain->setIconSize(withCaptions ? QSize(22, 22) : QSize(24, 24));
    for (QAction *action : ui->ToolbarMain->actions()) {
        auto *button = qobject_cast<QToolButton *>(ui->ToolbarMain->widgetForAction(action));
        // Separators and other widgets of the toolbar are not tool buttons and keep their own
        // size.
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
    if (event->type() == QEvent::MouseButtonPress && watched == ui->StorageThumbGrid1->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Alt with a press asks for the hint of the thumbnail under the pointer; the position is
        // in viewport coordinates. The press is not consumed and still reaches the grid.
        if (mouse->modifiers().testFlag(Qt::AltModifier))
            m_browsing->thumbHint(ui->StorageThumbGrid1, mouse->position().toPoint());
    } else if (event->type() == QEvent::Close && ui->ToolWindowDirectory && watched == ui->ToolWindowDirectory) {
        // Closing the separate window releases its button.
        command("ToolbarButtonWindowDirectory")->setChecked(false);
    }
    // Key preview: the key is seen once, at the widget it is first sent to,
    // and then goes on to that widget as usual.
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            QWidget *focus = QApplication::focusWidget();
            // Qt offers an ignored key to each parent in turn, and every one of them passes
            // through this filter; without the test one press could ask for several aborts. With
            // no focus widget, the window itself counts as the first receiver.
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
    // The key goes to the grid whose loop runs, whatever grid has the focus.
    const ViewCommands::AbortRequest request = ViewCommands::AbortRequestForKey(key, modifiers);
    // The first argument is true only for SkipFolder; any other request passes false. Keys that
    // ask for nothing leave the running operation alone.
    if (request != ViewCommands::AbortRequest::None)
        m_operations.requestAbort(request == ViewCommands::AbortRequest::SkipFolder, m_activeGrid);
}

void TMainBrowserForm::setStatusText(int panel, const QString &text)
{
    if (panel == 1) {
        // A text that is not the message of the current key drops the key, so that retranslateUi
        // does not later replace it with the old message. Panels other than 1 and 2 are ignored.
        if (text != MessageText(m_statusKey))
            m_statusKey.clear();
        ui->StatusPanel1->setFullText(text);
    } else if (panel == 2) {
        ui->StatusPanel2->setFullText(text);
    }
}

QString TMainBrowserForm::statusText(int panel) const
{
    if (panel == 1)
        return ui->StatusPanel1->fullText();
    if (panel == 2)
        return ui->StatusPanel2->fullText();
    return {};
}

void TMainBrowserForm::setGaugeWidth(int width)
{
    // The width also decides whether the gauge is shown: 120 shows it 120 pixels wide, while 0 or
    // -5 gives width 0 and hides it.
    ui->StatusGauge->setFixedWidth(qMax(0, width));
    ui->StatusGauge->setVisible(width > 0);
}

void TMainBrowserForm::setGaugePosition(int percent)
{
    // Values outside the scale are held at its ends, so 130 shows as 100.
    ui->StatusGauge->setValue(qBound(0, percent, 100));
}

void TMainBrowserForm::setGaugeIndeterminate(bool indeterminate)
{
    // A range of 0 to 0 makes QProgressBar show a busy indicator; the other case brings back the
    // percent scale that setGaugePosition relies on.
    ui->StatusGauge->setRange(0, indeterminate ? 0 : 100);
}

void TMainBrowserForm::showPanelInfo(const QString &text)
{
    ui->PanelInfo->setText(text);
    ui->PanelInfo->show();
    // repaint draws at once, where update would wait for the event loop, which the work being
    // announced may keep busy.
    ui->PanelInfo->repaint();
}

void TMainBrowserForm::hidePanelInfo()
{
    ui->PanelInfo->clear();
    ui->PanelInfo->hide();
}

bool TMainBrowserForm::isRolledUp() const
{
    return m_rolledUp;
}

void TMainBrowserForm::bringToFront()
{
    // Raising and activating do not bring back a minimized window, so it is restored first.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TMainBrowserForm::Quitter1Click()
{
    // Quitting goes through closeEvent like the window's own close button, so it can be put off
    // while an operation runs. The termination signals handled in main end here too.
    close();
}
