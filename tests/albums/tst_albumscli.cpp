// vistello-cli compact --if-needed and forget, run in the test's process.

#include "albumsfixtures.h"
#include "browse/catalogue.h"
#include "support/inprocesscli.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace AlbumsTest;

// Runs the compact and forget commands on files made in a temporary folder and judges them by exit
// status, output and what is left on disk. Each test prepares its storages or catalogue first and
// lets go of them, passes the command a plain argument list, then reads the disk again. Status 0
// covers both work done and nothing to do, 1 a path or folder the command could not act on, and 2
// a missing argument.
class TestAlbumsCli : public QObject
{
    Q_OBJECT
private slots:
    void compactIfNeeded();
    void forgetErasesEntryAndStorage();
};

void TestAlbumsCli::compactIfNeeded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZZBrwse.ltb"));
    {
        ThumbStorage storage;
        QVERIFY(storage.createFolderStorage(path, dir.path() + u'/', 100, true));
        QVERIFY(addBitmaps(storage, dir.path() + u'/', 0, 20));
        QVERIFY(storage.close());
    }
    // Read after the close, so the comparison below shows that a run with nothing to do leaves the
    // file byte for byte as it was.
    const QByteArray whole = readFile(path);
    InProcessCli::Run run = InProcessCli::run({QStringLiteral("compact"), QStringLiteral("--if-needed"), path});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("not needed")), qPrintable(run.out));
    // 20 thumbnails of 100 px in 256 colours, estimated at 8250 bytes each: 1.5 x 20 x 8250 =
    // 247500.
    QVERIFY(run.out.contains(QStringLiteral("above 247500 bytes")));
    QCOMPARE(readFile(path), whole);

    {
        ThumbStorage storage;
        QVERIFY(storage.open(path));
        // Each deletion moves the next record to index 0, so this takes the first 12. With 8 left
        // the threshold falls to 1.5 x 8 x 8250 = 99000, while the file has not shrunk to match.
        for (int i = 0; i < 12; ++i)
            QVERIFY(storage.deleteThumbnail(0));
        QVERIFY(storage.close());
    }
    const qint64 before = QFileInfo(path).size();
    run = InProcessCli::run({QStringLiteral("compact"), QStringLiteral("--if-needed"), path});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("after:")), qPrintable(run.out + run.err));
    QVERIFY(QFileInfo(path).size() < before);

    // No file has this name: that is a failure, not a storage that needs nothing.
    run = InProcessCli::run({QStringLiteral("compact"), QStringLiteral("--if-needed"), path + QStringLiteral("x")});
    QCOMPARE(run.status, 1);
    QCOMPARE(InProcessCli::run({QStringLiteral("compact")}).status, 2);
}

void TestAlbumsCli::forgetErasesEntryAndStorage()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Data")) + u'/';
    const QString kept = dir.filePath(QStringLiteral("kept")) + u'/';
    const QString cd = dir.filePath(QStringLiteral("cd")) + u'/';
    QDir().mkpath(data);
    QDir().mkpath(kept);
    // A disc's storage sits in the data folder, the other one in the folder it describes. The two
    // cd entries share a folder and differ by their serial.
    writeFile(kept + QStringLiteral("ZZBrwse.ltb"), "kept");
    writeFile(data + QStringLiteral("5ZZBrwse1.LTB"), "first disc");
    writeFile(data + QStringLiteral("5ZZBrwse2.LTB"), "second disc");
    Browse::Catalogue catalogue;
    catalogue.assign({cd + QStringLiteral("|5ZZBrwse1.LTB|Un|5|AAAA0001||False"),
                      cd + QStringLiteral("|5ZZBrwse2.LTB|Deux|5|AAAA0002||False"),
                      kept + QStringLiteral("|ZZBrwse.ltb|Disque|3|11111111||False")});
    QVERIFY(catalogue.save(data + Browse::Catalogue::FileName));

    // One disc's entry of a folder (the disc is absent: the folder need not exist).
    InProcessCli::Run run = InProcessCli::run({QStringLiteral("forget"), QStringLiteral("--data"), data,
                                               QStringLiteral("--serial"), QStringLiteral("aaaa0002"), cd});
    // The serial was given in lower case and still matches AAAA0002.
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("5ZZBrwse2.LTB")), qPrintable(run.out + run.err));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("5ZZBrwse2.LTB")));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("5ZZBrwse1.LTB")));
    Browse::Catalogue after;
    QVERIFY(after.load(data + Browse::Catalogue::FileName));
    QCOMPARE(after.count(), 2);

    // Without a serial, every disc's entry of the folder goes; the others stay.
    run = InProcessCli::run({QStringLiteral("forget"), QStringLiteral("--data"), data, cd});
    QCOMPARE(run.status, 0);
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("5ZZBrwse1.LTB")));
    QVERIFY(after.load(data + Browse::Catalogue::FileName));
    // Loading replaces what the catalogue held, so the whole list can be compared.
    QCOMPARE(after.lines(), QStringList({kept + QStringLiteral("|ZZBrwse.ltb|Disque|3|11111111||False")}));
    QVERIFY(QFileInfo::exists(kept + QStringLiteral("ZZBrwse.ltb")));

    // The folder has no entry left, so repeating the command fails.
    run = InProcessCli::run({QStringLiteral("forget"), QStringLiteral("--data"), data, cd});
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains(QStringLiteral("no catalogue entry")));
}

QTEST_GUILESS_MAIN(TestAlbumsCli)
#include "tst_albumscli.moc"
