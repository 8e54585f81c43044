/*
 * Turns the pointer positions of a drag into timed scroll and expand requests. In both classes
 * move() stores the latest position and starts a single-shot timer, and elapse() judges that
 * stored position when the pause ends, so a pointer at rest keeps scrolling. leave() must be
 * called when the drag goes, or the tree's timer keeps restarting.
 */
#include "fileops/dragscroll.h"

namespace FileOps
{

EdgeAutoScroll::EdgeAutoScroll(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &EdgeAutoScroll::elapse);
}

void EdgeAutoScroll::enter()
{
    m_firstPauseDone = false;
    m_timer.stop();
}

void EdgeAutoScroll::move(int y, int height)
{
    m_y = y;
    m_height = height;
    if (!inBand(y, height)) {
        m_timer.stop();
        return;
    }
    // A running pause is not restarted, or a moving pointer would put off the scroll for ever.
    // Resting in the band from 0 ms gives rows at about 3000, 3200 and 3400 ms.
    if (!m_timer.isActive())
        m_timer.start(m_firstPauseDone ? NextPause : FirstPause);
}

void EdgeAutoScroll::leave()
{
    m_timer.stop();
}

void EdgeAutoScroll::elapse()
{
    m_timer.stop();
    m_firstPauseDone = true;
    if (!inBand(m_y, m_height))
        return;
    emit scrollRequested(m_y);
    // The pointer need not move for the next row to come.
    m_timer.start(NextPause);
}

TreeDragHover::TreeDragHover(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TreeDragHover::elapse);
}

TreeDragHover::Scroll TreeDragHover::scrollAt(QPoint position, QSize size)
{
    const int x = position.x();
    const int y = position.y();
    // The first match wins, so in a corner lines go before columns: (3, 5) scrolls up, not left.
    if (y < 20)
        return Scroll::LineUp;
    if (size.height() - 20 < y && y < size.height())
        return Scroll::LineDown;
    if (x < 8)
        return Scroll::ColumnLeft;
    if (size.width() - 16 < x && x < size.width())
        return Scroll::ColumnRight;
    return Scroll::None;
}

void TreeDragHover::move(QPoint position, QSize size, bool onExpandButton, qintptr node)
{
    m_position = position;
    m_size = size;
    if (onExpandButton) {
        // A new node starts its own pause.
        if (!m_expanding || node != m_node)
            m_timer.stop();
        m_expanding = true;
        m_node = node;
        if (!m_timer.isActive())
            m_timer.start(ExpandPause);
        return;
    }
    // Coming off an expand button ends its long pause, so that scrolling starts after ScrollPause
    // and not after what was left of ExpandPause.
    if (m_expanding)
        m_timer.stop();
    m_expanding = false;
    m_node = -1;
    if (!m_timer.isActive())
        m_timer.start(ScrollPause);
}

void TreeDragHover::leave()
{
    m_timer.stop();
    m_expanding = false;
    m_node = -1;
}

void TreeDragHover::elapse()
{
    m_timer.stop();
    if (m_expanding) {
        const qintptr node = m_node;
        m_expanding = false;
        m_node = -1;
        emit expandRequested(node);
        return;
    }
    const Scroll direction = scrollAt(m_position, m_size);
    if (direction != Scroll::None)
        emit scrollRequested(direction);
    // Runs on even where nothing scrolls. The expand branch above does not restart the timer: the
    // next move() does.
    m_timer.start(ScrollPause);
}

} // namespace FileOps
