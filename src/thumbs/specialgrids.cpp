/*
 * Implements a scrolling grid of cells on top of QAbstractScrollArea: its geometry, scrolling,
 * painting and input. The state of the two axes lives in m_cols and m_rows; horzAxis and vertAxis
 * return copies completed with the line width and the viewport size, and positions are computed
 * from those. Input handlers work out a target cell or a first visible cell, which MoveCurrentCell
 * and applyTopLeft then carry out. Changes to counts, sizes, lines or frame end in
 * UpdateScrollRange, which sets up the bars and pulls the view back into range. Setters report bad
 * arguments with EInvalidGridOperation, while event handlers run their work through guarded.
 */
#include "thumbs/specialgrids.h"

#include "thumbs/thumbcellcache.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcGrids, "vistello.grids")

namespace
{

const char IndexOutOfRange[] = "Index de grille hors limites";
const char FixedColsTooBig[] = "Le nombre de colonnes fixes doit être inférieur au nombre de colonnes";
const char FixedRowsTooBig[] = "Le nombre de lignes fixes doit être inférieur au nombre de lignes";
const char GridTooLarge[] = "Grille trop grande pour l'opération";

// The longest array of single column widths or row heights.
constexpr int MaxSizeArrayLength = INT_MAX / 16;

// Ten seconds between automatic steps while the button is held outside the cells.
constexpr int SelectTimerInterval = 10000;

// Qt gives wheel angles in eighths of a degree, and a notch of a usual mouse wheel is 15 degrees,
// hence 120.
constexpr int WheelStep = 120;

// Input handlers run under this guard: an exception from a descendant's
// SelectCell or GridResized must not leave the event handler.
template <typename F>
bool guarded(const char *where, F &&f)
{
    // Whatever f did before it threw stays done; only the rest of f is skipped. Code that must run
    // regardless therefore belongs after the call of guarded, not inside f.
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcGrids, "%s: %s", where, e.what());
    } catch (...) {
        qCWarning(lcGrids, "%s: unknown exception", where);
    }
    return false;
}

} // namespace

// Starts as a grid of 5 by 5 cells with one fixed column and one fixed row. On both axes
// firstVisible equals fixedCount, so the view begins at the first cell that can scroll, and the
// current cell is (1, 1).
TCustomThumbGrid::TCustomThumbGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    m_cols.count = 5;
    m_cols.fixedCount = 1;
    m_cols.standardSize = 64;
    m_cols.firstVisible = 1;
    m_rows.count = 5;
    m_rows.fixedCount = 1;
    m_rows.standardSize = 24;
    m_rows.firstVisible = 1;
    m_gridFlags = TGridFlag::gfFixedColLines | TGridFlag::gfFixedRowLines | TGridFlag::gfColLines
        | TGridFlag::gfRowLines | TGridFlag::gfRangeSelect;
    m_color = palette().color(QPalette::Base);
    m_fixedAreaColor = palette().color(QPalette::Button);
    // Set directly and not through MoveCurrentCell, because a SelectCell overridden in a
    // descendant cannot be reached from this constructor.
    m_current = QPoint(m_cols.fixedCount, m_rows.fixedCount);
    m_anchor = m_current;

    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Every pixel of the client area is painted here; repaints need no erasing.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);

    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        // The bars track always, so that a step that leaves the position
        // where it was repaints nothing (a bar without tracking repaints at
        // every step, and a tall one costs as much as a row of cells); the
        // grid follows a dragged thumb only with gfThumbTracking, otherwise
        // when it is let go.
        bar->setTracking(true);
        // Lets eventFilter take the wheel events of the bars before they handle them.
        bar->installEventFilter(this);
    }
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollBarAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollBarAction(Qt::Vertical, action); });
    // When this signal comes the slider no longer counts as down, so scrollBarAction accepts the
    // move that it ignored during a drag without gfThumbTracking.
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { scrollBarAction(Qt::Horizontal, QAbstractSlider::SliderMove); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { scrollBarAction(Qt::Vertical, QAbstractSlider::SliderMove); });

    m_selectTimer = new QTimer(this);
    m_selectTimer->setObjectName(QStringLiteral("SelectTimer"));
    m_selectTimer->setInterval(SelectTimerInterval);
    // The timer is only connected here; a left press on a scrollable cell starts it and
    // stopSelecting ends it.
    connect(m_selectTimer, &QTimer::timeout, this, &TCustomThumbGrid::selectTimerTick);

    // With the defaults above this gives 5 * 64 = 320 by 5 * 24 = 120 pixels.
    resize(m_cols.count * m_cols.standardSize, m_rows.count * m_rows.standardSize);
}

TCustomThumbGrid::~TCustomThumbGrid() = default;

// ---- Counts and sizes --------------------------------------------------------

void TCustomThumbGrid::SetColCount(int value)
{
    resizeGrid(value, m_rows.count);
}

void TCustomThumbGrid::SetRowCount(int value)
{
    resizeGrid(m_cols.count, value);
}

// Changes both counts as one step: either everything succeeds, or the axes, the current cell and
// the anchor return to their old values and the exception goes on to the caller. Counts below 1
// are raised to 1.
void TCustomThumbGrid::resizeGrid(int colCount, int rowCount)
{
    colCount = std::max(1, colCount);
    rowCount = std::max(1, rowCount);
    if (colCount == m_cols.count && rowCount == m_rows.count)
        return;

    // The snapshot serves the rollback below and also tells GridResized the old counts. The
    // metrics are taken now because they say where the old cells ended on screen.
    const State old{m_cols, m_rows, m_current, m_anchor};
    const GridAxisMetrics oldMh = horzAxis().metrics();
    const GridAxisMetrics oldMv = vertAxis().metrics();
    try {
        m_cols.count = colCount;
        m_rows.count = rowCount;
        // The pixel offset has a meaning only in a grid with a single column.
        if (colCount != 1)
            m_cols.offset = 0;
        // At least one column has to remain scrollable. Going from 5 columns with 1 fixed to a
        // single column sets the fixed count to 0. The new count is already stored, so the range
        // check in SetFixedColCount compares with it.
        if (m_cols.fixedCount >= colCount)
            SetFixedColCount(colCount - 1);
        if (m_rows.fixedCount >= rowCount)
            SetFixedRowCount(rowCount - 1);
        setSizeArrayLength(m_cols, colCount);
        setSizeArrayLength(m_rows, rowCount);

        const QPoint last(colCount - 1, rowCount - 1);
        if (m_current.x() > last.x() || m_current.y() > last.y() || m_anchor.x() > last.x()
            || m_anchor.y() > last.y()) {
            // Each coordinate is limited on its own. With current cell (4, 2) and a new size of 3
            // by 5, last is (2, 4) and the target becomes (2, 2). If only the anchor lay outside,
            // it joins the current cell.
            const QPoint target(std::min(m_current.x(), last.x()), std::min(m_current.y(), last.y()));
            // A refused move must still leave the current cell inside the grid.
            if (!MoveCurrentCell(target.x(), target.y(), true, true)) {
                m_current = target;
                m_anchor = target;
            }
        }

        // Despite the name this also covers a changed fixed count or first visible cell: in each
        // of these cases cells already on screen may have moved or vanished, so everything is
        // repainted.
        const bool shrank = colCount < old.cols.count || rowCount < old.rows.count
            || m_cols.fixedCount != old.cols.fixedCount || m_rows.fixedCount != old.rows.fixedCount
            || m_cols.firstVisible != old.cols.firstVisible || m_rows.firstVisible != old.rows.firstVisible;
        if (shrank) {
            viewport()->update();
        } else {
            // The old cells kept their places, so only the areas right of and below them are
            // painted. The strips reach past the viewport, and update clips them.
            const QRect all = viewport()->rect();
            QRegion strips(QRect(oldMh.cellsEnd, 0, all.width(), all.height()));
            strips += QRect(0, oldMv.cellsEnd, all.width(), all.height());
            viewport()->update(strips);
        }
        UpdateScrollRange();
        // Called last, when the scroll ranges already match the new counts. It still stands inside
        // the try block, so an exception from a descendant undoes the whole resize.
        GridResized(old.cols.count, old.rows.count);
    } catch (...) {
        // The bars may already have been set for the new counts, so after restoring the state
        // their ranges are computed again.
        m_cols = old.cols;
        m_rows = old.rows;
        m_current = old.current;
        m_anchor = old.anchor;
        UpdateScrollRange();
        viewport()->update();
        throw;
    }
}

// The value has to be from 0 to one less than the column count; otherwise it throws with nothing
// changed. A successful change also moves the view and the current cell back to the start, without
// asking SelectCell.
void TCustomThumbGrid::SetFixedColCount(int value)
{
    if (value == m_cols.fixedCount)
        return;
    if (value < 0)
        throw EInvalidGridOperation(IndexOutOfRange);
    if (value >= m_cols.count)
        throw EInvalidGridOperation(FixedColsTooBig);
    m_cols.fixedCount = value;
    resetToFirstScrollable();
    UpdateScrollRange();
    viewport()->update();
}

void TCustomThumbGrid::SetFixedRowCount(int value)
{
    if (value == m_rows.fixedCount)
        return;
    if (value < 0)
        throw EInvalidGridOperation(IndexOutOfRange);
    if (value >= m_rows.count)
        throw EInvalidGridOperation(FixedRowsTooBig);
    m_rows.fixedCount = value;
    resetToFirstScrollable();
    UpdateScrollRange();
    viewport()->update();
}

// Resets both axes even when only one fixed count changed. The current cell must not stay in the
// fixed area, nor the view begin inside it.
void TCustomThumbGrid::resetToFirstScrollable()
{
    m_cols.firstVisible = m_cols.fixedCount;
    m_rows.firstVisible = m_rows.fixedCount;
    m_current = QPoint(m_cols.fixedCount, m_rows.fixedCount);
    m_anchor = m_current;
}

// An empty array means that the cells of the axis have the standard size, so there is nothing to
// adapt. Otherwise known sizes are kept and new cells get the standard: {64, 100, 64} grown to 5
// becomes {64, 100, 64, 64, 64}.
void TCustomThumbGrid::setSizeArrayLength(GridAxis &axis, int newCount)
{
    if (axis.sizes.empty())
        return;
    if (newCount > MaxSizeArrayLength)
        throw EInvalidGridOperation(GridTooLarge);
    axis.sizes.resize(std::size_t(newCount), axis.standardSize);
}

// A new standard width discards the widths set for single columns. Setting the value already in
// force returns early and keeps them.
void TCustomThumbGrid::SetStandardColWidth(int value)
{
    value = std::max(0, value);
    if (value == m_cols.standardSize)
        return;
    m_cols.standardSize = value;
    m_cols.sizes.clear();
    UpdateScrollRange();
    viewport()->update();
}

void TCustomThumbGrid::SetStandardRowHeight(int value)
{
    value = std::max(0, value);
    if (value == m_rows.standardSize)
        return;
    m_rows.standardSize = value;
    m_rows.sizes.clear();
    UpdateScrollRange();
    viewport()->update();
}

int TCustomThumbGrid::ColWidths(int col) const
{
    return m_cols.size(col);
}

int TCustomThumbGrid::RowHeights(int row) const
{
    return m_rows.size(row);
}

// The array of single widths is created only when a column first differs from its present width.
// With five columns of 64, giving column 2 a width of 100 stores {64, 64, 100, 64, 64}. Negative
// widths count as 0.
void TCustomThumbGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= m_cols.count)
        throw EInvalidGridOperation(IndexOutOfRange);
    width = std::max(0, width);
    if (width == m_cols.size(col))
        return;
    if (m_cols.sizes.empty()) {
        if (m_cols.count > MaxSizeArrayLength)
            throw EInvalidGridOperation(GridTooLarge);
        m_cols.sizes.assign(std::size_t(m_cols.count), m_cols.standardSize);
    }
    m_cols.sizes[std::size_t(col)] = width;
    UpdateScrollRange();
    viewport()->update();
}

// Works like SetColWidths: the array of heights appears with the first row that differs, filled
// with the standard height.
void TCustomThumbGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= m_rows.count)
        throw EInvalidGridOperation(IndexOutOfRange);
    height = std::max(0, height);
    if (height == m_rows.size(row))
        return;
    if (m_rows.sizes.empty()) {
        if (m_rows.count > MaxSizeArrayLength)
            throw EInvalidGridOperation(GridTooLarge);
        m_rows.sizes.assign(std::size_t(m_rows.count), m_rows.standardSize);
    }
    m_rows.sizes[std::size_t(row)] = height;
    UpdateScrollRange();
    viewport()->update();
}

void TCustomThumbGrid::SetGridLineWidth(int value)
{
    value = std::max(0, value);
    if (value == m_gridLineWidth)
        return;
    m_gridLineWidth = value;
    // The gaps change how many cells fit, so the scroll ranges follow.
    UpdateScrollRange();
    viewport()->update();
}

void TCustomThumbGrid::SetGridFlags(TGridFlags value)
{
    if (value == m_gridFlags)
        return;
    // The line flags decide whether gaps exist between the cells, so a change can alter how many
    // of them fit, and the ranges are computed again.
    m_gridFlags = value;
    UpdateScrollRange();
    viewport()->update();
}

void TCustomThumbGrid::SetScrollbars(TScrollStyle value)
{
    if (value == m_scrollbars)
        return;
    // Stored before UpdateScrollRange runs, because that method reads m_scrollbars to learn which
    // bars may appear.
    m_scrollbars = value;
    const bool horz = value == TScrollStyle::ssHorizontal || value == TScrollStyle::ssBoth;
    const bool vert = value == TScrollStyle::ssVertical || value == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    UpdateScrollRange();
    viewport()->update();
}

void TCustomThumbGrid::SetBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    setFrameStyle(value == TBorderStyle::bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    // The frame takes space from the viewport, so the bars may be needed earlier or later than
    // before.
    UpdateScrollRange();
    viewport()->update();
}

void TCustomThumbGrid::SetDefaultDrawing(bool value)
{
    if (value == m_defaultDrawing)
        return;
    m_defaultDrawing = value;
    viewport()->update();
}

void TCustomThumbGrid::SetColor(const QColor &value)
{
    if (value == m_color)
        return;
    m_color = value;
    viewport()->update();
}

void TCustomThumbGrid::SetFixedAreaColor(const QColor &value)
{
    if (value == m_fixedAreaColor)
        return;
    m_fixedAreaColor = value;
    viewport()->update();
}

// ---- Geometry ------------------------------------------------------------------

int TCustomThumbGrid::effectiveLineWidth(Qt::Orientation orientation) const
{
    // One flag of the pair, for the fixed or for the scrollable cells, is enough to open the gap
    // along the whole axis. Only with both cleared is the width 0.
    const TGridFlags lines = orientation == Qt::Horizontal ? TGridFlag::gfFixedColLines | TGridFlag::gfColLines
                                                           : TGridFlag::gfFixedRowLines | TGridFlag::gfRowLines;
    return (m_gridFlags & lines) ? m_gridLineWidth : 0;
}

// Returns a copy with the line width and viewport width filled in. These two are not kept up to
// date in m_cols, so geometry has to go through this method. The copy is a snapshot and does not
// follow later changes to m_cols.
GridAxis TCustomThumbGrid::horzAxis() const
{
    GridAxis axis = m_cols;
    axis.lineWidth = effectiveLineWidth(Qt::Horizontal);
    axis.clientExtent = viewport()->width();
    return axis;
}

GridAxis TCustomThumbGrid::vertAxis() const
{
    GridAxis axis = m_rows;
    axis.lineWidth = effectiveLineWidth(Qt::Vertical);
    axis.clientExtent = viewport()->height();
    return axis;
}

QPoint TCustomThumbGrid::CellAtPoint(int x, int y) const
{
    // Missing on one axis makes the whole result (-1, -1). Since fixed counts are never negative,
    // callers reject it with the same comparison that rejects fixed cells.
    const int col = horzAxis().cellAt(x);
    const int row = vertAxis().cellAt(y);
    if (col < 0 || row < 0)
        return QPoint(-1, -1);
    return QPoint(col, row);
}

// The rectangle covers the cell without its grid line. It is empty when one of the axes has no
// position for the cell, which RepaintCell takes as nothing to paint.
QRect TCustomThumbGrid::CellBounds(int col, int row) const
{
    const GridAxis h = horzAxis();
    const GridAxis v = vertAxis();
    int x = 0;
    int y = 0;
    if (!h.cellStart(col, &x) || !v.cellStart(row, &y))
        return QRect();
    return QRect(x, y, h.size(col), v.size(row));
}

QPoint TCustomThumbGrid::LastTopLeft(int col, int row) const
{
    return QPoint(horzAxis().lastTopLeft(col), vertAxis().lastTopLeft(row));
}

void TCustomThumbGrid::RepaintCell(int col, int row)
{
    const QRect bounds = CellBounds(col, row);
    if (!bounds.isEmpty())
        viewport()->update(bounds);
}

// ---- Current cell and scrolling --------------------------------------------------

bool TCustomThumbGrid::SelectCell(int, int)
{
    // By default every cell may become current. A descendant that returns false stops
    // MoveCurrentCell before anything has changed.
    return true;
}

// Called at the end of applyTopLeft, once the first cells and the bars have their new values. A
// sideways shift through setColOffset does not call it.
void TCustomThumbGrid::ViewScrolled()
{
}

// Gets the old column and row counts while the new ones are already in place. Throwing from an
// override makes resizeGrid restore the old state.
void TCustomThumbGrid::GridResized(int, int)
{
}

// Coordinates outside the grid throw, while a refusal by SelectCell returns false and leaves
// everything as it was. Fixed cells are not excluded here; the mouse handlers filter them out
// before calling.
bool TCustomThumbGrid::MoveCurrentCell(int col, int row, bool moveAnchor, bool show)
{
    if (col < 0 || col >= m_cols.count || row < 0 || row >= m_rows.count)
        throw EInvalidGridOperation(IndexOutOfRange);
    if (!SelectCell(col, row))
        return false;
    const QPoint oldCurrent = m_current;
    const QPoint oldAnchor = m_anchor;
    m_current = QPoint(col, row);
    // Without range selection the anchor always follows the current cell.
    Q_UNUSED(moveAnchor);
    m_anchor = m_current;
    // Scrolling comes before the repaints, because CellBounds works with the view as it is then. A
    // cell that has left the view gives an empty rectangle and is skipped.
    if (show)
        ScrollIntoView(col, row);
    RepaintCell(oldCurrent.x(), oldCurrent.y());
    RepaintCell(oldAnchor.x(), oldAnchor.y());
    RepaintCell(col, row);
    return true;
}

void TCustomThumbGrid::ScrollIntoView(int col, int row)
{
    applyTopLeft(horzAxis().firstToShow(col), vertAxis().firstToShow(row));
}

// Accepts values beyond the ends, as the wheel handler may pass them, because clampFirst corrects
// them. applyTopLeft does no such check, so its callers have to give it valid cells.
void TCustomThumbGrid::SetTopLeft(int col, int row)
{
    applyTopLeft(horzAxis().clampFirst(col), vertAxis().clampFirst(row));
}

void TCustomThumbGrid::applyTopLeft(int col, int row)
{
    const GridAxis h = horzAxis();
    const GridAxis v = vertAxis();
    if (col == h.firstVisible && row == v.firstVisible)
        return;
    // Measured before firstVisible changes, since the pixels to be moved still show the old view.
    const GridAxisMetrics mh = h.metrics();
    const GridAxisMetrics mv = v.metrics();
    const int visibleWidth = mh.cellsEnd - mh.fixedEnd;
    const int visibleHeight = mv.cellsEnd - mv.fixedEnd;
    const int distX = h.distance(h.firstVisible, col, visibleWidth);
    const int distY = v.distance(v.firstVisible, row, visibleHeight);
    // Going forward moves the picture back. If the way from row 3 to row 5 measures 50 pixels, dy
    // is -50 and the cells slide up.
    const int dx = col > h.firstVisible ? -distX : distX;
    const int dy = row > v.firstVisible ? -distY : distY;

    m_cols.firstVisible = col;
    m_rows.firstVisible = row;
    // Setting a bar's value by code does not emit actionTriggered, so this does not lead back into
    // scrollBarAction.
    updateScrollPositions();

    // When the jump is longer than the visible cells, nothing on screen can be used again.
    if (distX > visibleWidth || distY > visibleHeight) {
        viewport()->update();
    } else {
        // Move the pixels already painted; the scroll area repaints the uncovered strips.
        const int w = viewport()->width();
        const int hgt = viewport()->height();
        // The scrollable cells move both ways, the fixed rows only sideways and the fixed columns
        // only up or down. The corner where fixed rows and columns meet stays still, so the three
        // areas are scrolled separately.
        if (dx != 0 || dy != 0)
            viewport()->scroll(dx, dy, QRect(mh.fixedEnd, mv.fixedEnd, w - mh.fixedEnd, hgt - mv.fixedEnd));
        if (dx != 0 && mv.fixedEnd > 0)
            viewport()->scroll(dx, 0, QRect(mh.fixedEnd, 0, w - mh.fixedEnd, mv.fixedEnd));
        if (dy != 0 && mh.fixedEnd > 0)
            viewport()->scroll(0, dy, QRect(0, mv.fixedEnd, mh.fixedEnd, hgt - mv.fixedEnd));
    }
    ViewScrolled();
}

// Shifts the view of a single wide column by pixels, since there is no second column to scroll to.
// The offset is held between 0 and maxOffset.
void TCustomThumbGrid::setColOffset(int offset)
{
    const GridAxis h = horzAxis();
    offset = std::clamp(offset, 0, h.maxOffset());
    if (offset == m_cols.offset)
        return;
    // Old minus new: going from offset 10 to 30 gives -20, and the picture moves 20 pixels to the
    // left.
    const int dx = m_cols.offset - offset;
    m_cols.offset = offset;
    const QRect area(h.fixedEnd(), 0, viewport()->width() - h.fixedEnd(), viewport()->height());
    if (std::abs(dx) >= area.width())
        viewport()->update(area);
    else
        viewport()->scroll(dx, 0, area);
    updateScrollPositions();
}

void TCustomThumbGrid::updateScrollPositions()
{
    // With a single column the horizontal bar counts pixels. Otherwise both bars hold a scaled
    // position that stands for the first visible cell.
    if (m_cols.count == 1)
        horizontalScrollBar()->setValue(m_cols.offset);
    else
        horizontalScrollBar()->setValue(GridScrolling::barPosition(horzAxis()));
    verticalScrollBar()->setValue(GridScrolling::barPosition(vertAxis()));
}

void TCustomThumbGrid::UpdateScrollRange()
{
    // Changing a bar's range can show or hide the bar, which resizes the viewport and comes back
    // here through resizeEvent. The inner call is dropped, as the outer one already works with the
    // final client size.
    if (m_updatingScrollRange)
        return;
    QScopedValueRollback guard(m_updatingScrollRange, true);

    const bool allowHorz = m_scrollbars == TScrollStyle::ssHorizontal || m_scrollbars == TScrollStyle::ssBoth;
    const bool allowVert = m_scrollbars == TScrollStyle::ssVertical || m_scrollbars == TScrollStyle::ssBoth;
    const GridScrolling::BarLayout layout = GridScrolling::layoutBars(
        horzAxis(), vertAxis(), maximumViewportSize(), verticalScrollBar()->sizeHint().width(),
        horizontalScrollBar()->sizeHint().height(), allowHorz, allowVert);

    // The viewport follows the bars only once the scroll area lays itself out
    // again, so the view is pulled back with the client size computed here.
    GridAxis h = horzAxis();
    GridAxis v = vertAxis();
    h.clientExtent = layout.client.width();
    v.clientExtent = layout.client.height();

    QScrollBar *hbar = horizontalScrollBar();
    QScrollBar *vbar = verticalScrollBar();
    hbar->setRange(0, layout.horzMax);
    vbar->setRange(0, layout.vertMax);
    if (m_cols.count == 1) {
        // The bar counts pixels here, so a step is the width of a digit and a page is the width of
        // the scrollable area.
        hbar->setSingleStep(std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
        hbar->setPageStep(std::max(1, h.clientExtent - h.fixedEnd()));
    } else {
        // Scales the number of fully visible columns to the units of the bar. With 90 positions to
        // scroll through, 10 visible columns and a RangeMax of 127, the page step is 10 * 127 / 90
        // = 14. The lower limits of 1 prevent a division by zero and a page step without effect.
        const int span = std::max(1, h.lastPossibleFirst() - h.fixedCount);
        const int page = std::max(1, h.metrics().lastFullCell - h.firstVisible + 1);
        hbar->setSingleStep(1);
        hbar->setPageStep(std::clamp(page * GridScrolling::RangeMax / span, 1, GridScrolling::RangeMax));
    }
    {
        // The same scaling for rows. The vertical bar has no pixel mode, so this applies to a grid
        // with one column as well.
        const int span = std::max(1, v.lastPossibleFirst() - v.fixedCount);
        const int page = std::max(1, v.metrics().lastFullCell - v.firstVisible + 1);
        vbar->setPageStep(std::clamp(page * GridScrolling::RangeMax / span, 1, GridScrolling::RangeMax));
    }

    if (m_cols.count == 1)
        m_cols.offset = std::clamp(m_cols.offset, 0, h.maxOffset());
    else
        m_cols.offset = 0;
    // Pulls the view back when the end of the grid would leave room unused: first column 40 with a
    // last possible first of 25 becomes 25. The outer max makes sure that the view never starts
    // inside the fixed columns.
    const int col = std::max(h.fixedCount, std::min(h.firstVisible, h.lastPossibleFirst()));
    const int row = std::max(v.fixedCount, std::min(v.firstVisible, v.lastPossibleFirst()));
    applyTopLeft(col, row);
    // Needed even after applyTopLeft, which returns early when the first cells are unchanged,
    // although the new range may place the bar differently.
    updateScrollPositions();
}

// Translates an action of a bar into a scroll command, applies it to the view and then sets the
// bar from the view. The view decides where the bar stands, not the other way round.
void TCustomThumbGrid::scrollBarAction(Qt::Orientation orientation, int action)
{
    // Setting the bar's position below reports a move of its own.
    if (m_inScrollBarAction)
        return;
    QScopedValueRollback busy(m_inScrollBarAction, true);
    QScrollBar *dragged = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // A thumb still held is ignored without gfThumbTracking. The sliderReleased connection sends
    // the same action again once it is let go.
    if (action == QAbstractSlider::SliderMove && dragged->isSliderDown()
        && !m_gridFlags.testFlag(TGridFlag::gfThumbTracking))
        return;
    guarded("scroll bar", [&] {
        if (isVisible() && (focusPolicy() & Qt::TabFocus))
            setFocus(Qt::OtherFocusReason);
        GridScrollCommand command;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            command = GridScrollCommand::LineBack;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            command = GridScrollCommand::LineForward;
            break;
        case QAbstractSlider::SliderPageStepSub:
            command = GridScrollCommand::PageBack;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            command = GridScrollCommand::PageForward;
            break;
        case QAbstractSlider::SliderMove:
            // A dragged thumb, a wheel turned over the bar, a thumb let go.
            command = GridScrollCommand::Thumb;
            break;
        case QAbstractSlider::SliderToMinimum:
            command = GridScrollCommand::First;
            break;
        case QAbstractSlider::SliderToMaximum:
            command = GridScrollCommand::Last;
            break;
        // Other actions leave the view and the bar as they are.
        default:
            return;
        }
        QScrollBar *bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        // Qt has already moved the slider position for this action but not yet the value. The
        // position is read first, because the next step puts it back.
        const int thumb = bar->sliderPosition();
        // Back where it was before the step, so that the bar repaints only
        // if the view's position moves it.
        bar->setSliderPosition(bar->value());
        if (orientation == Qt::Horizontal && m_cols.count == 1) {
            const int lineStep = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
            setColOffset(GridScrolling::offsetTarget(horzAxis(), command, lineStep, thumb));
            bar->setSliderPosition(m_cols.offset);
            return;
        }
        if (orientation == Qt::Horizontal) {
            SetTopLeft(GridScrolling::target(horzAxis(), command, thumb), m_rows.firstVisible);
            // After this signal Qt takes the slider position as the bar's value, so it is set to
            // match the view. Many rows can share one position: 1000 rows over 127 positions are
            // about 8 rows each, so a single step often leaves the thumb still.
            bar->setSliderPosition(GridScrolling::barPosition(horzAxis()));
        } else {
            SetTopLeft(m_cols.firstVisible, GridScrolling::target(vertAxis(), command, thumb));
            bar->setSliderPosition(GridScrolling::barPosition(vertAxis()));
        }
    });
}

// Left empty on purpose of the scheme used here: applyTopLeft and setColOffset have moved the
// pixels themselves, and the inherited version would repaint the whole viewport at each change of
// a bar.
void TCustomThumbGrid::scrollContentsBy(int, int)
{
}

// ---- Painting ------------------------------------------------------------------

bool TCustomThumbGrid::isActiveControl() const
{
    // Asks the window for its focus widget, which it remembers while inactive, so the current cell
    // keeps its focus look when another window comes to the front.
    const QWidget *w = window();
    const QWidget *focus = w ? w->focusWidget() : nullptr;
    return focus == this || (focus && focus == viewport());
}

void TCustomThumbGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    m_fixedAreaColor = m_color;
    // Grid lines and the area beyond the last cells are gaps of the background colour.
    painter.fillRect(event->rect(), m_color);

    const QRegion region = event->region();
    const GridAxis h = horzAxis();
    const GridAxis v = vertAxis();
    const GridAxisMetrics mh = h.metrics();
    const GridAxisMetrics mv = v.metrics();
    // Shifts the scrollable columns left by the pixel offset. In a grid with one column none can
    // be fixed, so an offset of 30 makes that column start at -30.
    const int scrollX = mh.fixedEnd - h.offset;
    guarded("paint", [&] {
        // Four areas are drawn in turn: the fixed corner, the fixed rows, the fixed columns and
        // the scrollable cells. An exception from DrawCell ends the painting of this event, and
        // the cells not reached show the background.
        drawArea(painter, region, h, 0, h.fixedCount, 0, mh.fixedEnd, v, 0, v.fixedCount, 0, mv.fixedEnd,
                 TGridDrawFlag::gdFixed);
        drawArea(painter, region, h, h.firstVisible, h.count, scrollX, mh.cellsEnd, v, 0, v.fixedCount, 0, mv.fixedEnd,
                 TGridDrawFlag::gdFixed);
        drawArea(painter, region, h, 0, h.fixedCount, 0, mh.fixedEnd, v, v.firstVisible, v.count, mv.fixedEnd,
                 mv.cellsEnd, TGridDrawFlag::gdFixed);
        drawArea(painter, region, h, h.firstVisible, h.count, scrollX, mh.cellsEnd, v, v.firstVisible, v.count,
                 mv.fixedEnd, mv.cellsEnd, {});
    });
}

// Draws the cells from hFirst and vFirst up to, but not including, hLast and vLast, starting at
// the given pixel. Each axis also stops at its end pixel, so a large grid costs only its visible
// cells.
void TCustomThumbGrid::drawArea(QPainter &painter, const QRegion &region, const GridAxis &h, int hFirst, int hLast,
                                int hStart, int hEnd, const GridAxis &v, int vFirst, int vLast, int vStart, int vEnd,
                                TGridDrawState base)
{
    const bool active = isActiveControl();
    // The corners of a QRect are inclusive, so equal current cell and anchor give a selection of
    // exactly one cell.
    const QRect selection = QRect(m_current, m_anchor).normalized();
    const bool fixedArea = base.testFlag(TGridDrawFlag::gdFixed);
    const QPalette pal = palette();

    int y = vStart;
    for (int row = vFirst; row < vLast && y < vEnd; ++row) {
        const int height = v.size(row);
        int x = hStart;
        for (int col = hFirst; col < hLast && x < hEnd; ++col) {
            const int width = h.size(col);
            const QRect rect(x, y, width, height);
            // Advanced before the region test, so that a skipped cell still pushes the following
            // ones to their right places.
            x += width + h.lineWidth;
            if (!region.intersects(rect))
                continue;

            TGridDrawState state = base;
            const bool focused = active && col == m_current.x() && row == m_current.y();
            const bool selected = selection.contains(col, row);
            if (focused)
                state |= TGridDrawFlag::gdFocused;
            if (selected)
                state |= TGridDrawFlag::gdSelected;

            if (m_defaultDrawing) {
                painter.setFont(font());
                // The focused cell normally shows only the focus rectangle and is highlighted just
                // with gfFocusSelected. When the grid does not have the focus, the current cell is
                // highlighted as an ordinary selected one.
                if (selected && (!focused || m_gridFlags.testFlag(TGridFlag::gfFocusSelected))) {
                    painter.fillRect(rect, pal.color(QPalette::Highlight));
                    painter.setPen(pal.color(QPalette::HighlightedText));
                } else {
                    // The whole area to paint was filled with Color above.
                    const QColor fill = fixedArea ? m_fixedAreaColor : m_color;
                    if (fill != m_color)
                        painter.fillRect(rect, fill);
                    painter.setPen(pal.color(QPalette::Text));
                }
            }
            // DrawCell starts with the font and pen chosen above and may change the painter
            // freely; restore keeps this from reaching the edges, the focus rectangle and the next
            // cell.
            painter.save();
            DrawCell(painter, col, row, rect, state);
            painter.restore();

            if (m_defaultDrawing && fixedArea) {
                // A raised inner edge on the sides that have fixed lines.
                const bool rowLines = m_gridFlags.testFlag(TGridFlag::gfFixedRowLines);
                const bool colLines = m_gridFlags.testFlag(TGridFlag::gfFixedColLines);
                painter.save();
                painter.setPen(pal.color(QPalette::Light));
                if (rowLines)
                    painter.drawLine(rect.topLeft(), rect.topRight());
                if (colLines)
                    painter.drawLine(rect.topLeft(), rect.bottomLeft());
                painter.setPen(pal.color(QPalette::Dark));
                if (rowLines)
                    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
                if (colLines)
                    painter.drawLine(rect.topRight(), rect.bottomRight());
                painter.restore();
            }
            if (m_defaultDrawing && focused) {
                // The dotted focus rectangle inverts what lies under it.
                painter.save();
                painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                // A pen of width 0 stays one pixel wide under any scaling, and the pattern
                // switches it on and off for one pixel each.
                QPen pen(Qt::white, 0);
                pen.setDashPattern({1.0, 1.0});
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                // In bands, each clipped to its rows: a figure this tall would
                // otherwise wait for the raster engine's threads (ThumbCell::BandRows).
                for (int top = rect.top(); top <= rect.bottom(); top += ThumbCell::BandRows) {
                    painter.save();
                    // Every band draws the full rectangle and shows only its own rows, so the dots
                    // meet at the borders between bands. If BandRows were 64, a cell 150 pixels
                    // high would take three bands, starting at 0, 64 and 128.
                    painter.setClipRect(QRect(rect.left(), top, rect.width(), ThumbCell::BandRows), Qt::IntersectClip);
                    // An outline drawn by QPainter reaches one pixel beyond the width and height
                    // given, so both are reduced to stay inside the cell.
                    painter.drawRect(rect.adjusted(0, 0, -1, -1));
                    painter.restore();
                }
                painter.restore();
            }
        }
        y += height + v.lineWidth;
    }
}

// ---- Input ---------------------------------------------------------------------

Qt::KeyboardModifiers TCustomThumbGrid::eventModifiers() const
{
    // While an input handler runs, this gives the modifiers of its event, so a SelectCell called
    // from there sees the keys held at the click and not those held now.
    return m_handlingInput ? m_eventModifiers : QGuiApplication::keyboardModifiers();
}

void TCustomThumbGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    guarded("resize", [&] { UpdateScrollRange(); });
}

void TCustomThumbGrid::keyPressEvent(QKeyEvent *event)
{
    QScopedValueRollback inputGuard(m_handlingInput, true);
    QScopedValueRollback modifiersGuard(m_eventModifiers, event->modifiers());
    // Emitted for each key, before the target is computed, so a slot that changes the grid is
    // taken into account.
    emit OnKeyDown(event->key(), event->modifiers());

    const GridNavigation::Result target = GridNavigation::keyTarget(
        horzAxis(), vertAxis(), m_current, event->key(), event->modifiers(), m_gridFlags.testFlag(TGridFlag::gfTabs));
    if (!target.handled) {
        // An ignored key goes on to the parent widget, where it can still serve as a command of
        // the window.
        event->ignore();
        return;
    }
    event->accept();
    guarded("key", [&] {
        // The page is scrolled first, and MoveCurrentCell then scrolls further only if the cell is
        // not yet in view. OnClick follows a move by key just as by mouse, but not one that
        // SelectCell refused.
        if (target.topLeft != QPoint(m_cols.firstVisible, m_rows.firstVisible))
            applyTopLeft(target.topLeft.x(), target.topLeft.y());
        if (target.current != m_current) {
            const bool moveAnchor = !(event->modifiers() & Qt::ShiftModifier);
            if (MoveCurrentCell(target.current.x(), target.current.y(), moveAnchor, true))
                emit OnClick();
        }
    });
}

// False means that the grid asked for the focus and did not get it; the press is then dropped
// without any signal. A grid that takes no focus by clicking accepts the press at once.
bool TCustomThumbGrid::takeFocusOnPress()
{
    if (!(focusPolicy() & Qt::ClickFocus))
        return true;
    setFocus(Qt::MouseFocusReason);
    return isActiveControl();
}

void TCustomThumbGrid::mousePressEvent(QMouseEvent *event)
{
    QScopedValueRollback inputGuard(m_handlingInput, true);
    QScopedValueRollback modifiersGuard(m_eventModifiers, event->modifiers());
    const QPoint pos = event->position().toPoint();
    if (!takeFocusOnPress())
        return;
    if (event->button() == Qt::LeftButton) {
        guarded("mouse press", [&] {
            const QPoint cell = CellAtPoint(pos.x(), pos.y());
            // Covers the fixed cells and also the -1 for points outside the cells. Only the
            // selecting is skipped; OnMouseDown is still emitted below.
            if (cell.x() < m_cols.fixedCount || cell.y() < m_rows.fixedCount)
                return;
            // The mode is set before the move, so the drag goes on from here even when SelectCell
            // refuses the pressed cell.
            m_mouseMode = TMouseMode::mmSelecting;
            m_lastMousePos = pos;
            m_selectTimer->start();
            MoveCurrentCell(cell.x(), cell.y(), true, true);
        });
    }
    emit OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

// Qt sends this event in place of the second press. OnMouseDown is therefore emitted here too, but
// selecting does not start, so the release that follows gives OnMouseUp without another OnClick.
void TCustomThumbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QScopedValueRollback inputGuard(m_handlingInput, true);
    QScopedValueRollback modifiersGuard(m_eventModifiers, event->modifiers());
    const QPoint pos = event->position().toPoint();
    if (!takeFocusOnPress())
        return;
    if (event->button() == Qt::LeftButton)
        emit OnDblClick();
    emit OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TCustomThumbGrid::mouseMoveEvent(QMouseEvent *event)
{
    QScopedValueRollback inputGuard(m_handlingInput, true);
    QScopedValueRollback modifiersGuard(m_eventModifiers, event->modifiers());
    const QPoint pos = event->position().toPoint();
    // Kept for selectTimerTick, which has no event of its own to take a position from.
    m_lastMousePos = pos;
    if (m_mouseMode == TMouseMode::mmSelecting) {
        // A release the grid never saw (another window took the mouse) ends the selecting mode.
        if (!(event->buttons() & Qt::LeftButton))
            stopSelecting();
        else
            guarded("mouse move", [&] { selectingMoveTo(pos); });
    }
    emit OnMouseMove(event->modifiers(), pos.x(), pos.y());
}

void TCustomThumbGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QScopedValueRollback inputGuard(m_handlingInput, true);
    QScopedValueRollback modifiersGuard(m_eventModifiers, event->modifiers());
    const QPoint pos = event->position().toPoint();
    if (m_mouseMode == TMouseMode::mmSelecting) {
        // The last position is applied before OnClick, so its slots find the final current cell.
        // The mode ends outside the guard and thus also after an exception.
        guarded("mouse release", [&] {
            selectingMoveTo(pos);
            m_selectTimer->stop();
            emit OnClick();
        });
    }
    stopSelecting();
    emit OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TCustomThumbGrid::selectingMoveTo(QPoint pos)
{
    const QPoint cell = CellAtPoint(pos.x(), pos.y());
    // Leaving the cells or entering the fixed ones keeps the last cell; selectTimerTick takes care
    // of scrolling in that case.
    if (cell.x() < m_cols.fixedCount || cell.y() < m_rows.fixedCount)
        return;
    // One cell past the last full one may be entered; it is then scrolled into view.
    if (cell.x() > horzAxis().metrics().lastFullCell + 1 || cell.y() > vertAxis().metrics().lastFullCell + 1)
        return;
    // Saves asking SelectCell and repainting at each small move inside the same cell.
    if (cell == m_anchor)
        return;
    MoveCurrentCell(cell.x(), cell.y(), true, true);
}

// May be called at any time, as stopping an idle timer does nothing. The release, the loss of
// focus and hiding the grid call it without checking the mode.
void TCustomThumbGrid::stopSelecting()
{
    m_selectTimer->stop();
    m_mouseMode = TMouseMode::mmNormal;
}

void TCustomThumbGrid::selectTimerTick()
{
    guarded("select timer", [&] {
        if (m_mouseMode != TMouseMode::mmSelecting) {
            m_selectTimer->stop();
            return;
        }
        // The grid holds the mouse while the button is down, so the last
        // position it was told of is where the pointer is.
        const QPoint pos = m_lastMousePos;
        const GridAxisMetrics mh = horzAxis().metrics();
        const GridAxisMetrics mv = vertAxis().metrics();
        TScrollDirections directions;
        if (pos.x() < mh.fixedEnd)
            directions |= TScrollDirection::sdLeft;
        // Compared with the end of the last full cell, so a pointer over a cell cut off at the
        // edge already counts as outside.
        if (pos.x() > mh.fullCellsEnd)
            directions |= TScrollDirection::sdRight;
        if (pos.y() < mv.fixedEnd)
            directions |= TScrollDirection::sdUp;
        if (pos.y() > mv.fullCellsEnd)
            directions |= TScrollDirection::sdDown;
        // Directions of both axes can be set together, and a pointer beyond a corner then scrolls
        // diagonally.
        if (directions)
            AutoScrollStep(directions);
    });
}

// Moves one cell along each given direction and stays between the first scrollable and the last
// cell. In a grid of 5 by 5, right and down from (3, 4) give (4, 4), because row 4 is already the
// last.
void TCustomThumbGrid::AutoScrollStep(TScrollDirections directions)
{
    QPoint cell = m_anchor;
    if (directions.testFlag(TScrollDirection::sdLeft) && cell.x() > m_cols.fixedCount)
        cell.rx() -= 1;
    if (directions.testFlag(TScrollDirection::sdRight) && cell.x() < m_cols.count - 1)
        cell.rx() += 1;
    if (directions.testFlag(TScrollDirection::sdUp) && cell.y() > m_rows.fixedCount)
        cell.ry() -= 1;
    if (directions.testFlag(TScrollDirection::sdDown) && cell.y() < m_rows.count - 1)
        cell.ry() += 1;
    if (cell != m_anchor)
        MoveCurrentCell(cell.x(), cell.y(), true, true);
}

void TCustomThumbGrid::wheelEvent(QWheelEvent *event)
{
    // One notch scrolls the view by one row (one column across), the current cell stays.
    guarded("wheel", [&] {
        const QPoint delta = event->angleDelta();
        // Fine wheels send less than a notch at a time, so the parts are added up. Three deltas of
        // 50 make 50, 100 and 150; the third scrolls one row and leaves 30. Division rounds
        // towards zero, so the other direction behaves alike.
        m_wheelRemainder += delta.y();
        m_wheelRemainderX += delta.x();
        const int rows = m_wheelRemainder / WheelStep;
        const int cols = m_wheelRemainderX / WheelStep;
        m_wheelRemainder -= rows * WheelStep;
        m_wheelRemainderX -= cols * WheelStep;
        // A positive delta means turning away from the user and leads to earlier rows, hence the
        // minus. SetTopLeft corrects a value before the first row.
        if (rows != 0)
            SetTopLeft(m_cols.firstVisible, m_rows.firstVisible - rows);
        if (cols != 0) {
            if (m_cols.count == 1)
                setColOffset(m_cols.offset - cols * std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))));
            else
                SetTopLeft(m_cols.firstVisible - cols, m_rows.firstVisible);
        }
    });
    event->accept();
}

bool TCustomThumbGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && (watched == horizontalScrollBar() || watched == verticalScrollBar())) {
        // The bars' own wheel handling would step their 0..127 positions, not cells.
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Over the horizontal bar an ordinary wheel scrolls sideways: the event is rebuilt with
        // its axes swapped, so a delta of (0, 120) becomes (120, 0) and moves one column back.
        if (watched == horizontalScrollBar() && wheel->angleDelta().x() == 0) {
            QWheelEvent across(wheel->position(), wheel->globalPosition(), wheel->pixelDelta().transposed(),
                               wheel->angleDelta().transposed(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                               wheel->inverted());
            wheelEvent(&across);
        } else {
            wheelEvent(wheel);
        }
        // Reporting the event as handled keeps it from the bar itself.
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TCustomThumbGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Whether the cell shows the focus rectangle depends on isActiveControl, so it is painted
    // again on gaining the focus and on losing it.
    RepaintCell(m_current.x(), m_current.y());
}

void TCustomThumbGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Once the focus is gone, a drag in progress must not go on selecting or scrolling by timer.
    stopSelecting();
    RepaintCell(m_current.x(), m_current.y());
}

void TCustomThumbGrid::hideEvent(QHideEvent *event)
{
    QAbstractScrollArea::hideEvent(event);
    // A hidden grid may never see the release of the button, so the drag ends here.
    stopSelecting();
}

bool TCustomThumbGrid::focusNextPrevChild(bool next)
{
    // With gfTabs, Tab and Shift+Tab move between cells instead of leaving the grid.
    if (m_gridFlags.testFlag(TGridFlag::gfTabs))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}
