/*
 * Shows the records of a thumbnail storage as a grid of cells and lets the user select, drag,
 * copy, delete and sort them. A record's index is row times column count plus column, and m_limit
 * is the number of records the grid treats as present. SetActive resets the state and opens the
 * storage, and closeStorage takes it down again. For a paint, preparePictures fetches the visible
 * streams into the picture cache before DrawCell asks for them cell by cell. m_selectLock suspends
 * selection rules and drawing, m_layoutLocked suspends relayout, and m_making refuses opening,
 * closing, dropping and sorting.
 */
#include "thumbs/stgthumbgrd.h"

#include "thumbs/stgthumbgeometry.h"
#include "thumbs/storageopener.h"
#include "thumbs/thumbcellcache.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbsort.h"
#include "util/kovexfiles.h"
#include "util/kovexstrutil.h"
#include "util/pathparts.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <stdexcept>
#include <vector>

Q_LOGGING_CATEGORY(lcStgGrid, "vistello.grids.storage")

namespace
{
const char IndexOutLimits[] = "Index out limits";
const char ThumbnailExists[] = "This thumbnail already exists !";

// A drag scrolls when the pointer is this close to the top or the bottom.
constexpr int DragScrollMargin = 20;

QString recordField(const QString &line, int index)
{
    return KovexStrUtil::ExtractField(line, ThumbRecord::Separator, index);
}

int channelShift(int channel, int delta)
{
    // Channels stop at the ends of their range: 240 shifted by 40 gives 255, not a wrapped value.
    return std::clamp(channel + delta, 0, 255);
}

QColor shifted(const QColor &color, int delta)
{
    // Converted to RGB first so that the channels can be read whatever model the colour was given
    // in. The result is opaque, as alpha is not carried over.
    const QColor rgb = color.toRgb();
    return QColor(channelShift(rgb.red(), delta), channelShift(rgb.green(), delta), channelShift(rgb.blue(), delta));
}

// Handlers called by Qt must not let an exception through.
template <typename F>
void guarded(const char *where, F &&f)
{
    // An exception ends the rest of f, so the steps after the throwing one do not run; where names
    // the handler in the log.
    try {
        f();
    } catch (const std::exception &e) {
        qCWarning(lcStgGrid, "%s: %s", where, e.what());
    } catch (...) {
        qCWarning(lcStgGrid, "%s: unknown exception", where);
    }
}
} // namespace

TStorageThumbGrid::TStorageThumbGrid(QWidget *parent)
    : TCustomThumbGrid(parent)
    , m_storage(std::make_unique<ThumbStorage>())
    // $FF0000 and $F0CAA6 as colour values, red in the low byte.
    , m_selColor(0x00, 0x00, 0xFF)
{
    // One empty string per field, so that a record can be filled in by field index.
    RecordFields = QStringList(ThumbRecord::FieldCount, QString());
    SetFixedColCount(0);
    SetFixedRowCount(0);
    SetGridLineWidth(3);
    SetColor(QColor(0xA6, 0xCA, 0xF0));
    SetGridFlags(GridFlags() & ~TGridFlags(TGridFlag::gfRangeSelect));
    // The flags are sized before the change handler is set, so this first reset cannot call it.
    m_selection.reset(ColCount() * RowCount());
    // Turns a flag change into a repaint of its cell and a signal. The column check guards the
    // modulo and the division against zero.
    m_selection.changed = [this](int index, bool selected) {
        if (ColCount() > 0)
            RepaintCell(index % ColCount(), index / ColCount());
        emit OnCellSelected(index, selected);
    };
    // Must be taken before updateCellSize, which may replace the widget's font with the small one
    // and comes back to this one for larger thumbnails.
    m_createdFont = font();
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    updateCellSize();
    // After the paint that moved, in the same turn of the event loop: the
    // frame is out, and the next key repeat is some tens of milliseconds away.
    m_readAheadTimer.setSingleShot(true);
    m_readAheadTimer.setInterval(0);
    connect(&m_readAheadTimer, &QTimer::timeout, this, [this] {
        // The conditions are tested when the timer fires, not when it is started, because the
        // storage may have changed in between.
        if (m_storageImages && m_storage->isOpen())
            guarded("read-ahead", [&] { m_readAhead.readAhead(*m_storage, m_pictures, m_drawTransparent); });
    });
}

TStorageThumbGrid::~TStorageThumbGrid()
{
    // An active grid closes its storage here, while the members that closeStorage uses still
    // exist.
    if (m_active)
        closeStorage();
}

void TStorageThumbGrid::Loaded()
{
    updateCellSize();
}

// ---- Look ---------------------------------------------------------------------

void TStorageThumbGrid::updateCellSize()
{
    // The order matters: the font gives the caption height, that gives the cell height, and the
    // layout and the cache limit are computed from the cell. A 64 x 64 thumbnail with no frame and
    // a 15-pixel caption makes a cell of 68 x 81.
    if (m_thumbWidth < 64) {
        QFont small(QStringLiteral("SmallFonts"));
        small.setStyleHint(QFont::SansSerif);
        small.setPointSize(6);
        setFont(small);
    } else {
        setFont(m_createdFont);
    }
    m_captionHeight = QFontMetrics(font()).height() + 2;
    const QSize cell = StgThumbGrd::CellSize(m_thumbWidth, m_thumbHeight, m_frameWidth, m_captionHeight);
    SetStandardColWidth(cell.width());
    SetStandardRowHeight(cell.height());
    UpdateLayout();
    updatePictureCacheLimit();
}

void TStorageThumbGrid::SetThumbWidth(int value)
{
    m_thumbWidth = value;
    updateCellSize();
}

void TStorageThumbGrid::SetThumbHeight(int value)
{
    m_thumbHeight = value;
    updateCellSize();
}

void TStorageThumbGrid::SetThumbSize(int value)
{
    m_thumbWidth = value;
    m_thumbHeight = value;
    updateCellSize();
}

void TStorageThumbGrid::SetFrameWidth(int value)
{
    m_frameWidth = value;
    updateCellSize();
}

void TStorageThumbGrid::SetDrawFrame3D(bool value)
{
    if (value == m_drawFrame3D)
        return;
    m_drawFrame3D = value;
    viewport()->update();
}

void TStorageThumbGrid::SetDrawTransparent(bool value)
{
    if (value == m_drawTransparent)
        return;
    m_drawTransparent = value;
    viewport()->update();
}

void TStorageThumbGrid::SetSelColor(const QColor &value)
{
    m_selColor = value;
    // Without a selected cell the colour shows nowhere, so no repaint is needed.
    if (SelCount() > 0)
        viewport()->update();
}

void TStorageThumbGrid::SetThumbTrack(bool value)
{
    TGridFlags flags = GridFlags();
    flags.setFlag(TGridFlag::gfThumbTracking, value);
    SetGridFlags(flags);
}

void TStorageThumbGrid::SetPictureCacheLimit(qint64 bytes)
{
    // Zero or a negative value selects the automatic limit, which follows the viewport and the
    // cell size.
    m_pictureCacheLimit = std::max<qint64>(0, bytes);
    updatePictureCacheLimit();
}

void TStorageThumbGrid::updatePictureCacheLimit()
{
    if (m_pictureCacheLimit > 0) {
        m_pictures.setMaxBytes(m_pictureCacheLimit);
        return;
    }
    // The cells a screen shows, cut-off ones included, at 4 bytes a pixel of the picture box.
    const qint64 across = viewport()->width() / std::max(1, StandardColWidth() + GridLineWidth()) + 1;
    const qint64 down = viewport()->height() / std::max(1, StandardRowHeight() + GridLineWidth()) + 1;
    // A viewport of 800 x 600 with a pitch of 71 x 84 gives 12 x 8 cells, and at 64 x 64 pixels of
    // 4 bytes that is 1572864 bytes for a screen. The product runs in 64 bits. PictureCacheScreens
    // scales it, and the result does not fall below 2 MiB.
    const qint64 screen = across * down * qint64(std::max(1, m_thumbWidth)) * std::max(1, m_thumbHeight) * 4;
    constexpr qint64 MinimumBytes = 2 * 1024 * 1024;
    m_pictures.setMaxBytes(std::max(MinimumBytes, qint64(double(screen) * PictureCacheScreens)));
}

void TStorageThumbGrid::SetLimit(int value)
{
    value = std::max(0, value);
    if (value == m_limit)
        return;
    // Only the cells between the old and the new limit change: while thumbnails
    // are made the limit moves by one at a time.
    const int from = std::min(value, m_limit);
    const int to = std::max(value, m_limit);
    m_limit = value;
    repaintIndexes(from, to);
}

// ---- Layout -------------------------------------------------------------------

void TStorageThumbGrid::UpdateLayout()
{
    // Callers that change many records set the lock, release it at the end and then ask for one
    // layout.
    if (m_layoutLocked)
        return;
    const QSize cell(StandardColWidth(), StandardRowHeight());
    // maximumViewportSize is the viewport as it would be without scroll bars, so a bar that
    // appears does not alter the input of the next layout. GridSize subtracts the bar's width
    // itself where it is needed.
    const QSize size = StgThumbGrd::GridSize(maximumViewportSize(), m_limit, cell, GridLineWidth(),
                                             verticalScrollBar()->sizeHint().width());
    const int cols = std::max(1, size.width());
    const int rows = std::max(1, size.height());
    // An unchanged size leaves the grid alone, so frequent calls cost little.
    if (cols == ColCount() && rows == RowCount())
        return;
    // The flags of the cells both sizes share survive, and the current cell
    // moves without the selection rules.
    QScopedValueRollback lock(m_selectLock, m_selectLock + 1);
    QScopedValueRollback keep(m_keepFlagsOnResize, true);
    // The linear index is kept, not the column and row: index 7 is column 1, row 2 in three
    // columns but column 3, row 1 in four.
    const int focus = Focus();
    try {
        // A failed resize is logged and the focus is still put back, against whatever size the
        // grid then has.
        resizeGrid(cols, rows);
    } catch (const std::exception &e) {
        qCWarning(lcStgGrid, "layout: %s", e.what());
    }
    SetFocus(focus);
    viewport()->update();
}

void TStorageThumbGrid::GridResized(int, int)
{
    const int cells = ColCount() * RowCount();
    // Under UpdateLayout the flags stay with their indexes, since the same records are only
    // wrapped differently. After another resize the flags start afresh.
    if (m_keepFlagsOnResize)
        m_selection.resizeKeeping(cells);
    else
        m_selection.reset(cells);
}

void TStorageThumbGrid::ViewScrolled()
{
    emit OnTopLeftChange();
}

void TStorageThumbGrid::resizeEvent(QResizeEvent *event)
{
    TCustomThumbGrid::resizeEvent(event);
    guarded("resize", [&] {
        // The layout comes after the base class has handled the new size. The cache limit is set
        // here as well, because the number of visible cells may have changed even if the grid's
        // columns and rows did not.
        UpdateLayout();
        updatePictureCacheLimit();
    });
}

int TStorageThumbGrid::ThumbIndexAt(int x, int y) const
{
    const QPoint cell = CellAtPoint(x, y);
    // An empty cell after the last thumbnail still has an index, so callers compare the result
    // with m_limit or the record count themselves.
    if (cell.x() < 0 || cell.y() < 0)
        return -1;
    return cell.y() * ColCount() + cell.x();
}

void TStorageThumbGrid::DragScroll(int y)
{
    // In a grid 400 pixels high, y from 381 to 399 scrolls one row down and y below 20 one row up.
    // At 400 or beyond nothing moves.
    if (y < DragScrollMargin)
        SetTopLeft(FirstVisibleCol(), FirstVisibleRow() - 1);
    else if (height() - DragScrollMargin < y && y < height())
        SetTopLeft(FirstVisibleCol(), FirstVisibleRow() + 1);
}

// ---- Drawing ------------------------------------------------------------------

void TStorageThumbGrid::paintEvent(QPaintEvent *event)
{
    // Runs before the base class paints, so that DrawCell finds its pictures in the cache. If it
    // fails, the failure is logged and the cells are painted all the same.
    guarded("paint", [&] { preparePictures(event->region()); });
    TCustomThumbGrid::paintEvent(event);
}

void TStorageThumbGrid::preparePictures(const QRegion &region)
{
    // A locked grid draws no cells, and a grid that shows files instead of streams has nothing to
    // fetch from the storage.
    if (m_selectLock > 0 || !m_storageImages || !m_storage->isOpen())
        return;
    const int cols = ColCount();
    // last is one past the final visible index. It may lie beyond the records, hence the smaller
    // bound in the loop.
    const auto [first, last] = visibleIndexes();
    std::vector<ThumbPictureCache::Wanted> wanted;
    for (int index = first; index < std::min(last, m_storage->recordCount()); ++index) {
        // A partial repaint, such as one cell after a selection change, fetches just the pictures
        // it will draw.
        if (!region.intersects(CellBounds(index % cols, index / cols)))
            continue;
        QString line = m_storage->recordLine(index);
        QString streamName = recordField(line, ThumbRecord::StreamName);
        if (ThumbRecord::hasStream(streamName))
            wanted.push_back({std::move(streamName), std::move(line)});
    }
    m_pictures.prefetchStreams(*m_storage, wanted, m_drawTransparent);
    // shown gets the first index and the number of cells in view, and its answer decides whether
    // reading ahead is worth starting.
    if (m_readAhead.shown(first, last - first))
        m_readAheadTimer.start();
}

void TStorageThumbGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    // While the lock is held, columns and rows may be in the middle of a change and an index could
    // name the wrong record. UpdateLayout repaints the viewport afterwards.
    if (m_selectLock > 0)
        return;
    const int index = row * ColCount() + col;
    // The flags may cover fewer cells than the grid for a moment, so the index is checked before
    // it is looked up.
    const bool selected = index < m_selection.cellCount() && m_selection.isSelected(index);
    const QColor brush = selected ? m_selColor : Color();
    // The base grid filled the cell already: with the highlight colour when
    // it counts the cell selected (the current cell, unless it has the focus),
    // otherwise with Color. Filling it again with the same colour is skipped.
    const bool baseHighlight = state.testFlag(TGridDrawFlag::gdSelected)
        && (!state.testFlag(TGridDrawFlag::gdFocused) || GridFlags().testFlag(TGridFlag::gfFocusSelected));
    const QColor baseFill = baseHighlight ? palette().color(QPalette::Highlight) : Color();
    // The base grid marks its current cell as selected; listeners of OnDrawCell get this grid's
    // own flag instead.
    state.setFlag(TGridDrawFlag::gdSelected, selected);
    state.setFlag(TGridDrawFlag::gdFixed, false);

    // The empty cell, brush and bevel, comes ready-painted (ThumbCellCache):
    // one copy instead of a dozen fills. The bevel is drawn again at the end,
    // as it always was, when something may have painted over it.
    const bool bevel = m_drawFrame3D && m_limit > 0;
    bool bevelShown = false;
    if (DefaultDrawing() && bevel) {
        ThumbCell::drawImageInBands(
            painter, rect.topLeft(),
            m_cells.emptyCell(cellLook(rect.size()), brush, shifted(Color(), 40), shifted(Color(), -64), selected));
        bevelShown = true;
    } else if (DefaultDrawing() && brush != baseFill) {
        painter.fillRect(rect, brush);
    }

    // Listeners get the whole rectangle for a cell without a record, and the caption strip for one
    // with a record.
    QRect eventRect = rect;
    if (index < m_storage->recordCount()) {
        const QString line = m_storage->recordLine(index);
        const QRect box = StgThumbGrd::PictureBox(rect, m_frameWidth, m_captionHeight);
        const QString streamName = recordField(line, ThumbRecord::StreamName);
        QImage picture;
        if (m_storageImages) {
            if (ThumbRecord::hasStream(streamName))
                picture = m_pictures.streamPicture(*m_storage, streamName, m_drawTransparent, line);
        } else {
            picture = m_pictures.filePicture(recordField(line, ThumbRecord::ImagePath), m_drawTransparent);
        }
        if (!picture.isNull() && streamName != ThumbRecord::invalidFileName()) {
            // A size field that holds no number reads as 0, which counts as not larger than the
            // box, so the picture is drawn at its own size.
            const QSize imageSize(recordField(line, ThumbRecord::ImageWidth).toInt(),
                                  recordField(line, ThumbRecord::ImageHeight).toInt());
            const QRect target = StgThumbGrd::PictureRect(box, m_thumbWidth, m_thumbHeight, imageSize, picture.size());
            // Equal sizes need no scaling and are copied straight; otherwise the painter scales
            // the picture into the target.
            if (target.size() == picture.size())
                ThumbCell::drawImageInBands(painter, target.topLeft(), picture);
            else
                painter.drawImage(target, picture);
            // A picture that reaches into the outer BevelWidth pixels has painted over the bevel,
            // so it must be drawn again.
            if (!rect.adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth).contains(target))
                bevelShown = false;
        }
        // The caption is written on the cell's brush, cut off at the strip's
        // edges: dark text on a light brush, white on a dark one (the blue of
        // a selection).
        const QRect strip = StgThumbGrd::CaptionStrip(box, m_captionHeight);
        // The saved state confines the clip and the pen to the caption; without the restore the
        // strip's clip would cut off the bevel drawn later.
        painter.save();
        painter.setClipRect(strip, Qt::IntersectClip);
        painter.fillRect(strip, brush);
        // qGray weighs the channels as (11 r + 16 g + 5 b) / 32. The default selection blue gives
        // 39 and so white text; the default background gives 195 and so black.
        painter.setPen(qGray(brush.rgb()) < 128 ? Qt::white : Qt::black);
        painter.drawText(QPoint(strip.left(), strip.top() + painter.fontMetrics().ascent()),
                         PathParts::fileNamePart(recordField(line, ThumbRecord::ImagePath)));
        painter.restore();
        eventRect = strip;
    }
    // The connection test spares a save and restore per cell when nobody listens. A listener may
    // paint anywhere in the cell, so the bevel is drawn again after it.
    if (index < m_limit && isSignalConnected(QMetaMethod::fromSignal(&TStorageThumbGrid::OnDrawCell))) {
        painter.save();
        emit OnDrawCell(&painter, index, col, row, eventRect, state);
        painter.restore();
        bevelShown = false;
    }
    if (bevel && !bevelShown)
        drawBevel(painter, rect, selected);
}

ThumbCellCache::Look TStorageThumbGrid::cellLook(QSize size) const
{
    // The pixel ratio belongs to the look, since an image made for one ratio does not match the
    // pixels of a screen with another.
    return ThumbCellCache::Look{size, viewport()->devicePixelRatioF()};
}

void TStorageThumbGrid::drawBevel(QPainter &painter, const QRect &rect, bool sunken) const
{
    // These shades must match the ones DrawCell passes for the ready-painted cell, or a bevel
    // drawn again would differ from it. The default background 166, 202, 240 gives 206, 242, 255
    // and 102, 138, 176; a sunken cell swaps the two.
    const QColor light = shifted(Color(), 40);
    const QColor dark = shifted(Color(), -64);
    ThumbCell::drawBevel(painter, rect, sunken ? dark : light, sunken ? light : dark);
}

// ---- Selection ----------------------------------------------------------------

bool TStorageThumbGrid::SelectCell(int col, int row)
{
    // Under the lock a move is allowed without touching flags, callback or signals. SetFocus and
    // UpdateLayout rely on this to move the current cell silently.
    if (m_selectLock > 0)
        return true;
    const int index = row * ColCount() + col;
    bool canSelect = index >= 0 && index < m_limit;
    // The callback is asked only about cells that hold a thumbnail, and it can refuse the move by
    // clearing canSelect.
    if (canSelect && OnSelectCell)
        OnSelectCell(index, canSelect);
    if (!canSelect)
        return false;
    if (index < m_selection.cellCount()) {
        const Qt::KeyboardModifiers modifiers = eventModifiers();
        // Focus() still names the previous cell here, which gives applyClick its starting point;
        // the focus must therefore move after this call, not before.
        m_selection.applyClick(index, Focus(), m_limit, modifiers.testFlag(Qt::ControlModifier),
                               modifiers.testFlag(Qt::ShiftModifier));
    }
    emit OnSelect(index);
    return true;
}

bool TStorageThumbGrid::Selected(int index) const
{
    // The index must lie both in the grid and in the flags. Here a bad one throws
    // std::out_of_range, while SetSelected throws EGridError, so callers that catch must tell the
    // two apart.
    if (index < 0 || index >= ColCount() * RowCount() || index >= m_selection.cellCount())
        throw std::out_of_range(IndexOutLimits);
    return m_selection.isSelected(index);
}

void TStorageThumbGrid::SetSelected(int index, bool value)
{
    if (index < 0 || index >= ColCount() * RowCount() || index >= m_selection.cellCount())
        throw EGridError(IndexOutLimits);
    m_selection.setSelected(index, value);
}

void TStorageThumbGrid::SetThumbSelected(int index, bool flag)
{
    // A bad index throws here, before the repaint, which also means the column count below cannot
    // be zero.
    SetSelected(index, flag);
    RepaintCell(index % ColCount(), index / ColCount());
    emit OnCellSelected(index, flag);
}

void TStorageThumbGrid::SetFocus(int value)
{
    // An index outside the grid is ignored. The check also keeps the modulo below from dividing by
    // zero in a grid without columns.
    if (value < 0 || value >= ColCount() * RowCount())
        return;
    // Moves the current cell and leaves the selection flags as they are; SelectThumb is the call
    // that changes both.
    QScopedValueRollback lock(m_selectLock, m_selectLock + 1);
    MoveCurrentCell(value % ColCount(), value / ColCount(), true, true);
}

void TStorageThumbGrid::SelectThumb(int index)
{
    if (index < 0 || index >= ColCount() * RowCount())
        return;
    const QPoint old(CurrentCol(), CurrentRow());
    // Follows the rules of a click, the Ctrl and Shift keys included, and changes nothing if the
    // cell is refused. The flags are set first because SelectCell needs the old focus.
    if (!SelectCell(index % ColCount(), index / ColCount()))
        return;
    SetFocus(index);
    RepaintCell(old.x(), old.y());
    viewport()->update();
}

void TStorageThumbGrid::SelectAll()
{
    // Stops at m_limit, so the empty cells that fill up the last row stay unselected.
    const int count = std::min(m_limit, m_selection.cellCount());
    for (int i = 0; i < count; ++i)
        SetSelected(i, true);
    emit OnSelect(Focus());
}

void TStorageThumbGrid::UnselectAll()
{
    const int count = std::min(m_limit, m_selection.cellCount());
    for (int i = 0; i < count; ++i)
        SetSelected(i, false);
    // Takes the focus back to the first thumbnail by the rules of a click. In an empty grid
    // SelectCell refuses index 0 and the focus stays where it was.
    SelectThumb(0);
    emit OnSelect(Focus());
}

void TStorageThumbGrid::ClearSelection()
{
    // Unlike UnselectAll this leaves the focus alone, so it can be used while a storage is being
    // opened or closed.
    m_selection.clear();
    viewport()->update();
}

// ---- Input --------------------------------------------------------------------

void TStorageThumbGrid::mousePressEvent(QMouseEvent *event)
{
    TCustomThumbGrid::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    m_pressPoint = pos;
    guarded("mouse press", [&] {
        // The base class has already dealt with a press on a cell. This handles a press beside the
        // grid's cells; an empty cell in the last row has an index and does not count as beside.
        if (ThumbIndexAt(pos.x(), pos.y()) < 0)
            UnselectAll();
    });
}

void TStorageThumbGrid::mouseMoveEvent(QMouseEvent *event)
{
    TCustomThumbGrid::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const int index = ThumbIndexAt(pos.x(), pos.y());
    // Moving over empty cells or outside the cells keeps the last hovered thumbnail, so its leave
    // signal comes when another thumbnail is reached or the pointer leaves the widget.
    if (index < 0 || index >= m_limit || index == m_hoverIndex)
        return;
    // The signal for the old cell goes out before the one for the new cell. Index -1 marks the
    // first thumbnail reached since the pointer came in, which is announced with OnMouseEnter.
    if (m_hoverIndex != -1)
        emit OnMouseLeaveCell(m_hoverIndex);
    else
        emit OnMouseEnter(-1);
    m_hoverIndex = index;
    emit OnMouseEnterCell(index);
}

void TStorageThumbGrid::enterEvent(QEnterEvent *event)
{
    TCustomThumbGrid::enterEvent(event);
    // Makes the next move over a thumbnail count as a fresh entry, even if it is the one the
    // pointer left from.
    m_hoverIndex = -1;
}

void TStorageThumbGrid::leaveEvent(QEvent *event)
{
    TCustomThumbGrid::leaveEvent(event);
    if (m_hoverIndex != -1) {
        emit OnMouseLeaveCell(m_hoverIndex);
        emit OnMouseLeave(m_hoverIndex);
    }
}

void TStorageThumbGrid::focusInEvent(QFocusEvent *event)
{
    TCustomThumbGrid::focusInEvent(event);
    emit OnEnter();
}

bool TStorageThumbGrid::ownDrag(const QDropEvent *event) const
{
    // The source is null for a drag from another application. The viewport counts as well as the
    // widget, as either may be the object that started the drag.
    const QObject *source = event->source();
    return source && (source == this || source == viewport());
}

void TStorageThumbGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // The same conditions are tested again on each move, because making thumbnails may begin or
    // the storage may close during a drag.
    if (ownDrag(event) && m_allowReIndex && m_active && !m_making)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TStorageThumbGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (ownDrag(event) && m_allowReIndex && m_active && !m_making)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TStorageThumbGrid::dropEvent(QDropEvent *event)
{
    if (!ownDrag(event)) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    guarded("drop", [&] { DropThumbnails(pos.x(), pos.y(), modifiers); });
    event->acceptProposedAction();
}

// ---- Opening and closing ------------------------------------------------------

void TStorageThumbGrid::SetActive(bool value)
{
    if (value == m_active)
        return;
    if (m_making) {
        // Events served inside a making loop must not pull the storage from under it.
        qCWarning(lcStgGrid) << "refused to" << (value ? "open" : "close") << m_browserFileName
                             << "while thumbnails are made";
        return;
    }
    if (!value) {
        closeStorage();
        return;
    }
    m_error.clear();
    m_openNotice.clear();
    const StorageKind kind = ThumbStorage::kindOf(m_browserFileName);
    m_folderStorage = kind == StorageKind::Folder;
    m_selectionStorage = kind == StorageKind::Selection;
    // A local copy, so that m_forceNoUpdate can turn an updating open into a plain one without
    // changing the configured operation.
    TPerformOperation operation = m_performOperation;
    if (operation == TPerformOperation::poOpenUpdate && m_forceNoUpdate)
        operation = TPerformOperation::poOpen;

    m_listOrdered = TListOrder::loNone;
    // A storage may still be open although the grid is not active. A failure to close it is logged
    // and does not stop the new one from being opened.
    if (m_storage->isOpen() && !m_storage->close())
        qCWarning(lcStgGrid) << "closing" << m_storage->path() << "failed:" << m_storage->errorString();
    m_pictures.clear();
    // The limit drops to 0 before the layout is computed, which shrinks the grid to one row and
    // leaves no flags from the former storage.
    m_limit = 0;
    ClearSelection();
    UpdateLayout();

    m_searchFilesFounded.clear();
    m_folderFiles.clear();
    m_folderFileDates.clear();
    m_filesLeftOut = 0;
    if (m_folderStorage) {
        // Leaves exactly one slash at the end: "a//" becomes "a/", and "/" stays "/".
        while (m_searchDirectory.endsWith(u'/'))
            m_searchDirectory.chop(1);
        m_searchDirectory += u'/';
        ThumbMakingOptions disk;
        disk.readDiskOf(m_searchDirectory);
        m_volumeName = disk.volumeName;
        m_driveType = disk.driveType;
        m_diskSerial = disk.diskSerial;
        m_folderListsSorted = true;
    } else {
        m_searchDirectory.clear();
        m_volumeName.clear();
        m_driveType = -1;
        m_diskSerial.clear();
        m_folderListsSorted = false;
    }

    // A plain open shows the stored records as they are and needs no listing. The other operations
    // work from the folder's files, and with none left the grid stays inactive.
    if (m_folderStorage && operation != TPerformOperation::poOpen) {
        listFolder();
        if (m_folderFiles.isEmpty())
            return;
    }

    const bool ok = openStorage(operation);
    if (!ok) {
        // closeStorage clears m_error, so the reason is kept across the call. The layout lock is
        // released first because the failed operation may have left it set, and closeStorage needs
        // a layout.
        const QString error = m_error;
        m_layoutLocked = false;
        closeStorage();
        m_error = error;
        return;
    }
    // Set only after the storage has opened, so a failed attempt leaves the grid inactive and
    // SetActive(true) can be tried again.
    m_active = true;
    if (m_storageImages)
        m_readAhead.opened(*m_storage);
    viewport()->update();
}

void TStorageThumbGrid::listFolder()
{
    ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(m_searchDirectory);
    // Unusable files are taken out before the lists are copied, so the names, the dates and the
    // signals below agree.
    m_filesLeftOut = StorageOpener::leaveOutUnusable(m_searchDirectory, &listing);
    m_searchFilesFounded = listing.files;
    m_folderFiles = listing.files;
    m_folderFileDates = listing.fileDates;
    // files and found are read in step, so leaving out a file has to remove its entry from both.
    for (qsizetype i = 0; i < listing.found.size(); ++i)
        emit OnSearchFileFound(listing.files.at(i), listing.found.at(i));
}

void TStorageThumbGrid::closeStorage()
{
    // Sent while the storage is still open, so that listeners can still read the records.
    emit OnStorageClosing();
    m_error.clear();
    // A failed save is kept in m_error and logged, but the rest of the state is reset all the same
    // and the grid ends up inactive.
    if (m_storage->isOpen() && !m_storage->close()) {
        m_error = m_storage->errorString();
        qCWarning(lcStgGrid) << "saving" << m_browserFileName << "failed:" << m_error;
    }
    m_pictures.clear();
    m_readAhead.reset();
    // A pending read-ahead must not run for a storage that has just been closed.
    m_readAheadTimer.stop();
    m_searchFilesFounded.clear();
    m_folderFiles.clear();
    m_folderFileDates.clear();
    m_limit = 0;
    m_thumbsListSorted = false;
    ClearSelection();
    m_volumeName.clear();
    m_driveType = -1;
    m_diskSerial.clear();
    m_active = false;
    m_hoverIndex = -1;
    // m_limit is 0 by now, so this goes back to a single row, provided the layout is not locked.
    UpdateLayout();
    viewport()->update();
}

bool TStorageThumbGrid::CompactStorage(const QString &tempFolder)
{
    Q_UNUSED(tempFolder)
    if (m_browserFileName.isEmpty() || !QFileInfo::exists(m_browserFileName))
        return false;
    const bool wasActive = m_active;
    const bool forceNoUpdate = m_forceNoUpdate;
    // The storage is closed first, which saves its changes, so that compacting works on the
    // finished file.
    SetActive(false);
    QString error;
    const bool ok = ThumbStorage::compact(m_browserFileName, &error);
    if (!ok)
        qCWarning(lcStgGrid) << "compacting" << m_browserFileName << "failed:" << error;
    // Reopened after a failure too, so the user gets the grid back either way.
    if (wasActive) {
        // The compacted file is reopened as it stands, whatever mode opened it
        // first: a storage created in this session is not made again.
        const TPerformOperation operation = m_performOperation;
        m_performOperation = TPerformOperation::poOpen;
        m_forceNoUpdate = true;
        SetActive(true);
        m_forceNoUpdate = forceNoUpdate;
        m_performOperation = operation;
    }
    // Reopening clears m_error, so the error from compacting is stored after it.
    if (!ok)
        m_error = error;
    return ok;
}

// ---- Records ------------------------------------------------------------------

QString TStorageThumbGrid::BuildThumbRecord()
{
    // Returns a line with exactly FieldCount fields: a short list is padded with empty ones and a
    // long one is cut.
    QStringList fields = RecordFields;
    while (fields.size() < ThumbRecord::FieldCount)
        fields.append(QString());
    fields.resize(ThumbRecord::FieldCount);
    // Blank fields for the next record, so that values left unset there do not repeat this
    // record's.
    RecordFields = QStringList(ThumbRecord::FieldCount, QString());
    return fields.join(ThumbRecord::Separator);
}

bool TStorageThumbGrid::ContainsFile(const QString &path, const TStorageThumbGrid *grid)
{
    return grid && grid->Storage().findImage(path) >= 0;
}

void TStorageThumbGrid::showMessage(const QString &text)
{
    // A handler replaces the modal box, which lets a host show the text in its own way or run
    // without a dialog.
    if (messageHandler)
        messageHandler(text);
    else
        QMessageBox::information(this, QString(), text, QMessageBox::Ok);
}

void TStorageThumbGrid::showError(const QString &text)
{
    if (errorHandler)
        errorHandler(text);
    else
        QMessageBox::critical(this, QString(), text, QMessageBox::Ok);
}

int TStorageThumbGrid::addPosition(const QString &line, int position, bool duplicateBounds) const
{
    const int count = m_storage->recordCount();
    // Copies may go before any record or after the last; duplicates only
    // before a record other than the last.
    const bool inside
        = duplicateBounds ? (-1 < position && position < m_limit - 1) : (0 <= position && position <= m_limit);
    // With m_limit 5 a copy may go to 0 to 5 but a duplicate only to 0 to 3. The minimum covers a
    // limit that is ahead of the records.
    if (!m_thumbsListSorted && count > 0 && inside)
        return std::min(position, count);
    if (!m_thumbsListSorted)
        return -1;
    // A sorted list keeps its lines in order without regard to case.
    const ThumbSort::TextOrder order;
    int low = 0;
    int high = count;
    // Finds the first line that sorts after the new one, so equal lines keep their order and the
    // new one follows them: b added to a, b, b, d gets position 3.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (order(line, m_storage->recordLine(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

bool TStorageThumbGrid::DeleteThumbnail(int index)
{
    if (!m_storage->isOpen() || m_storage->recordCount() == 0 || index < 0 || index >= m_storage->recordCount())
        return false;
    // Taken before the release and removal below, because the cache and the signal still need its
    // fields afterwards.
    const ThumbRecord record = m_storage->record(index);
    // The stream goes first: if it cannot be released, the record stays and the thumbnail remains
    // whole.
    if (!m_storage->releaseThumbnailStream(index)) {
        qCWarning(lcStgGrid) << "deleting thumbnail" << index << "failed:" << m_storage->errorString();
        return false;
    }
    // Duplicates may share a stream, so the cached picture is dropped only once the storage no
    // longer has that stream.
    if (record.hasStream() && !m_storage->hasThumbnailStream(record.streamName()))
        m_pictures.removeStream(record.streamName());
    // Listeners are told while the record is still in the list.
    emit OnThumbDeleted(record.imagePath(), record.field(ThumbRecord::FileDateTime));
    if (!m_storage->removeRecord(index))
        return false;
    // A busy grid shows what its loop has checked so far, never more than there is.
    if (m_layoutLocked) {
        m_limit = std::min(m_limit, m_storage->recordCount());
    } else {
        m_limit = m_storage->recordCount();
        UpdateLayout();
    }
    viewport()->update();
    return true;
}

int TStorageThumbGrid::CopyThumbnailTo(TStgMovement movement, TStorageThumbGrid *source, TStorageThumbGrid *destination,
                                       int index, int position)
{
    if (!source || !destination || !source->m_storage->isOpen() || !destination->m_storage->isOpen())
        return -1;
    const QString line = source->ThumbLine(index);
    const QString imagePath = recordField(line, ThumbRecord::ImagePath);
    // The message is held back for a movement of smDelete, which may add a file the destination
    // already has. Whatever the movement, the source record is not removed here.
    if (!m_allowDuplicates && movement != TStgMovement::smDelete && ContainsFile(imagePath, destination)) {
        showMessage(QString::fromLatin1(ThumbnailExists));
        return -1;
    }
    QScopedValueRollback lockSource(source->m_layoutLocked, true);
    // Put back by hand rather than at the end of the scope, because the layout below does nothing
    // while the lock is set. A destination that was locked before stays locked, and its owner does
    // the layout.
    const bool destinationLocked = destination->m_layoutLocked;
    destination->m_layoutLocked = true;
    int result = -1;
    if (index < 0 || index >= source->m_storage->recordCount()) {
        QApplication::beep();
    } else {
        int newIndex = -1;
        if (destination->m_storage->copyThumbnailFrom(*source->m_storage, index,
                                                      destination->addPosition(line, position, false), &newIndex)) {
            emit OnThumbAdded(imagePath, recordField(line, ThumbRecord::FileDateTime), true);
            // Marks the destination as changed, so that the copy is saved when it closes.
            destination->m_storage->setModified(true);
            result = newIndex;
        } else {
            qCWarning(lcStgGrid) << "copying thumbnail" << index << "of" << source->m_browserFileName << "to"
                                 << destination->m_browserFileName
                                 << "failed:" << destination->m_storage->errorString();
            QApplication::beep();
        }
    }
    destination->m_limit = destination->m_storage->recordCount();
    destination->m_layoutLocked = destinationLocked;
    destination->UpdateLayout();
    destination->viewport()->update();
    return result;
}

int TStorageThumbGrid::DuplicateThumbnail(int index, int position)
{
    if (!m_storage->isOpen() || index < 0 || index >= m_storage->recordCount())
        return -1;
    if (!m_allowDuplicates) {
        // The file is always there already.
        showMessage(QString::fromLatin1(ThumbnailExists));
        return -1;
    }
    const QString line = m_storage->recordLine(index);
    int newIndex = -1;
    if (!m_storage->duplicateThumbnail(index, addPosition(line, position, true), &newIndex)) {
        qCWarning(lcStgGrid) << "duplicating thumbnail" << index << "failed:" << m_storage->errorString();
        return -1;
    }
    emit OnThumbAdded(recordField(line, ThumbRecord::ImagePath), recordField(line, ThumbRecord::FileDateTime), true);
    // duplicateSelected holds the lock over several calls and does the layout once at the end;
    // until then m_limit keeps its old value.
    if (!m_layoutLocked) {
        m_limit = m_storage->recordCount();
        UpdateLayout();
    }
    viewport()->update();
    return newIndex;
}

// ---- Reordering ---------------------------------------------------------------

bool TStorageThumbGrid::DropThumbnails(int x, int y, Qt::KeyboardModifiers modifiers)
{
    // Records move under a making loop's feet otherwise.
    if (!m_allowReIndex || m_limit <= 0 || !m_storage->isOpen() || SelCount() == 0 || m_making)
        return false;
    int target = ThumbIndexAt(x, y);
    if (target < 0)
        return false;
    // A drop on an empty cell after the last thumbnail goes to the last one.
    target = std::min(target, m_storage->recordCount() - 1);
    // Happens when the storage has no records, as the bound above is then -1.
    if (target < 0)
        return false;
    // Dropping the selection on one of its own thumbnails has no meaningful target, so it beeps
    // and changes nothing.
    if (target < m_selection.cellCount() && m_selection.isSelected(target)) {
        QApplication::beep();
        return false;
    }
    // Ctrl copies if duplicates are allowed; without that permission the same drop moves the
    // records.
    if (modifiers.testFlag(Qt::ControlModifier) && m_allowDuplicates)
        return duplicateSelected(target);
    return moveSelected(target);
}

bool TStorageThumbGrid::duplicateSelected(int target)
{
    const std::vector<int> selected = m_selection.selectedIndices(m_storage->recordCount());
    m_layoutLocked = true;
    int last = -1;
    int copies = 0;
    // With 1 and 4 selected and target 2 in an unsorted list, record 1 is copied to 2. That shifts
    // record 4 to 5, which is then copied to 3.
    for (const int original : selected) {
        m_selection.setSilently(original, false);
        // The copies go in one block at the target: a record after it has moved on by the copies made so far.
        const int current = original < target ? original : original + copies;
        const int copy = DuplicateThumbnail(current, target + copies);
        // The first failure ends the run; the copies made so far stay and are still counted and
        // shown.
        if (copy < 0)
            break;
        last = copy;
        ++copies;
    }
    // Keeps an earlier modified mark when no copy was made.
    m_storage->setModified(copies > 0 || m_storage->isModified());
    m_layoutLocked = false;
    m_limit = m_storage->recordCount();
    UpdateLayout();
    if (last >= 0)
        SelectThumb(last);
    viewport()->update();
    return copies > 0;
}

bool TStorageThumbGrid::moveSelected(int target)
{
    const int count = m_storage->recordCount();
    std::vector<int> selected = m_selection.selectedIndices(count);
    if (selected.empty())
        return false;
    const int first = selected.front();
    const int n = int(selected.size());
    // Moving up, the first record lands on the target: 5, 6, 7 onto 2 is offset -3 and gives 2, 3,
    // 4. Moving down, a block's last record does: 2, 3, 4 onto 7 is offset 3 and gives 5, 6, 7.
    const int offset = first > target ? target - first : target - first - (n - 1);
    // Moving up, the lowest record goes first; moving down, the highest, so
    // that every record still to move keeps its index.
    if (first <= target)
        std::reverse(selected.begin(), selected.end());
    m_layoutLocked = true;
    std::vector<int> moved;
    for (const int i : selected) {
        // One offset serves all records, so a selection with gaps can run past the end. With 2 and
        // 8 selected of 10 and target 5 the offset is 2: 2 goes to 4, while 8 would go to 10 and
        // stays, still selected.
        if (i + offset < 0 || i + offset >= count)
            continue;
        m_selection.setSilently(i, false);
        if (!m_storage->moveRecord(i, i + offset)) {
            qCWarning(lcStgGrid) << "moving thumbnail" << i << "failed:" << m_storage->errorString();
            continue;
        }
        moved.push_back(i + offset);
    }
    for (const int i : moved)
        m_selection.setSilently(i, true);
    // The focus goes to the record moved first, the lowest one when moving up and the highest when
    // moving down.
    if (!moved.empty())
        SelectThumb(moved.front());
    m_storage->setModified(true);
    viewport()->update();
    m_layoutLocked = false;
    return !moved.empty();
}

// ---- Sorting ------------------------------------------------------------------

void TStorageThumbGrid::SetListOrdered(TListOrder value)
{
    m_listOrdered = value;
    // loNone is just recorded; the records keep the order they have.
    if (value != TListOrder::loNone)
        SortThumbnails(value, m_descendingSort);
}

void TStorageThumbGrid::SortThumbnails(TListOrder order, bool ascending)
{
    if (!m_storage->isOpen())
        return;
    // A making loop works through records by index, which a sort would change under it.
    if (m_making) {
        qCWarning(lcStgGrid) << "refused to sort while thumbnails are made";
        return;
    }
    const int count = m_storage->recordCount();
    const QList<int> sorted = ThumbSort::SortOrder(
        count, [this](int i) { return m_storage->recordLine(i); }, order, ascending);
    std::vector<int> newIndex(static_cast<std::size_t>(count));
    QStringList lines;
    lines.reserve(count);
    bool changed = false;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        // sorted gives the old index for a new place, and newIndex is its inverse: sorted 2, 0, 1
        // gives newIndex 1, 2, 0. It carries the selection over below.
        newIndex[std::size_t(sorted.at(i))] = int(i);
        lines.append(m_storage->recordLine(sorted.at(i)));
        changed = changed || sorted.at(i) != i;
    }
    // Read before UnselectAll clears the flags; the indexes are still the old ones.
    const std::vector<int> selected = m_selection.selectedIndices(count);
    UnselectAll();
    // An order that is already right changes nothing, so closing writes nothing.
    if (changed && !m_storage->setRecords(lines)) {
        qCWarning(lcStgGrid) << "sorting failed:" << m_storage->errorString();
        return;
    }
    // The list now follows the chosen order, not the plain text order that addPosition's search
    // depends on, so that search is switched off.
    m_thumbsListSorted = false;
    emit OnSorted();
    for (const int i : selected) {
        const int to = newIndex[std::size_t(i)];
        // SetSelected throws for an index without a flag, so a record that lands beyond the flags
        // is passed over.
        if (to < m_selection.cellCount())
            SetSelected(to, true);
    }
    viewport()->update();
}
