/*
 * Checks the separated-field, list and mask functions, mostly from tables: a slot ending in _data
 * fills the rows, and Qt Test runs the slot of the same base name once per row, where QFETCH reads
 * the columns by name and type. MatchesMask is tested in three ways: against fixed rows, against a
 * plain recursion on random input, and on a long text where backtracking would be too slow. The
 * recursion serves as the reference for the star rules, so a change to those rules has to be made
 * there and in the rows as well.
 */
#include "util/kovexstrutil.h"

#include <QRandomGenerator>
#include <QTest>

using namespace KovexStrUtil;

namespace
{

// The matching rule written as the plain recursion it is defined by; the
// tabulated MatchesMask must give the same answers.
bool naiveMatch(const QString &text, qsizetype i, const QString &mask, qsizetype j)
{
    // A single star left at the end of the mask accepts whatever remains, even nothing. It has to
    // be tested before the end of the text: "a" with "a*" is accepted here at i = 1, j = 1, while
    // "a**" leaves "**", goes on to the next test and fails.
    if (mask.mid(j) == QLatin1String("*"))
        return true;
    if (i == text.size())
        return j == mask.size();
    // Text is left but the mask is used up. This also keeps mask[j] below within range.
    if (j == mask.size())
        return false;
    // The star either takes nothing, so the mask moves on, or takes one character and stays in
    // place for the next. The two branches at each step make the cost grow steeply with the number
    // of stars.
    if (mask[j] == QLatin1Char('*'))
        return naiveMatch(text, i, mask, j + 1) || naiveMatch(text, i + 1, mask, j);
    // One question mark takes one UTF-16 unit here, and letters are compared exactly. The
    // recursion is therefore a valid reference only for case-sensitive matching of text without
    // surrogate pairs.
    if (mask[j] == QLatin1Char('?') || mask[j] == text[i])
        return naiveMatch(text, i + 1, mask, j + 1);
    return false;
}

} // namespace

/** Separated fields, string lists and wildcard masks. */
class KovexStrUtilTest : public QObject
{
    Q_OBJECT

private slots:
    void extractField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        // Indexes count from 0, so "a|b||d" has the fields a, b, an empty one and d. An index out
        // of range gives the same empty string as an empty field, so the result alone does not
        // tell them apart.
        QTest::newRow("first") << "a|b||d" << 0 << "a";
        QTest::newRow("second") << "a|b||d" << 1 << "b";
        QTest::newRow("empty between separators") << "a|b||d" << 2 << "";
        QTest::newRow("last") << "a|b||d" << 3 << "d";
        QTest::newRow("past the end") << "a|b||d" << 7 << "";
        QTest::newRow("negative") << "a|b||d" << -1 << "";
        QTest::newRow("empty text") << "" << 0 << "";
        QTest::newRow("leading separator") << "|x" << 0 << "";
        QTest::newRow("after a trailing separator") << "x|" << 1 << "";
        QTest::newRow("invalid file record") << "/photos/a.jpg|InvalidFile|01/02/2003 04:05:06|0" << 1 << "InvalidFile";
        QTest::newRow("record past the last field") << "/photos/a.jpg|InvalidFile" << 15 << "";
    }

    void extractField()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, field);
        QCOMPARE(ExtractField(text, '|', index), field);
    }

    void extractToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("rest");
        QTest::newRow("middle") << "a;b;c"
                                << "a"
                                << "b;c";
        QTest::newRow("no separator") << "abc"
                                      << "abc"
                                      << "";
        QTest::newRow("leading separator") << ";b"
                                           << ""
                                           << "b";
        // "a;" and "a" both give the token "a" and an empty rest, so a final separator leaves no
        // trace.
        QTest::newRow("trailing separator") << "a;"
                                            << "a"
                                            << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void extractToken()
    {
        QFETCH(QString, text);
        QFETCH(QString, token);
        QFETCH(QString, rest);
        // ExtractToken cuts the token and its separator off text itself, so the rest can only be
        // compared after this call.
        QCOMPARE(ExtractToken(text, ';'), token);
        QCOMPARE(text, rest);
    }

    void splitToStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("trailing separator adds nothing") << "a;b;" << QStringList{"a", "b"};
        // An empty token ends the list, so the "b" after the double separator is lost.
        QTest::newRow("stops at the first empty token") << "a;;b" << QStringList{"a"};
        QTest::newRow("tags") << "mer;;montagne" << QStringList{"mer"};
        QTest::newRow("leading separator gives nothing") << ";a;b" << QStringList{};
        QTest::newRow("one item") << "a" << QStringList{"a"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("drive roots") << "/;/home/;/media/cd/;" << QStringList{"/", "/home/", "/media/cd/"};
    }

    void splitToStrings()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        // The list starts with an item so that the rows expecting an empty list fail if the old
        // contents are kept.
        QStringList list{"left over"};
        SplitToStrings(text, ';', list);
        QCOMPARE(list, items);
    }

    void joinStrings_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty list") << QStringList{} << "";
        QTest::newRow("one") << QStringList{"a"} << "a";
        QTest::newRow("several") << QStringList{"a", "b", "c"} << "a;b;c";
        // No separator is written while the joined text is still empty, so the result is "b" and
        // not ";b".
        QTest::newRow("empty first item adds no separator") << QStringList{"", "b"} << "b";
        // Joining and splitting are not inverses when items are empty: "a;;b" splits back to "a"
        // alone.
        QTest::newRow("empty middle item") << QStringList{"a", "", "b"} << "a;;b";
        QTest::newRow("empty last item") << QStringList{"a", ""} << "a;";
    }

    void joinStrings()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QCOMPARE(JoinStrings(';', items), text);
    }

    void matchesMask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star word star, any case") << "Sunset.JPG"
                                                  << "*SUN*" << false << true;
        QTest::newRow("question mark") << "abc"
                                       << "a?c" << false << true;
        QTest::newRow("question mark needs a character") << "ab"
                                                         << "a?c" << false << false;
        QTest::newRow("star matches the empty text") << ""
                                                     << "*" << false << true;
        QTest::newRow("a* matches a") << "a"
                                      << "a*" << false << true;
        QTest::newRow("a** does not match a") << "a"
                                              << "a**" << false << false;
        QTest::newRow("** does not match the empty text") << ""
                                                          << "**" << false << false;
        // The first star takes nothing and the second, now last in the mask, takes "ab". With an
        // empty text the first star is not last, so that row fails.
        QTest::newRow("** matches a text") << "ab"
                                           << "**" << false << true;
        QTest::newRow("empty mask, empty text") << ""
                                                << "" << false << true;
        QTest::newRow("empty mask, some text") << "x"
                                               << "" << false << false;
        QTest::newRow("extension mask") << "photo.jpeg"
                                        << "*.jp*g" << false << true;
        QTest::newRow("extension mask fails") << "photo.png"
                                              << "*.jp*g" << false << false;
        QTest::newRow("case sensitive refuses") << "Sunset.jpg"
                                                << "*SUN*" << true << false;
        QTest::newRow("case sensitive accepts") << "SUNset.jpg"
                                                << "*SUN*" << true << true;
        QTest::newRow("accented letters, any case") << "Été à la mer"
                                                    << "ÉTÉ*MER" << false << true;
        // The emoji is two UTF-16 units, which makes the text four units long; comparing unit by
        // unit would need two question marks.
        QTest::newRow("question mark takes a whole character") << "a\U0001F600c"
                                                               << "a?c" << true << true;
        // The 280 question marks take 280 of the 300 x, the star takes the other 20 and the y
        // matches itself.
        QTest::newRow("longer than 255 characters")
            << QString(300, 'x') + "y" << QString(280, '?') + "*y" << true << true;
    }

    void matchesMask()
    {
        QFETCH(QString, text);
        QFETCH(QString, mask);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, matches);
        QCOMPARE(MatchesMask(text, mask, caseSensitive), matches);
    }

    // Random short texts and masks: the same answers as the plain recursion.
    void matchesMaskLikeTheRecursion()
    {
        // The fixed seed gives the same pairs on every run, so a failure can be repeated.
        QRandomGenerator random(20240601);
        const QString textAlphabet = "ab";
        const QString maskAlphabet = "ab*?";
        for (int round = 0; round < 5000; ++round) {
            QString text, mask;
            // Lengths run from 0 to 6: empty texts and masks occur, and the recursion stays cheap.
            for (int i = int(random.bounded(7)); i > 0; --i)
                text += textAlphabet[int(random.bounded(2))];
            for (int i = int(random.bounded(7)); i > 0; --i)
                mask += maskAlphabet[int(random.bounded(4))];
            QVERIFY2(MatchesMask(text, mask, true) == naiveMatch(text, 0, mask, 0), qPrintable(text + " / " + mask));
        }
    }

    // A mask that makes the plain recursion backtrack without end is decided at once.
    void manyStarsDoNotBacktrack()
    {
        const QString text(2000, 'a');
        // There is no b in the text, so a backtracking matcher would try every way of sharing out
        // the letters among the stars before giving up.
        QVERIFY(!MatchesMask(text, "*a*a*a*a*a*a*a*a*a*a*a*b", true));
        // With a final b the same mask matches, which shows that the refusal above does not come
        // from the length.
        QVERIFY(MatchesMask(text + "b", "*a*a*a*a*a*a*a*a*a*a*a*b", true));
    }
};

QTEST_GUILESS_MAIN(KovexStrUtilTest)
#include "tst_kovexstrutil.moc"
