/*
 * Runs the folder scan on a small tree in a temporary directory and checks what it leaves on disk,
 * in the catalogue and in its counters. A fake volume table decides which drive the tree seems to
 * lie on, and so whether storages go beside the pictures or into the data folder. Callbacks set on
 * the scan let the tests press keys, replace the opener or look at the disk in the middle of a
 * walk. The tree, the table and the catalogue are built afresh before each test, and a scan reads
 * and fills that same catalogue, so a second scan in one test starts from the results of the
 * first.
 */
#include "browse/browsefixtures.h"
#include "browse/openplanned.h"
#include "browse/scanfolders.h"
#include "browse/scansyncs.h"
#include "platform/fake/fakevolumetable.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace Browse;
using Platform::DriveType;
using namespace BrowseTest;

namespace
{

/** A host that calls back after each thumbnail: where a test presses its keys. */
class KeyHost : public ThumbMakerHost
{
public:
    // May stay empty, in which case thumbnails pass without any action. It is called from inside
    // run(), so a stop or skip requested here meets a folder that is half done.
    std::function<void(const QString &fileName)> onThumb;
    void thumbAdded(int index, const QString &fileName, const QString &dateText, bool valid) override
    {
        Q_UNUSED(index)
        Q_UNUSED(dateText)
        Q_UNUSED(valid)
        if (onThumb)
            onThumb(fileName);
    }
};

} // namespace

/** The disk scan without a window: which folders get storages and entries, the counts, stop and skip. */
class ScanFoldersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The scope holds a pointer to the table, so it is declared after it and goes first, both in
    // cleanup() and when the members are destroyed.
    std::unique_ptr<Platform::FakeVolumeTable> m_table;
    std::unique_ptr<Platform::ScopedVolumeTable> m_scope;
    QString m_root; // the scanned tree, with a final "/"
    QString m_data;
    Catalogue m_catalogue;

    // t/                   no images
    //   a/                 1.png 2.png 3.png
    //     a1/              no images; "loop" links back to t
    //       deep/          4.png
    //   b/                 notes.txt readme.doc: no image file
    //   c/                 empty
    //     c1/              5.JPG
    const QStringList m_imageFolders{"a/", "a/a1/deep/", "c/c1/"};
    // The empty string stands for t/ itself. These four and the three image folders make up the 7
    // folders that a full walk counts.
    const QStringList m_plainFolders{"", "a/a1/", "b/", "c/"};

    QString path(const QString &relative) const { return m_root + relative; }

    /** A scan of the tree into m_catalogue, one thread. */
    std::unique_ptr<ScanFolders> scanner() const
    {
        // The method is const while the scan adds entries to the catalogue, hence the cast. The
        // test object itself is not const, so writing through the reference is allowed.
        auto scan = std::make_unique<ScanFolders>(QStringList(m_root), const_cast<Catalogue &>(m_catalogue), m_data);
        scan->setMakingOptions(oneJob());
        return scan;
    }

    // Picture file names in the order of the records, without their folders. A storage that does
    // not open gives one line with its path instead of an empty list, so the failed comparison
    // shows which one it was.
    QStringList recordNames(const QString &storagePath) const
    {
        ThumbStorage storage;
        if (!storage.open(storagePath, ThumbStorage::OpenMode::ReadOnly))
            return {QStringLiteral("cannot open ") + storagePath};
        QStringList names;
        for (const QString &line : storage.records())
            names << QFileInfo(ThumbRecord::fromLine(line).field(ThumbRecord::ImagePath)).fileName();
        static_cast<void>(storage.close());
        return names;
    }

    /** Every file and folder under m_root with its size and time, to see that nothing was written. */
    QStringList snapshot() const
    {
        // Hidden and system entries are listed too, so a file written under such a name would
        // show. Links are not followed without FollowSymlinks, so "loop" appears as an entry but
        // does not send the iterator round in circles.
        QStringList lines;
        QDirIterator it(m_root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            lines << info.filePath() + ' ' + QString::number(info.size()) + ' '
                    + QString::number(info.lastModified().toMSecsSinceEpoch());
        }
        // The directory iterator promises no order; sorting makes two snapshots comparable.
        lines.sort();
        return lines;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_table = std::make_unique<Platform::FakeVolumeTable>();
        // From here on the scans ask the fake table about drives. A test that adds no volume gets
        // drive type 3 and serial 0000F1ED for the tree, which the lookups below rely on.
        m_scope = std::make_unique<Platform::ScopedVolumeTable>(m_table.get());
        const QString base = QDir(m_dir->path()).absolutePath() + QLatin1Char('/');
        m_root = base + "t/";
        m_data = base + "Data/";
        // The test object lives through all tests, so entries left by the previous one must be
        // cleared here.
        m_catalogue = Catalogue();
        // mkpath also makes the parents: "a/a1/deep" gives a/, a/a1/ and a/a1/deep/.
        for (const char *folder : {"a/a1/deep", "b", "c/c1"})
            QVERIFY(QDir().mkpath(m_root + folder));
        QVERIFY(QDir().mkpath(m_data));
        for (const char *image : {"a/1.png", "a/2.png", "a/3.png", "a/a1/deep/4.png"})
            writeImage(path(image));
        QImage jpeg(40, 30, QImage::Format_RGB32);
        jpeg.fill(Qt::darkRed);
        // The format is named explicitly, while the upper-case suffix checks that pictures are
        // recognised whatever the case of their extension.
        QVERIFY(jpeg.save(path("c/c1/5.JPG"), "JPEG"));
        writeFile(path("b/notes.txt"));
        writeFile(path("b/readme.doc"));
        // A walk that followed this link would come back to t/ and never run out of folders; the
        // count of 7 proves that it does not.
        QVERIFY(QFile::link(m_root, path("a/a1/loop")));
    }

    void cleanup()
    {
        // The scope is released while the table it points to still exists. The directory goes
        // last.
        m_scope.reset();
        m_table.reset();
        m_dir.reset();
    }

    void foldersPassedOverWithoutAPlan_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("mayHold");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("other files only") << "notes.txt" << false;
        QTest::newRow("picture, upper case") << "IMG.JPG" << true;
        // A storage or a marker must be enough without any picture: a folder with such a file
        // still has to go on to a plan, while unrelated files alone do not qualify.
        QTest::newRow("its own storage, no picture") << QString(FolderStorageName) << true;
        QTest::newRow("change marker, no picture") << QString(ChangeMarkerName) << true;
    }

    void foldersPassedOverWithoutAPlan()
    {
        QFETCH(QString, file);
        QFETCH(bool, mayHold);
        const QString folder = path("x/");
        QVERIFY(QDir().mkpath(folder));
        // An empty name is the row for a folder that holds nothing at all.
        if (!file.isEmpty())
            writeFile(folder + file);
        QCOMPARE(folderMayHoldThumbnails(folder), mayHold);
    }

    void fixedDiskTreeGetsStoragesInItsFolders()
    {
        auto scan = scanner();
        scan->setCatalogueFile(m_data + Catalogue::FileName);
        QVERIFY(scan->run());
        // Every folder once (the link loop is not followed), and every record.
        QCOMPARE(scan->foldersScanned(), 7);
        // Three pictures in a/, one in a/a1/deep/ and one in c/c1/. All are new, so as many
        // thumbnails are made as files are found.
        QCOMPARE(scan->filesFound(), 5);
        QCOMPARE(scan->foldersWithImages(), 3);
        QCOMPARE(scan->thumbnailsMade(), 5);
        QVERIFY(scan->failures().isEmpty());
        QVERIFY(!scan->stopped());
        QCOMPARE(scan->lastFolderWithImages(), path("c/c1/"));

        for (const QString &folder : m_imageFolders) {
            QVERIFY2(QFileInfo::exists(path(folder) + FolderStorageName), qPrintable(folder));
            // The lookup needs folder, serial and drive type together and gives an index, or -1
            // when nothing matches.
            QVERIFY2(m_catalogue.FindCatalogueEntry(path(folder), "0000F1ED", 3) >= 0, qPrintable(folder));
        }
        for (const QString &folder : m_plainFolders)
            QVERIFY2(!QFileInfo::exists(path(folder) + FolderStorageName), qPrintable(folder));
        QCOMPARE(recordNames(path("a/") + FolderStorageName), QStringList({"1.png", "2.png", "3.png"}));
        QCOMPARE(m_catalogue.count(), 3);
        QCOMPARE(m_catalogue.entry(m_catalogue.FindCatalogueEntry(path("a/"), "0000F1ED", 3)).toLine(),
                 path("a/") + "|ZZBrwse.ltb|System|3|0000F1ED||False");
        // On a fixed disk the storages lie beside their pictures, so the catalogue file is alone
        // in the data folder.
        QCOMPARE(QDir(m_data).entryList(QDir::Files), QStringList(Catalogue::FileName));

        Catalogue saved;
        QVERIFY(saved.load(m_data + Catalogue::FileName));
        QCOMPARE(saved.lines(), m_catalogue.lines());
    }

    void cdRomScannedTwiceIsUpdatedInTheDataFolder()
    {
        // The same tree now counts as a CD-ROM. Nothing may be written to it, so its storages have
        // to go to the data folder.
        m_table->addVolume(m_root, DriveType::CdRom, "PHOTOS", "CD00000A");
        const QStringList disc = snapshot();
        auto scan = scanner();
        QVERIFY(scan->run());
        QCOMPARE(scan->filesFound(), 5);
        // Nothing on the disc; one numbered storage per image folder in the data folder.
        QCOMPARE(snapshot(), disc);
        // No catalogue file is set on this scan, so the entries stay in memory and the data folder
        // holds nothing but these three. Numbering keeps them apart, since they no longer lie in
        // folders of their own.
        const QStringList storages{"5ZZBrwse1.LTB", "5ZZBrwse2.LTB", "5ZZBrwse3.LTB"};
        QCOMPARE(QDir(m_data).entryList(QDir::Files), storages);
        QCOMPARE(m_catalogue.count(), 3);
        for (const QString &folder : m_imageFolders) {
            const int index = m_catalogue.FindCatalogueEntry(path(folder), "CD00000A", 5);
            QVERIFY2(index >= 0, qPrintable(folder));
            QCOMPARE(m_catalogue.entry(index).volumeName, QString("PHOTOS"));
        }
        // Which number a/ was given is read from its entry, not assumed from the order of the
        // walk.
        const QString storageOfA
            = m_data + m_catalogue.entry(m_catalogue.FindCatalogueEntry(path("a/"), "CD00000A", 5)).storageName;
        {
            // The records carry the disc they came from, for offline browsing.
            ThumbStorage storage;
            // The reader lives in a block of its own, so it is gone before the second scan updates
            // the same storage.
            QVERIFY(storage.open(storageOfA, ThumbStorage::OpenMode::ReadOnly));
            const ThumbRecord record = ThumbRecord::fromLine(storage.records().value(0));
            QCOMPARE(record.field(ThumbRecord::VolumeName), QString("PHOTOS"));
            QCOMPARE(record.field(ThumbRecord::DriveType), QString("5"));
            QCOMPARE(record.field(ThumbRecord::VolumeSerial), QString("CD00000A"));
        }

        // The disc burnt again: one picture gone, one new. The entries are found
        // by folder and serial, so the same storages are brought up to date.
        QVERIFY(QFile::remove(path("a/1.png")));
        // The folder a/ again has three pictures: 2.png and 3.png with their old thumbnails, and
        // 6.png as the one to be made. That is why the second scan finds 5 files but makes 1
        // thumbnail.
        writeImage(path("a/6.png"));
        QMap<QString, QByteArray> unchanged;
        for (const QString &name : storages) {
            // Keeps the bytes of the two storages that the second scan has no reason to touch.
            if (m_data + name != storageOfA)
                unchanged.insert(name, readFile(m_data + name));
        }
        // Works on the same m_catalogue, whose entries lead back to the existing storages. With an
        // empty catalogue the scan would have nothing to tell it which numbered file belongs to
        // which folder.
        auto again = scanner();
        QVERIFY(again->run());
        QCOMPARE(again->foldersScanned(), 7);
        QCOMPARE(again->filesFound(), 5); // old thumbnails count too
        QCOMPARE(again->thumbnailsMade(), 1);
        QCOMPARE(QDir(m_data).entryList(QDir::Files), storages);
        QCOMPARE(m_catalogue.count(), 3);
        // The record of the removed 1.png is dropped, the others are kept, and the new one comes
        // after them.
        QCOMPARE(recordNames(storageOfA), QStringList({"2.png", "3.png", "6.png"}));
        // The storages of the folders that did not change are not written again.
        for (auto it = unchanged.cbegin(); it != unchanged.cend(); ++it)
            QVERIFY2(readFile(m_data + it.key()) == it.value(), qPrintable(it.key()));
    }

    void emptyPicturesLeaveNoStorageBehind()
    {
        // Files of 0 bytes get no record, so the new storage holds nothing.
        // Nothing names it: kept, every later scan would add another one.
        m_table->addVolume(m_root, DriveType::Removable, "CARD", "0C0C0C0C");
        QVERIFY(QDir().mkpath(path("e")));
        writeFile(path("e/broken.jpg"), QByteArray());
        // The first pass shows that no empty storage stays, the second that none piles up. Both
        // must count 3: the storages of a/, a/a1/deep/ and c/c1/. Their names begin with 5 here as
        // well, though the entries of this drive are looked up with type 2.
        for (int scan = 0; scan < 2; ++scan) {
            QVERIFY(scanner()->run());
            QCOMPARE(QDir(m_data).entryList({"5ZZBrwse*"}, QDir::Files).size(), 3);
            QCOMPARE(m_catalogue.FindCatalogueEntry(path("e/"), "0C0C0C0C", 2), -1);
        }
    }

    void stopAndSkip_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("Escape: the walk ends") << true;
        QTest::newRow("keypad minus: the folder ends") << false;
    }

    void stopAndSkip()
    {
        QFETCH(bool, stop);
        auto scan = scanner();
        scan->setCatalogueFile(m_data + Catalogue::FileName);
        KeyHost host;
        // The key falls after the first of the three pictures in a/, so 2.png and 3.png are still
        // to come when the request is made.
        host.onThumb = [&](const QString &fileName) {
            if (fileName.endsWith(QLatin1String("/a/1.png")))
                stop ? scan->requestStop() : scan->requestSkip();
        };
        scan->setHost(&host);
        QStringList opened;
        // Paths are noted relative to the root, so the root itself appears as an empty string.
        scan->setFolderStarted([&](const QString &folder) { opened << folder.mid(m_root.size()); });
        // A stop asked for by the user is not an error: run() gives true in both rows, and
        // stopped() tells them apart.
        QVERIFY(scan->run());
        QCOMPARE(scan->stopped(), stop);

        // The folder keeps the thumbnail made before the key, and its entry.
        QCOMPARE(recordNames(path("a/") + FolderStorageName), QStringList("1.png"));
        Catalogue saved;
        QVERIFY(saved.load(m_data + Catalogue::FileName));
        QVERIFY(saved.FindCatalogueEntry(path("a/"), "0000F1ED", 3) >= 0);
        if (stop) {
            // The walk had entered t/ and a/ when the key came, so two folders and one file are
            // counted and neither deep/ nor c1/ is reached.
            QCOMPARE(opened, QStringList({"", "a/"}));
            QCOMPARE(scan->foldersScanned(), 2);
            QCOMPARE(scan->filesFound(), 1);
            QVERIFY(!QFileInfo::exists(path("a/a1/deep/") + FolderStorageName));
            QVERIFY(!QFileInfo::exists(path("c/c1/") + FolderStorageName));
            QCOMPARE(saved.count(), 1);
        } else {
            // A skip ends the pictures of a/ but not the walk, and the subfolders of a/ are still
            // visited. The files found are 1.png, 4.png and 5.JPG: 1 + 1 + 1 = 3.
            QCOMPARE(scan->foldersScanned(), 7);
            QCOMPARE(scan->filesFound(), 3);
            QCOMPARE(recordNames(path("a/a1/deep/") + FolderStorageName), QStringList("4.png"));
            QCOMPARE(recordNames(path("c/c1/") + FolderStorageName), QStringList("5.JPG"));
            QCOMPARE(saved.count(), 3);
        }
    }

    void workAheadGivesWhatOneFolderAtATimeGives_data()
    {
        QTest::addColumn<QString>("keyAfter"); // the file after whose thumbnail a key is pressed
        QTest::addColumn<bool>("stop"); // Escape, else keypad minus
        QTest::newRow("no key") << QString() << false;
        // The key comes after the second of three pictures, so c.png must be left out however many
        // jobs are running and even if its thumbnail was already being prepared.
        QTest::newRow("keypad minus in a folder of three") << "d1/b.png" << false;
        QTest::newRow("Escape in the middle of the walk") << "d6/p.png" << true;
    }

    void workAheadGivesWhatOneFolderAtATimeGives()
    {
        QFETCH(QString, keyAfter);
        QFETCH(bool, stop);
        // o/           no images
        //   d1/        a.png b.png c.png
        //   d2/        bad.png (not a picture) ok.jpg
        //   d3/        empty.png (0 bytes) one.png
        //   d4/        two pictures, scanned before; sub/ one picture added since
        //   d5/ .. d12/ one picture each, d8/ with a subfolder of two
        const QString root = m_dir->path() + "/o/";
        // Gives the pictures differing sizes and colours, so a thumbnail filed under the wrong
        // name or folder changes the bytes compared later. Shade 0 is 20 x 15 with hue 0; shade 8
        // is 20 + 1 = 21 wide, 15 + 3 = 18 high, with hue 296.
        int shade = 0;
        const auto picture = [&](const QString &relative) {
            QImage image(20 + shade % 7, 15 + shade % 5, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(shade * 37 % 360, 200, 200));
            ++shade;
            QVERIFY(QDir().mkpath(QFileInfo(root + relative).path()));
            QVERIFY(image.save(root + relative));
        };
        for (const char *name : {"d1/a.png", "d1/b.png", "d1/c.png", "d2/ok.jpg", "d3/one.png", "d4/x.png", "d4/y.png"})
            picture(name);
        writeFile(root + "d2/bad.png", "not a picture at all");
        writeFile(root + "d3/empty.png", QByteArray());
        Catalogue catalogue;
        const QString catalogueFile = m_data + Catalogue::FileName;
        {
            // Scans d4/ alone first, which leaves a finished storage and a catalogue with its
            // entry. The main runs then meet a folder that is already up to date among new ones.
            ScanFolders before({root + "d4/"}, catalogue, m_data);
            before.setMakingOptions(oneJob());
            before.setCatalogueFile(catalogueFile);
            QVERIFY(before.run());
        }
        // Added after that scan, so d4/ itself needs no work while its subfolder does.
        picture("d4/sub/z.png");
        for (int i = 5; i <= 12; ++i)
            picture(QStringLiteral("d%1/p.png").arg(i));
        picture("d8/deeper/q.png");
        picture("d8/deeper/r.png");

        const QString d4Storage = root + "d4/" + FolderStorageName;
        // Taken before any of the compared runs; scanWith() puts these bytes back each time so
        // that all runs start from the same state.
        const QByteArray d4Before = readFile(d4Storage);
        const QByteArray catalogueBefore = readFile(catalogueFile);
        QVERIFY(!d4Before.isEmpty() && !catalogueBefore.isEmpty());

        // Every file the scan wrote, with its bytes.
        const auto written = [&] {
            // Keys are paths below the root. QMap keeps them sorted, so the key lists of two runs
            // can be compared whatever order the iterator found the files in.
            QMap<QString, QByteArray> files;
            QDirIterator it(root, {FolderStorageName}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                files.insert(file.mid(root.size()), readFile(file));
            }
            // The catalogue is compared as well, which makes the order of its entries part of the
            // check: folders finished out of turn must not be recorded out of turn.
            files.insert(Catalogue::FileName, readFile(catalogueFile));
            return files;
        };
        struct Run {
            QMap<QString, QByteArray> files;
            QStringList failures;
            int scanned = 0;
            int found = 0;
            int made = 0;
        };
        // Does one complete scan with the given number of jobs and returns all that can be
        // observed of it. Storages of the run before are removed first; otherwise the next run
        // would find them up to date and make nothing.
        const auto scanWith = [&](int jobs) {
            QDirIterator it(root, {FolderStorageName}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                QFile::remove(it.next());
            writeFile(d4Storage, d4Before);
            writeFile(catalogueFile, catalogueBefore);
            Catalogue loaded;
            Run run;
            // A catalogue that does not load gives an empty Run, which the checks on its files
            // then reject.
            if (!loaded.load(catalogueFile))
                return run;
            // Uses a catalogue loaded for this run, so no entries are carried over from the
            // previous one.
            ScanFolders scan({root}, loaded, m_data);
            ThumbMakingOptions options;
            options.jobs = jobs;
            scan.setMakingOptions(options);
            scan.setCatalogueFile(catalogueFile);
            KeyHost host;
            host.onThumb = [&](const QString &fileName) {
                // The whole path is compared, since p.png occurs in several folders.
                if (!keyAfter.isEmpty() && fileName == root + keyAfter)
                    stop ? scan.requestStop() : scan.requestSkip();
            };
            scan.setHost(&host);
            // An aborted run is noted among the failures, so it cannot pass for a clean one.
            if (!scan.run())
                run.failures << scan.errorString();
            run.files = written();
            run.failures << scan.failures();
            run.scanned = scan.foldersScanned();
            run.found = scan.filesFound();
            run.made = scan.thumbnailsMade();
            return run;
        };
        // One job is the reference; the runs with 2 and 4 jobs must match it. Its failures are
        // empty although d2/ holds a file that is no picture and d3/ one of 0 bytes: such files do
        // not make a folder fail.
        const Run alone = scanWith(1);
        QVERIFY(alone.failures.isEmpty());
        QVERIFY(alone.files.contains("d4/sub/" + FolderStorageName));
        // With the stop in d6/, the later d7/ must have no storage, even if other threads had
        // begun on it. Without a stop it must have one.
        QCOMPARE(alone.files.contains("d7/" + FolderStorageName), !stop);
        QVERIFY(alone.files.value("d4/" + FolderStorageName) == d4Before); // up to date: not written again
        for (const int jobs : {2, 4}) {
            const Run ahead = scanWith(jobs);
            QCOMPARE(ahead.failures, alone.failures);
            QCOMPARE(ahead.files.keys(), alone.files.keys());
            // Contents are compared byte for byte, after the key lists have shown that neither run
            // has a file the other lacks.
            for (auto file = alone.files.cbegin(); file != alone.files.cend(); ++file)
                QVERIFY2(ahead.files.value(file.key()) == file.value(), qPrintable(file.key()));
            QCOMPARE(ahead.scanned, alone.scanned);
            QCOMPARE(ahead.found, alone.found);
            QCOMPARE(ahead.made, alone.made);
        }
    }

    void newStoragesAreSyncedByTheirOwner()
    {
        // A folder storage made while deferred syncs are installed is handed to them, once.
        struct Recorder : DeferredStorageSyncs {
            // A Recorder is in force from its construction to its destruction, and the innermost
            // one receives the paths. Nesting is what lets the test see who is handed a storage.
            QStringList paths;
            void syncLater(const QString &path) override { paths << path; }
        };
        {
            // Stands for syncs that were installed before the scan began. It must stay empty,
            // because the scan puts its own in front.
            Recorder recorder;
            auto scan = scanner();
            QStringList seen;
            // The scan's own syncs stand in front of the recorder while it runs.
            scan->setOpener([&](const OpenFolderPlan &plan, ThumbMakerHost &host) {
                // Lives for one folder and sits in front of the scan's syncs, so it catches the
                // path of the storage made by this call. Its list is copied to seen before it goes
                // out of scope.
                Recorder inner;
                const OpenFolderResult result = openPlannedStorage(plan, oneJob(), host);
                seen << inner.paths;
                return result;
            });
            QVERIFY(scan->run());
            QCOMPARE(seen,
                     QStringList({path("a/") + FolderStorageName, path("a/a1/deep/") + FolderStorageName,
                                  path("c/c1/") + FolderStorageName}));
            QVERIFY(recorder.paths.isEmpty());
        }
        // Once all nested syncs are destroyed, none is left in force.
        QVERIFY(DeferredStorageSyncs::current() == nullptr);

        // The syncs report the files they could not sync, once.
        ScanSyncs syncs(2);
        // This storage exists, made by the scan above, and can be synced.
        syncs.syncLater(path("a/") + FolderStorageName);
        // The folder gone/ was never made, so this is the one path that must fail.
        syncs.syncLater(path("gone/") + FolderStorageName);
        syncs.syncLater(path("c/c1/5.JPG"));
        const QStringList failures = syncs.waitAll();
        QCOMPARE(failures.size(), 1);
        // A failure reads as the path, a colon and then the reason. The reason is left unchecked
        // because its wording depends on the system.
        QVERIFY2(failures.first().startsWith(path("gone/") + FolderStorageName + ": "), qPrintable(failures.first()));
        // The first waitAll() hands over the failures and clears them, so a second call has
        // nothing to report.
        QVERIFY(syncs.waitAll().isEmpty());
    }

    void catalogueIsWrittenAsTheWalkGoes()
    {
        auto scan = scanner();
        const QString file = m_data + Catalogue::FileName;
        scan->setCatalogueFile(file);
        scan->setSaveInterval(1);
        // Stays at -1 if the callback never meets c/c1/, which tells that case from a catalogue
        // saved with no entries.
        int onDisk = -1;
        // A kill while c/c1 is being made would lose only c/c1.
        scan->setFolderStarted([&](const QString &folder) {
            if (folder == path("c/c1/")) {
                Catalogue saved;
                QVERIFY(saved.load(file));
                onDisk = saved.count();
            }
        });
        QVERIFY(scan->run());
        // The entries of a/ and a/a1/deep/ are already on disk when c/c1/ is opened; its own entry
        // follows by the end of the run, which makes 3.
        QCOMPARE(onDisk, 2);
        Catalogue saved;
        QVERIFY(saved.load(file));
        QCOMPARE(saved.count(), 3);
    }

    void unwritableCatalogueStopsTheWalk()
    {
        // A folder in the catalogue's place: it cannot be replaced by a file.
        const QString file = m_data + Catalogue::FileName;
        QVERIFY(QDir().mkpath(file + "/inside"));
        auto scan = scanner();
        scan->setCatalogueFile(file);
        scan->setSaveInterval(1);
        // Unlike a folder that fails, a catalogue that cannot be written ends the run with false
        // and an error text, since storages made from then on would have no saved entry.
        QVERIFY(!scan->run());
        QVERIFY(!scan->errorString().isEmpty());
        // The first folder with images could not be recorded: nothing after it is made.
        QCOMPARE(scan->foldersScanned(), 2);
        QVERIFY(!QFileInfo::exists(path("a/a1/deep/") + FolderStorageName));
    }

    void folderThatFailsIsPassedOver()
    {
        auto scan = scanner();
        const ThumbMakingOptions options = oneJob();
        // The window's grid may throw; the scan goes on with the next folder.
        scan->setOpener([&](const OpenFolderPlan &plan, ThumbMakerHost &host) {
            // Thrown before the storage is opened, so a/ gets neither a file nor an entry. The
            // scan turns the exception into a line made of the folder, a colon and the exception's
            // text.
            if (plan.folder == path("a/"))
                throw std::runtime_error("grid refused");
            return openPlannedStorage(plan, options, host);
        });
        QVERIFY(scan->run());
        QCOMPARE(scan->failures(), QStringList(path("a/") + ": grid refused"));
        QCOMPARE(scan->foldersScanned(), 7);
        // What remains is 4.png and 5.JPG. The three pictures of a/ are not counted, though a/
        // itself is still among the 7 folders scanned.
        QCOMPARE(scan->filesFound(), 2);
        QCOMPARE(m_catalogue.count(), 2);
        QCOMPARE(m_catalogue.FindCatalogueEntry(path("a/"), "0000F1ED", 3), -1);
    }
};

// Starts a QCoreApplication without a window system. QImage, used to write the test pictures, does
// not need one.
QTEST_GUILESS_MAIN(ScanFoldersTest)
#include "tst_scanfolders.moc"
