/*
 * Exercises the catalogue, a sorted list of text lines that each tie a folder on a given disk to
 * its thumbnail storage file. The tests fill it by adding entries, assigning raw lines or loading
 * a file, then check what comes back: bytes on disk, decoded fields, or the index of an entry.
 * Indices follow the sorted order and shift when entries are added, removed or renamed, so many
 * checks are about which index is returned. The last two tests cover the tree view, which groups
 * these same indices by disk.
 */
#include "browse/catalogue.h"
#include "browse/cataloguetree.h"
#include "coretexts/coretexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Browse;

/** The catalogue lines, their file and the lookup of an entry by folder and disk. */
class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    // The messages checked below are the English ones.
    void initTestCase() { QVERIFY(CoreTexts::setEnglish(true)); }
    void savesSevenFieldsWithCrLfAndReadsThemBack()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Catalogue catalogue;
        CatalogueEntry entry;
        entry.folder = QStringLiteral("/media/cd/Été/");
        entry.storageName = QStringLiteral("5ZZBrwse1.LTB");
        entry.volumeName = QStringLiteral("VACANCES");
        entry.driveType = QStringLiteral("5");
        entry.diskSerial = QStringLiteral("1A2B3C4D");
        QCOMPARE(catalogue.addEntry(entry), 0);
        const QString fileName = dir.filePath(Catalogue::FileName);
        QString error;
        QVERIFY2(catalogue.save(fileName, &error), qPrintable(error));

        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Seven fields need six bars. The sixth field was never set and stays empty, the flag
        // defaults to "False", and the accented letters are stored as UTF-8 whatever the locale.
        QCOMPARE(file.readAll(), QString("/media/cd/Été/|5ZZBrwse1.LTB|VACANCES|5|1A2B3C4D||False\r\n").toUtf8());

        Catalogue loaded;
        QVERIFY(loaded.load(fileName));
        QCOMPARE(loaded.lines(), catalogue.lines());
        const CatalogueEntry back = loaded.entry(0);
        QCOMPARE(back.folder, entry.folder);
        QCOMPARE(back.driveTypeNumber(), 5);
        QCOMPARE(back.reserved, QString());
        QCOMPARE(back.flag, QStringLiteral("False"));
    }

    void readsWindows1252AndKeepsTheReservedField()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(Catalogue::FileName);
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Byte C9 is É in Windows-1252, but followed by a bar it is not valid UTF-8, which is how
        // the encoding can be told. The lines are also given out of order: /mnt/a/ comes second in
        // the file and must be entry 0 once loaded.
        file.write("/mnt/b/|5ZZBrwse2.LTB|CL\xC9|2|0000BEEF|x|False\r\n/mnt/a/|ZZBrwse.ltb|A|3|00000001||False\r\n");
        file.close();
        Catalogue catalogue;
        QVERIFY(catalogue.load(fileName));
        QCOMPARE(catalogue.count(), 2);
        QCOMPARE(catalogue.entry(0).folder, QStringLiteral("/mnt/a/"));
        QCOMPARE(catalogue.entry(1).volumeName, QString::fromUtf8("CLÉ"));
        QCOMPARE(catalogue.entry(1).reserved, QStringLiteral("x"));
        QCOMPARE(catalogue.entry(1).toLine(), QString::fromUtf8("/mnt/b/|5ZZBrwse2.LTB|CLÉ|2|0000BEEF|x|False"));

        Catalogue missing;
        // A catalogue file that does not exist is no error: loading succeeds and leaves an empty
        // catalogue, as on a first run.
        QVERIFY(missing.load(dir.filePath("none.dat")));
        QVERIFY(missing.isEmpty());
    }

    void aWindows1252LineAmongUtf8OnesGarblesNoOther()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(Catalogue::FileName);
        const QByteArray utf8 = QString("/home/Éric/été/|ZZBrwse.ltb|Système|3|00000001||False\r\n").toUtf8();
        {
            // The block closes the file, and so flushes it, before the catalogue loads it.
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The encoding has to be decided line by line. In the first line é is two bytes, here
            // it is the single byte E9; reading the whole file as Windows-1252 because of this
            // line would garble the first one.
            file.write(utf8 + "/mnt/b/d\xE9j\xE0/|5ZZBrwse2.LTB|CL\xC9|2|0000BEEF||False\r\n");
        }
        Catalogue catalogue;
        QVERIFY(catalogue.load(fileName));
        QCOMPARE(catalogue.count(), 2);
        QCOMPARE(catalogue.entry(0).folder, QString::fromUtf8("/home/Éric/été/"));
        QCOMPARE(catalogue.entry(0).volumeName, QString::fromUtf8("Système"));
        QCOMPARE(catalogue.entry(1).folder, QString::fromUtf8("/mnt/b/déjà/"));
        QCOMPARE(catalogue.entry(1).volumeName, QString::fromUtf8("CLÉ"));
        // Written back, every line is UTF-8 and says what it said.
        QVERIFY(catalogue.save(fileName));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), utf8 + QString("/mnt/b/déjà/|5ZZBrwse2.LTB|CLÉ|2|0000BEEF||False\r\n").toUtf8());
    }

    void neverReadsOrWritesThroughALink()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(Catalogue::FileName);
        const QString victim = dir.filePath("victim.txt");
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's text\n");
        }
        // The three targets are a device that never ends, an existing file, and a path where
        // nothing exists. Loading and saving must both refuse the link itself, whatever it points
        // to.
        for (const QString &target : {QStringLiteral("/dev/zero"), victim, dir.filePath("dangling")}) {
            // This removes the link of the previous round, not its target; in the first round
            // there is nothing to remove.
            QFile::remove(fileName);
            QVERIFY(QFile::link(target, fileName));
            Catalogue catalogue;
            QString error;
            QVERIFY(!catalogue.load(fileName, &error));
            QVERIFY2(error.contains("symbolic link"), qPrintable(error));
            // The catalogue gets a line so that the save has something to write and can only be
            // stopped by the link.
            catalogue.assign({QStringLiteral("/a/|ZZBrwse.ltb|A|3|00000001||False")});
            QVERIFY(!catalogue.save(fileName, &error));
            QVERIFY2(error.contains("symbolic link"), qPrintable(error));
        }
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the user's text\n"));
        // Writing through the dangling link would have created its target.
        QVERIFY(!QFileInfo::exists(dir.filePath("dangling")));
    }

    void readsOnlyARegularFile()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(Catalogue::FileName);
        QVERIFY(QDir().mkpath(fileName)); // a folder in its place
        Catalogue catalogue;
        QString error;
        QVERIFY(!catalogue.load(fileName, &error));
        QVERIFY2(error.contains("not a regular file"), qPrintable(error));
    }

    void keepsCaseInsensitiveOrderAndOneCopyOfALine()
    {
        Catalogue catalogue;
        catalogue.assign({"/b/|x||3|1||False", "/A/|x||3|1||False"});
        QCOMPARE(catalogue.line(0), QStringLiteral("/A/|x||3|1||False"));
        CatalogueEntry entry = catalogue.entry(1);
        // Adding a line that is already there returns the index of the existing one and leaves the
        // count at 2.
        QCOMPARE(catalogue.addEntry(entry), 1);
        QCOMPARE(catalogue.count(), 2);
        entry.folder = QStringLiteral("/C/");
        // This is the case that shows letter case is ignored: /C/ goes after /b/, at 2. Ordered by
        // character code, C (67) would come before b (98) and land at 1.
        QCOMPARE(catalogue.addEntry(entry), 2);
        QCOMPARE(catalogue.count(), 3);
    }

    void findsAnEntryByFolderAndSerial()
    {
        Catalogue catalogue;
        // A single entry is found too: a removable folder must not get a second storage.
        catalogue.assign({"/media/usb/photos/|5ZZBrwse1.LTB|KEY|2|AAAA0001||False"});
        // The folder is compared without regard to a missing or doubled final slash, but its
        // letter case counts, and so does the disk's serial: the last two lookups find nothing.
        QCOMPARE(catalogue.FindCatalogueEntry("/media/usb/photos", "AAAA0001", 2), 0);
        QCOMPARE(catalogue.FindCatalogueEntry("/media/usb/photos//", "AAAA0001", 2), 0);
        QCOMPARE(catalogue.FindCatalogueEntry("/media/usb/photos/", "AAAA0002", 2), -1);
        QCOMPARE(catalogue.FindCatalogueEntry("/media/usb/Photos/", "AAAA0001", 2), -1);

        catalogue.assign({"/d/|ZZBrwse.ltb|D|3|00000003||False", "/m/|5ZZBrwse1.LTB|A|5|0000000A||False",
                          "/m/|5ZZBrwse2.LTB|B|5|0000000B||False", "/z/|ZZBrwse.ltb|D|3|00000003||False"});
        // Two disks mounted in turn at /m/ share the folder, so only the serial separates index 1
        // from index 2.
        QCOMPARE(catalogue.FindCatalogueEntry("/m/", "0000000B", 5), 2);
        QCOMPARE(catalogue.FindCatalogueEntry("/m/", "0000000A", 5), 1);
        QCOMPARE(catalogue.FindCatalogueEntry("/z/", "00000003", 3), 3);
        catalogue.RemoveCatalogueEntry(1);
        // With entry 1 gone, /z/ moves from 3 to 2. An index past the end, as in the next call, is
        // ignored.
        QCOMPARE(catalogue.FindCatalogueEntry("/z/", "00000003", 3), 2);
        catalogue.RemoveCatalogueEntry(99);
        QCOMPARE(catalogue.count(), 3);
    }

    void numbersNewStorageFilesPastExistingFilesAndNamedEntries()
    {
        QTemporaryDir dir;
        Catalogue catalogue;
        QCOMPARE(catalogue.newStorageFileName(dir.path()), QStringLiteral("5ZZBrwse1.LTB"));
        QFile existing(dir.filePath("5ZZBrwse1.LTB"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        // The entry's file is gone, but another folder must not take its name.
        catalogue.assign({"/m/|5ZZBrwse2.LTB|A|5|0000000A||False"});
        // Number 1 is taken by a file on disk and number 2 by an entry, so the first free one is
        // 3.
        QCOMPARE(catalogue.newStorageFileName(dir.path()), QStringLiteral("5ZZBrwse3.LTB"));
    }

    void replacesAnEntryAtItsNewPlace()
    {
        Catalogue catalogue;
        catalogue.assign({"/a/|1||2|1||False", "/b/|2||2|1||False"});
        CatalogueEntry entry = catalogue.entry(0);
        entry.folder = QStringLiteral("/c/");
        // Renaming /a/ to /c/ moves the entry behind /b/, and the index returned is the new one,
        // 1. A caller that kept 0 would now point at the /b/ entry.
        QCOMPARE(catalogue.replaceEntry(0, entry), 1);
        QCOMPARE(catalogue.lines(), QStringList({"/b/|2||2|1||False", "/c/|1||2|1||False"}));
    }

    void groupsTheTreeByDriveTypeThenDisk()
    {
        Catalogue catalogue;
        catalogue.assign({
            "/home/u/b/|ZZBrwse.ltb|HOME|3|00000002||False",
            "/srv/a/|ZZBrwse.ltb|ROOT|3|00000001||False",
            "/home/u/a/|ZZBrwse.ltb|HOME|3|00000002||False",
            "/media/cd/y/|5ZZBrwse2.LTB|CD2|5|CD000002||False",
            "/media/cd/x/|5ZZBrwse1.LTB|CD1|5|CD000001||False",
            "/media/cd/z/|5ZZBrwse3.LTB|CD1|5|CD000001||False",
            "/mnt/nfs/p/|5ZZBrwse4.LTB|NAS|4|0A0B0C0D||False",
            "/media/key/k/|5ZZBrwse5.LTB|KEY|2|0000C1E0||False",
            "/run/ram/r/|5ZZBrwse6.LTB|RAM|6|00000066||False",
        });
        // A disk of the tree holds indices into the catalogue, not copies of entries, so folders
        // are looked up through it.
        const auto folderOf = [&](int index) { return catalogue.entry(index).folder; };
        const QList<CatalogueDisk> disks = catalogueTreeDisks(catalogue);
        QStringList shape;
        for (const CatalogueDisk &disk : disks) {
            QStringList folders;
            for (int index : disk.entries)
                folders << folderOf(index);
            shape << disk.volumeName + ":" + folders.join(",");
        }
        // Disks come out by drive type in the order 3, 2, 4, 5, 6, not by number. Within a type
        // the folder does not decide: ROOT, with serial 00000001, precedes HOME, with 00000002,
        // although /home/ sorts before /srv/ in the list. Inside one disk the folders keep the
        // list's order.
        QCOMPARE(shape,
                 QStringList({"ROOT:/srv/a/", "HOME:/home/u/a/,/home/u/b/", "KEY:/media/key/k/", "NAS:/mnt/nfs/p/",
                              "CD1:/media/cd/x/,/media/cd/z/", "CD2:/media/cd/y/", "RAM:/run/ram/r/"}));
        // The first disk is ROOT, of type 3, which has image 1. The image numbers do not follow
        // the type numbers, and type 0 gets image 5.
        QCOMPARE(driveImageIndex(disks.at(0).driveType), 1);
        QCOMPARE(driveImageIndex(5), 3);
        QCOMPARE(driveImageIndex(2), 4);
        QCOMPARE(driveImageIndex(4), 2);
        QCOMPARE(driveImageIndex(0), 5);
    }

    void treeIndicesFollowARemovalInListOrder()
    {
        // The tree's order is not the list's: every index above the removed one moves down.
        const QList<int> cells{3, 0, 2, 4, 1};
        QList<int> after;
        // Removing index 2 turns 3 into 2 and 4 into 3, leaves 0 and 1 as they are, and marks the
        // removed entry itself with -1.
        for (int cell : cells)
            after << entryIndexAfterRemoval(cell, 2);
        QCOMPARE(after, QList<int>({2, 0, -1, 3, 1}));
    }
};

QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
