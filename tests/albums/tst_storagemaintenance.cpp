// Storage upkeep without a window: when a storage is worth compacting and
// what compacting keeps, deleting a storage (never one in use), and erasing
// catalogue entries exactly.

#include "albums/storagemaintenance.h"
#include "albumsfixtures.h"
#include "browse/catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace AlbumsTest;

// Checks the rules for storage upkeep by calling them directly, on files made in one temporary
// folder. The size estimate for a thumbnail feeds the threshold, 1.5 times the estimate for all
// records, and the threshold decides whether a file is worth compacting. The deletion tests go
// from a single file to a storage with its catalogue entry, then to several entries at once. The
// tests share m_dir, so each uses file names of its own. A storage is closed before its file is
// compacted or deleted, except where the refusal itself is tested.
class TestStorageMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void estimateTable_data();
    void estimateTable();
    void storedFormatIsTheStreams();
    void compactedOnlyAboveTheThreshold();
    void compactingKeepsEveryStream();
    void noEstimateNoCompacting();
    void deletingRefusesAStorageInUse();
    void deleteCurrentStorageRemovesItsEntry();
    void multiEraseTakesExactlyTheChosen();

private:
    QTemporaryDir m_dir;
};

// Qt Test calls this first and runs estimateTable once for each row. Formats are carried as int
// and cast back there. A result of 0 means there is no estimate, as for 110 px: nothing is worked
// out between the sizes of 100 and 120.
void TestStorageMaintenance::estimateTable_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("colours256");
    QTest::addColumn<int>("bytes");
    const int jpeg = int(Albums::ThumbFormat::Jpeg);
    const int bitmap = int(Albums::ThumbFormat::Bitmap);
    QTest::newRow("64 jpeg") << 64 << jpeg << false << 3050;
    QTest::newRow("84 bmp 256") << 84 << bitmap << true << 6300;
    QTest::newRow("100 bmp 256") << 100 << bitmap << true << 8250;
    QTest::newRow("100 bmp true colour") << 100 << bitmap << false << 14500;
    QTest::newRow("120 jpeg (256 flag ignored)") << 120 << jpeg << true << 7500;
    QTest::newRow("160 bmp true colour") << 160 << bitmap << false << 37400;
    QTest::newRow("200 bmp 256") << 200 << bitmap << true << 30000;
    QTest::newRow("110: no size between rows") << 110 << bitmap << true << 0;
    QTest::newRow("unknown format") << 100 << int(Albums::ThumbFormat::Unknown) << true << 0;
}

void TestStorageMaintenance::estimateTable()
{
    QFETCH(int, size);
    QFETCH(int, format);
    QFETCH(bool, colours256);
    QFETCH(int, bytes);
    QCOMPARE(Albums::thumbnailSizeEstimate(size, Albums::ThumbFormat(format), colours256), bytes);
}

void TestStorageMaintenance::storedFormatIsTheStreams()
{
    // The first record with a picture decides, by its stream, not by the image's own extension.
    const QString invalid = QStringLiteral("/p/a.png|InvalidFile|||.png");
    const QString jpeg = QStringLiteral("/p/b.bmp|2.JPG|||.bmp");
    const QString bitmap = QStringLiteral("/p/c.jpg|3.bmp|||.jpg");
    // Makes a storage from the given record lines and returns the format found. QVERIFY cannot be
    // used in a lambda that returns a value, so a failed step returns ThumbFormat(-1).
    const auto formatOf = [this](const QStringList &lines) {
        ThumbStorage storage;
        const QString path = m_dir.filePath(QStringLiteral("format.lta"));
        // All the calls use the same path, so the file of the one before is removed first.
        QFile::remove(path);
        if (!storage.createUserStorage(path, 100, true))
            return Albums::ThumbFormat(-1);
        for (const QString &line : lines) {
            if (!storage.insertRecord(-1, line))
                return Albums::ThumbFormat(-1);
        }
        const Albums::ThumbFormat format = Albums::storedFormat(storage);
        return storage.close() ? format : Albums::ThumbFormat(-1);
    };
    // The record without a picture is skipped, then "2.JPG" decides although its image is a .bmp.
    // The extension's case does not matter.
    QCOMPARE(formatOf({invalid, jpeg, bitmap}), Albums::ThumbFormat::Jpeg);
    QCOMPARE(formatOf({bitmap, jpeg}), Albums::ThumbFormat::Bitmap);
    // No picture at all and a stream of another kind both give Unknown, which has no size
    // estimate.
    QCOMPARE(formatOf({invalid}), Albums::ThumbFormat::Unknown);
    QCOMPARE(formatOf({QStringLiteral("/p/d.png|4.png|||.png")}), Albums::ThumbFormat::Unknown);
}

void TestStorageMaintenance::compactedOnlyAboveTheThreshold()
{
    // 200 thumbnails of 100 px as 256-colour bitmaps: 1.5 x 200 x 8250.
    const QString path = m_dir.filePath(QStringLiteral("threshold.ltb"));
    {
        ThumbStorage storage;
        QVERIFY(storage.createFolderStorage(path, m_dir.path() + u'/', 100, true));
        QVERIFY(addBitmaps(storage, m_dir.path() + u'/', 0, 200));
        QVERIFY(storage.close());
    }
    ThumbStorage storage;
    QVERIFY(storage.open(path, ThumbStorage::OpenMode::ReadOnly));
    QCOMPARE(Albums::compactingThreshold(storage), qint64(2475000));
    // The real file has to start below the threshold, or the resizing below would cut into it
    // instead of lengthening it.
    QVERIFY(QFileInfo(path).size() < 2475000);
    QVERIFY(!Albums::NeedsCompacting(storage));
    // The file's size alone decides, strictly above.
    QFile file(path);
    // The storage stays open through both resizes, so NeedsCompacting has to look at the file's
    // present size at each call. Exactly 2475000 bytes is not enough; one byte more is.
    QVERIFY(file.resize(2475000));
    QVERIFY(!Albums::NeedsCompacting(storage));
    QVERIFY(file.resize(2475001));
    QVERIFY(Albums::NeedsCompacting(storage));
    QVERIFY(storage.close());
}

void TestStorageMaintenance::compactingKeepsEveryStream()
{
    // 300 made, the first 100 deleted: the space they leave makes the file too large.
    const QString path = m_dir.filePath(QStringLiteral("holes.ltb"));
    {
        ThumbStorage storage;
        QVERIFY(storage.createFolderStorage(path, m_dir.path() + u'/', 100, true));
        QVERIFY(addBitmaps(storage, m_dir.path() + u'/', 0, 300));
        // The pictures must be in the file before the first 100 go, or there would be no space
        // left behind to reclaim.
        QVERIFY(storage.save());
        for (int i = 0; i < 100; ++i)
            QVERIFY(storage.deleteThumbnail(0));
        QVERIFY(storage.close());
    }
    // The streams in record order, to be compared one by one with those of the compacted file.
    const QList<QByteArray> before = pictures(path);
    QCOMPARE(before.size(), 200);
    const qint64 sizeBefore = QFileInfo(path).size();
    {
        ThumbStorage storage;
        QVERIFY(storage.open(path, ThumbStorage::OpenMode::ReadOnly));
        // 200 records give 1.5 x 200 x 8250 = 2475000 bytes, and the file, still as large as 300
        // pictures made it, is above that.
        QVERIFY2(Albums::NeedsCompacting(storage), qPrintable(QString::number(sizeBefore)));
        QVERIFY(storage.close());
    }
    QString error;
    // Works on the path, so no storage object is left open on the file at this point.
    QVERIFY2(ThumbStorage::compact(path, &error), qPrintable(error));
    QVERIFY(QFileInfo(path).size() < sizeBefore);
    QCOMPARE(pictures(path), before);
    ThumbStorage storage;
    QVERIFY(storage.open(path, ThumbStorage::OpenMode::ReadOnly));
    QVERIFY(!Albums::NeedsCompacting(storage));
    // Numbering began at 0, so after losing img 0 to 99 the first record is still number 100:
    // compacting changes neither order nor paths.
    QCOMPARE(storage.record(0).imagePath(), m_dir.path() + QStringLiteral("/img100.png"));
}

void TestStorageMaintenance::noEstimateNoCompacting()
{
    // Made at 110 px, or holding no picture: never compacted, however large.
    const QString odd = m_dir.filePath(QStringLiteral("odd.lta"));
    const QString empty = m_dir.filePath(QStringLiteral("empty.lta"));
    {
        ThumbStorage storage;
        QVERIFY(storage.createUserStorage(odd, 110, true));
        // These have pictures of a known format, but the size estimate for 110 px is 0. The other
        // file fails on its format, as it has no record to tell it.
        QVERIFY(addBitmaps(storage, QStringLiteral("/p/"), 0, 2, 110));
        QVERIFY(storage.close());
        QVERIFY(storage.createUserStorage(empty, 100, true));
        QVERIFY(storage.close());
    }
    for (const QString &path : {odd, empty}) {
        QFile file(path);
        // Far above what a few thumbnails need, so size cannot be the reason for the refusal.
        QVERIFY(file.resize(50'000'000));
        ThumbStorage storage;
        QVERIFY(storage.open(path, ThumbStorage::OpenMode::ReadOnly));
        // -1 marks a missing threshold. It must be tested before sizes are compared, since any
        // file is larger than -1.
        QCOMPARE(Albums::compactingThreshold(storage), qint64(-1));
        QVERIFY(!Albums::NeedsCompacting(storage));
        QVERIFY(storage.close());
    }
    // A storage that was never opened has no file to measure and gets the same answer.
    QVERIFY(!Albums::NeedsCompacting(ThumbStorage()));
}

void TestStorageMaintenance::deletingRefusesAStorageInUse()
{
    const QString path = m_dir.filePath(QStringLiteral("inuse.lta"));
    ThumbStorage holder;
    // An open storage holds its file, and the deletion reports this through inUse instead of
    // removing it.
    QVERIFY(holder.createUserStorage(path, 100, true));
    const Albums::DeleteResult refused = Albums::deleteStorageFile(path);
    QVERIFY(refused.inUse);
    QVERIFY(!refused.deleted);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(holder.close());
    // The same call succeeds once the holder has closed, so the refusal came from the use and not
    // from the path.
    QVERIFY(Albums::deleteStorageFile(path).deleted);
    QVERIFY(!QFileInfo::exists(path));
    // A missing file is no error; a damaged one is deleted like any other.
    QVERIFY(Albums::deleteStorageFile(path).errorString.isEmpty());
    // The content is not looked at: deleting must work on a file that could not be opened as a
    // storage.
    writeFile(path, "not a storage");
    QVERIFY(Albums::deleteStorageFile(path).deleted);
}

void TestStorageMaintenance::deleteCurrentStorageRemovesItsEntry()
{
    const QString folder = m_dir.filePath(QStringLiteral("current")) + u'/';
    QDir().mkpath(folder);
    const QString storagePath = folder + QStringLiteral("ZZBrwse.ltb");
    writeFile(storagePath, "x");
    Browse::Catalogue catalogue;
    // Two disks have held this folder: the entry of the disk shown goes.
    catalogue.assign({folder + QStringLiteral("|ZZBrwse.ltb|Disque1|3|99999999||False"),
                      folder + QStringLiteral("|ZZBrwse.ltb|Disque2|3|1234ABCD||False")});
    // The folder is given without its final slash and still matches the entries that have one.
    // Both have the same folder and drive type, so the serial decides.
    Albums::CurrentStorage current{storagePath, folder.chopped(1), 3, QStringLiteral("1234ABCD")};
    const Albums::DeleteCurrentOutcome outcome = Albums::DeleteCurrentStorage(current, catalogue, m_dir.path());
    QVERIFY(outcome.file.deleted);
    // The index the entry had before it was removed: the second of two.
    QCOMPARE(outcome.removedEntry, 1);
    QCOMPARE(catalogue.count(), 1);
    QCOMPARE(catalogue.entry(0).diskSerial, QStringLiteral("99999999"));

    // A storage that cannot be deleted still loses its entry; an album has none.
    current.diskSerial = QStringLiteral("99999999");
    ThumbStorage holder;
    // The first deletion removed the file, so it is made again and held open to block the next
    // one.
    QVERIFY(holder.createFolderStorage(storagePath, folder, 100, true));
    const Albums::DeleteCurrentOutcome held = Albums::DeleteCurrentStorage(current, catalogue, m_dir.path());
    QVERIFY(held.file.inUse);
    // File and entry are reported separately: the file is refused while entry 0, the one left
    // over, is still taken out.
    QCOMPARE(held.removedEntry, 0);
    QVERIFY(catalogue.isEmpty());
    QVERIFY(holder.close());

    catalogue.assign({folder + QStringLiteral("|ZZBrwse.ltb|Disque|3|1234ABCD||False")});
    const QString album = m_dir.filePath(QStringLiteral("mine.lta"));
    writeFile(album, "x");
    // An album is described by its path alone, without folder, drive type or serial. Its file
    // goes, -1 says that no entry did, and the catalogue stays as it was.
    const Albums::DeleteCurrentOutcome albumGone
        = Albums::DeleteCurrentStorage({album, QString(), -1, QString()}, catalogue, m_dir.path());
    QVERIFY(albumGone.file.deleted);
    QCOMPARE(albumGone.removedEntry, -1);
    QCOMPARE(catalogue.count(), 1);
}

void TestStorageMaintenance::multiEraseTakesExactlyTheChosen()
{
    // Catalogue order is by folder; the tree shows fixed disks before CD-ROMs,
    // so the chosen entries come in an order that erasing must not follow.
    const QString root = m_dir.filePath(QStringLiteral("erase")) + u'/';
    const QString data = root + QStringLiteral("Data/");
    for (const QString &sub :
         {QStringLiteral("a"), QStringLiteral("m"), QStringLiteral("z"), QStringLiteral("zz"), QStringLiteral("Data")})
        QDir().mkpath(root + sub);
    writeFile(root + QStringLiteral("a/ZZBrwse.ltb"), "a");
    writeFile(root + QStringLiteral("z/ZZBrwse.ltb"), "z");
    writeFile(root + QStringLiteral("zz/ZZBrwse.ltb"), "zz");
    writeFile(data + QStringLiteral("5ZZBrwse1.LTB"), "m");
    writeFile(data + QStringLiteral("5ZZBrwse2.LTB"), "a CD's");
    Browse::Catalogue catalogue;
    // Indices 0 to 4 in this order. The two m entries differ by disc, so choosing index 1 must
    // leave index 2 and its storage alone.
    catalogue.assign({
        root + QStringLiteral("a/|ZZBrwse.ltb|Disque|3|11111111||False"),
        root + QStringLiteral("m/|5ZZBrwse1.LTB|CD|5|22222222||False"),
        root + QStringLiteral("m/|5ZZBrwse2.LTB|CD2|5|33333333||False"),
        root + QStringLiteral("z/|ZZBrwse.ltb|Disque|3|11111111||False"),
        root + QStringLiteral("zz/|ZZBrwse.ltb|Disque|3|11111111||False"),
    });
    // The tree's order: fixed /a, /z, /zz, then the CD-ROMs; chosen: /z and the first /m.
    QCOMPARE(Albums::eraseOrder({3, 1, 3, 9, -1}, catalogue.count()), QList<int>({3, 1}));
    // Returns how many entries were erased.
    QCOMPARE(Albums::eraseCatalogueEntries(catalogue, {3, 1}, data), 2);
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("z/ZZBrwse.ltb")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("5ZZBrwse1.LTB")));
    for (const QString &kept : {root + QStringLiteral("a/ZZBrwse.ltb"), root + QStringLiteral("zz/ZZBrwse.ltb"),
                                data + QStringLiteral("5ZZBrwse2.LTB")})
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    QCOMPARE(catalogue.lines(),
             QStringList({root + QStringLiteral("a/|ZZBrwse.ltb|Disque|3|11111111||False"),
                          root + QStringLiteral("m/|5ZZBrwse2.LTB|CD2|5|33333333||False"),
                          root + QStringLiteral("zz/|ZZBrwse.ltb|Disque|3|11111111||False")}));

    // An entry whose storage is gone, or has no name, goes without touching the data folder.
    catalogue.assign({root + QStringLiteral("gone/||X|2|44444444||False")});
    Albums::DeleteResult file;
    // Having no file to delete does not keep the entry from being removed. With no storage name,
    // the data folder joined with it is the folder itself, hence the check that it still exists.
    QVERIFY(Albums::EraseCatalogueEntry(catalogue, 0, data, &file));
    QVERIFY(catalogue.isEmpty());
    QVERIFY(QFileInfo(data).isDir());
    // The catalogue is empty by now, so index 0 is out of range and the call returns false.
    QVERIFY(!Albums::EraseCatalogueEntry(catalogue, 0, data));
}

// Nothing here needs a display, so the tests run on a core application.
QTEST_GUILESS_MAIN(TestStorageMaintenance)
#include "tst_storagemaintenance.moc"
