/*
 * Exercises the saving, loading and box fitting of pictures through free functions, working on
 * small images built in memory. The tests that touch files share one temporary directory, so they
 * keep apart by file name. Saves go over a file that holds plain text, which shows whether a
 * success really replaced it and whether a failure left it alone. Functions ending in _data supply
 * the rows that Qt Test feeds to the test of the same name without that ending.
 */
#include "imaging/kovexgraphic.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace KovexGraphic;

namespace
{

// Red repeats after 32 columns and green after 32 rows, since 32 * 40 is a multiple of 256. A
// 33x21 picture therefore has 32 * 21 = 672 colours, more than a GIF palette holds, so a round
// trip through GIF cannot be expected to return the exact pixels.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 40 % 256, 128));
    }
    return image;
}

// A failing QVERIFY here returns from this helper alone; the failure is recorded, but the calling
// test runs on. Opening with WriteOnly empties an existing file first, and the bytes are flushed
// when the QFile goes out of scope.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with non-empty bytes if a vanished file must be noticed.
QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

/** Saving and loading pictures, and fitting them into boxes. */
class KovexGraphicTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with its contents. The name missing.png must
    // stay unused by the other tests here.
    QTemporaryDir m_dir;

private slots:
    // Qt Test runs this first and skips the test functions if it fails.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The extended-precision 0.01 lies below one hundredth, so sizes that are
    // whole in decimal arithmetic come out one pixel smaller.
    void scaleToFit_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("640x480 in 160x120") << QSize(160, 120) << QSize(640, 480) << QSize(159, 119);
        // The expected sizes follow from a whole percentage: 100 / 640 is 15.625 %, cut to 15. 15
        // % of 640 and 480 is 96 and 72, and the inexact 0.01 then turns these into 95 and 71.
        QTest::newRow("640x480 in 100x100") << QSize(100, 100) << QSize(640, 480) << QSize(95, 71);
        QTest::newRow("400x400 in 100x100") << QSize(100, 100) << QSize(400, 400) << QSize(100, 100);
        QTest::newRow("50x50 enlarged") << QSize(160, 120) << QSize(50, 50) << QSize(120, 120);
        QTest::newRow("100x100 enlarged") << QSize(160, 120) << QSize(100, 100) << QSize(120, 120);
        // 160 / 300 is cut to 53 %, giving exactly 159 and 53 here, so the loss of a pixel does
        // not strike every product.
        QTest::newRow("300x100, p = 53") << QSize(160, 120) << QSize(300, 100) << QSize(159, 53);
        // Fitting at 100 % is not an identity: 160x120 loses a pixel each way, while 1x1 below
        // keeps its size.
        QTest::newRow("same size") << QSize(160, 120) << QSize(160, 120) << QSize(159, 119);
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(1, 1) << QSize(1, 1);
        // From here on a side is zero or negative, and the answer is 0x0 rather than a division by
        // zero or a negative size.
        QTest::newRow("empty source width") << QSize(160, 120) << QSize(0, 100) << QSize(0, 0);
        QTest::newRow("empty source height") << QSize(160, 120) << QSize(100, 0) << QSize(0, 0);
        QTest::newRow("negative source") << QSize(160, 120) << QSize(-5, 100) << QSize(0, 0);
        QTest::newRow("empty box") << QSize(0, 120) << QSize(100, 100) << QSize(0, 0);
    }

    void scaleToFit()
    {
        QFETCH(QSize, box);
        QFETCH(QSize, source);
        QFETCH(QSize, fitted);
        QCOMPARE(ScaleToFit(box.width(), box.height(), source.width(), source.height()), fitted);
    }

    // A percentage far beyond int still gives a size inside the box.
    void scaleToFitHugeEnlargement()
    {
        // The percentage is 2000000000 * 100, far above the int maximum of 2147483647, although
        // the box sides themselves fit. Clamping it to int would give about 21 million pixels,
        // which the lower bound of 1980000000 catches.
        const QSize fitted = ScaleToFit(2000000000, 2000000000, 1, 1);
        QVERIFY(fitted.width() <= 2000000000 && fitted.width() > 1980000000);
        QCOMPARE(fitted.height(), fitted.width());
    }

    void savesAndLoads_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << "png";
        QTest::newRow("bmp") << "bmp";
        QTest::newRow("jpg") << "jpg";
        QTest::newRow("gif") << "gif";
        QTest::newRow("upper-case GIF") << "GIF";
    }

    void savesAndLoads()
    {
        QFETCH(QString, extension);
        const QString fileName = m_dir.filePath("saved." + extension);
        writeFile(fileName, "an older file of that name");
        QString error;
        QVERIFY2(SaveGraphicToFile(Imaging::Picture::fromImage(picture(33, 21)), fileName, &error), qPrintable(error));

        QImage bitmap;
        int fileBits = -1;
        // The start value of -1 lets the later check on fileBits show that the load filled it in.
        QVERIFY2(LoadImageToBitmap(bitmap, false, fileName, &fileBits, &error), qPrintable(error));
        QCOMPARE(bitmap.size(), QSize(33, 21));
        QVERIFY(fileBits > 0);
        QImage slow;
        QVERIFY(LoadImageToBitmap(slow, true, fileName));
        QCOMPARE(slow.size(), QSize(33, 21));
    }

    // A write that fails is reported, GIF included, and the older file keeps its bytes.
    void aFailedSaveIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("emptyPicture");
        QTest::newRow("gif of an empty picture") << "old.gif" << true;
        QTest::newRow("png of an empty picture") << "old.png" << true;
        QTest::newRow("no writer") << "old.qqq" << false;
    }

    void aFailedSaveIsReported()
    {
        QFETCH(QString, name);
        QFETCH(bool, emptyPicture);
        const QString fileName = m_dir.filePath(name);
        writeFile(fileName, "the user's picture");
        // The leading :: is needed because the local variable named picture already hides the
        // helper function in its own initialiser.
        const Imaging::Picture picture
            = emptyPicture ? Imaging::Picture() : Imaging::Picture::fromImage(::picture(4, 4));
        QString error;
        QVERIFY(!SaveGraphicToFile(picture, fileName, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(fileName), QByteArray("the user's picture"));
    }

    void aFailedLoadLeavesTheBitmap()
    {
        const QString garbage = m_dir.filePath("broken.jpg");
        // The first bytes are those that open a JPEG, so the file looks right by extension and by
        // signature and fails only in what follows.
        writeFile(garbage, QByteArray("\xFF\xD8\xFF\xE0 not really a jpeg"));
        // Starts non-empty, so that a loader that clears or replaces the bitmap before it fails is
        // noticed.
        QImage bitmap = picture(3, 3);
        QString error;
        QVERIFY(!LoadImageToBitmap(bitmap, false, garbage, nullptr, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(bitmap, picture(3, 3));
        QVERIFY(!LoadImageToBitmap(bitmap, false, m_dir.filePath("missing.png")));
    }

    // Paletted files come back as Indexed8 with the file's depth reported.
    void loadsPalettedFiles()
    {
        QImage indexed(8, 8, QImage::Format_Indexed8);
        QList<QRgb> palette;
        for (int i = 0; i < 16; ++i)
            palette.append(qRgb(i * 16, 0, 255 - i * 16));
        // The colour table must be in place before setPixel, which rejects an index that the table
        // does not have.
        indexed.setColorTable(palette);
        for (int i = 0; i < 64; ++i)
            indexed.setPixel(i % 8, i / 8, uint(i % 16));
        const QString fileName = m_dir.filePath("sixteen.bmp");
        QVERIFY(SaveGraphicToFile(Imaging::Picture::fromImage(indexed), fileName));
        QImage bitmap;
        int fileBits = 0;
        QVERIFY(LoadImageToBitmap(bitmap, false, fileName, &fileBits));
        QCOMPARE(bitmap.format(), QImage::Format_Indexed8);
        // The file's depth and the depth in memory differ: 16 colours take 4 bits in the file,
        // while Indexed8 spends a byte on a pixel.
        QCOMPARE(fileBits, 4);
        QCOMPARE(bitmap.convertToFormat(QImage::Format_RGB32), indexed.convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_GUILESS_MAIN(KovexGraphicTest)
#include "tst_kovexgraphic.moc"
