// What one record is tested against: the mask rule, the criteria read from
// the dialog's values, and the record tests themselves.

#include "search/searchcriteria.h"
#include "search/searchmask.h"

#include "searchfixture.h"
#include "util/kovexstrutil.h"

#include <QRandomGenerator>
#include <QTest>

// Checks how a search judges one stored record, starting from the wildcard mask. The mask tests
// hold MaskPattern against KovexStrUtil::MatchesMask, first on chosen cases and then on random
// ones. The criteria test looks at what SearchCriteria::fromForm makes of the dialog's values, and
// the record tests take the whole path from SearchFormValues through fromForm to RecordMatcher, on
// lines serialised from a ThumbRecord. SearchFormValues is declared a metatype because those rows
// carry it in a column.
Q_DECLARE_METATYPE(Search::SearchFormValues)

using namespace Search;

// Qt Test calls each slot ending in _data first, then runs the slot of the same name once per row
// it added.
class TestSearchCriteria : public QObject
{
    Q_OBJECT
private slots:
    void maskFollowsTheProgramsRule_data();
    void maskFollowsTheProgramsRule();
    void maskAgreesWithTheRuleOnRandomTexts();
    void criteriaFromTheDialog();
    void recordTests_data();
    void recordTests();
    void colourClassesCoverEveryStoredValue();
};

void TestSearchCriteria::maskFollowsTheProgramsRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("expected");
    // The masks here have the shape fromForm gives a typed text: "sun" becomes "*sun*".
    QTest::newRow("substring any case") << "Sunset.JPG"
                                        << "*sun*" << true;
    QTest::newRow("substring at the end") << "Mer"
                                          << "*mer*" << true;
    QTest::newRow("absent") << "Montagne"
                            << "*mer*" << false;
    // A doubled star after the last letters needs at least one more character: "Mer" ends there
    // and fails, while "Mercure" in the next row still has "cure".
    QTest::newRow("two stars at the end fail at the end") << "Mer"
                                                          << "*mer**" << false;
    QTest::newRow("two stars with text after") << "Mercure"
                                               << "*mer**" << true;
    QTest::newRow("question mark") << "Mercure"
                                   << "*m?r*" << true;
    // "?" takes exactly one character, and nothing follows the "m".
    QTest::newRow("question mark needs a character") << "m"
                                                     << "*m?*" << false;
    // This is the type mask "*.jpg" with a star added on both sides. Doubled stars at the front
    // may match nothing, unlike those at the end of the text above.
    QTest::newRow("type mask on an extension") << ".JPG"
                                               << "**.jpg*" << true;
    QTest::newRow("type mask on another extension") << ".jpeg"
                                                    << "**.jpg*" << false;
    QTest::newRow("accented letters") << "Été"
                                      << "*été*" << true;
    // The mask wants a space before "montagne", and the text has none; masks are not trimmed.
    QTest::newRow("leading space is part of it") << "Montagne;Mer"
                                                 << "* montagne*" << false;
}

void TestSearchCriteria::maskFollowsTheProgramsRule()
{
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(bool, expected);
    const QLocale locale;
    // The last argument, false, makes the rule ignore case, as "Sunset.JPG" against "*sun*" shows.
    QCOMPARE(KovexStrUtil::MatchesMask(text, mask, false), expected);
    QCOMPARE(MaskPattern(mask, locale).matches(text, locale), expected);
}

// The search's own matcher (with its substring shortcut) must answer as the
// program's rule does for any mask, wildcards anywhere.
void TestSearchCriteria::maskAgreesWithTheRuleOnRandomTexts()
{
    // The fixed seed gives the same texts and masks on every run, so a failure can be repeated.
    QRandomGenerator random(16);
    // So few letters make matches and near misses frequent; "a" in both cases exercises the case
    // rule.
    const QString alphabet = QStringLiteral("aAb*?");
    const auto make = [&](int most) {
        QString s;
        // The upper bound of bounded() is excluded, so the + 1 allows lengths from 0 to most,
        // empty strings included.
        const int length = int(random.bounded(most + 1));
        for (int i = 0; i < length; ++i)
            s += alphabet.at(int(random.bounded(qsizetype(alphabet.size()))));
        return s;
    };
    const QLocale locale;
    for (int i = 0; i < 5000; ++i) {
        // Wildcards belong to the mask alone; removing them can leave the text shorter or empty.
        const QString text = make(7).remove(u'*').remove(u'?');
        // Odd i puts a star in front, and i not divisible by 3 puts one behind. The values 0 to 3
        // already give all four shapes: none, both, behind only, front only.
        const QString mask
            = (i % 2 ? QStringLiteral("*") : QString()) + make(5) + (i % 3 ? QStringLiteral("*") : QString());
        const bool rule = KovexStrUtil::MatchesMask(text, mask, false);
        QVERIFY2(MaskPattern(mask, locale).matches(text, locale) == rule,
                 qPrintable(QStringLiteral("text '%1' mask '%2'").arg(text, mask)));
    }
}

void TestSearchCriteria::criteriaFromTheDialog()
{
    SearchFormValues values;
    SearchCriteria criteria = SearchCriteria::fromForm(values);
    // The defaults apply nothing: the full type list is no criterion.
    QVERIFY(criteria.namePattern.isEmpty());
    QVERIFY(!criteria.useFileTypes);
    QVERIFY(criteria.categories.isEmpty() && criteria.keywords.isEmpty() && criteria.descriptionPattern.isEmpty());

    values.fileName = QStringLiteral("sun.png");
    values.fileMask = QStringLiteral("*.jpg;*.png");
    values.categories = QStringLiteral("mer;;montagne");
    // The entries are split at ";" without trimming, so the second keeps its leading space.
    values.keywords = QStringLiteral("plage; soleil");
    values.description = QStringLiteral("été");
    values.useFileSize = true;
    values.minSizeKo = 0;
    values.maxSizeKo = 3000000; // past 2^31 bytes
    criteria = SearchCriteria::fromForm(values);
    QCOMPARE(criteria.namePattern, QStringLiteral("*sun*")); // the extension dropped
    QCOMPARE(criteria.fileTypes, QStringList({"*.jpg", "*.png"}));
    QCOMPARE(criteria.categories, QStringList({"mer"})); // an empty entry ends the list
    QCOMPARE(criteria.keywords, QStringList({"plage", " soleil"}));
    QCOMPARE(criteria.descriptionPattern, QStringLiteral("*été*"));
    // The cast comes before the product: 3000000 * 1024 is 3072000000, which a 32-bit int cannot
    // hold.
    QCOMPARE(criteria.maxSize, qint64(3000000) * 1024);
    // 1.4 * 1024 is 1433.6, rounded to the nearest byte rather than cut to 1433.
    QCOMPARE(kiloBytesToBytes(1.4), qint64(1434));
    QCOMPARE(kiloBytesToBytes(0), qint64(0));

    // A path ending in "/" has no file name, which must give no name criterion.
    values.fileName = QStringLiteral("/photos/");
    QVERIFY(SearchCriteria::fromForm(values).namePattern.isEmpty());
}

void TestSearchCriteria::recordTests_data()
{
    using SearchFixture::Image;
    QTest::addColumn<QString>("line");
    QTest::addColumn<SearchFormValues>("values");
    QTest::addColumn<bool>("expected");
    // Going through toLine() gives the matcher the same text form that a storage record has.
    const auto line = [](const Image &image) {
        return SearchFixture::recordOf(QStringLiteral("/photos/"), image, QStringLiteral("DISK"),
                                       QStringLiteral("1234ABCD"), 3)
            .toLine();
    };
    // Starts from the default values, so a row tests just the criteria it sets.
    const auto form = [](auto change) {
        SearchFormValues values;
        change(values);
        return values;
    };
    // Later rows rely on this image's default fields too: 2000 bytes, 14/07/2024 10:30:00, colour
    // class 16000000 and 640 x 480.
    const QString sunset = line({.name = "Sunset.JPG", .categories = "Mercure;Plage", .keywords = "été;soleil"});

    QTest::newRow("name sun finds Sunset.JPG") << sunset << form([](auto &v) { v.fileName = "sun"; }) << true;
    QTest::newRow("name with extension") << sunset << form([](auto &v) { v.fileName = "sun.png"; }) << true;
    QTest::newRow("name absent") << sunset << form([](auto &v) { v.fileName = "moon"; }) << false;
    // "photos" occurs in the path "/photos/Sunset.JPG" but not in the name.
    QTest::newRow("name looks at the file name only")
        << sunset << form([](auto &v) { v.fileName = "photos"; }) << false;
    QTest::newRow("type jpg") << sunset << form([](auto &v) { v.fileMask = "*.png;*.jpg"; }) << true;
    QTest::newRow("type png only") << sunset << form([](auto &v) { v.fileMask = "*.png"; }) << false;
    QTest::newRow("category mer finds Mercure") << sunset << form([](auto &v) { v.categories = "mer"; }) << true;
    QTest::newRow("category either") << line({.name = "a.jpg", .categories = "Montagne"})
                                     << form([](auto &v) { v.categories = "mer;montagne"; }) << true;
    // The list ends at the empty entry, leaving "mer", which "Montagne" does not contain.
    QTest::newRow("category after an empty entry is not tested")
        << line({.name = "a.jpg", .categories = "Montagne"}) << form([](auto &v) { v.categories = "mer;;montagne"; })
        << false;
    QTest::newRow("category with a leading space") << line({.name = "a.jpg", .categories = "Montagne"})
                                                   << form([](auto &v) { v.categories = " montagne"; }) << false;
    QTest::newRow("keyword") << sunset << form([](auto &v) { v.keywords = "ÉTÉ"; }) << true;
    QTest::newRow("description") << line({.name = "a.jpg", .description = "Au bord de la mer"})
                                 << form([](auto &v) { v.description = "bord"; }) << true;
    const auto size = [](double minimum, double maximum) {
        SearchFormValues v;
        v.useFileSize = true;
        v.minSizeKo = minimum;
        v.maxSizeKo = maximum;
        return v;
    };
    // The maximum is included: 1 Ko is 1024 bytes, and the next row fails by one byte.
    QTest::newRow("size 1024 bytes in 0-1 Ko") << line({.name = "a.jpg", .size = 1024}) << size(0, 1) << true;
    QTest::newRow("size 1025 bytes out of 0-1 Ko") << line({.name = "a.jpg", .size = 1025}) << size(0, 1) << false;
    QTest::newRow("size 2.5 GB under 3000000 Ko")
        << line({.name = "a.mov", .size = 2500000000}) << size(0, 3000000) << true;
    // The copy is needed because replace() changes the string in place. An unreadable size fails
    // the criterion even though the minimum is 0.
    QTest::newRow("size field not a number") << QString(sunset).replace("|2000|", "|abc|") << size(0, 1000) << false;
    // A line cut short fails once its size is asked for; the next one is shorter still but passes,
    // since no criterion looks at the lacking fields.
    QTest::newRow("short record with a size criterion") << "/photos/a.jpg|1.jpg|x" << size(0, 1000) << false;
    QTest::newRow("short record, no criterion") << "/photos/a.jpg|1.jpg" << SearchFormValues() << true;
    const auto dates = [](QDate minimum, QDate maximum) {
        SearchFormValues v;
        v.useDate = true;
        v.minDate = minimum;
        v.maxDate = maximum;
        return v;
    };
    // Both end days count in full, from 00:00:00 on the first to 23:59:59 on the last.
    QTest::newRow("last day at 23:59") << line({.name = "a.jpg", .date = "14/07/2024 23:59:59"})
                                       << dates(QDate(2024, 7, 1), QDate(2024, 7, 14)) << true;
    QTest::newRow("first day at 00:00") << line({.name = "a.jpg", .date = "01/07/2024 00:00:00"})
                                        << dates(QDate(2024, 7, 1), QDate(2024, 7, 14)) << true;
    QTest::newRow("day after") << line({.name = "a.jpg", .date = "15/07/2024 00:00:00"})
                               << dates(QDate(2024, 7, 1), QDate(2024, 7, 14)) << false;
    // The range is wide enough to hold the day meant, so only the form of the date can make this
    // fail; the same goes for the next row.
    QTest::newRow("date in another form")
        << line({.name = "a.jpg", .date = "7/14/24 10:30"}) << dates(QDate(1900, 1, 1), QDate(2100, 1, 1)) << false;
    QTest::newRow("impossible date") << line({.name = "a.jpg", .date = "31/02/2024 10:30:00"})
                                     << dates(QDate(1900, 1, 1), QDate(2100, 1, 1)) << false;
    SearchFormValues morning;
    morning.useTime = true;
    morning.minTime = QTime(8, 0);
    morning.maxTime = QTime(10, 30);
    QTest::newRow("time at the maximum") << sunset << morning << true;
    // The row above took its own copy of the values, so they can be changed and used again. One
    // second less puts 10:30:00 outside.
    morning.maxTime = QTime(10, 29, 59);
    QTest::newRow("time after the maximum") << sunset << morning << false;
    SearchFormValues wide;
    wide.useWidth = true;
    wide.minWidth = 600;
    wide.maxWidth = 640;
    QTest::newRow("width at the maximum") << sunset << wide << true;
    // The width criterion stays on and still passes; the height of 480 alone fails, which shows
    // that all criteria must hold.
    wide.useHeight = true;
    wide.minHeight = 481;
    wide.maxHeight = 800;
    QTest::newRow("height below the minimum") << sunset << wide << false;
    SearchFormValues colours;
    colours.useColorDepth = true; // "2" .. "True Color", the dialog's default
    QTest::newRow("24-bit picture in the default colour range") << sunset << colours << true;
    // An empty class has index -1, below the lowest choice, so it fails even the widest range.
    QTest::newRow("no colour class (InvalidFile)") << line({.name = "a.jpg", .colors = ""}) << colours << false;
    // Index 3 covers both 32000 and 65000, while 256 has index 2 and falls below it.
    colours.minColorIndex = 3;
    colours.maxColorIndex = 3;
    QTest::newRow("32000 under 65000") << line({.name = "a.bmp", .colors = "32000"}) << colours << true;
    QTest::newRow("256 not under 65000") << line({.name = "a.bmp", .colors = "256"}) << colours << false;
}

void TestSearchCriteria::recordTests()
{
    QFETCH(QString, line);
    QFETCH(SearchFormValues, values);
    QFETCH(bool, expected);
    QCOMPARE(RecordMatcher(SearchCriteria::fromForm(values)).matches(line), expected);
}

void TestSearchCriteria::colourClassesCoverEveryStoredValue()
{
    const QStringList stored{"2", "16", "256", "32000", "65000", "16000000", "Unknown"};
    // Runs parallel to stored: 32000 shares index 3 with 65000, and "Unknown" shares 4 with
    // 16000000.
    const QList<int> expected{0, 1, 2, 3, 3, 4, 4};
    for (int i = 0; i < stored.size(); ++i)
        QCOMPARE(colorClassIndex(stored.at(i)), expected.at(i));
    QCOMPARE(colorClassIndex(u""), -1);
    // Five choices match the indexes 0 to 4 above; a new class must extend both.
    QCOMPARE(colorChoices().size(), 5);
}

// Makes a main() with a QCoreApplication, so no display is needed. The moc file follows because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestSearchCriteria)
#include "tst_searchcriteria.moc"
