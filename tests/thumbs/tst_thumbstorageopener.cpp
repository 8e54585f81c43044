// Opening storages through the storage opener: damaged files are salvaged or
// kept aside, files opened as they are stay byte-identical, symbolic links
// are refused, and a first making keeps what it made.

#include "coretexts/coretexts.h"
#include "makingfixtures.h"
#include "thumbs/storageopener.h"
#include "thumbs/thumbfolderlisting.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <sys/stat.h>

using namespace MakingFixtures;

namespace
{
constexpr int SectorSize = 512;

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike to the callers.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian value: the bytes 34 12 give 0x1234. The casts to quint8 keep a byte of
// 0x80 or more from being sign-extended into the upper bits. Both bytes must lie within the array.
quint16 get16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) | quint8(bytes.at(at + 1)) << 8);
}

quint32 get32(const QByteArray &bytes, qsizetype at)
{
    return quint32(get16(bytes, at)) | quint32(get16(bytes, at + 2)) << 16;
}

/**
 * Makes the FAT entry of the first sector of stream name point back at that
 * sector: a loop, as a few flipped bits in the FAT make one. name must be a
 * stream of 4096 bytes or more.
 */
bool loopFatChainOf(const QString &path, const QString &name)
{
    QByteArray bytes = readAll(path);
    if (bytes.size() < SectorSize)
        return false;
    // The header takes the place of one sector, so sector 0 starts at byte 512 and sector 3 at
    // byte 2048.
    const auto sectorOffset = [](quint32 sector) { return qsizetype(sector + 1) * SectorSize; };
    // The FAT's sectors: 109 named by the header, the others by the chain of DIFAT sectors.
    const quint32 fatCount = get32(bytes, 0x2C);
    std::vector<quint32> fatSectors;
    for (quint32 i = 0; i < fatCount && i < 109; ++i)
        fatSectors.push_back(get32(bytes, 0x4C + 4 * i));
    // Sector numbers from 0xFFFFFFFA up are markers in the compound file format, so one of them
    // ends the chain, as does having gathered the announced number of FAT sectors.
    for (quint32 difat = get32(bytes, 0x44); fatSectors.size() < fatCount && difat < 0xFFFFFFFA;) {
        const qsizetype at = sectorOffset(difat);
        if (at + SectorSize > bytes.size())
            return false;
        // A DIFAT sector names 127 FAT sectors; its last four bytes hold the number of the next
        // DIFAT sector.
        for (int j = 0; j < SectorSize / 4 - 1 && fatSectors.size() < fatCount; ++j)
            fatSectors.push_back(get32(bytes, at + 4 * j));
        difat = get32(bytes, at + SectorSize - 4);
    }
    // Joined into one table, the FAT gives the sector that follows sector s as fat[s].
    std::vector<quint32> fat;
    for (const quint32 sector : fatSectors) {
        const qsizetype at = sectorOffset(sector);
        for (int j = 0; j < SectorSize / 4; ++j)
            fat.push_back(get32(bytes, at + 4 * j));
    }
    // Finds where a sector's FAT entry lies in the file: for sector 300 it is entry 44 of the
    // third FAT sector, 176 bytes into it.
    const auto fatEntryOffset
        = [&](quint32 sector) { return sectorOffset(fatSectors.at(sector / 128)) + 4 * (sector % 128); };
    // Follows the directory's own chain through the FAT. The end marker is larger than the table,
    // so the bound check ends the walk too.
    for (quint32 dir = get32(bytes, 0x30); dir < fat.size(); dir = fat[dir]) {
        for (int k = 0; k < SectorSize / 128; ++k) {
            const qsizetype entry = sectorOffset(dir) + 128 * k;
            // The stored length counts bytes and includes the closing null character: a two-letter
            // name has 6, which gives 6 / 2 - 1 = 2. An unused entry has 0, gives -1 and is
            // skipped below.
            const int length = get16(bytes, entry + 0x40) / 2 - 1;
            QString entryName;
            for (int c = 0; c < length; ++c)
                entryName += QChar(get16(bytes, entry + 2 * c));
            if (length <= 0 || entryName != name)
                continue;
            // Smaller streams live in the mini stream and are chained by another table, so their
            // start is no index into the FAT.
            if (get32(bytes, entry + 0x78) < 4096)
                return false;
            const quint32 start = get32(bytes, entry + 0x74);
            const qsizetype at = fatEntryOffset(start);
            // Writes the start sector into its own entry, low byte first, so that following the
            // chain from there comes back to the same sector.
            for (int b = 0; b < 4; ++b)
                bytes[at + b] = char(start >> (8 * b));
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        }
    }
    return false;
}
} // namespace

// The tests share the members below but not their files: init() gives each run a new folder with
// six pictures, and most tests then call makeTaggedStorage() before they damage or change
// anything.
class TestThumbStorageOpener : public QObject
{
    Q_OBJECT

private slots:
    // The messages checked below are the English ones.
    void initTestCase() { QVERIFY(CoreTexts::setEnglish(true)); }
    void init();
    void damagedPictureIsSalvagedWithEveryTag();
    void salvageOnDemand();
    void damagedStorageOpenedAsItIsStaysByteIdentical();
    void symbolicLinksAreRefused_data();
    void symbolicLinksAreRefused();
    void strayCompactionCopyGoesAtTheNextOpening();
    void firstMakingIsSavedAsItGoes();
    void unusableFilesAreLeftOutAndCounted();
    void largeStorageIsCheckedWholeWhenItsRefreshChangesIt_data();
    void largeStorageIsCheckedWholeWhenItsRefreshChangesIt();

private:
    StorageOpener::Request request(TPerformOperation operation) const;
    /** Makes the folder's storage from its pictures and gives each record its own tags. */
    void makeTaggedStorage();

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_storage;
    QList<QStringList> m_tags; // fields 12 to 15 of each record
    // Counts the runs of init(), so that rows of one test function get different folder names.
    int m_rows = 0;
    ThumbMakerHost m_host;
};

// Runs before each test function and each data row. The folders all lie in one temporary directory
// and stay there until the test object goes.
void TestThumbStorageOpener::init()
{
    QVERIFY(m_dir.isValid());
    // A folder for each row of a table too.
    m_folder = m_dir.path() + QStringLiteral("/photos%1-%2/").arg(QTest::currentTestFunction()).arg(++m_rows);
    QVERIFY(QDir().mkpath(m_folder));
    m_storage = m_folder + QStringLiteral("ZZBrwse.ltb");
    for (int i = 0; i < 6; ++i)
        QVERIFY(writeImage(m_folder + QStringLiteral("p%1.png").arg(i), colourful(QSize(80, 60), i)));
}

// Lists the folder anew at each call, so pictures added, touched or removed before the call are
// seen by the opening that uses the request.
StorageOpener::Request TestThumbStorageOpener::request(TPerformOperation operation) const
{
    const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(m_folder);
    StorageOpener::Request request;
    request.path = m_storage;
    request.folder = m_folder;
    request.operation = operation;
    request.folderFiles = listing.files;
    request.folderFileDates = listing.fileDates;
    return request;
}

// Creates the storage through the opener, then writes known tags into its six records and keeps
// them in m_tags. It closes the storage at the end, so callers find a complete file on disk to
// inspect or damage.
void TestThumbStorageOpener::makeTaggedStorage()
{
    ThumbMakingOptions options;
    options.jobs = 1;
    ThumbStorage storage;
    const StorageOpener::Result made
        = StorageOpener::open(storage, request(TPerformOperation::poCreateOpen), m_host, options);
    QVERIFY2(made.ok(), qPrintable(made.errorString));
    QVERIFY(made.created);
    QCOMPARE(storage.recordCount(), 6);
    m_tags.clear();
    for (int i = 0; i < storage.recordCount(); ++i) {
        ThumbRecord record = storage.record(i);
        // Record 2 gets "cat2", "été;clé2", "description 2" and an empty text, which covers
        // accents, a separator inside a field and an empty field.
        const QStringList tags{QStringLiteral("cat%1").arg(i), QStringLiteral("été;clé%1").arg(i),
                               QStringLiteral("description %1").arg(i), QString()};
        for (int f = 0; f < 4; ++f)
            record.setField(ThumbRecord::Categories + f, tags.at(f));
        QVERIFY(storage.setRecord(i, record));
        m_tags.append(tags);
    }
    QVERIFY2(storage.close(), qPrintable(storage.errorString()));
}

// Loops the chain of one picture, then opens the storage for an update. The opener must set the
// damaged file aside, rebuild the storage with each record's tags and make the lost picture again
// from the folder.
void TestThumbStorageOpener::damagedPictureIsSalvagedWithEveryTag()
{
    makeTaggedStorage();
    QString damagedStream;
    {
        // The stream name has to be read while the file still opens, and the storage closed before
        // its bytes are changed on disk.
        ThumbStorage storage;
        QVERIFY(storage.open(m_storage, ThumbStorage::OpenMode::ReadOnly));
        damagedStream = storage.record(2).streamName();
        QVERIFY(storage.close());
    }
    QVERIFY(loopFatChainOf(m_storage, damagedStream));
    const QByteArray damaged = readAll(m_storage);
    {
        ThumbStorage storage;
        // The storage class reports the damage and repairs nothing; salvaging is the opener's
        // part.
        QVERIFY(!storage.open(m_storage));
        QCOMPARE(storage.errorKind(), ThumbStorage::ErrorKind::Format);
    }

    ThumbMakingOptions options;
    options.jobs = 1;
    ThumbStorage storage;
    const StorageOpener::Result result
        = StorageOpener::open(storage, request(TPerformOperation::poOpenUpdate), m_host, options);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QVERIFY(result.salvaged);
    QVERIFY(!result.created);
    // One looped chain costs one picture: six records survive, five pictures are copied and one is
    // counted as damaged.
    QCOMPARE(result.salvage.records, 6);
    QCOMPARE(result.salvage.pictures, 5);
    QCOMPARE(result.salvage.damagedPictures, 1);
    QCOMPARE(result.setAsidePath, m_storage + ".damaged");
    QVERIFY(result.notice.contains(m_storage + ".damaged"));
    // The file set aside must be the damaged one byte for byte, so nothing may be written to it
    // before it is moved or copied.
    QCOMPARE(readAll(m_storage + ".damaged"), damaged);
    QVERIFY(!QFileInfo::exists(m_storage + ".tmp"));

    QCOMPARE(storage.recordCount(), 6);
    for (int i = 0; i < storage.recordCount(); ++i) {
        const ThumbRecord record = storage.record(i);
        QCOMPARE(record.field(ThumbRecord::ImagePath), m_folder + QStringLiteral("p%1.png").arg(i));
        for (int f = 0; f < 4; ++f)
            QCOMPARE(record.field(ThumbRecord::Categories + f), m_tags.at(i).at(f));
        // The damaged picture was made again; the others came across.
        QVERIFY2(!streamImage(storage, record.streamName()).isNull(), qPrintable(record.streamName()));
        QCOMPARE(record.field(ThumbRecord::FileDateTime), ThumbRecord::dateTimeText(firstDate()));
    }
    QVERIFY(storage.close());
    // Opening without the opener shows that the rebuilt file passes the very check that refused
    // the damaged one.
    ThumbStorage again;
    QVERIFY(again.open(m_storage));
    QCOMPARE(again.recordCount(), 6);
}

// salvageFile() gets just a path, without the folder's pictures, so unlike the opening for an
// update it cannot make the lost picture again.
void TestThumbStorageOpener::salvageOnDemand()
{
    makeTaggedStorage();
    StorageOpener::Result whole = StorageOpener::salvageFile(m_storage);
    // An undamaged storage is refused rather than rewritten, and nothing is set aside.
    QCOMPARE(whole.error, ThumbStorage::ErrorKind::Refused);
    QVERIFY(!QFileInfo::exists(m_storage + ".damaged"));

    // A file that is no storage at all cannot be salvaged, and is left as it is.
    QVERIFY(writeBytes(m_folder + "other.ltb", "no storage"));
    const StorageOpener::Result none = StorageOpener::salvageFile(m_folder + "other.ltb");
    QCOMPARE(none.error, ThumbStorage::ErrorKind::Format);
    QCOMPARE(readAll(m_folder + "other.ltb"), QByteArray("no storage"));

    ThumbStorage storage;
    QVERIFY(storage.open(m_storage, ThumbStorage::OpenMode::ReadOnly));
    const QString stream = storage.record(4).streamName();
    QVERIFY(storage.close());
    QVERIFY(loopFatChainOf(m_storage, stream));
    const StorageOpener::Result result = StorageOpener::salvageFile(m_storage);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QCOMPARE(result.salvage.records, 6);
    QCOMPARE(result.salvage.damagedPictures, 1);
    QVERIFY(QFileInfo::exists(m_storage + ".damaged"));
    QVERIFY(storage.open(m_storage, ThumbStorage::OpenMode::ReadOnly));
    QCOMPARE(storage.recordCount(), 6);
    // The record keeps its tags, but its date is reset to the zero date and its picture stream is
    // gone.
    QCOMPARE(storage.record(4).field(ThumbRecord::FileDateTime), ThumbRecord::zeroDateTimeText());
    QCOMPARE(storage.record(4).field(ThumbRecord::Description), m_tags.at(4).at(2));
    QVERIFY(!storage.hasThumbnailStream(stream));
}

void TestThumbStorageOpener::damagedStorageOpenedAsItIsStaysByteIdentical()
{
    makeTaggedStorage();
    ThumbStorage probe;
    QVERIFY(probe.open(m_storage, ThumbStorage::OpenMode::ReadOnly));
    const QString stream = probe.record(1).streamName();
    QVERIFY(probe.close());
    QVERIFY(loopFatChainOf(m_storage, stream));
    const QByteArray damaged = readAll(m_storage);

    // Without an update the opener must report the damage and leave the file alone, whether or not
    // it was allowed to write.
    for (const bool readOnly : {true, false}) {
        StorageOpener::Request asItIs = request(TPerformOperation::poOpen);
        asItIs.readOnly = readOnly;
        ThumbStorage storage;
        const StorageOpener::Result result = StorageOpener::open(storage, asItIs, m_host, ThumbMakingOptions());
        QCOMPARE(result.error, ThumbStorage::ErrorKind::Format);
        QVERIFY(!storage.isOpen());
        QCOMPARE(readAll(m_storage), damaged);
        QVERIFY(!QFileInfo::exists(m_storage + ".damaged"));
    }
    // An album is never repaired, not even when it is opened for an update.
    QVERIFY(QFile::copy(m_storage, m_folder + "trip.lta"));
    // The request still lists the folder's pictures; what sets it apart is the album's path and
    // the empty folder.
    StorageOpener::Request album = request(TPerformOperation::poOpenUpdate);
    album.path = m_folder + "trip.lta";
    album.folder.clear();
    ThumbStorage storage;
    QCOMPARE(StorageOpener::open(storage, album, m_host, ThumbMakingOptions()).error, ThumbStorage::ErrorKind::Format);
    QCOMPARE(readAll(m_folder + "trip.lta"), damaged);
}

void TestThumbStorageOpener::symbolicLinksAreRefused_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<TPerformOperation>("operation");
    QTest::newRow("to a file, create") << false << TPerformOperation::poCreateOpen;
    QTest::newRow("to a file, update") << false << TPerformOperation::poOpenUpdate;
    QTest::newRow("to a file, open") << false << TPerformOperation::poOpen;
    // Creating through a dangling link would bring its target into being, a case that the rows
    // with an existing target cannot show.
    QTest::newRow("dangling, create") << true << TPerformOperation::poCreateOpen;
}

void TestThumbStorageOpener::symbolicLinksAreRefused()
{
    QFETCH(bool, dangling);
    QFETCH(TPerformOperation, operation);
    // The victim lies outside the row's folder, in the directory shared by all rows, so the row's
    // tag in its name keeps the rows apart.
    const QString victim = m_dir.path() + QStringLiteral("/victim%1.txt").arg(QTest::currentDataTag());
    if (!dangling)
        QVERIFY(writeBytes(victim, "the user's own text"));
    QFile::remove(m_storage); // the link of the row before
    // The link stands where the storage is expected and points at the victim.
    QVERIFY(QFile::link(victim, m_storage));

    ThumbStorage storage;
    const StorageOpener::Result result = StorageOpener::open(storage, request(operation), m_host, ThumbMakingOptions());
    QCOMPARE(result.error, ThumbStorage::ErrorKind::Refused);
    QVERIFY2(result.errorString.contains("symbolic link"), qPrintable(result.errorString));
    // The refusal must leave the link itself in place, neither replaced by a storage nor removed.
    QVERIFY(QFileInfo(m_storage).isSymLink());
    // An existing target must still be there, and a missing one must not have been created.
    QCOMPARE(QFileInfo::exists(victim), !dangling);
    if (!dangling)
        QCOMPARE(readAll(victim), QByteArray("the user's own text"));

    // The storage itself refuses them too, whoever calls it.
    QVERIFY(!storage.open(m_storage));
    QVERIFY(!storage.createFolderStorage(m_storage, m_folder, 100, true));
    QCOMPARE(storage.errorKind(), ThumbStorage::ErrorKind::Refused);
    QCOMPARE(QFileInfo::exists(victim), !dangling);
}

// A leftover ".tmp" file is removed by an opening that may write and left alone by a read-only
// one. The read-only opening comes first, as the other order would leave it nothing to show.
void TestThumbStorageOpener::strayCompactionCopyGoesAtTheNextOpening()
{
    makeTaggedStorage();
    QVERIFY(writeBytes(m_storage + ".tmp", "half a copy"));
    ThumbStorage storage;
    QVERIFY(storage.open(m_storage, ThumbStorage::OpenMode::ReadOnly));
    QVERIFY(storage.close());
    QVERIFY(QFileInfo::exists(m_storage + ".tmp")); // opened as it is: nothing changes
    QVERIFY(storage.open(m_storage));
    QVERIFY(!QFileInfo::exists(m_storage + ".tmp"));
    QVERIFY(storage.close());
}

void TestThumbStorageOpener::firstMakingIsSavedAsItGoes()
{
    // A copy of the file taken while it is being made is what a kill leaves.
    ThumbStorage storage;
    storage.setCheckpointGap(0); // as many records as a slow disk makes in a second
    QVERIFY(storage.createFolderStorage(m_storage, m_folder, 100, true));
    // This copy is taken before any record exists: it must already open, with no records but with
    // its folder in the header.
    QVERIFY(QFile::copy(m_storage, m_folder + "killed0.ltb"));
    const QByteArray picture(5000, 'p');
    // Goes ten records past the checkpoint, so the copy can tell what was saved from what was
    // still waiting in memory.
    for (int i = 0; i < ThumbStorage::CheckpointRecords + 10; ++i) {
        ThumbRecord record;
        record.setField(ThumbRecord::ImagePath, m_folder + QStringLiteral("f%1.png").arg(i));
        record.setField(ThumbRecord::Keywords, QStringLiteral("k%1").arg(i));
        QVERIFY(storage.addThumbnail(record, picture, ".bmp"));
    }
    QVERIFY(QFile::copy(m_storage, m_folder + "killed60.ltb"));

    ThumbStorage killed;
    QVERIFY2(killed.open(m_folder + "killed0.ltb"), qPrintable(killed.errorString()));
    QCOMPARE(killed.recordCount(), 0);
    QCOMPARE(killed.headerValue("FilePath"), m_folder);
    QVERIFY(killed.close());
    QVERIFY2(killed.open(m_folder + "killed60.ltb"), qPrintable(killed.errorString()));
    // The count is exact: the checkpoint's records are in the copy, and the ten added after it are
    // not.
    QCOMPARE(killed.recordCount(), ThumbStorage::CheckpointRecords);
    QVERIFY(killed.maxNumber() >= ThumbStorage::CheckpointRecords);
    for (int i = 0; i < killed.recordCount(); ++i) {
        QCOMPARE(killed.record(i).field(ThumbRecord::Keywords), QStringLiteral("k%1").arg(i));
        QByteArray bytes;
        QVERIFY(killed.readThumbnail(i, &bytes));
        QCOMPARE(bytes, picture);
    }
    QVERIFY(killed.close());

    // The maker's own save ends the first making: later records wait for a save.
    QVERIFY(storage.save());
    // As many records as brought on a checkpoint before must now leave the storage modified, which
    // shows that none was saved on the way.
    for (int i = 0; i < ThumbStorage::CheckpointRecords; ++i)
        QVERIFY(storage.addThumbnail(ThumbRecord(), picture, ".bmp"));
    QVERIFY(storage.isModified());
    QVERIFY(storage.close());
}

void TestThumbStorageOpener::unusableFilesAreLeftOutAndCounted()
{
    // Reading this link would never come to an end, as /dev/zero has none.
    QVERIFY(QFile::link("/dev/zero", m_folder + "zero.jpg"));
    // Opening a pipe that has no writer blocks a plain reader, so the file must be recognised
    // without being opened that way.
    QVERIFY(mkfifo(QFile::encodeName(m_folder + "fifo.jpg").constData(), 0600) == 0);
    // A name in Windows-1252, as an old disk holds them: not valid UTF-8.
    const QByteArray latin = QFile::encodeName(m_folder) + "latin\xe9.png";
    {
        // The standard stream takes the name as raw bytes, so the single byte E9 reaches the disk
        // unchanged.
        std::ofstream file(latin.constData(), std::ios::binary);
        QVERIFY(file.good());
        file << "not looked at";
    }
    ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(m_folder);
    QCOMPARE(StorageOpener::leaveOutUnusable(m_folder, &listing), 2);
    // The three lists of the listing must shrink together, leaving the six pictures that init()
    // wrote in each.
    QCOMPARE(listing.files.size(), 6);
    QCOMPARE(listing.fileDates.size(), 6);
    QCOMPARE(listing.found.size(), 6);
    QVERIFY(!listing.files.contains(m_folder + "zero.jpg"));

    // request() lists the folder afresh and unfiltered, so its lists are replaced by those that
    // were cleaned above.
    StorageOpener::Request make = request(TPerformOperation::poCreateOpen);
    make.folderFiles = listing.files;
    make.folderFileDates = listing.fileDates;
    ThumbMakingOptions options;
    options.jobs = 1;
    ThumbStorage storage;
    const StorageOpener::Result result = StorageOpener::open(storage, make, m_host, options);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QCOMPARE(storage.recordCount(), 6);
    // QDir cannot name it, so the temporary folder could not remove it.
    QCOMPARE(std::remove(latin.constData()), 0);
}

// Pairs each kind of change with damage, and adds undamaged rows for no change and for a removed
// file to show that salvaging depends on the damage too.
void TestThumbStorageOpener::largeStorageIsCheckedWholeWhenItsRefreshChangesIt_data()
{
    QTest::addColumn<QString>("change"); // of the folder since its storage was made
    QTest::addColumn<bool>("damaged"); // a picture's chain loops
    QTest::newRow("none") << "" << false;
    QTest::newRow("none, damaged") << "" << true;
    QTest::newRow("a file gone") << "remove" << false;
    QTest::newRow("a file gone, damaged") << "remove" << true;
    QTest::newRow("a file edited, damaged") << "edit" << true;
    QTest::newRow("a file more, damaged") << "add" << true;
    QTest::newRow("records out of order, damaged") << "order" << true;
}

// A storage as large as those read on touch, opened for its refresh: while
// the folder is unchanged nothing is checked or written beyond what is read;
// a refresh that changes it checks it whole first, so that a damaged one is
// salvaged as a small one is.
void TestThumbStorageOpener::largeStorageIsCheckedWholeWhenItsRefreshChangesIt()
{
    QFETCH(QString, change);
    QFETCH(bool, damaged);
    makeTaggedStorage();
    QString damagedStream;
    {
        ThumbStorage storage;
        QVERIFY(storage.open(m_storage));
        // Taken before the records may be reversed below, so the name belongs to the picture of
        // p2.png wherever its record ends up.
        damagedStream = storage.record(2).streamName();
        // A picture as large as the threshold makes the file one read on touch; no record names it.
        QVERIFY(storage.writeThumbnailStream(900, QStringLiteral(".bmp"),
                                             QByteArray(int(ThumbStorage::CheckOnTouchFrom), 'x')));
        if (change == QLatin1String("order")) {
            QStringList reversed = storage.records();
            std::reverse(reversed.begin(), reversed.end());
            QVERIFY(storage.setRecords(reversed));
        }
        // Marks the storage as changed in every row, including those that leave the records as
        // they were, so that close() has something to save.
        storage.setModified(true);
        QVERIFY(storage.close());
    }
    // Guards the premise of the test: below the threshold the file would be handled as a small
    // one.
    QVERIFY(QFileInfo(m_storage).size() >= ThumbStorage::CheckOnTouchFrom);
    if (damaged)
        QVERIFY(loopFatChainOf(m_storage, damagedStream));
    // Read after the damage was done, so an untouched file is compared with its loop included.
    const QByteArray before = readAll(m_storage);
    if (change == QLatin1String("remove"))
        QVERIFY(QFile::remove(m_folder + "p4.png"));
    else if (change == QLatin1String("edit"))
        QVERIFY(touch(m_folder + "p2.png"));
    else if (change == QLatin1String("add"))
        QVERIFY(writeImage(m_folder + "p6.png", colourful(QSize(80, 60), 6)));

    ThumbMakingOptions options;
    options.jobs = 1;
    ThumbStorage storage;
    const StorageOpener::Result result
        = StorageOpener::open(storage, request(TPerformOperation::poOpenUpdate), m_host, options);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QVERIFY(!result.created);
    const bool changes = !change.isEmpty();
    // Damage alone is not enough: with an unchanged folder the opening succeeds and the loop stays
    // unnoticed.
    QCOMPARE(result.salvaged, damaged && changes);
    QCOMPARE(QFileInfo::exists(m_storage + ".damaged"), damaged && changes);
    // Six records were made, so a removed file leaves 5 and an added one gives 7; an edit or a new
    // order keeps 6.
    const int expected = change == QLatin1String("remove") ? 5 : change == QLatin1String("add") ? 7 : 6;
    QCOMPARE(storage.recordCount(), expected);
    const bool removed = change == QLatin1String("remove");
    for (int i = 0; i < storage.recordCount(); ++i) {
        const ThumbRecord record = storage.record(i);
        // With p4.png gone, the record at index 4 is that of p5.png. In the other rows index and
        // file number agree, so reversed records must be back in order.
        const int file = removed && i >= 4 ? i + 1 : i;
        QCOMPARE(QFileInfo(record.imagePath()).fileName(), QStringLiteral("p%1.png").arg(file));
        // The added p6.png has no tags from before, and m_tags holds just the six entries 0 to 5.
        if (file < 6)
            QCOMPARE(record.field(ThumbRecord::Description), m_tags.at(file).at(2));
        // Damage is found where it is read: the looping chain of an unchanged folder's storage.
        const bool unreadable = damaged && !changes && record.streamName() == damagedStream;
        QCOMPARE(streamImage(storage, record.streamName()).isNull(), unreadable);
    }
    // The refresh leaves its changes in the open storage, to be written by a later save or by
    // close().
    QCOMPARE(storage.isModified(), changes);
    QVERIFY(storage.close());
    if (!changes)
        QCOMPARE(readAll(m_storage), before);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestThumbStorageOpener)
#include "tst_thumbstorageopener.moc"
