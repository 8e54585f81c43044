/*
 * Checks two ways of laying picture B over picture A. IncrustBitmap changes A in place, weighting
 * B by its own brightness, and replaces B with its placed version; mergeImages returns a new
 * picture mixed by a fixed degree, leaving out one transparent colour. Flat pictures give results
 * that can be worked out by hand, and patterned ones reveal pixels that moved or changed.
 * Comparisons often set the alpha byte to 255 so that colour alone decides.
 */
#include "picturetools/incrust.h"
#include "picturetools/parallel.h"

#include <QTest>

using namespace Incrust;

namespace
{

QImage flat(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The channels depend on x, on y and on both, so a shifted or altered pixel is likely to show.
QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 37) & 255, (y * 11) & 255, (x ^ y) & 255));
    return image;
}

} // namespace

/** The overlay by brightness and the merge with a transparent colour. */
class IncrustTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and data row, so a thread count set in one cannot
    // carry over into the next.
    void cleanup() { PictureTools::setThreadCount(0); }

    void grayLevelsUseLumaWeights()
    {
        const QImage g = GrayScaleImage(flat(2, 2, qRgb(255, 0, 0)));
        QCOMPARE(g.pixel(1, 1) | 0xff000000u, qRgb(76, 76, 76));
        // With the usual weights, 0.299 * 10 + 0.587 * 200 + 0.114 * 30 = 123.81, and the fraction
        // is dropped.
        QCOMPARE(GrayScaleImage(flat(1, 1, qRgb(10, 200, 30))).pixel(0, 0) | 0xff000000u, qRgb(123, 123, 123));
        QCOMPARE(GrayScaleImage(flat(1, 1, qRgb(255, 255, 255))).pixel(0, 0) | 0xff000000u, qRgb(255, 255, 255));
    }

    // The rows fit (a * (256 - b) + b * b) / 256 with the fraction dropped, b being both the
    // colour and its weight. White over black gives 65025 / 256 = 254, and grey 200 over 100 gives
    // (5600 + 40000) / 256 = 178.
    void overlayValues_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("white over black") << 0 << 255 << 254;
        QTest::newRow("white over white") << 255 << 255 << 255;
        QTest::newRow("black over grey") << 100 << 0 << 100;
        QTest::newRow("grey 200 over 100") << 100 << 200 << 178;
    }

    void overlayValues()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, expected);
        QImage pa = flat(7, 5, qRgb(a, a, a));
        QImage pb = flat(7, 5, qRgb(b, b, b));
        QVERIFY(IncrustBitmap(pa, pb, QRect(0, 0, 7, 5)));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                QCOMPARE(pa.pixel(x, y) | 0xff000000u, qRgb(expected, expected, expected));
    }

    // Black has weight 0, so A keeps its exact values even inside the frame.
    void blackOverlayLeavesAUnchanged()
    {
        const QImage original = pattern(33, 21);
        QImage a = original;
        QImage b = flat(10, 10, qRgb(0, 0, 0));
        QVERIFY(IncrustBitmap(a, b, QRect(3, 4, 10, 10)));
        QCOMPARE(a, original);
    }

    void outsideTheFrameAIsUnchanged()
    {
        const QImage original = pattern(40, 30);
        QImage a = original;
        QImage b = flat(5, 5, qRgb(255, 255, 255));
        const QRect frame(10, 8, 12, 6); // B stretched into a 12 x 6 frame
        QVERIFY(IncrustBitmap(a, b, frame));
        QCOMPARE(b.size(), original.size()); // B now holds its placed version
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                // White B has weight 255, which leaves A a share of 1 in 256: a channel of 100
                // becomes (100 + 65025) / 256 = 254.
                const QRgb was = original.pixel(x, y);
                if (frame.contains(x, y))
                    QCOMPARE(a.pixel(x, y) | 0xff000000u,
                             qRgb((qRed(was) + 65025) / 256, (qGreen(was) + 65025) / 256, (qBlue(was) + 65025) / 256));
                else
                    QCOMPARE(a.pixel(x, y), was);
            }
        }
    }

    void sameSizeBIsAppliedAtTheOrigin()
    {
        QImage a = flat(20, 10, qRgb(0, 0, 0));
        QImage b = flat(20, 10, qRgb(0, 0, 0));
        b.setPixel(0, 0, qRgb(255, 255, 255));
        QVERIFY(IncrustBitmap(a, b, QRect(5, 5, 20, 10))); // the frame is ignored
        // The white pixel of B arrives at (0, 0). Had the frame been followed, it would be at (5,
        // 5), which must stay black.
        QCOMPARE(a.pixel(0, 0) | 0xff000000u, qRgb(254, 254, 254));
        QCOMPARE(a.pixel(5, 5) | 0xff000000u, qRgb(0, 0, 0));
    }

    void overlayIsTheSameOnOneThreadAndMany()
    {
        QImage a1 = pattern(301, 203), b1 = pattern(97, 61).mirrored(true, false);
        // The copies are taken before the first call because that call alters both of its
        // pictures.
        QImage a2 = a1, b2 = b1;
        PictureTools::setThreadCount(1);
        // The frame starts at x = -10, so the part of B left of the picture has to be cut off on
        // both runs.
        QVERIFY(IncrustBitmap(a1, b1, QRect(-10, 20, 250, 150)));
        PictureTools::setThreadCount(8);
        QVERIFY(IncrustBitmap(a2, b2, QRect(-10, 20, 250, 150)));
        QCOMPARE(a1, a2);
    }

    void emptyPicturesAreRefused()
    {
        QImage a = pattern(4, 4), none;
        // A null B is refused, and A must come through unchanged.
        QVERIFY(!IncrustBitmap(a, none, QRect(0, 0, 4, 4)));
        QCOMPARE(a, pattern(4, 4));
    }

    // The degree is the percentage of A that is kept: 40 gives 200 * 0.6 + 100 * 0.4 = 160. A
    // negative degree pushes past B, so -50 gives 300 - 50 = 250, and -100 gives 400 - 100 = 300,
    // clamped to 255.
    void mergeValues_data()
    {
        QTest::addColumn<int>("degree");
        QTest::addColumn<int>("expected");
        QTest::newRow("40") << 40 << 160;
        QTest::newRow("-50") << -50 << 250;
        QTest::newRow("-100 clamps") << -100 << 255;
        QTest::newRow("0 pastes B") << 0 << 200;
        QTest::newRow("95") << 95 << 105;
    }

    void mergeValues()
    {
        QFETCH(int, degree);
        QFETCH(int, expected);
        QCOMPARE(mergeChannel(100, 200, degree), expected);
        const QImage a = flat(9, 9, qRgb(100, 100, 100));
        const QImage b = flat(3, 3, qRgb(200, 200, 200));
        // The frame covers 2 to 6 in both directions, so (1, 1) and (7, 7) lie just outside it.
        // The blue key does not occur in B, so no pixel is skipped.
        const QImage e = mergeImages(a, b, QRect(2, 2, 5, 5), qRgb(0, 0, 255), degree);
        QCOMPARE(e.pixel(4, 4) | 0xff000000u, qRgb(expected, expected, expected));
        QCOMPARE(e.pixel(1, 1) | 0xff000000u, qRgb(100, 100, 100));
        QCOMPARE(e.pixel(7, 7) | 0xff000000u, qRgb(100, 100, 100));
        // 2 * 0 - 255 = -255, raised to 0.
        QCOMPARE(mergeChannel(255, 0, -100), 0); // clamped below as well
    }

    void transparentColourKeepsA()
    {
        const QImage a = pattern(30, 20);
        QImage b = flat(10, 10, qRgb(9, 8, 7));
        for (int x = 0; x < 10; ++x)
            b.setPixel(x, 5, qRgb(250, 1, 2));
        const QRgb key = defaultTransparentColor(b);
        QCOMPARE(key, qRgb(9, 8, 7));
        // Degree 0: B pasted opaquely but for its transparent colour.
        const QImage e = mergeImages(a, b, QRect(4, 3, 10, 10), key, 0);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                // The frame has B's own size, so nothing is scaled, and row 5 of B lands on row 3
                // + 5 = 8. The rest of B is the key colour and lets A show.
                const bool inB = x >= 4 && x < 14 && y >= 3 && y < 13;
                const QRgb want = inB && y == 8 ? qRgb(250, 1, 2) : a.pixel(x, y);
                QCOMPARE(e.pixel(x, y) | 0xff000000u, want | 0xff000000u);
            }
        }
    }

    void mergingTwiceFromAGivesTheSameResult()
    {
        // Neither input is changed, so a repeated merge starts from A again instead of adding to
        // the previous result.
        const QImage a = pattern(50, 40), b = pattern(20, 20).mirrored(false, true);
        const QImage once = mergeImages(a, b, QRect(5, 5, 30, 25), qRgb(1, 2, 3), 40);
        QCOMPARE(mergeImages(a, b, QRect(5, 5, 30, 25), qRgb(1, 2, 3), 40), once);
        // Guards against a merge that does nothing, which would pass the comparison above.
        QVERIFY(once != a);
    }

    // The black surround matters to IncrustBitmap: black has no weight there, so A survives
    // outside the frame. A 6 x 3 frame at (2, 1) ends at column 7 and row 3, and the checks sit on
    // both sides of that edge.
    void placedBIsBlackAroundItsFrame()
    {
        const QImage placed = PlaceBitmap(flat(4, 4, qRgb(255, 0, 0)), 10, 8, QRect(2, 1, 6, 3));
        QCOMPARE(placed.size(), QSize(10, 8));
        QCOMPARE(placed.pixel(0, 0) | 0xff000000u, qRgb(0, 0, 0));
        QCOMPARE(placed.pixel(2, 1) | 0xff000000u, qRgb(255, 0, 0));
        QCOMPARE(placed.pixel(7, 3) | 0xff000000u, qRgb(255, 0, 0));
        QCOMPARE(placed.pixel(8, 3) | 0xff000000u, qRgb(0, 0, 0));
        QCOMPARE(placed.pixel(7, 4) | 0xff000000u, qRgb(0, 0, 0));
    }
};

// The pictures are plain QImage data, so a core application is enough.
QTEST_GUILESS_MAIN(IncrustTest)
#include "tst_incrust.moc"
