/*
 * Shows the viewer's video widget in a top-level window of its own and keeps it placed as the
 * window changes. setVideoWidget only moves the widget in; FitVideo then gives it a rectangle and
 * makes it visible, on show, on resize and when a sizing item is chosen. Except when stretched,
 * the rectangle comes from the viewer's ComputeVideoRect, so ViewerWindow must be set for those
 * modes. Closing reports back to the viewer.
 */
#include "media/widgets/screenvideoview.h"

#include "media/widgets/mmviewermain.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QVideoWidget>

TScreenVideoViewForm::TScreenVideoViewForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , PopupMenuSizeVideo(new QMenu(this))
    , MenuItemVideoSizeProport(new QAction(this))
    , MenuItemVideoSizeNormal(new QAction(this))
    , MenuItemVideoSizeAdjusted(new QAction(this))
    , m_sizeGroup(new QActionGroup(this))
{
    setObjectName(QStringLiteral("ScreenVideoViewForm"));
    PopupMenuSizeVideo->setObjectName(QStringLiteral("PopupMenuSizeVideo"));
    MenuItemVideoSizeProport->setObjectName(QStringLiteral("MenuItemVideoSizeProport"));
    MenuItemVideoSizeNormal->setObjectName(QStringLiteral("MenuItemVideoSizeNormal"));
    MenuItemVideoSizeAdjusted->setObjectName(QStringLiteral("MenuItemVideoSizeAdjusted"));

    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    // An action group is exclusive by default, so checking one item unchecks the others and
    // FitVideo can rely on a single choice.
    for (QAction *item : {MenuItemVideoSizeProport, MenuItemVideoSizeNormal, MenuItemVideoSizeAdjusted}) {
        item->setCheckable(true);
        m_sizeGroup->addAction(item);
        PopupMenuSizeVideo->addAction(item);
        connect(item, &QAction::triggered, this, &TScreenVideoViewForm::MenuItemVideoSizeClick);
    }
    // setChecked does not emit triggered, so no placement is attempted here.
    MenuItemVideoSizeProport->setChecked(true);
    retranslate();

    resize(328, 267);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920 x 1080 screen the 328 x 267 window goes to 796, 407.
        move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    }
}

TScreenVideoViewForm::~TScreenVideoViewForm() = default;

void TScreenVideoViewForm::retranslate()
{
    MenuItemVideoSizeProport->setText(tr("proportionnelle"));
    MenuItemVideoSizeNormal->setText(tr("Taille normale"));
    MenuItemVideoSizeAdjusted->setText(tr("Ajuster à la fenêtre"));
}

void TScreenVideoViewForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void TScreenVideoViewForm::setVideoWidget(QVideoWidget *video)
{
    m_video = video;
    // Reparenting hides a widget, so a video that is already here is left alone.
    if (m_video && m_video->parentWidget() != this)
        m_video->setParent(this);
}

// The parent is checked as well as the pointer, because the viewer can take the widget back while
// m_video still points to it.
QVideoWidget *TScreenVideoViewForm::videoWidget() const
{
    return m_video && m_video->parentWidget() == this ? m_video.data() : nullptr;
}

void TScreenVideoViewForm::FitVideo()
{
    QVideoWidget *video = videoWidget();
    if (!video)
        return;
    Fitting = true;
    QRect target;
    if (MenuItemVideoSizeAdjusted->isChecked()) {
        // The window's outer size: the video reaches under the frame's edges.
        target = QRect(0, 0, frameGeometry().width(), frameGeometry().height());
    } else if (ViewerWindow) {
        // The normal size passes true for Fit, the proportional one false. Without a viewer the
        // target stays empty and the video is hidden below.
        target = ViewerWindow->ComputeVideoRect(rect(), MenuItemVideoSizeNormal->isChecked());
    }
    video->setGeometry(target);
    video->setVisible(!target.isEmpty());
    Fitting = false;
}

void TScreenVideoViewForm::MenuItemVideoSizeClick()
{
    FitVideo();
}

void TScreenVideoViewForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FitVideo();
}

void TScreenVideoViewForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitVideo();
}

void TScreenVideoViewForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Goes through close() so that closeEvent also tells the viewer.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The viewer is called while the window is still visible; Qt hides it after the handler returns.
void TScreenVideoViewForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (ViewerWindow)
        ViewerWindow->ScreenVideoViewFormClose();
}

void TScreenVideoViewForm::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once; the choice arrives later through triggered.
    PopupMenuSizeVideo->popup(event->globalPos());
}
