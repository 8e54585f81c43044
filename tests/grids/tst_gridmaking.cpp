/*
 * Runs the grid on a temporary folder of small images and observes it while the thumbnails are
 * being made. Activating the grid with poCreateOpen makes them before the call returns, so the
 * tests act and measure inside OnThumbAdded, which has to be connected first. One test plays user
 * actions partway through and checks where the view ends; the other records paint events and
 * bounds their area. The storage file is removed after each run so that the next one starts from
 * nothing.
 */
#include "thumbs/stgthumbgrd.h"

#include "thumbs/makingfixtures.h"

#include <QDir>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

// How the storage grid shows thumbnails while it makes them: only the cells
// that changed are painted, and the view follows the work unless the user
// scrolls or clicks, until the user is back at the newest thumbnail.

namespace
{

// Must stay above 20, so that work is left after the second user action.
constexpr int ImageCount = 30;

// Without a border the client area has the size asked for. Events still queued are delivered
// before returning, so that they do not fall into the test's own steps.
bool show(TStorageThumbGrid &grid, QSize size)
{
    grid.SetBorderStyle(TBorderStyle::bsNone);
    grid.resize(size);
    grid.show();
    grid.activateWindow();
    if (!QTest::qWaitForWindowExposed(&grid))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

// Relies on CellBounds being empty for a cell out of view. Index 29 in three columns is column 2,
// row 9.
bool inView(const TStorageThumbGrid &grid, int index)
{
    return !grid.CellBounds(index % grid.ColCount(), index / grid.ColCount()).isEmpty();
}

/** Sums the areas of the rectangles of every paint event of a widget. */
class PaintRecorder : public QObject
{
public:
    // One entry per paint event in order of arrival, so the list's size at some moment marks where
    // later paints begin.
    QList<qint64> areas;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            qint64 area = 0;
            // The rectangles of a QRegion do not overlap, so their sum is the exact area.
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                area += qint64(rect.width()) * rect.height();
            areas.append(area);
        }
        // The base class returns false, so the event goes on and the widget still paints.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestGridMaking : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The numbers are padded to two digits, p00 to p29, so that name
    // order is also number order.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(images()));
        for (int i = 0; i < ImageCount; ++i)
            QVERIFY(MakingFixtures::writeImage(
                QDir(images()).filePath(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'))),
                MakingFixtures::colourful(QSize(40, 30), i)));
    }

    // What the user does at the 10th and the 20th new thumbnail, and where the grid ends.
    void followingTheWork_data()
    {
        QTest::addColumn<QString>("at10");
        QTest::addColumn<QString>("at20");
        QTest::addColumn<bool>("followsToTheEnd");
        QTest::addColumn<int>("focus"); // when it does not follow: the cell the user left current, -1 any

        QTest::newRow("nothing") << ""
                                 << "" << true << -1;
        QTest::newRow("scrolls to the top") << "top"
                                            << "" << false << -1;
        QTest::newRow("scrolls to the top, then back down") << "top"
                                                            << "back" << true << -1;
        QTest::newRow("clicks a thumbnail") << "click"
                                            << "" << false << 3;
        QTest::newRow("clicks a thumbnail, then the newest") << "click"
                                                             << "newest" << true << -1;
        // The newest thumbnails went on out of view below the one clicked.
        QTest::newRow("clicks a thumbnail, then scrolls to the newest") << "click"
                                                                        << "back" << true << -1;
    }

    void followingTheWork()
    {
        QFETCH(QString, at10);
        QFETCH(QString, at20);
        QFETCH(bool, followsToTheEnd);
        QFETCH(int, focus);

        TStorageThumbGrid grid;
        grid.SetMakingFrameInterval(0);
        QVERIFY(show(grid, QSize(400, 300)));
        grid.SetSearchDirectory(images());
        // The empty text of the table matches no branch: the user does nothing.
        auto act = [&](const QString &what) {
            if (what == QLatin1String("top")) {
                grid.SetTopLeft(0, 0);
            } else if (what == QLatin1String("back")) {
                // Scrolls to the newest thumbnail's row without selecting it, unlike "newest"
                // below.
                grid.ScrollIntoView(0, (grid.Limit() - 1) / grid.ColCount());
            } else if (what == QLatin1String("click")) {
                grid.SelectThumb(3);
            } else if (what == QLatin1String("newest")) {
                grid.SelectThumb(grid.Limit() - 1);
            }
        };
        // Called in the middle of SetActive, with the new record already counted.
        connect(&grid, &TStorageThumbGrid::OnThumbAdded, this, [&] {
            const int made = grid.Storage().recordCount();
            if (made == 10)
                act(at10);
            else if (made == 20)
                act(at20);
        });
        grid.SetBrowserFileName(m_dir.filePath(QStringLiteral("ZZBrwse.ltb")));
        grid.SetPerformOperation(TPerformOperation::poCreateOpen);
        grid.SetActive(true);
        QVERIFY(grid.Active());
        QCOMPARE(grid.Limit(), ImageCount);
        // More than two client heights of rows, so the first and the last thumbnail cannot be in
        // view together.
        QVERIFY(grid.RowCount() * grid.StandardRowHeight() > 2 * 300); // the folder needs scrolling

        const int last = ImageCount - 1;
        if (followsToTheEnd) {
            QCOMPARE(grid.Focus(), last);
            QVERIFY(grid.Selected(last));
            QVERIFY(inView(grid, last));
        } else {
            // After a scroll alone the current cell is not fixed, just known to lie before the
            // last.
            QVERIFY(grid.Focus() < last);
            QVERIFY(!inView(grid, last));
            if (focus >= 0) {
                QCOMPARE(grid.Focus(), focus);
                QVERIFY(grid.Selected(focus));
                QVERIFY(!grid.Selected(last));
            }
        }
        // The grid has to let go of the file before it is removed; the next table row creates it
        // again under the same name.
        grid.SetActive(false);
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("ZZBrwse.ltb"))));
    }

    // Each thumbnail repaints the few cells it changed, never the whole grid.
    void onlyChangedCellsArePainted()
    {
        TStorageThumbGrid grid;
        grid.SetMakingFrameInterval(0);
        // Every cell in view, the last column whole: nothing scrolls.
        QVERIFY(show(grid, QSize(904, 900)));
        grid.SetSearchDirectory(images());
        PaintRecorder paints;
        // A scroll area paints on its viewport, so that is where the paint events arrive.
        grid.viewport()->installEventFilter(&paints);
        int firstCounted = -1;
        // Paints before the second thumbnail, such as those of the freshly opened grid, may cover
        // everything and are left out. The -1 remains if that moment never comes.
        connect(&grid, &TStorageThumbGrid::OnThumbAdded, this, [&] {
            if (grid.Storage().recordCount() == 2)
                firstCounted = int(paints.areas.size());
        });
        grid.SetBrowserFileName(m_dir.filePath(QStringLiteral("ZZBrwse.ltb")));
        grid.SetPerformOperation(TPerformOperation::poCreateOpen);
        grid.SetActive(true);
        QVERIFY(grid.Active());
        // Eight columns of 110 + 3 make 904, so 30 thumbnails take four rows.
        QVERIFY(inView(grid, ImageCount - 1));
        QVERIFY(firstCounted >= 0);
        const qint64 cell = qint64(grid.StandardColWidth()) * grid.StandardRowHeight();
        const QList<qint64> during = paints.areas.mid(firstCounted);
        // Without enough paints the loop below would pass with little or nothing to check.
        QVERIFY(during.size() >= ImageCount / 2);
        // Three cells leave room for the new thumbnail and the one that loses the selection; a
        // full repaint would be 904 * 900 = 813600 pixels.
        for (const qint64 area : during)
            QVERIFY2(area <= 3 * cell,
                     qPrintable(QStringLiteral("%1 pixels painted, a cell has %2").arg(area).arg(cell)));
        grid.SetActive(false);
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("ZZBrwse.ltb"))));
    }

private:
    QString images() const { return m_dir.filePath(QStringLiteral("images")); }

    // Shared by the tests: the images are written once, and the directory is deleted along with
    // this object.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestGridMaking)
#include "tst_gridmaking.moc"
