/*
 * Shows one picture at a time on a black full-screen dialog, with an optional strip at the bottom
 * describing it. loadFile stores the decoded picture and paintEvent draws it where pictureRect
 * says, above the strip if that is visible. The keys move through m_source: step selects an entry
 * there, loads its file, and UpdateNameLabel then rebuilds the text from the same entry's record.
 * The source therefore holds the current position, and this dialog keeps no index of its own.
 */
#include "media/widgets/viewscreen.h"

#include "imaging/displaypicture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

TViewScreenSource::~TViewScreenSource() = default;

namespace
{
// Used both to place the strip and to reduce the picture's area, so the two stay in step.
constexpr int NamePanelHeight = 25;
// The panel's colour value $E8AD35 (blue in the high byte).
const QColor NamePanelColor(0x35, 0xAD, 0xE8);
} // namespace

// The label is created inside the strip, so BkgdPanelNameImage must be declared before
// LabelNameImage in the class: members are initialised in declaration order. The strip starts
// hidden, matching the unchecked menu item.
TViewScreenForm::TViewScreenForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , PopupMenu1(new QMenu(this))
    , ViewNameScreenView(new QAction(this))
    , BkgdPanelNameImage(new QWidget(this))
    , LabelNameImage(new QLabel(BkgdPanelNameImage))
{
    setObjectName(QStringLiteral("ViewScreenForm"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ViewNameScreenView->setObjectName(QStringLiteral("ViewNameScreenView"));
    ViewNameScreenView->setCheckable(true);
    PopupMenu1->addAction(ViewNameScreenView);
    connect(ViewNameScreenView, &QAction::triggered, this, &TViewScreenForm::ViewNameScreenViewClick);

    BkgdPanelNameImage->setObjectName(QStringLiteral("BkgdPanelNameImage"));
    QPalette panel = BkgdPanelNameImage->palette();
    panel.setColor(QPalette::Window, NamePanelColor);
    panel.setColor(QPalette::WindowText, Qt::black);
    BkgdPanelNameImage->setPalette(panel);
    BkgdPanelNameImage->setAutoFillBackground(true);
    LabelNameImage->setObjectName(QStringLiteral("LabelNameImage"));
    LabelNameImage->setPalette(panel);
    BkgdPanelNameImage->hide();
    retranslate();
}

TViewScreenForm::~TViewScreenForm() = default;

// An empty function is allowed: UpdateNameLabel then uses "Couleurs".
void TViewScreenForm::setMessageText(std::function<QString(const QString &key)> messageText)
{
    m_messageText = std::move(messageText);
}

void TViewScreenForm::retranslate()
{
    ViewNameScreenView->setText(tr("Voir Nom image"));
}

void TViewScreenForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TViewScreenForm::showOnWholeScreen(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The window is moved first because showFullScreen fills the screen the window is on.
    if (screen)
        setGeometry(screen->geometry());
    showFullScreen();
}

// Decodes into a local image, so on failure the previous picture and file name both stay in place.
bool TViewScreenForm::loadFile(const QString &path)
{
    QImage image;
    // Full size and exact, upright and composited onto white: this view shows the picture large.
    if (!Imaging::loadPictureForDisplay(path, &image) || image.isNull())
        return false;
    m_picture = image;
    m_fileName = path;
    update();
    return true;
}

QRect TViewScreenForm::pictureArea() const
{
    QRect area = rect();
    // isVisible is also false while the dialog itself is not shown. With a height of 1080 the
    // visible strip leaves 1055 rows.
    if (BkgdPanelNameImage->isVisible())
        area.setBottom(area.bottom() - NamePanelHeight);
    return area;
}

// Centres the picture and only ever shrinks it. In a 1920 x 1080 area, 4000 x 3000 becomes 1440 x
// 1080 at 240, 0, while 800 x 600 keeps its size at 560, 240. The offsets need no origin because
// the area starts at 0, 0.
QRect TViewScreenForm::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    const QRect area = pictureArea();
    QSize size = m_picture.size();
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

void TViewScreenForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_picture);
}

void TViewScreenForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Placed even while hidden, so the strip is right when it is switched on. The label's geometry
    // derives from the strip's and must be set after it.
    BkgdPanelNameImage->setGeometry(0, height() - NamePanelHeight, width(), NamePanelHeight);
    LabelNameImage->setGeometry(BkgdPanelNameImage->rect().adjusted(4, 0, -4, 0));
}

void TViewScreenForm::step(int index)
{
    if (!m_source || index < 0 || index >= m_source->count())
        return;
    m_source->SelectThumb(index);
    // Read back from the source rather than assumed to be index, so the picture follows what was
    // really selected.
    const int current = m_source->LastSelected();
    const QString path = m_source->record(current).value(0);
    // A missing file moves the grid and leaves the picture as it was.
    if (current >= 0 && QFileInfo(path).isFile())
        (void)loadFile(path);
}

// Without a source, current is -1 and count is 0, so no movement key passes its test. With a
// source of 5 entries and nothing selected, Down goes to 0 and End to 4, while Up and Home do
// nothing. The ends do not wrap around.
void TViewScreenForm::keyPressEvent(QKeyEvent *event)
{
    const int current = m_source ? m_source->LastSelected() : -1;
    const int count = m_source ? m_source->count() : 0;
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F8: // the key that opened the view closes it again
        event->accept();
        // Escape is handled here too, so it ends the dialog as accepted; QDialog's own handling
        // would reject it.
        accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        if (current < count - 1)
            step(current + 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        if (current > 0)
            step(current - 1);
        break;
    case Qt::Key_Home:
        if (current > 0)
            step(0);
        break;
    case Qt::Key_End:
        if (current < count - 1)
            step(count - 1);
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // Runs after the step, since the text is taken from the source's new selection.
    UpdateNameLabel();
}

void TViewScreenForm::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are consumed without closing; the menu opens through contextMenuEvent.
    event->accept();
    if (event->button() == Qt::LeftButton)
        accept();
}

void TViewScreenForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

void TViewScreenForm::ViewNameScreenViewClick()
{
    // A checkable action has already toggled when triggered arrives, so the new state is read.
    UpdateNameLabel();
}

// Builds the strip's text from a record. Fields 0 "a.png", 2 "PNG", 3 "2048", 5 "256", 6 "640" and
// 7 "480" with "Couleurs" give "a.png - PNG 640x480 pixels - 256 Couleurs - 2 Ko". If field 3 is
// not an integer the result is empty and ok, which may be null, is set to false.
QString TViewScreenForm::NameLine(const QStringList &f, const QString &colorsText, bool *ok)
{
    bool isNumber = false;
    const qint64 bytes = f.value(3).toLongLong(&isNumber);
    if (ok)
        *ok = isNumber;
    if (!isNumber)
        return {};
    // Kibibytes rounded to the nearest, halves to the even: 1536 and 2560 bytes both give 2.
    const qint64 ko = qint64(std::nearbyint(double(bytes) * 0.0009765625));
    return f.value(0) + QStringLiteral(" - ") + f.value(2) + QLatin1Char(' ') + f.value(6) + QLatin1Char('x')
        + f.value(7) + QStringLiteral(" pixels") + QStringLiteral(" - ") + f.value(5) + QLatin1Char(' ') + colorsText
        + QStringLiteral(" - ") + QString::number(ko) + QStringLiteral(" Ko");
}

void TViewScreenForm::UpdateNameLabel()
{
    const bool show = ViewNameScreenView->isChecked();
    BkgdPanelNameImage->setVisible(show);
    // Showing or hiding the strip changes pictureArea, so the picture has to be repainted at its
    // new place.
    update();
    if (!show || !m_source || m_source->LastSelected() < 0) {
        LabelNameImage->clear();
        return;
    }
    const QStringList fields = m_source->record(m_source->LastSelected());
    const QString colors = m_messageText ? m_messageText(QStringLiteral("Colors")) : QStringLiteral("Couleurs");
    bool ok = false;
    const QString line = NameLine(fields, colors, &ok);
    // The strip stays visible but empty, and the message goes to the hook if one is set, otherwise
    // to a modal box.
    if (!ok) {
        LabelNameImage->clear();
        const QString text = tr("'%1' n'est pas un nombre entier valide").arg(fields.value(3));
        if (m_errorHook)
            m_errorHook(text);
        else
            QMessageBox::critical(this, QString(), text, QMessageBox::Ok);
        return;
    }
    LabelNameImage->setText(line);
}
