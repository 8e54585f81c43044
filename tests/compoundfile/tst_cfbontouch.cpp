// A compound file opened to be browsed (Check::OnTouch) reads and checks its
// directory and tables as lookups reach them: it must give exactly what a
// whole opening gives, keep handles valid across its cache and the whole load
// of the first change, write the same bytes after a change, and stop on a
// damaged tree without hanging.

#include "compoundfile/compoundfile.h"
#include "coretexts/coretexts.h"
#include "rawfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Cfb;
using namespace CfbTest;

namespace
{

struct Element {
    bool storage = false;
    quint64 size = 0;
    QByteArray content;
};
using Model = QMap<QString, Element>; // by path, "a/b/c"

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString thumbName(int i)
{
    return QString::number(i) + QStringLiteral(".jpg");
}

// Sizes on both sides of the mini-stream cutoff, some empty.
QByteArray thumbContent(int i, int generation)
{
    return pattern((qsizetype(i) * 733 + generation * 97) % 9000, quint32(i * 7 + generation));
}

// Every element of an opened file, by reading it whole.
void collect(const Storage &storage, const QString &prefix, Model *model)
{
    for (const ElementInfo &info : storage.elements()) {
        const QString path = prefix.isEmpty() ? info.name : prefix + u'/' + info.name;
        Element e;
        e.storage = info.type == ElementType::Storage;
        if (e.storage) {
            Storage child;
            QVERIFY(storage.openStorage(info.name, &child));
            collect(child, path, model);
        } else {
            Stream stream;
            QVERIFY(storage.openStream(info.name, &stream));
            QVERIFY(stream.readAll(&e.content));
            e.size = stream.size();
        }
        model->insert(path, e);
    }
}

// The element at path, found one lookup at a time as a browser does.
bool openPath(CompoundFile &file, const QString &path, Storage *parent, QString *name)
{
    QStringList parts = path.split(u'/');
    *name = parts.takeLast();
    Storage at = file.root();
    for (const QString &part : parts) {
        Storage next;
        if (!at.openStorage(part, &next))
            return false;
        at = next;
    }
    *parent = at;
    return true;
}

} // namespace

class TestCfbOnTouch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAsWhole();
    void firstChangeLoadsWholeAndWritesTheSameBytes();
    void damagedTree_data();
    void damagedTree();
    void longChainLoopIsFound();
    void extentsLocateTheBytes_data();
    void extentsLocateTheBytes();

private:
    QTemporaryDir m_dir;
    QString m_sample;
    QStringList m_gone; // names of Thumbnails destroyed or renamed away
};

// Thousands of streams in one storage, so that its tree has depth, then a
// second session that destroys, renames (copy and destroy) and adds, so that
// the tree is rebuilt over a directory with holes in it.
void TestCfbOnTouch::initTestCase()
{
    QVERIFY(CoreTexts::setEnglish(true));
    QVERIFY(m_dir.isValid());
    m_sample = m_dir.filePath("sample.cfb");
    constexpr int Count = 3000;
    {
        CompoundFile file;
        QVERIFY(file.create(m_sample));
        Storage thumbs, header, deep, deeper;
        Stream stream;
        QVERIFY(file.root().createStorage("Thumbnails", &thumbs));
        for (int i = 0; i < Count; ++i) {
            QVERIFY(thumbs.createStream(thumbName(i), &stream));
            QVERIFY(stream.writeAll(thumbContent(i, 0)));
        }
        QVERIFY(file.root().createStorage("Header", &header));
        QVERIFY(header.createStream("ThumbsListNames", &stream));
        QVERIFY(stream.writeAll(pattern(150000, 1)));
        QVERIFY(file.root().createStorage("Deep", &deep));
        QVERIFY(deep.createStorage("Deeper", &deeper));
        QVERIFY(deeper.createStream("leaf", &stream));
        QVERIFY(stream.writeAll(pattern(100, 2)));
        QVERIFY(file.close());
    }
    {
        CompoundFile file;
        QVERIFY(file.open(m_sample));
        Storage thumbs;
        QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
        Stream stream;
        for (int i = 0; i < Count; i += 3) {
            QVERIFY(thumbs.destroyElement(thumbName(i)));
            m_gone.append(thumbName(i));
        }
        for (int i = 1; i < Count; i += 7) {
            if (i % 3 == 0)
                continue;
            QByteArray data;
            QVERIFY(thumbs.openStream(thumbName(i), &stream) && stream.readAll(&data));
            QVERIFY(thumbs.createStream(QStringLiteral("r") + thumbName(i), &stream));
            QVERIFY(stream.writeAll(data));
            QVERIFY(thumbs.destroyElement(thumbName(i)));
            m_gone.append(thumbName(i));
        }
        for (int i = Count; i < Count + 500; ++i) {
            QVERIFY(thumbs.createStream(thumbName(i), &stream));
            QVERIFY(stream.writeAll(thumbContent(i, 1)));
        }
        QVERIFY(file.close());
    }
}

void TestCfbOnTouch::readsAsWhole()
{
    Model whole;
    {
        CompoundFile file;
        QVERIFY(file.open(m_sample, CompoundFile::OpenMode::ReadOnly));
        collect(file.root(), QString(), &whole);
    }
    QVERIFY(whole.size() > 2500);

    CompoundFile file;
    QVERIFY(file.open(m_sample, CompoundFile::OpenMode::ReadOnly, CompoundFile::Check::OnTouch));
    // Handles to every stream first, more than the cache of decoded streams
    // keeps, then every read through them: streams that left the cache are
    // read again under the same handle.
    QList<QPair<QString, Stream>> handles;
    for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
        Storage parent;
        QString name;
        QVERIFY2(openPath(file, it.key(), &parent, &name), qPrintable(it.key()));
        ElementType type;
        QVERIFY2(parent.hasElement(name, &type), qPrintable(it.key()));
        QCOMPARE(type == ElementType::Storage, it->storage);
        if (it->storage)
            continue;
        Stream stream;
        QVERIFY2(parent.openStream(name, &stream), qPrintable(file.errorString()));
        handles.append({it.key(), stream});
    }
    for (const auto &[path, stream] : handles) {
        QByteArray data;
        QVERIFY2(stream.readAll(&data), qPrintable(path + ": " + file.errorString()));
        QCOMPARE(stream.size(), whole[path].size);
        QVERIFY2(data == whole[path].content, qPrintable(path));
        QCOMPARE(stream.name(), path.section(u'/', -1));
    }
    // Names that are not there, also in a case other than the stored one.
    Storage thumbs;
    QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
    for (const QString &name : std::as_const(m_gone))
        QVERIFY2(!thumbs.hasElement(name), qPrintable(name));
    QVERIFY(!thumbs.hasElement("9999.jpg"));
    QVERIFY(thumbs.hasElement("R1.JPG"));
    Stream missing;
    QVERIFY(!thumbs.openStream(m_gone.first(), &missing));
    QCOMPARE(file.errorKind(), ErrorKind::NotFound);
    QVERIFY(file.close());
    QByteArray after;
    QVERIFY(!handles.first().second.readAll(&after)); // stale once closed
}

// The first change reads the file whole: the handles given out before stay
// valid, and the file written is byte for byte the one a whole opening
// writes for the same changes.
void TestCfbOnTouch::firstChangeLoadsWholeAndWritesTheSameBytes()
{
    const QString wholePath = m_dir.filePath("whole.cfb");
    const QString touchPath = m_dir.filePath("touch.cfb");
    QVERIFY(QFile::copy(m_sample, wholePath));
    QVERIFY(QFile::copy(m_sample, touchPath));
    for (const auto &[path, check] :
         {std::pair{wholePath, CompoundFile::Check::AtOpen}, std::pair{touchPath, CompoundFile::Check::OnTouch}}) {
        CompoundFile file;
        QVERIFY(file.open(path, CompoundFile::OpenMode::ReadWrite, check));
        Storage thumbs, header;
        Stream kept, list;
        QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
        QVERIFY(file.root().openStorage("Header", &header));
        QVERIFY(thumbs.openStream(thumbName(2), &kept));
        QVERIFY(header.openStream("ThumbsListNames", &list));
        QVERIFY(list.writeAll(pattern(160000, 9)));
        QByteArray data;
        QVERIFY(kept.readAll(&data));
        QCOMPARE(data, thumbContent(2, 0));
        QVERIFY(thumbs.destroyElement(thumbName(5)));
        Stream added;
        QVERIFY(thumbs.createStream("added.jpg", &added));
        QVERIFY(added.writeAll(pattern(2300, 3)));
        QVERIFY(kept.write(10, "changed"));
        QVERIFY(file.close());
    }
    QCOMPARE(fileBytes(touchPath), fileBytes(wholePath));
    CompoundFile file;
    QVERIFY(file.open(touchPath, CompoundFile::OpenMode::ReadOnly));
    Model model;
    collect(file.root(), QString(), &model);
    QVERIFY(!model.contains("Thumbnails/" + thumbName(5)));
    QCOMPARE(model["Thumbnails/" + thumbName(2)].content.mid(10, 7), QByteArray("changed"));
}

void TestCfbOnTouch::damagedTree_data()
{
    QTest::addColumn<quint32>("link"); // what the smallest name's left link is set to
    QTest::newRow("loop to the tree's root") << quint32(0xFFFFFFFF);
    QTest::newRow("entry out of range") << quint32(0x00FFFFFF);
    QTest::newRow("the storage itself") << quint32(0xFFFFFFFD);
}

// The tree of a big storage damaged deep down: lookups that pass there stop
// with a Corrupt error, the others still find their streams.
void TestCfbOnTouch::damagedTree()
{
    QFETCH(quint32, link);
    RawFile raw{fileBytes(m_sample)};
    const qsizetype thumbs = raw.entry("Thumbnails");
    const quint32 treeRoot = raw.u32(thumbs + 0x4C);
    // The smallest name: the leftmost node of the tree.
    qsizetype leftmost = -1;
    for (quint32 node = treeRoot; node != 0xFFFFFFFF;) {
        quint32 s = raw.u32(0x30);
        for (quint32 i = 0; i < node / 4; ++i)
            s = raw.next(s);
        leftmost = RawFile::sector(s) + 128 * (node % 4);
        node = raw.u32(leftmost + 0x44);
    }
    QVERIFY(leftmost > 0);
    const quint32 target = link == 0xFFFFFFFF ? treeRoot
        : link == 0xFFFFFFFD                  ? quint32(raw.entryId("Thumbnails"))
                                              : link;
    raw.setU32(leftmost + 0x44, target);
    const QString path = m_dir.filePath("damaged.cfb");
    QVERIFY(writeBytes(path, raw.bytes));

    CompoundFile file;
    QVERIFY(file.open(path, CompoundFile::OpenMode::ReadOnly, CompoundFile::Check::OnTouch));
    Storage storage;
    QVERIFY(file.root().openStorage("Thumbnails", &storage));
    Stream stream;
    // "a" sorts before every name: its walk goes down the damaged link.
    QVERIFY(!storage.openStream("a", &stream));
    QCOMPARE(file.errorKind(), ErrorKind::Corrupt);
    QVERIFY2(file.errorString().startsWith("STG: Corrupt compound file"), qPrintable(file.errorString()));
    QByteArray data;
    QVERIFY(storage.openStream(thumbName(2), &stream) && stream.readAll(&data));
    QCOMPARE(data, thumbContent(2, 0));
    // Checked whole, the file does not open.
    QVERIFY(file.close());
    CompoundFile whole;
    QVERIFY(!whole.open(path, CompoundFile::OpenMode::ReadOnly));
    QCOMPARE(whole.errorKind(), ErrorKind::Corrupt);
}

// A loop inside the chain of a long stream (the record stream of a large
// storage is thousands of sectors) is found when the stream is first reached.
void TestCfbOnTouch::longChainLoopIsFound()
{
    const QString path = m_dir.filePath("long.cfb");
    const QByteArray content = pattern(2600000, 5);
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        Stream stream;
        QVERIFY(file.root().createStream("records", &stream));
        QVERIFY(stream.writeAll(content));
        QVERIFY(file.close());
    }
    for (const bool damaged : {false, true}) {
        RawFile raw{fileBytes(path)};
        if (damaged) {
            quint32 s = raw.u32(raw.entry("records") + 0x74);
            quint32 tenth = 0;
            for (int i = 0; i < 5000; ++i) {
                if (i == 10)
                    tenth = s;
                s = raw.next(s);
            }
            raw.setU32(raw.fatEntry(s), tenth);
        }
        const QString copy = m_dir.filePath(damaged ? "long-damaged.cfb" : "long-whole.cfb");
        QVERIFY(writeBytes(copy, raw.bytes));
        CompoundFile file;
        QVERIFY(file.open(copy, CompoundFile::OpenMode::ReadOnly, CompoundFile::Check::OnTouch));
        Stream stream;
        QByteArray back;
        QCOMPARE(file.root().openStream("records", &stream) && stream.readAll(&back), !damaged);
        if (damaged)
            QCOMPARE(file.errorKind(), ErrorKind::Corrupt);
        else
            QCOMPARE(back, content);
    }
}

void TestCfbOnTouch::extentsLocateTheBytes_data()
{
    QTest::addColumn<bool>("onTouch");
    QTest::newRow("whole") << false;
    QTest::newRow("on touch") << true;
}

// The file ranges a stream's extents name hold its bytes, in order, for
// streams in regular sectors and in the mini stream, whole and in part: a
// reader that asks the system for them reads ahead the right bytes.
void TestCfbOnTouch::extentsLocateTheBytes()
{
    QFETCH(bool, onTouch);
    const QByteArray raw = fileBytes(m_sample);
    const auto gather = [&](const std::vector<FileExtent> &extents) {
        QByteArray bytes;
        for (const FileExtent &e : extents) {
            if (e.offset + e.length > quint64(raw.size()))
                return QByteArray("past the end");
            bytes += raw.mid(qsizetype(e.offset), qsizetype(e.length));
        }
        return bytes;
    };
    CompoundFile file;
    QVERIFY(file.open(m_sample, CompoundFile::OpenMode::ReadOnly,
                      onTouch ? CompoundFile::Check::OnTouch : CompoundFile::Check::AtOpen));
    Storage thumbs, header;
    QVERIFY(file.root().openStorage("Thumbnails", &thumbs));
    QVERIFY(file.root().openStorage("Header", &header));
    QList<QPair<Storage, QString>> streams{{header, "ThumbsListNames"}};
    for (int i = 1; i < 3500; i += 37) {
        if (i % 3 != 0 || i >= 3000)
            streams.append(
                {thumbs, thumbs.hasElement(thumbName(i)) ? thumbName(i) : QStringLiteral("r") + thumbName(i)});
    }
    int mini = 0, regular = 0, fragmented = 0;
    for (const auto &[storage, name] : std::as_const(streams)) {
        Stream stream;
        QVERIFY2(storage.openStream(name, &stream), qPrintable(name));
        QByteArray data;
        QVERIFY(stream.readAll(&data));
        std::vector<FileExtent> extents;
        QVERIFY2(stream.fileExtents(&extents), qPrintable(file.errorString()));
        QVERIFY2(gather(extents) == data, qPrintable(name));
        (data.size() < 4096 ? mini : regular) += data.isEmpty() ? 0 : 1;
        fragmented += extents.size() > 1 ? 1 : 0;
        // A part across sector boundaries, appended after what is there.
        const quint64 from = stream.size() / 3, length = stream.size() / 2;
        std::vector<FileExtent> part{FileExtent{0, 1}};
        QVERIFY(stream.fileExtents(&part, from, length));
        QByteArray expected;
        QVERIFY(stream.read(from, qint64(length), &expected));
        QVERIFY2(gather(part) == raw.left(1) + expected, qPrintable(name));
        std::vector<FileExtent> past;
        QVERIFY(stream.fileExtents(&past, stream.size(), 10));
        QVERIFY(past.empty());

        // What finding it reads: its directory entry (its name), then whole
        // table sectors; nothing when the directory was read at the opening.
        std::vector<FileExtent> tables;
        QVERIFY(stream.tableExtents(&tables));
        if (!onTouch) {
            QVERIFY(tables.empty());
            continue;
        }
        QVERIFY(!tables.empty());
        const QByteArray entry = gather({tables.front()}).left(128);
        QCOMPARE(entry.size(), 128);
        const int nameBytes = quint8(entry[0x40]) | quint8(entry[0x41]) << 8;
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(entry.constData()), nameBytes / 2 - 1), name);
        for (std::size_t i = 1; i < tables.size(); ++i) {
            QVERIFY(tables[i].offset % 512 == 0 && tables[i].length % 512 == 0);
            QVERIFY(tables[i].offset + tables[i].length <= quint64(raw.size()));
        }
        if (!data.isEmpty())
            QVERIFY2(tables.size() > 1 || tables.front().length > 128, qPrintable(name));
    }
    QVERIFY(mini > 10 && regular > 10 && fragmented > 5);
}

QTEST_GUILESS_MAIN(TestCfbOnTouch)
#include "tst_cfbontouch.moc"
