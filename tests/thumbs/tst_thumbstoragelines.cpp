/*
 * Checks ThumbStorageLines against two references: TextLines for decoding and joining, and a
 * QStringList for editing. The same bytes are loaded from memory and through a Source callback,
 * and both ways must give the same lines, fields and output bytes. The editing test applies random
 * operations to the lines and to the list side by side, first on lines held in memory, then on
 * lines left in a stream, and compares the two at the end of each run. It finishes by rebasing the
 * lines onto the bytes written from them.
 */
#include "thumbs/thumbstoragelines.h"

#include "util/kovexstrutil.h"
#include "util/textlines.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>
#include <vector>

// The compact record lines must read exactly as the text streams read when
// decoded whole, and edits must leave them as a plain list of strings would.
class TestThumbStorageLines : public QObject
{
    Q_OBJECT
private slots:
    void readsAsSplitLines_data();
    void readsAsSplitLines();
    void editsMatchAList();

private:
    void editAsAList(ThumbStorageLines &lines, QStringList &model, QRandomGenerator &random);
};

// The byte rows probe the choice between UTF-8 and Windows-1252: E9 followed by 't' is no valid
// UTF-8 sequence, C3 at the end lacks its second byte, and ED A0 80 encodes U+D800, which UTF-8
// forbids.
void TestThumbStorageLines::readsAsSplitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("mark, then lines") << QByteArray("\xEF\xBB\xBF/a|1.bmp\r\n/b|2.bmp\r\n");
    QTest::newRow("mark, then an empty line") << QByteArray("\xEF\xBB\xBF\r\nx");
    QTest::newRow("two marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF/a\r\n");
    QTest::newRow("a mark inside") << QByteArray("/a\r\n\xEF\xBB\xBF/b|\xEF\xBB\xBFk\r\n");
    QTest::newRow("CR, LF, CR LF, empty lines") << QByteArray("a\rb\nc\r\n\r\n\n\rd");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb\r");
    QTest::newRow("no final end") << QByteArray("/a|1.jpg\r\n/b|2.jpg");
    QTest::newRow("UTF-8") << QByteArray("/Photos/\xC3\x89t\xC3\xA9.jpg|0.jpg|\xE2\x82\xAC\r\n");
    QTest::newRow("a Windows-1252 line among UTF-8")
        << QByteArray("/\xC3\xA9t\xC3\xA9|1.jpg\r\n/\xE9t\xE9|2.jpg\r\n\xEF\xBB\xBF/c\r\n");
    QTest::newRow("Windows-1252 after a mark") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF/\x80\x9F|x\n");
    QTest::newRow("a cut sequence at the end") << QByteArray("/a\r\n/b\xC3");
    QTest::newRow("an encoded surrogate") << QByteArray("/a\xED\xA0\x80|1.jpg\r\n/b\r\n");
    QTest::newRow("a long ASCII line") << QByteArray(5000, 'x') + "|" + QByteArray(3, 'y');
}

void TestThumbStorageLines::readsAsSplitLines()
{
    QFETCH(QByteArray, bytes);
    const QStringList expected = TextLines::splitLines(bytes);
    const ThumbStorageLines lines = ThumbStorageLines::fromBytes(bytes);
    QCOMPARE(lines.toStringList(), expected);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(lines.at(i), expected.at(i));
        // The range runs past the last field of the short rows, so the result for a field that
        // does not exist must agree too.
        for (int field = 0; field < 4; ++field)
            QCOMPARE(lines.field(i, field), KovexStrUtil::ExtractField(expected.at(i), u'|', field));
    }
    QCOMPARE(lines.toBytes(), TextLines::joinLines(expected));

    // Left in the stream and read back through it, whatever the pieces the
    // stream is read in (line ends and marks cut between two).
    const ThumbStorageLines::Source source = [&bytes](quint64 offset, qsizetype size, char *out) {
        // Refusing a read beyond the end turns a wrong offset or size into a failed load instead
        // of a read outside the buffer.
        if (offset + quint64(size) > quint64(bytes.size()))
            return false;
        std::memcpy(out, bytes.constData() + offset, size_t(size));
        return true;
    };
    // A chunk of 1 cuts each CR LF pair and each byte-order mark; 1 << 20 takes any row here in
    // one piece.
    for (const qsizetype chunk : {1, 2, 3, 7, 1 << 20}) {
        ThumbStorageLines left;
        QVERIFY(ThumbStorageLines::fromSource(quint64(bytes.size()), source, &left, chunk));
        QCOMPARE(left.toStringList(), expected);
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(left.field(i, 1), KovexStrUtil::ExtractField(expected.at(i), u'|', 1));
        QCOMPARE(left.toBytes(), TextLines::joinLines(expected));
    }
    ThumbStorageLines failed;
    // A source that fails must make the load fail. Empty input is excused, as it has no bytes to
    // ask for.
    QVERIFY(bytes.isEmpty()
            || !ThumbStorageLines::fromSource(
                quint64(bytes.size()), [](quint64, qsizetype, char *) { return false; }, &failed));
}

void TestThumbStorageLines::editsMatchAList()
{
    // Random inserts, replacements, removals and moves, long enough for the
    // buffer to be packed several times.
    QRandomGenerator random(24);
    QStringList model = TextLines::splitLines("/a/\xE9t\xE9|1.jpg\r\n/b|2.bmp\r\n");
    ThumbStorageLines lines = ThumbStorageLines::fromBytes("/a/\xE9t\xE9|1.jpg\r\n/b|2.bmp\r\n");
    editAsAList(lines, model, random);
    // The same over lines left in a stream of several cache blocks, then
    // pointed into the stream written from them.
    QByteArray stream;
    for (int i = 0; i < 3000; ++i)
        stream += "/s/\xC3\xA9" + QByteArray::number(i) + "|" + QByteArray::number(i) + ".jpg|"
            + QByteArray(i % 90, 'k') + "\r\n";
    // The callback captures its bytes by value, so they stay alive for as long as the lines hold
    // the callback, whatever becomes of the caller's array.
    const auto sourceOf = [](const QByteArray &bytes) {
        return [bytes](quint64 offset, qsizetype size, char *out) {
            if (offset + quint64(size) > quint64(bytes.size()))
                return false;
            std::memcpy(out, bytes.constData() + offset, size_t(size));
            return true;
        };
    };
    model = TextLines::splitLines(stream);
    QVERIFY(ThumbStorageLines::fromSource(quint64(stream.size()), sourceOf(stream), &lines));
    QCOMPARE(lines.toStringList(), model);
    // Where runs of lines lie in the stream, for reading them ahead.
    for (const auto &[first, last] : {std::pair{0, 1}, {10, 250}, {2999, 3000}, {2990, 4000}}) {
        quint64 offset = 0, length = 0;
        // The end index is exclusive and is cut to the number of lines: 2990 to 4000 yields the
        // last ten. The range stops before the line end of its last line, as the joined text does.
        QVERIFY(lines.sourceRange(first, last, &offset, &length));
        QCOMPARE(stream.mid(qsizetype(offset), qsizetype(length)),
                 model.mid(first, std::min(last, 3000) - first).join(QStringLiteral("\r\n")).toUtf8());
    }
    quint64 offset = 0, length = 0;
    QVERIFY(!lines.sourceRange(3000, 3010, &offset, &length));
    editAsAList(lines, model, random);
    const QByteArray written = lines.toBytes();
    // The new source must hold exactly the bytes that toBytes() gave, since the lines are read
    // from there afterwards.
    lines.rebase(sourceOf(written));
    QCOMPARE(lines.toStringList(), model);
    QCOMPARE(lines.toBytes(), written);
    // Reading a line has no result of its own to report a failed source, so the failure is asked
    // for separately at the end.
    QVERIFY(!lines.takeReadFailure());
}

// Applies 3000 random edits to both containers, then checks content, size, piecewise writing and
// memory use. Both arguments must hold the same lines on entry, and both are left edited.
void TestThumbStorageLines::editAsAList(ThumbStorageLines &lines, QStringList &model, QRandomGenerator &random)
{
    for (int step = 0; step < 3000; ++step) {
        const QString line = QStringLiteral("/p/\u00E9%1|%2.jpg|").arg(step).arg(random.bounded(50))
            + QString(random.bounded(200), u'z');
        const int size = int(model.size());
        // Two cases in five insert and one removes, so the list grows by about 600 lines over the
        // 3000 steps.
        switch (random.bounded(5)) {
        case 0:
        case 1: {
            // The bound is size + 1 so that appending at the end is covered, and an empty list
            // still has position 0.
            const int at = random.bounded(size + 1);
            model.insert(at, line);
            lines.insert(at, line);
            break;
        }
        case 2:
            if (size > 0) {
                const int at = random.bounded(size);
                model[at] = line;
                lines.replace(at, line);
            }
            break;
        case 3:
            if (size > 0) {
                const int at = random.bounded(size);
                model.removeAt(at);
                lines.removeAt(at);
            }
            break;
        default:
            if (size > 0) {
                const int from = random.bounded(size);
                const int to = random.bounded(size);
                // The target is the index the line has after the move, as QList::move() counts it;
                // from and to may be equal.
                model.move(from, to);
                lines.move(from, to);
            }
            break;
        }
        // Comparing just the sizes keeps each step cheap; the full comparison follows after the
        // loop.
        QCOMPARE(lines.size(), model.size());
    }
    QCOMPARE(lines.toStringList(), model);
    QCOMPARE(lines.toBytes(), TextLines::joinLines(model));
    QCOMPARE(lines.byteSize(), quint64(TextLines::joinLines(model).size()));
    // Written a piece at a time: whole lines, each piece where the last ended.
    for (const qsizetype pieceSize : {1, 300, 1 << 20}) {
        QByteArray joined;
        std::vector<qsizetype> sizes;
        const auto sink = [&joined, &sizes](quint64 offset, QByteArrayView piece) {
            // Returning false stops the write, so a gap, an overlap or a piece ending inside a
            // line makes writeTo() fail.
            if (offset != quint64(joined.size()) || !piece.endsWith("\r\n"))
                return false;
            joined.append(piece);
            sizes.push_back(piece.size());
            return true;
        };
        QVERIFY(lines.writeTo(sink, pieceSize));
        QCOMPARE(joined, TextLines::joinLines(model));
        // Pieces end at line ends, so they may exceed the asked size; the last one may fall short.
        // Writing k + 1 < size() avoids the wrap of size() - 1 when nothing was written.
        for (size_t k = 0; k + 1 < sizes.size(); ++k)
            QVERIFY(sizes[k] >= pieceSize);
    }
    // An empty list gives the sink nothing to refuse, so it is excused.
    QVERIFY(model.isEmpty() || !lines.writeTo([](quint64, QByteArrayView) { return false; }));
    // The old bytes of changed lines are not kept for ever.
    QVERIFY(lines.memoryBytes() < 4 * TextLines::joinLines(model).size() + 200000);
    QCOMPARE(ThumbStorageLines::fromList(model).toStringList(), model);
}

QTEST_GUILESS_MAIN(TestThumbStorageLines)
#include "tst_thumbstoragelines.moc"
