// The preferences without a window: filling the dialog's copy from the
// window's state, OK and Cancel, "Défaut" and the 256-colour rule.

#include "prefs/preferences.h"

#include <QTest>

using namespace Prefs;

// fill() makes the dialog's copy from the window's state, and apply() gives the state that results
// from OK. Most of the tests go through this pair, so the rules can be checked without a form.
class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsEveryValue();
    void sizeItems_data();
    void sizeItems();
    void unknownSizeIsKeptOnOk();
    void storeExtension_data();
    void storeExtension();
    void defaultResetsOnlyTheThumbnailPage();
    void palettes();
};

// As in the dialog's test, the values that the reset touches are all different from its results.
// 160 is one of the offered sizes, so it survives the way through an index.
static PreferenceState someState()
{
    PreferenceState s;
    s.thumb256Colors = false;
    s.thumbStoreExt = QStringLiteral(".jpg");
    s.thumbSizeCreation = 160;
    s.gridColor = Qt::red;
    s.selColor = Qt::green;
    s.drawTransparent = true;
    s.embeddedPreviews = false;
    s.buttonCaptions = false;
    s.forceNoUpdate = false;
    s.defaultEditor = QStringLiteral("/usr/bin/gimp");
    s.explorerVerb = false;
    return s;
}

void TestPreferences::roundTripKeepsEveryValue()
{
    const PreferenceState s = someState();
    // Applied to a fresh state and not to s: a field that fill() or apply() forgot would keep its
    // default there and could not hide behind the original value.
    QCOMPARE(Preferences::fill(s).apply(PreferenceState{}), s);
}

void TestPreferences::sizeItems_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("index");
    QTest::newRow("64") << 64 << 0;
    QTest::newRow("100") << 100 << 2;
    QTest::newRow("200") << 200 << 5;
    // 110 lies between two offered sizes and is not rounded to a neighbour; only an exact match
    // has an index.
    QTest::newRow("110") << 110 << int(Preferences::NoSize);
    QTest::newRow("0") << 0 << int(Preferences::NoSize);
}

void TestPreferences::sizeItems()
{
    QFETCH(int, size);
    QFETCH(int, index);
    QCOMPARE(Preferences::sizeIndexOf(size), index);
    QCOMPARE(Preferences::sizeItemText(120), QStringLiteral("120x120 pixels"));
}

// A size that no item offers must not be lost when the user presses OK without touching it. With
// no index, apply() keeps the 110 of the state it is given; once index 4 is chosen, it gives 160.
void TestPreferences::unknownSizeIsKeptOnOk()
{
    PreferenceState s = someState();
    s.thumbSizeCreation = 110;
    Preferences p = Preferences::fill(s);
    QCOMPARE(p.sizeIndex, int(Preferences::NoSize));
    QCOMPARE(p.apply(s).thumbSizeCreation, 110);
    p.sizeIndex = 4;
    QCOMPARE(p.apply(s).thumbSizeCreation, 160);
}

void TestPreferences::storeExtension_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("applied");
    QTest::newRow(".bmp") << ".bmp" << int(Preferences::Bmp) << ".bmp";
    // The case is ignored on reading, and the stored form becomes lower case.
    QTest::newRow(".BMP") << ".BMP" << int(Preferences::Bmp) << ".bmp";
    QTest::newRow(".jpg") << ".jpg" << int(Preferences::Jpg) << ".jpg";
    // Anything else is shown, and stored on OK, as a JPEG store.
    QTest::newRow(".png") << ".png" << int(Preferences::Jpg) << ".jpg";
}

void TestPreferences::storeExtension()
{
    QFETCH(QString, stored);
    QFETCH(int, choice);
    QFETCH(QString, applied);
    PreferenceState s;
    s.thumbStoreExt = stored;
    const Preferences p = Preferences::fill(s);
    QCOMPARE(int(p.storeExt), choice);
    // The 256-colour choice is open for bitmaps only, so the ".png" row, which counts as JPEG, has
    // it disabled too.
    QCOMPARE(p.thumb256ColorsEnabled(), choice == Preferences::Bmp);
    QCOMPARE(p.apply(s).thumbStoreExt, applied);
}

void TestPreferences::defaultResetsOnlyTheThumbnailPage()
{
    const PreferenceState s = someState();
    Preferences p = Preferences::fill(s);
    p.resetThumbnailPage();
    QCOMPARE(p.thumb256Colors, true);
    QCOMPARE(p.storeExt, Preferences::Bmp);
    // Index 2 is the size of 100 pixels.
    QCOMPARE(p.sizeIndex, 2);
    QCOMPARE(p.gridColor, QColor(0xA6, 0xCA, 0xF0));
    QCOMPARE(p.selColor, QColor(Qt::blue));
    QCOMPARE(p.embeddedPreviews, true);
    // The transparency box and the general page are left as they were.
    QCOMPARE(p.drawTransparent, true);
    // These values were set to false in someState(), so a reset that reached too far would have to
    // turn them to true to be noticed here.
    QCOMPARE(p.buttonCaptions, false);
    QCOMPARE(p.forceNoUpdate, false);
    QCOMPARE(p.defaultEditor, s.defaultEditor);
    QCOMPARE(p.explorerVerb, false);
}

// The order matters as well as the colours, since the dialog's swatches are numbered: "Swatch1"
// there is the red at position 1 here. The first and last entries are checked to catch a shifted
// list.
void TestPreferences::palettes()
{
    const QList<QColor> palette = Preferences::paletteColours();
    QCOMPARE(palette.size(), 20);
    QCOMPARE(palette.at(0), QColor(Qt::white));
    QCOMPARE(palette.at(1), QColor(Qt::red)); // 255: red in the low byte
    QCOMPARE(palette.at(3), QColor(Qt::blue));
    QCOMPARE(palette.at(19), QColor(0x9F, 0x9F, 0x9F));
    const QList<QColor> custom = Preferences::customColours();
    QCOMPARE(custom.size(), 16);
    QCOMPARE(custom.at(0), QColor(0x80, 0x80, 0x80));
    QCOMPARE(custom.at(15), QColor(Qt::white));
}

// QColor works without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
