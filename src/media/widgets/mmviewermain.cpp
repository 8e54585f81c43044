/*
 * Builds the multimedia viewer's window and links it to the MediaSession that does the playing. A
 * folder chosen in the tree fills the file list; a single file selected there is played while the
 * preview page is in front, and selected files can be added to the playlist. Clicks and slider
 * moves go to the session, whose signals come back to set the read-outs, the buttons and the place
 * of the picture. One video widget serves both the panel and the separate video window, so it must
 * be back in the panel before that window is deleted.
 */
#include "media/widgets/mmviewermain.h"

#include "media/audiocdtracks.h"
#include "media/mediafoldermodel.h"
#include "media/mediaplaylist.h"
#include "media/mmviewer.h"
#include "media/widgets/ledmarquee.h"
#include "media/widgets/mediafilelist.h"
#include "media/widgets/mediaplayerbar.h"
#include "media/widgets/screenvideoview.h"
#include "platform/mixer.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

using namespace MMViewerMain;

namespace
{
// The main window's texts, for a viewer opened without it (tests, tools).
QString frenchMessageText(const QString &key)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("MMediaFiles"), QStringLiteral("Fichiers multimedia")},
        {QStringLiteral("Sounds"), QStringLiteral("Sons")},
        {QStringLiteral("Videos"), QStringLiteral("Videos")},
        {QStringLiteral("AllFiles"), QStringLiteral("Tous fichiers")},
        {QStringLiteral("Continue?"), QStringLiteral("Continuer ?")},
    };
    // A key without a text is returned as it is, so the user sees the key and not an empty string.
    return texts.value(key, key);
}

QToolButton *flatButton(QWidget *parent, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    return button;
}

const QColor Navy(0, 0, 128);
} // namespace

// The panel is a black ground for a video widget that starts hidden and empty; placeVideo gives it
// a place and shows it.
TPanelVideo::TPanelVideo(QWidget *parent) : QWidget(parent), m_video(new QVideoWidget(this))
{
    setObjectName(QStringLiteral("PanelVideo"));
    m_video->setObjectName(QStringLiteral("VideoPanel"));
    // The widget may stretch the picture to its own rectangle, as the rectangle handed to
    // placeVideo already has the wanted proportions.
    m_video->setAspectRatioMode(Qt::IgnoreAspectRatio);
    m_video->setGeometry(0, 0, 0, 0);
    m_video->hide();
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}

// The video widget is a native window: with no video it is hidden, not left
// at a size of nothing that the window system cannot give it.
void TPanelVideo::placeVideo(const QRect &rect)
{
    m_video->setGeometry(rect);
    m_video->setVisible(!rect.isEmpty());
}

void TPanelVideo::takeVideo()
{
    // Changing the parent hides a widget, so nothing is done when the video is already here; after
    // a real move placeVideo has to show it again.
    if (m_video->parentWidget() != this)
        m_video->setParent(this);
}

void TPanelVideo::resizeEvent(QResizeEvent *event)
{
    // The base class goes first; the signal then lets the form place the video for the new size,
    // which the panel cannot work out itself.
    QWidget::resizeEvent(event);
    emit resized();
}

// The initialisers depend on one another: m_services has to be set before m_mixer, which takes the
// mixer out of it and falls back on the system's one when none is given. The session must exist
// before buildWindow, which hands its playlist to the list view.
TMMViewerMainForm::TMMViewerMainForm(TMMViewerServices services, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_services(std::move(services))
    , m_mixer(m_services.mixer ? std::move(m_services.mixer) : Platform::createSystemMixer())
    , m_session(new MediaSession(this))
    , m_screenVideoView(nullptr)
    , m_treeModel(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("MMViewerMainForm"));
    // Closing frees the form, so a pointer kept elsewhere is dead after that; viewerClosed tells
    // its holder in time.
    setAttribute(Qt::WA_DeleteOnClose);
    // Comes before the rest, as the code below fills and connects the widgets made here.
    buildWindow();

    // Mixer: the destinations, or one error box and volume controls that do nothing.
    if (m_mixer->mixerCount() > 0) {
        ComboBox1->addItems(m_mixer->destinations());
        connectMixer();
        if (ComboBox1->count() > 0) {
            ComboBox1->setCurrentIndex(0);
            // Called directly, as setting an index that is already current emits no signal.
            ComboBox1Change(0);
        }
    } else {
        // Said once the window is built: a modal box here would run the event
        // loop over half-made video widgets.
        QMetaObject::invokeMethod(
            this, [this] { showMessage(QMessageBox::Critical, tr("No mixer present in the system !")); },
            Qt::QueuedConnection);
    }
    MixerUpdating = false;

    // The items go in unsorted and in the order of FilterItems, because FilterComboBoxChange uses
    // the box's index to look up the masks. The first one reads "Fichiers multimedia
    // *.wav;*.mid;..." with the built-in texts.
    for (const FilterItem &item : FilterItems())
        FilterComboBox->addItem(messageText(QLatin1String(item.key)) + QLatin1Char(' ') + QLatin1String(item.masks));
    FilterComboBox->setCurrentIndex(0);
    PageControl1->setCurrentWidget(TabSheetPreview);

    // Made without a parent, so it is a window of its own that stays visible while this form is
    // hidden; closeEvent or the destructor has to delete it.
    m_screenVideoView = new TScreenVideoViewForm;
    m_screenVideoView->ViewerWindow = this;

    m_session->player()->setVideoOutput(PanelVideo->videoWidget());
    // Runs for each frame the sink receives and hands over the size alone, so that the session can
    // learn the video's dimensions from the picture itself.
    connect(PanelVideo->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, m_session,
            [this](const QVideoFrame &frame) { m_session->videoFrameSized(frame.size()); });
    connect(m_session, &MediaSession::displayChanged, this, &TMMViewerMainForm::sessionDisplayChanged);
    // A new size can concern either place: PanelVideoResize does nothing unless the session shows
    // the video in the panel, and the separate window is refitted only while visible.
    connect(m_session, &MediaSession::videoSizeChanged, this, [this] {
        PanelVideoResize();
        if (m_screenVideoView->isVisible())
            m_screenVideoView->FitVideo();
    });
    connect(m_session, &MediaSession::readoutsChanged, this, &TMMViewerMainForm::showReadouts);
    connect(m_session, &MediaSession::buttonsChanged, this, [this] {
        MediaPlayer1->setEnabledButtons(m_session->enabledButtons());
        UpdatePlaylistButtons();
    });
    connect(m_session, &MediaSession::stateChanged, this, &TMMViewerMainForm::UpdatePlaylistButtons);
    connect(m_session, &MediaSession::errorRaised, this,
            [this](const QString &text) { showMessage(QMessageBox::Critical, text); });

    setWindowTitle(tr("Multimedia Viewer"));
    // The size is set before the move, as rect() is used to centre the window. On a 1920 x 1080
    // screen at the origin the centres are (959, 539) and (299, 219), which puts the corner at
    // (660, 320).
    resize(600, 440);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    UpdatePlaylistButtons();
}

// After a normal close, closeEvent has already done these steps: shutDown is then called a second
// time and the delete meets a null pointer. They are repeated for a form that is deleted without
// being closed.
TMMViewerMainForm::~TMMViewerMainForm()
{
    m_session->shutDown();
    // Must come before the delete: a video widget still inside the separate window would be
    // destroyed with it as its child.
    PanelVideo->takeVideo();
    delete m_screenVideoView;
}

// Lays the window out from top to bottom: tool bar, folders and files, pages with read-outs and
// volume, position slider, player buttons. The texts come last through retranslate, which touches
// widgets of all the pages.
void TMMViewerMainForm::buildWindow()
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(3);

    // The bar above the folders.
    auto *bar = new QHBoxLayout;
    FilterComboBox = new QComboBox(this);
    FilterComboBox->setObjectName(QStringLiteral("FilterComboBox"));
    FilterComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(FilterComboBox);
    UpOneLevelBtn = flatButton(this, "UpOneLevelBtn");
    UpOneLevelBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    SpeedButton1 = flatButton(this, "SpeedButton1");
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    LargeIconsBtn = flatButton(this, "LargeIconsBtn");
    LargeIconsBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SmallIconsBtn = flatButton(this, "SmallIconsBtn");
    SmallIconsBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    ListBtn = flatButton(this, "ListBtn");
    ListBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    DetailsBtn = flatButton(this, "DetailsBtn");
    DetailsBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    auto *viewGroup = new QButtonGroup(this);
    int tag = 0;
    // The tags 0 to 3 are passed to TMediaFileList as view styles, so this order must match its
    // ViewStyle enum: large icons, small icons, list, details.
    for (QToolButton *button : {LargeIconsBtn, SmallIconsBtn, ListBtn, DetailsBtn}) {
        button->setCheckable(true);
        viewGroup->addButton(button, tag++);
    }
    // Matches the style the file list starts with.
    SmallIconsBtn->setChecked(true);
    connect(viewGroup, &QButtonGroup::idClicked, this, &TMMViewerMainForm::ViewStyleBtnClick);
    for (QToolButton *button : {UpOneLevelBtn, SpeedButton1, LargeIconsBtn, SmallIconsBtn, ListBtn, DetailsBtn})
        bar->addWidget(button);
    bar->addStretch();
    top->addLayout(bar);

    // Folders and files.
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    PTShellTree1 = new QTreeView(splitter);
    PTShellTree1->setObjectName(QStringLiteral("PTShellTree1"));
    // Folders, and the discs an audio CD can be read from: drives and disc images.
    m_treeModel->setFilter(QDir::AllDirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    // These patterns hold for files only: AllDirs exempts folders from them, and System lets
    // device files such as sr0 through.
    m_treeModel->setNameFilters(
        {QStringLiteral("*.cue"), QStringLiteral("*.toc"), QStringLiteral("*.nrg"), QStringLiteral("sr[0-9]*")});
    // Files that do not match are hidden; with true they would stay in the tree, greyed out.
    m_treeModel->setNameFilterDisables(false);
    // Needed for renaming in the tree, which the edit triggers below start.
    m_treeModel->setReadOnly(false);
    m_treeModel->setRootPath(QDir::rootPath());
    PTShellTree1->setModel(m_treeModel);
    PTShellTree1->setRootIndex(m_treeModel->index(QDir::rootPath()));
    PTShellTree1->setHeaderHidden(true);
    // Leaves the name column alone, the details being shown in the file list.
    for (int column = 1; column < m_treeModel->columnCount(); ++column)
        PTShellTree1->hideColumn(column);
    PTShellTree1->setDragEnabled(true);
    PTShellTree1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Connected after setModel, as that call gives the tree a new selection model.
    connect(PTShellTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMMViewerMainForm::PTShellTree1Change);
    // The model reads folders in the background: once a folder above the
    // current one is read, the current one can be scrolled to.
    connect(m_treeModel, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
        const QString current = treeFolder();
        // With "/home/music" current, the loading of "/home" scrolls and that of "/usr" does not.
        // Without a current folder the text is empty and nothing happens.
        if (current.startsWith(path))
            PTShellTree1->scrollTo(PTShellTree1->currentIndex());
    });
    PTShellList1 = new TMediaFileList(splitter);
    PTShellList1->setObjectName(QStringLiteral("PTShellList1"));
    connect(PTShellList1, &TMediaFileList::selectionChanged, this, &TMMViewerMainForm::PTShellList1SelectionChange);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    top->addWidget(splitter, 1);

    // The pages, and the read-outs with the volume beside them.
    auto *middle = new QHBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetPreview = new QWidget;
    TabSheetPreview->setObjectName(QStringLiteral("TabSheetPreview"));
    auto *previewLayout = new QVBoxLayout(TabSheetPreview);
    previewLayout->setContentsMargins(2, 2, 2, 2);
    PanelVideoParent = new QFrame(TabSheetPreview);
    PanelVideoParent->setObjectName(QStringLiteral("PanelVideoParent"));
    PanelVideoParent->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *videoLayout = new QVBoxLayout(PanelVideoParent);
    videoLayout->setContentsMargins(1, 1, 1, 1);
    PanelVideo = new TPanelVideo(PanelVideoParent);
    videoLayout->addWidget(PanelVideo);
    connect(PanelVideo, &TPanelVideo::resized, this, &TMMViewerMainForm::PanelVideoResize);
    previewLayout->addWidget(PanelVideoParent);
    // The tab gets its text in retranslate, so that a change of language goes the same way as the
    // first setting.
    PageControl1->addTab(TabSheetPreview, QString());
    buildPlaylistPage();
    buildVolumesPage();
    middle->addWidget(PageControl1, 1);

    auto *navy = new QFrame(this);
    navy->setObjectName(QStringLiteral("PanelMarquees"));
    QPalette navyPalette = navy->palette();
    navyPalette.setColor(QPalette::Window, Navy);
    navy->setPalette(navyPalette);
    navy->setAutoFillBackground(true);
    auto *marquees = new QVBoxLayout(navy);
    marquees->setContentsMargins(4, 4, 4, 4);
    marquees->setSpacing(3);
    // The two arrays run in parallel: the name and the member at the same position belong to one
    // marquee.
    const char *names[] = {"MarqueeName", "MarqueeTime", "MarqueeLength", "MarqueeProgress"};
    TLedMarquee **targets[] = {&MarqueeName, &MarqueeTime, &MarqueeLength, &MarqueeProgress};
    for (int i = 0; i < 4; ++i) {
        auto *marquee = new TLedMarquee(navy);
        marquee->setObjectName(QLatin1String(names[i]));
        marquee->setPipSize(2);
        marquee->setColors(Qt::black, QColor(0, 255, 0), QColor(0, 0, 160));
        marquee->setMinimumWidth(150);
        // Pips of 2 make a step of 3, so 27 pixels hold 9 rows: the 7 of a character with one free
        // above and below.
        marquee->setFixedHeight(27);
        marquees->addWidget(marquee);
        *targets[i] = marquee;
    }
    MarqueeProgress->setProgressMode(true);
    // Replaces the height set in the loop; 9 pixels give a bar of 3 rows of pips.
    MarqueeProgress->setFixedHeight(9);
    MarqueeProgress->setMaximum(100);
    marquees->addStretch();
    navy->setMaximumWidth(230);
    middle->addWidget(navy);
    RxSliderVol2 = new QSlider(Qt::Vertical, this);
    RxSliderVol2->setObjectName(QStringLiteral("RxSliderVol2"));
    RxSliderVol2->setRange(0, 65535);
    RxSliderVol2->setEnabled(false);
    middle->addWidget(RxSliderVol2);
    top->addLayout(middle, 1);

    RxSlider1 = new QSlider(Qt::Horizontal, this);
    RxSlider1->setObjectName(QStringLiteral("RxSlider1"));
    // An empty range until showReadouts sets the maximum the session reports.
    RxSlider1->setRange(0, 0);
    RxSlider1->installEventFilter(this);
    // These two signals cover the handle; a press in the groove does not raise them and is caught
    // by eventFilter instead.
    connect(RxSlider1, &QSlider::sliderPressed, this, [this] { m_session->setSliderDragging(true); });
    connect(RxSlider1, &QSlider::sliderReleased, this, [this] { m_session->setSliderDragging(false); });
    connect(RxSlider1, &QSlider::valueChanged, this, &TMMViewerMainForm::RxSlider1Change);
    top->addWidget(RxSlider1);

    MediaPlayer1 = new TMediaPlayerBar(this);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    connect(MediaPlayer1, &TMediaPlayerBar::Click, this, &TMMViewerMainForm::MediaPlayer1Click);
    top->addWidget(MediaPlayer1);

    connect(FilterComboBox, &QComboBox::currentIndexChanged, this, &TMMViewerMainForm::FilterComboBoxChange);
    connect(UpOneLevelBtn, &QToolButton::clicked, this, &TMMViewerMainForm::UpOneLevelBtnClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMMViewerMainForm::SpeedButton1Click);
    retranslate();
}

void TMMViewerMainForm::buildPlaylistPage()
{
    TabSheetPlayList = new QWidget;
    TabSheetPlayList->setObjectName(QStringLiteral("TabSheetPlayList"));
    auto *layout = new QHBoxLayout(TabSheetPlayList);
    layout->setContentsMargins(2, 2, 2, 2);
    TextListBox1 = new QListView(TabSheetPlayList);
    TextListBox1->setObjectName(QStringLiteral("TextListBox1"));
    TextListBox1->setModel(m_session->playlist());
    TextListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    TextListBox1->setDragDropMode(QAbstractItemView::DragDrop);
    TextListBox1->setDefaultDropAction(Qt::CopyAction);
    TextListBox1->setDropIndicatorShown(true);
    // The view and the playlist each report a new selection to the other. The comparison in the
    // second handler ends the round: once the view already shows the row as current and selected,
    // nothing more is set. Keep it when changing either side.
    connect(TextListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { m_session->playlist()->setSelected(current.row()); });
    connect(m_session->playlist(), &MediaPlaylist::selectedChanged, this, [this](int row) {
        const QModelIndex index = m_session->playlist()->index(row);
        if (TextListBox1->currentIndex() != index || !TextListBox1->selectionModel()->isSelected(index))
            TextListBox1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    });
    // Entries can also change without a click on these buttons, by a drop for instance, so the
    // buttons follow the model's signal.
    connect(m_session->playlist(), &MediaPlaylist::entriesChanged, this, &TMMViewerMainForm::UpdatePlaylistButtons);
    layout->addWidget(TextListBox1, 1);

    auto *buttons = new QVBoxLayout;
    SpeedButtonPlayListAdd = flatButton(TabSheetPlayList, "SpeedButtonPlayListAdd");
    SpeedButtonPlayListRemove = flatButton(TabSheetPlayList, "SpeedButtonPlayListRemove");
    SpeedButtonNext = flatButton(TabSheetPlayList, "SpeedButtonNext");
    SpeedButtonNext->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SpeedButtonPrevious = flatButton(TabSheetPlayList, "SpeedButtonPrevious");
    SpeedButtonPrevious->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    SpeedButtonPlayListClear = flatButton(TabSheetPlayList, "SpeedButtonPlayListClear");
    SpeedButtonPlayListClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    SpeedButtonPlayList = flatButton(TabSheetPlayList, "SpeedButtonPlayList");
    SpeedButtonVideoScreenForm = flatButton(TabSheetPlayList, "SpeedButtonVideoScreenForm");
    SpeedButtonVideoScreenForm->setCheckable(true);
    auto *moves = new QHBoxLayout;
    moves->addWidget(SpeedButtonPrevious);
    moves->addWidget(SpeedButtonNext);
    moves->addWidget(SpeedButtonPlayListClear);
    for (QToolButton *button : {SpeedButtonPlayListAdd, SpeedButtonPlayListRemove}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(button);
    }
    buttons->addLayout(moves);
    for (QToolButton *button : {SpeedButtonPlayList, SpeedButtonVideoScreenForm}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // SpeedButtonVideoScreenForm is left out: the choice of window can be made while the playlist
    // is still empty. The others wait for UpdatePlaylistButtons.
    for (QToolButton *button : {SpeedButtonPlayListAdd, SpeedButtonPlayListRemove, SpeedButtonNext, SpeedButtonPrevious,
                                SpeedButtonPlayListClear, SpeedButtonPlayList})
        button->setEnabled(false);

    connect(SpeedButtonPlayListAdd, &QToolButton::clicked, this, &TMMViewerMainForm::SpeedButtonPlayListAddClick);
    connect(SpeedButtonPlayListRemove, &QToolButton::clicked, this, &TMMViewerMainForm::SpeedButtonPlayListRemoveClick);
    connect(SpeedButtonNext, &QToolButton::clicked, this, &TMMViewerMainForm::SpeedButtonNextClick);
    connect(SpeedButtonPrevious, &QToolButton::clicked, this, &TMMViewerMainForm::SpeedButtonPreviousClick);
    connect(SpeedButtonPlayListClear, &QToolButton::clicked, this, &TMMViewerMainForm::SpeedButtonPlayListClearClick);
    connect(SpeedButtonPlayList, &QToolButton::clicked, this, &TMMViewerMainForm::SpeedButtonPlayListClick);
    // toggled, not clicked, so the handler gets the new state and also runs when code changes it.
    connect(SpeedButtonVideoScreenForm, &QToolButton::toggled, this,
            &TMMViewerMainForm::SpeedButtonVideoScreenFormClick);
    PageControl1->addTab(TabSheetPlayList, QString());
}

// Runs at the end of buildWindow and again on each change of language, so it may only set texts
// and must find every widget in place. The tabs are looked up by page, which leaves their order
// free.
void TMMViewerMainForm::retranslate()
{
    PageControl1->setTabText(PageControl1->indexOf(TabSheetPreview), tr("Preview"));
    PageControl1->setTabText(PageControl1->indexOf(TabSheetPlayList), tr("PlayList"));
    PageControl1->setTabText(PageControl1->indexOf(TabSheet1), tr("Volumes"));
    UpOneLevelBtn->setToolTip(tr("Dossier parent"));
    SpeedButton1->setToolTip(tr("Nouveau dossier"));
    LargeIconsBtn->setToolTip(tr("Grandes icônes"));
    SmallIconsBtn->setToolTip(tr("Petites icônes"));
    ListBtn->setToolTip(tr("Liste"));
    DetailsBtn->setToolTip(tr("Détails"));
    SpeedButtonPlayListAdd->setText(tr("Ajouter"));
    SpeedButtonPlayListAdd->setToolTip(tr("Ajoute les éléments sélectionnés à la playlist"));
    SpeedButtonPlayListRemove->setText(tr("Enlever"));
    SpeedButtonPlayListRemove->setToolTip(tr("Enlève l'éléments sélectionné de la playlist."));
    SpeedButtonNext->setToolTip(tr("Descend l'élément sélectionné d'un niveau."));
    SpeedButtonPrevious->setToolTip(tr("Remonte l'élément sélectionné d'un niveau"));
    SpeedButtonPlayListClear->setToolTip(tr("Efface le contenu de la playlist."));
    SpeedButtonPlayList->setText(tr("Jouer playlist"));
    SpeedButtonPlayList->setToolTip(tr("Joue la playlist.\r\nLes fichiers multimédia de la playlist\r\nseront lus."));
    SpeedButtonVideoScreenForm->setText(tr("Fenêtre vidéos"));
    SpeedButtonVideoScreenForm->setToolTip(tr("Les videos de la playlist seront lues\r\ndans une fenêtre "
                                              "séparée.\r\nLa vidéo sera redimensionnée\r\nautomatiquement."));
    Label1->setText(tr("Volume:"));
    Label2->setText(tr("Mute/Select:"));
}

void TMMViewerMainForm::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed while the program runs.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// The owner's function has priority; the built-in French texts serve when none was given.
QString TMMViewerMainForm::messageText(const QString &key) const
{
    return m_services.messageText ? m_services.messageText(key) : frenchMessageText(key);
}

// The owner's function has priority here too. The box used without it is modal and returns only
// once the user has closed it.
void TMMViewerMainForm::showMessage(QMessageBox::Icon icon, const QString &text)
{
    if (m_services.messageBox) {
        m_services.messageBox(icon, text);
        return;
    }
    QMessageBox box(icon, windowTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

void TMMViewerMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The form is hidden and shown again whenever the video moves to its own window and back; the
    // flag keeps those later shows from applying the filter anew.
    if (!m_filterApplied) {
        m_filterApplied = true;
        FilterComboBoxChange(FilterComboBox->currentIndex());
    }
}

// The order matters: playing stops while the video widget still exists, the widget returns to the
// panel, and only then is the separate window deleted. The pointer is cleared so that
// sessionDisplayChanged and the destructor see that the window is gone.
void TMMViewerMainForm::closeEvent(QCloseEvent *event)
{
    if (isMinimized())
        showNormal();
    m_session->shutDown();
    PanelVideo->takeVideo();
    delete m_screenVideoView;
    m_screenVideoView = nullptr;
    emit viewerClosed();
    event->accept();
}

// Makes folder the tree's current one, with its ancestors opened, and brings the file list along.
// A path the tree model does not know, an empty one included, changes nothing.
void TMMViewerMainForm::setFolder(const QString &folder)
{
    const QModelIndex index = m_treeModel->index(QDir::cleanPath(folder));
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        PTShellTree1->expand(parent);
    PTShellTree1->setCurrentIndex(index);
    PTShellTree1->scrollTo(index);
    // The tree signals only a real change of the current item; the direct call also brings the
    // list into step when folder was current already. After a signal it finds the same path and
    // does not set it twice.
    PTShellTree1Change();
}

// The folder the list shows, while treeFolder gives the tree's current path; PTShellTree1Change
// makes the two agree.
QString TMMViewerMainForm::folder() const
{
    return PTShellList1->model()->folder();
}

// Can also be the path of a file, as the tree lists disc images and drives; empty when nothing is
// current.
QString TMMViewerMainForm::treeFolder() const
{
    const QModelIndex index = PTShellTree1->currentIndex();
    return index.isValid() ? m_treeModel->filePath(index) : QString();
}

void TMMViewerMainForm::FilterComboBoxChange(int index)
{
    const QList<FilterItem> &items = FilterItems();
    // A box without items reports -1, which leaves the masks as they are.
    if (index >= 0 && index < items.size())
        PTShellList1->model()->setMasks(QLatin1String(items[index].masks));
}

// Carries the tree's path over to the file list. The comparison spares the list a second setting
// of the same folder, as happens after setFolder.
void TMMViewerMainForm::PTShellTree1Change()
{
    const QString path = treeFolder();
    if (path != PTShellList1->model()->folder())
        PTShellList1->model()->setFolder(path);
    // There is nothing above the root, and no parent without a current folder.
    UpOneLevelBtn->setEnabled(!path.isEmpty() && QDir(path) != QDir::root());
    UpdatePlaylistButtons();
}

void TMMViewerMainForm::UpOneLevelBtnClick()
{
    const QModelIndex parent = PTShellTree1->currentIndex().parent();
    // Stops at the tree's root: its parent is not a place the tree shows.
    if (parent.isValid() && parent != PTShellTree1->rootIndex().parent())
        setFolder(m_treeModel->filePath(parent));
}

// Makes a folder with a free name in the folder the list shows: "Nouveau dossier", then "Nouveau
// dossier (2)", "Nouveau dossier (3)" and so on.
void TMMViewerMainForm::SpeedButton1Click()
{
    // The list may stand on a disc image or a drive, where no folder can be made.
    const QString where = folder();
    if (!QFileInfo(where).isDir())
        return;
    const QString base = tr("Nouveau dossier");
    QString name = base;
    for (int n = 2; QFileInfo::exists(where + QLatin1Char('/') + name); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    if (!QDir(where).mkdir(name))
        showMessage(QMessageBox::Warning, tr("Impossible de créer le dossier %1").arg(name));
}

void TMMViewerMainForm::ViewStyleBtnClick(int tag)
{
    PTShellList1->setViewStyle(tag);
}

// Plays a file as soon as it is the only one selected, but only with the preview page in front; on
// the other pages files can be selected for the playlist without starting one. The buttons are
// updated before the early returns, as adding depends on the selection on any page.
void TMMViewerMainForm::PTShellList1SelectionChange()
{
    UpdatePlaylistButtons();
    if (PageControl1->currentWidget() != TabSheetPreview)
        return;
    const QList<int> rows = PTShellList1->selectedRows();
    if (rows.size() != 1)
        return;
    const QString path = PTShellList1->model()->filePath(rows.first());
    // The second test keeps the file that is already loaded from starting again when the selection
    // returns to it.
    if (MediaSession::MediaExists(path) && path != m_session->FileName())
        PlayFile(path);
}

// Works the button states out afresh from the session, the playlist and the selection, so it can
// be called at any time and in any order. Moving an entry needs at least two; starting the
// playlist needs one and nothing playing.
void TMMViewerMainForm::UpdatePlaylistButtons()
{
    const int entries = m_session->playlist()->count();
    SpeedButtonPlayListAdd->setEnabled(!PTShellList1->selectedRows().isEmpty());
    SpeedButtonPlayList->setEnabled(entries > 0 && !m_session->Playing());
    SpeedButtonPlayListRemove->setEnabled(entries > 0);
    SpeedButtonPlayListClear->setEnabled(entries > 0);
    SpeedButtonNext->setEnabled(entries >= 2);
    SpeedButtonPrevious->setEnabled(entries >= 2);
}

void TMMViewerMainForm::SpeedButtonPlayListAddClick()
{
    QString where = treeFolder();
    // Trailing slashes go first and one is then added, so "/music/" and "/music" both give
    // "/music/". The root keeps its single slash, which the length test protects, and gives
    // "/a.wav", not "//a.wav".
    while (where.size() > 1 && where.endsWith(QLatin1Char('/')))
        where.chop(1);
    if (where != QLatin1String("/"))
        where += QLatin1Char('/');
    const QList<int> rows = PTShellList1->selectedRows();
    // selectedRows is sorted, so the files join the playlist in list order whatever the order of
    // the clicks; a path that MediaExists rejects is passed over.
    for (int row : rows) {
        const QString path = where + PTShellList1->model()->fileName(row);
        if (MediaSession::MediaExists(path))
            m_session->playlist()->append(path);
    }
    UpdatePlaylistButtons();
}

void TMMViewerMainForm::SpeedButtonPlayListRemoveClick()
{
    m_session->playlist()->removeSelected();
    UpdatePlaylistButtons();
}

// Moves the selected entry one place down in the playlist; it does not skip to the next file,
// which is the player bar's task.
void TMMViewerMainForm::SpeedButtonNextClick()
{
    m_session->playlist()->moveSelectedDown();
}

void TMMViewerMainForm::SpeedButtonPreviousClick()
{
    m_session->playlist()->moveSelectedUp();
}

void TMMViewerMainForm::SpeedButtonPlayListClearClick()
{
    const QString text = tr("Cette opération efface le contenu de la playlist") + QStringLiteral(" !\r\n")
        + messageText(QStringLiteral("Continue?"));
    QMessageBox::StandardButton answer;
    if (m_services.confirm) {
        answer = m_services.confirm(text);
    } else {
        answer = QMessageBox::question(this, windowTitle(), text,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    // Only a clear yes empties the playlist; No, Cancel and closing the box keep it.
    if (answer == QMessageBox::Yes)
        m_session->playlist()->clear();
    UpdatePlaylistButtons();
}

void TMMViewerMainForm::SpeedButtonPlayListClick()
{
    m_session->PlayList();
    // Starting to play has to disable this very button, so the states are worked out again.
    UpdatePlaylistButtons();
}

// Records the choice in the session; the video itself moves when the session reports a new
// display.
void TMMViewerMainForm::SpeedButtonVideoScreenFormClick(bool down)
{
    m_session->setVideoWindowChosen(down);
}

void TMMViewerMainForm::MediaPlayer1Click(MediaSession::PlayerButton button)
{
    m_session->buttonClicked(button);
    UpdatePlaylistButtons();
}

void TMMViewerMainForm::RxSlider1Change(int value)
{
    // Receives the user's moves only: showReadouts blocks the slider's signals while it sets the
    // position, which would otherwise come back here as a request to jump.
    m_session->sliderChanged(value);
}

// A click in the groove jumps there and counts as a drag, as the slider of
// the desktop's players does.
bool TMMViewerMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the press before the slider does, so the drag is already marked when the
    // slider's value changes and RxSlider1Change passes it on.
    if (watched == RxSlider1 && event->type() == QEvent::MouseButtonPress)
        m_session->setSliderDragging(true);
    else if (watched == RxSlider1 && event->type() == QEvent::MouseButtonRelease)
        m_session->setSliderDragging(false);
    // The event is not swallowed, so the slider goes on to move its handle.
    return QWidget::eventFilter(watched, event);
}

// While the video is elsewhere its geometry belongs to the other window, so a resize of the panel
// must leave it alone.
void TMMViewerMainForm::PanelVideoResize()
{
    if (m_session->display() == MediaSession::Display::Panel)
        PanelVideo->placeVideo(ComputeVideoRect(PanelVideo->rect(), true));
}

// Moves the video between the two windows so that one of them is shown at a time. Both branches
// move the widget first, then change which window is visible.
void TMMViewerMainForm::sessionDisplayChanged(MediaSession::Display display, const QString &caption)
{
    // Null once closeEvent has run; a late signal from the session then has no window to switch
    // to.
    if (!m_screenVideoView)
        return;
    if (display == MediaSession::Display::Screen) {
        // One video widget, moved between the two windows: the player's
        // pipeline is not relinked while it plays.
        m_screenVideoView->setVideoWidget(PanelVideo->videoWidget());
        hide();
        m_screenVideoView->setWindowTitle(caption);
        if (!m_screenVideoView->isVisible())
            m_screenVideoView->show();
        // Fitted after the window is shown, when it has taken its size.
        m_screenVideoView->FitVideo();
    } else {
        PanelVideo->takeVideo();
        // Follows takeVideo at once, as the move to another parent has hidden the widget; this
        // gives it its place in the panel and shows it.
        PanelVideoResize();
        m_screenVideoView->hide();
        show();
    }
}

// Tells the session and nothing more; the windows are switched in sessionDisplayChanged.
void TMMViewerMainForm::ScreenVideoViewFormClose()
{
    m_session->videoWindowClosed();
}

// Copies the session's read-outs into the marquees and the position slider; it is run each time
// the session reports them changed.
void TMMViewerMainForm::showReadouts()
{
    const MediaSession::Readouts &r = m_session->readouts();
    MarqueeName->setText(r.name);
    MarqueeTime->setText(r.time);
    MarqueeLength->setText(r.length);
    MarqueeProgress->setMaximum(r.progressMax);
    MarqueeProgress->setProgress(r.progress);
    // Holds until the end of the method, so neither the new maximum nor the new value reaches
    // RxSlider1Change.
    const QSignalBlocker blocker(RxSlider1);
    // Set before the value, which the slider cuts to its range: with the maximum still 0, a
    // position of 1200 would become 0. The session counts in 64 bits and the slider in int, hence
    // the upper bound.
    RxSlider1->setMaximum(int(std::min<qint64>(r.sliderMax, std::numeric_limits<int>::max())));
    // During a drag the handle stays where the user holds it and does not follow the playing
    // position.
    if (!m_session->SliderDragging())
        RxSlider1->setValue(int(r.sliderValue));
    RxSlider1->setEnabled(r.sliderEnabled);
}
