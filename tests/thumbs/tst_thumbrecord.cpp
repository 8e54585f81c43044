/*
 * Checks how a ThumbRecord turns into its stored line and back: sixteen fields joined by '|',
 * addressed by the index constants of ThumbRecord. The data functions supply rows and the function
 * of the same name runs once for each row. The remaining tests cover which text may go into a
 * field or a line, and how a stream name says whether a picture exists and under which number.
 */
#include "thumbs/thumbrecord.h"

#include <QTest>

class TestThumbRecord : public QObject
{
    Q_OBJECT
private slots:
    void fromLine_data();
    void fromLine();
    void buildsLine();
    void refusesUnstorableText_data();
    void refusesUnstorableText();
    void streamNames_data();
    void streamNames();
};

void TestThumbRecord::fromLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");

    const QString full = QStringLiteral("/photos/a.jpg|3.bmp|05/03/2024 14:07:09|12345|.JPG|16000000|640|480|307200|"
                                        "HOLIDAY|5|1A2B3C4D|sea;sun|beach|Our trip|/data/sel.lts");
    QTest::newRow("path") << full << int(ThumbRecord::ImagePath) << "/photos/a.jpg";
    QTest::newRow("stream") << full << int(ThumbRecord::StreamName) << "3.bmp";
    QTest::newRow("drive type") << full << int(ThumbRecord::DriveType) << "5";
    QTest::newRow("serial") << full << int(ThumbRecord::VolumeSerial) << "1A2B3C4D";
    QTest::newRow("categories") << full << int(ThumbRecord::Categories) << "sea;sun";
    QTest::newRow("last field") << full << int(ThumbRecord::SourceStorage) << "/data/sel.lts";
    // A line of fewer than 16 fields reads the missing ones as empty.
    QTest::newRow("short line, present") << "/a.bmp|InvalidFile|d|10" << int(ThumbRecord::FileSize) << "10";
    // The line has four fields, so indexes 0 to 3 exist and FileExtension, index 4, is the first
    // one past the end.
    QTest::newRow("short line, missing") << "/a.bmp|InvalidFile|d|10" << int(ThumbRecord::FileExtension) << "";
    QTest::newRow("empty line") << "" << int(ThumbRecord::ImagePath) << "";
}

void TestThumbRecord::fromLine()
{
    QFETCH(QString, line);
    QFETCH(int, field);
    QFETCH(QString, value);
    QCOMPARE(ThumbRecord::fromLine(line).field(field), value);
}

void TestThumbRecord::buildsLine()
{
    // Sixteen fields give fifteen separators, none before the first or after the last.
    ThumbRecord record;
    QCOMPARE(record.toLine(), QString(15, u'|'));
    record.setField(ThumbRecord::ImagePath, QStringLiteral("/p/x.png"));
    // 3000000000 is above 2147483647, the largest 32-bit signed value, so it survives only if the
    // field is written and read back as 64 bits.
    record.setField(ThumbRecord::ImageWidth, qint64(3000000000));
    record.setField(ThumbRecord::SourceStorage, QStringLiteral("/s.lts"));
    QCOMPARE(record.toLine(), QStringLiteral("/p/x.png||||||3000000000|||||||||/s.lts"));
    QCOMPARE(ThumbRecord::fromLine(record.toLine()), record);
    bool ok = false;
    QCOMPARE(record.imageWidth(&ok), qint64(3000000000));
    QVERIFY(ok);
    // The height was never set, so its field is empty text; ok must go from true to false here.
    record.imageHeight(&ok);
    QVERIFY(!ok);
}

void TestThumbRecord::refusesUnstorableText_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("bar") << "a|b";
    QTest::newRow("CR") << "a\rb";
    QTest::newRow("LF") << "a\nb";
}

void TestThumbRecord::refusesUnstorableText()
{
    QFETCH(QString, value);
    ThumbRecord record;
    record.setField(ThumbRecord::Description, value);
    QString error;
    QVERIFY(!record.isStorable(&error));
    // The message has to name the offending field by index, and Description is field 14.
    QVERIFY2(error.contains(QLatin1String("14")), qPrintable(error));
    QVERIFY(!ThumbRecord::isStorableText(value));
    // A line may contain bars, since they separate its fields, but no line ends: "a|b" is a
    // storable line, "a\rb" is not, and neither is storable as a single field.
    QCOMPARE(ThumbRecord::isStorableLine(value), value.contains(u'|'));
}

void TestThumbRecord::streamNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasStream");
    QTest::addColumn<int>("number");
    QTest::newRow("bitmap") << "12.bmp" << true << 12;
    QTest::newRow("jpeg") << "0.jpg" << true << 0;
    QTest::newRow("invalid") << "InvalidFile" << false << -1;
    QTest::newRow("empty") << "" << false << -1;
}

void TestThumbRecord::streamNames()
{
    QFETCH(QString, name);
    QFETCH(bool, hasStream);
    QFETCH(int, number);
    QCOMPARE(ThumbRecord::hasStream(name), hasStream);
    QCOMPARE(ThumbRecord::streamNumber(name), number);
}

QTEST_GUILESS_MAIN(TestThumbRecord)
#include "tst_thumbrecord.moc"
