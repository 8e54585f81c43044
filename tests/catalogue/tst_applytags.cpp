// Tags written into the selected records of a storage, and into the
// storages a selection's records came from.

#include "fileops/fileopsfixtures.h"

#include "catalogue/applytags.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Catalogue;
using namespace FileOps;
using namespace FileOpsFixtures;

namespace
{

/** The program's opener, counting how often each source storage is opened. */
class CountingOpener : public SourceOpener
{
public:
    // Passes the inner opener's result on unchanged. The count goes up before the attempt, so an
    // open that fails is counted as well.
    ChangeTarget *open(const QString &path) override
    {
        // operator[] creates a missing entry with 0, so the first open of a path leaves 1.
        ++opened[path];
        return m_opener.open(path);
    }
    bool finish() override { return m_opener.finish(); }
    QString errorString() const override { return m_opener.errorString(); }
    // Keys are the paths exactly as the caller spelled them. A test that compares this map also
    // checks that spelling.
    QMap<QString, int> opened;

private:
    StorageSourceOpener m_opener{making()};
};

// The order is categories, keywords, description, and each expected list in these tests follows
// it.
QStringList tagFieldsOf(const ThumbRecord &record)
{
    return {record.field(ThumbRecord::Categories), record.field(ThumbRecord::Keywords),
            record.field(ThumbRecord::Description)};
}

/** Every record of the storage at path: fields 12 to 14 by image file name. */
QMap<QString, QStringList> tagsOf(const QString &path)
{
    ThumbStorage storage;
    QMap<QString, QStringList> tags;
    // A storage that cannot be opened gives an empty map. Looking up a name in it yields an empty
    // list, not three empty strings, so such a failure cannot pass for untouched records.
    if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly))
        return tags;
    // The key is the file name without its folder. Two records with the same name would share one
    // entry and the later would win, so a storage read this way needs distinct names.
    for (int i = 0; i < storage.recordCount(); ++i)
        tags.insert(QFileInfo(storage.record(i).imagePath()).fileName(), tagFieldsOf(storage.record(i)));
    return tags;
}

} // namespace

class TestApplyTags : public QObject
{
    Q_OBJECT
private slots:
    void storesCleanFieldsAndKeepsTheOthers();
    void refusesValuesBeyondTheLimits();
    void selectionReachesEachSourceOnce();
    void severalSelectedStartEmptyAndAreOverwritten();
};

void TestApplyTags::storesCleanFieldsAndKeepsTheOthers()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"a.jpg", "b.jpg"});
    QVERIFY(!path.isEmpty());
    ThumbStorage storage;
    QVERIFY(storage.open(path));
    // Takes the whole raw record of a.jpg, so the check after tagging b.jpg covers its other
    // fields as well as the tags.
    const QString before = storage.records().at(0);
    StorageChangeTarget grid(storage, making());
    // The categories are out of order and the description holds a semicolon, two CR LF pairs and a
    // bar, so one call exercises sorting and cleaning together.
    TagValues values{{"Montagne", "Mer"}, {"soleil"}, "Première ligne; avec\r\nun | trait\r\nfin"};
    ApplyTagsResult result = ApplyTagsToSelection(grid, {1}, values, nullptr);
    QCOMPARE(result.status, TagsStatus::Ok);
    QCOMPARE(result.changed, 1);
    QCOMPARE(storage.records().at(0), before);
    // Closed before tagsOf() opens the same path again, so the checks below read the stored file
    // and not this object.
    QVERIFY(storage.close());

    const QMap<QString, QStringList> tags = tagsOf(path);
    // The semicolon became a full stop and each CR LF one space. The bar became a space between
    // the two already there, which makes three between "un" and "trait".
    QCOMPARE(tags.value("b.jpg"), QStringList({"Mer;Montagne", "soleil", "Première ligne. avec un   trait fin"}));
    QCOMPARE(tags.value("a.jpg"), QStringList({"", "", ""}));
    // Read back, the lists are two entries again.
    ThumbStorage reread;
    QVERIFY(reread.open(path, ThumbStorage::OpenMode::ReadOnly));
    QCOMPARE(TagValues::fromRecord(reread.record(1)).categories, QStringList({"Mer", "Montagne"}));
    QVERIFY(reread.close());

    // Empty lists and an empty memo clear the fields.
    QVERIFY(storage.open(path));
    StorageChangeTarget again(storage, making());
    // Both selected records count as changed, although the three fields of a.jpg were empty
    // already.
    QCOMPARE(ApplyTagsToSelection(again, {0, 1}, TagValues(), nullptr).changed, 2);
    QVERIFY(storage.close());
    QCOMPARE(tagsOf(path).value("b.jpg"), QStringList({"", "", ""}));
}

void TestApplyTags::refusesValuesBeyondTheLimits()
{
    QTemporaryDir dir;
    const QString path = folderStorage(dir.filePath(QStringLiteral("photos")), {"a.jpg"});
    QVERIFY(!path.isEmpty());
    ThumbStorage storage;
    QVERIFY(storage.open(path));
    // Copy of all raw records, compared after the three refusals to show that a refused call
    // writes nothing.
    const QStringList records = storage.records();
    StorageChangeTarget grid(storage, making());
    // One keyword more than the ten allowed. Without its first entry it serves below as a list
    // exactly at the limit.
    const QStringList eleven{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    QCOMPARE(ApplyTagsToSelection(grid, {0}, {{"a", "b", "c", "d", "e"}, {}, {}}, nullptr).status,
             TagsStatus::TooManyCategories);
    QCOMPARE(ApplyTagsToSelection(grid, {0}, {{}, eleven, {}}, nullptr).status, TagsStatus::TooManyKeywords);
    QCOMPARE(ApplyTagsToSelection(grid, {0}, {{}, {}, QString(256, u'x')}, nullptr).status,
             TagsStatus::DescriptionTooLong);
    QCOMPARE(storage.records(), records);
    // Four categories given twice in other letter case are four.
    QCOMPARE(
        ApplyTagsToSelection(grid, {0}, {{"a", "b", "c", "d", "A", "B"}, eleven.mid(1), QString(255, u'x')}, nullptr)
            .status,
        TagsStatus::Ok);
    // Of two spellings the first one given is kept, so the field has "a" and "b" in lower case.
    QCOMPARE(storage.record(0).field(ThumbRecord::Categories), QStringLiteral("a;b;c;d"));
    QVERIFY(storage.close());
}

void TestApplyTags::selectionReachesEachSourceOnce()
{
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one")) + u'/';
    const QString two = dir.filePath(QStringLiteral("two")) + u'/';
    // "a.jpg.png" begins with the name of a selected image. It is not in the selection, and it
    // would be tagged by mistake if records were matched by the start of their path.
    const QString storageOne = folderStorage(one, {"a.jpg", "a.jpg.png", "b.jpg", "c.jpg"});
    const QString storageTwo = folderStorage(two, {"d.jpg", "e.jpg", "f.jpg"});
    QVERIFY(!storageOne.isEmpty() && !storageTwo.isEmpty());
    const QString selectionPath = dir.filePath(QStringLiteral("choice.lts"));
    QVERIFY(
        selectionStorage(selectionPath, {storageOne, storageTwo},
                         {one + "a.jpg", one + "b.jpg", one + "c.jpg", two + "d.jpg", two + "e.jpg", two + "f.jpg"}));

    ThumbStorage selection;
    QVERIFY(selection.open(selectionPath));
    QCOMPARE(selection.recordCount(), 6);
    StorageChangeTarget grid(selection, making());
    CountingOpener opener;
    const TagValues values{{"Mer", "Montagne"}, {"plage", "soleil"}, "Vacances; été"};
    // Index 2, c.jpg, is left out. That selects two records from the first source and three from
    // the second.
    const ApplyTagsResult result = ApplyTagsToSelection(grid, {0, 1, 3, 4, 5}, values, &opener);
    QCOMPARE(result.status, TagsStatus::Ok);
    QCOMPARE(result.changed, 5);
    // All five changes also reached a source record: 2 in the first storage plus 3 in the second.
    QCOMPARE(result.changes.replayed, 5);
    QCOMPARE(result.changes.replaySkipped, 0);
    // One open per source, however many of its records are selected. Opening per record would show
    // 2 and 3 here.
    QCOMPARE(opener.opened, (QMap<QString, int>{{storageOne, 1}, {storageTwo, 1}}));
    QVERIFY(selection.close());

    const QStringList tagged{"Mer;Montagne", "plage;soleil", "Vacances. été"};
    const QStringList untouched{"", "", ""};
    // Comparing the whole map shows both that the selected records were tagged and that a.jpg.png
    // and c.jpg were left alone.
    QCOMPARE(tagsOf(storageOne),
             (QMap<QString, QStringList>{
                 {"a.jpg", tagged}, {"a.jpg.png", untouched}, {"b.jpg", tagged}, {"c.jpg", untouched}}));
    QCOMPARE(tagsOf(storageTwo), (QMap<QString, QStringList>{{"d.jpg", tagged}, {"e.jpg", tagged}, {"f.jpg", tagged}}));
    QCOMPARE(tagsOf(selectionPath).value("c.jpg"), untouched);
    QCOMPARE(tagsOf(selectionPath).value("a.jpg"), tagged);
}

void TestApplyTags::severalSelectedStartEmptyAndAreOverwritten()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"a.jpg", "b.jpg", "c.jpg"});
    QVERIFY(!path.isEmpty());
    ThumbStorage storage;
    QVERIFY(storage.open(path));
    StorageChangeTarget grid(storage, making());
    // The first two records get different tags and the third none, so the later start with several
    // records has conflicting values to deal with.
    QCOMPARE(ApplyTagsToSelection(grid, {0}, {{"Famille"}, {"anniversaire"}, "dix ans"}, nullptr).changed, 1);
    QCOMPARE(ApplyTagsToSelection(grid, {1}, {{"Mer"}, {}, "plage"}, nullptr).changed, 1);

    const TagEditStart single = EditSelectionStart(storage, {0}, 0);
    QVERIFY(single.single);
    QCOMPARE(single.fileName, QStringLiteral("a.jpg"));
    // absolutePath() returns the folder without a trailing slash, so one is added to match the
    // expected form.
    QCOMPARE(single.folder, QDir(folder).absolutePath() + u'/');
    QCOMPARE(single.values, (TagValues{{"Famille"}, {"anniversaire"}, "dix ans"}));

    const TagEditStart several = EditSelectionStart(storage, {0, 1, 2}, 1);
    QVERIFY(!several.single);
    QCOMPARE(several.selectedCount, 3);
    // With several records selected the editor starts empty; it neither merges their tags nor
    // takes those of one record.
    QCOMPARE(several.values, TagValues());
    // The empty description is written too, and it wipes "dix ans" and "plage". An empty value
    // means clear the field, not keep it.
    QCOMPARE(ApplyTagsToSelection(grid, {0, 1, 2}, {{"Ville"}, {"nuit"}, QString()}, nullptr).changed, 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(tagFieldsOf(storage.record(i)), QStringList({"Ville", "nuit", ""}));
    QVERIFY(storage.close());
}

QTEST_GUILESS_MAIN(TestApplyTags)
#include "tst_applytags.moc"
