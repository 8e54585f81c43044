// Copying, moving and deleting files with the user's answers, each file with
// its own result.

#include "fileops/fileoperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace FileOps;

namespace
{

// Creates a file with a fixed modification time in 2019, so that a date kept by a copy can be told
// from the moment the copy was made. False if the file cannot be opened, is written short, or
// refuses the date.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // setFileTime() needs an open file. Closing first flushes the bytes, so no late write can
    // replace the date, and Append reopens the file without emptying it.
    if (!file.open(QIODevice::Append))
        return false;
    return file.setFileTime(QDateTime(QDate(2019, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime);
}

// A file that cannot be opened reads as "<missing>", which keeps it apart from an empty file when
// contents are compared.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/** Answers as told and remembers what it was asked. */
class ScriptedHost : public FileOperationHost
{
public:
    bool confirmDelete(const QStringList &files, bool permanent) override
    {
        // Stored as count and kind, such as "2 trash", so one comparison checks both and also how
        // often the question was put.
        confirmations.append(QStringLiteral("%1 %2").arg(files.size()).arg(permanent ? "permanent" : "trash"));
        return confirm;
    }
    ConflictChoice askConflict(const QString &source, const QString &destination, bool *forAll) override
    {
        Q_UNUSED(source)
        conflicts.append(QFileInfo(destination).fileName());
        *forAll = answerForAll;
        // The length of the conflicts list is the number of questions asked, which is how the
        // tests see whether "for all" spared the later files.
        return answer;
    }
    bool progress(const FileOperationProgress &progress) override
    {
        lastProgress = progress;
        // The counter goes up before the comparison, so calls count from 1. With cancelAtCall at
        // 4, the first three calls answer true and the fourth false; the default of -1 is never
        // met.
        return ++progressCalls != cancelAtCall;
    }

    bool confirm = true;
    ConflictChoice answer = ConflictChoice::Skip;
    bool answerForAll = false;
    int cancelAtCall = -1;
    int progressCalls = 0;
    FileOperationProgress lastProgress;
    QStringList confirmations;
    QStringList conflicts;
};

// Reduces a result to its statuses in the order of result.files, so one comparison checks the
// number of files, their order and the outcome of each.
QList<FileStatus> statuses(const FileOperationResult &result)
{
    QList<FileStatus> list;
    for (const FileResult &file : result.files)
        list.append(file.status);
    return list;
}

} // namespace

// Runs real operations on temporary folders with a ScriptedHost in the user's place. Each test
// writes its files, sets the host's answers, configures a FileOperation and calls run(); it then
// compares three things: the per-file statuses, what the host was asked, and what is left on disk.
// Small chunk sizes make the number of progress calls predictable, and setAlwaysCopy() forces the
// piece-by-piece path within one file system. Deleted files go to a trash that the tests share, so
// its contents last from one row to the next.
class TestFileOperation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void copyKeepsDateAndPermissions_data();
    void copyKeepsDateAndPermissions();
    void asksWhatToDoWithFilesAlreadyThere_data();
    void asksWhatToDoWithFilesAlreadyThere();
    void moveRemovesTheOriginalOnlyOnceCopied_data();
    void moveRemovesTheOriginalOnlyOnceCopied();
    void cancellingACopyLeavesNoPartialFile_data();
    void cancellingACopyLeavesNoPartialFile();
    void deletesToTheTrashOrForGood_data();
    void deletesToTheTrashOrForGood();
    void aRefusedConfirmationDeletesNothing();
    void aNameWithASemicolonIsOneFile();
    void ontoItself();

private:
    // Lives as long as the test object, and the folder is removed with it.
    QTemporaryDir m_dataHome;
};

void TestFileOperation::initTestCase()
{
    // The trash lies under the data home: a folder of the test's own.
    QVERIFY(m_dataHome.isValid());
    // initTestCase() runs before the first test, so no delete can reach the trash of the user who
    // runs the tests.
    qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
}

void TestFileOperation::copyKeepsDateAndPermissions_data()
{
    QTest::addColumn<bool>("makeWritable");
    QTest::newRow("read-only stays read-only") << false;
    QTest::newRow("from a CD-ROM arrives writable") << true;
}

void TestFileOperation::copyKeepsDateAndPermissions()
{
    QFETCH(bool, makeWritable);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.jpg"));
    QVERIFY(writeFile(source, QByteArray(300000, 'a')));
    // No write permission for anyone: the copy's WriteOwner bit can then come from
    // setMakeWritable() alone.
    QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("to"))));

    ScriptedHost host;
    FileOperation operation(FileOperationKind::Copy, host);
    operation.setDestination(dir.filePath(QStringLiteral("to")));
    // 300000 bytes in pieces of 65536 make four full pieces (262144 bytes) and a last one of
    // 37856, hence the five or more progress calls expected below.
    operation.setChunkSize(65536);
    if (makeWritable)
        operation.setMakeWritable({source});
    const FileOperationResult result = operation.run({source});
    QCOMPARE(statuses(result), QList<FileStatus>({FileStatus::Done}));
    const QString copy = dir.filePath(QStringLiteral("to/a.jpg"));
    QCOMPARE(result.files.at(0).destination, copy);
    QCOMPARE(readFile(copy), QByteArray(300000, 'a'));
    QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(source).lastModified());
    QCOMPARE(bool(QFile::permissions(copy) & QFileDevice::WriteOwner), makeWritable);
    // Read permission for others survives in both rows: making a copy writable adds to the
    // source's permissions and does not replace them with defaults.
    QVERIFY(QFile::permissions(copy) & QFileDevice::ReadOther);
    QCOMPARE(host.lastProgress.bytesTotal, 300000);
    QCOMPARE(host.lastProgress.bytesDone, 300000);
    QVERIFY(host.progressCalls >= 5);
    // Hidden files are listed too, so a temporary file left beside the copy would show up here.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("to"))).entryList(QDir::Files | QDir::Hidden), QStringList({"a.jpg"}));
}

void TestFileOperation::asksWhatToDoWithFilesAlreadyThere_data()
{
    QTest::addColumn<ConflictChoice>("answer");
    QTest::addColumn<bool>("forAll");
    QTest::addColumn<FileOperationKind>("kind");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QList<FileStatus>>("expected");
    QTest::addColumn<QStringList>("destinationFiles"); // name=content
    QTest::addColumn<int>("sourcesLeft");
    const QList<FileStatus> done{FileStatus::Done, FileStatus::Done};
    const QList<FileStatus> skipped{FileStatus::Skipped, FileStatus::Skipped};
    const QStringList both{"a.jpg", "b.jpg"};
    QTest::newRow("replace") << ConflictChoice::Replace << false << FileOperationKind::Copy << both << done
                             << QStringList({"a.jpg=new a", "b.jpg=new b"}) << 2;
    // With "for all", the question about a.jpg settles b.jpg too: one name in the asked list, two
    // files replaced. As a move, it leaves no source behind.
    QTest::newRow("replace by moving") << ConflictChoice::Replace << true << FileOperationKind::Move
                                       << QStringList({"a.jpg"}) << done << QStringList({"a.jpg=new a", "b.jpg=new b"})
                                       << 0;
    // A skipped move must touch neither side: the old contents stay at the destination and both
    // sources stay where they were.
    QTest::newRow("skip") << ConflictChoice::Skip << false << FileOperationKind::Move << both << skipped
                          << QStringList({"a.jpg=old a", "b.jpg=old b"}) << 2;
    // The newcomer takes the numbered name and the file already there keeps its own. "a (2).jpg"
    // is listed before "a.jpg" because a space sorts before a dot.
    QTest::newRow("keep both") << ConflictChoice::KeepBoth << false << FileOperationKind::Copy << both << done
                               << QStringList({"a (2).jpg=new a", "a.jpg=old a", "b (2).jpg=new b", "b.jpg=old b"})
                               << 2;
    QTest::newRow("keep both for all") << ConflictChoice::KeepBoth << true << FileOperationKind::Move
                                       << QStringList({"a.jpg"}) << done
                                       << QStringList(
                                              {"a (2).jpg=new a", "a.jpg=old a", "b (2).jpg=new b", "b.jpg=old b"})
                                       << 0;
    // Cancel ends the whole run: b.jpg is never asked about, yet it still gets a result, Cancelled
    // like the first.
    QTest::newRow("cancel") << ConflictChoice::Cancel << false << FileOperationKind::Move << QStringList({"a.jpg"})
                            << QList<FileStatus>({FileStatus::Cancelled, FileStatus::Cancelled})
                            << QStringList({"a.jpg=old a", "b.jpg=old b"}) << 2;
}

void TestFileOperation::asksWhatToDoWithFilesAlreadyThere()
{
    QFETCH(ConflictChoice, answer);
    QFETCH(bool, forAll);
    QFETCH(FileOperationKind, kind);
    QFETCH(QStringList, asked);
    QFETCH(QList<FileStatus>, expected);
    QFETCH(QStringList, destinationFiles);
    QFETCH(int, sourcesLeft);
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from")) + u'/';
    const QString to = dir.filePath(QStringLiteral("to")) + u'/';
    QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
    for (const char *name : {"a", "b"}) {
        // The contents differ by side, so the name=content strings built below show which of the
        // two files ended up under each name.
        QVERIFY(writeFile(from + name + ".jpg", QByteArray("new ") + name));
        QVERIFY(writeFile(to + name + ".jpg", QByteArray("old ") + name));
    }
    ScriptedHost host;
    host.answer = answer;
    host.answerForAll = forAll;
    FileOperation operation(kind, host);
    operation.setDestination(to);
    const FileOperationResult result = operation.run({from + "a.jpg", from + "b.jpg"});
    QCOMPARE(host.conflicts, asked);
    QCOMPARE(statuses(result), expected);
    // Skipping both files is not a cancelled run; the flag goes with the Cancel answer.
    QCOMPARE(result.cancelled, answer == ConflictChoice::Cancel);
    QStringList found;
    for (const QString &name : QDir(to).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        found.append(name + u'=' + QString::fromLatin1(readFile(to + name)));
    QCOMPARE(found, destinationFiles);
    QCOMPARE(int(QDir(from).entryList(QDir::Files).size()), sourcesLeft);
}

void TestFileOperation::moveRemovesTheOriginalOnlyOnceCopied_data()
{
    QTest::addColumn<bool>("alwaysCopy");
    QTest::newRow("rename within a file system") << false;
    // The temporary folder is a single file system, where a move can be a plain rename. This row
    // forces the copy-and-remove path that a second file system would need.
    QTest::newRow("copy then remove, as across file systems") << true;
}

void TestFileOperation::moveRemovesTheOriginalOnlyOnceCopied()
{
    QFETCH(bool, alwaysCopy);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.jpg"));
    QVERIFY(writeFile(source, QByteArray(5000, 'x')));
    const QString to = dir.filePath(QStringLiteral("to"));
    QVERIFY(QDir().mkpath(to));

    // The original is still there while the last piece is being copied.
    class WatchingHost : public ScriptedHost
    {
    public:
        bool progress(const FileOperationProgress &progress) override
        {
            // A plain rename reports a total of 0, so done and total would be equal with no byte
            // copied. The first condition keeps the flag false in that row, as the last check of
            // the test expects.
            if (progress.bytesTotal > 0 && progress.bytesDone == progress.bytesTotal)
                originalThereAtLastPiece = QFileInfo::exists(watched);
            // The base class still does the counting and keeps lastProgress, which is read after
            // the run.
            return ScriptedHost::progress(progress);
        }
        QString watched;
        bool originalThereAtLastPiece = false;
    } host;
    host.watched = source;
    FileOperation operation(FileOperationKind::Move, host);
    operation.setDestination(to);
    operation.setAlwaysCopy(alwaysCopy);
    operation.setChunkSize(1000);
    const FileOperationResult result = operation.run({source});
    QCOMPARE(statuses(result), QList<FileStatus>({FileStatus::Done}));
    QVERIFY(!QFileInfo::exists(source));
    QCOMPARE(readFile(to + "/a.jpg"), QByteArray(5000, 'x'));
    // 5000 bytes go over in five pieces of 1000 when copied; a rename copies none and its total
    // stays 0.
    QCOMPARE(host.lastProgress.bytesTotal, alwaysCopy ? 5000 : 0);
    QCOMPARE(host.originalThereAtLastPiece, alwaysCopy);
}

void TestFileOperation::cancellingACopyLeavesNoPartialFile_data()
{
    QTest::addColumn<FileOperationKind>("kind");
    QTest::newRow("copy") << FileOperationKind::Copy;
    QTest::newRow("move across file systems") << FileOperationKind::Move;
}

void TestFileOperation::cancellingACopyLeavesNoPartialFile()
{
    QFETCH(FileOperationKind, kind);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.jpg"));
    const QString big = dir.filePath(QStringLiteral("big.jpg"));
    // Five bytes fit in a single piece of 1000, which the count of progress calls below relies on.
    QVERIFY(writeFile(first, "small"));
    QVERIFY(writeFile(big, QByteArray(10000, 'b')));
    const QString to = dir.filePath(QStringLiteral("to"));
    QVERIFY(QDir().mkpath(to));
    ScriptedHost host;
    // Calls: before first, its one piece, before big, big's first piece: Cancel there.
    host.cancelAtCall = 4;
    FileOperation operation(kind, host);
    operation.setDestination(to);
    // Without this the Move row could rename big.jpg in one step, leaving no piece during which to
    // cancel.
    operation.setAlwaysCopy(true);
    operation.setChunkSize(1000);
    const FileOperationResult result = operation.run({first, big});
    // Cancelling does not undo what was finished: the first file keeps its Done status and its
    // copy.
    QCOMPARE(statuses(result), QList<FileStatus>({FileStatus::Done, FileStatus::Cancelled}));
    QVERIFY(result.cancelled);
    // The 1000 bytes already copied from big.jpg must be gone, under its final name or any
    // temporary one, hidden names included.
    QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden), QStringList({"first.jpg"}));
    // In the Move row too the source is whole, because it is removed only after a complete copy.
    QCOMPARE(readFile(big), QByteArray(10000, 'b'));
}

void TestFileOperation::deletesToTheTrashOrForGood_data()
{
    QTest::addColumn<bool>("allowUndo");
    QTest::newRow("to the trash") << true;
    QTest::newRow("for good (Shift)") << false;
}

void TestFileOperation::deletesToTheTrashOrForGood()
{
    QFETCH(bool, allowUndo);
    QTemporaryDir dir;
    // Both rows use the same trash. With one common name, the file trashed by the first row would
    // still be there when the second checks that nothing was trashed.
    const QString name = QStringLiteral("%1-photo.jpg").arg(allowUndo ? "undo" : "gone");
    const QString source = dir.filePath(name);
    QVERIFY(writeFile(source, "picture"));
    ScriptedHost host;
    FileOperation operation(FileOperationKind::Delete, host);
    operation.setAllowUndo(allowUndo);
    // The absent file counts in the question, which speaks of 2 files, and then fails by itself
    // without stopping the delete of the other.
    const FileOperationResult result = operation.run({source, dir.filePath(QStringLiteral("absent.jpg"))});
    QCOMPARE(host.confirmations, QStringList({allowUndo ? "2 trash" : "2 permanent"}));
    QCOMPARE(statuses(result), QList<FileStatus>({FileStatus::Done, FileStatus::Failed}));
    QVERIFY(!QFileInfo::exists(source));
    const QString trash = m_dataHome.filePath(QStringLiteral("Trash/"));
    QCOMPARE(QFileInfo::exists(trash + "files/" + name), allowUndo);
    // A trashed file has two parts, the file under files/ and its .trashinfo under info/. Both
    // must exist, or neither when the delete is for good.
    QCOMPARE(QFileInfo::exists(trash + "info/" + name + ".trashinfo"), allowUndo);
}

void TestFileOperation::aRefusedConfirmationDeletesNothing()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("kept.jpg"));
    QVERIFY(writeFile(source, "picture"));
    ScriptedHost host;
    host.confirm = false;
    FileOperation operation(FileOperationKind::Delete, host);
    const FileOperationResult result = operation.run({source});
    // A refusal is reported twice over: confirmed is false for the run, and the file still gets a
    // status of its own.
    QVERIFY(!result.confirmed);
    QCOMPARE(statuses(result), QList<FileStatus>({FileStatus::Cancelled}));
    QVERIFY(QFileInfo::exists(source));
}

void TestFileOperation::aNameWithASemicolonIsOneFile()
{
    QTemporaryDir dir;
    // "x" and "y.jpg" are the two halves of "x;y.jpg". Code that split the name at the semicolon
    // would delete these two and leave the third.
    for (const char *name : {"x", "y.jpg", "x;y.jpg"})
        QVERIFY(writeFile(dir.filePath(QString::fromLatin1(name)), name));
    ScriptedHost host;
    FileOperation operation(FileOperationKind::Delete, host);
    operation.setAllowUndo(false);
    QCOMPARE(statuses(operation.run({dir.filePath(QStringLiteral("x;y.jpg"))})), QList<FileStatus>({FileStatus::Done}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"x", "y.jpg"}));
}

void TestFileOperation::ontoItself()
{
    // A move into the file's own folder does nothing; a copy arrives beside it.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.jpg"));
    QVERIFY(writeFile(source, "picture"));
    ScriptedHost host;
    FileOperation move(FileOperationKind::Move, host);
    move.setDestination(dir.path());
    QCOMPARE(statuses(move.run({source})), QList<FileStatus>({FileStatus::Skipped}));
    FileOperation copy(FileOperationKind::Copy, host);
    copy.setDestination(dir.path());
    // The copy takes the next free numbered name, the one "keep both" would give, but without a
    // question.
    QCOMPARE(copy.run({source}).files.at(0).destination, dir.filePath(QStringLiteral("a (2).jpg")));
    // Needed because the host answers Skip by default: a move that had asked would also have ended
    // as Skipped above.
    QVERIFY(host.conflicts.isEmpty());
    QCOMPARE(readFile(dir.filePath(QStringLiteral("a (2).jpg"))), QByteArray("picture"));
}

QTEST_GUILESS_MAIN(TestFileOperation)
#include "tst_fileoperation.moc"
