/*
 * Drives a TCustomThumbGrid with simulated keys, mouse events, scroll bar actions and direct
 * calls, then compares the current cell, the first visible cell, the bars and the painted pixels
 * with values worked out by hand. TestGrid is the descendant under test: it logs what SelectCell
 * is asked, counts view scrolls, and can refuse a cell or throw while the grid is being resized.
 * Tests of geometry and input call setUpThumbGrid and then showGrid before using client
 * coordinates, while those of defaults, errors and changes of size use a bare grid of 5 by 5. Each
 * test builds its own grids, so no state passes between them.
 */
#include "thumbs/specialgrids.h"

#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

namespace
{

// Two clearly different colours, so that one sampled pixel tells a gap from a cell.
const QColor GapColor(255, 0, 0);
const QColor CellColor(0, 160, 0);

/** A grid that records what it is asked and paints every cell in one colour. */
class TestGrid : public TCustomThumbGrid
{
public:
    // Every cell SelectCell was asked about, in order, refused ones included. Tests clear it after
    // the set-up and before the action they check.
    QList<QPoint> asked;
    // The modifiers at the latest SelectCell call only.
    Qt::KeyboardModifiers askedModifiers;
    // When empty, every cell is accepted.
    std::function<bool(int, int)> accept;
    // Makes GridResized throw, to test that a change of size is undone.
    bool failResize = false;
    bool distinctCells = false;
    int scrolled = 0;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState) override
    {
        // With one colour for all cells, pixels moved to the wrong place could still look right.
        // Distinct colours show it: cell (7, 9) gets red 280 % 256 = 24 and green 270 % 256 = 14.
        painter.fillRect(rect, distinctCells ? QColor(col * 40 % 256, row * 30 % 256, 128) : CellColor);
    }
    bool SelectCell(int col, int row) override
    {
        asked.append(QPoint(col, row));
        askedModifiers = eventModifiers();
        return !accept || accept(col, row);
    }
    void GridResized(int, int) override
    {
        // A runtime_error rather than the grid's own EInvalidGridOperation, so that rollBack can
        // tell which of its two failures it caught.
        if (failResize)
            throw std::runtime_error("no room for the selection flags");
    }
    void ViewScrolled() override { ++scrolled; }
};

/**
 * The thumbnail grid's settings: no fixed cells, gaps of 3, and a client area
 * of exactly viewport pixels (no border; scroll bars only where asked).
 */
void setUpThumbGrid(TestGrid &grid, int cols, int rows, QSize cell, QSize viewport,
                    TScrollStyle bars = TScrollStyle::ssNone)
{
    grid.SetBorderStyle(TBorderStyle::bsNone);
    grid.SetScrollbars(bars);
    // A fixed count must stay below the number of cells, and some tests ask for a single row or
    // column. Without fixed cells the current cell also starts at (0, 0) instead of the default
    // (1, 1).
    grid.SetFixedColCount(0);
    grid.SetFixedRowCount(0);
    grid.SetGridLineWidth(3);
    grid.SetGridFlags(grid.GridFlags() & ~TGridFlags(TGridFlag::gfRangeSelect));
    grid.SetStandardColWidth(cell.width());
    grid.SetStandardRowHeight(cell.height());
    grid.resizeGrid(cols, rows);
    // The border is already off, so the viewport gets this whole size, less the room of any bar
    // that is shown.
    grid.resize(viewport);
}

// Returns false when the window does not become active in time. Callers must check it, because key
// events and the focus rectangle depend on the focus.
bool showGrid(TestGrid &grid)
{
    grid.show();
    grid.activateWindow();
    grid.setFocus();
    if (!QTest::qWaitForWindowActive(&grid))
        return false;
    // The scroll area lays out its bars through queued calls.
    QCoreApplication::sendPostedEvents();
    return true;
}

// The point is in viewport coordinates. With cells of 40 by 22 and gaps of 3, cell (1, 3) covers x
// 43 to 82 and y 75 to 96, which gives (62, 85).
QPoint cellCentre(const TCustomThumbGrid &grid, int col, int row)
{
    return grid.CellBounds(col, row).center();
}

} // namespace

class TestCustomThumbGrid : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void hitTesting();
    void paintsGapsInColor();
    void pageDown();
    void homeKeys();
    void ctrlEndRefused();
    void dragAcrossCells();
    void autoScrollWhileHeld();
    void scrollBarRange();
    void scrollBarCommands();
    void barRepaintedOnlyWhenItMoves();
    void scrollingMovesPaintedPixels();
    void oneColumnScrollsByPixels();
    void errors_data();
    void errors();
    void countsNeverBelowOne();
    void rollBack_data();
    void rollBack();
    void shrinkKeepsCurrentInside();
    void lineWidthUpdatesScrollRange();
};

void TestCustomThumbGrid::defaults()
{
    TestGrid grid;
    QCOMPARE(grid.ColCount(), 5);
    QCOMPARE(grid.RowCount(), 5);
    QCOMPARE(grid.FixedColCount(), 1);
    QCOMPARE(grid.FixedRowCount(), 1);
    QCOMPARE(grid.StandardColWidth(), 64);
    QCOMPARE(grid.StandardRowHeight(), 24);
    QCOMPARE(grid.GridLineWidth(), 1);
    QCOMPARE(grid.GridFlags(),
             TGridFlag::gfFixedColLines | TGridFlag::gfFixedRowLines | TGridFlag::gfColLines | TGridFlag::gfRowLines
                 | TGridFlag::gfRangeSelect);
    QCOMPARE(grid.Scrollbars(), TScrollStyle::ssBoth);
    QCOMPARE(grid.BorderStyle(), TBorderStyle::bsSingle);
    QVERIFY(grid.DefaultDrawing());
    // Column 0 and row 0 are fixed, so the first cell that can be current or scroll is (1, 1).
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(1, 1));
    QCOMPARE(grid.SelectionAnchor(), QPoint(1, 1));
    QCOMPARE(QPoint(grid.FirstVisibleCol(), grid.FirstVisibleRow()), QPoint(1, 1));
    QCOMPARE(grid.ColOffset(), 0);
    QCOMPARE(grid.MouseMode(), TMouseMode::mmNormal);
    QVERIFY(!grid.hasColWidths());
    // The default size is 320 by 120: the cells alone, without room for the grid lines or the
    // border.
    QCOMPARE(grid.size(), QSize(5 * 64, 5 * 24));
}

void TestCustomThumbGrid::hitTesting()
{
    TestGrid grid;
    // Cells plus gaps put the columns at 0, 113 and 226 and the rows at 0 and 53; the grid ends at
    // y = 106.
    setUpThumbGrid(grid, 3, 2, QSize(110, 50), QSize(232, 120));
    QVERIFY(showGrid(grid));
    QCOMPARE(grid.viewport()->width(), 232);

    QCOMPARE(grid.CellAtPoint(0, 0), QPoint(0, 0));
    // This point lies in the gap right of and below the first cell; a gap belongs to the cell
    // before it, and the next cell starts one pixel further.
    QCOMPARE(grid.CellAtPoint(112, 52), QPoint(0, 0));
    QCOMPARE(grid.CellAtPoint(113, 53), QPoint(1, 1));
    // A coordinate that hits no cell makes both -1.
    QCOMPARE(grid.CellAtPoint(113, 106), QPoint(-1, -1));
    QCOMPARE(grid.CellAtPoint(-1, 10), QPoint(-1, -1));
    QCOMPARE(grid.CellBounds(1, 1), QRect(113, 53, 110, 50));
    // The third column starts inside the client area and is cut off.
    QCOMPARE(grid.CellBounds(2, 0), QRect(226, 0, 110, 50));
    // The third column would need 336 pixels and has 232, so column 1 is the last one wholly
    // visible.
    QCOMPARE(grid.horzAxis().metrics().lastFullCell, 1);
}

void TestCustomThumbGrid::paintsGapsInColor()
{
    TestGrid grid;
    setUpThumbGrid(grid, 3, 2, QSize(20, 10), QSize(100, 40));
    // The grid's own colour shows wherever DrawCell does not paint.
    grid.SetColor(GapColor);
    QVERIFY(showGrid(grid));
    QVERIFY(grid.hasFocus());

    const QImage image = grid.viewport()->grab().toImage();
    QCOMPARE(image.size(), QSize(100, 40));
    // Cells at 0, 23 and 46 across, 0 and 13 down; the gaps and the rest are Color.
    QCOMPARE(image.pixelColor(10, 5), CellColor);
    QCOMPARE(image.pixelColor(30, 18), CellColor);
    for (const QPoint gap : {QPoint(20, 5), QPoint(22, 5), QPoint(10, 10), QPoint(10, 12), QPoint(21, 11),
                             QPoint(66, 5), QPoint(80, 5), QPoint(10, 30)})
        QCOMPARE(image.pixelColor(gap), GapColor);

    // The focus rectangle inverts the edge of the current cell, and nothing outside it.
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(0, 0));
    // Inverting is an exclusive or with white, so 0 becomes 255 and 160 becomes 95.
    const QColor inverted(255, 255 - 160, 255);
    // Counts along the top and bottom edges of the 20 by 10 cell: 40 pixels, of which half are
    // inverted.
    int invertedEdge = 0;
    for (int x = 0; x < 20; ++x) {
        invertedEdge += image.pixelColor(x, 0) == inverted;
        invertedEdge += image.pixelColor(x, 9) == inverted;
    }
    QCOMPARE(invertedEdge, 20); // dotted: every other pixel
    QCOMPARE(image.pixelColor(5, 5), CellColor);
    // The top edge of the neighbouring cell, which has no focus rectangle.
    QCOMPARE(image.pixelColor(30, 0), CellColor);

    // On a cell taller than the bands it is drawn in, the rectangle has the
    // dots of one drawing: none lost or inverted twice where bands meet.
    TestGrid tall;
    setUpThumbGrid(tall, 1, 1, QSize(20, 150), QSize(40, 160));
    tall.SetColor(GapColor);
    QVERIFY(showGrid(tall));
    QImage expected(20, 150, QImage::Format_RGB32);
    expected.fill(CellColor);
    {
        // The inner block ends the painter before the image is compared.
        QPainter painter(&expected);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white, 0);
        pen.setDashPattern({1.0, 1.0});
        painter.setPen(pen);
        // An outlined rectangle reaches one pixel beyond its width and height, so 19 by 149
        // touches all four edges of the 20 by 150 image.
        painter.drawRect(0, 0, 19, 149);
    }
    // Images of different formats never compare equal, hence the conversion to the format of the
    // expected one.
    QCOMPARE(tall.viewport()->grab().toImage().copy(0, 0, 20, 150).convertToFormat(QImage::Format_RGB32), expected);
}

void TestCustomThumbGrid::pageDown()
{
    TestGrid grid;
    // Rows of 22 + 3 in a client 100 high: rows 0 to 3 are fully visible.
    setUpThumbGrid(grid, 5, 20, QSize(40, 22), QSize(300, 100));
    QVERIFY(showGrid(grid));
    // Row 3 ends at 3 * 25 + 22 = 97, inside the 100 pixels; row 4 would end at 122.
    QCOMPARE(grid.vertAxis().metrics().lastFullCell, 3);
    QSignalSpy clicks(&grid, &TCustomThumbGrid::OnClick);

    QTest::keyClick(&grid, Qt::Key_PageDown);
    // A page is three rows here: the last full row becomes the first, and the current cell moves
    // by the same amount.
    QCOMPARE(grid.CurrentRow(), 3);
    QCOMPARE(grid.FirstVisibleRow(), 3);
    QCOMPARE(clicks.count(), 1);

    // Both clamp at the end: the view at the last full page, the current row at the last row.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(&grid, Qt::Key_PageDown);
    // Six more pages from row 3 would lead to 21, so the current row stops at 19. The view stops
    // at 16, from where rows 16 to 19 fill the client.
    QCOMPARE(grid.CurrentRow(), 19);
    QCOMPARE(grid.FirstVisibleRow(), 16);
    QCOMPARE(grid.verticalScrollBar()->maximum(), 0); // ssNone
}

void TestCustomThumbGrid::homeKeys()
{
    TestGrid grid;
    setUpThumbGrid(grid, 5, 20, QSize(40, 22), QSize(300, 100));
    QVERIFY(showGrid(grid));
    QVERIFY(grid.MoveCurrentCell(3, 9, true, true));
    // The view scrolls just far enough to show row 9 as the last of its four full rows: 9 - 3 = 6.
    QCOMPARE(grid.FirstVisibleRow(), 6);

    QTest::keyClick(&grid, Qt::Key_Home);
    // Home alone changes the column and keeps the row; with Ctrl it goes to the first cell.
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(0, 9));
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(0, 0));
    QCOMPARE(grid.FirstVisibleRow(), 0);

    // With gfTabs, Tab moves between cells instead of leaving the grid.
    QTest::keyClick(&grid, Qt::Key_Tab);
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(0, 0));
    grid.SetGridFlags(grid.GridFlags() | TGridFlag::gfTabs);
    QTest::keyClick(&grid, Qt::Key_Tab);
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(1, 0));
    // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with Shift.
    QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(0, 0));
}

void TestCustomThumbGrid::ctrlEndRefused()
{
    TestGrid grid;
    setUpThumbGrid(grid, 5, 20, QSize(40, 22), QSize(300, 100));
    QVERIFY(showGrid(grid));
    QSignalSpy clicks(&grid, &TCustomThumbGrid::OnClick);

    // The last cell is an empty trailing cell: the descendant refuses it and nothing moves.
    grid.accept = [](int col, int row) { return !(col == 4 && row == 19); };
    // Drops whatever the set-up logged, so that only the key press is counted.
    grid.asked.clear();
    grid.scrolled = 0;
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    // Asked once, for the corner only: after the refusal no other cell is tried.
    QCOMPARE(grid.asked, QList<QPoint>{QPoint(4, 19)});
    QCOMPARE(grid.askedModifiers, Qt::ControlModifier); // what the descendant's selection rules read
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(0, 0));
    QCOMPARE(grid.FirstVisibleRow(), 0);
    QCOMPARE(grid.scrolled, 0);
    QCOMPARE(clicks.count(), 0);

    // The same key with no refusal, to show that the answer alone held the cell, the view and the
    // click back.
    grid.accept = nullptr;
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(4, 19));
    QCOMPARE(grid.FirstVisibleRow(), 16);
    QCOMPARE(clicks.count(), 1);
}

void TestCustomThumbGrid::dragAcrossCells()
{
    TestGrid grid;
    setUpThumbGrid(grid, 3, 2, QSize(110, 50), QSize(400, 120));
    QVERIFY(showGrid(grid));
    QSignalSpy clicks(&grid, &TCustomThumbGrid::OnClick);
    // The timer is found by its object name, which the grid must therefore keep.
    auto *timer = grid.findChild<QTimer *>(QStringLiteral("SelectTimer"));
    QVERIFY(timer);
    QWidget *client = grid.viewport();
    grid.asked.clear();

    QTest::mousePress(client, Qt::LeftButton, {}, QPoint(50, 10));
    QCOMPARE(grid.MouseMode(), TMouseMode::mmSelecting);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 10000);
    QTest::mouseMove(client, QPoint(160, 10));
    QTest::mouseMove(client, QPoint(170, 20)); // the same cell: not asked again
    QTest::mouseMove(client, QPoint(270, 10));
    // Columns start at 0, 113 and 226, so the pointer visits cells 0, 1, 1 and 2; only entering a
    // new cell asks SelectCell.
    QCOMPARE(grid.asked, (QList<QPoint>{QPoint(0, 0), QPoint(1, 0), QPoint(2, 0)}));
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(2, 0));
    // While the button is held the current cell already moves, but OnClick waits for the release.
    QCOMPARE(clicks.count(), 0);

    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(270, 10));
    QCOMPARE(clicks.count(), 1);
    // The release asks no further question.
    QCOMPARE(grid.asked.size(), 3);
    QCOMPARE(grid.MouseMode(), TMouseMode::mmNormal);
    QVERIFY(!timer->isActive());

    // The double click after a click fires OnDblClick and no second cell handling.
    QSignalSpy doubleClicks(&grid, &TCustomThumbGrid::OnDblClick);
    QSignalSpy presses(&grid, &TCustomThumbGrid::OnMouseDown);
    grid.asked.clear();
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseDClick(client, Qt::LeftButton, {}, QPoint(50, 60));
    // The second row starts at y = 53, so both clicks fall on cell (0, 1), which is asked about
    // only once.
    QCOMPARE(grid.asked, QList<QPoint>{QPoint(0, 1)});
    QCOMPARE(doubleClicks.count(), 1);
    // One from the end of the drag and one from the single click; the double click adds none.
    QCOMPARE(clicks.count(), 2);
    // The spy was created after the drag, so these are the click and the double click: the latter
    // still reports its press.
    QCOMPARE(presses.count(), 2);
}

void TestCustomThumbGrid::autoScrollWhileHeld()
{
    TestGrid grid;
    setUpThumbGrid(grid, 5, 20, QSize(40, 22), QSize(300, 100));
    QVERIFY(showGrid(grid));
    auto *timer = grid.findChild<QTimer *>(QStringLiteral("SelectTimer"));
    QWidget *client = grid.viewport();

    // Held below the last full row, the view follows one row per tick of the ten-second timer.
    QTest::mousePress(client, Qt::LeftButton, {}, cellCentre(grid, 1, 3));
    // y = 160 is below the client of 100 pixels, while x = 60 is still in column 1. Leaving the
    // client moves nothing by itself.
    QTest::mouseMove(client, QPoint(60, 160));
    QCOMPARE(grid.CurrentRow(), 3);
    QCOMPARE(grid.FirstVisibleRow(), 0);
    // Emits the timer's signal by name, so the test does not wait ten seconds for each tick.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    // The column stays under the pointer, and row 4 becomes current by bringing the view down one
    // row.
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(1, 4));
    QCOMPARE(grid.FirstVisibleRow(), 1);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(grid.FirstVisibleRow(), 2);
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(60, 160));
    QVERIFY(!timer->isActive());
}

void TestCustomThumbGrid::scrollBarRange()
{
    // Whatever the number of rows, the bar runs from 0 to 127.
    for (const int rows : {30, 5000}) {
        TestGrid grid;
        setUpThumbGrid(grid, 2, rows, QSize(40, 22), QSize(300, 100), TScrollStyle::ssBoth);
        QVERIFY(showGrid(grid));
        QScrollBar *bar = grid.verticalScrollBar();
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 127);
        QVERIFY(bar->isVisible());
        // Two columns take 83 of the 300 pixels, so the horizontal bar stays hidden although
        // ssBoth allows it.
        QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
        QVERIFY(!grid.horizontalScrollBar()->isVisible());

        QVERIFY(grid.MoveCurrentCell(0, rows / 2, true, true));
        // The first visible row when the last row is at the bottom, that is, the furthest the view
        // can scroll.
        const int last = grid.LastTopLeft(0, rows - 1).y();
        // The bar shows the first visible row as a share of that limit, rounded down. With 30
        // rows, row 15 brings the view to 12, and 12 * 127 / 26 gives 58.
        QCOMPARE(bar->value(), grid.FirstVisibleRow() * 127 / last);
    }
}

void TestCustomThumbGrid::barRepaintedOnlyWhenItMoves()
{
    // 5000 rows on a bar of 127 positions: most page steps leave it where it
    // was, and a tall bar costs as much to paint as a row of cells.
    TestGrid grid;
    setUpThumbGrid(grid, 2, 5000, QSize(40, 22), QSize(300, 100), TScrollStyle::ssVertical);
    QVERIFY(showGrid(grid));
    QScrollBar *bar = grid.verticalScrollBar();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Counts only paint events, and returning false lets the bar handle each event as
            // usual.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    // Delivers the paints left over from showing the window, so that they are not counted.
    QCoreApplication::processEvents();
    for (const int action : {QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderSingleStepAdd}) {
        const int before = bar->value();
        counter.paints = 0;
        bar->triggerAction(QAbstractSlider::SliderAction(action));
        QCoreApplication::processEvents();
        // The view moves by three rows and then one, but 4 * 127 / 4996 still rounds down to 0.
        QCOMPARE(bar->value(), before);
        // triggerAction shifts the slider position before the grid hears of the action, so the
        // grid has to put it back; an unchanged value alone would not show that.
        QCOMPARE(bar->sliderPosition(), before);
        QCOMPARE(counter.paints, 0);
    }
    // A step that moves it repaints it.
    while (bar->value() == 0)
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Row 40 is the first that gives a bar value of 1 (5080 / 4996), so twelve page steps from row
    // 4 lead there.
    QCoreApplication::processEvents();
    QVERIFY(counter.paints > 0);
}

void TestCustomThumbGrid::scrollBarCommands()
{
    TestGrid grid;
    setUpThumbGrid(grid, 2, 30, QSize(40, 22), QSize(300, 100), TScrollStyle::ssVertical);
    QVERIFY(showGrid(grid));
    QScrollBar *bar = grid.verticalScrollBar();
    const int last = grid.LastTopLeft(0, 29).y();
    // Four full rows fit, so the last view starts at 30 - 4 = 26.
    QCOMPARE(last, 26);

    // Bottom shows the last rows, top the first.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(grid.FirstVisibleRow(), last);
    QCOMPARE(bar->value(), 127);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(grid.FirstVisibleRow(), 0);
    QCOMPARE(bar->value(), 0);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // As with the Page Down key, the last full row becomes the first.
    QCOMPARE(grid.FirstVisibleRow(), 3);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(grid.FirstVisibleRow(), 2);
    // Scrolling moves the view, not the current cell; so does the wheel, a row per notch.
    QCOMPARE(grid.CurrentRow(), 0);
    // A notch is 120 units, so -240 means two notches down, from row 2 to row 4.
    QWheelEvent notchDown(QPointF(10, 10), grid.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &notchDown);
    QCOMPARE(grid.FirstVisibleRow(), 4);
    QCOMPARE(grid.CurrentRow(), 0);

    // Without thumb tracking a dragged thumb scrolls only when released.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    // Marks the thumb as held, as during a drag with the mouse.
    bar->setSliderDown(true);
    bar->setSliderPosition(64);
    QCOMPARE(grid.FirstVisibleRow(), 0);
    bar->setSliderDown(false);
    // Position 64 of 127 becomes row 1664 / 127, rounded down to 13.
    QCOMPARE(grid.FirstVisibleRow(), 64 * last / 127);

    grid.SetGridFlags(grid.GridFlags() | TGridFlag::gfThumbTracking);
    bar->setSliderDown(true);
    bar->setSliderPosition(127);
    // With tracking the view follows at once, while the thumb is still held.
    QCOMPARE(grid.FirstVisibleRow(), last);
    bar->setSliderDown(false);
}

void TestCustomThumbGrid::scrollingMovesPaintedPixels()
{
    // Small scrolls move what is on the screen and repaint the strips they uncover; the
    // result must be what a full repaint gives, fixed row included.
    TestGrid grid;
    grid.distinctCells = true;
    // Eight columns of 50 and forty rows of 30 exceed the client both ways, so the keys below
    // scroll across as well as down.
    setUpThumbGrid(grid, 8, 40, QSize(47, 27), QSize(300, 200), TScrollStyle::ssBoth);
    grid.SetFixedRowCount(1);
    QVERIFY(showGrid(grid));
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,     Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                            Qt::Key_Down, Qt::Key_End,  Qt::Key_PageDown, Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up,
                            Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up,       Qt::Key_Home};
    int scrolls = 0;
    for (const Qt::Key key : keys) {
        const int before = grid.scrolled;
        QTest::keyClick(&grid, key);
        // Adds up ViewScrolled calls, counted around the key press alone.
        scrolls += grid.scrolled - before;
        // The uncovered strips are painted by queued events, which must run before the screen is
        // read.
        QCoreApplication::processEvents();
        // Reads the pixels now on the screen, whereas grid.grab() below draws the whole widget
        // afresh. Any pixel moved wrongly makes the two differ.
        const QImage onScreen = grid.screen()->grabWindow(grid.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage repainted = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen, repainted);
    }
    // Guards the comparison itself: without real scrolling, the two images would match and prove
    // nothing.
    QVERIFY(scrolls >= 8);
}

void TestCustomThumbGrid::oneColumnScrollsByPixels()
{
    TestGrid grid;
    setUpThumbGrid(grid, 1, 3, QSize(300, 22), QSize(200, 100), TScrollStyle::ssHorizontal);
    QVERIFY(showGrid(grid));
    QScrollBar *bar = grid.horizontalScrollBar();
    // A single column scrolls by pixels, so the range is what does not fit: 300 - 200 = 100.
    QCOMPARE(bar->maximum(), 100);

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One step is the width of a "0" in the grid's font, so the expected value depends on the
    // system font.
    QCOMPARE(grid.ColOffset(), grid.fontMetrics().horizontalAdvance(QLatin1Char('0')));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(grid.ColOffset(), 100);
    QCOMPARE(grid.CellBounds(0, 0), QRect(-100, 0, 300, 22));
    // Scrolled by 100, client x = 199 is pixel 299 of the cell, its last one.
    QCOMPARE(grid.CellAtPoint(199, 0), QPoint(0, 0));

    // A second column brings back scrolling by cells.
    grid.SetColCount(2);
    // The pixel offset is dropped, and the range returns to the fixed 0 to 127.
    QCOMPARE(grid.ColOffset(), 0);
    QCOMPARE(bar->maximum(), 127);
}

void TestCustomThumbGrid::errors_data()
{
    // An index into the operations array of errors(), so rows and array entries must stay in the
    // same order.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("message");

    const QString index = QStringLiteral("Index de grille hors limites");
    QTest::newRow("MoveCurrentCell column -1") << 0 << index;
    QTest::newRow("MoveCurrentCell column ColCount") << 1 << index;
    QTest::newRow("MoveCurrentCell row RowCount") << 2 << index;
    QTest::newRow("FixedColCount -1") << 3 << index;
    QTest::newRow("FixedColCount = ColCount")
        << 4 << QStringLiteral("Le nombre de colonnes fixes doit être inférieur au nombre de colonnes");
    QTest::newRow("FixedRowCount = RowCount")
        << 5 << QStringLiteral("Le nombre de lignes fixes doit être inférieur au nombre de lignes");
    QTest::newRow("ColWidths past the end") << 6 << index;
    QTest::newRow("RowHeights -1") << 7 << index;
}

void TestCustomThumbGrid::errors()
{
    QFETCH(int, operation);
    QFETCH(QString, message);
    TestGrid grid;
    // Moves off the default (1, 1), so that a failed call resetting the current cell would be
    // noticed.
    QVERIFY(grid.MoveCurrentCell(3, 2, true, false));
    const std::function<void()> operations[] = {
        [&] { grid.MoveCurrentCell(-1, 1, true, true); },
        [&] { grid.MoveCurrentCell(grid.ColCount(), 1, true, true); },
        [&] { grid.MoveCurrentCell(1, grid.RowCount(), true, true); },
        [&] { grid.SetFixedColCount(-1); },
        [&] { grid.SetFixedColCount(grid.ColCount()); },
        [&] { grid.SetFixedRowCount(grid.RowCount()); },
        [&] { grid.SetColWidths(grid.ColCount(), 10); },
        [&] { grid.SetRowHeights(-1, 10); },
    };
    try {
        operations[operation]();
        QFAIL("no error raised");
    } catch (const EInvalidGridOperation &e) {
        // The text of the exception is UTF-8, which matters for the accented letters.
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    // The failed call changed nothing.
    QCOMPARE(grid.FixedColCount(), 1);
    QCOMPARE(grid.FixedRowCount(), 1);
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(3, 2));
    // A rejected index must not leave individual column widths or row heights behind.
    QVERIFY(!grid.hasColWidths() && !grid.hasRowHeights());
}

void TestCustomThumbGrid::countsNeverBelowOne()
{
    TestGrid grid;
    // The fixed column must give way: it goes to 0 through its own setter.
    grid.SetColCount(0);
    QCOMPARE(grid.ColCount(), 1);
    QCOMPARE(grid.FixedColCount(), 0);
    QCOMPARE(grid.CurrentCol(), 0);
    // A negative count is raised to 1 without an error, unlike a negative fixed count, which
    // throws.
    grid.SetRowCount(-3);
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.FixedRowCount(), 0);
}

void TestCustomThumbGrid::rollBack_data()
{
    QTest::addColumn<bool>("failInDescendant");
    QTest::addColumn<int>("newColCount");
    // Three columns is a valid size, so this failure comes only from the descendant.
    QTest::newRow("GridResized fails") << true << 3;
    // With single column widths, the width array cannot grow that far.
    QTest::newRow("size array too large") << false << 200'000'000;
}

void TestCustomThumbGrid::rollBack()
{
    QFETCH(bool, failInDescendant);
    QFETCH(int, newColCount);
    TestGrid grid;
    // An individual width gives the grid a width array, which the huge count then fails to enlarge
    // and whose contents must survive.
    grid.SetColWidths(2, 30);
    // Puts the current cell in the last column, which a shrink to three columns would have to
    // move.
    QVERIFY(grid.MoveCurrentCell(4, 4, true, false));
    // Switched on only now, so that the preparation above cannot fail.
    grid.failResize = failInDescendant;

    bool raised = false;
    try {
        grid.SetColCount(newColCount);
    } catch (const EInvalidGridOperation &e) {
        raised = true;
        // The type of the exception shows which failure occurred, so each handler checks that it
        // belongs to this row of the table.
        QVERIFY(!failInDescendant);
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Grille trop grande pour l'opération"));
    } catch (const std::runtime_error &) {
        raised = true;
        QVERIFY(failInDescendant);
    }
    QVERIFY(raised);
    QCOMPARE(grid.ColCount(), 5);
    QCOMPARE(grid.ColWidths(2), 30);
    // Column 4 was never given a width of its own and must still have the standard 64.
    QCOMPARE(grid.ColWidths(4), 64);
    QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(4, 4));

    // After the failure the grid must still accept a change of size, and the added columns get the
    // standard width.
    grid.failResize = false;
    grid.SetColCount(7);
    QCOMPARE(grid.ColCount(), 7);
    QCOMPARE(grid.ColWidths(6), 64);
}

void TestCustomThumbGrid::shrinkKeepsCurrentInside()
{
    // The current cell beyond the new last column moves there through SelectCell;
    // when SelectCell refuses, it is still brought inside the grid.
    for (const bool refuse : {false, true}) {
        TestGrid grid;
        // Column 4 exists in the default grid of five but not after the shrink to three, whose
        // last column is 2.
        QVERIFY(grid.MoveCurrentCell(4, 3, true, false));
        grid.accept = [refuse](int, int) { return !refuse; };
        grid.asked.clear();
        grid.SetColCount(3);
        QCOMPARE(grid.asked, QList<QPoint>{QPoint(2, 3)});
        QCOMPARE(QPoint(grid.CurrentCol(), grid.CurrentRow()), QPoint(2, 3));
        // The anchor moves too, even after a refusal, so it cannot point outside the grid.
        QCOMPARE(grid.SelectionAnchor(), QPoint(2, 3));
    }
}

void TestCustomThumbGrid::lineWidthUpdatesScrollRange()
{
    // Four rows of 24 fit a client 97 high without gaps, and no longer with gaps of 3.
    TestGrid grid;
    setUpThumbGrid(grid, 1, 4, QSize(40, 24), QSize(100, 97), TScrollStyle::ssVertical);
    // setUpThumbGrid has set gaps of 3; without them the rows take 4 * 24 = 96 of the 97 pixels.
    grid.SetGridLineWidth(0);
    QVERIFY(showGrid(grid));
    QCOMPARE(grid.verticalScrollBar()->maximum(), 0);
    // Three gaps of 3 raise the height to 105. Nothing resizes the widget here, so the setter
    // itself has to update the bar.
    grid.SetGridLineWidth(3);
    QCOMPARE(grid.verticalScrollBar()->maximum(), 127);
}

// Creates a QApplication, which the widgets, the focus and the screen grabs need.
QTEST_MAIN(TestCustomThumbGrid)
#include "tst_customthumbgrid.moc"
