/*
 * Checks how bytes become text and lines, and how lines become bytes again. Decoding takes the
 * bytes as UTF-8 if the whole input is valid, and otherwise reads all of it as Windows-1252.
 * Reading accepts CR LF, LF and CR as line ends, while writing gives UTF-8 with CR LF after every
 * line, and what is written must read back as the same lines.
 */
#include "util/textlines.h"

#include <QTest>

using namespace TextLines;

/** The encoding of the storage files' text streams and of the list files. */
class TextLinesTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("abc|def") << "abc|def";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC") << QString::fromUtf8("café €");
        QTest::newRow("utf-8 beyond the BMP") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBFmer") << "mer";
        // The explicit length 3 is needed on both sides, as a plain C string would stop at the
        // zero byte.
        QTest::newRow("nul byte is valid") << QByteArray("a\0b", 3) << QString(QLatin1String("a\0b", 3));
        QTest::newRow("windows-1252 e acute") << QByteArray("caf\xE9") << QString::fromUtf8("café");
        // C3 A9 alone would be é in UTF-8, but the lone E9 at the end is invalid, so the valid
        // pair is also read byte by byte, as Ã and ©.
        QTest::newRow("one bad byte makes it all 1252") << QByteArray("\xC3\xA9t\xE9") << QString::fromUtf8("Ã©té");
        QTest::newRow("euro and quotes") << QByteArray("\x80 \x93x\x94 \x85") << QString::fromUtf8("€ “x” …");
        QTest::newRow("dashes, bullet, trade mark") << QByteArray("\x96\x97\x95\x99") << QString::fromUtf8("–—•™");
        QTest::newRow("letters of 0x8A-0x9F")
            << QByteArray("\x8A\x8C\x8E\x9A\x9C\x9E\x9F\x83") << QString::fromUtf8("ŠŒŽšœžŸƒ");
        QTest::newRow("undefined bytes become C1 controls")
            << QByteArray("\x81\x8D\x8F\x90\x9D") << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D");
        QTest::newRow("latin-1 range") << QByteArray("\xA0\xC0\xFF") << QString::fromUtf16(u"\u00A0\u00C0\u00FF");
        QTest::newRow("overlong utf-8 is not utf-8") << QByteArray("\xC0\xAF") << QString::fromUtf16(u"\u00C0\u00AF");
        // ED A0 80 would encode the surrogate D800, which UTF-8 forbids, so each byte is decoded
        // alone; 80 becomes the euro sign.
        QTest::newRow("encoded surrogate is not utf-8")
            << QByteArray("\xED\xA0\x80") << QString::fromUtf16(u"\u00ED\u00A0\u20AC");
        QTest::newRow("cut sequence is not utf-8") << QByteArray("ab\xC3") << QString::fromUtf16(u"ab\u00C3");
    }

    void decodesText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeText(bytes), text);
    }

    void splitsLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("cr lf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("no final end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        // One line end makes one empty line, whereas empty input has no lines at all.
        QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("empty lines inside") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        // The first CR ends "a", then CR LF counts as a single end and closes an empty line.
        QTest::newRow("cr then cr lf") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("lf then cr is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("1252 lines") << QByteArray("caf\xE9\r\nd\xE9j\xE0\r\n") << QStringList{"café", "déjà"};
    }

    void splitsLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(splitLines(bytes), lines);
    }

    void joinsLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two") << QStringList{"a", "b"} << QByteArray("a\r\nb\r\n");
        QTest::newRow("none") << QStringList{} << QByteArray();
        QTest::newRow("one empty") << QStringList{""} << QByteArray("\r\n");
        QTest::newRow("utf-8 without a byte-order mark") << QStringList{"été"} << QByteArray("\xC3\xA9t\xC3\xA9\r\n");
    }

    void joinsLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QCOMPARE(joinLines(lines), bytes);
        // Reading back also covers the edge cases: no lines stay no lines, and one empty line
        // stays one.
        QCOMPARE(splitLines(bytes), lines);
    }
};

QTEST_GUILESS_MAIN(TextLinesTest)
#include "tst_textlines.moc"
