/*
 * Checks scanning folder trees into thumbnail storages and listing the resulting catalogue, by
 * calling the verbs in this process and comparing exit code, output and error text. Before each
 * test init() builds a small image tree and installs a fake volume table that declares one of its
 * folders a removable disk; cleanup() takes both away again. Running in the same process is what
 * lets the fake table and a raised SIGINT reach the scan. One last test starts the built
 * executable instead, with the real volumes of the machine.
 */
#include "cliverbs.h"

#include "browse/catalogue.h"
#include "coretexts/coretexts.h"
#include "platform/fake/fakevolumetable.h"
#include "thumbs/thumbstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace
{
// What one run gave back. The exit code starts at -1, which differs from the 0, 1 and 2 the tests
// expect.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

/** A volume table that sends the process SIGINT the first time it is asked about a path under trigger. */
class InterruptingVolumeTable : public Platform::FakeVolumeTable
{
public:
    QString trigger;
    // Mutable because volumeFor() is const but has to remember that the signal was sent; without
    // the flag, later questions under trigger would raise it again.
    mutable bool raised = false;
    Platform::VolumeInfo volumeFor(const QString &path) const override
    {
        // The check for an empty trigger is needed because every string starts with the empty
        // string; without it the first path asked about, in any test, would raise the signal.
        if (!raised && !trigger.isEmpty() && path.startsWith(trigger)) {
            raised = true;
            // raise() returns after the signal was handled, so the scan sees the interrupt at a
            // known point. With no handler installed, SIGINT would end the whole test program.
            std::raise(SIGINT);
        }
        return FakeVolumeTable::volumeFor(path);
    }
};
} // namespace

/** vistello-cli scan and catalogue, driven through the verbs' library (one run of the real tool). */
class TestCliScan : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before m_scope, which is built on a raw pointer to this table. Members are
    // destroyed in reverse order, so the scope goes first even if cleanup() did not run.
    std::unique_ptr<InterruptingVolumeTable> m_table;
    std::unique_ptr<Platform::ScopedVolumeTable> m_scope;
    QString m_tree; // t/: a/ two images, b/ none, r/ a removable disk whose x/ holds one image
    QString m_data;

    QString tree(const QString &relative) const { return m_tree + relative; }

    // Calls the verbs in this process with the program name put first, as in a real argument list.
    // The two streams write into the strings of the result.
    Result run(const QStringList &arguments) const
    {
        Result result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.exitCode = VistelloCli::run(QStringList("vistello-cli") + arguments, out, err);
        return result;
    }

    // A failed QVERIFY in here leaves this helper alone: the failure is recorded, but the calling
    // function carries on.
    static void writeImage(const QString &path)
    {
        QImage image(24, 18, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(path, "PNG"));
    }

private slots:
    // The messages checked below are the English ones.
    void initTestCase() { QVERIFY(CoreTexts::setEnglish(true)); }
    // QtTest calls this before each test function and before each data row, so no storage or
    // catalogue passes from one to the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        const QString base = QDir(m_dir->path()).absolutePath() + QLatin1Char('/');
        m_tree = base + "t/";
        m_data = base + "Data/";
        // mkpath makes missing parents too, so "r/x" also creates r/. m_data is not created here:
        // several tests depend on that.
        for (const char *folder : {"a", "b", "r/x"})
            QVERIFY(QDir().mkpath(tree(folder)));
        for (const char *image : {"a/1.png", "a/2.png", "r/x/3.png"})
            writeImage(tree(image));
        m_table = std::make_unique<InterruptingVolumeTable>();
        // From here on r/ counts as a disk of its own with this label and serial number, though it
        // lies inside the tree.
        m_table->addVolume(tree("r"), Platform::DriveType::Removable, "CLE", "0BAD5EED");
        m_scope = std::make_unique<Platform::ScopedVolumeTable>(m_table.get());
    }

    void cleanup()
    {
        // The scope goes first, while the table it was given still exists.
        m_scope.reset();
        m_table.reset();
        m_dir.reset();
    }

    void scanCountsAndCatalogueListsByDisk()
    {
        // The removable disk mounted inside the tree is left out of the tree's
        // walk: it is scanned when it is chosen itself.
        const Result treeOnly = run({"scan", "--jobs", "1", "--data", m_data + "tree/", m_tree});
        // The three folders are t/, a/ and b/, and the two images are those in a/. Nothing from r/
        // is counted.
        QCOMPARE(treeOnly.out, QString("3 folders scanned, 2 found\n"));
        const Result scan = run({"scan", "--jobs", "1", "--data", m_data, m_tree, m_tree + "r"});
        QCOMPARE(scan.err, QString());
        // Naming r/ as a start adds r/ and r/x/, which makes five folders, and the one image in
        // x/.
        QCOMPARE(scan.out, QString("5 folders scanned, 3 found\n"));
        QCOMPARE(scan.exitCode, 0);
        // Images on the fixed disk get their storage beside them, while the storage for the
        // removable disk's folder goes into the data folder along with the catalogue.
        QVERIFY(QFileInfo::exists(tree("a/ZZBrwse.ltb")));
        QCOMPARE(QDir(m_data).entryList(QDir::Files), QStringList({"5ZZBrwse1.LTB", "Vistello.dat"}));

        // Fixed disks first, then removable ones; one line per disk, its entries below.
        const Result listing = run({"catalogue", "--data", m_data});
        QCOMPARE(listing.exitCode, 0);
        // Fields are separated by tabs and entries are indented by two spaces. b/ and r/ hold no
        // images and have no line. The fixed disk's name and serial come from the fake table, so
        // the text is the same on every machine.
        QCOMPARE(listing.out,
                 QString("fixed\t0000F1ED\tSystem\n"
                         "  %1a/\tZZBrwse.ltb\tSystem\tfixed\t0000F1ED\n"
                         "removable\t0BAD5EED\tCLE\n"
                         "  %1r/x/\t5ZZBrwse1.LTB\tCLE\tremovable\t0BAD5EED\n")
                     .arg(m_tree));

        // A second scan finds the same entries: nothing new in the data folder.
        writeImage(tree("r/x/4.png"));
        const Result again = run({"scan", "--jobs", "1", "--data", m_data, m_tree + "r", m_tree + "a"});
        // Three folders are r/, r/x/ and a/. The count covers the images found, not just the new
        // one: two in a/ and now two in x/.
        QCOMPARE(again.out, QString("3 folders scanned, 4 found\n"));
        QCOMPARE(QDir(m_data).entryList(QDir::Files), QStringList({"5ZZBrwse1.LTB", "Vistello.dat"}));
        ThumbStorage storage;
        QVERIFY(storage.open(m_data + "5ZZBrwse1.LTB", ThumbStorage::OpenMode::ReadOnly));
        // The storage made by the first scan was extended: it held 3.png and now holds 4.png as
        // well.
        QCOMPARE(storage.recordCount(), 2);
    }

    void failedFoldersAreCountedAndFailTheScan()
    {
        // A storage that is a symbolic link cannot be used: the folder fails, the others go on.
        QVERIFY(QFile::link(m_dir->path() + "/elsewhere.txt", tree("a/ZZBrwse.ltb")));
        const Result scan = run({"scan", "--jobs", "1", "--data", m_data, m_tree, m_tree + "r"});
        // The failed folder still counts among the five scanned, but its two images do not count
        // as found, leaving the one in r/x/.
        QCOMPARE(scan.out, QString("5 folders scanned, 1 found, 1 failed\n"));
        QVERIFY2(scan.err.startsWith("vistello-cli: " + tree("a/")), qPrintable(scan.err));
        QVERIFY2(scan.err.contains("symbolic link"), qPrintable(scan.err));
        QCOMPARE(scan.exitCode, 1);
        // The link points to a file that does not exist, and the scan must not create it by
        // writing through the link.
        QVERIFY(!QFileInfo::exists(m_dir->path() + "/elsewhere.txt"));
        QVERIFY(QFileInfo::exists(m_data + "5ZZBrwse1.LTB"));
    }

    // Without options the thumbnails are made as the window would make them:
    // its settings file sits beside the data folder. An option still wins.
    void windowSettingsGiveTheThumbnails()
    {
        // m_data ends in a slash, so cleanPath turns "Data/../vistello.ini" into a path beside
        // Data. That is done on the text alone and works although Data does not exist yet.
        QFile ini(QDir::cleanPath(m_data + "../vistello.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[TMainBrowserForm]\nStorageThumbGrid1.ThumbSizeCreation=40\n"
                  "StorageThumbGrid1.ThumbStoreExt=.jpg\nStorageThumbGrid1.Thumb256Colors=False\n");
        ini.close();
        QCOMPARE(run({"scan", "--jobs", "1", "--data", m_data, m_tree + "a"}).exitCode, 0);
        ThumbStorage storage;
        QVERIFY(storage.open(tree("a/ZZBrwse.ltb"), ThumbStorage::OpenMode::ReadOnly));
        // The size and colour settings must show up in the storage's own header, and the format in
        // the stream name of the first record, 0.jpg.
        QVERIFY(storage.headerList().contains("ThumbSizeCreation=40"));
        QVERIFY(storage.headerList().contains("Thumb256Colors=False"));
        QVERIFY(storage.records().value(0).contains("|0.jpg|"));
        // Closed before the file is removed, and so that the same object can open the next
        // storage.
        QVERIFY(storage.close());

        // With the old storage gone, the second scan has to make the thumbnails afresh, so their
        // format comes from the option and not from a kept record.
        QVERIFY(QFile::remove(tree("a/ZZBrwse.ltb")));
        QCOMPARE(run({"scan", "--jobs", "1", "--format", "bmp", "--data", m_data, m_tree + "a"}).exitCode, 0);
        QVERIFY(storage.open(tree("a/ZZBrwse.ltb"), ThumbStorage::OpenMode::ReadOnly));
        // The settings file still says .jpg, so a .bmp name shows that the option was preferred.
        QVERIFY(storage.records().value(0).contains("|0.bmp|"));
    }

    void interruptStopsAndKeepsTheCatalogue()
    {
        // SIGINT arrives while a/ is planned: a/ ends after its first thumbnail, nothing later is opened.
        m_table->trigger = tree("a");
        const Result scan = run({"scan", "--jobs", "1", "--data", m_data, m_tree});
        // Confirms that the signal was really sent; otherwise a scan that ended early for another
        // reason could pass for an interrupted one.
        QVERIFY(m_table->raised);
        QCOMPARE(scan.exitCode, 1);
        // The two folders are t/ and a/, and one of a/'s two images was finished. The exit code is
        // 1 even though the work done is kept.
        QCOMPARE(scan.out, QString("2 folders scanned, 1 found; stopped, what was made is kept\n"));
        ThumbStorage storage;
        QVERIFY(storage.open(tree("a/ZZBrwse.ltb"), ThumbStorage::OpenMode::ReadOnly));
        QCOMPARE(storage.recordCount(), 1);
        QVERIFY(!QFileInfo::exists(m_data + "5ZZBrwse1.LTB"));
        Browse::Catalogue saved;
        // An interrupted scan still writes its catalogue, with the entry for the folder it had
        // begun.
        QVERIFY(saved.load(m_data + Browse::Catalogue::FileName));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.entry(0).folder, tree("a/"));
    }

    // setUp is a key that fatalErrors() compares with its branches, and message is a piece of the
    // expected error text. A key without a branch of its own ends up in the last one, the missing
    // start folder.
    void fatalErrors_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("message");
        QTest::newRow("data folder is a file") << "data file"
                                               << "the data folder does not accept new files";
        QTest::newRow("catalogue is a folder") << "catalogue folder"
                                               << "Vistello.dat";
        QTest::newRow("catalogue is a link") << "catalogue link"
                                             << "Vistello.dat: is a symbolic link, not opened\n";
        QTest::newRow("start folder missing") << "missing start"
                                              << "no such folder";
    }

    void fatalErrors()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, message);
        QString start = m_tree;
        if (setUp == "data file") {
            // cleanPath drops the trailing slash of m_data, so an ordinary file can be made where
            // the data folder should be.
            QFile file(QDir::cleanPath(m_data));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setUp == "catalogue folder") {
            // mkpath creates the catalogue's name as a folder with another folder inside it, so it
            // can be neither read as a file nor removed as an empty folder.
            QVERIFY(QDir().mkpath(m_data + Browse::Catalogue::FileName + "/inside"));
        } else if (setUp == "catalogue link") {
            QVERIFY(QDir().mkpath(m_data));
            // The link leads to one of the images, which would be damaged if the catalogue were
            // written through it; the size check at the end looks at that image.
            QVERIFY(QFile::link(m_tree + "a/1.png", m_data + Browse::Catalogue::FileName));
        } else {
            start = tree("nowhere");
        }
        const Result scan = run({"scan", "--data", m_data, start});
        QCOMPARE(scan.exitCode, 1);
        QCOMPARE(scan.out, QString());
        QVERIFY2(scan.err.startsWith("vistello-cli: ") && scan.err.contains(message), qPrintable(scan.err));
        // Nothing was made before the failure was seen.
        QVERIFY(!QFileInfo::exists(tree("a/ZZBrwse.ltb")));
        QVERIFY(QFileInfo(tree("a/1.png")).size() > 0);
    }

    // Each row gives a full argument list and a piece of the message it must cause. Some rows pair
    // a verb with an option that belongs to another verb.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("scan without path") << QStringList{"scan", "--data", "d"} << "scan takes one PATH or more";
        QTest::newRow("scan, storage") << QStringList{"scan", "--storage", "x.ltb", "a"}
                                       << "scan does not take --storage";
        QTest::newRow("scan, no jobs") << QStringList{"scan", "--jobs", "0", "a"} << "--jobs takes a number";
        QTest::newRow("scan, format") << QStringList{"scan", "--format", "gif", "a"} << "--format takes bmp or jpg";
        // The equals sign passes a value that is present but empty, which is refused just as a
        // missing one would be.
        QTest::newRow("scan, empty data") << QStringList{"scan", "--data=", "a"} << "--data takes a FOLDER";
        QTest::newRow("catalogue, argument") << QStringList{"catalogue", "a"} << "catalogue takes no argument";
        QTest::newRow("catalogue, jobs") << QStringList{"catalogue", "--jobs", "2"} << "catalogue does not take --jobs";
        QTest::newRow("update, data") << QStringList{"update", "--data", "d", "a"} << "update does not take --data";
        QTest::newRow("list, data") << QStringList{"list", "--data", "d", "x.ltb"} << "list does not take --data";
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Result result = run(arguments);
        // Exit code 2 is for a wrong command line; a scan that was started properly and failed
        // gives 1.
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QString());
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    }

    void theToolScansAndLists()
    {
        // The built tool, on the system's own volume table.
        const QString binary = qEnvironmentVariable("VISTELLO_BINARY_DIR") + "/cli/vistello-cli";
        QVERIFY2(QFileInfo(binary).isExecutable(), qPrintable(binary));
        QProcess scan;
        // No --jobs here, so the tool picks its own number of threads. The images lie in the
        // temporary folder, on whatever disk the machine has there.
        scan.start(binary, {"scan", "--data", m_data, tree("a"), tree("b")});
        QVERIFY(scan.waitForFinished(60000));
        QCOMPARE(scan.exitStatus(), QProcess::NormalExit);
        QCOMPARE(scan.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(scan.readAllStandardOutput()), QString("2 folders scanned, 2 found\n"));

        QProcess listing;
        listing.start(binary, {"catalogue", "--data", m_data});
        QVERIFY(listing.waitForFinished(60000));
        QCOMPARE(listing.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(listing.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // One line for the disk and one for a/. b/ was scanned but has no images and gets no
        // entry.
        QCOMPARE(lines.size(), 2);
        // Only the start of the line is compared, because the disk's name and serial number differ
        // from machine to machine.
        QVERIFY2(lines.at(1).startsWith("  " + tree("a/") + '\t'), qPrintable(lines.at(1)));
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCliScan)
#include "tst_cliscan.moc"
