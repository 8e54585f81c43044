/*
 * Lays a frame with eight grab squares over another widget so that the mouse can move or resize
 * it. attach() installs an event filter on the target, and follow() keeps the frame around it. A
 * press picks the sides to drag and stores the start geometry. Moves apply the distance to the
 * target, whose move or resize event then brings the frame along, and release clears the sides.
 */
#include "picturetools/widgets/stretchhandle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace PictureTools
{

StretchHandle::StretchHandle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StretchHandle1"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, move events come only with a button held and the cursor could not change
    // on hover.
    setMouseTracking(true);
    resize(24, 24);
    hide();
    setEnabled(false);
}

void StretchHandle::attach(QWidget *target)
{
    detach();
    if (!target)
        return;
    m_target = target;
    target->installEventFilter(this);
    setEnabled(true);
    follow();
    show();
    raise();
}

void StretchHandle::detach()
{
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = nullptr;
    m_sides = 0;
    hide();
    setEnabled(false);
}

// geometry() is relative to the parent, so the frame lands on the target only if both have the
// same parent.
void StretchHandle::follow()
{
    if (m_target)
        setGeometry(m_target->geometry().adjusted(-Margin, -Margin, Margin, Margin));
}

bool StretchHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        follow();
    if (watched == m_target && event->type() == QEvent::Hide)
        hide();
    return QWidget::eventFilter(watched, event);
}

QList<QRect> StretchHandle::handleRects() const
{
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const int s = 2 * Margin;
    const int cx = r.center().x() - Margin, cy = r.center().y() - Margin;
    const int x2 = r.right() - s + 1, y2 = r.bottom() - s + 1;
    // Order: top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
    return {QRect(0, 0, s, s),   QRect(cx, 0, s, s),  QRect(x2, 0, s, s), QRect(x2, cy, s, s),
            QRect(x2, y2, s, s), QRect(cx, y2, s, s), QRect(0, y2, s, s), QRect(0, cy, s, s)};
}

// Sides are bits, 1 left, 2 top, 4 right, 8 bottom, so the top-left square gives 3. Anywhere else
// is 15, a move. The table depends on the order of handleRects().
int StretchHandle::sidesAt(QPoint p) const
{
    static constexpr int sides[8] = {1 | 2, 2, 2 | 4, 4, 4 | 8, 8, 8 | 1, 1};
    const QList<QRect> handles = handleRects();
    for (qsizetype i = 0; i < handles.size(); ++i) {
        if (handles[i].contains(p))
            return sides[i];
    }
    return 15;
}

void StretchHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    painter.drawRect(rect().adjusted(Margin - 1, Margin - 1, -Margin, -Margin));
    painter.setPen(Qt::blue);
    painter.setBrush(Qt::red);
    for (const QRect &h : handleRects())
        painter.drawRect(h.adjusted(0, 0, -1, -1));
}

void StretchHandle::mousePressEvent(QMouseEvent *event)
{
    if (!m_target || event->button() != Qt::LeftButton)
        return;
    m_sides = sidesAt(event->position().toPoint());
    // Global coordinates, because the handle itself moves during the drag and local ones would
    // shift with it.
    m_pressGlobal = event->globalPosition().toPoint();
    m_startGeometry = m_target->geometry();
}

void StretchHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_target)
        return;
    if (!m_sides) {
        static const Qt::CursorShape shapes[16]
            = {Qt::ArrowCursor,     Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeFDiagCursor,
               Qt::SizeHorCursor,   Qt::ArrowCursor,     Qt::SizeBDiagCursor, Qt::ArrowCursor,
               Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::ArrowCursor,     Qt::ArrowCursor,
               Qt::SizeFDiagCursor, Qt::ArrowCursor,     Qt::ArrowCursor,     Qt::SizeAllCursor};
        setCursor(shapes[sidesAt(event->position().toPoint())]);
        return;
    }
    // Taken from the press, not the last event, so an edge held at its limit returns exactly with
    // the mouse.
    const QPoint d = event->globalPosition().toPoint() - m_pressGlobal;
    QRect g = m_startGeometry;
    if (m_sides == 15) {
        g.translate(d);
    } else {
        // An edge stops at the opposite one, leaving one pixel: with left 10 and right 109, a drag
        // of 150 gives left 109.
        if (m_sides & 1)
            g.setLeft(std::min(g.left() + d.x(), g.right()));
        if (m_sides & 2)
            g.setTop(std::min(g.top() + d.y(), g.bottom()));
        if (m_sides & 4)
            g.setRight(std::max(g.right() + d.x(), g.left()));
        if (m_sides & 8)
            g.setBottom(std::max(g.bottom() + d.y(), g.top()));
    }
    if (g != m_target->geometry()) {
        m_target->setGeometry(g);
        emit moved();
    }
}

void StretchHandle::mouseReleaseEvent(QMouseEvent *)
{
    m_sides = 0;
}

} // namespace PictureTools
