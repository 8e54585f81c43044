/*
 * Compares compound files written by the Cfb library with what two independent tools, olefile
 * under Python and gsf, make of them, and reads files made by gsf the other way round. Each test
 * changes a file and a Content model in step, so the model is the expected result that a reader's
 * output is held against. A file has to be closed before another program reads it. initTestCase
 * looks for the tools first, and a test whose main tool is absent is skipped, not failed.
 */
#include "compoundfile/compoundfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <random>

using namespace Cfb;

namespace
{

// An absolute path, so that the probe for olefile and the later checks run the same interpreter
// whatever PATH holds.
const QString Python = QStringLiteral("/usr/bin/python3");

// Bytes that depend on size and seed alone, so a test can compute the expected content again
// instead of keeping it. With seed 0, x starts at 7, becomes 1025555898 in the first round, and
// its top byte gives 61. For one seed, a shorter pattern is the beginning of a longer one.
QByteArray pattern(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = seed * 2654435761u + 7;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat quickly: the
        // lowest one merely alternates.
        data[i] = char(x >> 24);
    }
    return data;
}

// The first candidate that exists wins. An empty result means that gsf was not found, and the gsf
// tests skip on it.
QString gsfPath()
{
    for (const char *candidate : {"/usr/bin/gsf", "/usr/local/bin/gsf"}) {
        if (QFile::exists(QString::fromLatin1(candidate)))
            return QString::fromLatin1(candidate);
    }
    return QString();
}

// An interpreter alone is not enough, so this runs the import itself. A start that fails, a
// timeout, a crash and an ImportError all count as not available.
bool olefileAvailable()
{
    if (!QFile::exists(Python))
        return false;
    QProcess probe;
    probe.start(Python, {"-c", "import olefile"});
    return probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

/** What a file holds: storage paths and stream contents, "a/b" below the root. */
struct Content {
    // Kept in the order of insertion, so lists from two sources are sorted before they are
    // compared. The streams need no sorting, since QMap orders its keys.
    QStringList storages;
    QMap<QString, QByteArray> streams;
};

// Walks the tree depth first and stops at the first failure with error set; content then holds
// what was read up to there. The prefix must be empty or end in a slash, because names are
// appended to it as they are.
bool collect(Storage storage, const QString &prefix, Content *content, QString *error)
{
    for (const ElementInfo &info : storage.elements()) {
        const QString path = prefix + info.name;
        if (info.type == ElementType::Storage) {
            Storage sub;
            if (!storage.openStorage(info.name, &sub)) {
                *error = QStringLiteral("cannot open storage ") + path;
                return false;
            }
            content->storages << path;
            if (!collect(sub, path + QLatin1Char('/'), content, error))
                return false;
        } else {
            Stream stream;
            QByteArray data;
            if (!storage.openStream(info.name, &stream) || !stream.readAll(&data)) {
                *error = QStringLiteral("cannot read stream ") + path;
                return false;
            }
            // Holds the size given in the listing against the bytes really read, two values that
            // could disagree without either call failing.
            if (quint64(data.size()) != info.size) {
                *error = QStringLiteral("size of %1 differs from its listing").arg(path);
                return false;
            }
            content->streams.insert(path, data);
        }
    }
    return true;
}

/** Builds the file's content from a description: applies every step to it and to the model. */
using Builder = std::function<bool(CompoundFile &, Content &)>;

// The model changes only once the file has taken the data. The prefix must be the path of the
// given storage with a slash at its end, or empty for the root; nothing here checks that the two
// agree. A name written twice is expected to hold the later content alone, since insert replaces
// the entry.
bool writeStream(Storage storage, const QString &prefix, const QString &name, const QByteArray &data, Content &model)
{
    Stream stream;
    if (!storage.createStream(name, &stream) || !stream.writeAll(data))
        return false;
    model.streams.insert(prefix + name, data);
    return true;
}

} // namespace

class TestCfbOracles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and runs olefileReadsOurs once for each row
    // its _data slot adds.
    void initTestCase();
    void olefileReadsOurs_data();
    void olefileReadsOurs();
    void gsfReadsOurs();
    void weReadGsf();

private:
    bool runOlefile(const QString &file, const Content &model, QByteArray *output);

    // Created in initTestCase and shared by the tests, so each needs file names of its own; the
    // directory is deleted with the object.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_gsf;
    bool m_olefile = false;
};

// Lets a test row carry a Builder in a QVariant. The macro specializes a Qt template, so it has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Builder)

void TestCfbOracles::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_gsf = gsfPath();
    m_olefile = olefileAvailable();
}

// Writes the model as JSON next to the file and hands both paths to the script, whose exit code is
// the verdict. The output is set only if the manifest could be opened, and then holds what the
// script printed, for the failure message.
bool TestCfbOracles::runOlefile(const QString &file, const Content &model, QByteArray *output)
{
    QJsonObject manifest;
    QJsonArray storages;
    for (const QString &s : model.storages)
        storages.append(s);
    manifest["storages"] = storages;
    QJsonObject streams;
    for (auto it = model.streams.cbegin(); it != model.streams.cend(); ++it) {
        QJsonObject entry;
        entry["size"] = it.value().size();
        // A digest stands in for the content, as JSON has no way to hold raw bytes.
        entry["sha256"] = QString::fromLatin1(QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex());
        streams[it.key()] = entry;
    }
    manifest["streams"] = streams;
    const QString manifestPath = file + QStringLiteral(".json");
    QFile f(manifestPath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(manifest).toJson());
    // QFile buffers its writes: without the close the script could find an incomplete manifest.
    f.close();
    QProcess python;
    // A Python traceback goes to stderr; merged, it reaches the caller's message as well.
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(Python, {QStringLiteral(CFB_SOURCE_DIR "/olefile_check.py"), file, manifestPath});
    const bool finished = python.waitForFinished(120000);
    *output = python.readAll();
    return finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

void TestCfbOracles::olefileReadsOurs_data()
{
    // Each builder must leave the file open when it succeeds, because the test closes it
    // afterwards.
    QTest::addColumn<Builder>("build");
    QTest::newRow("nested, empty and cutoff sizes") << Builder([](CompoundFile &file, Content &model) {
        Storage root = file.root(), a, b, empty;
        if (!root.createStorage("Header", &a) || !a.createStorage("Inner", &b) || !root.createStorage("Empty", &empty))
            return false;
        model.storages << "Header"
                       << "Header/Inner"
                       << "Empty";
        int i = 0;
        // The sizes lie around 64, the size of a mini sector, and 4096, where streams leave the
        // mini stream. As i starts at 1, they alternate: 0, 63, 65, 4096 and 70000 go to Header,
        // the others to Inner.
        for (int size : {0, 1, 63, 64, 65, 4095, 4096, 4097, 70000}) {
            ++i;
            if (!writeStream(i % 2 ? a : b, i % 2 ? "Header/" : "Header/Inner/", QStringLiteral("s%1").arg(size),
                             pattern(size, quint32(i)), model))
                return false;
        }
        // Names at the limits of the format: letters outside ASCII, a control character, and 31
        // characters, the longest name that fits an entry.
        return writeStream(root, "", QStringLiteral("Éte\x05Ünicode"), "x", model)
            && writeStream(root, "", QString(31, QLatin1Char('L')), pattern(5000, 3), model);
    });
    QTest::newRow("1000 children") << Builder([](CompoundFile &file, Content &model) {
        Storage thumbs;
        if (!file.root().createStorage("Thumbnails", &thumbs))
            return false;
        model.storages << "Thumbnails";
        std::mt19937 rng(5);
        for (int i = 0; i < 1000; ++i) {
            // Numbers of one to five digits give names of different lengths, which matters because
            // the format orders siblings by length before it compares letters. A number can come
            // up twice; the later content then counts.
            const int n = int(rng() % 100000);
            if (!writeStream(thumbs, "Thumbnails/", QStringLiteral("%1.%2").arg(n).arg(i % 3 ? "jpg" : "BMP"),
                             pattern(qsizetype(rng() % 9000), rng()), model))
                return false;
        }
        return true;
    });
    QTest::newRow("many destroyed in one call, a rename") << Builder([](CompoundFile &file, Content &model) {
        Storage thumbs;
        if (!file.root().createStorage("Thumbnails", &thumbs))
            return false;
        model.storages << "Thumbnails";
        for (int i = 0; i < 600; ++i) {
            // The factor scatters the sizes over both sides of the cutoff: 12 gives 3972, 13 gives
            // 4303, and 28 wraps round to 268.
            if (!writeStream(thumbs, "Thumbnails/", QStringLiteral("%1.jpg").arg(i),
                             pattern((i * 331) % 9000, quint32(i)), model))
                return false;
        }
        const QString path = file.path();
        // Reopening makes the destroys below work on a tree read from disk. The old handle does
        // not outlive the close, so thumbs is opened again.
        if (!file.close() || !file.open(path) || !file.root().openStorage("Thumbnails", &thumbs))
            return false;
        // Runs and scattered names, so the trees left are of every shape.
        QStringList names;
        for (int i = 0; i < 600; ++i) {
            if ((i >= 100 && i < 300) || i % 7 == 0) {
                names << QStringLiteral("%1.jpg").arg(i);
                model.streams.remove(QStringLiteral("Thumbnails/%1.jpg").arg(i));
            }
        }
        // A stream written beside another takes its place by a rename.
        Stream stream;
        // 10.jpg is still there, as 10 is neither in the run from 100 to 299 nor a multiple of 7.
        // The rename therefore lands on an existing stream, and the model expects the new 6000
        // bytes under that name and no trace of 10.jpg.new.
        if (!thumbs.destroyElements(names) || !thumbs.createStream("10.jpg.new", &stream)
            || !stream.writeAll(pattern(6000, 2)) || !thumbs.renameElement("10.jpg.new", "10.jpg"))
            return false;
        model.streams.insert("Thumbnails/10.jpg", pattern(6000, 2));
        return writeStream(thumbs, "Thumbnails/", "added.bmp", pattern(5000, 1), model);
    });
    QTest::newRow("DIFAT, 1500 x 14.5 KB") << Builder([](CompoundFile &file, Content &model) {
        Storage thumbs;
        if (!file.root().createStorage("Thumbnails", &thumbs))
            return false;
        model.storages << "Thumbnails";
        // At 512 bytes a sector, each stream takes 29 sectors and all of them 43500. With 128
        // entries to a FAT sector that needs 340 FAT sectors, more than the 109 the header can
        // list, so DIFAT sectors have to follow.
        for (int i = 0; i < 1500; ++i)
            if (!writeStream(thumbs, "Thumbnails/", QStringLiteral("%1.bmp").arg(i), pattern(14848, quint32(i)), model))
                return false;
        return true;
    });
    QTest::newRow("after edits and reopen") << Builder([](CompoundFile &file, Content &model) {
        Storage root = file.root(), dir;
        std::mt19937 rng(9);
        if (!root.createStorage("dir", &dir))
            return false;
        model.storages << "dir";
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 30; ++i) {
                // Only 20 names for 30 steps a round, so names come back and get destroyed,
                // resized or overwritten. A name not in the model always falls through to the
                // write.
                const QString name = QStringLiteral("s%1").arg(rng() % 20);
                const QString key = "dir/" + name;
                if (rng() % 4 == 0 && model.streams.contains(key)) {
                    if (!dir.destroyElement(name))
                        return false;
                    model.streams.remove(key);
                } else if (rng() % 3 == 0 && model.streams.contains(key)) {
                    Stream stream;
                    const quint64 size = rng() % 12000;
                    if (!dir.openStream(name, &stream) || !stream.resize(size))
                        return false;
                    QByteArray &m = model.streams[key];
                    const qsizetype old = m.size();
                    m.resize(qsizetype(size));
                    // QByteArray::resize leaves added bytes undefined, while a stream that grows
                    // is expected to read as zeros there.
                    if (m.size() > old)
                        std::fill(m.begin() + old, m.end(), '\0');
                } else if (!writeStream(dir, "dir/", name, pattern(qsizetype(rng() % 12000), rng()), model)) {
                    return false;
                }
            }
            const QString path = file.path();
            // Every round continues from what the last one left on disk, and the last reopening
            // leaves the file open for the caller.
            if (!file.close() || !file.open(path) || !file.root().openStorage("dir", &dir))
                return false;
        }
        return true;
    });
}

// Files we write are read back by olefile with the same elements and bytes,
// and every storage's directory tree is a valid red-black tree.
void TestCfbOracles::olefileReadsOurs()
{
    if (!m_olefile)
        QSKIP("/usr/bin/python3 with olefile (python3-olefile) is not installed");
    QFETCH(Builder, build);
    // The row's tag makes the name, so "1000 children" writes ours1000children.cfb and no row
    // overwrites another's file.
    const QString path = m_dir->filePath(QStringLiteral("ours%1.cfb").arg(QTest::currentDataTag()).remove(' '));
    Content model;
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        QVERIFY2(build(file, model), qPrintable(file.errorString()));
        QVERIFY(file.close());
    }
    // Our own reader agrees with the model too.
    CompoundFile file;
    QVERIFY(file.open(path, CompoundFile::OpenMode::ReadOnly));
    Content back;
    QString error;
    QVERIFY2(collect(file.root(), QString(), &back, &error), qPrintable(error));
    QCOMPARE(back.streams, model.streams);
    QVERIFY(file.close());
    QByteArray output;
    QVERIFY2(runOlefile(path, model, &output), output.constData());
}

// gsf lists our elements with their sizes and dumps and copies out their bytes.
void TestCfbOracles::gsfReadsOurs()
{
    if (m_gsf.isEmpty())
        QSKIP("gsf (libgsf-bin) is not installed");
    const QString path = m_dir->filePath("forgsf.cfb");
    Content model;
    {
        CompoundFile file;
        QVERIFY(file.create(path));
        Storage header, thumbs;
        QVERIFY(file.root().createStorage("Header", &header));
        QVERIFY(file.root().createStorage("Thumbnails", &thumbs));
        model.storages << "Header"
                       << "Thumbnails";
        QVERIFY(writeStream(header, "Header/", "HeaderList", "Version=1.0\r\nMaxNumber=-1\r\nFilePath=\r\n", model));
        QVERIFY(writeStream(header, "Header/", "ThumbsListNames", pattern(9000, 1), model));
        // Steps of 500 start with an empty stream and pass the cutoff between 8.jpg with 4000
        // bytes and 9.jpg with 4500.
        for (int i = 0; i < 40; ++i)
            QVERIFY(writeStream(thumbs, "Thumbnails/", QStringLiteral("%1.jpg").arg(i), pattern(i * 500, quint32(i)),
                                model));
        QVERIFY(file.close());
    }
    QProcess list;
    list.start(m_gsf, {"list", path});
    QVERIFY(list.waitForFinished());
    QCOMPARE(list.exitCode(), 0);
    // Lines: "d ... 0 Header" or "f [date time] SIZE Path/Name".
    QMap<QString, qint64> listed;
    QStringList listedStorages;
    static const QRegularExpression line(QStringLiteral("^([df])\\s.*?(\\d+) (\\S.*)$"));
    for (const QByteArray &raw : list.readAllStandardOutput().split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
        // Passes over the empty piece after the last newline and the root entry, which the model
        // does not list.
        if (!m.hasMatch() || m.captured(3) == "*root*")
            continue;
        if (m.captured(1) == "d")
            listedStorages << m.captured(3);
        else
            listed.insert(m.captured(3), m.captured(2).toLongLong());
    }
    listedStorages.sort();
    QStringList wantStorages = model.storages;
    wantStorages.sort();
    QCOMPARE(listedStorages, wantStorages);
    // Has to come before the sizes: value() returns 0 for a missing key, so a lost 0.jpg, which is
    // empty, would otherwise pass.
    QCOMPARE(listed.keys(), model.streams.keys());
    for (auto it = model.streams.cbegin(); it != model.streams.cend(); ++it) {
        QCOMPARE(listed.value(it.key()), it.value().size());
        QProcess cat;
        cat.start(m_gsf, {"cat", path, it.key()});
        QVERIFY(cat.waitForFinished());
        QVERIFY2(cat.readAllStandardOutput() == it.value(), qPrintable(it.key()));
    }
    // gsf dump prints "offset | hex bytes | text" lines; XX pads the last one.
    QProcess dump;
    dump.start(m_gsf, {"dump", path, "Header/ThumbsListNames"});
    QVERIFY(dump.waitForFinished());
    QByteArray dumped;
    for (const QByteArray &raw : dump.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = raw.split('|');
        // The text column may contain bars of its own, which only adds parts at the end; the hex
        // column stays at index 1.
        if (parts.size() < 3)
            continue;
        for (const QByteArray &hex : parts[1].simplified().split(' ')) {
            if (hex.size() == 2 && hex != "XX")
                dumped += char(hex.toInt(nullptr, 16));
        }
    }
    QCOMPARE(dumped, model.streams.value("Header/ThumbsListNames"));
}

// Files written by gsf createole (DIFAT included) open in our library byte
// for byte; after we edit one, olefile and gsf read our changes.
void TestCfbOracles::weReadGsf()
{
    if (m_gsf.isEmpty())
        QSKIP("gsf (libgsf-bin) is not installed");
    QDir tree(m_dir->filePath("tree"));
    QVERIFY(tree.mkpath("sub/deeper"));
    Content model;
    // At 512 bytes a sector, the large file takes 18432 sectors and so 144 FAT sectors, above the
    // 109 that fit in the header.
    const QList<QPair<QString, int>> files = {{"empty", 0},
                                              {"tiny", 1},
                                              {"s63", 63},
                                              {"s4095", 4095},
                                              {"s4096", 4096},
                                              {"s4097", 4097},
                                              {"sub/text.txt", 12000},
                                              {"sub/deeper/mini", 700},
                                              {"large", 9 * 1024 * 1024}};
    quint32 seed = 0;
    for (const auto &[name, size] : files) {
        QFile f(tree.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray data = pattern(size, ++seed);
        f.write(data);
        model.streams.insert(name, data);
    }
    model.storages << "sub"
                   << "sub/deeper";
    QStringList args{"createole", m_dir->filePath("gsf.ole")};
    // Only the top level is passed; what lies below sub is expected to come in with it. Without
    // NoDotAndDotDot the directory itself and its parent would be passed too.
    for (const QString &entry : tree.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        args << tree.filePath(entry);
    QProcess create;
    create.start(m_gsf, args);
    QVERIFY(create.waitForFinished(60000));
    QCOMPARE(create.exitCode(), 0);

    CompoundFile file;
    QVERIFY2(file.open(m_dir->filePath("gsf.ole")), qPrintable(file.errorString()));
    Content back;
    QString error;
    QVERIFY2(collect(file.root(), QString(), &back, &error), qPrintable(error));
    // Only this list needs sorting, as the model's storages were added in sorted order.
    back.storages.sort();
    QCOMPARE(back.storages, model.storages);
    QCOMPARE(back.streams.keys(), model.streams.keys());
    for (auto it = model.streams.cbegin(); it != model.streams.cend(); ++it)
        QVERIFY2(back.streams.value(it.key()) == it.value(), qPrintable(it.key()));

    // Edit the foreign file in place: shrink, grow across the cutoff, add, destroy.
    Stream stream;
    Storage sub;
    QVERIFY(file.root().openStream("s4097", &stream));
    // From 4097 to 100 bytes, the stream drops below the cutoff and belongs in the mini stream.
    QVERIFY(stream.resize(100));
    model.streams["s4097"].truncate(100);
    QVERIFY(file.root().openStream("s63", &stream));
    const QByteArray more = pattern(6000, 50);
    // Offset 63 is the end of the stream, so this appends: 6063 bytes, now above the cutoff.
    QVERIFY(stream.write(63, more));
    model.streams["s63"] += more;
    QVERIFY(file.root().openStorage("sub", &sub));
    QVERIFY(writeStream(sub, "sub/", "added", pattern(20000, 51), model));
    QVERIFY(file.root().destroyElement("large"));
    model.streams.remove("large");
    QVERIFY(file.close());

    // olefile is optional here: it checks the whole model if present, and the gsf check of the
    // added stream runs either way.
    if (m_olefile) {
        QByteArray output;
        QVERIFY2(runOlefile(m_dir->filePath("gsf.ole"), model, &output), output.constData());
    }
    QProcess cat;
    cat.start(m_gsf, {"cat", m_dir->filePath("gsf.ole"), "sub/added"});
    QVERIFY(cat.waitForFinished());
    QVERIFY(cat.readAllStandardOutput() == model.streams.value("sub/added"));
}

QTEST_GUILESS_MAIN(TestCfbOracles)
#include "tst_cfboracles.moc"
