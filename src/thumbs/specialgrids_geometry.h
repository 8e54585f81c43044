#pragma once

#include <QPoint>
#include <QSize>
#include <QtCore/qnamespace.h>

#include <vector>

/** Where one axis of the grid ends, for the present first visible cell and client extent. */
struct GridAxisMetrics {
    int fixedEnd = 0; // pixels taken by the fixed cells and their lines
    int cellsEnd = 0; // end of the last cell drawn, its line included; the client extent when cells are cut off
    int lastFullCell = 0; // last cell whose own pixels end inside the client area
    int fullCellsEnd = 0; // end of that cell's line
};

/**
 * One axis of the grid (columns across or rows down): counts, sizes, the
 * width of the gap after each cell, the first visible scrollable cell and
 * the client extent. Every rule that places cells along an axis lives here,
 * so that tests drive hit-testing, visibility, scrolling targets and the
 * scroll-bar mapping without a window; the grid widget builds one of these
 * per axis whenever it needs them.
 */
struct GridAxis {
    int count = 5;
    int fixedCount = 1;
    int standardSize = 64;
    std::vector<int> sizes; // own size of every cell; empty while all cells have the standard size
    int lineWidth = 1; // effective width: 0 when the axis draws none of its lines
    int firstVisible = 1;
    int clientExtent = 0;
    int offset = 0; // pixel offset of the scrollable cells, used across a one-column grid

    int size(int cell) const;
    int fixedEnd() const;
    GridAxisMetrics metrics() const;
    /** The cell whose pixels or following line hold position pos; -1 when none does. */
    int cellAt(int pos) const;
    /** Client position of the cell's first pixel; false when the cell lies wholly outside the client area. */
    bool cellStart(int cell, int *start) const;
    /** The greatest first visible cell with which cell is still fully visible, as the last one. */
    int lastTopLeft(int cell) const;
    /** The greatest first visible cell there is: lastTopLeft of the last cell. */
    int lastPossibleFirst() const { return lastTopLeft(count - 1); }
    bool canScroll() const { return lastPossibleFirst() > fixedCount; }
    int clampFirst(int first) const;
    /** Pixels between the starts of cells from and to, counted up to limit + 1 at most. */
    int distance(int from, int to, int limit) const;
    /** The first visible cell that brings a scrollable cell fully into view; firstVisible when it already is. */
    int firstToShow(int cell) const;
    /** Largest pixel offset of a one-column grid. */
    int maxOffset() const;
};

/** Scroll-bar commands, the same on both axes. */
enum class GridScrollCommand { LineBack, LineForward, PageBack, PageForward, Thumb, First, Last };

namespace GridScrolling
{
/** Scroll bars of a cell-scrolled axis always run from 0 to this value, whatever the number of cells. */
inline constexpr int RangeMax = 127;

/** Position shown by the scroll bar: (first visible - fixed count) × 127 / (last possible - fixed count). */
int barPosition(const GridAxis &axis);
/** First visible cell for a scroll-bar command; thumbPosition counts for GridScrollCommand::Thumb only. */
int target(const GridAxis &axis, GridScrollCommand command, int thumbPosition = 0);
/** Pixel offset of a one-column grid for a command; lineStep is the width of "0" in the grid's font. */
int offsetTarget(const GridAxis &axis, GridScrollCommand command, int lineStep, int thumbPosition = 0);

struct BarLayout {
    int horzMax = 0; // 0 hides the bar
    int vertMax = 0;
    QSize client;
};
/**
 * Scroll-bar ranges with the bars themselves taken into account: both bars
 * absent first, then the horizontal range, the vertical one, and the
 * horizontal one again when the vertical bar took width.
 */
BarLayout layoutBars(GridAxis horz, GridAxis vert, QSize fullClient, int vertBarWidth, int horzBarHeight,
                     bool allowHorz, bool allowVert);
} // namespace GridScrolling

namespace GridNavigation
{
struct Result {
    bool handled = false; // the key is one the grid moves with
    QPoint current; // (column, row), clamped to the scrollable cells
    QPoint topLeft; // first visible column and row, clamped to their scrolling range
};
/**
 * Where a key takes the current cell and the view. key is a Qt::Key; Tab and
 * Backtab move only with tabs set. The caller applies the view first, then
 * asks for the current cell.
 */
Result keyTarget(const GridAxis &horz, const GridAxis &vert, QPoint current, int key, Qt::KeyboardModifiers modifiers,
                 bool tabs);
} // namespace GridNavigation
