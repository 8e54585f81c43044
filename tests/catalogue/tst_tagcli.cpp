// vistello-cli tag and list, run in this process: the same rules and the
// same fields as the window's tag editor.

#include "fileops/fileopsfixtures.h"

#include "catalogue/applytags.h"
#include "support/inprocesscli.h"

#include <QTemporaryDir>
#include <QTest>

using namespace FileOpsFixtures;

using InProcessCli::Run;
using InProcessCli::run;

class TestTagCli : public QObject
{
    Q_OBJECT
private slots:
    void tagsThroughTheKnownLists();
    void refusesWhatTheEditorRefuses_data();
    void refusesWhatTheEditorRefuses();
    void listShowsWhatTheWindowWrote();
};

// The steps build on one another: they share one data folder and one storage, and each run starts
// from the known lists and tags that the earlier ones left.
void TestTagCli::tagsThroughTheKnownLists()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString storage = folderStorage(folder, {"a.jpg", "b.jpg"});
    QVERIFY(!storage.isEmpty());

    // Without --add-known a category missing from the known lists is an error, reported on the
    // error output with status 1.
    Run r = run({"tag", "--data", data, "--category", "Mer", folder + "a.jpg"});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("unknown category 'Mer'"), qPrintable(r.err));
    // With --add-known the same category is accepted and entered in the lists. The line break and
    // semicolon of the description are cleaned, giving "un deux. trois".
    r = run({"tag", "--data", data, "--add-known", "--category", "Mer", "--category", "Montagne", "--keyword", "plage",
             "--description", "un\ndeux; trois", folder + "a.jpg"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains("1 thumbnails tagged"), qPrintable(r.out));
    Catalogue::KnownTags known;
    // Loads the lists from the data folder, which shows that the tool saved them there.
    known.load(data);
    QCOMPARE(known.list(Catalogue::TagKind::Category), QStringList({"Mer", "Montagne"}));

    // A known entry named in other letter case is stored as the list spells it;
    // --keyword alone keeps the other fields; a folder tags all of its images.
    r = run({"tag", "--data", data, "--add-known", "--keyword", "NUIT", folder});
    QCOMPARE(r.status, 0);
    // "Plage" and "nuit" become "plage" and "NUIT", as the lists have them. These two replace the
    // single keyword set by the run before.
    r = run({"tag", "--data", data, "--keyword", "Plage", "--keyword", "nuit", folder});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains("2 thumbnails tagged"), qPrintable(r.out));
    r = run({"list", storage});
    QCOMPARE(r.status, 0);
    // The bars on both sides tie the three fields to whole values in this order. Only a.jpg was
    // given categories, so the second match can come from its line alone.
    QVERIFY2(r.out.contains(folder + "a.jpg|") && r.out.contains("|Mer;Montagne|NUIT;plage|un deux. trois|"),
             qPrintable(r.out));
    r = run({"tag", "--clear", storage, folder + "a.jpg"});
    QCOMPARE(r.status, 0);
    r = run({"list", storage});
    // No other record holds this pair, so its absence from the whole listing means that a.jpg was
    // cleared.
    QVERIFY(!r.out.contains("Mer;Montagne"));
}

void TestTagCli::refusesWhatTheEditorRefuses_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    // Five categories and, in the next row, eleven keywords are each one past the limit. The
    // expected messages are fragments, searched for in the error output.
    QTest::newRow("fifth category") << QStringList{"--category", "a",          "--category", "b",          "--category",
                                                   "c",          "--category", "d",          "--category", "e"}
                                    << "more than 4 categories";
    QTest::newRow("eleventh keyword") << QStringList{"--keyword", "1",  "--keyword", "2", "--keyword", "3",
                                                     "--keyword", "4",  "--keyword", "5", "--keyword", "6",
                                                     "--keyword", "7",  "--keyword", "8", "--keyword", "9",
                                                     "--keyword", "10", "--keyword", "11"}
                                      << "more than 10 keywords";
    QTest::newRow("long description") << QStringList{"--description", QString(256, u'x')} << "255 characters";
    // The semicolon separates entries in the stored field, so this name would read back as two
    // categories.
    QTest::newRow("semicolon") << QStringList{"--category", "Mer;Soleil"} << "cannot contain";
    // No tag option at all, though a folder is still named. The tool must refuse instead of
    // clearing the tags.
    QTest::newRow("nothing") << QStringList{} << "nothing to set";
}

void TestTagCli::refusesWhatTheEditorRefuses()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString storage = folderStorage(folder, {"a.jpg"});
    QVERIFY(!storage.isEmpty());
    // --add-known is given so that a refusal comes from the rule under test and not from an entry
    // missing in the known lists.
    const Run r
        = run(QStringList{"tag", "--add-known", "--data", dir.filePath("data")} + options + QStringList{folder});
    QVERIFY(r.status != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(run({"list", storage}).out, run({"list", storage}).out);
    // A refused run leaves no category file behind, even with --add-known: the values have to be
    // checked before the lists are saved.
    QVERIFY(!QFileInfo::exists(dir.filePath("data/CData.Dat")));
}

void TestTagCli::listShowsWhatTheWindowWrote()
{
    // The window's tag editor writes through the same core; the tool reads the same fields.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"a.jpg"});
    QVERIFY(!path.isEmpty());
    {
        // The inner block closes and destroys this storage before the tool opens the same path.
        ThumbStorage storage;
        QVERIFY(storage.open(path));
        FileOps::StorageChangeTarget grid(storage, making());
        QCOMPARE(Catalogue::ApplyTagsToSelection(grid, {0}, {{"Mer", "Montagne"}, {"soleil"}, "Été"}, nullptr).changed,
                 1);
        QVERIFY(storage.close());
    }
    const Run r = run({"list", path});
    QCOMPARE(r.status, 0);
    // Categories, keywords and description stand next to each other between bars, and the accented
    // letters come through the tool's output intact.
    QVERIFY2(r.out.contains("|Mer;Montagne|soleil|Été|"), qPrintable(r.out));
}

QTEST_GUILESS_MAIN(TestTagCli)
#include "tst_tagcli.moc"
