/*
 * Works out where the cells of one grid axis lie, and from that where a scroll command or a key
 * leads. Positions are running sums of cell size plus lineWidth: the fixed cells from 0, then the
 * cells from firstVisible on, shifted back by offset. metrics sums forward from the first visible
 * cell and lastTopLeft sums backward from the client's end; the scrolling and key functions
 * combine the two and clamp what they find to the reachable range. No state is kept between calls,
 * so an answer holds only for the axis values passed in.
 */
#include "thumbs/specialgrids_geometry.h"

#include <algorithm>
#include <climits>

namespace
{

// Sums of cell sizes run in 64 bits: a fixed area or a distance over many
// cells may pass the range of int before it is compared with anything.
int toInt(qint64 value)
{
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

} // namespace

int GridAxis::size(int cell) const
{
    // An index outside the vector falls back to the standard size, so a short or empty sizes is
    // valid input.
    if (!sizes.empty() && cell >= 0 && cell < int(sizes.size()))
        return sizes[std::size_t(cell)];
    return standardSize;
}

int GridAxis::fixedEnd() const
{
    qint64 end = 0;
    for (int i = 0; i < fixedCount; ++i)
        end += qint64(size(i)) + lineWidth;
    return toInt(end);
}

GridAxisMetrics GridAxis::metrics() const
{
    GridAxisMetrics m;
    m.fixedEnd = fixedEnd();
    m.cellsEnd = m.fixedEnd;
    m.fullCellsEnd = m.fixedEnd;
    // The first visible cell counts as the last full one even when it does not fit; fullCellsEnd
    // then stays at the end of the fixed cells.
    m.lastFullCell = firstVisible;
    qint64 end = m.fixedEnd;
    for (int i = firstVisible; i < count; ++i) {
        end += qint64(size(i)) + lineWidth;
        // The line after the last full cell may be cut off: only the cell itself must fit.
        if (end > qint64(clientExtent) + lineWidth) {
            m.cellsEnd = clientExtent;
            break;
        }
        m.lastFullCell = i;
        m.fullCellsEnd = int(end);
        m.cellsEnd = int(end);
    }
    return m;
}

int GridAxis::cellAt(int pos) const
{
    const int fe = fixedEnd();
    // The fixed area is tested first and without the offset, because shifted cells can have
    // positions that reach under it.
    if (pos < fe) {
        qint64 end = 0;
        for (int i = 0; i < fixedCount; ++i) {
            end += qint64(size(i)) + lineWidth;
            if (end > pos)
                return i;
        }
        return -1;
    }
    qint64 end = qint64(fe) - offset;
    for (int i = firstVisible; i < count; ++i) {
        end += qint64(size(i)) + lineWidth;
        if (end > pos)
            return i;
    }
    return -1;
}

bool GridAxis::cellStart(int cell, int *start) const
{
    if (cell < 0 || cell >= count)
        return false;
    // Both sums stop once they reach the client's end, which bounds the work on a long axis. On a
    // false return start is left untouched.
    qint64 pos = 0;
    if (cell < fixedCount) {
        for (int i = 0; i < cell && pos < clientExtent; ++i)
            pos += qint64(size(i)) + lineWidth;
    } else {
        if (cell < firstVisible)
            return false;
        pos = qint64(fixedEnd()) - offset;
        for (int i = firstVisible; i < cell && pos < clientExtent; ++i)
            pos += qint64(size(i)) + lineWidth;
    }
    if (pos >= clientExtent)
        return false;
    *start = int(pos);
    return true;
}

int GridAxis::lastTopLeft(int cell) const
{
    const int fe = fixedEnd();
    int result = cell;
    qint64 line = qint64(clientExtent) + lineWidth;
    for (int i = cell; i >= fixedCount; --i) {
        line -= qint64(size(i)) + lineWidth;
        if (line < fe)
            break;
        result = i;
    }
    return result;
}

int GridAxis::clampFirst(int first) const
{
    // The lower bound is applied last and so wins: when the cells are all fixed, lastPossibleFirst
    // is below fixedCount and the result is fixedCount.
    return std::max(fixedCount, std::min(first, lastPossibleFirst()));
}

int GridAxis::distance(int from, int to, int limit) const
{
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    qint64 d = 0;
    for (int i = lo; i < hi; ++i) {
        d += qint64(size(i)) + lineWidth;
        // A result of limit + 1 means farther than limit; the exact distance is not summed
        // further.
        if (d > limit)
            return toInt(qint64(limit) + 1);
    }
    return int(d);
}

int GridAxis::firstToShow(int cell) const
{
    if (cell < fixedCount || cell >= count)
        return firstVisible;
    // A cell before the view becomes the first one, a cell past it becomes the last full one,
    // which is the smallest scroll that shows it.
    if (cell < firstVisible)
        return cell;
    if (cell > metrics().lastFullCell)
        return lastTopLeft(cell);
    return firstVisible;
}

int GridAxis::maxOffset() const
{
    return std::max(0, size(count - 1) - (clientExtent - fixedEnd()));
}

namespace GridScrolling
{

int barPosition(const GridAxis &axis)
{
    // A span of 0 or less means nothing scrolls, and leaving here also avoids a division by zero.
    const int span = axis.lastPossibleFirst() - axis.fixedCount;
    if (span <= 0)
        return 0;
    // Multiply first: dividing first would pin every position of a long grid to 0.
    const qint64 pos = qint64(axis.firstVisible - axis.fixedCount) * RangeMax / span;
    return int(std::clamp<qint64>(pos, 0, RangeMax));
}

int target(const GridAxis &axis, GridScrollCommand command, int thumbPosition)
{
    const int first = axis.firstVisible;
    const int span = axis.lastPossibleFirst() - axis.fixedCount;
    qint64 result = first;
    switch (command) {
    case GridScrollCommand::LineBack:
        result = first - 1;
        break;
    case GridScrollCommand::LineForward:
        result = qint64(first) + 1;
        break;
    case GridScrollCommand::PageBack:
        // Paging back turns the first visible cell into the last one shown. The minimum of 1 keeps
        // the view moving when a single cell fills it.
        result = first - std::max(1, first - axis.lastTopLeft(first));
        break;
    case GridScrollCommand::PageForward:
        result = qint64(first) + std::max(1, axis.metrics().lastFullCell - first);
        break;
    case GridScrollCommand::Thumb:
        // With fixedCount 1 and a last possible first of 11, thumb position 64 gives 1 + 640 / 127
        // = 6, and 127 gives 11.
        result = axis.fixedCount + (span > 0 ? qint64(thumbPosition) * span / RangeMax : 0);
        break;
    case GridScrollCommand::First:
        result = axis.fixedCount;
        break;
    case GridScrollCommand::Last:
        result = axis.lastPossibleFirst();
        break;
    }
    return axis.clampFirst(toInt(result));
}

int offsetTarget(const GridAxis &axis, GridScrollCommand command, int lineStep, int thumbPosition)
{
    const qint64 page = axis.clientExtent - axis.fixedEnd();
    qint64 result = axis.offset;
    switch (command) {
    case GridScrollCommand::LineBack:
        result -= lineStep;
        break;
    case GridScrollCommand::LineForward:
        result += lineStep;
        break;
    case GridScrollCommand::PageBack:
        result -= page;
        break;
    case GridScrollCommand::PageForward:
        result += page;
        break;
    case GridScrollCommand::Thumb:
        // The thumb position is already in pixels here, because layoutBars gives a one-column axis
        // maxOffset as its range instead of RangeMax.
        result = thumbPosition;
        break;
    case GridScrollCommand::First:
        result = 0;
        break;
    case GridScrollCommand::Last:
        result = axis.maxOffset();
        break;
    }
    return int(std::clamp<qint64>(result, 0, axis.maxOffset()));
}

BarLayout layoutBars(GridAxis horz, GridAxis vert, QSize fullClient, int vertBarWidth, int horzBarHeight,
                     bool allowHorz, bool allowVert)
{
    auto horzMax = [&](int clientWidth) {
        // horz and vert are copies, so trying out extents leaves the caller's axes unchanged.
        horz.clientExtent = clientWidth;
        if (!allowHorz)
            return 0;
        if (horz.count == 1)
            return horz.maxOffset();
        return horz.canScroll() ? RangeMax : 0;
    };

    BarLayout layout;
    layout.client = fullClient;
    layout.horzMax = horzMax(fullClient.width());
    if (layout.horzMax > 0)
        layout.client.setHeight(fullClient.height() - horzBarHeight);
    vert.clientExtent = layout.client.height();
    layout.vertMax = allowVert && vert.canScroll() ? RangeMax : 0;
    // A vertical bar narrows the client, which can call for a horizontal bar that was not needed
    // before. The vertical range needs no second look, as that bar is already shown.
    if (layout.vertMax > 0) {
        layout.client.setWidth(fullClient.width() - vertBarWidth);
        layout.horzMax = horzMax(layout.client.width());
        if (layout.horzMax > 0)
            layout.client.setHeight(fullClient.height() - horzBarHeight);
    }
    return layout;
}

} // namespace GridScrolling

namespace GridNavigation
{

Result keyTarget(const GridAxis &horz, const GridAxis &vert, QPoint current, int key, Qt::KeyboardModifiers modifiers,
                 bool tabs)
{
    const GridAxisMetrics mh = horz.metrics();
    const GridAxisMetrics mv = vert.metrics();
    const int pageWidth = std::max(1, mh.lastFullCell - horz.firstVisible);
    const int pageHeight = std::max(1, mv.lastFullCell - vert.firstVisible);
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int lastCol = horz.count - 1;
    const int lastRow = vert.count - 1;

    Result r;
    r.handled = true;
    QPoint cur = current;
    QPoint top(horz.firstVisible, vert.firstVisible);
    switch (key) {
    case Qt::Key_Up: // with Ctrl the view moves and the current cell stays
        (ctrl ? top : cur).ry() -= 1;
        break;
    case Qt::Key_Down:
        (ctrl ? top : cur).ry() += 1;
        break;
    case Qt::Key_Left:
        cur.rx() -= ctrl ? pageWidth : 1;
        if (ctrl)
            top.rx() -= pageWidth;
        break;
    case Qt::Key_Right:
        cur.rx() += ctrl ? pageWidth : 1;
        if (ctrl)
            top.rx() += pageWidth;
        break;
    case Qt::Key_PageDown:
        if (ctrl) {
            // With Ctrl the cell goes to the edge of the present view, which itself stays.
            cur.setY(mv.lastFullCell);
        } else {
            cur.ry() += pageHeight;
            top.ry() += pageHeight;
        }
        break;
    case Qt::Key_PageUp:
        if (ctrl) {
            cur.setY(vert.firstVisible);
        } else {
            cur.ry() -= pageHeight;
            top.ry() -= pageHeight;
        }
        break;
    case Qt::Key_Home:
        cur.setX(horz.fixedCount);
        if (ctrl)
            cur.setY(vert.fixedCount);
        break;
    case Qt::Key_End:
        cur.setX(lastCol);
        if (ctrl)
            cur.setY(lastRow);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!tabs || (modifiers & (Qt::AltModifier | Qt::ControlModifier))) {
            r.handled = false;
            break;
        }
        if (key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier)) {
            // Stepping back from the first scrollable column goes to the last column of the row
            // above, and from the first row round to the last one.
            if (--cur.rx() < horz.fixedCount) {
                cur.setX(lastCol);
                if (--cur.ry() < vert.fixedCount)
                    cur.setY(lastRow);
            }
        } else if (++cur.rx() > lastCol) {
            cur.setX(horz.fixedCount);
            if (++cur.ry() > lastRow)
                cur.setY(vert.fixedCount);
        }
        break;
    default:
        r.handled = false;
        break;
    }
    r.topLeft = QPoint(horz.clampFirst(top.x()), vert.clampFirst(top.y()));
    // std::clamp needs a low bound that is not above the high one, so both axes must have at least
    // one scrollable cell.
    r.current = QPoint(std::clamp(cur.x(), horz.fixedCount, lastCol), std::clamp(cur.y(), vert.fixedCount, lastRow));
    return r;
}

} // namespace GridNavigation
