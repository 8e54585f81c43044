#include "thumbs/thumbfolderlisting.h"

#include "imaging/picturefiles.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbsort.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

/** Which files of a folder a folder storage lists. */
class TestThumbFolderListing : public QObject
{
    Q_OBJECT
private slots:
    // A three-letter mask never stands for a long extension here: the table names both forms.
    void listsLongExtensions()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList pictures{"a.tiff", "b.TIF", "c.jpeg", "d.jpe",     "e.JFIF",    "f.jif",
                                   "g.Tiff", "h.jpg", "i.PNG",  "l.old.Jpg", "m.png.tiff"};
        const QStringList others{"notes.txt", "j.tiff.bak", "k.jpeg~", "tiff",
                                 "n.jpgx",    "o.jp",       "p.png.",  ".hidden.png"};
        for (const QString &name : pictures + others) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QStringList listed;
        for (const QFileInfo &info : ThumbFolderListing::ListImageFiles(dir.path()))
            listed.append(info.fileName());
        QCOMPARE(listed, pictures);
        QCOMPARE(ThumbFolderListing::ImageMasks(), Imaging::pictureFileMasks());
    }

    // The listing's order, with its paths and dates beside each file, is the
    // order of the paths compared with each other; names the order cannot
    // tell apart keep the folder's own order.
    void sortsAsThePathsCompare()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList names{"b.jpg",     "B.jpg",     "a.jpg",     "A.JPG",    "é.jpg",     "e.jpg",
                                "E.png",     "ë2.jpg",    "img10.jpg", "img9.jpg", "img 1.jpg", "img_1.jpg",
                                "img-1.jpg", "Img.1.jpg", "ǅ.jpg",     "ß.jpg",    "ss.jpg",    "z.jpg",
                                "Zeta.jpg",  "zèbre.jpg", "1.jpg",     "01.jpg",   "(1).jpg",   "~.jpg",
                                "Æble.jpg",  "aeble.jpg", "ÅL.jpg",    "al.jpg",   "日本.jpg",  "Ωmega.jpg"};
        for (qsizetype i = 0; i < names.size(); ++i) {
            QFile file(dir.filePath(names.at(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(int(i) + 1, 'x'));
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(QDateTime(QDate(2022, 3, 4), QTime(5, 6, 7)).addSecs(i * 3600),
                                     QFileDevice::FileModificationTime));
        }
        QDir folder(dir.path());
        QStringList expected;
        for (const QFileInfo &info : folder.entryInfoList(QDir::Files))
            expected.append(info.absoluteFilePath());
        const ThumbSort::TextOrder order;
        std::stable_sort(expected.begin(), expected.end(), order);

        const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(dir.path());
        QCOMPARE(listing.files, expected);
        QCOMPARE(listing.found.size(), expected.size());
        QCOMPARE(listing.fileDates.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(listing.found.at(i).absoluteFilePath(), expected.at(i));
            QCOMPARE(listing.fileDates.at(i),
                     expected.at(i) + u'|' + ThumbRecord::dateTimeText(QFileInfo(expected.at(i)).lastModified()));
        }
        QStringList listed;
        for (const QFileInfo &info : ThumbFolderListing::ListImageFiles(dir.path()))
            listed.append(info.absoluteFilePath());
        QCOMPARE(listed, expected);
    }

    // The date texts read through the system equal Qt's reading of the same
    // dates in every time zone: a difference would make every picture of a
    // folder look edited at its next visit.
    void datesAsQtReadsThem()
    {
        const QByteArray zoneBefore = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Seconds since 1970 in UTC, and their milliseconds.
        const QList<qint64> moments{1000, // 1970-01-01 00:00:01
                                    946684799999, // 1999-12-31 23:59:59.999
                                    951825600000, // 2000-02-29 12:00
                                    1616893199000, // Paris: the last second before the spring change
                                    1616893200000, // and the first after
                                    1635641999000, // Paris: before the autumn change
                                    1635642000000, // and after
                                    1633190400000, // Lord Howe: its half-hour change (2021-10-03 02:00 local)
                                    2147483648000, // past 2038-01-19 03:14:07
                                    4102444800500, // 2100-01-01 00:00:00.5
                                    1700000000123};
        for (qsizetype i = 0; i < moments.size(); ++i) {
            QFile file(dir.filePath(QStringLiteral("m%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            QVERIFY(file.flush()); // else the close's write would date it now
            QVERIFY(file.setFileTime(QDateTime::fromMSecsSinceEpoch(moments.at(i), QTimeZone::utc()),
                                     QFileDevice::FileModificationTime));
            file.close();
            QCOMPARE(QFileInfo(file.fileName()).lastModified().toMSecsSinceEpoch(), moments.at(i));
        }
        for (const char *zone :
             {"UTC", "Europe/Paris", "America/St_Johns", "Australia/Lord_Howe", "Asia/Kathmandu", "Pacific/Chatham"}) {
            qputenv("TZ", zone);
            const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(dir.path());
            QCOMPARE(listing.files.size(), moments.size());
            QCOMPARE(listing.regularFiles, QList<bool>(moments.size(), true));
            for (qsizetype i = 0; i < listing.files.size(); ++i) {
                const QString expected = listing.files.at(i) + u'|'
                    + ThumbRecord::dateTimeText(QFileInfo(listing.files.at(i)).lastModified());
                QVERIFY2(listing.fileDates.at(i) == expected,
                         qPrintable(QStringLiteral("%1: %2, not %3").arg(zone, listing.fileDates.at(i), expected)));
            }
        }
        if (hadZone)
            qputenv("TZ", zoneBefore);
        else
            qunsetenv("TZ");
    }
};

QTEST_MAIN(TestThumbFolderListing)
#include "tst_thumbfolderlisting.moc"
