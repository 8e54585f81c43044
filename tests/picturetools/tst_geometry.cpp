#include "picturetools/geometry.h"
#include "picturetools/palettes.h"
#include "picturetools/parallel.h"

#include <QTest>

using namespace PictureTools;

namespace
{

Bitmap gradient(int w, int h)
{
    Bitmap b = Bitmap::make(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            b.image.setPixel(x, y, qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), (x ^ y) & 255));
    }
    return b;
}

} // namespace

Q_DECLARE_METATYPE(PictureTools::StretchQuality)

/** Resampling, rotation, canvas and crop. */
class GeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setThreadCount(0); }

    void resampleKeepsFlatColoursAndAverages_data()
    {
        QTest::addColumn<StretchQuality>("quality");
        QTest::newRow("medium") << StretchQuality::Medium;
        QTest::newRow("precise") << StretchQuality::Precise;
    }

    void resampleKeepsFlatColoursAndAverages()
    {
        QFETCH(StretchQuality, quality);
        Bitmap flat = Bitmap::make(101, 67, 24);
        flat.image.fill(qRgb(12, 200, 99));
        for (QSize size : {QSize(10, 7), QSize(300, 5), QSize(1, 1), QSize(101, 67)}) {
            const Bitmap out = resample(flat, size, quality);
            QCOMPARE(out.image.size(), size);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x)
                    QCOMPARE(out.pixel(x, y), qRgb(12, 200, 99));
            }
        }
        // A one-pixel checkerboard shrunk to a quarter is mid grey, not black or white (no aliasing).
        Bitmap checker = Bitmap::make(64, 64, 24);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x)
                checker.image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        const Bitmap small = resample(checker, QSize(16, 16), quality);
        for (int y = 2; y < 14; ++y) {
            for (int x = 2; x < 14; ++x)
                QVERIFY(std::abs(qRed(small.pixel(x, y)) - 128) <= 3);
        }
        // The same pixels on one thread and on many.
        const Bitmap source = gradient(333, 222);
        setThreadCount(1);
        const Bitmap one = resample(source, QSize(151, 152), quality);
        setThreadCount(7);
        QCOMPARE(resample(source, QSize(151, 152), quality).image, one.image);
    }

    void resampleNearestAndPaletted()
    {
        const Bitmap source = gradient(8, 4);
        const Bitmap doubled = resample(source, QSize(16, 8), StretchQuality::Fast);
        QCOMPARE(doubled.pixel(3, 5), source.pixel(1, 2));
        QVERIFY(resample(source, QSize(0, 5), StretchQuality::Precise).isEmpty());

        // A paletted picture stays at its depth and palette.
        Bitmap paletted = Bitmap::make(40, 40, 4);
        paletted.image.setColorTable(namedPalette(NamedPalette::pSys16));
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x)
                paletted.image.setPixel(x, y, x < 20 ? 9 : 12);
        }
        const Bitmap out = resample(paletted, QSize(10, 13), StretchQuality::Precise);
        QCOMPARE(out.bitsPerPixel, 4);
        QCOMPARE(out.image.format(), QImage::Format_Indexed8);
        QCOMPARE(out.image.colorTable(), paletted.image.colorTable());
        QCOMPARE(out.image.pixelIndex(0, 0), 9);
        QCOMPARE(out.image.pixelIndex(9, 12), 12);
    }

    void rotation()
    {
        // A quarter turn twice is a half turn.
        const Bitmap squarePreview = gradient(120, 120);
        QCOMPARE(rotate(rotate(squarePreview, 90), 90).image, rotate(squarePreview, 180).image);
        // In a 160 x 120 preview the first quarter turn cuts what leaves the frame
        // (the 20 columns each side), so the two agree on the central 120 columns.
        const Bitmap preview = gradient(160, 120);
        const Bitmap twice = rotate(rotate(preview, 90), 90);
        const Bitmap once = rotate(preview, 180);
        QCOMPARE(twice.image.copy(20, 0, 120, 120), once.image.copy(20, 0, 120, 120));
        QVERIFY(twice.image != once.image);
        QCOMPARE(rotate(preview, -90).image, rotate(preview, 270).image);
        QCOMPARE(rotate(preview, 360).image, preview.image);
        // A half turn of the frame's own size moves every pixel to the opposite place.
        const Bitmap half = rotate(preview, 180);
        QCOMPARE(half.pixel(0, 0), preview.pixel(159, 119));
        QCOMPARE(half.image.size(), preview.image.size());
        // A quarter turn counter-clockwise: the pixel right of the centre goes above it; cut corners take the fill.
        const Bitmap square = gradient(5, 5);
        const Bitmap quarter = rotate(square, 90);
        QCOMPARE(quarter.pixel(2, 0), square.pixel(4, 2));
        const Bitmap wide = rotate(preview, 90, qRgb(1, 2, 3));
        QCOMPARE(wide.pixel(0, 0), qRgb(1, 2, 3));
        // Any angle keeps the size and depth.
        Bitmap paletted = Bitmap::make(30, 20, 8);
        const Bitmap tilted = rotate(paletted, 33);
        QCOMPARE(tilted.image.size(), QSize(30, 20));
        QCOMPARE(tilted.bitsPerPixel, 8);
    }

    void canvasAndCrop()
    {
        const Bitmap source = gradient(5, 3);
        const Bitmap centred = resizeCanvas(source, QSize(10, 8), true);
        // Left = 10 div 2 - 5 div 2 = 3, top = 8 div 2 - 3 div 2 = 3.
        QCOMPARE(centred.pixel(3, 3), source.pixel(0, 0));
        QCOMPARE(centred.pixel(7, 5), source.pixel(4, 2));
        QCOMPARE(centred.pixel(0, 0), qRgb(0, 0, 0));
        const Bitmap smaller = resizeCanvas(source, QSize(2, 2), true);
        QCOMPARE(smaller.pixel(0, 0), source.pixel(1, 0));
        QCOMPARE(resizeCanvas(source, QSize(6, 6), false).pixel(4, 2), source.pixel(4, 2));
        const Bitmap cut = crop(source, QRect(3, 1, 10, 10));
        QCOMPARE(cut.image.size(), QSize(2, 2));
        QCOMPARE(cut.pixel(0, 0), source.pixel(3, 1));
    }
};

QTEST_GUILESS_MAIN(GeometryTest)
#include "tst_geometry.moc"
