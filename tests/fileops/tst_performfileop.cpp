// The commands on the selected thumbnails' files and on dropped files: the
// file operation, then the storage following what really happened.

#include "fileopsfixtures.h"

#include "browse/catalogue.h"
#include "browse/folderplacement.h"
#include "fileops/performfileop.h"
#include "platform/fake/fakevolumetable.h"

#include <QTemporaryDir>
#include <QTest>

using namespace FileOps;
using namespace FileOpsFixtures;

namespace
{

// Checks that a storage follows what really happened to its files, and not just what was asked. A
// test makes a folder of images with its storage, opens it through OpenStorage, selects images,
// fills a request and hands them to PerformFileOperation with an AnsweringHost. The host gives a
// fixed answer and adds up the files it was asked about, so a count of 0 shows that no file was
// put to the user. The outcome is then compared with the open storage, or with the storage file
// read again after close().
class AnsweringHost : public FileOperationHost
{
public:
    bool confirmDelete(const QStringList &files, bool permanent) override
    {
        Q_UNUSED(permanent)
        confirmed += int(files.size());
        return confirm;
    }
    bool confirm = true;
    int confirmed = 0;
};

/** A storage opened for a command, with the thumbnails of some images selected. */
struct OpenStorage {
    explicit OpenStorage(const QString &path) { QVERIFY(storage.open(path)); }
    ThumbStorage storage;
    StorageChangeTarget target{storage, making()};
};

} // namespace

class TestPerformFileOperation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void deletesTheSelectedFiles_data();
    void deletesTheSelectedFiles();
    void aRefusedDeleteRemovesOnlyMissingFiles();
    void moveFlagsTheDestinationForItsNextOpening();
    void copiesFromACdRomArriveWritable();
    void aDroppedFileIsItsOwnRecordOnly();
    void deletingFromASelectionFollowsInItsSources();
    void recordsOfAnAbsentDiskAreLeftAlone();

private:
    QTemporaryDir m_dataHome;
};

void TestPerformFileOperation::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    // Sends the trash to a temporary folder, where the tests can look for the files. It is shared
    // by the tests that follow.
    qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
}

void TestPerformFileOperation::deletesTheSelectedFiles_data()
{
    QTest::addColumn<bool>("allowUndo");
    QTest::newRow("Delete: to the trash") << true;
    QTest::newRow("Shift+Delete: for good") << false;
}

void TestPerformFileOperation::deletesTheSelectedFiles()
{
    QFETCH(bool, allowUndo);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    // Both rows use the same trash. Without a prefix of its own, the row that deletes for good
    // would find the files the first row put there.
    const QString prefix = allowUndo ? QStringLiteral("undo-") : QStringLiteral("gone-");
    // The semicolon in the last name checks that a file name is not split at it.
    const QStringList names{prefix + "a.jpg", prefix + "b.jpg", prefix + "c.jpg", prefix + "d.jpg", prefix + "x;y.jpg"};
    const QString path = folderStorage(folder, names);
    QVERIFY(!path.isEmpty());
    // Taken before the command, so that the records left can be matched with the streams they had
    // at the start.
    const QStringList streams = streamsOf(path);
    {
        // The inner block ends the storage's life before its file is read again below.
        OpenStorage open(path);
        open.target.selectImages({folder + names[0], folder + names[1], folder + names[4]});
        AnsweringHost host;
        FileOperationRequest request;
        request.operation = FileOperationKind::Delete;
        request.target = folder;
        request.allowUndo = allowUndo;
        const FileOperationOutcome outcome = PerformFileOperation(open.target, request, host);
        // The three counts follow the command through: files put to the user, files deleted, and
        // changes made in the storage. With nothing refused or missing they agree.
        QCOMPARE(host.confirmed, 3);
        QCOMPARE(outcome.files.count(FileStatus::Done), 3);
        QCOMPARE(outcome.applied.applied, 3);
        QVERIFY(open.storage.close());
    }
    QCOMPARE(imagesOf(path), QStringList({folder + names[2], folder + names[3]}));
    // Removing records 0, 1 and 4 must leave the other two with their own streams, not with those
    // of a removed neighbour.
    QCOMPARE(streamsOf(path), QStringList({streams[2], streams[3]}));
    QCOMPARE(QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name), QStringList({names[2], names[3]}));
    const QString trash = m_dataHome.filePath(QStringLiteral("Trash/"));
    // The indices are those of the deleted files. A trashed file has both its data and its
    // .trashinfo, one deleted for good has neither.
    for (const int i : {0, 1, 4}) {
        QCOMPARE(QFileInfo::exists(trash + "files/" + names[i]), allowUndo);
        QCOMPARE(QFileInfo::exists(trash + "info/" + names[i] + ".trashinfo"), allowUndo);
    }
}

void TestPerformFileOperation::aRefusedDeleteRemovesOnlyMissingFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"a.jpg", "b.jpg", "c.jpg"});
    QVERIFY(QFile::remove(folder + "b.jpg")); // gone before the command
    OpenStorage open(path);
    open.target.selectImages({folder + "a.jpg", folder + "b.jpg", folder + "c.jpg"});
    AnsweringHost host;
    host.confirm = false;
    FileOperationRequest request;
    request.operation = FileOperationKind::Delete;
    request.target = folder;
    const FileOperationOutcome outcome = PerformFileOperation(open.target, request, host);
    // Three images are selected but b.jpg is already gone, so the question covers two files.
    QCOMPARE(host.confirmed, 2);
    QCOMPARE(outcome.missingFiles, QList<int>({1}));
    // The refusal keeps a.jpg and c.jpg with their records. The record of b.jpg goes all the same,
    // since it has no file to keep.
    QCOMPARE(MakingFixtures::names(open.storage), QStringList({"a.jpg", "c.jpg"}));
    QVERIFY(QFileInfo::exists(folder + "a.jpg") && QFileInfo::exists(folder + "c.jpg"));
}

void TestPerformFileOperation::moveFlagsTheDestinationForItsNextOpening()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString other = dir.filePath(QStringLiteral("other")) + u'/';
    const QString path = folderStorage(folder, {"a.jpg", "b.jpg", "c.jpg"});
    // The destination has a storage of its own, which knows z.jpg but not the files about to
    // arrive.
    const QString otherPath = folderStorage(other, {"z.jpg"});
    QVERIFY(!path.isEmpty() && !otherPath.isEmpty());
    {
        OpenStorage open(path);
        open.target.selectImages({folder + "a.jpg", folder + "c.jpg"});
        AnsweringHost host;
        FileOperationRequest request;
        request.operation = FileOperationKind::Move;
        request.target = other;
        const FileOperationOutcome outcome = PerformFileOperation(open.target, request, host);
        QCOMPARE(outcome.files.count(FileStatus::Done), 2);
        QCOMPARE(host.confirmed, 0); // only deletes are confirmed
        QVERIFY(open.storage.close());
    }
    QCOMPARE(imagesOf(path), QStringList({folder + "b.jpg"}));
    QVERIFY(QFileInfo::exists(other + "a.jpg") && QFileInfo::exists(other + "c.jpg"));
    // The marker tells the destination that its files have changed, as its own storage was not
    // open during the move.
    QVERIFY(QFileInfo::exists(other + Browse::ChangeMarkerName));

    // With automatic update off, the marker still has the destination read at its next opening.
    Browse::OpenFolderRequest next;
    next.path = other;
    next.dataFolder = dir.filePath(QStringLiteral("data"));
    next.automaticUpdate = false;
    // The plan is worked out from the request and an empty catalogue. With automatic update off,
    // the marker is the reason to read the folder.
    const Browse::OpenFolderPlan plan = Browse::planOpenFolder(next, Browse::Catalogue());
    QCOMPARE(plan.action, Browse::OpenFolderPlan::Action::Open);
    QVERIFY(plan.changeMarker);
    QVERIFY(plan.readsFolder());
}

void TestPerformFileOperation::copiesFromACdRomArriveWritable()
{
    // Two thumbnails of a CD-ROM folder dragged onto a writable folder.
    QTemporaryDir dir;
    const QString cd = dir.filePath(QStringLiteral("cdrom")) + u'/';
    const QString to = dir.filePath(QStringLiteral("to")) + u'/';
    QVERIFY(QDir().mkpath(cd) && QDir().mkpath(to));
    Platform::FakeVolumeTable volumes;
    volumes.addVolume(cd, Platform::DriveType::CdRom, QStringLiteral("PHOTOS_2019"), QStringLiteral("CAFE0001"));
    // The fake table must be in place before the storage is made, as the drive type is written
    // into its records. This object is declared after the table it points to and so is destroyed
    // before it.
    const Platform::ScopedVolumeTable installed(&volumes);
    const QString path = folderStorage(cd, {"a.jpg", "b.jpg", "c.jpg"});
    QVERIFY(!path.isEmpty());
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Only the two files to be copied are made read-only, as files on a disc are.
    for (const char *name : {"a.jpg", "b.jpg"})
        QVERIFY(QFile::setPermissions(cd + name, readOnly));

    OpenStorage open(path);
    // The storage has taken the folder for a CD-ROM; otherwise the rest would only test an
    // ordinary copy.
    QCOMPARE(open.storage.record(0).field(ThumbRecord::DriveType), QStringLiteral("5"));
    open.target.selectImages({cd + "a.jpg", cd + "b.jpg"});
    const DragFiles drag = CollectDragFiles(open.target);
    QCOMPARE(drag.files, QStringList({cd + "a.jpg", cd + "b.jpg"}));
    AnsweringHost host;
    FileOperationRequest request;
    request.operation = FileOperationKind::Copy;
    request.target = to;
    // The files come from the request's own list, as they do for a drop, and not from the
    // selection. The missing ones found while collecting are passed along with them.
    request.fromSelection = false;
    request.files = drag.files;
    request.missingFiles = drag.missingFiles;
    const FileOperationOutcome outcome = PerformFileOperation(open.target, request, host);
    QCOMPARE(outcome.files.count(FileStatus::Done), 2);
    for (const char *name : {"a.jpg", "b.jpg"}) {
        // A plain copy of the permissions would leave the new files read-only. The copies must be
        // writable by their owner, and the originals must stay as they were.
        QVERIFY(QFile::permissions(to + name) & QFileDevice::WriteOwner);
        QVERIFY(!(QFile::permissions(cd + name) & QFileDevice::WriteOwner));
    }
    QVERIFY(QFileInfo::exists(to + Browse::ChangeMarkerName));
    // A copy leaves its source in place, so the source storage keeps its three records.
    QCOMPARE(open.storage.recordCount(), 3);
}

void TestPerformFileOperation::aDroppedFileIsItsOwnRecordOnly()
{
    // a.jpg.png comes first and its line holds "a.jpg": only a.jpg's record
    // may go, and of two records of a.jpg (an album can hold a picture twice)
    // the first.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString to = dir.filePath(QStringLiteral("to")) + u'/';
    QVERIFY(QDir().mkpath(to));
    const QString path = folderStorage(folder, {"a.jpg.png", "a.jpg"});
    OpenStorage open(path);
    // Adds a second record of a.jpg at the end, giving a.jpg.png at 0 and a.jpg at 1 and 2.
    QVERIFY(open.storage.insertRecord(-1, open.storage.recordLine(1)));
    open.target.selectImages({folder + "a.jpg"});
    AnsweringHost host;
    FileOperationRequest request;
    request.operation = FileOperationKind::Move;
    request.target = to;
    request.fromSelection = false;
    request.files = {folder + "a.jpg"};
    const FileOperationOutcome outcome = PerformFileOperation(open.target, request, host);
    QCOMPARE(outcome.changes.size(), 1);
    // Index 0 would mean a match on part of a name, and index 2 the later of the two records. With
    // 1 removed, one a.jpg is left.
    QCOMPARE(outcome.changes.at(0).index, 1);
    QCOMPARE(MakingFixtures::names(open.storage), QStringList({"a.jpg.png", "a.jpg"}));
}

void TestPerformFileOperation::deletingFromASelectionFollowsInItsSources()
{
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one")) + u'/';
    const QString two = dir.filePath(QStringLiteral("two")) + u'/';
    const QString storageOne = folderStorage(one, {"a.jpg.png", "a.jpg"});
    const QString storageTwo = folderStorage(two, {"a.jpg"});
    const QString selectionPath = dir.filePath(QStringLiteral("choice.lts"));
    // The selection holds three records from two storages. Two of them share the name a.jpg, so
    // only the full path tells them apart.
    QVERIFY(
        selectionStorage(selectionPath, {storageOne, storageTwo}, {one + "a.jpg.png", one + "a.jpg", two + "a.jpg"}));
    {
        OpenStorage open(selectionPath);
        open.target.selectImages({one + "a.jpg"});
        AnsweringHost host;
        FileOperationRequest request;
        request.operation = FileOperationKind::Delete;
        request.target = dir.path();
        // Given to the command so that it can open the storages the selection was made from and
        // repeat the removal there.
        StorageSourceOpener opener(making());
        const FileOperationOutcome outcome = PerformFileOperation(open.target, request, host, &opener);
        // One source storage had a change to repeat, the first folder's.
        QCOMPARE(outcome.applied.replayed, 1);
        // The a.jpg that remains is the one from the second folder.
        QCOMPARE(MakingFixtures::names(open.storage), QStringList({"a.jpg.png", "a.jpg"}));
        QVERIFY(open.storage.close());
    }
    // Exactly a.jpg of the first folder is gone, from its storage as from the selection.
    QCOMPARE(imagesOf(storageOne), QStringList({one + "a.jpg.png"}));
    QCOMPARE(imagesOf(storageTwo), QStringList({two + "a.jpg"}));
    QVERIFY(!QFileInfo::exists(one + "a.jpg"));
    QVERIFY(QFileInfo::exists(two + "a.jpg"));
}

void TestPerformFileOperation::recordsOfAnAbsentDiskAreLeftAlone()
{
    QTemporaryDir dir;
    const QString stick = dir.filePath(QStringLiteral("stick")) + u'/';
    QVERIFY(QDir().mkpath(stick));
    Platform::FakeVolumeTable volumes;
    // The volume is declared before the storage is made, so that the records are written as those
    // of a removable disk.
    volumes.addVolume(stick, Platform::DriveType::Removable, QStringLiteral("CLE"), QStringLiteral("0BAD0001"));
    const Platform::ScopedVolumeTable installed(&volumes);
    const QString path = dir.filePath(QStringLiteral("5ZZBrwse1.LTB"));
    {
        // The storage of the stick lies in the data folder, as for any removable disk.
        const QString made = folderStorage(stick, {"a.jpg", "b.jpg"});
        QVERIFY(QFile::rename(made, path));
    }
    // The file's bytes are kept to prove at the end that the command wrote nothing. A failed read
    // gives an empty array.
    const QByteArray before = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Taking the volume out of the table is what makes the disk absent; the test deletes no image
    // itself.
    QVERIFY(volumes.removeVolume(stick));

    OpenStorage open(path);
    open.target.selectImages({stick + "a.jpg", stick + "b.jpg"});
    // A drag has nothing to offer while the disk is away, even with two images selected.
    QVERIFY(CollectDragFiles(open.target).files.isEmpty());
    AnsweringHost host;
    FileOperationRequest request;
    request.operation = FileOperationKind::Delete;
    request.target = dir.path();
    const FileOperationOutcome outcome = PerformFileOperation(open.target, request, host);
    QVERIFY(!outcome.ran);
    // Absent is not missing. A missing file loses its record, as b.jpg does in the refused delete,
    // while a file on an absent disk may come back with it.
    QVERIFY(outcome.missingFiles.isEmpty());
    QCOMPARE(outcome.absentFiles, QList<int>({0, 1}));
    // With no file within reach there is nothing to confirm, and the command ends before any
    // question.
    QCOMPARE(host.confirmed, 0);
    QCOMPARE(open.storage.recordCount(), 2);
    // The storage is closed first, so that anything it writes on closing is part of the comparison
    // too.
    QVERIFY(open.storage.close());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestPerformFileOperation)
#include "tst_performfileop.moc"
