// The editor view's zoom steps and its mapping between widget points and
// picture pixels (where every mouse tool lands).

#include "editor/statusline.h"
#include "editor/viewmapping.h"

#include <QLocale>
#include <QTest>

using namespace Calbrun;

class TestViewMapping : public QObject
{
    Q_OBJECT

private slots:
    void zoomSteps_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("in 15.4") << true << 15.4 << 16.0;
        QTest::newRow("in 16 stays") << true << 16.0 << 16.0;
        QTest::newRow("in 0.9") << true << 0.9 << 1.08;
        QTest::newRow("in 1") << true << 1.0 << 2.0;
        QTest::newRow("in 2.5 rounds to even") << true << 2.5 << 3.0;
        QTest::newRow("out 1.5 stays") << false << 1.5 << 1.5;
        QTest::newRow("out 1.0") << false << 1.0 << 0.8;
        QTest::newRow("out 2") << false << 2.0 << 1.0;
        QTest::newRow("out 16") << false << 16.0 << 15.0;
        QTest::newRow("out 20 stays") << false << 20.0 << 20.0;
    }
    void zoomSteps()
    {
        QFETCH(bool, in);
        QFETCH(double, from);
        QFETCH(double, to);
        QCOMPARE(in ? zoomIn(from) : zoomOut(from), to);
    }

    void zoomTextAndTypedFactor()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(zoomText(zoomIn(0.9)), QStringLiteral("1,08"));
        QCOMPARE(readZoom("2,5").value_or(0), 2.5);
        QCOMPARE(readZoom("2.5").value_or(0), 2.5);
        QVERIFY(!readZoom("0"));
        QVERIFY(!readZoom("abc"));
        QLocale::setDefault(QLocale::c());
    }

    // A 100 x 50 picture at zoom 2, centred in a 400 x 300 viewport, lies at
    // (100, 100); each picture pixel covers 2 x 2 widget pixels.
    void centredZoomMapsBothWays()
    {
        ViewMapping view{{100, 50}, {400, 300}, TStretchMode::sZoomKAR, 2.0, true, {}};
        QCOMPARE(view.displayedRect(), QRect(100, 100, 200, 100));
        QCOMPARE(view.pixelAt({100, 100}), QPoint(0, 0));
        QCOMPARE(view.pixelAt({121, 141}), QPoint(10, 20));
        QCOMPARE(view.pixelAt({299, 199}), QPoint(99, 49));
        QCOMPARE(view.pixelAt({99, 99}), QPoint(-1, -1));
        QCOMPARE(view.toWidget(QRect(10, 20, 5, 5)), QRect(120, 140, 10, 10));
        view.centred = false;
        QCOMPARE(view.pixelAt({21, 41}), QPoint(10, 20));
    }

    // A picture larger than the viewport scrolls: the scroll bar's value is
    // how much of the displayed picture is hidden, and centring no longer applies.
    void scrolledPicture()
    {
        ViewMapping view{{1000, 800}, {200, 100}, TStretchMode::sNone, 0.5, true, {30, 500}};
        QCOMPARE(view.scrollRange(), QSize(300, 300));
        QCOMPARE(view.displayedRect().topLeft(), QPoint(-30, -300)); // clamped to the range
        QCOMPARE(view.pixelAt({0, 0}), QPoint(61, 601));
    }

    void fitModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        const QSize big(800, 400), small(100, 100);
        QTest::newRow("always") << int(TStretchMode::sAlways) << small << QSize(400, 300);
        QTest::newRow("always kar") << int(TStretchMode::sAlwaysKAR) << big << QSize(400, 200);
        QTest::newRow("shrink big") << int(TStretchMode::sShrink) << big << QSize(400, 300);
        QTest::newRow("shrink small") << int(TStretchMode::sShrink) << small << small;
        QTest::newRow("shrink kar") << int(TStretchMode::sShrinkKAR) << big << QSize(400, 200);
        QTest::newRow("enlarge small") << int(TStretchMode::sEnlargeKAR) << small << QSize(300, 300);
        QTest::newRow("enlarge big") << int(TStretchMode::sEnlargeKAR) << big << big;
        QTest::newRow("enlarge") << int(TStretchMode::sEnlarge) << small << QSize(400, 300);
    }
    void fitModes()
    {
        QFETCH(int, mode);
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        // The zoom is ignored by the fitting modes.
        const ViewMapping view{picture, {400, 300}, TStretchMode(mode), 3.0, true, {}};
        QCOMPARE(view.displayedSize(), shown);
    }
};

QTEST_GUILESS_MAIN(TestViewMapping)
#include "tst_viewmapping.moc"
