/*
 * Checks how a border is built up from single frames and drawn on a picture. The fade weight and
 * the single frame are tried first, on flat pictures where one pixel tells whether the frame
 * reached it. The colour steps and the two builders of frame lists are then compared with exact
 * values, and some of those lists go through AddFrames to see which colour ends at the edge. The
 * thread count is the only state the tests share, so it is put back after each one.
 */
#include "picturetools/bordure.h"
#include "picturetools/parallel.h"

#include <QTest>

using namespace Bordure;

namespace
{

QImage flat(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QRgb at(const QImage &image, int x, int y)
{
    // qRgb sets full alpha, so the alpha bits are forced on here to let a pixel be compared
    // directly with a qRgb value.
    return image.pixel(x, y) | 0xff000000u;
}

const QRgb navy = qRgb(0, 0, 128), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);

} // namespace

/** The frame operation and the three kinds of border built from it. */
class BordureTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, even one that returned early on a failed check,
    // so a thread count set by one test cannot leak into the next.
    void cleanup() { PictureTools::setThreadCount(0); }

    void fadeRunsFromTheEdgeToThePicture()
    {
        QCOMPARE(fadeWeight(0, 10), 1024);
        QCOMPARE(fadeWeight(10, 10), 0);
        // One above the largest weight, 1024, so that the strict comparison also holds for the
        // first distance.
        int previous = 1025;
        for (int d = 0; d <= 10; ++d) {
            QVERIFY(fadeWeight(d, 10) < previous);
            previous = fadeWeight(d, 10);
        }
    }

    void rectangularFrame()
    {
        const QImage white = flat(60, 40, qRgb(255, 255, 255));
        const QImage framed = MakeFrame(false, 8, qRgb(255, 0, 0), white);
        QCOMPARE(framed.size(), white.size());
        QCOMPARE(at(framed, 0, 20), qRgb(255, 0, 0));
        QCOMPARE(at(framed, 59, 39), qRgb(255, 0, 0));
        QCOMPARE(at(framed, 30, 0), qRgb(255, 0, 0));
        // With a width of 8 the frame takes columns 0 to 7, so column 8 is the first that must
        // keep the picture's white.
        QCOMPARE(at(framed, 8, 20), qRgb(255, 255, 255));
        QCOMPARE(at(framed, 30, 20), qRgb(255, 255, 255));
        // Fading: the green channel rises from the edge inward; the measure is the nearest edge.
        QVERIFY(qGreen(framed.pixel(2, 20)) < qGreen(framed.pixel(5, 20)));
        // (3, 20) is 3 from the left edge, (30, 3) is 3 from the top and (56, 20) is 3 from the
        // right, as 59 - 56 = 3. Equal distances must give equal colours.
        QCOMPARE(at(framed, 3, 20), at(framed, 30, 3));
        QCOMPARE(at(framed, 3, 20), at(framed, 56, 20));
    }

    void ellipticFrame()
    {
        // Odd sides give an exact centre pixel, (40, 20). The point (10, 2) is outside the
        // ellipse, since (30/40)² + (18/20)² is about 1.37, which is above 1.
        const QImage white = flat(81, 41, qRgb(255, 255, 255));
        const QImage framed = MakeFrame(true, 6, black, white);
        QCOMPARE(at(framed, 0, 0), black); // corners lie outside the ellipse
        QCOMPARE(at(framed, 10, 2), black);
        QCOMPARE(at(framed, 40, 20), qRgb(255, 255, 255));
        QCOMPARE(at(framed, 0, 20), black); // the ellipse touches the middles of the edges
        QCOMPARE(at(framed, 40, 0), black);
        QVERIFY(qRed(framed.pixel(40, 3)) > 0); // and fades inward from there
        QVERIFY(qRed(framed.pixel(40, 3)) < qRed(framed.pixel(40, 5)));
    }

    void smallWidthsAndPicturesAreFilled()
    {
        const QRgb red = qRgb(255, 0, 0);
        // Each tuple is width, height and frame width. Frame widths of 0 and 1, and pictures one
        // or two pixels across, must come out wholly in the frame colour, so even a width of 0
        // does not mean "no frame".
        for (const auto &[w, h, width] : {std::tuple{50, 50, 1}, std::tuple{50, 50, 0}, std::tuple{2, 50, 10},
                                          std::tuple{50, 2, 10}, std::tuple{1, 1, 5}}) {
            for (bool elliptic : {false, true}) {
                const QImage framed = MakeFrame(elliptic, width, red, flat(w, h, qRgb(9, 9, 9)));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        QCOMPARE(at(framed, x, y), red);
            }
        }
    }

    void frameIsTheSameOnOneThreadAndMany()
    {
        // Each pixel depends on its position, so a row handled twice, skipped or misplaced would
        // show. The 157 rows do not divide evenly by 8 threads.
        QImage picture(203, 157, QImage::Format_RGB32);
        for (int y = 0; y < 157; ++y)
            for (int x = 0; x < 203; ++x)
                picture.setPixel(x, y, qRgb(x & 255, y & 255, (x * y) & 255));
        for (bool elliptic : {false, true}) {
            PictureTools::setThreadCount(1);
            const QImage one = MakeFrame(elliptic, 30, qRgb(1, 90, 200), picture);
            PictureTools::setThreadCount(8);
            QCOMPARE(MakeFrame(elliptic, 30, qRgb(1, 90, 200), picture), one);
        }
    }

    void nextColor_data()
    {
        QTest::addColumn<QRgb>("c1");
        QTest::addColumn<QRgb>("c2");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("first step") << navy << blue << 0 << 8 << navy;
        QTest::newRow("one eighth") << navy << blue << 1 << 8 << qRgb(0, 0, 144); // 128 + 15.875
        // The steps are 0.5, 1.5 and 2.5 and must give 1, 2 and 3; rounding halves to even would
        // give 0, 2 and 2.
        QTest::newRow("half away") << qRgb(0, 0, 0) << qRgb(1, 3, 5) << 1 << 2 << qRgb(1, 2, 3);
        // It is the step that is rounded, not the sum: -63.5 becomes -64 and 255 - 64 = 191, while
        // rounding 191.5 itself away from zero would give 192.
        QTest::newRow("downward") << blue << navy << 1 << 2 << qRgb(0, 0, 191); // 255 - 63.5
        // An index beyond the count is not clamped: 128 + 12 * 127 = 1652, and its low eight bits
        // are 116.
        QTest::newRow("past the end wraps") << navy << blue << 12 << 1 << qRgb(0, 0, (128 + 12 * 127) & 255);
    }

    void nextColor()
    {
        QFETCH(QRgb, c1);
        QFETCH(QRgb, c2);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QRgb, expected);
        QCOMPARE(GetNextColor(c1, c2, index, count), expected);
    }

    void gradientDrawsNPlusOneFramesTwice()
    {
        // The last argument, 5, gives 5 + 1 = 6 frames of the asked width, followed by as many
        // narrow ones in the end colour.
        const auto frames = gradientFrames(navy, blue, 24, 8, 5);
        QCOMPARE(frames.size(), size_t(12));
        for (size_t i = 0; i < 6; ++i)
            QCOMPARE(frames[i].width, 24);
        for (size_t i = 6; i < 12; ++i)
            QCOMPARE(frames[i], (Frame{blue, 2}));
        // The first two frames have the start colour, then it moves toward the end colour.
        QCOMPARE(frames[0].colour, navy);
        QCOMPARE(frames[1].colour, navy);
        QVERIFY(qBlue(frames[2].colour) > 128);
        // Drawn, the outer edge is the end colour.
        const QImage drawn = AddFrames(flat(160, 120, qRgb(255, 255, 0)), false, frames);
        QCOMPARE(at(drawn, 0, 60), blue);
        QCOMPARE(at(drawn, 80, 119), blue);
        // The centre is 60 pixels from the nearest edge, well beyond the widest frame of 24, so it
        // keeps the picture's yellow.
        QCOMPARE(at(drawn, 80, 60), qRgb(255, 255, 0));
    }

    void blackStartNeverAdvances()
    {
        const auto frames = gradientFrames(black, blue, 10, 8, 3);
        QCOMPARE(frames.size(), size_t(8));
        for (size_t i = 0; i < 4; ++i)
            QCOMPARE(frames[i], (Frame{black, 10}));
        for (size_t i = 4; i < 8; ++i)
            QCOMPARE(frames[i], (Frame{blue, 2}));
    }

    void colourFramesFollowTheCount()
    {
        const QRgb colours[5] = {navy, blue, navy, black, blue};
        const int widths[5] = {60, 50, 32, 25, 2};
        QCOMPARE(colourFrames(colours, widths, 1), (std::vector<Frame>{{navy, 60}}));
        // Frames keep the order of the arrays, and the count cuts the list short, so the fifth
        // entry is left out. In the scaled case below, 50 * 160 / 120 = 66.7 is rounded to 67.
        const auto four = colourFrames(colours, widths, 4);
        QCOMPARE(four.size(), size_t(4));
        QCOMPARE(four[3], (Frame{black, 25}));
        // The preview scales widths by the picture's width / height.
        QCOMPARE(colourFrames(colours, widths, 2, 160.0 / 120.0)[1].width, 67);
        // Widths as they stand: the band at the edge is the last, narrowest frame's colour.
        const QImage drawn = AddFrames(flat(300, 300, qRgb(255, 255, 255)), false, four);
        QCOMPARE(at(drawn, 0, 150), black);
        // A failed check inside the callback leaves only the callback, so the number of calls is
        // checked again after AddFrames returns. The picture is smaller than the frame widths, yet
        // each frame must still be reported.
        int calls = 0;
        AddFrames(flat(30, 30, 0), true, four, [&](int done, int total) {
            QCOMPARE(total, 4);
            QCOMPARE(done, ++calls);
        });
        QCOMPARE(calls, 4);
    }
};

QTEST_GUILESS_MAIN(BordureTest)
#include "tst_bordure.moc"
