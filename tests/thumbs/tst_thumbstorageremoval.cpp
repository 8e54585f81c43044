// Removing many records at once must leave exactly what removing them one at
// a time from the highest index down leaves: the same records in the same
// order, the same picture streams, the same file after the save.

#include "thumbs/thumbstorage.h"

#include "compoundfile/compoundfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <numeric>

namespace
{

// A file that cannot be opened reads as an empty array, the same answer as for an empty file, so
// the tests check the step that creates a file before they compare its bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// n goes into both the path and the size, so that each record has a line of its own: n = 3 gives
// /photos/img3.jpg and 1003. The date is a constant, which keeps the lines independent of the
// clock.
ThumbRecord imageRecord(int n)
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, QStringLiteral("/photos/img%1.jpg").arg(n));
    record.setField(ThumbRecord::FileDateTime, QStringLiteral("05/03/2024 14:07:09"));
    record.setField(ThumbRecord::FileSize, qint64(1000 + n));
    record.setField(ThumbRecord::FileExtension, QStringLiteral(".jpg"));
    return record;
}

/**
 * Twelve records: pictures of their own, one record that has no stream
 * ("InvalidFile"), records 3 and 4 naming one stream, and a line changed
 * after the save so that the lines held in memory and those left in the
 * file are both removed.
 */
constexpr int FixtureRecords = 12;

// Answers false at the first step that fails, so a test can wrap the whole preparation in one
// QVERIFY. The loop adds eleven records and the duplicate brings the twelfth.
bool makeFixture(const QString &path)
{
    ThumbStorage storage;
    if (!storage.createUserStorage(path, 100, true))
        return false;
    for (int n = 0; n < FixtureRecords - 1; ++n) {
        ThumbRecord record = imageRecord(n);
        if (n == 7)
            record.setField(ThumbRecord::StreamName, ThumbRecord::invalidFileName());
        // Length and content both depend on n: n = 3 stores 303 bytes of 'd'. A stream lost or
        // swapped by a removal therefore changes the bytes of the file. At 300 to 310 bytes the
        // pictures stay under the 4096 bytes from which a compound file stores a stream outside
        // its mini stream, and the damage test below counts on that.
        if (!storage.addThumbnail(record, QByteArray(300 + n, char('a' + n)), QStringLiteral(".jpg")))
            return false;
    }
    if (!storage.duplicateThumbnail(3, 4) || !storage.save())
        return false;
    ThumbRecord changed = storage.record(9);
    changed.setField(ThumbRecord::Keywords, QStringLiteral("mer;plage"));
    return storage.setRecord(9, changed) && storage.close();
}

// Streams are asked for by name, from "0.jpg" to upTo included. Called with 12 it tries thirteen
// names, which covers twelve pictures whether their numbering starts at 0 or at 1. The names come
// out in numeric order, so two results compare directly.
QStringList streamsOf(const ThumbStorage &storage, int upTo)
{
    QStringList present;
    for (int n = 0; n <= upTo; ++n) {
        const QString name = QStringLiteral("%1.jpg").arg(n);
        if (storage.hasThumbnailStream(name))
            present.append(name);
    }
    return present;
}

} // namespace

class TestThumbStorageRemoval : public QObject
{
    Q_OBJECT
private slots:
    void matchesOneByOne_data();
    void matchesOneByOne();
    void refusesBadIndicesWhole();
    void keepsTheRecordsWhoseStreamsCannotGo();
};

// Ten index sets, each with both ways of opening and both kinds of removal, give forty rows. A row
// is named after its three choices, such as "first, read on touch, records only".
void TestThumbStorageRemoval::matchesOneByOne_data()
{
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<bool>("onTouch");
    QTest::addColumn<bool>("streams");

    QList<int> all(FixtureRecords);
    std::iota(all.begin(), all.end(), 0);
    QList<int> everyOther;
    for (int i = 0; i < FixtureRecords; i += 2)
        everyOther.append(i);
    const QList<std::pair<const char *, QList<int>>> sets = {
        {"none", {}},
        {"first", {0}},
        {"last", {FixtureRecords - 1}},
        {"all", all},
        {"every other", everyOther},
        {"adjacent runs", {1, 2, 3, 8, 9, 10}},
        {"both sharing a stream", {3, 4}},
        {"one sharing a stream", {4}},
        {"no stream and a changed line", {7, 9}},
        {"unsorted with repeats", {9, 2, 9, 0, 4, 2, 11}},
    };
    for (const auto &[name, indices] : sets) {
        for (const bool onTouch : {false, true}) {
            for (const bool streams : {true, false}) {
                QTest::addRow("%s%s%s", name, onTouch ? ", read on touch" : "", streams ? "" : ", records only")
                    << indices << onTouch << streams;
            }
        }
    }
}

// Runs the same removal twice on twin files, one index at a time on the first and in a single call
// on the second, then compares the two storages in memory and the two files on disk.
void TestThumbStorageRemoval::matchesOneByOne()
{
    QFETCH(QList<int>, indices);
    QFETCH(bool, onTouch);
    QFETCH(bool, streams);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString one = dir.filePath(QStringLiteral("one.lta"));
    const QString batch = dir.filePath(QStringLiteral("batch.lta"));
    QVERIFY(makeFixture(one));
    // The second file is a copy and not a second fixture, so both sides start from the same bytes.
    QVERIFY(QFile::copy(one, batch));
    const auto check = onTouch ? ThumbStorage::Check::OnTouch : ThumbStorage::Check::AtOpen;

    ThumbStorage expected;
    QVERIFY(expected.open(one, ThumbStorage::OpenMode::ReadWrite, check));
    QList<int> descending = indices;
    // Going from the highest index down, a removal does not shift the indices still to come.
    // Repeats must go, or the second 9 would hit the record that moved into place 9. unique()
    // drops only neighbours, hence the sort before it: {9, 2, 9, 0, 4, 2, 11} becomes 11, 9, 4, 2,
    // 0.
    std::sort(descending.begin(), descending.end(), std::greater<int>());
    descending.erase(std::unique(descending.begin(), descending.end()), descending.end());
    for (const int index : std::as_const(descending))
        QVERIFY(streams ? expected.deleteThumbnail(index) : expected.removeRecord(index));

    ThumbStorage actual;
    QVERIFY(actual.open(batch, ThumbStorage::OpenMode::ReadWrite, check));
    // The list handed out before the removal must follow it too.
    QCOMPARE(actual.records().size(), FixtureRecords);
    QList<int> kept;
    // The batch call gets the indices as the row gives them, unsorted and repeated, since putting
    // them in order is its own work.
    QVERIFY(streams ? actual.deleteThumbnails(indices, &kept) : actual.removeRecords(indices));
    QVERIFY(kept.isEmpty());

    QCOMPARE(actual.records(), expected.records());
    QCOMPARE(actual.recordCount(), expected.recordCount());
    for (int i = 0; i < actual.recordCount(); ++i)
        QCOMPARE(actual.recordLine(i), expected.recordLine(i));
    QCOMPARE(streamsOf(actual, FixtureRecords), streamsOf(expected, FixtureRecords));
    QCOMPARE(actual.isModified(), expected.isModified());
    // Both storages are closed before their files are read, so the last comparison sees what each
    // one left on disk.
    QVERIFY(expected.close());
    QVERIFY(actual.close());
    QCOMPARE(fileBytes(batch), fileBytes(one));
}

void TestThumbStorageRemoval::refusesBadIndicesWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bad.lta"));
    QVERIFY(makeFixture(path));
    const QByteArray before = fileBytes(path);
    {
        ThumbStorage storage;
        QVERIFY(storage.open(path));
        const QStringList lines = storage.records();
        const QStringList streams = streamsOf(storage, FixtureRecords);
        // Each list pairs a valid index with one just out of range: 12 is one past the last
        // record, -1 one before the first. The valid one must not be removed either.
        for (const QList<int> &bad : {QList<int>{0, FixtureRecords}, QList<int>{-1, 3}}) {
            QVERIFY(!storage.deleteThumbnails(bad));
            QCOMPARE(storage.errorKind(), ThumbStorage::ErrorKind::Refused);
            QVERIFY(!storage.removeRecords(bad));
            QCOMPARE(storage.records(), lines);
            QCOMPARE(streamsOf(storage, FixtureRecords), streams);
        }
        QVERIFY(storage.close());
    }
    ThumbStorage readOnly;
    QVERIFY(readOnly.open(path, ThumbStorage::OpenMode::ReadOnly));
    // Index 0 exists here, so only the read-only mode can be the reason for the refusal.
    QVERIFY(!readOnly.deleteThumbnails({0}));
    QVERIFY(!readOnly.removeRecords({0}));
    QCOMPARE(readOnly.recordCount(), FixtureRecords);
    QVERIFY(readOnly.close());
    QCOMPARE(fileBytes(path), before);
}

// A file browsed with a damaged stream elsewhere: its lookups work, but the
// first change reads it whole and fails. The records whose streams were to
// go stay, each told; those with no stream to destroy are removed.
void TestThumbStorageRemoval::keepsTheRecordsWhoseStreamsCannotGo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("damaged.lta"));
    QVERIFY(makeFixture(path));
    QString damagedName;
    int noStream = -1;
    {
        ThumbStorage storage;
        QVERIFY(storage.open(path));
        damagedName = storage.recordField(FixtureRecords - 1, ThumbRecord::StreamName);
        for (int i = 0; i < storage.recordCount(); ++i) {
            if (!ThumbRecord::hasStream(storage.recordField(i, ThumbRecord::StreamName)))
                noStream = i;
        }
        QVERIFY(storage.close());
    }
    // The record without a stream is removed below. It must come after records 2 to 4, or records
    // 2 and 3 would move and their lines could not be compared by index. The initial -1 fails here
    // too.
    QVERIFY(noStream > 4);
    // The last record's stream starts past the end of the mini stream.
    QByteArray bytes = fileBytes(path);
    // A compound file's directory holds names as UTF-16, two bytes a unit, with a final null.
    // Keeping that null in the pattern rules out longer names that begin the same way.
    QByteArray entryName(reinterpret_cast<const char *>(damagedName.utf16()), damagedName.size() * 2);
    entryName.append(2, '\0');
    qsizetype at = -1;
    // Directory entries are 128 bytes long and aligned on that size. A match elsewhere, such as
    // "1.jpg" inside "11.jpg", is off the boundary and is passed over.
    for (qsizetype from = 0; (from = bytes.indexOf(entryName, from)) >= 0; ++from) {
        if (from % 128 == 0)
            at = from;
    }
    QVERIFY(at > 0);
    // Offset 0x74 of a directory entry holds the stream's first sector, in little-endian order.
    // The value is an ordinary sector number, not one of the reserved markers, but far beyond this
    // small file.
    qToLittleEndian<quint32>(0x00FFFFF0, bytes.data() + at + 0x74);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    ThumbStorage storage;
    QVERIFY(storage.open(path, ThumbStorage::OpenMode::ReadWrite, ThumbStorage::Check::OnTouch));
    const QString kept2 = storage.recordLine(2);
    const QString kept3 = storage.recordLine(3);
    QList<int> kept;
    QStringList reasons;
    // Record 4 shares record 3's stream, so it goes without it.
    QVERIFY(!storage.deleteThumbnails({2, 3, 4, noStream}, &kept, &reasons));
    // The kept indices come highest first, as do the reasons, so the last reason is the one for
    // record 2. Record 4 and the one without a stream are gone, which leaves ten.
    QCOMPARE(kept, QList<int>({3, 2}));
    QCOMPARE(reasons.size(), 2);
    QCOMPARE(storage.errorString(), reasons.last());
    QVERIFY2(reasons.last().contains(damagedName), qPrintable(reasons.last()));
    QCOMPARE(storage.errorKind(), ThumbStorage::ErrorKind::Storage);
    QCOMPARE(storage.recordCount(), FixtureRecords - 2);
    QCOMPARE(storage.recordLine(2), kept2);
    QCOMPARE(storage.recordLine(3), kept3);
    QVERIFY(storage.hasThumbnailStream(storage.recordField(2, ThumbRecord::StreamName)));
    storage.setModified(false);
    QVERIFY(storage.close());
}

QTEST_GUILESS_MAIN(TestThumbStorageRemoval)

#include "tst_thumbstorageremoval.moc"
