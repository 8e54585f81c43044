/*
 * Checks the text lines that record picture adjustments, the filters those lines stand for, and
 * the assistant that applies them. An effect, a power and a preview number give an adjustment; the
 * adjustment gives a recipe line; the line parses into a step, and applying the step must change a
 * picture just as the assistant did. Numbers in a line follow the default locale when written, so
 * several tests switch that locale for a while. The session tests also follow undo, reload and the
 * temporary files that back them.
 */
#include "picturetools/filterassistant.h"
#include "picturetools/recipe.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

#include <memory>

using namespace PictureTools;

namespace
{

// Every channel wraps at 256, which gives sharp jumps for the filters to work on. Pixel (0, 0) is
// black, which the brightness check relies on.
Bitmap photo(int w, int h)
{
    Bitmap b = Bitmap::make(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            b.image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + y) % 256, (y * 23) % 256));
    }
    return b;
}

// Changes the process-wide default locale for the length of a block, so that code which formats
// with the default QLocale follows it.
struct LocaleScope {
    explicit LocaleScope(QLocale::Language language, QLocale::Territory territory)
    {
        QLocale::setDefault(QLocale(language, territory));
    }
    // The C locale is set, not the one in force before, so scopes should follow each other rather
    // than nest.
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

/** Recipe lines, the filters they name, and the filter assistant's work. */
class RecipeTest : public QObject
{
    Q_OBJECT

private slots:
    void previewParameters()
    {
        using enum AssistantEffect;
        // Sharpness: 24 p + 3 (n - 1); preview 2 at power 0 is 3, "Très fort" falls back to "Fort".
        QCOMPARE(previewAdjustment(Sharpen, 0, AssistantColour::Red, 2).amount, 3.0);
        // 24 * 2 + 3 * 3 = 57.
        QCOMPARE(previewAdjustment(Sharpen, 2, AssistantColour::Red, 4).amount, 57.0);
        // Sharpening has no fifth power level, so 4 is lowered to 3; brightness keeps it.
        QCOMPARE(effectivePower(Sharpen, 4), 3);
        QCOMPARE(effectivePower(Brightness, 4), 4);
        // 24 * 3 + 3 * 8 = 96.
        QCOMPARE(previewAdjustment(Sharpen, 3, AssistantColour::Red, 9).amount, 96.0);
        // Brightness preview 5 is 1 at every power, never 0.
        for (int p = 0; p <= 4; ++p)
            QCOMPARE(previewAdjustment(Brightness, p, AssistantColour::Red, 5).brightness, 1);
        // The contrast follows from the brightness: 1.3 + 0.32 = 1.62, the number that the recipe
        // line for this adjustment shows.
        const AssistantAdjustment b = previewAdjustment(Brightness, 2, AssistantColour::Red, 9);
        QCOMPARE(b.brightness, 32);
        QCOMPARE(b.contrast, 1.3 + 0.01 * 32);
        QCOMPARE(previewAdjustment(Brightness, 4, AssistantColour::Red, 2).brightness, -72);
        // Colours: the favoured channel main, the others main - 5 and main - 10, negatives become 1.
        const AssistantAdjustment red = previewAdjustment(Colours, 2, AssistantColour::Red, 2);
        // Main is 11, then 11 - 5 = 6 and 11 - 10 = 1.
        QCOMPARE((QList<int>{red.red, red.green, red.blue}), (QList<int>{11, 6, 1}));
        const AssistantAdjustment green = previewAdjustment(Colours, 0, AssistantColour::Green, 2);
        // Main is 9. Red, the first of the other channels, gets 9 - 5 = 4, and blue would be -1
        // and so becomes 1.
        QCOMPARE((QList<int>{green.red, green.green, green.blue}), (QList<int>{4, 9, 1}));
        const AssistantAdjustment blue = previewAdjustment(Colours, 4, AssistantColour::Blue, 9);
        // With blue favoured, red gets 96 - 5 and green 96 - 10.
        QCOMPARE((QList<int>{blue.red, blue.green, blue.blue}), (QList<int>{91, 86, 96}));
        // Preview 1 is never adjusted.
        QCOMPARE(previewAdjustment(Sharpen, 2, AssistantColour::Red, 1).effect, None);
    }

    void recipeExamples_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("power");
        QTest::addColumn<int>("preview");
        QTest::addColumn<QString>("french");
        QTest::addColumn<QString>("english");
        // Only the decimal separator differs between the two languages. The comma after dsGaussian
        // is part of the line format and stays in both, so a reader must not take it for a decimal
        // comma.
        QTest::newRow("sharpen") << int(AssistantEffect::Sharpen) << 2 << 4
                                 << QStringLiteral("DETAIL_0,75_57_dsGaussian,true")
                                 << QStringLiteral("DETAIL_0.75_57_dsGaussian,true");
        QTest::newRow("brightness") << int(AssistantEffect::Brightness) << 2 << 9
                                    << QStringLiteral("BCG_32_1,62_1_true") << QStringLiteral("BCG_32_1.62_1_true");
        QTest::newRow("colours") << int(AssistantEffect::Colours) << 2 << 2 << QStringLiteral("RGB_11_6_1")
                                 << QStringLiteral("RGB_11_6_1");
    }

    void recipeExamples()
    {
        QFETCH(int, effect);
        QFETCH(int, power);
        QFETCH(int, preview);
        QFETCH(QString, french);
        QFETCH(QString, english);
        const AssistantAdjustment adjustment
            = previewAdjustment(AssistantEffect(effect), power, AssistantColour::Red, preview);
        {
            // The inner block ends this scope before the English one begins, so each line is made
            // under its own locale.
            LocaleScope scope(QLocale::French, QLocale::France);
            QCOMPARE(adjustment.recipeLine(), french);
        }
        {
            LocaleScope scope(QLocale::English, QLocale::UnitedStates);
            QCOMPARE(adjustment.recipeLine(), english);
        }
        // A line written under one locale reads back under the other, to the same values.
        for (const QString &line : {french, english}) {
            for (auto language : {QLocale::French, QLocale::English, QLocale::German}) {
                LocaleScope scope(language, QLocale::AnyTerritory);
                Recipe::Step step;
                QCOMPARE(Recipe::parseLine(line, &step), Recipe::LineStatus::Step);
                // Each kind of step fills its own fields, so only those are compared with the
                // adjustment that produced the line.
                switch (step.kind) {
                case Recipe::Step::Kind::Detail:
                    // The deviation is not taken from the adjustment here; 0.75 is the figure in
                    // the line's text.
                    QCOMPARE(step.stdDeviation, 0.75);
                    QCOMPARE(step.percent, adjustment.amount);
                    break;
                case Recipe::Step::Kind::BCG:
                    QCOMPARE(step.brightness, adjustment.brightness);
                    // QCOMPARE allows a tiny relative difference between doubles, so 1.62 read
                    // from text can equal the computed 1.3 + 0.32.
                    QCOMPARE(step.contrast, adjustment.contrast);
                    QCOMPARE(step.gamma, 1.0);
                    break;
                case Recipe::Step::Kind::RGB:
                    QCOMPARE((QList<int>{step.red, step.green, step.blue}),
                             (QList<int>{adjustment.red, adjustment.green, adjustment.blue}));
                    break;
                }
            }
        }
    }

    void lineStatus()
    {
        // An unknown name or an empty line is passed over, while a known name with a bad or
        // missing number is unreadable. The step pointer may be null when only the status is
        // wanted.
        QCOMPARE(Recipe::parseLine(QStringLiteral("SEPIA_3"), nullptr), Recipe::LineStatus::PassedOver);
        QCOMPARE(Recipe::parseLine(QString(), nullptr), Recipe::LineStatus::PassedOver);
        QCOMPARE(Recipe::parseLine(QStringLiteral("BCG_x_1_1_true"), nullptr), Recipe::LineStatus::Unreadable);
        QCOMPARE(Recipe::parseLine(QStringLiteral("RGB_1_2"), nullptr), Recipe::LineStatus::Unreadable);
        // Empty pieces are dropped: "__" counts as one separator.
        Recipe::Step step;
        QCOMPARE(Recipe::parseLine(QStringLiteral("RGB__1_2__3"), &step), Recipe::LineStatus::Step);
        QCOMPARE(step.blue, 3);
        // Numbers carry no group separator, even where the locale has one.
        LocaleScope scope(QLocale::German, QLocale::Germany);
        // Ordinary German formatting could give "1.234,5", where the group dot could be mistaken
        // for a decimal point.
        QCOMPARE(Recipe::floatToStr(1234.5), QStringLiteral("1234,5"));
    }

    void adjustmentFilters()
    {
        // A uniform picture has no detail to bring out.
        Bitmap uniform = Bitmap::make(20, 20, 8);
        // For an indexed picture fill takes an index, so every pixel points at the single palette
        // entry set next.
        uniform.image.fill(0);
        uniform.image.setColorTable({qRgb(90, 120, 150)});
        QCOMPARE(ApplyDetailFilter(uniform, TDistributionShape::dsGaussian, true, 0.75, 96), FilterResult::Done);
        // The filter replaces the 8-bit palette picture with a 24-bit one, since sharpened colours
        // need not be in the palette.
        QCOMPARE(uniform.bitsPerPixel, 24);
        QCOMPARE(uniform.pixel(7, 9), qRgb(90, 120, 150));
        // An edge gains contrast on both sides, and the strength grows with the percent.
        Bitmap edge = Bitmap::make(20, 4, 24);
        edge.image.fill(qRgb(100, 100, 100));
        for (int y = 0; y < 4; ++y) {
            for (int x = 10; x < 20; ++x)
                edge.image.setPixel(x, y, qRgb(150, 150, 150));
        }
        Bitmap light = edge, strong = edge;
        QCOMPARE(ApplyDetailFilter(light, TDistributionShape::dsGaussian, true, 0.75, 20), FilterResult::Done);
        QCOMPARE(ApplyDetailFilter(strong, TDistributionShape::dsGaussian, true, 0.75, 90), FilterResult::Done);
        // The step lies between x = 9 and x = 10. Sharpening overshoots it, so the dark side drops
        // below 100 and the light side rises above 150.
        QVERIFY(qRed(light.pixel(9, 1)) < 100 && qRed(light.pixel(10, 1)) > 150);
        QVERIFY(qRed(strong.pixel(9, 1)) < qRed(light.pixel(9, 1)));
        // Eight pixels from the step, the small deviation of 0.75 no longer reaches it, so the
        // flat area keeps its value.
        QCOMPARE(light.pixel(2, 1), qRgb(100, 100, 100));
        // Square rings give the same kind of result.
        Bitmap rings = edge;
        QCOMPARE(ApplyDetailFilter(rings, TDistributionShape::dsGaussian, false, 0.75, 90), FilterResult::Done);
        QVERIFY(qRed(rings.pixel(9, 1)) < 100);

        // Brightness, contrast, gamma: neutral values change nothing; brightness adds.
        Bitmap picture = photo(16, 16);
        Bitmap same = picture;
        QCOMPARE(ApplyBCGFilter(same, 0, false, 1.0, 1.0), FilterResult::Done);
        QCOMPARE(same.image, picture.image);
        Bitmap brighter = picture;
        QCOMPARE(ApplyBCGFilter(brighter, 20, false, 1.0, 1.0), FilterResult::Done);
        QCOMPARE(brighter.pixel(0, 0), qRgb(20, 20, 20));
        // Contrast stretches around 128: 128 - 28 * 2 = 72, 128 stays, and 128 + 72 * 2 = 272 is
        // cut to 255.
        QCOMPARE(BCGFilter(0, false, 2.0, 1.0).filterColor(qRgb(100, 128, 200)), qRgb(72, 128, 255));
        // With the luminance, a grey stays grey and a colour keeps its channel differences.
        const QRgb y = BCGFilter(30, true, 1.0, 1.0).filterColor(qRgb(100, 50, 20));
        // Red and green differ by 100 - 50 = 50 before the filter, and moving all channels by one
        // amount keeps that.
        QCOMPARE(qRed(y) - qGreen(y), 50);
        // RGB adds to each channel, up to 255.
        QCOMPARE(RGBFilter(11, 6, 1).filterColor(qRgb(250, 0, 100)), qRgb(255, 6, 101));
    }

    void assistantSession()
    {
        // Held by pointer so that the test can destroy the session midway and then look for its
        // files.
        auto session = std::make_unique<FilterAssistantSession>();
        const Bitmap start = photo(40, 30);
        QVERIFY2(session->startWith(start), qPrintable(session->errorString()));
        const QString startFile = session->startFileName();
        QVERIFY(QFileInfo(startFile).isFile());
        QVERIFY(!session->canUndo() && !session->canReload());

        const AssistantAdjustment sharpen = previewAdjustment(AssistantEffect::Sharpen, 2, AssistantColour::Red, 4);
        const AssistantAdjustment bright = previewAdjustment(AssistantEffect::Brightness, 2, AssistantColour::Red, 9);
        QVERIFY(session->apply(sharpen));
        // This QImage copy keeps its pixels when the session goes on to change its own picture, so
        // it can serve as the reference for undo.
        const QImage afterFirst = session->picture().image;
        QVERIFY(session->apply(bright));
        QCOMPARE(session->appliedFilters().size(), 2);
        // The index counts from zero, so two lines give 1.
        QCOMPARE(session->lastRecipeIndex(), 1);
        QVERIFY(session->canUndo() && session->canReload());

        // The assistant's picture is what replaying its recipe gives.
        Bitmap replay = start;
        for (const QString &line : session->appliedFilters()) {
            Recipe::Step step;
            QCOMPARE(Recipe::parseLine(line, &step), Recipe::LineStatus::Step);
            QCOMPARE(Recipe::applyStep(replay, step), FilterResult::Done);
        }
        // Exact equality means that the text of a line carries everything the filter needs.
        QCOMPARE(replay.image, session->picture().image);

        // "Annuler" after two applications leaves one line and the first result.
        QVERIFY(session->undo());
        QCOMPARE(session->appliedFilters(), QStringList{sharpen.recipeLine()});
        QCOMPARE(session->picture().image, afterFirst);
        // Undo goes back one step only: a filter is still applied, yet nothing more can be undone
        // until the next apply.
        QVERIFY(!session->canUndo());
        QVERIFY(!session->undo());

        // "Recharger l'image" empties the list and brings the start picture back.
        QVERIFY(session->reload());
        QVERIFY(session->appliedFilters().isEmpty());
        QCOMPARE(session->picture().image, start.image);
        QVERIFY(!session->canReload());

        // The temporary files go with the session->
        QVERIFY(session->apply(bright));
        // The path is read while the session lives, as is the folder below, because both are
        // needed after it is gone.
        const QString undoFile = session->undoFileName();
        QVERIFY(QFileInfo(undoFile).isFile());
        {
            // The inner block destroys this second session at once, so the next check sees what
            // its cleanup left behind.
            FilterAssistantSession moved;
            QVERIFY(moved.startWithFile(startFile));
        }
        QVERIFY(QFileInfo(startFile).isFile()); // a file given by the caller is only read
        const QString folder = QFileInfo(startFile).absolutePath();
        session.reset();
        QVERIFY(!QFileInfo::exists(undoFile));
        // The whole folder of the start picture goes, not just the files in it.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void loadingAFileFailsCleanly()
    {
        FilterAssistantSession session;
        // A failed load must return false, leave a message and hold no picture, so a caller can
        // report it.
        QVERIFY(!session.startWithFile(QDir::tempPath() + QStringLiteral("/no-such-picture.bmp")));
        QVERIFY(!session.errorString().isEmpty());
        QVERIFY(session.picture().isEmpty());
    }

    void selectionAfterLoading()
    {
        // The wanted size is centred: (400 - 130) / 2 = 135 and (300 - 130) / 2 = 85. In the next
        // case the corner is still computed from 130, giving 435 and 285, and only then does the
        // side become 1000 / 5 = 200, so that square is off centre.
        QCOMPARE(selectionForLoadedPicture(QSize(400, 300), QSize(130, 130)), QRect(135, 85, 130, 130));
        // Larger than 800 x 600: a square of width div 5, corner kept.
        QCOMPARE(selectionForLoadedPicture(QSize(1000, 700), QSize(130, 130)), QRect(435, 285, 200, 200));
        // Smaller than 160: the side stays inside the picture.
        QCOMPARE(selectionForLoadedPicture(QSize(100, 20), QSize(130, 130)), QRect(0, 0, 20, 20));
        // Even a tiny picture gets a side of at least 1, never an empty selection.
        QCOMPARE(selectionForLoadedPicture(QSize(3, 3), QSize(130, 130)).size(), QSize(1, 1));
    }
};

QTEST_GUILESS_MAIN(RecipeTest)
#include "tst_recipe.moc"
