/*
 * Checks the calculations behind the size, colour-depth and new-picture dialogs without opening a
 * window. Sizes and counts go in as the text a user would type, and refusal shows as a false or
 * empty result. Colour reduction works in place on a Bitmap, so the tests hand it copies and keep
 * the source for comparison. The named palettes link the parts: they are checked by themselves,
 * then used as the expected colour tables of reduced and new pictures.
 */
#include "picturetools/imagedialogs.h"

#include <QLocale>
#include <QSet>
#include <QTest>

using namespace PictureTools;
using namespace PictureTools::ImageDialogs;

namespace
{

// Red and green run over the full range, from 0 at the first pixel to 255 at the last. Both sides
// must be at least 2, because the divisors are w - 1 and h - 1.
Bitmap photo(int w, int h)
{
    Bitmap b = Bitmap::make(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            b.image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 128));
    }
    return b;
}

} // namespace

/** The rules of the size, colour-depth and new-picture dialogs. */
class ImageDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void sizeRatio()
    {
        // The default locale decides the decimal sign of the ratio text, a comma here and a point
        // under the C locale. It is process-wide, so the test leaves it at C.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const QString ratio = ratioText(300, 200);
        QCOMPARE(ratio, QStringLiteral("1,5"));
        QCOMPARE(heightForWidth(301, ratio), 201); // Round(200.67)
        QCOMPARE(widthForHeight(101, ratio), 152); // Round(151.5): ties to even
        // Rounding halves upwards would give 155; this value tells the two rules apart, which
        // 151.5 cannot.
        QCOMPARE(widthForHeight(103, ratio), 154); // Round(154.5)
        QLocale::setDefault(QLocale::c());
        QCOMPARE(heightForWidth(301, QStringLiteral("1.5")), 201);
        // A ratio that is not a number, or 0, gives no size rather than a division by it.
        for (const char *bad : {"abc", "0", "-2", "", "inf"}) {
            // "inf" parses as a number, so a check for a failed conversion alone would let it
            // through.
            QVERIFY(!heightForWidth(100, QLatin1String(bad)));
            QVERIFY(!widthForHeight(100, QLatin1String(bad)));
        }
        // A height of 0 has no ratio, and the text falls back to 1.
        QCOMPARE(ratioText(300, 0), QStringLiteral("1"));
        QCOMPARE(sizePresets().value(2), QSize(640, 480));
    }

    // The first count belongs to 4 bits and is accepted from 2 to 16; the second belongs to 8 bits
    // and may not exceed 256. Both must be valid together, and blanks around a number are ignored.
    void colourCounts()
    {
        QVERIFY(colourCountsValid(QStringLiteral("16"), QStringLiteral("252")));
        QVERIFY(!colourCountsValid(QStringLiteral("1"), QStringLiteral("252")));
        QVERIFY(colourCountsValid(QStringLiteral(" 2 "), QStringLiteral("256")));
        QVERIFY(!colourCountsValid(QStringLiteral("17"), QStringLiteral("252")));
        QVERIFY(!colourCountsValid(QStringLiteral("16"), QStringLiteral("257")));
        QVERIFY(!colourCountsValid(QStringLiteral("16"), QStringLiteral("a")));
    }

    void namedPalettes()
    {
        const QList<QPair<NamedPalette, int>> sizes{
            {NamedPalette::pBlackWhite, 2},   {NamedPalette::pSysGray4, 4},     {NamedPalette::pSys16, 16},
            {NamedPalette::pGray4, 4},        {NamedPalette::pGray16, 16},      {NamedPalette::pGray236, 236},
            {NamedPalette::pGray256, 256},    {NamedPalette::pSpecial125, 125}, {NamedPalette::pSpecial216, 216},
            {NamedPalette::pSpecial252, 252},
        };
        for (const auto &[palette, entries] : sizes) {
            const QList<QRgb> colours = namedPalette(palette);
            QCOMPARE(colours.size(), entries);
            // Putting the colours in a set drops duplicates, so an equal size proves that all
            // entries differ.
            QCOMPARE(QSet<QRgb>(colours.begin(), colours.end()).size(), entries);
            QCOMPARE(paletteFromName(paletteName(palette)), palette);
        }
        // Sixteen greys from 0 to 255 are 255 / 15 = 17 apart.
        QCOMPARE(namedPalette(NamedPalette::pGray16).value(1), qRgb(17, 17, 17));
        // 216 is 6 * 6 * 6, with levels 255 / 5 = 51 apart; blue changes first.
        QCOMPARE(namedPalette(NamedPalette::pSpecial216).value(1), qRgb(0, 0, 51));
    }

    void colourResolution()
    {
        const Bitmap source = photo(64, 48);
        // 24 bits keeps every pixel, whatever the dithering switch.
        Bitmap trueColour = source;
        // One choice object is carried through the whole test, so a field keeps its value until a
        // later step sets it again.
        ColorResolution choice;
        choice.bitsPerPixel = 24;
        choice.dithering = false;
        QVERIFY(changeColorResolution(trueColour, choice));
        QCOMPARE(trueColour.image, source.image);

        // 4 bits, system colours: without dithering every pixel is its nearest entry.
        choice.bitsPerPixel = 4;
        choice.palette = NamedPalette::pSys16;
        Bitmap plain = source;
        QVERIFY(changeColorResolution(plain, choice));
        QCOMPARE(plain.bitsPerPixel, 4);
        QCOMPARE(plain.image.colorTable(), namedPalette(NamedPalette::pSys16));
        // The expected index is worked out from the source pixel, independently of the reduced
        // picture.
        PaletteMapper nearest(namedPalette(NamedPalette::pSys16), true);
        for (int y = 0; y < 48; y += 5) {
            for (int x = 0; x < 64; x += 5)
                QCOMPARE(plain.image.pixelIndex(x, y), nearest.nearest(source.pixel(x, y)));
        }
        // With dithering the pixels mix, so some differ from their nearest entry.
        choice.dithering = true;
        Bitmap dithered = source;
        QVERIFY(changeColorResolution(dithered, choice));
        QVERIFY(dithered.image != plain.image);

        // Optimised: as many colours as asked at most, the system colours first when included.
        choice.bitsPerPixel = 8;
        choice.optimized = true;
        choice.colours = 40;
        choice.withSystemColours = true;
        Bitmap optimised = source;
        QVERIFY(changeColorResolution(optimised, choice));
        QVERIFY(optimised.image.colorCount() <= 40);
        // The 16 system colours count towards the limit, leaving at most 40 - 16 = 24 for colours
        // of the picture.
        QCOMPARE(optimised.image.colorTable().mid(0, 16), namedPalette(NamedPalette::pSys16));
        // 300 does not fit an 8-bit palette; the call must return false and leave the picture
        // untouched.
        choice.colours = 300;
        Bitmap refused = source;
        QVERIFY(!changeColorResolution(refused, choice));
        QCOMPARE(refused.image, source.image);
        // 1 bit, optimised: two colours from the picture.
        choice.bitsPerPixel = 1;
        Bitmap two = source;
        QVERIFY(changeColorResolution(two, choice));
        QCOMPARE(two.bitsPerPixel, 1);
        QCOMPARE(two.image.colorCount(), 2);
    }

    void newPictures()
    {
        // "2 Couleurs" offers pBlackWhite alone, selected without a click.
        QCOMPARE(palettesForDepthIndex(0), QList<NamedPalette>{NamedPalette::pBlackWhite});
        QCOMPARE(defaultPaletteIndex(0), 0);
        const Bitmap bw = newPicture(20, 10, 0, paletteName(NamedPalette::pBlackWhite), Qt::white);
        QCOMPARE(bw.bitsPerPixel, 1);
        QCOMPARE(bw.image.colorTable(), namedPalette(NamedPalette::pBlackWhite));
        QCOMPARE(bw.pixel(5, 5), qRgb(255, 255, 255));
        QCOMPARE(palettesForDepthIndex(1).value(0), NamedPalette::pSysGray4);
        // The default is a position in the list for that depth, not a palette value, so it has to
        // be looked up there.
        QCOMPARE(palettesForDepthIndex(2).value(defaultPaletteIndex(2)), NamedPalette::pSpecial252);
        QVERIFY(palettesForDepthIndex(3).isEmpty());
        // A side of 0 becomes 1.
        const Bitmap thin = newPicture(0, 0, 3, QString(), QColor(10, 20, 30));
        QCOMPARE(thin.image.size(), QSize(1, 1));
        QCOMPARE(thin.pixel(0, 0), qRgb(10, 20, 30));
        // This grey is an entry of the palette, so the fill colour survives exactly.
        QCOMPARE(newPicture(4, 4, 2, QStringLiteral("pGray256"), QColor(7, 7, 7)).pixel(1, 1), qRgb(7, 7, 7));
        QCOMPARE(coloursText(24), QStringLiteral("16,7 M"));
        QCOMPARE(bitsText(4), QStringLiteral("4"));
    }
};

// QImage and the text functions work without a window system, so no GUI application is created.
QTEST_GUILESS_MAIN(ImageDialogsTest)
#include "tst_imagedialogs.moc"
