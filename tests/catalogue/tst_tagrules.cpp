// The rules of tags: cleaning, the assigned lists' limits and order, and the
// known lists with their files.

#include "catalogue/tagrules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Catalogue;

// The tests need no storage: they call the rules on plain strings and lists, and only the last one
// touches files, in a temporary folder of its own.
class TestTagRules : public QObject
{
    Q_OBJECT
private slots:
    void cleansText_data();
    void cleansText();
    void assignedListsKeepTheirLimitsAndOrder();
    void knownListsRefuseBadEntries_data();
    void knownListsRefuseBadEntries();
    void knownListsSurviveARestart();
};

void TestTagRules::cleansText_data()
{
    // Each text has two expected results, one cleaned as a description and one cleaned as a list.
    // They differ only in the semicolon, which separates entries in a list and must survive there.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("list");
    // CR LF counts as one break and gives one space, not two. The bar turns into a space between
    // two others, so three stand between "le" and "soir".
    QTest::newRow("three lines, CR LF") << "Plage; soleil\r\nle | soir\r\nfin"
                                        << "Plage. soleil le   soir fin"
                                        << "Plage; soleil le   soir fin";
    QTest::newRow("three lines, LF") << "un\ndeux\nt;rois"
                                     << "un deux t.rois"
                                     << "un deux t;rois";
    // A tab and a CR without LF are each replaced by one space.
    QTest::newRow("tab and lone CR") << "a\tb\rc"
                                     << "a b c"
                                     << "a b c";
    QTest::newRow("nothing to clean") << "Vacances d'été"
                                      << "Vacances d'été"
                                      << "Vacances d'été";
}

void TestTagRules::cleansText()
{
    QFETCH(QString, text);
    QFETCH(QString, description);
    QFETCH(QString, list);
    QCOMPARE(CleanTagText(text), description);
    QCOMPARE(cleanTagList(text), list);
    QVERIFY(!CleanTagText(text).contains(u'|') && !CleanTagText(text).contains(u'\n'));
}

void TestTagRules::assignedListsKeepTheirLimitsAndOrder()
{
    QStringList categories;
    // assignTag() changes the list in place and puts the new entry at its sorted position. "Mer"
    // is assigned second but comes first in the joined text.
    QCOMPARE(assignTag(&categories, "Montagne", TagKind::Category), AssignStatus::Added);
    QCOMPARE(assignTag(&categories, "Mer", TagKind::Category), AssignStatus::Added);
    QCOMPARE(joinTags(categories), QStringLiteral("Mer;Montagne"));
    QCOMPARE(splitTags(joinTags(categories)), categories);
    // An empty field gives no entries. A plain split at the semicolon would return one empty
    // entry.
    QCOMPARE(splitTags(QString()), QStringList());
    // Letter case is ignored when looking for duplicates. The list keeps its first spelling,
    // "Mer", as the comparison with four entries below confirms.
    QCOMPARE(assignTag(&categories, "mer", TagKind::Category), AssignStatus::AlreadyAssigned);
    QCOMPARE(assignTag(&categories, "Famille", TagKind::Category), AssignStatus::Added);
    // With three, a fourth fits; the fifth is refused and the list stays.
    QCOMPARE(assignTag(&categories, "ville", TagKind::Category), AssignStatus::Added);
    const QStringList four = categories;
    QCOMPARE(four, QStringList({"Famille", "Mer", "Montagne", "ville"}));
    // "Zoo" is not in the list, so the refusal can only come from the limit of four.
    QCOMPARE(assignTag(&categories, "Zoo", TagKind::Category), AssignStatus::LimitReached);
    QCOMPARE(categories, four);

    QStringList keywords;
    for (int i = 0; i < MaxKeywords; ++i)
        QCOMPARE(assignTag(&keywords, QStringLiteral("mot%1").arg(QChar(u'a' + i)), TagKind::Keyword),
                 AssignStatus::Added);
    QCOMPARE(assignTag(&keywords, "eleventh", TagKind::Keyword), AssignStatus::LimitReached);
    QCOMPARE(keywords.size(), MaxKeywords);
    // Only the last of the message keys is checked. It names the limit of its kind, 10 for
    // keywords and 4 for categories.
    QCOMPARE(limitMessageKeys(TagKind::Keyword).last(), QStringLiteral("CannotAssignMoreThan10Keywords"));
    QCOMPARE(limitMessageKeys(TagKind::Category).last(), QStringLiteral("CannotAssignMoreThan4Categories"));
}

void TestTagRules::knownListsRefuseBadEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<EntryStatus>("status");
    QTest::newRow("case duplicate") << "MER" << EntryStatus::AlreadyExists;
    // "ÉTÉ" must match the known "été", so the comparison has to fold accented letters too, not
    // just A to Z.
    QTest::newRow("accented case duplicate") << "ÉTÉ" << EntryStatus::AlreadyExists;
    // A semicolon or a bar in a name is refused outright, whereas cleaning a description replaces
    // it.
    QTest::newRow("semicolon") << "Mer;Soleil" << EntryStatus::ForbiddenCharacter;
    QTest::newRow("bar") << "a|b" << EntryStatus::ForbiddenCharacter;
    QTest::newRow("empty") << "" << EntryStatus::Empty;
    QTest::newRow("new") << "Neige" << EntryStatus::Ok;
}

void TestTagRules::knownListsRefuseBadEntries()
{
    QFETCH(QString, name);
    QFETCH(EntryStatus, status);
    // Both kinds follow the same rules. Each pass starts with a fresh object holding two entries.
    for (const TagKind kind : {TagKind::Category, TagKind::Keyword}) {
        KnownTags known;
        known.setList(kind, {"été", "Mer"});
        QCOMPARE(known.add(kind, name), status);
        // A refused name leaves the two entries as they were; an accepted one makes three.
        QCOMPARE(known.list(kind).size(), status == EntryStatus::Ok ? 3 : 2);
    }
    QCOMPARE(KnownTags::messageKeys(EntryStatus::ForbiddenCharacter).first(), QStringLiteral("TextCannotContain"));
}

void TestTagRules::knownListsSurviveARestart()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    {
        KnownTags known;
        // Loading from a folder that does not exist is no error and leaves the lists empty.
        known.load(data); // nothing there yet
        QVERIFY(known.list(TagKind::Category).isEmpty());
        int index = -1;
        QCOMPARE(known.add(TagKind::Category, "montagne", &index), EntryStatus::Ok);
        QCOMPARE(known.add(TagKind::Category, "Mer", &index), EntryStatus::Ok);
        // add() reports the sorted position of the new entry: "Mer" goes in front of "montagne",
        // so its index is 0.
        QCOMPARE(index, 0);
        QCOMPARE(known.add(TagKind::Keyword, "soleil"), EntryStatus::Ok);
        QCOMPARE(known.add(TagKind::Keyword, "Plage"), EntryStatus::Ok);
        // indexOf() ignores letter case as add() does, and finds "soleil". Removing it before
        // saving lets the reload below show that it is gone from the file too.
        QVERIFY(known.removeAt(TagKind::Keyword, known.indexOf(TagKind::Keyword, "SOLEIL")));
        // The test never creates the data folder, so save() has to do it.
        QVERIFY(known.save(data));
    }
    QFile categories(data + QStringLiteral("/CData.Dat"));
    // Opened without the text flag, so the CR LF pairs reach the comparison as they are on disk.
    // Each entry ends with one, the last included.
    QVERIFY(categories.open(QIODevice::ReadOnly));
    QCOMPARE(categories.readAll(), QByteArray("Mer\r\nmontagne\r\n"));
    KnownTags again;
    again.load(data);
    QCOMPARE(again.list(TagKind::Category), QStringList({"Mer", "montagne"}));
    QCOMPARE(again.list(TagKind::Keyword), QStringList({"Plage"}));
}

QTEST_GUILESS_MAIN(TestTagRules)
#include "tst_tagrules.moc"
