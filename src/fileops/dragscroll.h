#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

namespace FileOps
{

/**
 * Scrolling the thumbnail grid while a drag of our files hovers near its top
 * or bottom edge: after a first pause of FirstPause ms since the drag
 * entered the grid, then one row every NextPause ms while the pointer stays
 * in the band of Band pixels at either edge. Leaving the grid and coming
 * back brings the first pause back. The owner feeds the drag's events and
 * scrolls on scrollRequested(y).
 */
class EdgeAutoScroll : public QObject
{
    Q_OBJECT
public:
    static constexpr int FirstPause = 3000;
    static constexpr int NextPause = 200;
    static constexpr int Band = 20;

    explicit EdgeAutoScroll(QObject *parent = nullptr);

    void enter();
    /** The pointer at y in a widget of height height. */
    void move(int y, int height);
    void leave();

    /** In the band at the top (y < 20) or at the bottom (height - 20 < y < height). */
    static bool inBand(int y, int height) { return y < Band || (height - Band < y && y < height); }

    /** The pause running now, 0 when none (for tests and the owner's display). */
    int pendingPause() const { return m_timer.isActive() ? m_timer.interval() : 0; }
    /** Ends the running pause now, as its timer would (tests). */
    void elapse();

signals:
    void scrollRequested(int y);

private:
    QTimer m_timer;
    bool m_firstPauseDone = false;
    int m_y = 0;
    int m_height = 0;
};

/**
 * The folder tree while a drag of our files hovers over it: held over a
 * node's expand button for ExpandPause ms, that node opens one level;
 * elsewhere it scrolls every ScrollPause ms, a line up or down near the top
 * or bottom edge, a column left or right near the sides.
 */
class TreeDragHover : public QObject
{
    Q_OBJECT
public:
    static constexpr int ExpandPause = 2000;
    static constexpr int ScrollPause = 200;

    enum class Scroll { None, LineUp, LineDown, ColumnLeft, ColumnRight };

    explicit TreeDragHover(QObject *parent = nullptr);

    /**
     * The pointer at position in a tree of size; onExpandButton tells that
     * it is over the expand button or indent of node (any id the owner
     * uses for a node, -1 for none).
     */
    void move(QPoint position, QSize size, bool onExpandButton, qintptr node);
    void leave();

    /** Which way the tree scrolls for a pointer at position in a tree of size. */
    static Scroll scrollAt(QPoint position, QSize size);

    int pendingPause() const { return m_timer.isActive() ? m_timer.interval() : 0; }
    void elapse();

signals:
    void expandRequested(qintptr node);
    void scrollRequested(FileOps::TreeDragHover::Scroll direction);

private:
    QTimer m_timer;
    bool m_expanding = false;
    qintptr m_node = -1;
    QPoint m_position;
    QSize m_size;
};

} // namespace FileOps
