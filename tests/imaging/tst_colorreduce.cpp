#include "imaging/colorreduce.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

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

// The thumbnails' median cut done the plain way, as its description reads:
// cells sorted into boxes by a scan of every cell, each cell's nearest
// entry by a scan of the whole palette. The fast reduction must give the
// very same palette and pixels.
QImage plainMedianCut565(const QImage &source, int maxColors)
{
    struct Cell {
        int level[3]; // red 0-31, green 0-63, blue 0-31
        qint64 pixels = 0, sum[3] = {0, 0, 0};
    };
    std::vector<int> cellOfKey(1 << 16, -1);
    std::vector<Cell> cells;
    auto keyOf = [](QRgb c) { return ((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3); };
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c = source.pixel(x, y);
            int &slot = cellOfKey[size_t(keyOf(c))];
            if (slot < 0) {
                slot = int(cells.size());
                cells.push_back({{qRed(c) >> 3, qGreen(c) >> 2, qBlue(c) >> 3}});
            }
            Cell &cell = cells[size_t(slot)];
            ++cell.pixels;
            cell.sum[0] += qRed(c);
            cell.sum[1] += qGreen(c);
            cell.sum[2] += qBlue(c);
        }
    }
    struct Box {
        std::vector<int> cells;
        qint64 pixels = 0;
    };
    std::vector<Box> boxes(1);
    for (int i = 0; i < int(cells.size()); ++i) {
        boxes[0].cells.push_back(i);
        boxes[0].pixels += cells[size_t(i)].pixels;
    }
    while (int(boxes.size()) < maxColors) {
        int chosen = -1; // the most pixels, the first made among equals
        for (int b = 0; b < int(boxes.size()); ++b) {
            if (boxes[size_t(b)].cells.size() > 1
                && (chosen < 0 || boxes[size_t(b)].pixels > boxes[size_t(chosen)].pixels))
                chosen = b;
        }
        if (chosen < 0)
            break;
        Box &box = boxes[size_t(chosen)];
        int low[3] = {99, 99, 99}, high[3] = {-1, -1, -1};
        for (const int i : box.cells) {
            for (int ch = 0; ch < 3; ++ch) {
                low[ch] = std::min(low[ch], cells[size_t(i)].level[ch]);
                high[ch] = std::max(high[ch], cells[size_t(i)].level[ch]);
            }
        }
        // Widest in 8-bit units; green first when equal, then red.
        const int span[3] = {(high[0] - low[0]) * 8, (high[1] - low[1]) * 4, (high[2] - low[2]) * 8};
        int channel = 1;
        if (span[0] > span[channel])
            channel = 0;
        if (span[2] > span[channel])
            channel = 2;
        // The pixel median: the first level at which half the pixels are seen.
        qint64 seen = 0;
        int median = low[channel];
        for (int level = low[channel]; level < high[channel]; ++level) {
            for (const int i : box.cells) {
                if (cells[size_t(i)].level[channel] == level)
                    seen += cells[size_t(i)].pixels;
            }
            median = level;
            if (seen * 2 >= box.pixels)
                break;
        }
        Box lower, upper;
        for (const int i : box.cells) {
            Box &side = cells[size_t(i)].level[channel] <= median ? lower : upper;
            side.cells.push_back(i);
            side.pixels += cells[size_t(i)].pixels;
        }
        box = std::move(lower);
        boxes.push_back(std::move(upper));
    }
    QList<QRgb> palette;
    for (const Box &box : boxes) {
        qint64 sum[3] = {0, 0, 0};
        for (const int i : box.cells) {
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += cells[size_t(i)].sum[ch];
        }
        const qint64 n = std::max<qint64>(1, box.pixels);
        palette.append(qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)));
    }
    QImage result(source.size(), QImage::Format_Indexed8);
    result.setColorTable(palette);
    std::vector<int> entryOfCell(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell &cell = cells[i];
        const qint64 n = cell.pixels;
        const int mean[3]
            = {int((cell.sum[0] + n / 2) / n), int((cell.sum[1] + n / 2) / n), int((cell.sum[2] + n / 2) / n)};
        int bestDistance = INT_MAX;
        for (int e = 0; e < int(palette.size()); ++e) {
            const int dr = qRed(palette[e]) - mean[0], dg = qGreen(palette[e]) - mean[1],
                      db = qBlue(palette[e]) - mean[2];
            if (dr * dr + dg * dg + db * db < bestDistance) {
                bestDistance = dr * dr + dg * dg + db * db;
                entryOfCell[i] = e;
            }
        }
    }
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            result.setPixel(x, y, uint(entryOfCell[size_t(cellOfKey[size_t(keyOf(source.pixel(x, y)))])]));
    }
    return result;
}

// A picture drawn pixel by pixel from a function of (x, y, random).
template <typename Colour>
QImage drawn(int width, int height, quint32 seed, Colour colour)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = colour(x, y, random);
    }
    return image;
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

    // The fast reduction (hashed histogram, vector cuts, candidate rows per
    // box) against the plain one, with the processor's wide instructions
    // and without: photo-like noise around gradients, noise over every cell,
    // colours a level apart (many near-identical entries, ties), a grey
    // ramp, much white and black (the cells of the extreme keys), a picture
    // with fewer cells than entries, one beyond 65535 pixels (another
    // histogram table), one of 2^24 (64-bit sums) and palettes of 2 and 16.
    void medianCutAgreesWithThePlainOne_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<int>("colours");
        auto clamp = [](int v) { return std::clamp(v, 0, 255); };
        const QImage photo = drawn(100, 56, 1, [&](int x, int y, QRandomGenerator &r) {
            return qRgb(clamp(x * 2 + y + r.bounded(-12, 12)), clamp(y * 4 + r.bounded(-12, 12)),
                        clamp(200 - x - y + r.bounded(-20, 20)));
        });
        QTest::newRow("photo-like") << photo << 236;
        QTest::newRow("photo-like, 16") << photo << 16;
        QTest::newRow("photo-like, 2") << photo << 2;
        QTest::newRow("noise") << drawn(160, 120, 2, [](int, int, QRandomGenerator &r) { return QRgb(r.generate()); })
                               << 236;
        QTest::newRow("a level apart") << drawn(64, 64, 3, [](int x, int y, QRandomGenerator &) {
            return qRgb(96 + x % 32, 96 + y % 32, 96 + (x / 32 + y / 32) * 5);
        }) << 236;
        QTest::newRow("grey ramp") << drawn(256, 8, 4, [](int x, int, QRandomGenerator &) { return qRgb(x, x, x); })
                                   << 236;
        QTest::newRow("white and black") << drawn(120, 80, 5, [](int x, int y, QRandomGenerator &r) {
            if ((x / 10 + y / 10) % 3 == 0)
                return qRgb(255, 255, 255);
            if ((x / 10 + y / 10) % 3 == 1)
                return qRgb(0, 0, 0);
            return qRgb(r.bounded(256), r.bounded(256), r.bounded(256));
        }) << 236;
        // 2^24 pixels: the sums of a cell no longer fit 32 bits, nor its pixels the word it is cut in.
        QTest::newRow("2^24 pixels") << drawn(4096, 4096, 7, [](int x, int y, QRandomGenerator &) {
            return qRgb((x * 7 + y) & 255, (y * 5 + (x >> 4)) & 255, ((x ^ y) * 3) & 255);
        }) << 236;
        QTest::newRow("beyond 65535 pixels") << drawn(300, 250, 6, [&](int x, int y, QRandomGenerator &r) {
            return qRgb(clamp(x + r.bounded(-30, 30)), clamp(y + r.bounded(-30, 30)), r.bounded(256));
        }) << 236;
    }

    void medianCutAgreesWithThePlainOne()
    {
        QFETCH(QImage, source);
        QFETCH(int, colours);
        const QImage expected = plainMedianCut565(source, colours);
        QVERIFY(expected.colorCount() <= colours);
        for (const bool wide : {true, false}) {
            Detail::setWideColourSearch(wide);
            const QImage reduced = reduceMedianCut565(source, colours);
            Detail::setWideColourSearch(true);
            QCOMPARE(reduced.colorTable(), expected.colorTable());
            QCOMPARE(reduced, expected);
        }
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
