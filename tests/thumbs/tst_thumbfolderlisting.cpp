#include "thumbs/thumbfolderlisting.h"

#include "imaging/picturefiles.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbsort.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_MAIN(TestThumbFolderListing)
#include "tst_thumbfolderlisting.moc"
