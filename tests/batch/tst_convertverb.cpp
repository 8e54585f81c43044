/*
 * Runs the convert command in-process through VistelloCli::run, with text streams over strings in
 * place of the terminal, then checks the exit status, the messages and the files on disk. The
 * tests pass their arguments to one shared helper, which puts the program and verb names in front
 * and hands both texts back on request. A mixed folder of good and bad inputs, a table of refused
 * command lines and a conversion into the source folder are covered.
 */
#include "cliverbs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

/** vistello-cli convert: the batch engine from a terminal. */
class tst_ConvertVerb : public QObject
{
    Q_OBJECT

    int convert(const QStringList &arguments, QString *out = nullptr, QString *err = nullptr)
    {
        QString outText, errText;
        QTextStream outStream(&outText), errStream(&errText);
        const int status = VistelloCli::run(QStringList{"vistello-cli", "convert"} + arguments, outStream, errStream);
        if (out)
            *out = outText;
        if (err)
            *err = errText;
        return status;
    }

private slots:
    void convertsAFolderAndReportsFailures()
    {
        QTemporaryDir source, target;
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(qRgb(10, 200, 30));
        QVERIFY(picture.save(source.filePath("a.JPG"), "JPEG"));
        QVERIFY(picture.save(source.filePath("b.bmp")));
        QFile bad(source.filePath("c.png"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a png");
        bad.close();
        QFile notPicture(source.filePath("notes.txt"));
        QVERIFY(notPicture.open(QIODevice::WriteOnly));
        notPicture.write("text");
        notPicture.close();

        QString out, err;
        // One unreadable picture must not stop the batch: c.png is reported and turns the status
        // into ExitFailure, yet a.JPG and b.bmp are still written. The text file yields no output
        // either.
        const int status = convert({source.path(), "--to", "png", "--width", "150", "--depth", "8", "--palette",
                                    "pGray256", "--output", target.path(), "--jobs", "2"},
                                   &out, &err);
        QCOMPARE(status, int(VistelloCli::ExitFailure));
        QVERIFY2(err.contains("c.png >> Impossible de lire le fichier"), qPrintable(err));
        QVERIFY(err.contains("Erreurs dans procédure Batch"));
        // QDir sorts the names by default, so this comparison holds whichever of the two jobs
        // finishes first.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), (QStringList{"a.png", "b.png"}));
        const QImage written(target.filePath("a.png"));
        // Only the width was given; the height follows the 300 x 200 proportions: 200 * 150 / 300
        // = 100.
        QCOMPARE(written.size(), QSize(150, 100));
        QVERIFY(written.isGrayscale());
        QVERIFY(out.contains(target.filePath("b.png")));

        // A single file is accepted in place of a folder, and a run without failures returns 0.
        QCOMPARE(convert({source.filePath("b.bmp"), "--to", "ppm", "--output", target.path()}), 0);
        QVERIFY(QFile::exists(target.filePath("b.ppm")));
    }

    void refusesBadCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown format") << QStringList{"x.png", "--to", "pcx"};
        QTest::newRow("bad size") << QStringList{"x.png", "--size", "12"};
        QTest::newRow("two sizes") << QStringList{"x.png", "--width", "4", "--height", "4"};
        QTest::newRow("bad depth") << QStringList{"x.png", "--depth", "16"};
        QTest::newRow("palette alone") << QStringList{"x.png", "--to", "png", "--palette", "pSys16"};
        QTest::newRow("unknown palette") << QStringList{"x.png", "--depth", "4", "--palette", "pNone"};
        QTest::newRow("no action") << QStringList{"x.png"};
        QTest::newRow("no file") << QStringList{"--to", "png"};
        QTest::newRow("jobs") << QStringList{"x.png", "--to", "png", "--jobs", "0"};
    }
    void refusesBadCommandLines()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir target;
        QString err;
        // The output folder added to each row exists, so a refusal comes from the row's own
        // arguments. It must also come before anything is written, hence the check for an empty
        // folder below.
        QCOMPARE(convert(arguments + QStringList{"--output", target.path()}, nullptr, &err),
                 int(VistelloCli::ExitUsage));
        QVERIFY(!err.isEmpty());
        QVERIFY(QDir(target.path()).isEmpty());
    }

    // Results written beside their sources only when asked.
    void sameFolderNeedsReplace()
    {
        QTemporaryDir source;
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(source.filePath("a.bmp")));
        QString err;
        // The trailing slash makes the output path differ as text from the source folder; the two
        // must still be recognised as the same place.
        QCOMPARE(convert({source.filePath("a.bmp"), "--to", "png", "--output", source.path() + "/"}, nullptr, &err),
                 int(VistelloCli::ExitUsage));
        QVERIFY(err.contains("identiques"));
        QVERIFY(!QFile::exists(source.filePath("a.png")));
        QCOMPARE(convert({source.filePath("a.bmp"), "--to", "png", "--output", source.path(), "--replace"}), 0);
        QVERIFY(QFile::exists(source.filePath("a.png")));
    }
};

QTEST_GUILESS_MAIN(tst_ConvertVerb)
#include "tst_convertverb.moc"
