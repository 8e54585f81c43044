/*
 * Checks the pixel and index arithmetic of a scrolling grid without making a widget. The slots
 * whose names end in _data fill tables, and Qt Test runs the slot of the same name once per row,
 * so the column names and types must match what that slot fetches. The expected values are worked
 * out by hand from cell size, gap and client extent. The first slots test one axis alone, the
 * later ones use axes to test scroll commands, scroll bar layout and key handling.
 */
#include "thumbs/specialgrids_geometry.h"

#include <QTest>

// The scroll command table has a column of this enum, and Qt Test stores column values by meta
// type.
Q_DECLARE_METATYPE(GridScrollCommand)

namespace
{

// Six plain ints in a row: the compiler cannot catch two that are swapped. The cells share one
// size unless the caller fills sizes afterwards.
GridAxis makeAxis(int count, int fixedCount, int size, int lineWidth, int firstVisible, int clientExtent)
{
    GridAxis axis;
    axis.count = count;
    axis.fixedCount = fixedCount;
    axis.standardSize = size;
    axis.lineWidth = lineWidth;
    axis.firstVisible = firstVisible;
    axis.clientExtent = clientExtent;
    return axis;
}

// The thumbnail grid's columns: cells 110 wide with gaps of 3, no fixed column.
GridAxis thumbColumns(int clientExtent, int firstVisible = 0)
{
    // With a gap of 3, cells start every 113 pixels: unscrolled, cell 0 at 0, cell 1 at 113, cell
    // 2 at 226, and the last gap ends before 1130.
    return makeAxis(10, 0, 110, 3, firstVisible, clientExtent);
}

} // namespace

class TestGridGeometry : public QObject
{
    Q_OBJECT
private slots:
    void hitTesting_data();
    void hitTesting();
    void fullyVisible_data();
    void fullyVisible();
    void lastTopLeft_data();
    void lastTopLeft();
    void barMapping_data();
    void barMapping();
    void scrollCommands_data();
    void scrollCommands();
    void barLayout_data();
    void barLayout();
    void keyTargets_data();
    void keyTargets();
};

void TestGridGeometry::hitTesting_data()
{
    QTest::addColumn<GridAxis>("axis");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("cell");

    // The gap after a cell belongs to that cell.
    const GridAxis thumbs = thumbColumns(400);
    QTest::newRow("first pixel") << thumbs << 0 << 0;
    QTest::newRow("last pixel of cell 0") << thumbs << 109 << 0;
    // The gap of cell 0 covers pixels 110 to 112, so this is its last pixel.
    QTest::newRow("gap after cell 0") << thumbs << 112 << 0;
    QTest::newRow("first pixel of cell 1") << thumbs << 113 << 1;
    QTest::newRow("gap after cell 1") << thumbs << 225 << 1;
    QTest::newRow("cell 2") << thumbs << 226 << 2;
    // The client extent of 400 does not limit the answer: cell 9 runs from 9 * 113 = 1017 to 1129
    // with its gap.
    QTest::newRow("beyond the client area") << thumbs << 1129 << 9;
    // 10 * 113 = 1130 is the first pixel past the last gap; -1 means no cell.
    QTest::newRow("after the last cell") << thumbs << 1130 << -1;
    QTest::newRow("negative") << thumbs << -1 << -1;
    // Cell 4 comes first and takes pixels 0 to 112, so 113 starts cell 5.
    QTest::newRow("scrolled") << thumbColumns(400, 4) << 113 << 5;

    // A fixed cell of its own size, then the scrollable cells from the first visible one.
    GridAxis fixed = makeAxis(10, 1, 50, 1, 4, 300);
    // One size per cell. Cell 0 covers 0 to 29 and its line is 30. Cells 1 to 3 are scrolled away,
    // so cell 4, 20 wide, covers 31 to 50 with its line at 51, and cell 5 starts at 52.
    fixed.sizes = {30, 50, 50, 50, 20, 50, 50, 50, 50, 50};
    QTest::newRow("fixed cell") << fixed << 0 << 0;
    QTest::newRow("line after the fixed cell") << fixed << 30 << 0;
    QTest::newRow("first visible after fixed") << fixed << 31 << 4;
    QTest::newRow("small cell's line") << fixed << 51 << 4;
    QTest::newRow("next cell") << fixed << 52 << 5;
}

void TestGridGeometry::hitTesting()
{
    QFETCH(GridAxis, axis);
    QFETCH(int, pos);
    QFETCH(int, cell);
    QCOMPARE(axis.cellAt(pos), cell);
}

// fullCellsEnd counts the gap after the last full cell, while cellsEnd is where the cells stop
// being shown: at the client's edge, or earlier when the cells run out.
void TestGridGeometry::fullyVisible_data()
{
    QTest::addColumn<GridAxis>("axis");
    QTest::addColumn<int>("lastFullCell");
    QTest::addColumn<int>("fullCellsEnd");
    QTest::addColumn<int>("cellsEnd");

    // A cell is fully visible when the cell itself ends inside; its gap may be cut off.
    QTest::newRow("232 shows two") << thumbColumns(232) << 1 << 226 << 232;
    // Cell 1 ends at 113 + 110 = 223 and fits into 224. fullCellsEnd still counts the whole gap,
    // so its 226 lies beyond the client, while cellsEnd stays at 224.
    QTest::newRow("gap of cell 1 cut") << thumbColumns(224) << 1 << 226 << 224;
    QTest::newRow("cell 1 cut by a pixel") << thumbColumns(222) << 0 << 113 << 222;
    // No cell fits, yet the first visible one is still reported as the last full cell; the end of
    // 0 tells this case apart.
    QTest::newRow("narrower than a cell") << thumbColumns(50) << 0 << 0 << 50;
    QTest::newRow("all cells fit") << makeAxis(2, 0, 110, 3, 0, 400) << 1 << 226 << 226;
    // From cell 8 on just two cells are left, so both ends are 2 * 113 = 226, short of the
    // client's 232.
    QTest::newRow("scrolled") << thumbColumns(232, 8) << 9 << 226 << 226;
    // The fixed cell takes 113 pixels, then cells 3 and 4 follow: 3 * 113 = 339, and the fourth
    // cell shown is cut at 345.
    QTest::newRow("after a fixed cell") << makeAxis(10, 1, 110, 3, 3, 345) << 4 << 339 << 345;
}

void TestGridGeometry::fullyVisible()
{
    QFETCH(GridAxis, axis);
    QFETCH(int, lastFullCell);
    QFETCH(int, fullCellsEnd);
    QFETCH(int, cellsEnd);
    const GridAxisMetrics m = axis.metrics();
    QCOMPARE(m.lastFullCell, lastFullCell);
    QCOMPARE(m.fullCellsEnd, fullCellsEnd);
    QCOMPARE(m.cellsEnd, cellsEnd);
}

// The expected value is the smallest first visible cell that still shows the given cell whole.
void TestGridGeometry::lastTopLeft_data()
{
    QTest::addColumn<GridAxis>("axis");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("expected");

    QTest::newRow("last of two full") << thumbColumns(232) << 9 << 8;
    QTest::newRow("near the start") << thumbColumns(232) << 1 << 0;
    QTest::newRow("first cell") << thumbColumns(232) << 0 << 0;
    // The cell does not fit even alone, so it has to come first itself.
    QTest::newRow("client narrower than a cell") << thumbColumns(50) << 9 << 9;
    QTest::newRow("after a fixed cell") << makeAxis(10, 1, 110, 3, 1, 345) << 9 << 8;
    // There is room for everything, but the result stops at 1, the first cell that can scroll.
    QTest::newRow("never into the fixed cells") << makeAxis(3, 1, 110, 3, 1, 1000) << 2 << 1;
}

void TestGridGeometry::lastTopLeft()
{
    QFETCH(GridAxis, axis);
    QFETCH(int, cell);
    QFETCH(int, expected);
    QCOMPARE(axis.lastTopLeft(cell), expected);
}

void TestGridGeometry::barMapping_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("firstVisible");
    QTest::addColumn<int>("position");

    // Rows of 24 with lines of 1 in a client 100 high: four full rows.
    QTest::newRow("10 rows, top") << 10 << 0 << 0;
    QTest::newRow("10 rows, bottom") << 10 << 6 << 127;
    // Row 6 is the last that can come first, so row 3 maps to 3 * 127 / 6 = 63.5, cut down to 63.
    QTest::newRow("10 rows, middle") << 10 << 3 << 63;
    QTest::newRow("1000 rows, top") << 1000 << 0 << 0;
    // 500 * 127 / 996 is about 63.76: the position is cut down, not rounded.
    QTest::newRow("1000 rows, middle") << 1000 << 500 << 63;
    QTest::newRow("1000 rows, bottom") << 1000 << 996 << 127;
    QTest::newRow("100000 rows, bottom") << 100000 << 99996 << 127;
}

void TestGridGeometry::barMapping()
{
    QFETCH(int, rows);
    QFETCH(int, firstVisible);
    QFETCH(int, position);
    const GridAxis axis = makeAxis(rows, 0, 24, 1, firstVisible, 100);
    // The mapping needs an axis that can scroll, which is why the table has no row count that fits
    // into the client.
    QVERIFY(axis.canScroll());
    QCOMPARE(GridScrolling::barPosition(axis), position);

    // The thumb's ends are the first and the last position, however many rows there are.
    QCOMPARE(GridScrolling::target(axis, GridScrollCommand::Thumb, 0), 0);
    // Just the ends are checked in this direction: with 1000 rows, 997 possible first rows share
    // the positions 0 to 127, so a row in between need not come back from its position.
    QCOMPARE(GridScrolling::target(axis, GridScrollCommand::Thumb, GridScrolling::RangeMax), axis.lastPossibleFirst());
}

void TestGridGeometry::scrollCommands_data()
{
    QTest::addColumn<int>("firstVisible");
    QTest::addColumn<GridScrollCommand>("command");
    QTest::addColumn<int>("thumb");
    QTest::addColumn<int>("expected");

    // 20 rows of 24 + 1 in a client 100 high: rows 0 to 16 can come first.
    QTest::newRow("line up") << 5 << GridScrollCommand::LineBack << 0 << 4;
    QTest::newRow("line down") << 5 << GridScrollCommand::LineForward << 0 << 6;
    QTest::newRow("line up at the top") << 0 << GridScrollCommand::LineBack << 0 << 0;
    QTest::newRow("line down at the bottom") << 16 << GridScrollCommand::LineForward << 0 << 16;
    // A page is the four full rows less one, so one row stays in view: 5 + 3 = 8.
    QTest::newRow("page down") << 5 << GridScrollCommand::PageForward << 0 << 8;
    // 15 + 3 = 18 is cut to 16, the last row that can come first.
    QTest::newRow("page down clamps") << 15 << GridScrollCommand::PageForward << 0 << 16;
    QTest::newRow("page up") << 5 << GridScrollCommand::PageBack << 0 << 2;
    QTest::newRow("page up clamps") << 1 << GridScrollCommand::PageBack << 0 << 0;
    QTest::newRow("top") << 9 << GridScrollCommand::First << 0 << 0;
    QTest::newRow("bottom") << 0 << GridScrollCommand::Last << 0 << 16;
    // 64 * 16 / 127 is about 8.06, giving row 8. The other commands do not depend on the thumb
    // value, hence their 0.
    QTest::newRow("thumb") << 0 << GridScrollCommand::Thumb << 64 << 8;
}

void TestGridGeometry::scrollCommands()
{
    QFETCH(int, firstVisible);
    QFETCH(GridScrollCommand, command);
    QFETCH(int, thumb);
    QFETCH(int, expected);
    QCOMPARE(GridScrolling::target(makeAxis(20, 0, 24, 1, firstVisible, 100), command, thumb), expected);
}

// A maximum of 0 means that the axis gets no scroll bar; 127 is the fixed range for scrolling by
// cells.
void TestGridGeometry::barLayout_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("colWidth");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("allowHorz");
    QTest::addColumn<int>("horzMax");
    QTest::addColumn<int>("vertMax");
    QTest::addColumn<QSize>("client");

    // A full client of 230 x 200 with bars 15 thick; cells of 110 + 3 across, 24 + 1 down.
    QTest::newRow("nothing scrolls") << 2 << 110 << 5 << true << 0 << 0 << QSize(230, 200);
    // 20 rows need 500 of 200 pixels. The vertical bar leaves 230 - 15 = 215 across, still enough
    // for the column of 200.
    QTest::newRow("rows only") << 1 << 200 << 20 << true << 0 << 127 << QSize(215, 200);
    QTest::newRow("both") << 5 << 110 << 20 << true << 127 << 127 << QSize(215, 185);
    // Two columns fit until the vertical bar takes its width: then the horizontal bar shows too.
    QTest::newRow("vertical bar brings the horizontal") << 2 << 110 << 20 << true << 127 << 127 << QSize(215, 185);
    QTest::newRow("horizontal not allowed") << 5 << 110 << 20 << false << 0 << 127 << QSize(215, 200);
    // One column scrolls by pixels: the range is the part that does not fit.
    QTest::newRow("one wide column") << 1 << 300 << 5 << true << 70 << 0 << QSize(230, 185);
}

void TestGridGeometry::barLayout()
{
    QFETCH(int, cols);
    QFETCH(int, colWidth);
    QFETCH(int, rows);
    QFETCH(bool, allowHorz);
    QFETCH(int, horzMax);
    QFETCH(int, vertMax);
    QFETCH(QSize, client);
    // The axes carry no client extent here: the full size goes in separately, and the layout
    // returns what the bars leave of it.
    const GridScrolling::BarLayout layout = GridScrolling::layoutBars(
        makeAxis(cols, 0, colWidth, 3, 0, 0), makeAxis(rows, 0, 24, 1, 0, 0), QSize(230, 200), 15, 15, allowHorz, true);
    QCOMPARE(layout.horzMax, horzMax);
    QCOMPARE(layout.vertMax, vertMax);
    QCOMPARE(layout.client, client);
}

// Points hold the column in x and the row in y. A page is one less than the full cells: 3 rows
// down, 2 columns across.
void TestGridGeometry::keyTargets_data()
{
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QPoint>("newCurrent");
    QTest::addColumn<QPoint>("newTopLeft");

    // 5 columns of which 3 are fully visible (0 to 2 can come first), 20 rows of which 4
    // are (0 to 16 can come first).
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    QTest::newRow("page down over rows 0-3") << QPoint(0, 0) << QPoint(0, 0) << int(Qt::Key_PageDown) << none << false
                                             << true << QPoint(0, 3) << QPoint(0, 3);
    // The cell goes to 15 + 3 = 18, but the view would go to 17 and stops at 16.
    QTest::newRow("page down clamps the view") << QPoint(0, 15) << QPoint(0, 14) << int(Qt::Key_PageDown) << none
                                               << false << true << QPoint(0, 18) << QPoint(0, 16);
    QTest::newRow("page down clamps both") << QPoint(0, 18) << QPoint(0, 16) << int(Qt::Key_PageDown) << none << false
                                           << true << QPoint(0, 19) << QPoint(0, 16);
    QTest::newRow("page up") << QPoint(0, 5) << QPoint(0, 4) << int(Qt::Key_PageUp) << none << false << true
                             << QPoint(0, 2) << QPoint(0, 1);
    // With Ctrl the view stays and the cell moves to the last full row, 0 + 3.
    QTest::newRow("ctrl page down: last full row") << QPoint(1, 1) << QPoint(0, 0) << int(Qt::Key_PageDown) << ctrl
                                                   << false << true << QPoint(1, 3) << QPoint(0, 0);
    QTest::newRow("ctrl page up: first visible row")
        << QPoint(1, 6) << QPoint(0, 4) << int(Qt::Key_PageUp) << ctrl << false << true << QPoint(1, 4) << QPoint(0, 4);
    // The view is returned unchanged although column 0 lies left of it.
    QTest::newRow("home") << QPoint(3, 7) << QPoint(1, 5) << int(Qt::Key_Home) << none << false << true << QPoint(0, 7)
                          << QPoint(1, 5);
    QTest::newRow("ctrl home") << QPoint(3, 7) << QPoint(1, 5) << int(Qt::Key_Home) << ctrl << false << true
                               << QPoint(0, 0) << QPoint(1, 5);
    QTest::newRow("end") << QPoint(1, 7) << QPoint(0, 5) << int(Qt::Key_End) << none << false << true << QPoint(4, 7)
                         << QPoint(0, 5);
    QTest::newRow("ctrl end") << QPoint(1, 7) << QPoint(0, 5) << int(Qt::Key_End) << ctrl << false << true
                              << QPoint(4, 19) << QPoint(0, 5);
    // A key that cannot move any further still counts as handled.
    QTest::newRow("up at the top does not wrap")
        << QPoint(2, 0) << QPoint(0, 0) << int(Qt::Key_Up) << none << false << true << QPoint(2, 0) << QPoint(0, 0);
    QTest::newRow("right at the end does not wrap")
        << QPoint(4, 2) << QPoint(2, 0) << int(Qt::Key_Right) << none << false << true << QPoint(4, 2) << QPoint(2, 0);
    QTest::newRow("ctrl down moves the view only")
        << QPoint(1, 1) << QPoint(0, 0) << int(Qt::Key_Down) << ctrl << false << true << QPoint(1, 1) << QPoint(0, 1);
    // Unlike Ctrl+Down, this moves the current cell along with the view, both by two columns.
    QTest::newRow("ctrl right moves by a page")
        << QPoint(1, 1) << QPoint(0, 0) << int(Qt::Key_Right) << ctrl << false << true << QPoint(3, 1) << QPoint(2, 0);
    QTest::newRow("tab wraps to the next row")
        << QPoint(4, 7) << QPoint(2, 5) << int(Qt::Key_Tab) << none << true << true << QPoint(0, 8) << QPoint(2, 5);
    QTest::newRow("tab from the last cell to the first")
        << QPoint(4, 19) << QPoint(2, 16) << int(Qt::Key_Tab) << none << true << true << QPoint(0, 0) << QPoint(2, 16);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier set, so Shift must not make the
    // key refused.
    QTest::newRow("backtab from the first cell to the last")
        << QPoint(0, 0) << QPoint(0, 0) << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << true << true
        << QPoint(4, 19) << QPoint(0, 0);
    QTest::newRow("tab without gfTabs") << QPoint(1, 1) << QPoint(0, 0) << int(Qt::Key_Tab) << none << false << false
                                        << QPoint(1, 1) << QPoint(0, 0);
    QTest::newRow("alt tab") << QPoint(1, 1) << QPoint(0, 0) << int(Qt::Key_Tab) << alt << true << false << QPoint(1, 1)
                             << QPoint(0, 0);
    QTest::newRow("other key") << QPoint(1, 1) << QPoint(0, 0) << int(Qt::Key_A) << none << false << false
                               << QPoint(1, 1) << QPoint(0, 0);
}

void TestGridGeometry::keyTargets()
{
    QFETCH(QPoint, current);
    QFETCH(QPoint, topLeft);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, tabs);
    QFETCH(bool, handled);
    QFETCH(QPoint, newCurrent);
    QFETCH(QPoint, newTopLeft);

    // Three columns end at 2 * 113 + 110 = 336 and fit into 350; a fourth would end at 449.
    const GridAxis horz = makeAxis(5, 0, 110, 3, topLeft.x(), 350);
    const GridAxis vert = makeAxis(20, 0, 24, 1, topLeft.y(), 100);
    const GridNavigation::Result r
        = GridNavigation::keyTarget(horz, vert, current, key, Qt::KeyboardModifiers(modifiers), tabs);
    QCOMPARE(r.handled, handled);
    // For a key that is not handled the returned positions are not compared.
    if (!handled)
        return;
    QCOMPARE(r.current, newCurrent);
    QCOMPARE(r.topLeft, newTopLeft);
}

// Geometry and key codes need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestGridGeometry)
#include "tst_gridgeometry.moc"
