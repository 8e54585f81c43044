#include "imaging/colorreduce.h"

#include <QSet>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(ColorReduceTest)
#include "tst_colorreduce.moc"
