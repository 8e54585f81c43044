// vistello-cli search: the window's search over the data folder's catalogue,
// one line per result or a selection storage.

#include "searchfixture.h"
#include "support/inprocesscli.h"

#include "browse/catalogue.h"
#include "browse/folderplacement.h"
#include "platform/fake/fakevolumetable.h"

#include <QTemporaryDir>
#include <QTest>

using SearchFixture::Image;

// Runs the search command inside the test process and checks its exit status, printed lines and
// written selection. The first test builds two folder storages and a catalogue in a temporary
// directory, then makes four searches over them; the last reads the selection the third wrote, so
// their order matters. The second is driven by rows of arguments that must be refused.
class TestSearchCli : public QObject
{
    Q_OBJECT
private slots:
    void listsAndWritesResults();
    void refusesBadOptions_data();
    void refusesBadOptions();
};

void TestSearchCli::listsAndWritesResults()
{
    QTemporaryDir dir;
    Platform::FakeVolumeTable volumes;
    // Declared after the table it points to, so it is destroyed first and never outlives it.
    const Platform::ScopedVolumeTable installed(&volumes);
    const QString data = dir.filePath("Data") + u'/';
    const QString fixed = dir.filePath("photos") + u'/';
    const QString cd = dir.filePath("cd") + u'/';
    QDir().mkpath(cd);
    volumes.addVolume(cd, Platform::DriveType::CdRom, "VACANCES", "CD00CAFE");
    QVERIFY(SearchFixture::writeStorage(fixed + Browse::FolderStorageName, fixed,
                                        {{.name = "Sunset.JPG", .categories = "Mer", .size = 900},
                                         {.name = "Dune.jpg", .categories = "Mer", .size = 5000}},
                                        "System", "0000F1ED", 3));
    QVERIFY(SearchFixture::writeStorage(data + "5ZZBrwse1.LTB", cd, {{.name = "sunrise.png", .categories = "Montagne"}},
                                        "VACANCES", "CD00CAFE", 5));
    // Only the volume goes: sunrise.png still lies in the cd folder, so "absent" below comes from
    // the volume table and not from a missing file.
    volumes.removeVolume(cd);
    Browse::Catalogue catalogue;
    Browse::CatalogueEntry fixedEntry{fixed, Browse::FolderStorageName, "System", "3", "0000F1ED", ""};
    Browse::CatalogueEntry cdEntry{cd, "5ZZBrwse1.LTB", "VACANCES", "5", "CD00CAFE", ""};
    catalogue.addEntry(fixedEntry);
    catalogue.addEntry(cdEntry);
    QVERIFY(catalogue.save(data + Browse::Catalogue::FileName));

    InProcessCli::Run run = InProcessCli::run({"search", "--data", data, "--name", "sun"});
    QCOMPARE(run.status, 0);
    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Sorting frees the check from the order of results; "cd/" then comes before "photos/".
    lines.sort();
    QCOMPARE(lines, QStringList({cd + "sunrise.png\tVACANCES\tabsent", fixed + "Sunset.JPG\tSystem\tpresent"}));
    // The count of records read includes Dune.jpg, which was tested but did not match.
    QVERIFY2(run.err.contains("2 found, 3 records read in 2 storages"), qPrintable(run.err));

    // Only the fixed disk, and a size criterion in Ko.
    run = InProcessCli::run(
        {"search", "--data", data, "--category", "mer;montagne", "--fixed-only", "--max-size", "1"});
    // 1 Ko is 1024 bytes, so Sunset.JPG at 900 passes and Dune.jpg at 5000 does not.
    QCOMPARE(run.out, fixed + "Sunset.JPG\tSystem\tpresent\n");

    // A folder path selects that folder's entry alone; the results go into a selection.
    const QString output = dir.filePath("found.lts");
    run = InProcessCli::run({"search", "--data", data, "--in", cd, "--output", output});
    QCOMPARE(run.status, 0);
    // With --output nothing is printed for the results.
    QCOMPARE(run.out, QString());
    QCOMPARE(SearchFixture::imagePaths(output), QStringList({cd + "sunrise.png"}));

    // One storage file instead of the catalogue.
    run = InProcessCli::run({"search", "--current", output, "--types", "*.png"});
    QCOMPARE(run.out, cd + "sunrise.png\tVACANCES\tabsent\n");
}

void TestSearchCli::refusesBadOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("size not a number") << QStringList{"--max-size", "big"};
    QTest::newRow("unknown colours") << QStringList{"--min-colors", "12"};
    // Records store their dates in this day/month/year order, yet the option refuses it.
    QTest::newRow("date in another form") << QStringList{"--from", "14/07/2024"};
    QTest::newRow("output not a selection") << QStringList{"--output", "x.ltb"};
    QTest::newRow("positional argument") << QStringList{"photos"};
}

void TestSearchCli::refusesBadOptions()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    // The row's arguments follow a well-formed --data, so the refusal is due to them.
    const InProcessCli::Run run = InProcessCli::run(QStringList{"search", "--data", dir.path()} + arguments);
    QCOMPARE(run.status, 2);
    QVERIFY(run.err.contains("search --help"));
}

QTEST_GUILESS_MAIN(TestSearchCli)
#include "tst_searchcli.moc"
