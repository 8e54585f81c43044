/*
 * Builds a frameless dialog of fixed width and switches it between a short and a tall form. The
 * constructor creates the widgets, fills in the texts and addresses, hides the rows of an address
 * the build does not give, then calls retranslateUi and setCreditsShown(true), which need the
 * widgets to exist. Mouse events of the two link labels go through eventFilter, which opens the
 * address and consumes them; a press or key that reaches the dialog itself closes it. paintEvent
 * draws the coloured band and the frame behind the child widgets, so its measures must agree with
 * the layout margins.
 */
#include "app/pictavosplash.h"

#include "ui/appicons.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#ifndef VISTELLO_MAKER_EMAIL
// Used when the build does not define the macro. An override must be a string literal as well,
// because makerEmail puts it into QStringLiteral; the same holds for the two macros below.
#define VISTELLO_MAKER_EMAIL ""
#endif
#ifndef VISTELLO_MAKER_URL
#define VISTELLO_MAKER_URL ""
#endif
#ifndef VISTELLO_VERSION
#define VISTELLO_VERSION "0"
#endif

namespace
{

constexpr int FullWidth = 333;
constexpr int ShortHeight = 224;
// The 120 pixels more than ShortHeight are the room the credits panel gets.
constexpr int AboutHeight = 344;
// Shared by the header widget and the band painted behind it; the two must keep the same height.
constexpr int HeaderHeight = 96;

// Gives a plain label the look of a link through its palette and font. The label does not react to
// clicks by itself: the constructor installs the dialog as its event filter for that.
QLabel *linkLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setCursor(Qt::PointingHandCursor);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

} // namespace

// Each widget has the dialog or one of its children as parent, so Qt deletes them all with the
// dialog.
TPictavoSplashForm::TPictavoSplashForm(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("TPictavoSplashForm"));
    setWindowTitle(QStringLiteral("Vistello"));
    // The height is left to setCreditsShown, called at the end.
    setFixedWidth(FullWidth);

    // The product name twice: a soft shadow behind the name itself.
    auto *header = new QWidget(this);
    header->setFixedHeight(HeaderHeight);
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPixelSize(40);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    nameFont.setUnderline(true);
    // Created before LabelName, so it lies below it in the stacking order. Its place is 2 pixels
    // further right and down (102, 22 against 100, 20), which leaves the shadow's edge visible.
    LabelName2 = new QLabel(header);
    LabelName2->setObjectName(QStringLiteral("LabelName2"));
    LabelName2->setFont(nameFont);
    LabelName2->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 70);"));
    LabelName2->setGeometry(102, 22, 230, 56);
    LabelName = new QLabel(header);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    LabelName->setFont(nameFont);
    LabelName->setStyleSheet(QStringLiteral("color: white;"));
    LabelName->setGeometry(100, 20, 230, 56);
    auto *logo = new QLabel(header);
    logo->setPixmap(QPixmap::fromImage(AppIcons::applicationImage(64 * 2))
                        .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setGeometry(22, 16, 64, 64);

    // The one version number of the build, the one --version prints.
    m_version = new QLabel(QStringLiteral("Version : ") + QStringLiteral(VISTELLO_VERSION), this);
    m_version->setObjectName(QStringLiteral("LabelVersion"));
    m_lastVersion = new QLabel(this);
    m_urlCaption = new QLabel(QStringLiteral("URL :"), this);
    m_emailCaption = new QLabel(QStringLiteral("Email :"), this);
    LabelUrl = linkLabel(QString(), this);
    LabelUrl->setObjectName(QStringLiteral("LabelUrl"));
    LabelEmail = linkLabel(QString(), this);
    LabelEmail->setObjectName(QStringLiteral("LabelEmail"));
    LabelNotice = new QLabel(this);
    LabelNotice->setObjectName(QStringLiteral("LabelNotice"));
    LabelNotice->setWordWrap(true);
    QFont small = LabelNotice->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    LabelNotice->setFont(small);

    PanelCredits = new QWidget(this);
    PanelCredits->setObjectName(QStringLiteral("PanelCredits"));
    MemoCredits = new QPlainTextEdit(PanelCredits);
    MemoCredits->setObjectName(QStringLiteral("MemoCredits"));
    MemoCredits->setReadOnly(true);
    MemoCredits->setPlainText(creditsText());
    // The memo lives inside the panel, so hiding PanelCredits hides both.
    auto *creditsLayout = new QVBoxLayout(PanelCredits);
    creditsLayout->setContentsMargins(0, 0, 0, 0);
    creditsLayout->addWidget(MemoCredits);

    auto *details = new QGridLayout;
    details->setContentsMargins(22, 8, 22, 4);
    details->setHorizontalSpacing(8);
    details->setVerticalSpacing(4);
    details->addWidget(m_version, 0, 0, 1, 2);
    details->addWidget(m_lastVersion, 1, 0, 1, 2);
    details->addWidget(m_urlCaption, 2, 0);
    details->addWidget(LabelUrl, 2, 1);
    details->addWidget(m_emailCaption, 3, 0);
    details->addWidget(LabelEmail, 3, 1);
    // The address column takes the spare width, which keeps the captions narrow and the addresses
    // close to them.
    details->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    // The one-pixel margin at the top and sides keeps the children off the frame line that
    // paintEvent draws along the edge.
    layout->setContentsMargins(1, 1, 1, 10);
    layout->setSpacing(4);
    layout->addWidget(header);
    layout->addLayout(details);
    auto *noticeLayout = new QVBoxLayout;
    noticeLayout->setContentsMargins(22, 0, 22, 0);
    noticeLayout->addWidget(LabelNotice);
    // With the only stretch in this column, the credits panel takes the height that the notice
    // leaves over.
    noticeLayout->addWidget(PanelCredits, 1);
    layout->addLayout(noticeLayout, 1);

    LabelName->setText(QStringLiteral("Vistello"));
    LabelName2->setText(QStringLiteral("Vistello"));
    LabelEmail->setText(makerEmail());
    LabelUrl->setText(makerUrl());
    // QLabel has no click signal for plain text, so the dialog watches the mouse events of both
    // labels.
    LabelEmail->installEventFilter(this);
    LabelUrl->installEventFilter(this);
    // A build that names no home for the project shows no address rather
    // than a made-up one.
    const bool url = !makerUrl().isEmpty(), email = !makerEmail().isEmpty();
    // The "last version" line introduces the web address, so it is shown or hidden together with
    // it.
    m_lastVersion->setVisible(url);
    m_urlCaption->setVisible(url);
    LabelUrl->setVisible(url);
    m_emailCaption->setVisible(email);
    LabelEmail->setVisible(email);
    retranslateUi();
    // A new form starts in its tall shape; setCreditsShown(false) afterwards gives the short one.
    setCreditsShown(true);
}

QString TPictavoSplashForm::makerEmail()
{
    return QStringLiteral(VISTELLO_MAKER_EMAIL);
}

QString TPictavoSplashForm::makerUrl()
{
    return QStringLiteral(VISTELLO_MAKER_URL);
}

QString TPictavoSplashForm::creditsText()
{
    return QStringLiteral("Vistello - GPL-3.0-or-later (see LICENSE)\n"
                          "Qt 6 - The Qt Company (LGPL-3)\n"
                          "libjpeg-turbo - The libjpeg-turbo Project (IJG, BSD)\n"
                          "libpng, zlib (libpng, zlib licences)\n"
                          "libtiff (BSD-style), giflib (MIT)\n"
                          "GraphicsMagick - GraphicsMagick Group (MIT-style)\n"
                          "libblkid - util-linux (LGPL-2.1+)\n"
                          "alsa-lib - the ALSA project (LGPL-2.1+)\n"
                          "libcdio, libcdio-paranoia (GPL-3+)\n"
                          "libemf2svg, libuemf (GPL-2), in the separate program vistello-emf2svg");
}

// The translation is looked up at each call, so retranslateUi gets the new language just by
// calling this again.
QString TPictavoSplashForm::noticeText()
{
    return tr("Ce programme est fourni tel quel, sans garantie d'aucune sorte. "
              "Faites des copies de vos images avant de les modifier.");
}

// The height must change before the move, because the centring uses height(). For an available
// area of 1920 x 1040 at the origin, the centre is (959, 519) and the tall form goes to (959 -
// 166, 519 - 172) = (793, 347). Without a screen the position stays as it is.
void TPictavoSplashForm::setCreditsShown(bool shown)
{
    PanelCredits->setVisible(shown);
    setFixedHeight(shown ? AboutHeight : ShortHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TPictavoSplashForm::retranslateUi()
{
    m_lastVersion->setText(QStringLiteral("Get last version at:"));
    LabelNotice->setText(noticeText());
}

// Qt sends LanguageChange when a translator is installed or removed; the base class still gets the
// event for its own work.
void TPictavoSplashForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TPictavoSplashForm::openWithBusyCursor(QLabel *label, const QUrl &url)
{
    label->setCursor(Qt::BusyCursor);
    QDesktopServices::openUrl(url);
    label->setCursor(Qt::PointingHandCursor);
}

void TPictavoSplashForm::LabelEmailClick()
{
    openWithBusyCursor(LabelEmail, QUrl(QStringLiteral("mailto:") + makerEmail()));
}

void TPictavoSplashForm::LabelUrlClick()
{
    openWithBusyCursor(LabelUrl, QUrl(makerUrl()));
}

// Opens the link on the release of any mouse button. Returning true ends the event's delivery;
// events not handled here go on to the label as usual.
bool TPictavoSplashForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == LabelEmail) {
            LabelEmailClick();
            return true;
        }
        if (watched == LabelUrl) {
            LabelUrlClick();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && (watched == LabelEmail || watched == LabelUrl))
        return true; // the link's own click, not one on the background
    return QDialog::eventFilter(watched, event);
}

// Qt passes a mouse press that a child ignores up to its parent, so a press on a plain label such
// as the product name arrives here too.
void TPictavoSplashForm::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    close();
}

// The base class is not called, so QDialog's own handling of Escape and Enter does not run; those
// keys close the window like the others that arrive here.
void TPictavoSplashForm::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    close();
}

void TPictavoSplashForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QLinearGradient band(0, 0, width(), HeaderHeight);
    band.setColorAt(0, QColor(0x3a, 0x8d, 0xf2));
    band.setColorAt(1, QColor(0x16, 0xb5, 0xa3));
    // One row more than the header: the layout's top margin puts the header on rows 1 to 96, and
    // the band covers rows 0 to 96.
    painter.fillRect(QRect(0, 0, width(), HeaderHeight + 1), band);
    painter.setPen(palette().color(QPalette::Mid));
    // Drawn last, over the background and the band. A one-pixel outline reaches one pixel past the
    // rectangle's width and height, so both are reduced by one: at width 333 the right line falls
    // on column 332, the last one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
