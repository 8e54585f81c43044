// The file verbs of vistello-cli, run in this process.

#include "fileopsfixtures.h"

#include "coretexts/coretexts.h"
#include "platform/fake/fakevolumetable.h"
#include "support/inprocesscli.h"

#include <QTemporaryDir>
#include <QTest>

using namespace FileOpsFixtures;

using InProcessCli::Run;
using InProcessCli::run;

// Runs the command line through run(), which hands back the exit status and the two output texts.
// Each test builds a folder of pictures with a storage that records them, calls one or more verbs,
// and then checks both sides: the image paths left in the storage and the files left on disk.
// Where a command is refused or the disk is absent, the two must be unchanged.
class TestFileOpsCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void actsOnTheFilesAndTheStorageFollows();
    void namesTheMissingFilesWhoseRecordsItDropped();
    void failsOnTheFilesOfAnAbsentDisk();
    void refusesWhatItCannotDo_data();
    void refusesWhatItCannotDo();

private:
    QTemporaryDir m_dataHome;
};

void TestFileOpsCli::initTestCase()
{
    qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
    // The messages checked below are the English ones.
    QVERIFY(CoreTexts::setEnglish(true));
}

void TestFileOpsCli::actsOnTheFilesAndTheStorageFollows()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString to = dir.filePath(QStringLiteral("to")) + u'/';
    const QString storage = folderStorage(folder, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    QVERIFY(!storage.isEmpty());
    // A b.jpg already at the destination gives the copy below its conflict, which keep-both
    // answers with "b (2).jpg".
    QVERIFY(writePictures(to, {"b.jpg"}));

    Run r = run({"delete", "--permanent", storage, folder + "a.jpg"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("deleted %1a.jpg\n").arg(folder));
    r = run({"copy", "--on-conflict", "keep-both", storage, to, folder + "b.jpg"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("copied %1b.jpg -> %2b (2).jpg\n").arg(folder, to));
    r = run({"move", storage, to, folder + "c.jpg"});
    QCOMPARE(r.status, 0);
    // The new name asks for .png, but the list below holds photo.jpg: a rename keeps the file's
    // own extension.
    r = run({"rename", storage, folder + "d.jpg", "photo.png"});
    QCOMPARE(r.status, 0);
    r = run({"rename-many", storage, "lot", folder + "b.jpg", folder + "e.jpg"});
    QCOMPARE(r.out, QStringLiteral("renamed -> %1lot1.JPG\nrenamed -> %1lot2.JPG\n").arg(folder));
    // c.jpg has left the storage with its move, while b.jpg had stayed in it after the copy and so
    // could be renamed. The list is compared in order, with photo.jpg ahead of the two renamed
    // together.
    QCOMPARE(imagesOf(storage), QStringList({folder + "photo.jpg", folder + "lot1.JPG", folder + "lot2.JPG"}));
    QCOMPARE(QDir(to).entryList(QDir::Files, QDir::Name), QStringList({"b (2).jpg", "b.jpg", "c.jpg", "zzflag.$$$"}));
}

void TestFileOpsCli::namesTheMissingFilesWhoseRecordsItDropped()
{
    // The records of missing files are dropped by the command itself: the
    // names printed are those of the records as they were, not of whatever
    // record moved into their place.
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString storage = folderStorage(folder, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    QVERIFY(!storage.isEmpty());
    // Two neighbours are removed on purpose. With records a, b, c, d at 0 to 3, dropping b and c
    // puts d at 1, so looking up the old index 1 afterwards would print d.jpg.
    QVERIFY(QFile::remove(folder + "b.jpg"));
    QVERIFY(QFile::remove(folder + "c.jpg"));

    const Run r = run({"delete", "--permanent", storage, folder + "b.jpg", folder + "c.jpg"});
    // A missing file is no failure: its record is dropped, the line says "missing", and the status
    // stays 0.
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("missing %1b.jpg\nmissing %1c.jpg\n").arg(folder));
    QCOMPARE(imagesOf(storage), QStringList({folder + "a.jpg", folder + "d.jpg"}));
}

void TestFileOpsCli::failsOnTheFilesOfAnAbsentDisk()
{
    // A file of a stick that is not plugged in is out of reach: its record
    // stays, and the command says so and fails instead of reporting nothing.
    QTemporaryDir dir;
    const QString stick = dir.filePath(QStringLiteral("stick")) + u'/';
    Platform::FakeVolumeTable volumes;
    volumes.addVolume(stick, Platform::DriveType::Removable, QStringLiteral("CLE"), QStringLiteral("0BAD0001"));
    // Installs the fake table for the length of this scope. It points to volumes, which is
    // declared first and so outlives it.
    const Platform::ScopedVolumeTable installed(&volumes);
    // The storage is made while the stick is still in the table; the volume is taken away
    // afterwards.
    const QString storage = folderStorage(stick, {"a.jpg", "b.jpg"});
    QVERIFY(!storage.isEmpty());
    // This takes the stick out of the fake table alone. The pictures stay in the temporary folder,
    // which lets the last check see that they were not deleted.
    QVERIFY(volumes.removeVolume(stick));

    const Run r = run({"delete", "--permanent", storage, stick + "a.jpg", stick + "b.jpg"});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(stick + "a.jpg: its disk is not mounted"), qPrintable(r.err));
    QVERIFY2(r.err.contains(stick + "b.jpg: its disk is not mounted"), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(imagesOf(storage), QStringList({stick + "a.jpg", stick + "b.jpg"}));
    QVERIFY(QFileInfo::exists(stick + "a.jpg"));
}

void TestFileOpsCli::refusesWhatItCannotDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // STORAGE and IMAGE are placeholders, because the rows are built before the temporary folder
    // exists. Status 1 goes with a well-formed command that cannot be carried out, 2 with a wrong
    // command line.
    QTest::newRow("a name the records cannot hold")
        << QStringList({"rename", "STORAGE", "IMAGE", "a|b"}) << 1 << "cannot hold";
    QTest::newRow("an image without a thumbnail")
        << QStringList({"delete", "STORAGE", "/nowhere.jpg"}) << 1 << "no thumbnail";
    // One bad path refuses the whole command: the valid IMAGE beside it must keep both its file
    // and its record.
    QTest::newRow("one of several images without a thumbnail")
        << QStringList({"delete", "STORAGE", "IMAGE", "/nowhere.jpg"}) << 1 << "/nowhere.jpg: no thumbnail";
    QTest::newRow("an option of another verb")
        << QStringList({"move", "--permanent", "STORAGE", "/", "IMAGE"}) << 2 << "does not take --permanent";
    QTest::newRow("an unknown answer") << QStringList({"copy", "--on-conflict", "merge", "STORAGE", "/", "IMAGE"}) << 2
                                       << "skip, replace or keep-both";
    QTest::newRow("no image") << QStringList({"delete", "STORAGE"}) << 2 << "missing arguments";
}

void TestFileOpsCli::refusesWhatItCannotDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString storage = folderStorage(folder, {"a.jpg"});
    // The arguments are a local copy of the row, so the real paths can be filled in place.
    arguments.replaceInStrings(QStringLiteral("STORAGE"), storage);
    arguments.replaceInStrings(QStringLiteral("IMAGE"), folder + "a.jpg");
    const Run r = run(arguments);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Checked for each row: a refusal comes before any change to the storage or the disk.
    QCOMPARE(imagesOf(storage), QStringList({folder + "a.jpg"}));
    QVERIFY(QFileInfo::exists(folder + "a.jpg"));
}

QTEST_GUILESS_MAIN(TestFileOpsCli)
#include "tst_fileopscli.moc"
