#pragma once

#include "thumbs/specialgrids_geometry.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFlags>
#include <QPoint>
#include <QRect>

#include <stdexcept>

class QPainter;
class QTimer;

/** Range and count errors of the grid; the message is UTF-8. */
class EInvalidGridOperation : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** Errors of the grids built on TCustomThumbGrid (the thumbnail grid's selection flags). */
class EGridError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class TGridFlag {
    gfFixedColLines = 0x0001,
    gfFixedRowLines = 0x0002,
    gfColLines = 0x0004,
    gfRowLines = 0x0008,
    gfRangeSelect = 0x0010,
    gfFocusSelected = 0x0020,
    gfRowSizing = 0x0040,
    gfColSizing = 0x0080,
    gfRowMoving = 0x0100,
    gfColMoving = 0x0200,
    gfEditing = 0x0400,
    gfTabs = 0x0800,
    gfRowSelect = 0x1000,
    gfAlwaysEdit = 0x2000,
    gfThumbTracking = 0x4000,
};
Q_DECLARE_FLAGS(TGridFlags, TGridFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridFlags)

/** How one cell is to be drawn. */
enum class TGridDrawFlag { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TBorderStyle { bsNone, bsSingle };
enum class TMouseMode { mmNormal, mmSelecting, mmRowSizing, mmColSizing, mmRowMoving, mmColMoving };

/** Where the pointer lies outside the cells while a selecting press is held. */
enum class TScrollDirection { sdLeft = 0x1, sdRight = 0x2, sdUp = 0x4, sdDown = 0x8 };
Q_DECLARE_FLAGS(TScrollDirections, TScrollDirection)
Q_DECLARE_OPERATORS_FOR_FLAGS(TScrollDirections)

/**
 * The base control under every thumbnail view: a custom-painted table of
 * cells that scrolls cell by cell, keeps one current cell, moves it with the
 * keyboard and the mouse, and hands the drawing of each cell to a descendant
 * through DrawCell. Every grid line is painted in Color, so GridLineWidth is
 * an empty gap between cells. The geometry lives in GridAxis and the
 * GridScrolling and GridNavigation routines; this class routes input, paints
 * and keeps the state. Scroll bars show positions 0 to 127 whatever the
 * number of cells (pixels across a one-column grid).
 *
 * Fixed columns and rows and single column or row sizes (ColWidths,
 * RowHeights) take part in the geometry, hit-testing, scrolling and painting.
 * Range selection, row selection, in-place editing and sizing or moving
 * columns and rows are not built: their options are kept in GridFlags and
 * do nothing, SelectionAnchor always equals the current cell and MouseMode
 * only ever takes mmNormal and mmSelecting. Tab navigation (gfTabs) is built.
 *
 * For TStorageThumbGrid: its constructor sets FixedColCount and FixedRowCount
 * to 0, GridLineWidth to 3, Color, and GridFlags without gfRangeSelect
 * (gfThumbTracking follows ThumbTrack; EGridError is declared above for its
 * selection flags); its layout sets the cell size with SetStandardColWidth and
 * SetStandardRowHeight and both counts at once with resizeGrid. It overrides
 * DrawCell (all cells of the visible area, empty ones included, are drawn
 * through it), SelectCell (asked before every move of the current cell;
 * eventModifiers() gives the Ctrl and Shift state of the input being
 * handled), GridResized (after every count change, also from resizeGrid),
 * ViewScrolled (to fire OnTopLeftChange), and the mouse and key event
 * handlers, calling this class's handler first. CellAtPoint, CellBounds,
 * RepaintCell, MoveCurrentCell, SetTopLeft and FirstVisibleRow serve its
 * ThumbIndexAt, Focus and DragScroll. The owner's handlers connect to OnClick,
 * OnDblClick, OnKeyDown, OnMouseDown, OnMouseMove and OnMouseUp; this class
 * has no OnSelectCell: the veto by thumbnail index belongs to the descendant,
 * asked from its SelectCell. Exceptions thrown by SelectCell or GridResized in an input
 * handler are caught and logged there.
 */
class TCustomThumbGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TCustomThumbGrid(QWidget *parent = nullptr);
    ~TCustomThumbGrid() override;

    // Counts and sizes. Every setter re-lays out and repaints.
    int ColCount() const { return m_cols.count; }
    void SetColCount(int value);
    int RowCount() const { return m_rows.count; }
    void SetRowCount(int value);
    /** Sets both counts at once: one GridResized call, one roll-back on failure. */
    void resizeGrid(int colCount, int rowCount);
    int FixedColCount() const { return m_cols.fixedCount; }
    void SetFixedColCount(int value);
    int FixedRowCount() const { return m_rows.fixedCount; }
    void SetFixedRowCount(int value);
    int StandardColWidth() const { return m_cols.standardSize; }
    void SetStandardColWidth(int value);
    int StandardRowHeight() const { return m_rows.standardSize; }
    void SetStandardRowHeight(int value);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    /** Whether single columns (rows) have sizes of their own; a standard size change discards them. */
    bool hasColWidths() const { return !m_cols.sizes.empty(); }
    bool hasRowHeights() const { return !m_rows.sizes.empty(); }
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int value);
    TGridFlags GridFlags() const { return m_gridFlags; }
    void SetGridFlags(TGridFlags value);
    TScrollStyle Scrollbars() const { return m_scrollbars; }
    void SetScrollbars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &value);
    QColor FixedAreaColor() const { return m_fixedAreaColor; }
    void SetFixedAreaColor(const QColor &value);

    // Position.
    int CurrentCol() const { return m_current.x(); }
    int CurrentRow() const { return m_current.y(); }
    QPoint SelectionAnchor() const { return m_anchor; }
    int FirstVisibleCol() const { return m_cols.firstVisible; }
    int FirstVisibleRow() const { return m_rows.firstVisible; }
    int ColOffset() const { return m_cols.offset; }
    TMouseMode MouseMode() const { return m_mouseMode; }

    /** The (column, row) under a point of the client area; (-1, -1) when either coordinate hits no cell. */
    QPoint CellAtPoint(int x, int y) const;
    /** The cell's client rectangle; empty when no pixel of it is in view. */
    QRect CellBounds(int col, int row) const;
    /** Marks the cell for repainting. */
    void RepaintCell(int col, int row);
    /**
     * Makes (col, row) the current cell once SelectCell accepts it; returns
     * whether it did. An index outside the grid raises EInvalidGridOperation.
     */
    bool MoveCurrentCell(int col, int row, bool moveAnchor, bool show);
    void ScrollIntoView(int col, int row);
    /** Scrolls so that col and row (clamped to the scrolling range) are the first visible ones. */
    void SetTopLeft(int col, int row);
    /** The greatest first visible column and row with which (col, row) is still fully visible as the last. */
    QPoint LastTopLeft(int col, int row) const;

    /** The axes as the geometry routines see them, with the present client size. */
    GridAxis horzAxis() const;
    GridAxis vertAxis() const;

signals:
    /** After a keyboard move of the current cell and on release after a press on a cell. */
    void OnClick();
    void OnDblClick();
    /** Before the grid handles the key; an owner that must swallow a key filters the event instead. */
    void OnKeyDown(int key, Qt::KeyboardModifiers shift);
    /** After the grid handled the press. */
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    /** Paints one cell; called for every visible cell, empty ones included, between save() and restore(). */
    virtual void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) = 0;
    /** Asked before the current cell moves to (col, row); false refuses the move. */
    virtual bool SelectCell(int col, int row);
    /** After FirstVisibleCol or FirstVisibleRow changed. */
    virtual void ViewScrolled();
    /** After ColCount or RowCount changed. */
    virtual void GridResized(int oldColCount, int oldRowCount);
    /** One step while the selecting button is held with the pointer outside the cells. */
    virtual void AutoScrollStep(TScrollDirections directions);

    /** The modifiers of the key or mouse event being handled; the keyboard's state outside input handling. */
    Qt::KeyboardModifiers eventModifiers() const;
    /** Recomputes the scroll-bar ranges and pulls the view back into them. */
    void UpdateScrollRange();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    /** The grid scrolls itself: the scroll area's own pixel scrolling is switched off. */
    void scrollContentsBy(int dx, int dy) override;

private:
    struct State {
        GridAxis cols, rows;
        QPoint current, anchor;
    };

    int effectiveLineWidth(Qt::Orientation orientation) const;
    bool isActiveControl() const;
    bool takeFocusOnPress();
    void scrollBarAction(Qt::Orientation orientation, int action);
    void applyTopLeft(int col, int row);
    void setColOffset(int offset);
    void updateScrollPositions();
    void resetToFirstScrollable();
    void setSizeArrayLength(GridAxis &axis, int newCount);
    void selectingMoveTo(QPoint pos);
    void stopSelecting();
    void selectTimerTick();
    void drawArea(QPainter &painter, const QRegion &region, const GridAxis &h, int hFirst, int hLast, int hStart,
                  int hEnd, const GridAxis &v, int vFirst, int vLast, int vStart, int vEnd, TGridDrawState base);

    GridAxis m_cols;
    GridAxis m_rows;
    int m_gridLineWidth = 1;
    TGridFlags m_gridFlags;
    TScrollStyle m_scrollbars = TScrollStyle::ssBoth;
    TBorderStyle m_borderStyle = TBorderStyle::bsSingle;
    bool m_defaultDrawing = true;
    QColor m_color;
    QColor m_fixedAreaColor;
    QPoint m_current;
    QPoint m_anchor;
    TMouseMode m_mouseMode = TMouseMode::mmNormal;
    QTimer *m_selectTimer = nullptr;
    QPoint m_lastMousePos;
    Qt::KeyboardModifiers m_eventModifiers;
    bool m_handlingInput = false;
    bool m_updatingScrollRange = false;
    bool m_inScrollBarAction = false;
    int m_wheelRemainder = 0;
    int m_wheelRemainderX = 0;
};
