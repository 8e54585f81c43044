/*
 * Checks how ThumbSort orders record lines. SortKey turns a line into text, a fixed-width
 * hexadecimal number or a field's text followed by '|' and the file name, so that comparing keys
 * as text also compares the numbers. SortOrder returns indexes into the list it was given and
 * leaves sorting the lines themselves to the caller. DosDateTime supplies the number behind the
 * date key. The lines come from line(), which builds them through ThumbRecord, so the field
 * positions match the stored format.
 */
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbsort.h"

#include "util/pathparts.h"

#include <QTest>

namespace
{
// A record line with the fields the sort keys read.
QString line(const QString &name, qint64 size, const QString &colorClass = QStringLiteral("256"),
             const QString &date = QStringLiteral("05/03/2024 14:07:09"))
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, QStringLiteral("/pics/") + name);
    record.setField(ThumbRecord::StreamName, QStringLiteral("1.bmp"));
    record.setField(ThumbRecord::FileDateTime, date);
    record.setField(ThumbRecord::FileSize, size);
    // The extension keeps its dot and its case, as in ".JPG"; the names passed in this file all
    // contain a dot.
    record.setField(ThumbRecord::FileExtension, name.mid(name.lastIndexOf(u'.')));
    record.setField(ThumbRecord::ColorClass, colorClass);
    return record.toLine();
}

QStringList names(const QStringList &lines, const QList<int> &order)
{
    QStringList result;
    for (const int i : order)
        result.append(PathParts::fileNamePart(ThumbRecord::fromLine(lines.at(i)).imagePath()));
    return result;
}
} // namespace

class TestThumbSort : public QObject
{
    Q_OBJECT
private slots:
    void dosDateTime_data();
    void dosDateTime();
    void keys_data();
    void keys();
    void order_data();
    void order();
};

void TestThumbSort::dosDateTime_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<quint32>("encoded");
    // Date (years from 1980 << 9 | month << 5 | day) above the time (hours << 11 | minutes << 5 | seconds / 2).
    QTest::newRow("2024-03-05 14:07:09") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))
                                         << quint32((44u << 9 | 3u << 5 | 5u) << 16 | (14u << 11 | 7u << 5 | 4u));
    // The smallest date in range: year 0, month 1, day 1 give 1 << 5 | 1 = 0x21 in the upper half,
    // and midnight leaves the lower half 0.
    QTest::newRow("first day") << QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)) << quint32(0x00210000);
    QTest::newRow("last second") << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))
                                 << quint32((119u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u));
    // Dates outside 1980 to 2099 give 0, which lies below the value of the first valid day and so
    // cannot be mistaken for a date.
    QTest::newRow("before 1980") << QDateTime(QDate(1979, 12, 31), QTime(23, 59, 59)) << quint32(0);
    QTest::newRow("after 2099") << QDateTime(QDate(2100, 1, 1), QTime(0, 0, 0)) << quint32(0);
    QTest::newRow("invalid") << QDateTime() << quint32(0);
}

void TestThumbSort::dosDateTime()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(quint32, encoded);
    QCOMPARE(ThumbSort::DosDateTime(dateTime), encoded);
}

void TestThumbSort::keys_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<TListOrder>("order");
    QTest::addColumn<QString>("key");
    const QString photo = line(QStringLiteral("Photo.JPG"), 1900);
    QTest::newRow("name") << photo << TListOrder::loName << QStringLiteral("Photo.JPG");
    QTest::newRow("none") << photo << TListOrder::loNone << QStringLiteral("Photo.JPG");
    // 1900 / 1000 is cut to 1 and written as nine hexadecimal digits. The leading zeros matter:
    // without them "10" would sort before "2" as text.
    QTest::newRow("size in thousands") << photo << TListOrder::loFileSize << QStringLiteral("000000001|Photo.JPG");
    // The date part is 44 << 9 | 3 << 5 | 5 = 0x5865 and the time part 14 << 11 | 7 << 5 | 4 =
    // 0x70E4, together ten digits with padding.
    QTest::newRow("date") << photo << TListOrder::loDateTime << QStringLiteral("00586570E4|Photo.JPG");
    QTest::newRow("type") << photo << TListOrder::loFileType << QStringLiteral(".JPG|Photo.JPG");
    QTest::newRow("colour") << photo << TListOrder::loColorDepth << QStringLiteral("000000100|Photo.JPG");
    // 0xF42401 is 16000001, one more than the colour class 16000000, so unknown colours sort after
    // the known classes used here.
    QTest::newRow("colour unknown") << line(QStringLiteral("a.bmp"), 1, QStringLiteral("Unknown"))
                                    << TListOrder::loColorDepth << QStringLiteral("000F42401|a.bmp");
    // An "InvalidFile" record has no colour class, and a date may not parse: both count as 0.
    QTest::newRow("colour empty") << line(QStringLiteral("a.bmp"), 1, QString()) << TListOrder::loColorDepth
                                  << QStringLiteral("000000000|a.bmp");
    QTest::newRow("date unparsable") << line(QStringLiteral("a.bmp"), 1, QStringLiteral("2"), QStringLiteral("3/5/24"))
                                     << TListOrder::loDateTime << QStringLiteral("0000000000|a.bmp");
    ThumbRecord tagged = ThumbRecord::fromLine(photo);
    tagged.setField(ThumbRecord::ImageWidth, 4000);
    tagged.setField(ThumbRecord::ImageHeight, 3000);
    tagged.setField(ThumbRecord::ImagePixels, qint64(12000000));
    tagged.setField(ThumbRecord::Categories, QStringLiteral("Mer;Montagne"));
    tagged.setField(ThumbRecord::Keywords, QStringLiteral("été"));
    tagged.setField(ThumbRecord::Description, QStringLiteral("Au bord"));
    // 12000000 is 0xB71B00; the width 4000 and height 3000 below become 0xFA0 and 0xBB8 in the
    // same nine-digit form.
    QTest::newRow("pixels") << tagged.toLine() << TListOrder::loImageSize << QStringLiteral("000B71B00|Photo.JPG");
    QTest::newRow("width") << tagged.toLine() << TListOrder::loWidth << QStringLiteral("000000FA0|Photo.JPG");
    QTest::newRow("height") << tagged.toLine() << TListOrder::loHeight << QStringLiteral("000000BB8|Photo.JPG");
    QTest::newRow("category") << tagged.toLine() << TListOrder::loCategory << QStringLiteral("Mer;Montagne|Photo.JPG");
    QTest::newRow("keyword 1") << tagged.toLine() << TListOrder::loKeyWord1 << QStringLiteral("été|Photo.JPG");
    QTest::newRow("keyword 2 is the description")
        << tagged.toLine() << TListOrder::loKeyWord2 << QStringLiteral("Au bord|Photo.JPG");
}

void TestThumbSort::keys()
{
    QFETCH(QString, line);
    QFETCH(TListOrder, order);
    QFETCH(QString, key);
    QCOMPARE(ThumbSort::SortKey(line, order), key);
}

void TestThumbSort::order_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TListOrder>("order");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");

    // 1 500 and 1 900 bytes both count as 1 thousand, so they fall back to name order between the others.
    const QStringList sizes{line(QStringLiteral("d.jpg"), 2500), line(QStringLiteral("c.jpg"), 1500),
                            line(QStringLiteral("a.jpg"), 900), line(QStringLiteral("b.jpg"), 1900)};
    QTest::newRow("size ascending") << sizes << TListOrder::loFileSize << true
                                    << QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    // Descending is the exact reverse of ascending, ties included: c.jpg and b.jpg both count as 1
    // thousand, and here c comes first.
    QTest::newRow("size descending") << sizes << TListOrder::loFileSize << false
                                     << QStringList{"d.jpg", "c.jpg", "b.jpg", "a.jpg"};
    // Compared by character code, 'Z' (0x5A) would come before 'a' (0x61); expecting Z.jpg last
    // shows that case is ignored.
    const QStringList letters{line(QStringLiteral("m.jpg"), 1), line(QStringLiteral("Z.jpg"), 1),
                              line(QStringLiteral("a.jpg"), 1)};
    QTest::newRow("name ascending, case ignored")
        << letters << TListOrder::loName << true << QStringList{"a.jpg", "m.jpg", "Z.jpg"};
    QTest::newRow("name descending") << letters << TListOrder::loName << false
                                     << QStringList{"Z.jpg", "m.jpg", "a.jpg"};
    // As plain text "31/12/2019" is greater than "01/01/2020", so y.jpg can come first only if the
    // dates are compared by value. The two equal dates fall back to the name, w before x.
    const QStringList dates{line(QStringLiteral("x.jpg"), 1, "256", QStringLiteral("01/01/2020 00:00:00")),
                            line(QStringLiteral("y.jpg"), 1, "256", QStringLiteral("31/12/2019 23:59:59")),
                            line(QStringLiteral("w.jpg"), 1, "256", QStringLiteral("01/01/2020 00:00:00"))};
    QTest::newRow("date, then name") << dates << TListOrder::loDateTime << true
                                     << QStringList{"y.jpg", "w.jpg", "x.jpg"};
    // The keys count as 16000000, 0, 16000001 and 16 in this order of lines, which puts the empty
    // class first and "Unknown" last.
    const QStringList colours{line(QStringLiteral("b.bmp"), 1, QStringLiteral("16000000")),
                              line(QStringLiteral("bad.bmp"), 1, QString()),
                              line(QStringLiteral("a.bmp"), 1, QStringLiteral("Unknown")),
                              line(QStringLiteral("c.bmp"), 1, QStringLiteral("16"))};
    QTest::newRow("colour with a record without picture")
        << colours << TListOrder::loColorDepth << true << QStringList{"bad.bmp", "c.bmp", "b.bmp", "a.bmp"};
}

void TestThumbSort::order()
{
    QFETCH(QStringList, lines);
    QFETCH(TListOrder, order);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);
    QCOMPARE(names(lines, ThumbSort::SortOrder(lines, order, ascending)), expected);
}

QTEST_GUILESS_MAIN(TestThumbSort)
#include "tst_thumbsort.moc"
