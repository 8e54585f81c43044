#include "media/widgets/viewscreen.h"

#include "imaging/displaypicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TViewScreenForm::TViewScreenForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ViewScreenForm"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}

TViewScreenForm::~TViewScreenForm() = default;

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

QRect TViewScreenForm::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    QSize size = m_picture.size();
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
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

void TViewScreenForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F8: // the key that opened the view closes it again
        event->accept();
        accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TViewScreenForm::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    accept();
}
