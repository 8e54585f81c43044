#include "compoundfile/compoundfile.h"
#include "coretexts/coretexts.h"
#include "rawfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <random>

using namespace Cfb;
using namespace CfbTest;

namespace
{

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

bool readStream(Storage storage, const QString &name, QByteArray *data)
{
    Stream stream;
    return storage.openStream(name, &stream) && stream.readAll(data);
}

} // namespace

class TestCompoundFile : public QObject
{
    Q_OBJECT

private slots:
    // The messages checked below are the English ones.
    void initTestCase() { QVERIFY(CoreTexts::setEnglish(true)); }
    void init();

    void streamSizes_data();
    void streamSizes();
    void growAndShrinkAcrossCutoff();
    void textStreamCrossingCutoff();
    void nestedStoragesAndEmptyElements();
    void destroyAndRecreate();
    void spaceIsReused();
    void caseInsensitiveNames();
    void nameRules_data();
    void nameRules();
    void oddNamesInForeignFiles();
    void newElementReplacesOld();
    void manyChildren();
    void largeFileUsesDifat();
    void copyStorageToAnotherFile();
    void copyIntoItselfIsRefused();
    void staleHandles();
    void readOnlyRefusesChanges();
    void readRanges();
    void openErrors();
    void exclusiveInProcess();
    void exclusiveAcrossProcesses();
    void snapshotHoldsLastFlush();
    void abandonKeepsLastCommit();
    void errorKinds();
    void writeFailureKeepsContent();
    void badInput_data();
    void badInput();

private:
    QString filePath(const QString &name) const { return m_dir->filePath(name); }
    void buildSample(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCompoundFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCompoundFile::streamSizes_data()
{
    QTest::addColumn<int>("size");
    for (int size : {0, 1, 63, 64, 65, 511, 512, 513, 4095, 4096, 4097, 8192, 100000})
        QTest::addRow("%d", size) << size;
}

// A stream of each size comes back byte for byte after close and reopen.
void TestCompoundFile::streamSizes()
{
    QFETCH(int, size);
    const QString path = filePath("sizes.cfb");
    const QByteArray data = pattern(size, quint32(size));
    {
        CompoundFile file;
        QVERIFY2(file.create(path), qPrintable(file.errorString()));
        Stream stream;
        QVERIFY(file.root().createStream("data", &stream));
        QVERIFY2(stream.writeAll(data), qPrintable(file.errorString()));
        // A neighbour in the mini stream must not be disturbed.
        QVERIFY(file.root().createStream("other", &stream));
        QVERIFY(stream.writeAll(pattern(100, 7)));
        QCOMPARE(stream.size(), quint64(100));
        QVERIFY2(file.close(), qPrintable(file.errorString()));
    }
    QCOMPARE(readFileBytes(path).size() % 512, 0);
    CompoundFile file;
    QVERIFY2(file.open(path), qPrintable(file.errorString()));
    const QList<ElementInfo> list = file.root().elements();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].name, QStringLiteral("data"));
    QCOMPARE(list[0].size, quint64(size));
    QByteArray back;
    QVERIFY(readStream(file.root(), "data", &back));
    QCOMPARE(back, data);
    QVERIFY(readStream(file.root(), "other", &back));
    QCOMPARE(back, pattern(100, 7));
}

// A stream moves between the mini stream and regular sectors as it crosses
// 4096 bytes either way, through write(), resize() and writeAll().
void TestCompoundFile::growAndShrinkAcrossCutoff()
{
    const QString path = filePath("cutoff.cfb");
    CompoundFile file;
    QVERIFY(file.create(path));
    Stream stream, neighbour;
    QVERIFY(file.root().createStream("s", &stream));
    QVERIFY(file.root().createStream("n", &neighbour));
    QVERIFY(neighbour.writeAll(pattern(3000, 1)));
    QByteArray model;
    const std::vector<std::function<bool()>> steps = {
        [&] { return model = pattern(100, 2), stream.writeAll(model); },
        [&] { // append across the cutoff
            const QByteArray more = pattern(4900, 3);
            model += more;
            return stream.write(100, more);
        },
        [&] { return model.truncate(4095), stream.resize(4095); },
        [&] { return model.append('\0'), stream.resize(4096); },
        [&] { // a gap reads as zeros
            const QByteArray more = pattern(10, 4);
            model += QByteArray(10000 - model.size(), '\0') + more;
            return stream.write(10000, more);
        },
        [&] { return model.clear(), stream.resize(0); },
        [&] { return model = pattern(4096, 5), stream.writeAll(model); },
        [&] { return model = pattern(4095, 6), stream.writeAll(model); },
        [&] { // overwrite inside, no growth
            const QByteArray part = pattern(50, 7);
            model.replace(1000, 50, part);
            return stream.write(1000, part);
        },
        [&] { return model += QByteArray(3000, '\0'), stream.resize(7095); },
        [&] { return model.truncate(10), stream.resize(10); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        QVERIFY2(steps[i](), qPrintable(file.errorString()));
        QByteArray back;
        QVERIFY(stream.readAll(&back));
        QVERIFY2(back == model, qPrintable(QStringLiteral("step %1").arg(i)));
        QCOMPARE(stream.size(), quint64(model.size()));
        if (i % 3 == 2) {
            QVERIFY(file.close());
            QVERIFY(file.open(path));
            QVERIFY(file.root().openStream("s", &stream));
            QVERIFY(file.root().openStream("n", &neighbour));
            QVERIFY(stream.readAll(&back));
            QVERIFY2(back == model, qPrintable(QStringLiteral("step %1 after reopen").arg(i)));
        }
    }
    QByteArray back;
    QVERIFY(neighbour.readAll(&back));
    QCOMPARE(back, pattern(3000, 1));
}

// A text stream written line by line across 4096 bytes reads back whole.
void TestCompoundFile::textStreamCrossingCutoff()
{
    const QString path = filePath("text.cfb");
    QByteArray text;
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        Storage header;
        Stream stream;
        QVERIFY(file.root().createStorage("Header", &header));
        QVERIFY(header.createStream("ThumbsListNames", &stream));
        for (int i = 0; text.size() < 9000; ++i) {
            const QByteArray line = "/photos/img_" + QByteArray::number(i) + ".jpg|" + QByteArray::number(i)
                + ".jpg|2024-01-01 12:00:00|12345|.jpg|16000000|640|480|307200||3|ABCD1234|||\r\n";
            QVERIFY(stream.write(stream.size(), line));
            text += line;
            if (i % 20 == 0)
                QVERIFY(file.flush());
        }
        QVERIFY(file.close());
    }
    CompoundFile file;
    QVERIFY(file.open(path));
    Storage header;
    QVERIFY(file.root().openStorage("Header", &header));
    QByteArray back;
    QVERIFY(readStream(header, "ThumbsListNames", &back));
    QCOMPARE(back, text);
}

// Storages in storages, an empty storage and an empty stream survive reopen.
void TestCompoundFile::nestedStoragesAndEmptyElements()
{
    const QString path = filePath("nested.cfb");
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        Storage level = file.root();
        for (int depth = 0; depth < 6; ++depth) {
            Stream stream;
            QVERIFY(level.createStream(QStringLiteral("data%1").arg(depth), &stream));
            QVERIFY(stream.writeAll(pattern(depth * 1500, quint32(depth))));
            Storage next;
            QVERIFY(level.createStorage(QStringLiteral("level%1").arg(depth), &next));
            level = next;
        }
        Storage empty;
        QVERIFY(file.root().createStorage("empty", &empty));
        Stream stream;
        QVERIFY(file.root().createStream("nothing", &stream));
        QVERIFY(file.close());
    }
    CompoundFile file;
    QVERIFY(file.open(path));
    Storage level = file.root();
    for (int depth = 0; depth < 6; ++depth) {
        QByteArray back;
        QVERIFY(readStream(level, QStringLiteral("data%1").arg(depth), &back));
        QCOMPARE(back, pattern(depth * 1500, quint32(depth)));
        Storage next;
        QVERIFY(level.openStorage(QStringLiteral("level%1").arg(depth), &next));
        QCOMPARE(next.name(), QStringLiteral("level%1").arg(depth));
        level = next;
    }
    QVERIFY(level.elements().isEmpty());
    Storage empty;
    QVERIFY(file.root().openStorage("empty", &empty));
    QVERIFY(empty.elements().isEmpty());
    ElementType type;
    QVERIFY(file.root().hasElement("nothing", &type));
    QCOMPARE(type, ElementType::Stream);
    QByteArray back = "x";
    QVERIFY(readStream(file.root(), "nothing", &back));
    QVERIFY(back.isEmpty());
    QCOMPARE(file.root().name(), QStringLiteral("Root Entry"));
}

// Destroyed elements are gone, recreated ones hold their new content, and a
// storage goes with everything in it.
void TestCompoundFile::destroyAndRecreate()
{
    const QString path = filePath("destroy.cfb");
    CompoundFile file;
    QVERIFY(file.create(path));
    Storage root = file.root(), sub, inner;
    QVERIFY(root.createStorage("sub", &sub));
    QVERIFY(sub.createStorage("inner", &inner));
    Stream stream;
    for (int i = 0; i < 10; ++i) {
        QVERIFY(sub.createStream(QStringLiteral("s%1").arg(i), &stream));
        QVERIFY(stream.writeAll(pattern(i * 900, quint32(i))));
        QVERIFY(inner.createStream(QStringLiteral("s%1").arg(i), &stream));
        QVERIFY(stream.writeAll(pattern(i * 900, quint32(i + 100))));
    }
    QVERIFY(file.flush());
    for (int i = 0; i < 10; i += 2)
        QVERIFY(sub.destroyElement(QStringLiteral("s%1").arg(i)));
    QVERIFY(sub.destroyElement("inner"));
    QVERIFY(!sub.hasElement("inner"));
    QVERIFY(!sub.destroyElement("inner"));
    QVERIFY(file.errorString().startsWith("STG: "));
    for (int i = 0; i < 10; i += 4) {
        QVERIFY(sub.createStream(QStringLiteral("s%1").arg(i), &stream));
        QVERIFY(stream.writeAll(pattern(i * 1100 + 5000, quint32(i + 200))));
    }
    QVERIFY(file.close());
    QVERIFY(file.open(path));
    QVERIFY(file.root().openStorage("sub", &sub));
    QStringList names;
    for (const ElementInfo &info : sub.elements())
        names << info.name;
    QCOMPARE(names, QStringList({"s0", "s1", "s3", "s4", "s5", "s7", "s8", "s9"}));
    for (int i = 0; i < 10; ++i) {
        QByteArray back;
        const bool exists = readStream(sub, QStringLiteral("s%1").arg(i), &back);
        QCOMPARE(exists, i % 2 == 1 || i % 4 == 0);
        if (i % 4 == 0)
            QCOMPARE(back, pattern(i * 1100 + 5000, quint32(i + 200)));
        else if (i % 2 == 1)
            QCOMPARE(back, pattern(i * 900, quint32(i)));
    }
}

// Rewriting and destroying streams over many flushes reuses the freed space
// instead of growing the file without end.
void TestCompoundFile::spaceIsReused()
{
    const QString path = filePath("reuse.cfb");
    CompoundFile file;
    QVERIFY(file.create(path));
    Stream stream;
    for (int round = 0; round < 60; ++round) {
        QVERIFY(file.root().createStream("big", &stream));
        QVERIFY(stream.writeAll(pattern(100000, quint32(round))));
        QVERIFY(file.root().createStream(QStringLiteral("small%1").arg(round % 3), &stream));
        QVERIFY(stream.writeAll(pattern(2000, quint32(round))));
        QVERIFY(file.flush());
    }
    QVERIFY(file.close());
    QVERIFY2(QFileInfo(path).size() < 3 * 100000, qPrintable(QString::number(QFileInfo(path).size())));
}

// Lookups ignore case in the format's way; the stored name keeps its case.
void TestCompoundFile::caseInsensitiveNames()
{
    const QString path = filePath("case.cfb");
    CompoundFile file;
    QVERIFY(file.create(path));
    Storage header, other;
    QVERIFY(file.root().createStorage("Header", &header));
    QVERIFY(file.root().openStorage("HEADER", &other));
    QVERIFY(file.root().openStorage("header", &other));
    Stream stream;
    QVERIFY(header.createStream(QStringLiteral("Éléphant"), &stream));
    QVERIFY(stream.writeAll("big"));
    QVERIFY(header.openStream(QStringLiteral("éLÉPHANT"), &stream));
    QVERIFY(header.hasElement(QStringLiteral("ÉLÉPHANT")));
    QVERIFY(!header.hasElement(QStringLiteral("Elephant")));
    QVERIFY(file.close());
    QVERIFY(file.open(path));
    QVERIFY(file.root().openStorage("hEaDeR", &header));
    QCOMPARE(header.name(), QStringLiteral("Header"));
    QByteArray back;
    QVERIFY(readStream(header, QStringLiteral("ÉLÉPHANT"), &back));
    QCOMPARE(back, QByteArray("big"));
    QCOMPARE(header.elements().first().name, QStringLiteral("Éléphant"));
}

void TestCompoundFile::nameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString name31(31, QLatin1Char('n'));
    const QString name32(32, QLatin1Char('n'));
    QTest::newRow("31 characters") << name31 << QString();
    QTest::newRow("32 characters") << name32 << CompoundFile::nameTooLongMessage(name32);
    QTest::newRow("long with quote") << QStringLiteral("0123456789012345678901234567890\"x")
                                     << QStringLiteral("STG: Name greater than 31 characters - "
                                                       "\"0123456789012345678901234567890\"x\"");
    QTest::newRow("control character") << QStringLiteral("\x05SummaryInformation") << QString();
    for (const char *bad : {"a/b", "a\\b", "a:b", "a!b"})
        QTest::newRow(bad) << QString::fromLatin1(bad) << QStringLiteral("STG: Invalid element name");
    QTest::newRow("empty") << QString() << QStringLiteral("STG: Invalid element name");
}

// Names of at most 31 characters without / \ : ! are accepted; others are
// refused by every operation with the fixed texts.
void TestCompoundFile::nameRules()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QCOMPARE(CompoundFile::nameTooLongMessage("abc"), QStringLiteral("STG: Name greater than 31 characters - \"abc\""));
    CompoundFile file;
    QVERIFY(file.create(filePath("names.cfb")));
    Stream stream;
    Storage storage;
    const bool created = file.root().createStream(name, &stream);
    QCOMPARE(created, message.isEmpty());
    if (created) {
        QVERIFY(file.close());
        QVERIFY(file.open(filePath("names.cfb")));
        QVERIFY(file.root().openStream(name, &stream));
        QCOMPARE(stream.name(), name);
        return;
    }
    QVERIFY2(file.errorString().startsWith(message), qPrintable(file.errorString()));
    if (name.size() > 31)
        QCOMPARE(file.errorString(), message);
    QVERIFY(!file.root().createStorage(name, &storage));
    QVERIFY(file.errorString().startsWith(message));
    // Lookups refuse a long name with the same text; other names are looked
    // up as they are, since a foreign file may hold them.
    const QString notFound = name.size() > 31 ? message : QStringLiteral("STG: Element not found");
    QVERIFY(!file.root().openStream(name, &stream));
    QVERIFY2(file.errorString().startsWith(notFound), qPrintable(file.errorString()));
    QVERIFY(!file.root().destroyElement(name));
    QVERIFY(file.errorString().startsWith(notFound));
    QVERIFY(file.root().elements().isEmpty());
}

// A file from elsewhere may hold names we would not create (empty, with a
// "/"): they are listed, opened by the listed name, and copied. (Found by the
// fuzzer: such an element was listed but could not be opened.)
void TestCompoundFile::oddNamesInForeignFiles()
{
    const QString path = filePath("odd.cfb");
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        Stream stream;
        Storage storage;
        QVERIFY(file.root().createStream("aaaa", &stream));
        QVERIFY(stream.writeAll(pattern(100, 1)));
        QVERIFY(file.root().createStorage("bbbb", &storage));
        QVERIFY(storage.createStream("cccc", &stream));
        QVERIFY(stream.writeAll(pattern(5000, 2)));
        QVERIFY(file.close());
    }
    RawFile raw{readFileBytes(path)};
    const qsizetype empty = raw.entry("aaaa");
    raw.setU32(empty, 0);
    raw.bytes[empty + 0x40] = 2; // the terminator alone
    const qsizetype slash = raw.entry("cccc");
    raw.bytes[slash + 2] = '/';
    writeFileBytes(path, raw.bytes);

    CompoundFile file, copy;
    QVERIFY2(file.open(path), qPrintable(file.errorString()));
    QByteArray back;
    QVERIFY(readStream(file.root(), QString(), &back));
    QCOMPARE(back, pattern(100, 1));
    Storage storage;
    QVERIFY(file.root().openStorage("bbbb", &storage));
    QCOMPARE(storage.elements().first().name, QStringLiteral("c/cc"));
    QVERIFY(readStream(storage, QStringLiteral("c/cc"), &back));
    QCOMPARE(back, pattern(5000, 2));
    QVERIFY(copy.create(filePath("oddcopy.cfb")));
    Storage from = file.root(), to = copy.root();
    QVERIFY(from.copyTo(to));
    QVERIFY(readStream(copy.root(), QString(), &back));
    QCOMPARE(back, pattern(100, 1));
    QVERIFY(file.root().destroyElement(QString()));
    QVERIFY(!file.root().hasElement(QString()));
}

// Creating an element replaces one of the same name, of either type.
void TestCompoundFile::newElementReplacesOld()
{
    const QString path = filePath("replace.cfb");
    CompoundFile file;
    QVERIFY(file.create(path));
    Stream stream;
    Storage storage;
    QVERIFY(file.root().createStream("a", &stream));
    QVERIFY(stream.writeAll(pattern(20000, 1)));
    QVERIFY(file.root().createStream("A", &stream));
    QCOMPARE(stream.size(), quint64(0));
    QCOMPARE(stream.name(), QStringLiteral("A"));
    QVERIFY(stream.writeAll("new"));
    QVERIFY(file.root().createStorage("a", &storage));
    QVERIFY(storage.createStream("inside", &stream));
    QVERIFY(file.root().createStream("a", &stream));
    ElementType type;
    QVERIFY(file.root().hasElement("a", &type));
    QCOMPARE(type, ElementType::Stream);
    QCOMPARE(file.root().elements().size(), 1);
    QVERIFY(file.close());
    QVERIFY(file.open(path));
    QCOMPARE(file.root().elements().size(), 1);
    QCOMPARE(file.root().elements().first().size, quint64(0));
}

// 10 000 children of one storage: all found by name in any case, listed in
// the format's order (length first), and still there after reopen.
void TestCompoundFile::manyChildren()
{
    const QString path = filePath("many.cfb");
    constexpr int Count = 10000;
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        Storage thumbs;
        QVERIFY(file.root().createStorage("Thumbnails", &thumbs));
        Stream stream;
        for (int i = 0; i < Count; ++i) {
            QVERIFY(thumbs.createStream(QStringLiteral("%1.jpg").arg(i), &stream));
            QVERIFY(stream.writeAll(QByteArray::number(i)));
        }
        QVERIFY(file.close());
    }
    CompoundFile file;
    QVERIFY(file.open(path));
    Storage thumbs;
    QVERIFY(file.root().openStorage("THUMBNAILS", &thumbs));
    const QList<ElementInfo> list = thumbs.elements();
    QCOMPARE(list.size(), Count);
    for (qsizetype i = 1; i < list.size(); ++i) {
        const QString &a = list[i - 1].name, &b = list[i].name;
        QVERIFY(a.size() < b.size() || (a.size() == b.size() && a.toUpper() < b.toUpper()));
    }
    std::mt19937 rng(1);
    for (int k = 0; k < 2000; ++k) {
        const int i = int(rng() % Count);
        QByteArray back;
        QVERIFY(readStream(thumbs, QStringLiteral("%1.JPG").arg(i), &back));
        QCOMPARE(back, QByteArray::number(i));
    }
}

// More than 109 FAT sectors need DIFAT sectors: 1500 streams of 14.5 KB.
void TestCompoundFile::largeFileUsesDifat()
{
    const QString path = filePath("large.cfb");
    constexpr int Count = 1500;
    constexpr int Size = 14848;
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        Storage thumbs;
        QVERIFY(file.root().createStorage("Thumbnails", &thumbs));
        Stream stream;
        for (int i = 0; i < Count; ++i) {
            QVERIFY(thumbs.createStream(QStringLiteral("%1.bmp").arg(i), &stream));
            QVERIFY2(stream.writeAll(pattern(Size, quint32(i))), qPrintable(file.errorString()));
            if (i == Count / 2)
                QVERIFY(file.flush());
        }
        QVERIFY(file.close());
    }
    RawFile raw{readFileBytes(path)};
    QVERIFY(raw.u32(0x2C) > 109);
    QVERIFY(raw.u32(0x48) >= 1);
    CompoundFile file;
    QVERIFY2(file.open(path), qPrintable(file.errorString()));
    Storage thumbs;
    QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
    QCOMPARE(thumbs.elements().size(), Count);
    for (int i = 0; i < Count; ++i) {
        QByteArray back;
        QVERIFY(readStream(thumbs, QStringLiteral("%1.bmp").arg(i), &back));
        QVERIFY2(back == pattern(Size, quint32(i)), qPrintable(QString::number(i)));
    }
}

void TestCompoundFile::buildSample(const QString &path)
{
    CompoundFile file;
    QVERIFY(file.create(path));
    Storage header, thumbs, deep;
    Stream stream;
    QVERIFY(file.root().createStorage("Header", &header));
    QVERIFY(header.createStream("HeaderList", &stream));
    QVERIFY(stream.writeAll("Version=1.0\r\nMaxNumber=3\r\n"));
    QVERIFY(header.createStream("ThumbsListNames", &stream));
    QVERIFY(stream.writeAll(pattern(5000, 1)));
    QVERIFY(file.root().createStorage("Thumbnails", &thumbs));
    for (int i = 0; i < 4; ++i) {
        QVERIFY(thumbs.createStream(QStringLiteral("%1.jpg").arg(i), &stream));
        QVERIFY(stream.writeAll(pattern(1000 + i * 3000, quint32(i + 10))));
    }
    QVERIFY(thumbs.createStorage("deep", &deep));
    QVERIFY(deep.createStream("empty", &stream));
    QVERIFY(file.close());
}

// Copying the root storage into another file reproduces every element and
// byte; copying a sub-storage replaces a same-named element of the target.
void TestCompoundFile::copyStorageToAnotherFile()
{
    const QString source = filePath("source.cfb"), target = filePath("target.cfb");
    buildSample(source);
    CompoundFile from, to;
    QVERIFY(from.open(source, CompoundFile::OpenMode::ReadOnly));
    QVERIFY(to.create(target));
    Stream stream;
    QVERIFY(to.root().createStream("Thumbnails", &stream)); // replaced by the storage
    QVERIFY(stream.writeAll(pattern(9000, 99)));
    Storage fromRoot = from.root(), toRoot = to.root();
    QVERIFY2(fromRoot.copyTo(toRoot), qPrintable(from.errorString()));
    Storage thumbs, copy;
    QVERIFY(from.root().openStorage("Thumbnails", &thumbs));
    QVERIFY(to.root().createStorage("Again", &copy));
    QVERIFY(thumbs.copyTo(copy));
    QVERIFY(to.close());

    QVERIFY(to.open(target));
    std::function<void(Storage, Storage)> compare = [&](Storage a, Storage b) {
        const QList<ElementInfo> left = a.elements(), right = b.elements();
        QCOMPARE(left.size(), right.size());
        for (qsizetype i = 0; i < left.size(); ++i) {
            QCOMPARE(left[i].name, right[i].name);
            QCOMPARE(int(left[i].type), int(right[i].type));
            QCOMPARE(left[i].size, right[i].size);
            if (left[i].type == ElementType::Stream) {
                QByteArray x, y;
                QVERIFY(readStream(a, left[i].name, &x));
                QVERIFY(readStream(b, right[i].name, &y));
                QCOMPARE(x, y);
            } else {
                Storage sa, sb;
                QVERIFY(a.openStorage(left[i].name, &sa));
                QVERIFY(b.openStorage(right[i].name, &sb));
                compare(sa, sb);
            }
        }
    };
    Storage again;
    QVERIFY(to.root().openStorage("Again", &again));
    compare(thumbs, again);
    QVERIFY(to.root().destroyElement("Again"));
    compare(from.root(), to.root());
}

// A storage cannot be copied into itself or below itself.
void TestCompoundFile::copyIntoItselfIsRefused()
{
    const QString path = filePath("self.cfb");
    buildSample(path);
    CompoundFile file;
    QVERIFY(file.open(path));
    Storage thumbs, deep, root = file.root();
    QVERIFY(root.openStorage("Thumbnails", &thumbs));
    QVERIFY(thumbs.openStorage("deep", &deep));
    QVERIFY(!thumbs.copyTo(thumbs));
    QVERIFY(file.errorString().startsWith("STG: "));
    QVERIFY(!thumbs.copyTo(deep));
    QVERIFY(!root.copyTo(thumbs));
    // Into a sibling is fine.
    Storage other;
    QVERIFY(root.createStorage("Other", &other));
    QVERIFY(thumbs.copyTo(other));
    QCOMPARE(other.elements().size(), thumbs.elements().size());
    // Copying Thumbnails' elements into the root would replace Thumbnails
    // itself by its stream of that name.
    Stream clash;
    QVERIFY(thumbs.createStream("Thumbnails", &clash));
    QVERIFY(!thumbs.copyTo(root));
    QVERIFY2(file.errorString().startsWith("STG: "), qPrintable(file.errorString()));
    ElementType type;
    QVERIFY(root.hasElement("Thumbnails", &type));
    QCOMPARE(type, ElementType::Storage);
    QVERIFY(thumbs.hasElement("0.jpg"));
}

// A handle to a destroyed element, or to a closed file, fails cleanly; a new
// element of the same name is not reached through the old handle.
void TestCompoundFile::staleHandles()
{
    const QString path = filePath("stale.cfb");
    CompoundFile file;
    QVERIFY(file.create(path));
    Stream old, fresh;
    Storage storage;
    QVERIFY(file.root().createStream("s", &old));
    QVERIFY(old.writeAll("old"));
    QVERIFY(file.root().destroyElement("s"));
    QVERIFY(file.root().createStream("s", &fresh));
    QVERIFY(fresh.writeAll("fresh"));
    QByteArray back;
    QVERIFY(!old.readAll(&back));
    QVERIFY(file.errorString().startsWith("STG: "));
    QVERIFY(!old.write(0, "x"));
    QCOMPARE(old.size(), quint64(0));
    QVERIFY(old.name().isEmpty());
    QVERIFY(fresh.readAll(&back));
    QCOMPARE(back, QByteArray("fresh"));
    QVERIFY(file.root().createStorage("dir", &storage));
    QVERIFY(file.root().destroyElement("dir"));
    QVERIFY(!storage.createStream("x", &fresh));
    QVERIFY(file.close());
    QVERIFY(!fresh.readAll(&back));
    QVERIFY(file.errorString().startsWith("STG: "));
    Stream invalid;
    QVERIFY(!invalid.isValid());
    QVERIFY(!invalid.readAll(&back));
    QVERIFY(!file.root().isValid());
}

// ReadOnly refuses every change and leaves the file's bytes as they were.
void TestCompoundFile::readOnlyRefusesChanges()
{
    const QString path = filePath("ro.cfb");
    buildSample(path);
    const QByteArray before = readFileBytes(path);
    {
        CompoundFile file;
        QVERIFY(file.open(path, CompoundFile::OpenMode::ReadOnly));
        Storage header;
        Stream stream;
        QVERIFY(file.root().openStorage("Header", &header));
        QVERIFY(header.openStream("HeaderList", &stream));
        QByteArray back;
        QVERIFY(stream.readAll(&back));
        QVERIFY(!stream.write(0, "x"));
        QVERIFY2(file.errorString().contains("read-only"), qPrintable(file.errorString()));
        QVERIFY(!stream.writeAll("x"));
        QVERIFY(!stream.resize(0));
        QVERIFY(!header.createStream("new", &stream));
        QVERIFY(!header.destroyElement("HeaderList"));
        QVERIFY(!file.root().createStorage("new", &header));
        QVERIFY(file.errorString().startsWith("STG: "));
        QVERIFY(file.flush());
        QVERIFY(file.close());
    }
    QCOMPARE(readFileBytes(path), before);
}

// read() returns what lies in range and an empty array past the end.
void TestCompoundFile::readRanges()
{
    CompoundFile file;
    QVERIFY(file.create(filePath("ranges.cfb")));
    Stream stream;
    QVERIFY(file.root().createStream("s", &stream));
    const QByteArray data = pattern(10000, 3);
    QVERIFY(stream.writeAll(data));
    QByteArray back;
    QVERIFY(stream.read(9990, 100, &back));
    QCOMPARE(back, data.mid(9990));
    QVERIFY(stream.read(511, 3000, &back));
    QCOMPARE(back, data.mid(511, 3000));
    QVERIFY(stream.read(10000, 10, &back));
    QVERIFY(back.isEmpty());
    QVERIFY(stream.read(1u << 31, 10, &back));
    QVERIFY(back.isEmpty());
    QVERIFY(!stream.read(0, -1, &back));
    QVERIFY(!stream.resize(quint64(1) << 40));
    QVERIFY(file.errorString().startsWith("STG: "));
    QCOMPARE(stream.size(), quint64(10000));
}

// Missing files, folders and files that are no compound file give clear texts.
void TestCompoundFile::openErrors()
{
    CompoundFile file;
    QVERIFY(!file.open(filePath("missing.cfb")));
    QVERIFY2(file.errorString().startsWith("STG: File not found"), qPrintable(file.errorString()));
    QVERIFY(!file.open(filePath("no/such/dir/x.cfb")));
    QVERIFY2(file.errorString().startsWith("STG: File not found"), qPrintable(file.errorString()));
    QVERIFY(!file.open(m_dir->path()));
    QVERIFY2(file.errorString().startsWith("STG: "), qPrintable(file.errorString()));
    QVERIFY(!file.create(filePath("no/such/dir/x.cfb")));
    QVERIFY2(file.errorString().startsWith("STG: "), qPrintable(file.errorString()));
    writeFileBytes(filePath("text.txt"), "just some text, more than nothing at all");
    QVERIFY(!file.open(filePath("text.txt")));
    QVERIFY2(file.errorString().startsWith("STG: Not a compound file"), qPrintable(file.errorString()));
    QVERIFY(!file.isOpen());
    QVERIFY(!file.flush());
    QVERIFY(file.close());
}

// A second open of an open file fails as "in use", in every mode, and create
// does not empty a file someone holds.
void TestCompoundFile::exclusiveInProcess()
{
    const QString path = filePath("locked.cfb");
    buildSample(path);
    const QByteArray before = readFileBytes(path);
    CompoundFile first, second;
    QVERIFY(first.open(path));
    QVERIFY(!second.open(path));
    QVERIFY2(second.errorString().startsWith("STG: ") && second.errorString().contains("in use"),
             qPrintable(second.errorString()));
    QVERIFY(!second.open(path, CompoundFile::OpenMode::ReadOnly));
    QVERIFY(second.errorString().contains("in use"));
    QVERIFY(!second.create(path));
    QVERIFY(second.errorString().contains("in use"));
    QVERIFY(first.close());
    QCOMPARE(readFileBytes(path), before);
    QVERIFY(second.open(path));
    QVERIFY(second.close());
}

// The lock holds against another process, both ways.
void TestCompoundFile::exclusiveAcrossProcesses()
{
    const QString path = filePath("shared.cfb");
    buildSample(path);
    {
        CompoundFile file;
        QVERIFY(file.open(path));
        QProcess helper;
        helper.start(QStringLiteral(CFB_HELPER), {"open", path});
        QVERIFY(helper.waitForFinished());
        QCOMPARE(helper.exitCode(), 2);
        QVERIFY(helper.readAllStandardOutput().startsWith("STG: "));
    }
    QProcess helper;
    helper.start(QStringLiteral(CFB_HELPER), {"open", path});
    QVERIFY(helper.waitForFinished());
    QCOMPARE(helper.exitCode(), 0);

    QProcess holder;
    holder.start(QStringLiteral(CFB_HELPER), {"hold", path});
    QVERIFY(holder.waitForReadyRead());
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    CompoundFile file;
    QVERIFY(!file.open(path));
    QVERIFY2(file.errorString().contains("in use"), qPrintable(file.errorString()));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished());
    QCOMPARE(holder.exitCode(), 0);
    QVERIFY(file.open(path));
}

// A copy of the file taken at any point between flushes (what a crash would
// leave) opens with exactly the content of the last flush.
// Closing without a commit drops what was written since the last one, and the
// file opens with the committed content.
void TestCompoundFile::abandonKeepsLastCommit()
{
    const QString path = filePath("abandon.cfb");
    CompoundFile file;
    QVERIFY(file.create(path));
    Stream stream;
    QVERIFY(file.root().createStream("kept", &stream));
    QVERIFY(stream.writeAll(pattern(6000, 1)));
    QVERIFY(file.flush());
    QVERIFY(file.root().destroyElement("kept"));
    QVERIFY(file.root().createStream("dropped", &stream));
    QVERIFY(stream.writeAll(pattern(9000, 2)));
    file.abandon();
    QVERIFY(!file.isOpen());

    QVERIFY(file.open(path));
    QVERIFY(!file.root().hasElement("dropped"));
    QVERIFY(file.root().openStream("kept", &stream));
    QByteArray back;
    QVERIFY(stream.readAll(&back));
    QCOMPARE(back, pattern(6000, 1));
    QVERIFY(file.close());
}

// Callers tell a file in use from a damaged one by the kind of the error.
void TestCompoundFile::errorKinds()
{
    const QString path = filePath("kinds.cfb");
    buildSample(path);
    CompoundFile first, second;
    QCOMPARE(first.errorKind(), ErrorKind::None);
    QVERIFY(first.open(path));
    QVERIFY(!second.open(path));
    QCOMPARE(second.errorKind(), ErrorKind::InUse);
    Stream stream;
    QVERIFY(!first.root().openStream("no such stream", &stream));
    QCOMPARE(first.errorKind(), ErrorKind::NotFound);
    QVERIFY(!first.root().createStream(QString(40, u'x'), &stream));
    QCOMPARE(first.errorKind(), ErrorKind::Refused);
    QVERIFY(first.close());

    QVERIFY(!second.open(filePath("missing.cfb")));
    QCOMPARE(second.errorKind(), ErrorKind::NotFound);
    writeFileBytes(filePath("text.txt"), QByteArray(2048, 'x'));
    QVERIFY(!second.open(filePath("text.txt")));
    QCOMPARE(second.errorKind(), ErrorKind::Corrupt);
    QByteArray broken = readFileBytes(path);
    broken[0x1E] = 12; // sector shift
    writeFileBytes(filePath("broken.cfb"), broken);
    QVERIFY(!second.open(filePath("broken.cfb")));
    QCOMPARE(second.errorKind(), ErrorKind::Corrupt);
}

void TestCompoundFile::snapshotHoldsLastFlush()
{
    const QString path = filePath("live.cfb");
    CompoundFile file;
    QVERIFY(file.create(path));
    QMap<QString, QByteArray> committed, current;
    std::mt19937 rng(42);
    Stream stream;
    for (int round = 0; round < 40; ++round) {
        for (int op = 0; op < 5; ++op) {
            const QString name = QStringLiteral("s%1").arg(rng() % 6);
            const quint32 what = rng() % 4;
            if (what == 0 && current.contains(name)) {
                QVERIFY(file.root().destroyElement(name));
                current.remove(name);
            } else if (what == 1 && current.contains(name)) {
                QVERIFY(file.root().openStream(name, &stream));
                const QByteArray part = pattern(qsizetype(rng() % 5000), rng());
                const qsizetype offset = qsizetype(rng() % quint32(current[name].size() + 1));
                QVERIFY(stream.write(quint64(offset), part));
                QByteArray &model = current[name];
                if (model.size() < offset + part.size())
                    model.resize(offset + part.size());
                model.replace(offset, part.size(), part);
            } else {
                QVERIFY(file.root().createStream(name, &stream));
                const QByteArray data = pattern(qsizetype(rng() % 9000), rng());
                QVERIFY(stream.writeAll(data));
                current[name] = data;
            }
        }
        // The copy made before flush() must show the previous state.
        const QString snapshot = filePath(QStringLiteral("snap%1.cfb").arg(round));
        writeFileBytes(snapshot, readFileBytes(path));
        CompoundFile copy;
        QVERIFY2(copy.open(snapshot), qPrintable(copy.errorString()));
        QMap<QString, QByteArray> seen;
        for (const ElementInfo &info : copy.root().elements()) {
            QByteArray data;
            QVERIFY(readStream(copy.root(), info.name, &data));
            seen.insert(info.name, data);
        }
        QVERIFY2(seen == committed, qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY(file.flush());
        committed = current;
    }
}

// A write that fails (here: the file-size limit of a helper process) leaves
// the stream as it was, and the next close commits a consistent file.
void TestCompoundFile::writeFailureKeepsContent()
{
    const QString path = filePath("limit.cfb");
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        Stream stream;
        QVERIFY(file.root().createStream("grow", &stream));
        QVERIFY(stream.writeAll(pattern(10000, 5)));
        QVERIFY(file.root().createStream("keep", &stream));
        QVERIFY(stream.writeAll(pattern(300, 6)));
        QVERIFY(file.close());
    }
    const qint64 limit = QFileInfo(path).size() + 64 * 1024;
    QProcess helper;
    helper.start(QStringLiteral(CFB_HELPER), {"fsize", path, QString::number(limit)});
    QVERIFY(helper.waitForFinished());
    const QByteArray output = helper.readAllStandardOutput();
    QVERIFY2(helper.exitCode() == 0, output.constData());
    QVERIFY2(output.startsWith("STG: File too large"), output.constData());
    CompoundFile file;
    QVERIFY2(file.open(path), qPrintable(file.errorString()));
    QByteArray back;
    QVERIFY(readStream(file.root(), "grow", &back));
    QCOMPARE(back, pattern(10000, 5));
    QVERIFY(readStream(file.root(), "keep", &back));
    QCOMPARE(back, pattern(300, 6));
    QVERIFY(readStream(file.root(), "big", &back));
    QVERIFY(back.isEmpty());
}

void TestCompoundFile::badInput_data()
{
    QTest::addColumn<QString>("damage"); // what to do to the sample file
    QTest::addColumn<QString>("message"); // how the error text starts
    // What a salvaging open leaves out ("a|b": either), or empty when it fails too.
    QTest::addColumn<QString>("leftOut");
    const QString corrupt = QStringLiteral("STG: Corrupt compound file");
    const QString notCfb = QStringLiteral("STG: Not a compound file");
    QTest::newRow("zero length") << "truncate 0" << notCfb << QString();
    QTest::newRow("truncated header") << "truncate 100" << notCfb << QString();
    QTest::newRow("header only") << "truncate 512" << corrupt << QString();
    QTest::newRow("truncated half") << "truncate half" << corrupt << QString();
    QTest::newRow("last sector missing") << "truncate last" << corrupt << QString();
    QTest::newRow("garbage") << "garbage" << notCfb << QString();
    QTest::newRow("wrong signature") << "set32 0 0x12345678" << notCfb << QString();
    QTest::newRow("byte order") << "set32 0x1C 0x0009FFFF" << corrupt << QString();
    QTest::newRow("version 4") << "set32 0x18 0x0004003E" << QStringLiteral("STG: Unsupported") << QString();
    QTest::newRow("sector shift") << "set32 0x1C 0x000CFFFE" << corrupt << QString();
    QTest::newRow("mini cutoff") << "set32 0x38 0x1000000" << corrupt << QString();
    QTest::newRow("no FAT") << "set32 0x2C 0" << corrupt << QString();
    QTest::newRow("huge FAT count") << "set32 0x2C 0x7FFFFFFF" << corrupt << QString();
    QTest::newRow("FAT sector out of range") << "set32 0x4C 0x00FFFFFF" << corrupt << QString();
    QTest::newRow("FAT sector twice") << "fattwice" << corrupt << QString();
    QTest::newRow("DIFAT out of range") << "difat out" << corrupt << QString();
    QTest::newRow("DIFAT loop") << "difat loop" << corrupt << QString();
    QTest::newRow("directory at end of chain") << "set32 0x30 0xFFFFFFFE" << corrupt << QString();
    QTest::newRow("directory out of range") << "set32 0x30 0x7FFFFFF0" << corrupt << QString();
    QTest::newRow("directory chain loop") << "dir loop" << corrupt << QString();
    QTest::newRow("cyclic FAT") << "fat loop big" << corrupt << QStringLiteral("Thumbnails/big");
    QTest::newRow("FAT chain into free") << "fat free big" << corrupt << QStringLiteral("Thumbnails/big");
    QTest::newRow("cyclic mini FAT") << "minifat loop small" << corrupt << QStringLiteral("Thumbnails/small");
    QTest::newRow("mini FAT out of range") << "minifat out small" << corrupt << QStringLiteral("Thumbnails/small");
    QTest::newRow("cyclic directory") << "child self Thumbnails" << corrupt << QString();
    QTest::newRow("directory to root") << "child root Thumbnails" << corrupt << QString();
    QTest::newRow("sibling out of range") << "left 5000 big" << corrupt << QString();
    QTest::newRow("stream sector out of range")
        << "start 0x00FFFFFF big" << corrupt << QStringLiteral("Thumbnails/big");
    QTest::newRow("absurd stream size") << "size 0xFFFFFFF0 big" << corrupt << QStringLiteral("Thumbnails/big");
    QTest::newRow("chain shorter than size") << "size 200000 big" << corrupt << QStringLiteral("Thumbnails/big");
    QTest::newRow("mini chain shorter than size") << "size 4000 small" << corrupt << QStringLiteral("Thumbnails/small");
    QTest::newRow("mini stream size beyond chain")
        << "rootsize 0x7FFFFF00" << corrupt << QStringLiteral("Thumbnails/small");
    QTest::newRow("streams share sectors") << "share big" << corrupt << QStringLiteral("top|Thumbnails/big");
    QTest::newRow("name length") << "namelength 66 big" << corrupt << QString();
    QTest::newRow("entry type") << "type 7 big" << corrupt << QString();
    QTest::newRow("root type") << "roottype 1" << corrupt << QString();
    QTest::newRow("duplicate names") << "rename small big" << corrupt << QString();
}

// Damaged files fail to open with an "STG: " text and never crash or hang.
void TestCompoundFile::badInput()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    const QString corruptText = QStringLiteral("STG: Corrupt compound file");
    const QString path = filePath("bad.cfb");
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        Storage thumbs;
        Stream stream;
        QVERIFY(file.root().createStorage("Thumbnails", &thumbs));
        QVERIFY(thumbs.createStream("small", &stream));
        QVERIFY(stream.writeAll(pattern(200, 1)));
        QVERIFY(thumbs.createStream("big", &stream));
        QVERIFY(stream.writeAll(pattern(20000, 2)));
        QVERIFY(file.root().createStream("top", &stream));
        QVERIFY(stream.writeAll(pattern(6000, 3)));
        QVERIFY(file.root().createStream("filler", &stream)); // over 110 sectors
        QVERIFY(stream.writeAll(pattern(60000, 4)));
        QVERIFY(file.close());
    }
    RawFile raw{readFileBytes(path)};
    const QStringList words = damage.split(QLatin1Char(' '));
    auto number = [&](int i) { return words.at(i).toUInt(nullptr, 0); };
    auto entryOf = [&](int i) { return raw.entry(words.at(i)); };
    const QString op = words[0];
    if (op == "truncate") {
        const qsizetype size = words[1] == "half" ? raw.bytes.size() / 2
            : words[1] == "last"                  ? raw.bytes.size() - 512
                                                  : qsizetype(number(1));
        raw.bytes.truncate(size);
    } else if (op == "garbage") {
        raw.bytes = pattern(4096, 77);
    } else if (op == "set32") {
        raw.setU32(qsizetype(number(1)), number(2));
    } else if (op == "fattwice") {
        raw.setU32(0x2C, 2);
        raw.setU32(0x50, raw.fatSector(0));
    } else if (op == "difat") {
        // 110 FAT sectors make the reader follow the DIFAT chain: the
        // header's slots get distinct sectors, the last one is in the DIFAT.
        raw.setU32(0x2C, 110);
        quint32 s = 0;
        for (int i = 1; i < 109; ++i, ++s) {
            if (s == raw.fatSector(0))
                ++s;
            raw.setU32(0x4C + 4 * i, s);
        }
        raw.setU32(0x44, words[1] == "out" ? 0x00FFFFFF : raw.fatSector(0));
    } else if (op == "dir") {
        raw.setU32(raw.fatEntry(raw.u32(0x30)), raw.u32(0x30));
    } else if (op == "fat") {
        const quint32 start = raw.u32(entryOf(2) + 0x74);
        raw.setU32(raw.fatEntry(raw.next(start)), words[1] == "loop" ? start : 0xFFFFFFFF);
    } else if (op == "minifat") {
        const quint32 start = raw.u32(entryOf(2) + 0x74);
        raw.setU32(raw.miniFatEntry(start), words[1] == "loop" ? start : 0x00FFFFFF);
    } else if (op == "child") {
        const qsizetype at = entryOf(2);
        raw.setU32(at + 0x4C, words[1] == "self" ? quint32(raw.entryId(words[2])) : 0);
    } else if (op == "left") {
        raw.setU32(entryOf(2) + 0x44, number(1));
    } else if (op == "start") {
        raw.setU32(entryOf(2) + 0x74, number(1));
    } else if (op == "size") {
        raw.setU32(entryOf(2) + 0x78, number(1));
    } else if (op == "rootsize") {
        raw.setU32(raw.entry("Root Entry") + 0x78, number(1));
    } else if (op == "share") {
        raw.setU32(raw.entry("top") + 0x74, raw.u32(entryOf(1) + 0x74));
    } else if (op == "namelength") {
        raw.bytes[entryOf(2) + 0x40] = char(number(1));
    } else if (op == "type") {
        raw.bytes[entryOf(2) + 0x42] = char(number(1));
    } else if (op == "roottype") {
        raw.bytes[raw.entry("Root Entry") + 0x42] = char(number(1));
    } else if (op == "rename") {
        const qsizetype from = raw.entry(words[2]), to = raw.entry(words[1]);
        std::memcpy(raw.bytes.data() + to, raw.bytes.constData() + from, 0x42);
    } else {
        QFAIL("unknown damage");
    }
    writeFileBytes(path, raw.bytes);

    CompoundFile file;
    QVERIFY(!file.open(path));
    QVERIFY2(file.errorString().startsWith(message), qPrintable(file.errorString()));
    QVERIFY(!file.isOpen());
    QVERIFY(!file.openMemory(raw.bytes));
    QVERIFY2(file.errorString().startsWith(message), qPrintable(file.errorString()));

    // Checked on touch, a damage of one element's own fields or chain fails
    // the lookup or the read that reaches it; any damage fails the opening or
    // at the latest the first change, which checks the file whole. Nothing is
    // written, and nothing crashes or hangs.
    {
        CompoundFile lazy;
        if (!lazy.open(path, CompoundFile::OpenMode::ReadWrite, CompoundFile::Check::OnTouch)) {
            QVERIFY2(lazy.errorString().startsWith(message), qPrintable(lazy.errorString()));
        } else {
            bool found = false;
            const auto touch = [&](const Storage &parent, const QString &name) {
                QByteArray data;
                if (!readStream(parent, name, &data) && lazy.errorKind() == ErrorKind::Corrupt) {
                    QVERIFY2(lazy.errorString().startsWith(corruptText), qPrintable(lazy.errorString()));
                    found = true;
                }
            };
            Storage thumbs;
            if (lazy.root().openStorage("Thumbnails", &thumbs)) {
                for (const char *name : {"small", "big", "a", "absent"})
                    touch(thumbs, name);
            } else {
                found = lazy.errorKind() == ErrorKind::Corrupt;
            }
            for (const char *name : {"top", "filler", "a", "absent"})
                touch(lazy.root(), name);
            const QStringList ownFields{"fat", "minifat", "start", "size", "child", "left", "namelength", "type"};
            if (ownFields.contains(op))
                QVERIFY2(found, "not found when touched");
            Stream added;
            QVERIFY(!lazy.root().createStream("added", &added));
            QVERIFY2(lazy.errorString().startsWith(message), qPrintable(lazy.errorString()));
            QVERIFY(lazy.close());
        }
        QCOMPARE(readFileBytes(path), raw.bytes);
    }

    // Salvaging leaves out the one damaged stream and reads every other one whole.
    QFETCH(QString, leftOut);
    if (leftOut.isEmpty()) {
        QVERIFY(!file.open(path, CompoundFile::OpenMode::Salvage));
        return;
    }
    QVERIFY2(file.open(path, CompoundFile::OpenMode::Salvage), qPrintable(file.errorString()));
    QCOMPARE(file.damagedElements().size(), 1);
    QVERIFY2(leftOut.split(u'|').contains(file.damagedElements().first()), qPrintable(file.damagedElements().first()));
    Storage thumbs;
    QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
    const struct {
        Storage parent;
        QString name;
        QString path;
        QByteArray content;
    } streams[] = {{thumbs, "small", "Thumbnails/small", pattern(200, 1)},
                   {thumbs, "big", "Thumbnails/big", pattern(20000, 2)},
                   {file.root(), "top", "top", pattern(6000, 3)},
                   {file.root(), "filler", "filler", pattern(60000, 4)}};
    for (const auto &stream : streams) {
        QByteArray back;
        if (stream.path == file.damagedElements().first()) {
            QVERIFY(!stream.parent.hasElement(stream.name));
            continue;
        }
        QVERIFY2(readStream(stream.parent, stream.name, &back), qPrintable(stream.path));
        QCOMPARE(back, stream.content);
    }
    QVERIFY(file.close());
    QCOMPARE(readFileBytes(path), raw.bytes); // only read
}

QTEST_GUILESS_MAIN(TestCompoundFile)
#include "tst_compoundfile.moc"
