#include "thumbs/thumbfolderlisting.h"

#include "imaging/picturefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_MAIN(TestThumbFolderListing)
#include "tst_thumbfolderlisting.moc"
