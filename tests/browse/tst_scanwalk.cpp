/*
 * Drives ScanWalk over a small folder tree in a temporary directory, which init() deletes and
 * builds anew for each test. The caller pulls folders with next() until it returns false, does its
 * work between the calls and reports what it found with addRecords(). Skip and stop requests are
 * set on the walk and polled with takeAbortRequest(). The later tests swap in a fake volume table
 * or mount a file system to check volume borders, and the last one joins the walk to planning,
 * opening and finishing each folder.
 */
#include "browse/browsefixtures.h"
#include "browse/openplanned.h"
#include "browse/scanwalk.h"
#include "platform/fake/fakevolumetable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Browse;
using namespace BrowseTest;

/** The walk of a disk scan, and a scan opening each folder as the window does. */
class ScanWalkTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends with a slash, so tests append relative names directly and walkAll() can cut the prefix
    // by length.
    QString m_root;

    // Runs the walk to its end and returns the folders relative to m_root: "<m_root>t/a/" becomes
    // "t/a/", and m_root itself becomes an empty string.
    QStringList walkAll(ScanWalk &walk)
    {
        QStringList folders;
        QString folder;
        while (walk.next(&folder))
            folders << folder.mid(m_root.size());
        return folders;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_root = QDir(m_dir.path()).absolutePath() + QLatin1Char('/');
        // Clears what the previous test left, such as links and images. This removes the temporary
        // directory too; mkpath() below creates it again.
        QDir(m_root).removeRecursively();
        // The upper-case B between a and c shows that letter case is ignored in the order, as a
        // plain comparison would put it before a.
        for (const char *folder : {"t/a/a1/deep", "t/B", "t/c", "t/.hidden", "u/x"})
            QVERIFY(QDir().mkpath(m_root + folder));
    }

    void walksEveryFolderOnceWithoutFollowingLinks()
    {
        // A link back to the top would never end; a link elsewhere is not walked either.
        QVERIFY(QFile::link(m_root + "t", m_root + "t/a/a1/loop"));
        QVERIFY(QFile::link(m_root + "u", m_root + "t/c/elsewhere"));
        // The same folder with and without its slash, plus an empty path, must come down to one
        // start folder.
        ScanWalk walk({m_root + "t", m_root + "t/", QString()});
        QCOMPARE(walk.startFolders(), QStringList(m_root + "t/"));
        // A parent comes before its children, and a whole branch is finished before the next
        // sibling.
        QCOMPARE(walkAll(walk), QStringList({"t/", "t/.hidden/", "t/a/", "t/a/a1/", "t/a/a1/deep/", "t/B/", "t/c/"}));
        QCOMPARE(walk.foldersScanned(), 7);
        QString folder;
        QVERIFY(!walk.next(&folder));
        QCOMPARE(walk.foldersScanned(), 7);
    }

    void walksStartFoldersInOrder()
    {
        // init() makes t but no T, so on a case-sensitive file system this start reaches m_root
        // only if the ".." is resolved in the path text.
        ScanWalk walk({m_root + "u", m_root + "T/..", m_root + "t/c"});
        QStringList folders = walkAll(walk);
        QCOMPARE(folders.first(), QString(""));
        QVERIFY(folders.contains("u/x/"));
        // u is given first, yet t/c/ is expected first: the walk goes by path, not by the order of
        // the arguments.
        ScanWalk two({m_root + "u", m_root + "t/c"});
        QCOMPARE(walkAll(two), QStringList({"t/c/", "u/", "u/x/"}));
    }

    void stopEndsTheWalkAndSkipOnlyTheFolder()
    {
        ScanWalk walk({m_root + "t"});
        QString folder;
        QVERIFY(walk.next(&folder));
        QVERIFY(!walk.takeAbortRequest());
        walk.requestSkip();
        // Reading a skip request uses it up, so the second call returns false. A stop request,
        // further down, stays set however often it is read.
        QVERIFY(walk.takeAbortRequest());
        QVERIFY(!walk.takeAbortRequest());
        // A skip asked for after the folder's work is forgotten with the next folder.
        walk.requestSkip();
        QVERIFY(walk.next(&folder));
        QVERIFY(!walk.takeAbortRequest());
        QCOMPARE(folder, m_root + "t/.hidden/");

        walk.requestStop();
        QVERIFY(walk.takeAbortRequest());
        QVERIFY(walk.takeAbortRequest());
        QVERIFY(!walk.next(&folder));
        // Only t/ and t/.hidden/ were handed out; the refused next() changes neither the count nor
        // the current folder.
        QCOMPARE(walk.foldersScanned(), 2);
        QCOMPARE(walk.currentFolder(), m_root + "t/.hidden/");
    }

    void countsRecordsAndRemembersTheLastFolderWithImages()
    {
        ScanWalk walk({m_root + "t"});
        walk.addRecords(m_root + "t/a", 3);
        walk.addRecords(m_root + "t/B/", 0);
        walk.addRecords(m_root + "t/c/", 2);
        // 3 + 0 + 2 = 5, and t/c/ is the last call with a count above zero.
        QCOMPARE(walk.filesFound(), 5);
        QCOMPARE(walk.lastFolderWithImages(), m_root + "t/c/");
    }

    // A volume mounted inside the tree is a walk of its own: the walk of the
    // tree leaves it out, and starting on it walks it.
    void staysOnTheVolumeOfEachStartFolder()
    {
        Platform::FakeVolumeTable table;
        // Declared after the table, so it is destroyed before the table it points to.
        Platform::ScopedVolumeTable scope(&table);
        table.addVolume(m_root + "t/a", Platform::DriveType::Fixed, "SECOND", "5EC0D001");
        ScanWalk tree({m_root + "t"});
        QCOMPARE(walkAll(tree), QStringList({"t/", "t/.hidden/", "t/B/", "t/c/"}));
        ScanWalk mounted({m_root + "t/a"});
        QCOMPARE(walkAll(mounted), QStringList({"t/a/", "t/a/a1/", "t/a/a1/deep/"}));
    }

    // The same with the system's own table and a real memory file system,
    // where the test may mount one.
    void staysOffARealMount()
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=1m", "tmpfs", m_root + "t/c"});
        if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            QSKIP("cannot mount a tmpfs here (needs root)");
        // Made after the mount, so this folder lies on the mounted file system.
        QVERIFY(QDir().mkpath(m_root + "t/c/inside"));
        ScanWalk tree({m_root + "t"});
        const QStringList folders = walkAll(tree);
        // Unmounts before comparing, because a failed QCOMPARE returns from the function at once.
        QProcess::execute(QStringLiteral("umount"), {m_root + "t/c"});
        QCOMPARE(folders, QStringList({"t/", "t/.hidden/", "t/a/", "t/a/a1/", "t/a/a1/deep/", "t/B/"}));
    }

    void scanningACdRomTwiceUpdatesItsStorages()
    {
        Platform::FakeVolumeTable table;
        Platform::ScopedVolumeTable scope(&table);
        // Lies beside t, not in it, so the scan does not walk its own storages.
        const QString data = m_root + "Data/";
        QVERIFY(QDir().mkpath(data));
        table.addVolume(m_root + "t", Platform::DriveType::CdRom, "DISQUE", "CD00000A");
        writeImage(m_root + "t/a/1.png");
        writeImage(m_root + "t/a/a1/deep/2.png");
        writeImage(m_root + "t/a/a1/deep/3.png");
        writeFile(m_root + "t/B/notes.txt");
        Catalogue catalogue;

        // One full scan; returns the number of files found. Folders whose plan is not to open are
        // passed over and add no records.
        const auto scan = [&] {
            ScanWalk walk({m_root + "t"});
            QString folder;
            while (walk.next(&folder)) {
                OpenFolderRequest request;
                request.path = folder;
                request.dataFolder = data;
                const OpenFolderPlan plan = planOpenFolder(request, catalogue);
                if (plan.action != OpenFolderPlan::Action::Open)
                    continue;
                const OpenFolderResult result = openPlannedStorage(plan, oneJob(), quietHost());
                finishOpenFolder(plan, result, catalogue, true);
                walk.addRecords(folder, result.recordCount);
            }
            return walk.filesFound();
        };
        const QStringList before = QDir(m_root + "t").entryList(QDir::AllEntries | QDir::Hidden);
        // One image in t/a and two in t/a/a1/deep make three files but only two catalogue entries.
        QCOMPARE(scan(), 3);
        QCOMPARE(catalogue.count(), 2);
        QVERIFY(catalogue.FindCatalogueEntry(m_root + "t/a/", "CD00000A", 5) >= 0);
        QVERIFY(catalogue.FindCatalogueEntry(m_root + "t/a/a1/deep/", "CD00000A", 5) >= 0);
        QCOMPARE(QDir(data).entryList(QDir::Files), QStringList({"5ZZBrwse1.LTB", "5ZZBrwse2.LTB"}));
        QCOMPARE(QDir(m_root + "t").entryList(QDir::AllEntries | QDir::Hidden), before);
        QVERIFY(!QFileInfo::exists(m_root + "t/B/ZZBrwse.ltb"));

        writeImage(m_root + "t/a/4.png");
        // t/a now holds two images, so 2 + 2 = 4, while the entries and storage files stay the
        // same two.
        QCOMPARE(scan(), 4);
        QCOMPARE(catalogue.count(), 2);
        QCOMPARE(QDir(data).entryList(QDir::Files), QStringList({"5ZZBrwse1.LTB", "5ZZBrwse2.LTB"}));
    }
};

QTEST_GUILESS_MAIN(ScanWalkTest)
#include "tst_scanwalk.moc"
