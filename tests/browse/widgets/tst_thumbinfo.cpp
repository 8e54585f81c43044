/*
 * Checks every text ThumbInfo makes about a thumbnail record: sizes, drive words, information
 * lines, status lines, hints and the box for a missing disk. A test builds a record in memory with
 * makeRecord(), hands it to ThumbInfo and compares whole strings, so spaces, line ends and letter
 * case count. The language is state shared by all tests: setLanguage() changes it for one data row
 * and cleanup() puts French back. Tests that set no language rely on that and expect French words.
 */
#include "browse/widgets/thumbinfo.h"

#include "app/applanguage.h"
#include "thumbs/thumbrecord.h"

#include <QTest>

namespace
{

// Only the values that the tests vary are parameters. The others are fixed, and the expected texts
// spell them out literally, so changing one here breaks rows in several tables.
ThumbRecord makeRecord(const QString &path, qint64 size, const QString &driveType, const QString &volume)
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, path);
    // The stream name differs from the image's file name on purpose of the comparison: a text that
    // took its name from this field would show "3.jpg" and fail.
    record.setField(ThumbRecord::StreamName, QStringLiteral("3.jpg"));
    // The date is stored as text, and the expected texts repeat it unchanged in French and in
    // English alike.
    record.setField(ThumbRecord::FileDateTime, QStringLiteral("14/07/2003 10:20:30"));
    record.setField(ThumbRecord::FileSize, size);
    record.setField(ThumbRecord::FileExtension, QStringLiteral(".jpg"));
    record.setField(ThumbRecord::ColorClass, QStringLiteral("16000000"));
    // Width and height come out as "640x480 pixels". The pixel count below equals their product,
    // though no expected text shows it.
    record.setField(ThumbRecord::ImageWidth, qint64(640));
    record.setField(ThumbRecord::ImageHeight, qint64(480));
    record.setField(ThumbRecord::ImagePixels, qint64(640 * 480));
    record.setField(ThumbRecord::VolumeName, volume);
    // The drive type is passed as text rather than as a number, which lets a test store an empty
    // one.
    record.setField(ThumbRecord::DriveType, driveType);
    record.setField(ThumbRecord::VolumeSerial, QStringLiteral("1A2B3C4D"));
    return record;
}

// Any string other than "en" selects French, so a mistyped language in a data row runs as French
// instead of failing here.
void setLanguage(const QString &language)
{
    // By default a failing QVERIFY returns from this helper only. The calling test is then marked
    // as failed but still runs on in the language set before.
    QVERIFY(AppLanguage::setLanguage(language == QLatin1String("en") ? AppLanguage::Language::English
                                                                     : AppLanguage::Language::French));
}

} // namespace

class TestThumbInfo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row. Without it an English
    // row would leak into driveWordFromRecord() and oddRecords(), which compare French words
    // without choosing a language.
    void cleanup() { QVERIFY(AppLanguage::setLanguage(AppLanguage::Language::French)); }

    // Sizes in kibibytes, exact halves to the even neighbour.
    void kilobytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 Ko";
        // 511 / 1024 is just under 0.5. Together with 512 and 513 it pins the rounding at the
        // first tie to the byte.
        QTest::newRow("below half") << qint64(511) << "0 Ko";
        // Exactly 0.5 lies between 0 and 1 and goes to the even 0. Rounding halves up would give 1
        // here.
        QTest::newRow("half of one") << qint64(512) << "0 Ko";
        QTest::newRow("above half") << qint64(513) << "1 Ko";
        QTest::newRow("1.5 up to 2") << qint64(1536) << "2 Ko";
        // 2560 / 1024 is 2.5, a tie that goes down to 2, while 1.5 and 3.5 go up. The three rows
        // together tell this rule from both rounding up and cutting off.
        QTest::newRow("2.5 down to 2") << qint64(2560) << "2 Ko";
        QTest::newRow("3.5 up to 4") << qint64(3584) << "4 Ko";
        // One byte to either side of the tie the ordinary rule applies: 2559 gives 2 and 2561
        // gives 3.
        QTest::newRow("just below 2.5") << qint64(2559) << "2 Ko";
        QTest::newRow("just above 2.5") << qint64(2561) << "3 Ko";
        // The cast on the first factor makes the whole product 64-bit, as 5368709120 does not fit
        // in a 32-bit int. Divided by 1024 it gives 5242880, without digit grouping or a larger
        // unit.
        QTest::newRow("5 GB") << qint64(5) * 1024 * 1024 * 1024 << "5242880 Ko";
    }
    void kilobytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ThumbInfo::Kilobytes(bytes), text);
    }

    void driveTypeText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("driveType");
        QTest::addColumn<QString>("text");
        // The position in both arrays is the drive type number, so the entries must stay in this
        // order: 0 is the unknown type, 5 is CdRom.
        const char *french[]
            = {"Type de disque inconnu", "Disque inexistant", "Disque amovible", "Disque dur", "Disque réseau", "CdRom",
               "Disque virtuel"};
        const char *english[] = {"Unknown drive type",
                                 "Drive does not exist",
                                 "Removable disk",
                                 "Hard disk",
                                 "Network drive",
                                 "CdRom",
                                 "RAM disk"};
        // The upper bound has to match the seven entries of each array. Each number gives one row
        // per language, named after both, so a failure shows which word is wrong.
        for (int type = 0; type <= 6; ++type) {
            QTest::addRow("fr %d", type) << "fr" << type << QString::fromUtf8(french[type]);
            QTest::addRow("en %d", type) << "en" << type << QString::fromUtf8(english[type]);
        }
        // 7 is the first number past the table and -1 lies before it. Both must give an empty
        // text, not a word from a neighbouring entry; a null and an empty QString compare equal
        // here.
        QTest::newRow("unknown number") << "fr" << 7 << QString();
        QTest::newRow("negative") << "en" << -1 << QString();
    }
    void driveTypeText()
    {
        QFETCH(QString, language);
        QFETCH(int, driveType);
        QFETCH(QString, text);
        // DriveTypeText() takes no language argument, so the language has to be set before the
        // call.
        setLanguage(language);
        QCOMPARE(ThumbInfo::DriveTypeText(driveType), text);
    }

    // Every text about one record, in both languages.
    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("info");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("listLine");

        // The record built in texts() has 2560 bytes, which is 2.5 and therefore "2 Ko" in each
        // line that shows a size. Drive type 5 gives "CdRom".
        QTest::newRow("French") << "fr"
                                << QStringList{QStringLiteral("beach.jpg, 14/07/2003 10:20:30, 2 Ko"),
                                               QStringLiteral("/media/cd/holidays/"),
                                               QStringLiteral("Sur: CdRom PHOTOS_2003"),
                                               QStringLiteral("640x480 pixels - 16000000 Couleurs")}
                                << QString::fromUtf8("/media/cd/holidays/beach.jpg - 14/07/2003 10:20:30 "
                                                     "Sélection 3 sur 12 fichiers")
                                << "640x480 pixels - 16000000 Couleurs - 2 Ko"
                                << "beach.jpg\r\nChemin: /media/cd/holidays/\r\nDate: 14/07/2003 10:20:30\r\n"
                                   "Volume: PHOTOS_2003\r\nTaille: 2 Ko\r\n640x480 pixels - 16000000 Couleurs"
                                << "/media/cd/holidays/beach.jpg - CdRom PHOTOS_2003";
        // English changes the words only. The unit stays "Ko", and the date and the colour count
        // keep the form they have in French.
        QTest::newRow("English") << "en"
                                 << QStringList{QStringLiteral("beach.jpg, 14/07/2003 10:20:30, 2 Ko"),
                                                QStringLiteral("/media/cd/holidays/"),
                                                QStringLiteral("In: CdRom PHOTOS_2003"),
                                                QStringLiteral("640x480 pixels - 16000000 colors")}
                                 << "/media/cd/holidays/beach.jpg - 14/07/2003 10:20:30 Selection 3 of 12 Files"
                                 << "640x480 pixels - 16000000 colors - 2 Ko"
                                 << "beach.jpg\r\npath: /media/cd/holidays/\r\ndate: 14/07/2003 10:20:30\r\n"
                                    "volume: PHOTOS_2003\r\nsize: 2 Ko\r\n640x480 pixels - 16000000 colors"
                                 << "/media/cd/holidays/beach.jpg - CdRom PHOTOS_2003";
    }
    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, info);
        QFETCH(QString, selection);
        QFETCH(QString, picture);
        QFETCH(QString, hint);
        QFETCH(QString, listLine);
        setLanguage(language);
        const ThumbRecord record
            = makeRecord(QStringLiteral("/media/cd/holidays/beach.jpg"), 2560, "5", QStringLiteral("PHOTOS_2003"));
        // Comparing the complete list also fixes the number and order of the lines, which
        // driveWordFromRecord() and oddRecords() rely on when they pick one by index.
        QCOMPARE(ThumbInfo::InfoLines(record), info);
        QCOMPARE(ThumbInfo::SelectionStatusText(record, 3, 12), selection);
        QCOMPARE(ThumbInfo::PictureStatusText(record), picture);
        QCOMPARE(ThumbInfo::HintText(record), hint);
        QCOMPARE(ThumbInfo::FileNameListLine(record), listLine);
    }

    // The drive word of the information pane and the file-name list follows
    // field 10; a field that is no number gives no word.
    void driveWordFromRecord_data()
    {
        QTest::addColumn<QString>("driveType");
        QTest::addColumn<QString>("diskLine");
        QTest::addColumn<QString>("listLine");
        QTest::newRow("fixed") << "3"
                               << "Sur: Disque dur DATA"
                               << "/data/a.png - Disque dur DATA";
        QTest::newRow("removable") << "2"
                                   << "Sur: Disque amovible DATA"
                                   << "/data/a.png - Disque amovible DATA";
        // 9 is a number without a drive word. The word is empty but the spaces around it remain,
        // hence the two spaces before DATA.
        QTest::newRow("out of range") << "9"
                                      << "Sur:  DATA"
                                      << "/data/a.png -  DATA";
        // An empty field must not be read as 0, since type 0 has a word of its own and the line
        // would say "Type de disque inconnu".
        QTest::newRow("empty") << ""
                               << "Sur:  DATA"
                               << "/data/a.png -  DATA";
    }
    void driveWordFromRecord()
    {
        QFETCH(QString, driveType);
        QFETCH(QString, diskLine);
        QFETCH(QString, listLine);
        const ThumbRecord record = makeRecord(QStringLiteral("/data/a.png"), 100, driveType, QStringLiteral("DATA"));
        // Index 2 is the disk line, after the file line and the folder line.
        QCOMPARE(ThumbInfo::InfoLines(record).at(2), diskLine);
        QCOMPARE(ThumbInfo::FileNameListLine(record), listLine);
    }

    // The box for an image whose disk is absent: "CDRom" for a CD-ROM, the
    // translated disk word for every other drive type.
    void missingImageText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("driveType");
        QTest::addColumn<QString>("text");
        // This box writes "CDRom", whereas the information lines write "CdRom". The comparison is
        // case-sensitive, so the two spellings cannot be merged. The space before the first line
        // break is part of the text too.
        QTest::newRow("French CD-ROM") << "fr"
                                       << "5"
                                       << QString::fromUtf8("Image non accessible ! \r\n\r\n/media/cd/a.jpg\r\n\r\n"
                                                            "Disque absent ! Cette ressource est stockée "
                                                            "normalement sur le disque:\r\n\r\nCDRom VACANCES");
        // A removable disk is plain "Disque" here, not the "Disque amovible" of the information
        // lines.
        QTest::newRow("French removable") << "fr"
                                          << "2"
                                          << QString::fromUtf8("Image non accessible ! \r\n\r\n/media/cd/a.jpg\r\n\r\n"
                                                               "Disque absent ! Cette ressource est stockée "
                                                               "normalement sur le disque:\r\n\r\nDisque VACANCES");
        QTest::newRow("English CD-ROM") << "en"
                                        << "5"
                                        << "Image not available ! \r\n\r\n/media/cd/a.jpg\r\n\r\nMissing disk ! "
                                           "This file is normally stored on the disk:\r\n\r\nCDRom VACANCES";
        QTest::newRow("English network") << "en"
                                         << "4"
                                         << "Image not available ! \r\n\r\n/media/cd/a.jpg\r\n\r\nMissing disk ! "
                                            "This file is normally stored on the disk:\r\n\r\nDisk VACANCES";
    }
    void missingImageText()
    {
        QFETCH(QString, language);
        QFETCH(QString, driveType);
        QFETCH(QString, text);
        setLanguage(language);
        const ThumbRecord record = makeRecord(QStringLiteral("/media/cd/a.jpg"), 100, driveType, "VACANCES");
        QCOMPARE(ThumbInfo::MissingImageText(record), text);
    }

    // A record of a file at the top of the tree, and one whose size field was
    // damaged: the texts still come out, the size as it was stored.
    void oddRecords()
    {
        ThumbRecord record = makeRecord(QStringLiteral("/a.gif"), 1024, "3", QStringLiteral("ROOT"));
        QCOMPARE(ThumbInfo::InfoLines(record).at(0), QStringLiteral("a.gif, 14/07/2003 10:20:30, 1 Ko"));
        // The folder of a file at the root is the slash itself, not an empty line.
        QCOMPARE(ThumbInfo::InfoLines(record).at(1), QStringLiteral("/"));
        // Replaces the number with text that is no number. It cannot be converted to kibibytes, so
        // the next check expects "12x" as stored, with the unit still after it.
        record.setField(ThumbRecord::FileSize, QStringLiteral("12x"));
        QCOMPARE(ThumbInfo::PictureStatusText(record), QStringLiteral("640x480 pixels - 16000000 Couleurs - 12x Ko"));
    }
};

QTEST_GUILESS_MAIN(TestThumbInfo)
#include "tst_thumbinfo.moc"
