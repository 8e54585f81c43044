/*
 * Holds the properties of a grid and paints its background with an optional centred text. Setters
 * that change the look store the value and call update(), which only schedules a repaint, while
 * setActive reports through activeChanged. Focus gained by keyboard or click ends in focusInEvent,
 * which emits entered.
 */
#include "app/gridplaceholder.h"

#include <QPainter>

namespace GridPlaceholder
{

TStorageThumbGrid::TStorageThumbGrid(QWidget *parent) : QFrame(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(120, 80);
}

void TStorageThumbGrid::setActive(bool active)
{
    // Setting the present state again emits nothing, so activeChanged stands for a real change.
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged(active);
}

void TStorageThumbGrid::setThumbWidth(int width)
{
    m_thumbWidth = width;
    update();
}

void TStorageThumbGrid::setThumbHeight(int height)
{
    m_thumbHeight = height;
    update();
}

void TStorageThumbGrid::setGridLineWidth(int width)
{
    m_gridLineWidth = width;
    update();
}

void TStorageThumbGrid::setDrawFrame3D(bool draw)
{
    m_drawFrame3D = draw;
    update();
}

void TStorageThumbGrid::setDrawTransparent(bool draw)
{
    m_drawTransparent = draw;
    update();
}

void TStorageThumbGrid::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void TStorageThumbGrid::setPlaceholderText(const QString &text)
{
    m_placeholderText = text;
    update();
}

void TStorageThumbGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    if (m_placeholderText.isEmpty())
        return;
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.1);
    painter.setFont(font);
    // The ink contrasts with the background: the default colour A6 CA F0 has lightness (240 + 166)
    // / 2 = 203, above 128, so the text is translucent black.
    QColor ink = m_color.lightness() > 128 ? QColor(0, 0, 0, 120) : QColor(255, 255, 255, 150);
    painter.setPen(ink);
    painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, m_placeholderText);
}

void TStorageThumbGrid::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    emit entered();
}

void TStorageThumbGrid::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

} // namespace GridPlaceholder
