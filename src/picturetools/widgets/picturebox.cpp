/*
 * Paints a bitmap fitted to the widget or at its own size, and lets the mouse drag a selection
 * rectangle over it. pictureRect() decides where the picture lies; painting scales the selection
 * out through it and the mouse handlers come back through toPicture(), so both agree. A left press
 * inside the selection stores the grab offset, moves shift the rectangle by it, and release ends
 * the drag.
 */
#include "picturetools/widgets/picturebox.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace PictureTools
{

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void PictureBox::setPicture(const Bitmap &picture)
{
    m_picture = picture;
    // An empty picture gives a null image, which the size, layout and paint code test for before
    // they use it.
    m_shown = picture.isEmpty() ? QImage() : toRgb32(picture.image);
    if (m_actualSize) {
        updateGeometry();
        resize(sizeHint()); // in a scroll area, which does not lay it out
    }
    update();
}

void PictureBox::setActualSize(bool actual)
{
    m_actualSize = actual;
    updateGeometry();
    update();
}

void PictureBox::setSelectionEnabled(bool enabled)
{
    m_selectionEnabled = enabled;
    update();
}

void PictureBox::setSelection(const QRect &selection)
{
    m_selection = selection;
    update();
}

void PictureBox::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

QSize PictureBox::sizeHint() const
{
    if (m_actualSize && !m_shown.isNull())
        return m_shown.size();
    return QSize(130, 130);
}

QRect PictureBox::pictureRect() const
{
    if (m_shown.isNull())
        return {};
    if (m_actualSize)
        return QRect(QPoint(0, 0), m_shown.size());
    // Leaves a margin of at least two pixels: in a 130 x 130 box a 200 x 100 picture becomes 126 x
    // 63 at (2, 33).
    const QSize fitted = m_shown.size().scaled(size() - QSize(4, 4), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QPoint PictureBox::toPicture(QPoint point) const
{
    const QRect shown = pictureRect();
    if (shown.isEmpty())
        return {};
    // Multiplying in 64 bits before dividing keeps precision without overflow: 63 pixels into a
    // 126 wide view of a 200 wide picture is column 100.
    return QPoint(int(qint64(point.x() - shown.left()) * m_shown.width() / shown.width()),
                  int(qint64(point.y() - shown.top()) * m_shown.height() / shown.height()));
}

void PictureBox::moveSelectionTo(QPoint topLeft)
{
    QRect moved = m_selection;
    moved.moveTopLeft(topLeft);
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // selection wider than the picture stays at 0.
    moved.moveLeft(std::clamp(moved.left(), 0, std::max(0, m_shown.width() - moved.width())));
    moved.moveTop(std::clamp(moved.top(), 0, std::max(0, m_shown.height() - moved.height())));
    if (moved != m_selection) {
        m_selection = moved;
        update();
        emit selectionMoved();
    }
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect shown = pictureRect();
    if (!m_shown.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(shown, m_shown);
    }
    if (m_selectionEnabled && !m_selection.isEmpty() && !shown.isEmpty()) {
        const double sx = double(shown.width()) / m_shown.width(), sy = double(shown.height()) / m_shown.height();
        const QRectF frame(shown.left() + m_selection.left() * sx, shown.top() + m_selection.top() * sy,
                           m_selection.width() * sx, m_selection.height() * sy);
        // White under black dashes stays visible on dark and light pictures alike.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(frame);
    }
    if (m_highlighted) {
        painter.setPen(QPen(palette().highlight().color(), 3));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    emit clicked();
    const QPoint at = toPicture(event->position().toPoint());
    if (m_selectionEnabled && m_selection.contains(at)) {
        m_dragging = true;
        m_grab = at - m_selection.topLeft();
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        moveSelectionTo(toPicture(event->position().toPoint()) - m_grab);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

} // namespace PictureTools
