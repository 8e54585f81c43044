#include "imaging/colorreduce.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <array>
#include <climits>

using namespace Imaging;

namespace
{

QImage gradient(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (size - 1), y * 255 / (size - 1), 255 - x * 255 / (size - 1)));
    }
    return image;
}

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

/** Colour reduction for paletted writers. */
class ColorReduceTest : public QObject
{
    Q_OBJECT

private slots:
    void keepsFewColoursExactly()
    {
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(qRgb(10, 20, 30));
        image.setPixel(3, 4, qRgb(200, 100, 0));
        image.setPixel(5, 5, qRgba(1, 2, 3, 0)); // alpha is ignored
        const QImage indexed = reduceColors(image, 256);
        QCOMPARE(indexed.format(), QImage::Format_Indexed8);
        QCOMPARE(indexed.colorCount(), 3);
        QCOMPARE(indexed.pixel(0, 0), qRgb(10, 20, 30));
        QCOMPARE(indexed.pixel(3, 4), qRgb(200, 100, 0));
        QCOMPARE(indexed.pixel(5, 5), qRgb(1, 2, 3));

        QVERIFY(indexExactly(image, 2).isNull());
        QCOMPARE(indexExactly(image, 3).colorCount(), 3);
    }

    // A full palette: 256 colours, each met again between new ones, kept in
    // the order they first appear; one more refuses the picture.
    void indexExactlyKeepsAFullPaletteInOrder()
    {
        QImage image(512, 2, QImage::Format_RGB32);
        for (int x = 0; x < 512; ++x) {
            const int k = x / 2; // each colour twice in a row on the first line
            image.setPixel(x, 0, qRgb((k * 37) & 255, (k * 101) & 255, k));
        }
        for (int x = 0; x < 512; ++x) // the second line once the first is whole
            image.setPixel(x, 1, image.pixel((x * 7) % 512, 0));
        const QImage indexed = indexExactly(image, 256);
        QCOMPARE(indexed.colorCount(), 256);
        for (int k = 0; k < 256; ++k)
            QCOMPARE(indexed.color(k), qRgb((k * 37) & 255, (k * 101) & 255, k));
        for (int x = 0; x < 512; ++x) {
            QCOMPARE(indexed.pixelIndex(x, 0), x / 2);
            QCOMPARE(indexed.pixel(x, 1), image.pixel(x, 1));
        }
        QVERIFY(indexExactly(image, 255).isNull());
        image.setPixel(511, 1, qRgb(1, 2, 3)); // a 257th colour
        QVERIFY(indexExactly(image, 256).isNull());
        QVERIFY(indexExactly(image, 300).isNull());
    }

    void reducesToTheLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("worstDistance");
        QTest::newRow("256") << 256 << 60;
        QTest::newRow("16") << 16 << 200;
        QTest::newRow("2") << 2 << 400;
    }

    void reducesToTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, worstDistance);
        const QImage source = gradient(128); // 16384 colours
        const QImage indexed = reduceColors(source, limit);
        QCOMPARE(indexed.format(), QImage::Format_Indexed8);
        QCOMPARE(indexed.size(), source.size());
        QVERIFY(indexed.colorCount() <= limit);
        QVERIFY(indexed.colorCount() >= limit / 2);
        int worst = 0;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                QVERIFY(indexed.pixelIndex(x, y) < indexed.colorCount());
                worst = std::max(worst, distance(indexed.pixel(x, y), source.pixel(x, y)));
            }
        }
        QVERIFY2(worst <= worstDistance, qPrintable(QString::number(worst)));
        // The same input always gives the same palette.
        QCOMPARE(reduceColors(source, limit), indexed);
    }

    void limitsOutsideTheRangeAreClamped()
    {
        const QImage source = gradient(32);
        QVERIFY(reduceColors(source, 1000).colorCount() <= 256);
        QVERIFY(reduceColors(source, 0).colorCount() <= 2);
        QVERIFY(reduceColors(QImage(), 256).isNull());
    }

    // The nearest entry is the one a scan of the whole palette in order
    // finds (the lowest index among equals), whatever the weights. The
    // palette is coarse and holds doubles, so ties and long walks in green
    // happen often.
    void nearestColourIsTheFirstOfTheNearest_data()
    {
        QTest::addColumn<int>("redWeight");
        QTest::addColumn<int>("greenWeight");
        QTest::addColumn<int>("blueWeight");
        QTest::newRow("plain") << 1 << 1 << 1;
        QTest::newRow("the eye's weights") << 30 << 59 << 11;
    }

    void nearestColourIsTheFirstOfTheNearest()
    {
        QFETCH(int, redWeight);
        QFETCH(int, greenWeight);
        QFETCH(int, blueWeight);
        QRandomGenerator random(7);
        QList<QRgb> palette;
        for (int i = 0; i < 40; ++i)
            palette.append(qRgb(random.bounded(4) * 85, random.bounded(4) * 85, random.bounded(4) * 85));
        palette.append(palette.first());
        NearestColour nearest(palette, redWeight, greenWeight, blueWeight);
        for (int k = 0; k < 3000; ++k) {
            const int r = random.bounded(256), g = random.bounded(256), b = random.bounded(256);
            int expected = 0;
            int bestDistance = INT_MAX;
            for (int i = 0; i < int(palette.size()); ++i) {
                const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
                const int d = redWeight * dr * dr + greenWeight * dg * dg + blueWeight * db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    expected = i;
                }
            }
            QCOMPARE(nearest.search(r, g, b), expected);
            QCOMPARE(nearest.nearest(r, g, b), expected);
        }
        QCOMPARE(NearestColour({}).search(1, 2, 3), 0);
    }

    // The thumbnail reduction maps each pixel to the palette entry nearest
    // to the mean colour of its 5-6-5 cell, the lowest index among equals:
    // checked against a scan of the whole palette on a noisy picture, where
    // many cells lie far from their box's own entry.
    void medianCutMapsEachCellToItsNearestEntry()
    {
        QRandomGenerator random(11);
        QImage source(90, 70, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const int base = (x * 3 + y * 2) % 256;
                source.setPixel(x, y,
                                qRgb(std::clamp(base + random.bounded(-60, 60), 0, 255), random.bounded(256),
                                     std::clamp(255 - base + random.bounded(-30, 30), 0, 255)));
            }
        }
        const QImage reduced = reduceMedianCut565(source, 236);
        QCOMPARE(reduced.format(), QImage::Format_Indexed8);
        const QList<QRgb> palette = reduced.colorTable();
        QCOMPARE(palette.size(), 236);
        QHash<int, std::array<qint64, 4>> sums; // per cell: red, green, blue, pixels
        auto keyOf = [](QRgb c) { return ((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3); };
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const QRgb c = source.pixel(x, y);
                std::array<qint64, 4> &sum = sums[keyOf(c)];
                sum[0] += qRed(c);
                sum[1] += qGreen(c);
                sum[2] += qBlue(c);
                sum[3] += 1;
            }
        }
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const std::array<qint64, 4> &sum = sums[keyOf(source.pixel(x, y))];
                const qint64 n = sum[3];
                const int r = int((sum[0] + n / 2) / n), g = int((sum[1] + n / 2) / n), b = int((sum[2] + n / 2) / n);
                int expected = 0;
                int bestDistance = INT_MAX;
                for (int i = 0; i < int(palette.size()); ++i) {
                    const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
                    if (dr * dr + dg * dg + db * db < bestDistance) {
                        bestDistance = dr * dr + dg * dg + db * db;
                        expected = i;
                    }
                }
                QCOMPARE(reduced.pixelIndex(x, y), expected);
            }
        }
    }
};

QTEST_GUILESS_MAIN(ColorReduceTest)
#include "tst_colorreduce.moc"
