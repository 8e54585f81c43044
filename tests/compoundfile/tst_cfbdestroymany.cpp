// Destroying many elements of a storage in one call must leave the file as
// destroying them one after another leaves it, byte for byte, also for what is
// written after (the freed entries and sectors are reused in the same order),
// and refuse the whole call when one name is wrong. A rename swaps a stream
// written beside another into its place.

#include "compoundfile/compoundfile.h"
#include "coretexts/coretexts.h"
#include "rawfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace Cfb;
using namespace CfbTest;

namespace
{

// Enough for names of one, two and three digits, which matters because names are ordered by length
// first: 99.jpg comes before 100.jpg.
constexpr int StreamCount = 120;

QString streamName(int i)
{
    return QStringLiteral("%1.jpg").arg(i);
}

// Empty, mini and regular streams in "Thumbnails", with a storage among them
// that holds streams of its own.
bool buildSample(CompoundFile &file)
{
    Storage thumbs, sub, header;
    Stream stream;
    if (!file.root().createStorage("Header", &header) || !header.createStream("List", &stream)
        || !stream.writeAll("a|b\r\n") || !file.root().createStorage("Thumbnails", &thumbs)
        || !thumbs.createStorage("Sub", &sub))
        return false;
    for (int i = 0; i < StreamCount; ++i) {
        // The sizes spread over both sides of the 4096-byte mini-stream cutoff: stream 0 is empty,
        // 1 has 977 bytes, 5 has 4885, and 10 wraps round to 770.
        if (!thumbs.createStream(streamName(i), &stream) || !stream.writeAll(pattern((i * 977) % 9000, quint32(i))))
            return false;
    }
    // These reuse the names 0.jpg to 5.jpg from the parent storage, with other seeds, so mixing up
    // the two storages would show in the content.
    for (int i = 0; i < 6; ++i) {
        if (!sub.createStream(streamName(i), &stream) || !stream.writeAll(pattern(i * 1500, quint32(i + 500))))
            return false;
    }
    return true;
}

// A file written by buildSample, committed.
QByteArray sample()
{
    // Built once, on the first call, so every test starts from and compares with the same bytes.
    // If a step fails the result is empty, which initTestCase checks.
    static const QByteArray image = [] {
        QTemporaryDir dir;
        CompoundFile file;
        const QString path = dir.filePath("sample.cfb");
        QByteArray bytes;
        // The file is closed before it is read back, since closing commits what buildSample wrote.
        if (file.create(path) && buildSample(file) && file.close()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        }
        return bytes;
    }();
    return image;
}

// Pending edits before the destruction, and new streams after it.
bool editBefore(Storage &thumbs)
{
    // Stream 3 grows from 2931 to 6000 bytes and so crosses the mini-stream cutoff; stream 10
    // shrinks from 770 to 20. Neither change is flushed here, so the destruction that follows has
    // to cope with pending data.
    Stream stream;
    return thumbs.openStream(streamName(3), &stream) && stream.writeAll(pattern(6000, 77))
        && thumbs.openStream(streamName(10), &stream) && stream.resize(20);
}

bool addAfter(Storage &thumbs)
{
    Stream stream;
    // Sizes run from 10 to 9110 bytes, the first four below the cutoff and the rest above. They
    // need both mini and regular sectors, so a different order of freed space would change the
    // bytes of the image.
    for (int i = 0; i < 8; ++i) {
        if (!thumbs.createStream(QStringLiteral("new%1").arg(i), &stream)
            || !stream.writeAll(pattern(i * 1300 + 10, quint32(i + 900))))
            return false;
    }
    return true;
}

} // namespace

// Lets ErrorKind be used as a column of test data. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Cfb::ErrorKind)

class TestCfbDestroyMany : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the test functions and runs none of them if it fails, so they can
    // rely on a usable sample.
    void initTestCase()
    {
        QVERIFY(CoreTexts::setEnglish(true));
        QVERIFY(!sample().isEmpty());
    }
    void sameAsOneByOne_data();
    void sameAsOneByOne();
    void refusesTheWholeCall_data();
    void refusesTheWholeCall();
    void renameTakesThePlaceOfAnother();
};

void TestCfbDestroyMany::sameAsOneByOne_data()
{
    QTest::addColumn<QStringList>("names");
    // The end is not included: range(40, 70, 1) gives the 30 names 40.jpg to 69.jpg.
    auto range = [](int from, int to, int step) {
        QStringList names;
        for (int i = from; i < to; i += step)
            names << streamName(i);
        return names;
    };
    QStringList all = range(0, StreamCount, 1);
    all << "Sub";
    QStringList shuffled = range(0, StreamCount, 3);
    // A fixed seed keeps the order the same from run to run. Names out of order matter because the
    // batch call has to match single destructions made in the order given.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(4));
    // An empty list must succeed and change nothing; the edits before and after it still take
    // place.
    QTest::newRow("none") << QStringList();
    QTest::newRow("first in name order") << QStringList{streamName(0)};
    QTest::newRow("last in name order") << QStringList{streamName(99)};
    // Leaves the storage without any element before addAfter fills it again.
    QTest::newRow("everything") << all;
    QTest::newRow("every other") << range(0, StreamCount, 2);
    QTest::newRow("a run") << range(40, 70, 1);
    QTest::newRow("a storage and its neighbours") << QStringList{"Sub", streamName(5), streamName(50)};
    QTest::newRow("changed streams") << QStringList{streamName(10), streamName(3), streamName(4)};
    QTest::newRow("shuffled") << shuffled;
    // Names match without regard to case, so these five stand for two elements, and the batch call
    // has to accept the repeats.
    QTest::newRow("repeats in another case") << QStringList{streamName(7), "SUB", streamName(7), "sub", "7.JPG"};
}

// For each way of opening, the file after a call equals the file after one
// destruction after another: same bytes once closed, same handles stale.
void TestCfbDestroyMany::sameAsOneByOne()
{
    QFETCH(QStringList, names);
    for (const CompoundFile::Check check : {CompoundFile::Check::AtOpen, CompoundFile::Check::OnTouch}) {
        // Index 0 holds the result of single destructions, index 1 that of the one batch call.
        QByteArray images[2];
        for (int batch = 0; batch < 2; ++batch) {
            CompoundFile file;
            QVERIFY(file.openMemory(sample(), CompoundFile::OpenMode::ReadWrite, check));
            Storage thumbs;
            QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
            // Both handles are opened before anything is edited or destroyed, to see which of them
            // outlive the destruction.
            Stream kept, gone;
            QVERIFY(thumbs.openStream(streamName(1), &kept));
            QVERIFY(thumbs.openStream(streamName(7), &gone));
            QVERIFY(editBefore(thumbs));
            if (batch) {
                QVERIFY2(thumbs.destroyElements(names), qPrintable(file.errorString()));
            } else {
                QStringList done;
                for (const QString &name : names) {
                    // Destroying one element a second time would fail, so the repeats that the
                    // batch call tolerates are left out here, again ignoring case.
                    if (done.contains(name, Qt::CaseInsensitive))
                        continue;
                    done << name;
                    QVERIFY2(thumbs.destroyElement(name), qPrintable(file.errorString()));
                }
            }
            for (const QString &name : names)
                QVERIFY(!thumbs.hasElement(name));
            // A handle stays usable exactly when its stream was not named: stream 1 keeps its 977
            // bytes unless destroyed. Both handles are checked before addAfter can reuse freed
            // entries.
            QCOMPARE(kept.isValid() && kept.size() == 977, !names.contains(streamName(1)));
            QByteArray data;
            QCOMPARE(gone.readAll(&data), !names.contains(streamName(7)));
            QVERIFY(addAfter(thumbs));
            QVERIFY(file.close());
            images[batch] = file.memoryImage();
        }
        // Guards the comparison below: if no edit had reached the images, both would equal the
        // sample and match for the wrong reason.
        QVERIFY(images[0] != sample());
        QVERIFY2(images[1] == images[0], check == CompoundFile::Check::AtOpen ? "checked at open" : "on touch");
    }
}

void TestCfbDestroyMany::refusesTheWholeCall_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<ErrorKind>("kind");
    // The names around the missing one are valid, so a call that destroyed elements as it went
    // would lose 2.jpg before it failed. Every row names 2.jpg for that reason.
    QTest::newRow("one missing") << QStringList{streamName(2), "absent.jpg", streamName(4)} << false
                                 << ErrorKind::NotFound;
    QTest::newRow("last missing") << QStringList{streamName(2), streamName(4), "absent.jpg"} << false
                                  << ErrorKind::NotFound;
    // The format allows 31 characters in a name. One of 40 is expected to be refused as invalid,
    // not reported as missing.
    QTest::newRow("name too long") << QStringList{streamName(2), QString(40, u'x')} << false << ErrorKind::Refused;
    QTest::newRow("read-only") << QStringList{streamName(2)} << true << ErrorKind::Refused;
}

// A refused call destroys nothing: the file stays as it was.
void TestCfbDestroyMany::refusesTheWholeCall()
{
    QFETCH(QStringList, names);
    QFETCH(bool, readOnly);
    QFETCH(ErrorKind, kind);
    CompoundFile file;
    QVERIFY(file.openMemory(sample(), readOnly ? CompoundFile::OpenMode::ReadOnly : CompoundFile::OpenMode::ReadWrite));
    Storage thumbs;
    QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
    QVERIFY(!thumbs.destroyElements(names));
    QCOMPARE(file.errorKind(), kind);
    QVERIFY(file.errorString().startsWith("STG: "));
    // Checks the open file first; the comparison after close then shows that no partial change was
    // written either.
    QVERIFY(thumbs.hasElement(streamName(2)));
    QVERIFY(file.close());
    QVERIFY(file.memoryImage() == sample());
}

void TestCfbDestroyMany::renameTakesThePlaceOfAnother()
{
    for (const CompoundFile::Check check : {CompoundFile::Check::AtOpen, CompoundFile::Check::OnTouch}) {
        CompoundFile file;
        QVERIFY(file.openMemory(sample(), CompoundFile::OpenMode::ReadWrite, check));
        Storage thumbs;
        QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
        // One handle to the stream that will be replaced and one to its replacement, to follow
        // both through the rename.
        Stream written, replaced;
        QVERIFY(thumbs.openStream(streamName(6), &replaced));
        QVERIFY(thumbs.createStream("6.jpg.new", &written));
        QVERIFY(written.writeAll(pattern(7000, 1234)));
        QVERIFY2(thumbs.renameElement("6.jpg.new", streamName(6)), qPrintable(file.errorString()));
        QVERIFY(!thumbs.hasElement("6.jpg.new"));
        QByteArray data;
        // The old handle goes stale although its name exists again, while the handle used for
        // writing stays with its stream under the new name.
        QVERIFY(!replaced.readAll(&data));
        QVERIFY(written.readAll(&data) && data == pattern(7000, 1234));
        // The new name has six characters instead of five, so the element has to move to another
        // place in the name order.
        QVERIFY(thumbs.renameElement(streamName(7), "7.JPEG"));
        // Both spellings name the same element, so the rename must not treat it as another one in
        // the way and destroy it.
        QVERIFY(thumbs.renameElement("sub", "Sub"));
        // Refused: a bad name, a missing element; nothing changes.
        QVERIFY(!thumbs.renameElement(streamName(8), "a/b"));
        QCOMPARE(file.errorKind(), ErrorKind::Refused);
        QVERIFY(!thumbs.renameElement("absent.jpg", "x.jpg"));
        QCOMPARE(file.errorKind(), ErrorKind::NotFound);
        // Still in name order: shorter names first, then by upper case (all ASCII here).
        const QList<ElementInfo> listed = thumbs.elements();
        // The comparison is strict, so two names that differ only in case would fail as well. For
        // example 7.jpg, with five characters, has to come before 10.jpg, with six.
        for (qsizetype i = 1; i < listed.size(); ++i) {
            const QString &a = listed[i - 1].name;
            const QString &b = listed[i].name;
            QVERIFY2(a.size() < b.size() || (a.size() == b.size() && a.toUpper() < b.toUpper()), qPrintable(b));
        }
        QVERIFY(file.close());

        // Every name is found again by the lookups of a file browsed, which
        // walk the trees written in name order.
        QVERIFY(file.openMemory(file.memoryImage(), CompoundFile::OpenMode::ReadOnly, CompoundFile::Check::OnTouch));
        // The file was opened anew, so the storage handle has to be fetched again.
        QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
        QStringList names;
        for (int i = 0; i < StreamCount; ++i)
            names << (i == 7 ? QStringLiteral("7.JPEG") : streamName(i));
        names << "Sub";
        for (const QString &name : std::as_const(names))
            QVERIFY2(thumbs.hasElement(name), qPrintable(name));
        QVERIFY(thumbs.openStream(streamName(6), &written) && written.readAll(&data) && data == pattern(7000, 1234));
        // With all 121 expected names found, an equal count proves that nothing else is left, such
        // as the temporary name or a second 6.jpg.
        QCOMPARE(thumbs.elements().size(), names.size());
    }
    // Renaming needs write access: both names are acceptable here, so the open mode is the reason
    // for the refusal.
    CompoundFile readOnly;
    QVERIFY(readOnly.openMemory(sample(), CompoundFile::OpenMode::ReadOnly));
    Storage thumbs;
    QVERIFY(readOnly.root().openStorage("Thumbnails", &thumbs));
    QVERIFY(!thumbs.renameElement(streamName(1), "x.jpg"));
    QCOMPARE(readOnly.errorKind(), ErrorKind::Refused);
}

QTEST_GUILESS_MAIN(TestCfbDestroyMany)
#include "tst_cfbdestroymany.moc"
