// The change list applied to a storage and replayed on the storages a
// selection's records came from, without a window.

#include "fileopsfixtures.h"

#include "fileops/applychanges.h"
#include "fileops/performfileop.h"

#include <QTemporaryDir>
#include <QTest>

using namespace FileOps;
using namespace FileOpsFixtures;

namespace
{

// Writes each callback down as one short string in the order received, so a test can compare a
// whole run with a single list, order included.
class RecordingHost : public ChangeHost
{
public:
    void changesStarted(int entries) override { calls.append(QStringLiteral("started %1").arg(entries)); }
    void showLongUpdateBanner() override { calls.append(QStringLiteral("banner")); }
    void replayStarted(int lines) override { calls.append(QStringLiteral("replay %1").arg(lines)); }
    void replayProgress(int percent, const QString &storage) override
    {
        // The inner path() drops the storage's file name and the outer fileName() keeps the last
        // folder: ".../one/ZZBrwse.ltb" becomes "one". The expected text then does not depend on
        // the temporary folder's name.
        calls.append(
            QStringLiteral("progress %1 %2").arg(percent).arg(QFileInfo(QFileInfo(storage).path()).fileName()));
    }
    void changesFinished() override { calls.append(QStringLiteral("finished")); }
    QStringList calls;
};

// Changes a copy of the record and stores it back whole, so the other fields keep their values. A
// failing QVERIFY marks the test as failed but returns only from this helper; the calling test
// goes on.
void setTags(ThumbStorage &storage, int index, const QString &categories, const QString &keywords,
             const QString &description)
{
    ThumbRecord record = storage.record(index);
    record.setField(ThumbRecord::Categories, categories);
    record.setField(ThumbRecord::Keywords, keywords);
    record.setField(ThumbRecord::Description, description);
    QVERIFY(storage.setRecord(index, record));
}

} // namespace

// Every test builds its storages in a temporary folder of its own, so none depends on what another
// left behind.
class TestApplyChanges : public QObject
{
    Q_OBJECT
private slots:
    void deletesMovesAndCopiesInOneStorage();
    void replaysOnTheSourceStorages();
    void skipsASourceThatCannotBeOpened();
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // per row.
    void tellsTheUserAboutLongUpdates_data();
    void tellsTheUserAboutLongUpdates();
    void writesTheChangeMarkerOnce();
    void aRewrittenPictureGetsAFreshThumbnail();
    void selectionFollowsTheRecordsThatStay();
};

void TestApplyChanges::deletesMovesAndCopiesInOneStorage()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    QVERIFY(!path.isEmpty());
    const QString moveTo = dir.filePath(QStringLiteral("moved")) + u'/';
    // Unlike moveTo, this folder has no trailing slash: both forms must receive the marker checked
    // below.
    const QString copyTo = dir.filePath(QStringLiteral("copied"));
    QVERIFY(QDir().mkpath(moveTo) && QDir().mkpath(copyTo));

    ThumbStorage storage;
    QVERIFY(storage.open(path));
    // Read before the changes, because afterwards nothing tells which streams belonged to the
    // deleted records; mid(2) below leaves those of c and d.
    const QStringList streams = MakingFixtures::fields(storage, ThumbRecord::StreamName);
    StorageChangeTarget target(storage, making());
    // The selected records are the two that leave, so the selection must end empty rather than
    // slide onto c and d.
    target.setSelected(0, true);
    target.setSelected(1, true);
    ChangeList list;
    list.add(path, 0, ChangeCode::Deleted, folder);
    list.add(path, 1, ChangeCode::Moved, moveTo);
    list.add(path, 2, ChangeCode::Copied, copyTo);
    QVERIFY(!list.add(path, 2, ChangeCode::Copied, copyTo)); // a duplicate is ignored
    list.add(path, 9, ChangeCode::Deleted, QString()); // no such record: skipped
    const ChangeResult result = ApplyChangeList(target, list);
    // The list holds four entries, since the duplicate was refused: indices 0, 1 and 2 are applied
    // and 9 is counted as skipped, not as an error.
    QCOMPARE(result.applied, 3);
    QCOMPARE(result.skipped, 1);
    QVERIFY(result.errors.isEmpty());
    QCOMPARE(target.selectedIndices(), QList<int>());
    QVERIFY(storage.close());

    // After the close the records and the pictures of a and b are gone for good.
    QCOMPARE(imagesOf(path), QStringList({folder + "c.jpg", folder + "d.jpg"}));
    QCOMPARE(streamsOf(path), streams.mid(2));
    QVERIFY(QFileInfo::exists(moveTo + "zzflag.$$$"));
    QVERIFY(QFileInfo::exists(copyTo + "/zzflag.$$$"));
    // The deletion names this folder too, yet only the destinations of the move and the copy get a
    // marker.
    QVERIFY(!QFileInfo::exists(folder + "zzflag.$$$"));
}

void TestApplyChanges::selectionFollowsTheRecordsThatStay()
{
    // The deletions are carried out together: the flags of the records
    // that stay must move down with them, past every gap.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"});
    QVERIFY(!path.isEmpty());
    ThumbStorage storage;
    QVERIFY(storage.open(path));
    StorageChangeTarget target(storage, making());
    for (const int index : {1, 2, 4})
        target.setSelected(index, true);
    ChangeList list;
    // The indices are out of order and all refer to the list before any deletion. Taken one by one
    // as given, removing 3 and then 0 would leave e.jpg at index 2, and the wrong record would go.
    for (const int index : {3, 0, 2})
        list.add(path, index, ChangeCode::Deleted, QString());
    const ChangeResult result = ApplyChangeList(target, list);
    QCOMPARE(result.applied, 3);
    QVERIFY(result.errors.isEmpty());
    QCOMPARE(MakingFixtures::names(storage), QStringList({"b.jpg", "e.jpg", "f.jpg"}));
    // b moves from 1 to 0 and e from 4 to 1, both keeping their flag; the flag of c goes with its
    // record, and f stays unselected.
    QCOMPARE(target.selectedIndices(), QList<int>({0, 1}));
    QVERIFY(storage.close());
}

void TestApplyChanges::replaysOnTheSourceStorages()
{
    // Two folders, one holding a.jpg and a.jpg.png: a record must be found by
    // its whole path, never by a part of it.
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one")) + u'/';
    const QString two = dir.filePath(QStringLiteral("two")) + u'/';
    // The longer name comes first, so a search by prefix for a.jpg would stop at the wrong record.
    const QString storageOne = folderStorage(one, {"a.jpg.png", "a.jpg"});
    const QString storageTwo = folderStorage(two, {"b.jpg"});
    QVERIFY(!storageOne.isEmpty() && !storageTwo.isEmpty());
    {
        ThumbStorage source;
        QVERIFY(source.open(storageTwo));
        // Set before the selection is made; the rename replayed at the end must leave these tags
        // in the source's record.
        setTags(source, 0, "Famille", "anniversaire", "Les dix ans");
        QVERIFY(source.close());
    }
    const QString selectionPath = dir.filePath(QStringLiteral("choice.lts"));
    // Records are copied storage by storage and, within one, in the order of the images, which
    // gives the indices 0, 1 and 2 used by the change list.
    QVERIFY(
        selectionStorage(selectionPath, {storageOne, storageTwo}, {one + "a.jpg", one + "a.jpg.png", two + "b.jpg"}));

    // The commands ran: a.jpg was deleted, b.jpg renamed, and a.jpg.png got two
    // categories (the tag editor rewrote the selection's record already).
    QVERIFY(QFile::remove(one + "a.jpg"));
    // The file must already have its new name when the list is applied, since the thumbnail is
    // made again from it.
    QVERIFY(QFile::rename(two + "b.jpg", two + "c.jpg"));
    ThumbStorage selection;
    QVERIFY(selection.open(selectionPath));
    QCOMPARE(MakingFixtures::names(selection), QStringList({"a.jpg", "a.jpg.png", "b.jpg"}));
    setTags(selection, 1, "Mer;Montagne", "plage;soleil", "Vacances d'été");
    StorageChangeTarget target(selection, making());
    ChangeList list;
    list.add(selectionPath, 0, ChangeCode::Deleted, QString());
    // The entry joins categories, keywords and description with the same semicolon that separates
    // the values inside them. The text alone does not show where one field ends, yet the source
    // must receive three separate fields.
    list.add(selectionPath, 1, ChangeCode::Tagged, "Mer;Montagne;plage;soleil;Vacances d'été");
    // A rename carries the full new path of the file, whereas a move or a copy carries the
    // destination folder.
    list.add(selectionPath, 2, ChangeCode::Renamed, two + "c.jpg");
    // Both source storages were closed above; one still held open would be skipped, as
    // skipsASourceThatCannotBeOpened shows.
    StorageSourceOpener opener(making());
    RecordingHost host;
    const ChangeResult result = ApplyChangeList(target, list, &opener, &host);
    QCOMPARE(result.applied, 3);
    QCOMPARE(result.replayed, 3);
    QCOMPARE(result.replaySkipped, 0);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(u'\n')));
    // Progress is told once per source, before its lines: 0 of 3 done gives 0, then 2 of 3 gives
    // 67. Three entries are too few for the banner.
    QCOMPARE(host.calls, QStringList({"started 3", "replay 3", "progress 0 one", "progress 67 two", "finished"}));

    // The renamed file's thumbnail is made again with its origin (field 15).
    QCOMPARE(MakingFixtures::names(selection), QStringList({"a.jpg.png", "c.jpg"}));
    QCOMPARE(selection.record(1).field(ThumbRecord::SourceStorage), storageTwo);
    QVERIFY(selection.close());

    // Each source lost or changed exactly its own record, and the tags are whole.
    QCOMPARE(imagesOf(storageOne), QStringList({one + "a.jpg.png"}));
    ThumbStorage sourceOne;
    QVERIFY(sourceOne.open(storageOne, ThumbStorage::OpenMode::ReadOnly));
    QCOMPARE(sourceOne.record(0).field(ThumbRecord::Categories), QStringLiteral("Mer;Montagne"));
    QCOMPARE(sourceOne.record(0).field(ThumbRecord::Keywords), QStringLiteral("plage;soleil"));
    QCOMPARE(sourceOne.record(0).field(ThumbRecord::Description), QStringLiteral("Vacances d'été"));
    // The replay passes on the tags but not the origin: a record in its own folder's storage names
    // no source.
    QCOMPARE(sourceOne.record(0).field(ThumbRecord::SourceStorage), QString());
    ThumbStorage sourceTwo;
    QVERIFY(sourceTwo.open(storageTwo, ThumbStorage::OpenMode::ReadOnly));
    QCOMPARE(MakingFixtures::names(sourceTwo), QStringList({"c.jpg"}));
    QCOMPARE(sourceTwo.record(0).field(ThumbRecord::Categories), QStringLiteral("Famille"));
    QCOMPARE(sourceTwo.record(0).field(ThumbRecord::Description), QStringLiteral("Les dix ans"));
    QVERIFY(sourceTwo.record(0).hasStream());
}

void TestApplyChanges::skipsASourceThatCannotBeOpened()
{
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one")) + u'/';
    const QString storageOne = folderStorage(one, {"a.jpg", "b.jpg"});
    const QString selectionPath = dir.filePath(QStringLiteral("choice.lts"));
    QVERIFY(selectionStorage(selectionPath, {storageOne}, {one + "a.jpg"}));

    // Another holder has the source open: its lines are skipped, the selection still follows.
    ThumbStorage holder;
    // Even a read-only holder is enough to make the replay's own opening fail.
    QVERIFY(holder.open(storageOne, ThumbStorage::OpenMode::ReadOnly));
    ThumbStorage selection;
    QVERIFY(selection.open(selectionPath));
    StorageChangeTarget target(selection, making());
    ChangeList list;
    list.add(selectionPath, 0, ChangeCode::Deleted, QString());
    StorageSourceOpener opener(making());
    const ChangeResult result = ApplyChangeList(target, list, &opener);
    QCOMPARE(result.applied, 1);
    QCOMPARE(result.unopenedSources, QStringList({storageOne}));
    QCOMPARE(result.replaySkipped, 1);
    // The selection loses its record even though the source could not follow.
    QCOMPARE(selection.recordCount(), 0);
    // Released first, because imagesOf has to open the same file.
    QVERIFY(holder.close());
    QCOMPARE(imagesOf(storageOne).size(), 2);
}

void TestApplyChanges::tellsTheUserAboutLongUpdates_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("banner");
    // The two rows sit on either side of the limit: 100 entries stay silent, 101 show the banner.
    QTest::newRow("100") << 100 << false;
    QTest::newRow("101") << 101 << true;
}

void TestApplyChanges::tellsTheUserAboutLongUpdates()
{
    QFETCH(int, entries);
    QFETCH(bool, banner);
    QTemporaryDir dir;
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(dir.filePath(QStringLiteral("album.lta")), 32, true));
    ChangeList list;
    for (int i = 0; i < entries; ++i) {
        ThumbRecord record;
        record.setField(ThumbRecord::ImagePath, dir.filePath(QStringLiteral("f%1.jpg").arg(i)));
        // A record without a picture stream, so no image file has to be drawn for each of the
        // hundred entries.
        record.setField(ThumbRecord::StreamName, ThumbRecord::invalidFileName());
        QVERIFY(storage.insertRecord(-1, record));
        // A copy removes no record, so each index stays valid while the list is applied.
        list.add(storage.path(), i, ChangeCode::Copied, QString());
    }
    StorageChangeTarget target(storage, making());
    RecordingHost host;
    // With no opener there is no replay, and the host must still hear the start and the finish.
    QCOMPARE(ApplyChangeList(target, list, nullptr, &host).applied, entries);
    QCOMPARE(host.calls.contains(QStringLiteral("banner")), banner);
    QCOMPARE(host.calls.constFirst(), QStringLiteral("started %1").arg(entries));
    QCOMPARE(host.calls.constLast(), QStringLiteral("finished"));
}

void TestApplyChanges::writesTheChangeMarkerOnce()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("zzflag.$$$"));
    // The doubled slash at the end must not change where the marker lands.
    QVERIFY(CreateChangeMarker(dir.path() + QStringLiteral("//")));
    QFile file(marker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    QVERIFY(first.endsWith("\r\n"));
    QCOMPARE(first.count('\n'), 1);
    // A marker already there is kept as it is.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Opening for writing has emptied the file, so this line is its whole content and any rewrite
    // or appended line would show.
    file.write("older\r\n");
    file.close();
    QVERIFY(CreateChangeMarker(dir.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("older\r\n"));
    // A missing folder is not created, and an empty path is refused; both give false, while a
    // marker already present gives true.
    QVERIFY(!CreateChangeMarker(dir.filePath(QStringLiteral("absent"))));
    QVERIFY(!CreateChangeMarker(QString()));
}

void TestApplyChanges::aRewrittenPictureGetsAFreshThumbnail()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"a.jpg", "b.jpg"});
    ThumbStorage storage;
    QVERIFY(storage.open(path));
    setTags(storage, 0, "Mer", "phare", "Avant retouche");
    const QString oldStream = storage.record(0).streamName();
    // The editor wrote the picture again, at another size.
    QVERIFY(MakingFixtures::writeImage(folder + "a.jpg", MakingFixtures::colourful(QSize(64, 16), 9),
                                       MakingFixtures::editDate()));
    StorageChangeTarget target(storage, making());
    QCOMPARE(ImageRewritten(target, 0).applied, 1);
    // Looked up by path, because the record made again need not keep index 0.
    const int index = storage.findImage(folder + "a.jpg");
    QVERIFY(index >= 0);
    const ThumbRecord record = storage.record(index);
    QCOMPARE(record.field(ThumbRecord::ImageWidth), QStringLiteral("64"));
    QCOMPARE(record.field(ThumbRecord::Description), QStringLiteral("Avant retouche"));
    // The new thumbnail gets a stream name of its own and the old stream is removed, so no unused
    // picture stays in the storage.
    QVERIFY(record.streamName() != oldStream);
    QVERIFY(!storage.hasThumbnailStream(oldStream));
    // The record was replaced, not added beside the old one.
    QCOMPARE(storage.recordCount(), 2);
}

// Runs on a core application without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestApplyChanges)
#include "tst_applychanges.moc"
