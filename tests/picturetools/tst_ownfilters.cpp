#include "picturetools/ownfilters.h"
#include "picturetools/palettes.h"
#include "picturetools/parallel.h"

#include <QTest>

using namespace PictureTools;

namespace
{

// A picture whose every pixel has its own colour, so moved pixels show.
Bitmap gradient(int w, int h)
{
    Bitmap b = Bitmap::make(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            b.image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    }
    return b;
}

Bitmap filtered(Filter &filter, const Bitmap &source)
{
    Bitmap out;
    const FilterResult result = applyFilter(out, filter, source);
    if (result != FilterResult::Done)
        qFatal("filter failed");
    return out;
}

} // namespace

/** The program's own effects and the apply operation they run through. */
class OwnFiltersTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setThreadCount(0); }

    void stripes()
    {
        TStripesFilter stripes;
        // One row: row 0 is even, so all white.
        const Bitmap one = filtered(stripes, gradient(5, 1));
        for (int x = 0; x < 5; ++x)
            QCOMPARE(one.pixel(x, 0), qRgb(255, 255, 255));
        const Bitmap source = gradient(5, 2);
        const Bitmap two = filtered(stripes, source);
        for (int x = 0; x < 5; ++x) {
            QCOMPARE(two.pixel(x, 0), qRgb(255, 255, 255));
            QCOMPARE(two.pixel(x, 1), source.pixel(x, 1));
        }
    }

    void emboss()
    {
        TEmbossFilter emboss;
        Bitmap uniform = Bitmap::make(6, 4, 24);
        uniform.image.fill(qRgb(90, 40, 200));
        const Bitmap flat = filtered(emboss, uniform);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x)
                QCOMPARE(flat.pixel(x, y), qRgb(127, 127, 127));
        }
        // The top-left pixel has no upper-left neighbour and stands in for it:
        // d = sum(C) - sum(N) with C white and N black: 765 div 4 + 127 = 318, clamped.
        Bitmap corner = Bitmap::make(2, 2, 24);
        corner.image.setPixel(0, 0, qRgb(255, 255, 255));
        QCOMPARE(filtered(emboss, corner).pixel(0, 0), qRgb(255, 255, 255));
        // The last pixel has no lower-right neighbour: P black, N = C white gives -765 div 4 + 127 < 0.
        Bitmap last = Bitmap::make(2, 2, 24);
        last.image.setPixel(1, 1, qRgb(255, 255, 255));
        QCOMPARE(filtered(emboss, last).pixel(1, 1), qRgb(0, 0, 0));
        // Truncation toward zero: d = -3 gives 127, not 126.
        Bitmap small = Bitmap::make(2, 2, 24);
        small.image.setPixel(1, 1, qRgb(1, 1, 1));
        QCOMPARE(filtered(emboss, small).pixel(0, 0), qRgb(127, 127, 127));
    }

    void contrast()
    {
        TContrastFilter contrast;
        QCOMPARE(contrast.filterColor(qRgb(0, 0, 0)), qRgb(128, 128, 128));
        QCOMPARE(contrast.filterColor(qRgb(255, 255, 255)), qRgb(255, 255, 255));
        QCOMPARE(contrast.filterColor(qRgb(1, 100, 201)), qRgb(128, 178, 228));

        // On a paletted picture, in place, only the palette changes.
        Bitmap paletted = Bitmap::make(3, 1, 8);
        paletted.image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(10, 20, 30)});
        paletted.image.setPixel(1, 0, 1);
        paletted.image.setPixel(2, 0, 2);
        QCOMPARE(applyFilter(paletted, contrast, paletted), FilterResult::Done);
        QCOMPARE(paletted.image.format(), QImage::Format_Indexed8);
        QCOMPARE(paletted.image.pixelIndex(2, 0), 2);
        QCOMPARE(paletted.image.colorTable(),
                 QList<QRgb>({qRgb(128, 128, 128), qRgb(255, 255, 255), qRgb(133, 138, 143)}));
    }

    void sineLocation()
    {
        TSineLocationFilter waves;
        const Bitmap source = gradient(40, 30);
        const Bitmap out = filtered(waves, source);
        // Row 0 is not shifted sideways (sin 0 = 0); only the column's vertical shift applies.
        for (int x = 0; x < 40; ++x) {
            const int sy = std::clamp(int(std::nearbyint(3.0 * std::sin(0.2 * x))), 0, 29);
            QCOMPARE(out.pixel(x, 0), source.pixel(x, sy));
        }
        // Column 0 is not shifted vertically; a shift left of column 0 is clamped to it.
        for (int y = 0; y < 30; ++y) {
            const int sx = std::clamp(int(std::nearbyint(3.0 * std::sin(0.2 * y))), 0, 39);
            QCOMPARE(out.pixel(0, y), source.pixel(sx, y));
        }
        // Row 20: 3 sin 4 = -2.27 moves columns 1 and 2 to column 0 (clamped); their
        // vertical shifts are Round(3 sin 0.2) = 1 and Round(3 sin 0.4) = 1.
        QCOMPARE(out.pixel(1, 20), source.pixel(0, 21));
        QCOMPARE(out.pixel(2, 20), source.pixel(0, 21));
    }

    void sineIntensity()
    {
        TSineIntensityFilter sieve;
        Bitmap uniform = Bitmap::make(50, 50, 24);
        uniform.image.fill(qRgb(200, 101, 3));
        const Bitmap out = filtered(sieve, uniform);
        // f = 0.5 at (0, 0): 101 / 2 = 50.5 rounds to the even 50, 3 / 2 = 1.5 to 2.
        QCOMPARE(out.pixel(0, 0), qRgb(100, 50, 2));
        // sin(1.6) sin(4.7) is almost -1: black.
        QCOMPARE(out.pixel(16, 47), qRgb(0, 0, 0));
    }

    void randomStaysNearAndRepeats()
    {
        const Bitmap source = gradient(64, 48);
        RandomDraws::setSeed(1234);
        TRandomFilter random;
        setThreadCount(1);
        const Bitmap serial = filtered(random, source);
        RandomDraws::setSeed(1234);
        setThreadCount(8);
        const Bitmap parallel = filtered(random, source);
        // The same draws whatever the threads.
        QCOMPARE(parallel.image, serial.image);
        // Every pixel comes from at most two pixels away.
        int moved = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                bool found = false;
                for (int dy = -2; dy <= 2 && !found; ++dy) {
                    for (int dx = -2; dx <= 2 && !found; ++dx) {
                        const int sx = std::clamp(x + dx, 0, 63), sy = std::clamp(y + dy, 0, 47);
                        found = serial.pixel(x, y) == source.pixel(sx, sy);
                    }
                }
                QVERIFY(found);
                moved += serial.pixel(x, y) != source.pixel(x, y);
            }
        }
        QVERIFY(moved > 64 * 48 / 2);
        // A further run draws further numbers.
        const Bitmap next = filtered(random, source);
        QVERIFY(next.image != serial.image);
        // Every value 0 ... 4 comes up, nothing else.
        QList<int> counts(5, 0);
        for (quint64 n = 0; n < 5000; ++n) {
            const int d = RandomDraws::draw(n);
            QVERIFY(d >= 0 && d <= 4);
            ++counts[d];
        }
        for (int c : counts)
            QVERIFY(c > 800);
    }

    void sameSourceOnlyForPointFilters()
    {
        Bitmap picture = gradient(4, 4);
        const QImage before = picture.image;
        TEmbossFilter emboss;
        QCOMPARE(applyFilter(picture, emboss, picture), FilterResult::SameSource);
        QCOMPARE(picture.image, before);
        TContrastFilter contrast;
        QCOMPARE(applyFilter(picture, contrast, picture), FilterResult::Done);
        QCOMPARE(picture.pixel(0, 0), contrast.filterColor(before.pixel(0, 0)));
    }

    void destinationKeepsItsDepth()
    {
        // Emboss into 8-bit grey, as the editor does: grey values land on their own entries.
        Bitmap grey = Bitmap::make(1, 1, 8);
        grey.image.setColorTable(namedPalette(NamedPalette::pGray256));
        TEmbossFilter emboss;
        const Bitmap source = gradient(30, 20);
        QCOMPARE(applyFilter(grey, emboss, source), FilterResult::Done);
        QCOMPARE(grey.image.format(), QImage::Format_Indexed8);
        QCOMPARE(grey.image.size(), QSize(30, 20));
        const Bitmap rgb = filtered(emboss, source);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x)
                QCOMPARE(grey.pixel(x, y), rgb.pixel(x, y));
        }
    }

    void ditheringFollowsTheVisitingOrder()
    {
        // A mid grey on black and white: without dithering one entry everywhere,
        // with it a mix whose mean is the grey; the same on any thread count.
        Bitmap source = Bitmap::make(40, 40, 24);
        source.image.fill(qRgb(100, 100, 100));
        TStripesFilter stripes; // odd rows are the source
        Bitmap plain = Bitmap::make(1, 1, 1);
        plain.image.setColorTable(namedPalette(NamedPalette::pBlackWhite));
        QCOMPARE(applyFilter(plain, stripes, source), FilterResult::Done);
        for (int x = 0; x < 40; ++x)
            QCOMPARE(plain.pixel(x, 1), qRgb(0, 0, 0));
        Bitmap dithered = Bitmap::make(1, 1, 1);
        dithered.image.setColorTable(namedPalette(NamedPalette::pBlackWhite));
        dithered.dithering = true;
        QCOMPARE(applyFilter(dithered, stripes, source), FilterResult::Done);
        int white = 0;
        for (int x = 0; x < 40; ++x)
            white += dithered.pixel(x, 1) == qRgb(255, 255, 255);
        QVERIFY(white > 5 && white < 25);
    }

    void progressPerRowAndAbort()
    {
        const Bitmap source = gradient(10, 7);
        TStripesFilter stripes;
        QList<int> steps;
        int starts = 0, ends = 0;
        ProgressHooks hooks;
        hooks.start = [&] { ++starts; };
        hooks.step = [&](int step, int max) {
            [&] { QCOMPARE(max, 6); }();
            steps.append(step);
            return true;
        };
        hooks.end = [&] { ++ends; };
        Bitmap out;
        QCOMPARE(applyFilter(out, stripes, source, hooks), FilterResult::Done);
        QCOMPARE(steps, QList<int>({0, 1, 2, 3, 4, 5, 6}));
        QCOMPARE(starts, 1);
        QCOMPARE(ends, 1);

        // Stopping at row 3 leaves the destination as it was.
        Bitmap kept = Bitmap::make(2, 2, 24);
        const QImage before = kept.image;
        hooks.step = [](int step, int) { return step < 3; };
        QCOMPARE(applyFilter(kept, stripes, source, hooks), FilterResult::Aborted);
        QCOMPARE(kept.image, before);
        QCOMPARE(ends, 2);
    }
};

QTEST_GUILESS_MAIN(OwnFiltersTest)
#include "tst_ownfilters.moc"
