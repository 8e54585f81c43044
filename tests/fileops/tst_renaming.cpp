// Renaming one file or a selection from the grid: the names chosen, the
// names refused, and the records following with their tags.

#include "fileopsfixtures.h"

#include "fileops/renaming.h"

#include <QTemporaryDir>
#include <QTest>

using namespace FileOps;
using namespace FileOpsFixtures;

namespace
{

// The record is edited in a local variable, so nothing reaches the storage until setRecord. A
// QVERIFY that fails here marks the test as failed but returns only from this helper, and the
// calling test runs on.
void setTags(ThumbStorage &storage, int index)
{
    ThumbRecord record = storage.record(index);
    record.setField(ThumbRecord::Categories, QStringLiteral("Mer;Montagne"));
    record.setField(ThumbRecord::Keywords, QStringLiteral("plage"));
    record.setField(ThumbRecord::Description, QStringLiteral("Le phare"));
    QVERIFY(storage.setRecord(index, record));
}

/** A user storage of count records (no pictures) naming files folder/f0.jpg ... that exist. */
bool recordsOfFiles(ThumbStorage &storage, const QString &folder, int count)
{
    // The folder must end in a slash, because the file name is simply appended to it. The first
    // failure returns false and leaves the files and records made so far in place.
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("f%1.jpg").arg(i);
        QFile file(path);
        // One byte is enough: the renaming tests need files that exist, not files that can be
        // decoded.
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return false;
        ThumbRecord record;
        record.setField(ThumbRecord::ImagePath, path);
        record.setField(ThumbRecord::StreamName, ThumbRecord::invalidFileName());
        if (!storage.insertRecord(-1, record))
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name. Each test works in its own temporary folder, so the tests do not depend on
// their order.
class TestRenaming : public QObject
{
    Q_OBJECT
private slots:
    void renamingOneFile_data();
    void renamingOneFile();
    void renamingASelectionNumbersFromTheFirstFreeName();
    void renamesAThousandAndRefusesMore_data();
    void renamesAThousandAndRefusesMore();
    void refusesWhenNoSelectedFileIsThere();
};

void TestRenaming::renamingOneFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<RenameStatus>("status");
    // The sorted listing expected afterwards. Its first name must be that of the tagged image,
    // since renamingOneFile looks up files.at(0) to check the tags; a new row whose renamed file
    // sorts after taken.jpg would break that.
    QTest::addColumn<QStringList>("files");
    QTest::newRow("the extension never changes")
        << "photo.gif" << RenameStatus::Done << QStringList({"photo.jpg", "taken.jpg"});
    QTest::newRow("a folder in the answer is dropped")
        << "../elsewhere/photo" << RenameStatus::Done << QStringList({"photo.jpg", "taken.jpg"});
    // The extension of the answer is replaced first, so "taken.png" becomes taken.jpg and meets
    // the existing file.
    QTest::newRow("a name taken") << "taken.png" << RenameStatus::Failed << QStringList({"IMG_1.jpg", "taken.jpg"});
    QTest::newRow("a \"|\" cannot be stored")
        << "a|b" << RenameStatus::Refused << QStringList({"IMG_1.jpg", "taken.jpg"});
    QTest::newRow("a line break cannot be stored")
        << "a\nb" << RenameStatus::Refused << QStringList({"IMG_1.jpg", "taken.jpg"});
    QTest::newRow("an empty answer") << "" << RenameStatus::Nothing << QStringList({"IMG_1.jpg", "taken.jpg"});
    // With its extension put back, the answer is the file's present name, which counts as taken.
    QTest::newRow("its own name") << "IMG_1" << RenameStatus::Failed << QStringList({"IMG_1.jpg", "taken.jpg"});
}

void TestRenaming::renamingOneFile()
{
    QFETCH(QString, answer);
    QFETCH(RenameStatus, status);
    QFETCH(QStringList, files);
    // Declared before the storage so that it is destroyed after it: the folder is removed only
    // once the storage object is gone.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"IMG_1.jpg", "taken.jpg"});
    QVERIFY(!path.isEmpty());
    ThumbStorage storage;
    QVERIFY(storage.open(path));
    setTags(storage, 0);
    StorageChangeTarget target(storage, making());
    const RenameOutcome outcome = RenameCurrentFile(target, 0, answer);
    QCOMPARE(outcome.status, status);
    // A message goes with Failed and Refused only; an empty answer is no error.
    QCOMPARE(outcome.error.isEmpty(), status == RenameStatus::Done || status == RenameStatus::Nothing);
    QCOMPARE(QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name), files);
    // The records name the files as they are; a renamed file keeps its tags.
    QStringList names = MakingFixtures::names(storage);
    // This sort is case sensitive, as is QDir::Name without QDir::IgnoreCase, so both lists have
    // the same order and can be compared whole.
    names.sort();
    QCOMPARE(names, files);
    const int renamed = storage.findImage(folder + files.at(0));
    QVERIFY(renamed >= 0);
    QCOMPARE(storage.record(renamed).field(ThumbRecord::Categories), QStringLiteral("Mer;Montagne"));
    QCOMPARE(storage.record(renamed).field(ThumbRecord::Keywords), QStringLiteral("plage"));
    QCOMPARE(storage.record(renamed).field(ThumbRecord::Description), QStringLiteral("Le phare"));
    // The picture must survive the rename along with the text fields.
    QVERIFY(storage.record(renamed).hasStream());
}

void TestRenaming::renamingASelectionNumbersFromTheFirstFreeName()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"b.jpg", "a.jpg", "c.JPG", "d.jpeg", "vacances1.JPG"});
    ThumbStorage storage;
    QVERIFY(storage.open(path));
    // Index 1 is a.jpg, the second name given to folderStorage.
    setTags(storage, 1);
    StorageChangeTarget target(storage, making());
    // vacances1.JPG stays out of the selection, so its name remains taken while the others are
    // numbered.
    target.selectImages({folder + "b.jpg", folder + "a.jpg", folder + "c.JPG", folder + "d.jpeg"});
    const RenameSelection selection = PrepareRenameSelection(target);
    QCOMPARE(selection.status, RenameStatus::Done);
    // Each extension is numbered on its own, from the first free number.
    const RenameOutcome outcome = RenameSelectedFiles(target, selection, QStringLiteral("albums/vacances.png"));
    QCOMPARE(outcome.status, RenameStatus::Done);
    // The answer loses its folder and its extension, and each file keeps its own extension in
    // capitals. Numbers follow the order b, a, c: number 1 is taken for JPG, so they get 2, 3 and
    // 4, while d.jpeg starts at 1 among the JPEG names.
    QCOMPARE(outcome.newPaths,
             QStringList({folder + "vacances2.JPG", folder + "vacances3.JPG", folder + "vacances4.JPG",
                          folder + "vacances1.JPEG"}));
    QCOMPARE(QDir(folder).entryList({"vacances*"}, QDir::Files, QDir::Name),
             QStringList({"vacances1.JPEG", "vacances1.JPG", "vacances2.JPG", "vacances3.JPG", "vacances4.JPG"}));
    // a.jpg was the second JPG to be numbered, hence 3; its description must have come with it.
    const int tagged = storage.findImage(folder + "vacances3.JPG");
    QVERIFY(tagged >= 0);
    QCOMPARE(storage.record(tagged).field(ThumbRecord::Description), QStringLiteral("Le phare"));
    QCOMPARE(storage.recordCount(), 5);
}

void TestRenaming::renamesAThousandAndRefusesMore_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<RenameStatus>("status");
    // The two rows sit on either side of the limit: 1000 is the largest selection accepted.
    QTest::newRow("1000") << 1000 << RenameStatus::Done;
    QTest::newRow("1001") << 1001 << RenameStatus::TooManySelected;
}

void TestRenaming::renamesAThousandAndRefusesMore()
{
    QFETCH(int, selected);
    QFETCH(RenameStatus, status);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    ThumbStorage storage;
    // The storage file lies in the same folder as the images, but its name does not match the
    // "lot*" filter used for counting below.
    QVERIFY(storage.createUserStorage(folder + "many.lta", 32, true));
    QVERIFY(recordsOfFiles(storage, folder, selected));
    StorageChangeTarget target(storage, making());
    for (int i = 0; i < selected; ++i)
        target.setSelected(i, true);
    const RenameSelection selection = PrepareRenameSelection(target);
    QCOMPARE(selection.status, status);
    // Called even when the selection was refused: passing on such a selection must rename nothing
    // and report Nothing.
    const RenameOutcome outcome = RenameSelectedFiles(target, selection, QStringLiteral("lot"));
    const QStringList renamed = QDir(folder).entryList({"lot*"}, QDir::Files);
    if (status == RenameStatus::Done) {
        QCOMPARE(outcome.newPaths.size(), selected);
        QCOMPARE(renamed.size(), selected);
        QCOMPARE(storage.recordCount(), selected);
        // No "lot" name exists beforehand, so the numbers run from 1 to 1000 without a gap.
        QVERIFY(storage.findImage(folder + "lot1000.JPG") >= 0);
    } else {
        QVERIFY(renamed.isEmpty());
        QCOMPARE(outcome.status, RenameStatus::Nothing);
    }
}

void TestRenaming::refusesWhenNoSelectedFileIsThere()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(folder + "gone.lta", 32, true));
    QVERIFY(recordsOfFiles(storage, folder, 2));
    // Only the files go; their records stay and can still be selected.
    QVERIFY(QFile::remove(folder + "f0.jpg") && QFile::remove(folder + "f1.jpg"));
    StorageChangeTarget target(storage, making());
    target.setSelected(0, true);
    target.setSelected(1, true);
    QCOMPARE(PrepareRenameSelection(target).status, RenameStatus::NoFilePresent);
    target.setSelected(1, false);
    // The one file still selected is missing too, yet the status is not NoFilePresent: the size of
    // the selection is judged before the files.
    QCOMPARE(PrepareRenameSelection(target).status, RenameStatus::Nothing); // fewer than two
}

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestRenaming)
#include "tst_renaming.moc"
