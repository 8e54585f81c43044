/*
 * Follows the opening of a folder through its three steps: a plan decides where the storage lies
 * and whether it is created, updated or only read, the opening carries the plan out, and the
 * finish records the outcome in the catalogue. The steps must run in that order, since each takes
 * the result of the one before, and the next plan depends on the catalogue the last finish left. A
 * fake volume table supplies disk types and serials, so tests can swap or remove a disk while the
 * folders on it stay real. Every test starts from fresh folders, one picture on each disk and an
 * empty catalogue.
 */
#include "browse/browsefixtures.h"
#include "browse/folderplacement.h"
#include "browse/openplanned.h"
#include "platform/fake/fakevolumetable.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbmaker.h"
#include "thumbs/thumbstorage.h"
#include "util/kovexfiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Browse;
using Platform::DriveType;
using namespace BrowseTest;

/** Where a folder's storage lies, how it is opened, and what the catalogue keeps of it. */
class FolderPlacementTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned by the test itself: init() creates it, and cleanup() deletes it once the scope that
    // was given this pointer is gone.
    Platform::FakeVolumeTable *m_table = nullptr;
    std::unique_ptr<Platform::ScopedVolumeTable> m_scope;
    // The three folder paths end with a slash, so file names are appended directly and chopped(1)
    // gives the form without it.
    QString m_data;
    QString m_fixed;
    QString m_cd;
    Catalogue m_catalogue;

    // Planning only: the method is const, so the shared catalogue stays as it is. An entryIndex of
    // -1 means that no catalogue entry was chosen; the tests that do choose one pass an empty path
    // and let the entry supply the folder.
    OpenFolderPlan plan(const QString &path, int entryIndex = -1, bool automaticUpdate = true) const
    {
        OpenFolderRequest request;
        request.path = path;
        request.entryIndex = entryIndex;
        request.dataFolder = m_data;
        request.automaticUpdate = automaticUpdate;
        return planOpenFolder(request, m_catalogue);
    }

    /** Plans, opens and finishes an opening as the window does; the records found. */
    int open(const QString &path, int entryIndex = -1, bool automaticUpdate = true,
             OpenFolderOutcome *outcome = nullptr)
    {
        const OpenFolderPlan planned = plan(path, entryIndex, automaticUpdate);
        // Returns -1 when the plan is not to open anything, which keeps that case apart from an
        // opening that found 0 records.
        if (planned.action != OpenFolderPlan::Action::Open)
            return -1;
        const OpenFolderResult result = openPlannedStorage(planned, oneJob(), quietHost());
        // This is the step that changes m_catalogue. The last argument says whether a scan is
        // running; false treats the opening as one made by hand, so an empty storage may be
        // dropped.
        const OpenFolderOutcome done = finishOpenFolder(planned, result, m_catalogue, false);
        if (outcome)
            *outcome = done;
        return result.recordCount;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_table = new Platform::FakeVolumeTable;
        m_scope = std::make_unique<Platform::ScopedVolumeTable>(m_table);
        const QString root = QDir(m_dir.path()).absolutePath() + QLatin1Char('/');
        // The temporary folder is a member and lasts for all the tests, so what the previous one
        // left must go first. This removes the root too, and the mkpath calls below make it again.
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root + "Data"));
        QVERIFY(QDir().mkpath(root + "fixed/photos"));
        QVERIFY(QDir().mkpath(root + "cd/photos"));
        m_data = root + "Data/";
        m_fixed = root + "fixed/photos/";
        m_cd = root + "cd/photos/";
        // Only the CD gets a volume of its own. The fixed folder falls under the table's default
        // one, which shows up in catalogue lines as System, type 3, serial 0000F1ED.
        m_table->addVolume(root + "cd", DriveType::CdRom, "VACANCES", "CD000001");
        writeImage(m_fixed + "a.png");
        writeImage(m_cd + "b.png");
        m_catalogue.assign({});
    }

    void cleanup()
    {
        // The scope goes before the table, because it was set up with a pointer to that table and
        // must not outlive it.
        m_scope.reset();
        delete m_table;
        m_table = nullptr;
    }

    void fixedDiskFolderKeepsItsStorageInside()
    {
        // Opened without its final slash, the folder must still come out of the plan with one,
        // since the catalogue lines are written that way.
        const OpenFolderPlan planned = plan(m_fixed.chopped(1));
        QCOMPARE(planned.action, OpenFolderPlan::Action::Open);
        QCOMPARE(planned.folder, m_fixed);
        QCOMPARE(planned.storagePath(), m_fixed + "ZZBrwse.ltb");
        QCOMPARE(planned.mode, TPerformOperation::poCreateOpen);
        QCOMPARE(planned.searchDirectory(), m_fixed.chopped(1));

        QCOMPARE(open(m_fixed), 1);
        QVERIFY(QFileInfo::exists(m_fixed + "ZZBrwse.ltb"));
        QCOMPARE(m_catalogue.lines(), QStringList(m_fixed + "|ZZBrwse.ltb|System|3|0000F1ED||False"));

        // The next visit updates the same file and keeps one entry.
        const OpenFolderPlan again = plan(m_fixed);
        QCOMPARE(again.mode, TPerformOperation::poOpenUpdate);
        QCOMPARE(open(m_fixed), 1);
        QCOMPARE(m_catalogue.count(), 1);
    }

    // A fixed disk's folder that does not accept files (a read-only mount,
    // another user's folder) gets its storage in the data folder and is
    // found again through its entry, as a removable disk's is.
    void readOnlyFolderOnAFixedDiskKeepsItsStorageInTheDataFolder()
    {
        const QString folder = m_fixed.chopped(1);
        bool mounted = false;
        // Permission bits do not stop root, so a read-only bind mount of the folder onto itself is
        // tried first. It takes two commands: the bind, then the remount that makes it read-only.
        // If the second fails the bind is undone, and the permission bits are used instead.
        if (QProcess::execute("mount", {"--bind", folder, folder}) == 0) {
            mounted = QProcess::execute("mount", {"-o", "remount,ro,bind", folder}) == 0;
            if (!mounted)
                QProcess::execute("umount", {folder});
        }
        if (!mounted
            && !QFile::setPermissions(folder,
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther))
            QSKIP("cannot make a read-only folder here");
        // The check macros leave the function on failure, so the folder is restored by a guard.
        // Left read-only or mounted, it could not be cleared by the next init().
        const auto restore = qScopeGuard([&] {
            if (mounted)
                QProcess::execute("umount", {folder});
            else
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        // Asks the function that tests writability whether the preparation worked at all; without
        // a mount, root can still write here.
        if (KovexFiles::IsDirWritable(m_fixed))
            QSKIP("the folder still accepts files (root without a read-only mount)");

        const OpenFolderPlan planned = plan(m_fixed);
        QVERIFY(planned.folderReadOnly);
        QVERIFY(planned.inDataFolder());
        QCOMPARE(planned.storageFolder, m_data);
        QCOMPARE(planned.mode, TPerformOperation::poCreateOpen);
        QCOMPARE(open(m_fixed), 1);
        // The folder holds nothing but its picture: no storage was left behind in it.
        QCOMPARE(QDir(m_fixed).entryList(QDir::Files), QStringList("a.png"));
        QCOMPARE(m_catalogue.count(), 1);
        const CatalogueEntry entry = m_catalogue.entry(0);
        QCOMPARE(entry.folder, m_fixed);
        QVERIFY(QFileInfo::exists(m_data + entry.storageName));

        const OpenFolderPlan again = plan(m_fixed);
        QCOMPARE(again.mode, TPerformOperation::poOpenUpdate);
        QCOMPARE(again.storagePath(), m_data + entry.storageName);
        QCOMPARE(again.entryIndex, 0);
    }

    void cdRomFolderGetsANumberedFileInTheDataFolder()
    {
        // A file that no entry mentions takes number 1, so the new storage has to be number 2.
        writeFile(m_data + "5ZZBrwse1.LTB");
        const OpenFolderPlan planned = plan(m_cd);
        QCOMPARE(planned.storagePath(), m_data + "5ZZBrwse2.LTB");
        QCOMPARE(planned.mode, TPerformOperation::poCreateOpen);
        QVERIFY(planned.inDataFolder());

        QCOMPARE(open(m_cd), 1);
        QCOMPARE(QDir(m_cd).entryList(QDir::Files), QStringList("b.png"));
        QCOMPARE(m_catalogue.lines(), QStringList(m_cd + "|5ZZBrwse2.LTB|VACANCES|5|CD000001||False"));

        // The same disk again (a second scan): found by folder and serial, updated in place.
        const OpenFolderPlan again = plan(m_cd);
        QCOMPARE(again.mode, TPerformOperation::poOpenUpdate);
        QCOMPARE(again.storagePath(), m_data + "5ZZBrwse2.LTB");
        QCOMPARE(again.entryIndex, 0);
        writeImage(m_cd + "c.png");
        QCOMPARE(open(m_cd), 2);
        QCOMPARE(m_catalogue.count(), 1);
        // The file placed at the start and the one storage: the second opening made no third file.
        QCOMPARE(QDir(m_data).entryList(QDir::Files).size(), 2);
    }

    void existingFolderStorageWinsOnAnyDisk()
    {
        QCOMPARE(open(m_fixed), 1);
        // The copy holds the record made for the fixed folder. Its mere presence inside the CD's
        // folder decides the place, ahead of a numbered file in the data folder.
        QVERIFY(QFile::copy(m_fixed + "ZZBrwse.ltb", m_cd + "ZZBrwse.ltb"));
        // On a CD-ROM it is only read: it cannot be written there.
        OpenFolderPlan planned = plan(m_cd);
        QCOMPARE(planned.storagePath(), m_cd + "ZZBrwse.ltb");
        QCOMPARE(planned.mode, TPerformOperation::poOpen);
        QVERIFY(planned.readOnly);
        QVERIFY(!planned.inDataFolder());
        QCOMPARE(open(m_cd), 1);
        QCOMPARE(m_catalogue.count(), 2);
        QCOMPARE(m_catalogue.entry(m_catalogue.FindCatalogueEntry(m_cd, "CD000001", 5)).storageName,
                 QStringLiteral("ZZBrwse.ltb"));

        // On a removable disk it is brought up to date.
        const QString cdRoot = QFileInfo(m_cd.chopped(1)).path();
        // The same mount point now reports another type and serial. Entries are matched by serial,
        // so the next opening adds a third entry and leaves the CD's in place.
        m_table->addVolume(cdRoot, DriveType::Removable, "CLE", "0000C1E0");
        planned = plan(m_cd);
        QCOMPARE(planned.storagePath(), m_cd + "ZZBrwse.ltb");
        QCOMPARE(planned.mode, TPerformOperation::poOpenUpdate);
        QVERIFY(!planned.readOnly);
        QCOMPARE(open(m_cd), 1);
        QCOMPARE(m_catalogue.count(), 3);
        QCOMPARE(m_catalogue.entry(m_catalogue.FindCatalogueEntry(m_cd, "0000C1E0", 2)).storageName,
                 QStringLiteral("ZZBrwse.ltb"));
    }

    void catalogueEntryOpensOfflineWhenTheDiskIsAbsentOrAnother()
    {
        QCOMPARE(open(m_cd), 1);
        const QString storage = m_data + "5ZZBrwse1.LTB";
        // Kept to prove, byte for byte, that the offline openings below do not write to the
        // storage.
        const QByteArray bytes = readFile(storage);
        const QString cdRoot = QFileInfo(m_cd.chopped(1)).path();

        QVERIFY(m_table->removeVolume(cdRoot));
        // The folder still exists on the real disk, but its volume is gone from the table. That
        // alone makes the plan read the stored thumbnails without looking at the folder.
        OpenFolderPlan planned = plan(QString(), 0);
        QCOMPARE(planned.action, OpenFolderPlan::Action::Open);
        QCOMPARE(planned.mode, TPerformOperation::poOpen);
        QVERIFY(!planned.sameDisk);
        QCOMPARE(planned.storagePath(), storage);
        QCOMPARE(open(QString(), 0), 1);
        QCOMPARE(readFile(storage), bytes);

        // Another disk with the same folder, carrying a change marker: still
        // offline, and the marker does not turn it into an update.
        m_table->addVolume(cdRoot, DriveType::CdRom, "AUTRE", "CD000002");
        writeFile(m_cd + ChangeMarkerName);
        planned = plan(QString(), 0);
        QCOMPARE(planned.mode, TPerformOperation::poOpen);
        QVERIFY(!planned.changeMarker);
        QVERIFY(!planned.readsFolder());
        QCOMPARE(open(QString(), 0), 1);
        QCOMPARE(readFile(storage), bytes);
        // The marker belongs to the other disk's folder, so an offline opening must not use it up.
        QVERIFY(QFileInfo::exists(m_cd + ChangeMarkerName));

        // The other disk's folder opened directly is another entry with its own storage.
        writeImage(m_cd + "c.png");
        planned = plan(m_cd);
        // Folder and serial are looked up together, so the known folder with a new serial matches
        // no entry. It gets storage number 2, with both pictures now in the folder: b.png and
        // c.png.
        QCOMPARE(planned.entryIndex, -1);
        QCOMPARE(planned.storagePath(), m_data + "5ZZBrwse2.LTB");
        QCOMPARE(open(m_cd), 2);
        QCOMPARE(m_catalogue.count(), 2);
        QCOMPARE(m_catalogue.FindCatalogueEntry(m_cd, "CD000001", 5), 0);
        QCOMPARE(m_catalogue.entry(1).diskSerial, QStringLiteral("CD000002"));
        QCOMPARE(readFile(storage), bytes);

        // The first disk back in the drive: its entry updates its own storage.
        m_table->addVolume(cdRoot, DriveType::CdRom, "VACANCES", "CD000001");
        planned = plan(QString(), 0);
        QCOMPARE(planned.mode, TPerformOperation::poOpenUpdate);
        QVERIFY(planned.sameDisk);
    }

    void automaticUpdateOffYieldsToTheChangeMarker()
    {
        QCOMPARE(open(m_fixed), 1);
        writeImage(m_fixed + "b.png");
        OpenFolderPlan planned = plan(m_fixed, -1, false);
        // The mode stays poOpenUpdate even with automatic updating off; forceNoUpdate is what
        // keeps the folder from being read. The record count therefore stays at 1 although b.png
        // was added.
        QCOMPARE(planned.mode, TPerformOperation::poOpenUpdate);
        QVERIFY(planned.forceNoUpdate);
        QVERIFY(!planned.readsFolder());
        QCOMPARE(open(m_fixed, -1, false), 1);

        writeFile(m_fixed + ChangeMarkerName);
        planned = plan(m_fixed, -1, false);
        QVERIFY(planned.changeMarker);
        QVERIFY(!planned.forceNoUpdate);
        // The marker lifts the block for this opening: b.png is picked up, giving 2 records, and
        // the marker is deleted.
        QCOMPARE(open(m_fixed, -1, false), 2);
        QVERIFY(!QFileInfo::exists(m_fixed + ChangeMarkerName));

        // Once only: the opening after that leaves the folder alone again.
        writeImage(m_fixed + "c.png");
        QCOMPARE(open(m_fixed, -1, false), 2);
    }

    void changeMarkerOfADataFolderStorageGoesFromTheFolder()
    {
        QCOMPARE(open(m_cd), 1);
        writeFile(m_cd + ChangeMarkerName);
        writeImage(m_cd + "c.png");
        // The storage lies in the data folder but the marker in the pictures' folder, and the
        // marker must be found and removed there.
        QCOMPARE(open(m_cd, -1, false), 2);
        QVERIFY(!QFileInfo::exists(m_cd + ChangeMarkerName));
    }

    void recycledAndTrashPathsAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        // Built from the platform's own data location, so the row stays right where that location
        // has been moved.
        const QString userTrash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
        QTest::newRow("RECYCLED") << "/mnt/win/RECYCLED/photos" << true;
        QTest::newRow("lower case") << "/mnt/win/recycled" << true;
        // "recycled" is refused anywhere in the path and in either case, while "recycle" without
        // the d is accepted further down. A trash folder has to match by its place or its full
        // name: "Trash photos" is an ordinary folder.
        QTest::newRow("inside a word") << "/home/u/unRecycledStuff" << true;
        QTest::newRow("user trash") << userTrash + "/files/photos" << true;
        QTest::newRow("volume trash") << "/media/key/.Trash-1000/files/a" << true;
        QTest::newRow("volume shared trash") << "/media/key/.Trash/1000/files" << true;
        QTest::newRow("recycle alone") << "/home/u/recycle" << false;
        QTest::newRow("trash in a name") << "/home/u/Trash photos" << false;
    }
    void recycledAndTrashPathsAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(bool, refused);
        QCOMPARE(isRecycledPath(path), refused);
    }

    void recycledFoldersAreNeverOpened()
    {
        const QString recycled = QFileInfo(m_fixed.chopped(1)).path() + "/Recycled/";
        QVERIFY(QDir().mkpath(recycled));
        writeImage(recycled + "a.png");
        QCOMPARE(plan(recycled).action, OpenFolderPlan::Action::Nothing);
        // An entry for such a folder does not help either: opened through the catalogue, the plan
        // is still to do nothing, and the entry is not marked for removal.
        m_catalogue.assign({recycled + "|ZZBrwse.ltb|System|3|0000F1ED||False"});
        QCOMPARE(plan(QString(), 0).action, OpenFolderPlan::Action::Nothing);
        QVERIFY(!QFileInfo::exists(recycled + "ZZBrwse.ltb"));
    }

    void entryWhoseFolderOrStorageIsGoneIsRemoved()
    {
        QCOMPARE(open(m_cd), 1);
        // Renamed, not deleted, so that the file can be put back to show that the same entry opens
        // again.
        QVERIFY(QFile::rename(m_data + "5ZZBrwse1.LTB", m_data + "kept.LTB"));
        // Opened through its entry, a lost storage means the entry goes. Opened through its
        // folder, it is made anew instead, as missingNumberedStorageIsMadeAgainUnderTheEntry
        // shows.
        QCOMPARE(plan(QString(), 0).action, OpenFolderPlan::Action::RemoveEntry);
        QVERIFY(QFile::rename(m_data + "kept.LTB", m_data + "5ZZBrwse1.LTB"));
        QCOMPARE(plan(QString(), 0).action, OpenFolderPlan::Action::Open);
        // The disk is there but the folder is not.
        QVERIFY(QDir(m_cd).removeRecursively());
        QCOMPARE(plan(QString(), 0).action, OpenFolderPlan::Action::RemoveEntry);
        // An index beyond the end of the catalogue plans nothing; there is no entry to remove.
        QCOMPARE(plan(QString(), 5).action, OpenFolderPlan::Action::Nothing);

        // The whole opening without a window removes it, and opens nothing.
        OpenFolderRequest request;
        request.entryIndex = 0;
        request.dataFolder = m_data;
        const OpenedFolder opened = openFolderWithoutWindow(request, m_catalogue, oneJob(), quietHost(), false);
        QVERIFY(!opened.opened());
        QCOMPARE(opened.outcome.removedEntry, 0);
        QVERIFY(m_catalogue.isEmpty());
    }

    void missingNumberedStorageIsMadeAgainUnderTheEntry()
    {
        QCOMPARE(open(m_cd), 1);
        QVERIFY(QFile::remove(m_data + "5ZZBrwse1.LTB"));
        const OpenFolderPlan planned = plan(m_cd);
        QCOMPARE(planned.mode, TPerformOperation::poCreateOpen);
        QCOMPARE(planned.entryIndex, 0);
        // Number 1 is free on disk again, but the entry still names it, so the new file gets
        // number 2. The entry is then rewritten in place, which keeps the count at 1.
        QCOMPARE(planned.storageName, QStringLiteral("5ZZBrwse2.LTB"));
        QCOMPARE(open(m_cd), 1);
        QCOMPARE(m_catalogue.count(), 1);
        QCOMPARE(m_catalogue.entry(0).storageName, QStringLiteral("5ZZBrwse2.LTB"));
    }

    void folderWithoutImagesGetsNothing()
    {
        const QString texts = QFileInfo(m_fixed.chopped(1)).path() + "/texts/";
        QVERIFY(QDir().mkpath(texts));
        writeFile(texts + "readme.txt");
        // Only the last suffix counts: with .bak at the end this is not a picture.
        writeFile(texts + "photo.jpg.bak");
        // A result of 0 and not -1: the plan was to open, but with no picture found neither a
        // storage nor an entry is made.
        QCOMPARE(open(texts), 0);
        QVERIFY(!QFileInfo::exists(texts + "ZZBrwse.ltb"));
        QVERIFY(m_catalogue.isEmpty());
    }

    void storageThatTurnsOutEmptyGoesWithItsEntryOutsideAScan()
    {
        QCOMPARE(open(m_cd), 1);
        QVERIFY(QFile::remove(m_cd + "b.png"));
        OpenFolderPlan planned = plan(m_cd);
        // The update drops the record of the deleted b.png and leaves a storage with none.
        OpenFolderResult result = openPlannedStorage(planned, oneJob(), quietHost());
        QCOMPARE(result.recordCount, 0);
        // A scan keeps what it walks over.
        OpenFolderOutcome outcome = finishOpenFolder(planned, result, m_catalogue, true);
        QVERIFY(!outcome.catalogueChanged());
        QVERIFY(QFileInfo::exists(m_data + "5ZZBrwse1.LTB"));

        outcome = finishOpenFolder(planned, result, m_catalogue, false);
        QVERIFY(outcome.storageDeleted);
        QCOMPARE(outcome.removedEntry, 0);
        QVERIFY(!QFileInfo::exists(m_data + "5ZZBrwse1.LTB"));
        QVERIFY(m_catalogue.isEmpty());
    }

    void aFileInTheStoragesPlaceIsKeptAsideAndAStorageMadeAgain()
    {
        QCOMPARE(open(m_cd), 1);
        const OpenFolderPlan planned = plan(m_cd);
        OpenFolderResult failed;
        // A storage in use says nothing about its content, so the finish must keep both file and
        // entry. The failure is made by hand, without any opening.
        failed.error = ThumbStorage::ErrorKind::InUse;
        QVERIFY(!finishOpenFolder(planned, failed, m_catalogue, false).catalogueChanged());
        QVERIFY(QFileInfo::exists(planned.storagePath()));

        // Someone else's file, then a second one: both kept, the second numbered.
        for (const QString &aside : {QStringLiteral(".damaged"), QStringLiteral(".damaged.2")}) {
            writeFile(planned.storagePath(), "not a compound file");
            // Planned anew each round, as the window would do, while the storage path stays that
            // of the first plan. The foreign file is moved aside and a fresh storage is made with
            // the one picture, which leaves no error, only a notice naming the kept file.
            const OpenFolderResult result = openPlannedStorage(plan(m_cd), oneJob(), quietHost());
            QCOMPARE(result.error, ThumbStorage::ErrorKind::None);
            QCOMPARE(result.recordCount, 1);
            QVERIFY2(result.notice.contains(planned.storagePath() + aside), qPrintable(result.notice));
            QFile kept(planned.storagePath() + aside);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("not a compound file"));
            const OpenFolderOutcome outcome = finishOpenFolder(planned, result, m_catalogue, false);
            QVERIFY(!outcome.storageDeleted);
            QCOMPARE(m_catalogue.count(), 1);
        }
    }

    void aDamagedStorageOpenedAsItIsIsLeftAlone()
    {
        QCOMPARE(open(m_cd), 1);
        // Placed inside the CD's folder, this file takes precedence over the numbered storage that
        // the opening above made in the data folder.
        writeFile(m_cd + "ZZBrwse.ltb", "not a compound file");
        // Automatic update off: the storage is only read.
        const OpenFolderPlan planned = plan(m_cd, -1, false);
        const OpenFolderResult result = openPlannedStorage(planned, oneJob(), quietHost());
        // With nothing to write, there is no reason to move the file aside and rebuild: the format
        // error is handed back, and the file and the catalogue stay as they were.
        QCOMPARE(result.error, ThumbStorage::ErrorKind::Format);
        const OpenFolderOutcome outcome = finishOpenFolder(planned, result, m_catalogue, false);
        QVERIFY(!outcome.catalogueChanged());
        QFile same(planned.storagePath());
        QVERIFY(same.open(QIODevice::ReadOnly));
        QCOMPARE(same.readAll(), QByteArray("not a compound file"));
        QVERIFY(!QFileInfo::exists(planned.storagePath() + ".damaged"));
    }

    void storageFileOpenedDirectlyIsNeverCatalogued()
    {
        QCOMPARE(open(m_fixed), 1);
        // Emptied so that any entry found at the end could only come from opening the file
        // directly.
        m_catalogue.assign({});
        const OpenFolderPlan planned = plan(m_fixed + "ZZBrwse.ltb");
        // A plan for a storage file has no folder. Without one nothing can be catalogued, and the
        // finish below must not delete the file even when handed a default result outside a scan.
        QCOMPARE(planned.folder, QString());
        QCOMPARE(planned.storagePath(), m_fixed + "ZZBrwse.ltb");
        QCOMPARE(planned.mode, TPerformOperation::poOpen);
        OpenFolderResult empty;
        QVERIFY(!finishOpenFolder(planned, empty, m_catalogue, false).storageDeleted);
        QVERIFY(QFileInfo::exists(m_fixed + "ZZBrwse.ltb"));
        QVERIFY(m_catalogue.isEmpty());
    }
};

QTEST_GUILESS_MAIN(FolderPlacementTest)
#include "tst_folderplacement.moc"
