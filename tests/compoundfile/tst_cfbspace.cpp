// The space of rewritten and destroyed elements goes back to the file: a
// rewritten small stream gives back its sectors of the mini stream (and
// nothing else), and a destroyed storage gives back the space of everything
// inside it. A file that keeps being edited then stays at the size of what it
// holds, and the other elements keep their bytes.

#include "rawfile.h"

#include "compoundfile/compoundfile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Cfb;

namespace
{

using CfbTest::pattern;

QByteArray streamBytes(const Storage &storage, const QString &name)
{
    Stream stream;
    QByteArray data;
    if (!storage.openStream(name, &stream) || !stream.readAll(&data))
        return QByteArrayLiteral("<unreadable>");
    return data;
}

QString sizeText(qint64 bytes)
{
    return QString::number(bytes) + QStringLiteral(" bytes");
}

} // namespace

class TestCfbSpace : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void rewrittenSmallStreamGivesBackMiniSectors();
    void destroyedStorageGivesBackItsChildren();

private:
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// One small stream rewritten in place at every flush, beside a regular stream
// and another small one. Its old mini sectors must be released as mini
// sectors: released as regular sectors of the same numbers they would free
// live sectors of the other streams (and of the file's own tables) for later
// writes, and the mini stream would grow by the whole stream at every round.
void TestCfbSpace::rewrittenSmallStreamGivesBackMiniSectors()
{
    const QString path = filePath("mini.cfb");
    const QByteArray big = pattern(20000, 1);
    const QByteArray neighbour = pattern(1500, 2);
    CompoundFile file;
    QVERIFY(file.create(path));
    Storage root = file.root();
    Stream stream;
    QVERIFY(root.createStream("big", &stream));
    QVERIFY(stream.writeAll(big));
    QVERIFY(root.createStream("neighbour", &stream));
    QVERIFY(stream.writeAll(neighbour));
    QVERIFY(root.createStream("note", &stream));
    QVERIFY(stream.writeAll(pattern(1000, 3)));
    QVERIFY(file.flush());

    constexpr int Rounds = 60;
    qint64 settledSize = 0;
    for (int round = 0; round < Rounds; ++round) {
        Stream note;
        QVERIFY(root.openStream("note", &note));
        QVERIFY2(note.writeAll(pattern(1000 + round % 7 * 100, quint32(round + 10))), qPrintable(file.errorString()));
        // A regular stream written after the rewrite takes freed regular
        // sectors: it must never take one another element still uses.
        QVERIFY(root.createStream(QStringLiteral("extra%1").arg(round % 2), &stream));
        QVERIFY(stream.writeAll(pattern(5000, quint32(round + 500))));
        QVERIFY2(file.flush(), qPrintable(file.errorString()));
        QCOMPARE(streamBytes(root, "big"), big);
        QCOMPARE(streamBytes(root, "neighbour"), neighbour);
        if (round == 10)
            settledSize = QFileInfo(path).size();
    }
    QVERIFY(file.close());
    // From round 10 on every round frees what it takes: the file stays put
    // (a leak of one 1 KB stream per round would add 50 KB).
    const qint64 finalSize = QFileInfo(path).size();
    QVERIFY2(
        finalSize <= settledSize + 4 * 512,
        qPrintable(QStringLiteral("%1 after round 10, %2 at the end").arg(sizeText(settledSize), sizeText(finalSize))));

    QVERIFY(file.open(path, CompoundFile::OpenMode::ReadOnly));
    root = file.root();
    QCOMPARE(streamBytes(root, "big"), big);
    QCOMPARE(streamBytes(root, "neighbour"), neighbour);
    QCOMPARE(streamBytes(root, "note"), pattern(1000 + (Rounds - 1) % 7 * 100, quint32(Rounds - 1 + 10)));
    QCOMPARE(streamBytes(root, "extra1"), pattern(5000, quint32(Rounds - 1 + 500)));
    QVERIFY(file.close());
}

// A storage of 1 MB (regular streams, small streams and a storage inside it)
// destroyed and then made again after a flush: the file stays at about 1 MB
// instead of doubling, and what is made again reads back whole.
void TestCfbSpace::destroyedStorageGivesBackItsChildren()
{
    const QString path = filePath("storage.cfb");
    const auto fill = [](Storage &root) {
        Storage album, inner;
        QVERIFY(root.createStorage("album", &album));
        QVERIFY(album.createStorage("inner", &inner));
        Stream stream;
        for (int i = 0; i < 8; ++i) {
            QVERIFY(album.createStream(QStringLiteral("picture%1").arg(i), &stream));
            QVERIFY(stream.writeAll(pattern(128 * 1024, quint32(i))));
            QVERIFY(inner.createStream(QStringLiteral("note%1").arg(i), &stream));
            QVERIFY(stream.writeAll(pattern(2000, quint32(i + 100))));
        }
    };
    CompoundFile file;
    QVERIFY(file.create(path));
    Storage root = file.root();
    fill(root);
    QVERIFY(file.flush());
    const qint64 firstSize = QFileInfo(path).size();

    QVERIFY(root.destroyElement("album"));
    QVERIFY(!root.hasElement("album"));
    QVERIFY(file.flush());
    fill(root);
    QVERIFY(file.close());
    const qint64 secondSize = QFileInfo(path).size();
    QVERIFY2(secondSize < firstSize + firstSize / 10,
             qPrintable(QStringLiteral("%1 before, %2 after").arg(sizeText(firstSize), sizeText(secondSize))));

    QVERIFY(file.open(path, CompoundFile::OpenMode::ReadOnly));
    Storage album, inner;
    QVERIFY(file.root().openStorage("album", &album));
    QVERIFY(album.openStorage("inner", &inner));
    QCOMPARE(album.elements().size(), 9);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(streamBytes(album, QStringLiteral("picture%1").arg(i)), pattern(128 * 1024, quint32(i)));
        QCOMPARE(streamBytes(inner, QStringLiteral("note%1").arg(i)), pattern(2000, quint32(i + 100)));
    }
    QVERIFY(file.close());
}

QTEST_GUILESS_MAIN(TestCfbSpace)
#include "tst_cfbspace.moc"
