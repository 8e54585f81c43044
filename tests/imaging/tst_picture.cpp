/*
 * Checks pictures through full trips to disk and back, and checks that a save which fails leaves
 * the earlier file as it was. Sources are generated in memory, saved by Picture, then read again
 * by Picture and, in the round trips, by Qt as an independent witness. Lossless formats are
 * compared pixel by pixel and JPEG by its mean error. One test lowers the file size limit of the
 * whole process to make a write break off, and a guard object puts the limit back.
 */
#include "imaging/picture.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using Imaging::Picture;

namespace
{

// A few flat colours: every lossless writer must give them back exactly.
QImage flatColours(int width = 40, int height = 30)
{
    // The colours form blocks 7 pixels wide and 5 high, stepping through the six entries along
    // both axes. At x = 20, y = 12 the index is (2 + 2) % 6 = 4, which is black.
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb colours[]
        = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(250, 250, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[(x / 7 + y / 5) % 6]);
    }
    return image;
}

// 4096 colours: too many for a GIF palette.
QImage gradient(int size = 64)
{
    // Red depends on x alone and green on y alone, so at the default size no two pixels share a
    // colour. The size must be at least 2, because size - 1 is a divisor.
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (size - 1), y * 255 / (size - 1), (x + y) * 255 / (2 * size - 2)));
    }
    return image;
}

// Incompressible pixels, so that the encoded file is large.
QImage noise(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The unsigned product wraps modulo 2^32, which is well defined, and the fixed start
            // value gives the same picture on each run. Shifting by 8 drops the low bits, the
            // least random ones of such a generator, and leaves 24 bits of colour.
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state >> 8);
        }
    }
    return image;
}

// The number of colours must lie between 1 and 256. Since 37 is odd, the red values alone already
// make the palette entries distinct. From i = 20 on the blue term is negative, for example 255 -
// 260 = -5, and qRgb keeps its low eight bits, 251. The default 32x24 pixels run through the
// indices in order, so even a palette of 200 is used in full.
QImage paletted(int colours, int width = 32, int height = 24)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.append(qRgb((i * 37) % 256, (i * 91) % 256, (255 - i * 13) % 256));
    image.setColorTable(palette);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint((x + y * width) % colours));
    }
    return image;
}

// Converting both sides to RGB32 makes an indexed picture comparable with a true-colour one,
// whatever the order of its palette. Pictures of different size compare as unequal.
bool samePixels(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// The result is the average difference per colour channel, from 0 to 255: if one channel is off by
// 6 in every pixel and the others match, it is 2.0. The loops follow the size of the first
// picture, so both must have the same size and must not be empty.
double meanError(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

// Returns an empty array when the file cannot be opened, so a file that has disappeared fails a
// comparison with its former, non-empty bytes.
QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// As the checks return from this helper alone, a caller goes on even after a failed write, with
// the failure already recorded.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Lowers the largest file this process may write, so that a write fails half-way.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, not just for the picture writer, so keep the object's
    // scope as small as possible.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Must come before the limit is lowered. By default SIGXFSZ ends the process; once it is
        // ignored, a write past the limit returns an error that the writer can report.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Lowering the soft limit alone keeps the hard limit where it was, so the destructor may
        // raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handler does; in the other order there would be a
        // moment in which an oversized write could kill the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    // False when the system refused the lower limit. A save would then simply succeed, so the
    // caller has to ask before relying on a failure.
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace

/** Reading and writing pictures by file, and what a failed write leaves behind. */
class PictureTest : public QObject
{
    Q_OBJECT

private:
    // Shared by most of the tests, so a file from one test is still there in the next; names that
    // must be missing may not be written elsewhere.
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void newPicturesHaveTheirDepth_data()
    {
        // For 1, 4 and 8 bits the palette has 2^bits entries, while 24 bits store colours directly
        // and have none.
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("paletteSize");
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("4") << 4 << 16;
        QTest::newRow("8") << 8 << 256;
        QTest::newRow("24") << 24 << 0;
    }

    void newPicturesHaveTheirDepth()
    {
        QFETCH(int, bits);
        QFETCH(int, paletteSize);
        const Picture picture(7, 5, bits);
        QCOMPARE(picture.width(), 7);
        QCOMPARE(picture.height(), 5);
        QCOMPARE(picture.bitsPerPixel(), bits);
        QCOMPARE(picture.palette().size(), paletteSize);
        // A picture that did not come from a file reports 0 here, which keeps it apart from its
        // depth in memory.
        QCOMPARE(picture.fileBitsPerPixel(), 0);
        QCOMPARE(picture.image().pixel(3, 3), qRgb(0, 0, 0));
        QVERIFY(Picture().isEmpty());
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QImage>("image");
        // False for JPEG, which is lossy: those rows are judged by mean error, and use the smooth
        // gradient rather than hard-edged blocks, which JPEG reproduces less well.
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("bitsPerPixel"); // of the picture read back
        QTest::addColumn<int>("fileBitsPerPixel");
        QTest::newRow("png 24") << "png" << flatColours() << true << 24 << 24;
        QTest::newRow("bmp 24") << "bmp" << flatColours() << true << 24 << 24;
        QTest::newRow("BMP upper-case extension") << "BMP" << flatColours() << true << 24 << 24;
        QTest::newRow("dib") << "dib" << flatColours() << true << 24 << 24;
        QTest::newRow("tif 24") << "tif" << flatColours() << true << 24 << 24;
        QTest::newRow("jpg 24") << "jpg" << gradient() << false << 24 << 24;
        QTest::newRow("jpeg 24") << "jpeg" << gradient() << false << 24 << 24;
        // A colour table of 3 bits is held as 4 bits, as by a decoder of 1, 4, 8 and more bits.
        QTest::newRow("gif few colours") << "gif" << flatColours() << true << 4 << 4;
        QTest::newRow("png 8") << "png" << paletted(200) << true << 8 << 8;
        QTest::newRow("bmp 8") << "bmp" << paletted(200) << true << 8 << 8;
        QTest::newRow("gif 8") << "gif" << paletted(200) << true << 8 << 8;
        QTest::newRow("bmp 4") << "bmp" << paletted(16) << true << 4 << 4;
        QTest::newRow("gif 4") << "gif" << paletted(16) << true << 4 << 4;
        QTest::newRow("bmp 1") << "bmp" << paletted(2) << true << 1 << 1;
        QTest::newRow("png 1") << "png" << paletted(2) << true << 1 << 1;
    }

    void roundTrips()
    {
        QFETCH(QString, extension);
        QFETCH(QImage, image);
        QFETCH(bool, exact);
        QFETCH(int, bitsPerPixel);
        QFETCH(int, fileBitsPerPixel);

        // Rows with the same extension write to the same name, so later rows also save over the
        // picture of an earlier one.
        const QString fileName = m_dir.filePath(QStringLiteral("round.") + extension);
        const Picture source = Picture::fromImage(image);
        QVERIFY2(source.save(fileName), qPrintable(source.errorString()));

        // Qt reads what we wrote, whatever the writer was.
        QImageReader reader(fileName);
        // The format is found from the bytes alone, so an extension such as dib plays no part in
        // whether Qt can read the file.
        reader.setDecideFormatFromContent(true);
        // An error shared by Picture's writer and reader could cancel itself out in a round trip;
        // a second reader exposes it.
        const QImage witness = reader.read();
        QVERIFY2(!witness.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(witness.size(), image.size());

        Picture loaded;
        QVERIFY2(loaded.load(fileName), qPrintable(loaded.errorString()));
        QCOMPARE(loaded.width(), image.width());
        QCOMPARE(loaded.height(), image.height());
        QCOMPARE(loaded.bitsPerPixel(), bitsPerPixel);
        QCOMPARE(loaded.fileBitsPerPixel(), fileBitsPerPixel);
        // Depths 1 and 4 are held as Indexed8 too, so the depth has to be asked of the picture and
        // not derived from the image format.
        QCOMPARE(loaded.image().format(), bitsPerPixel == 24 ? QImage::Format_RGB32 : QImage::Format_Indexed8);
        // The bound is an upper one, as a palette may be shorter than its depth allows: 4 bits
        // permit 16 entries, and 24 bits permit none.
        QVERIFY(loaded.palette().size() <= (bitsPerPixel == 24 ? 0 : 1 << bitsPerPixel));
        if (exact)
            QVERIFY(samePixels(loaded.image(), image));
        else
            QVERIFY2(meanError(loaded.image(), image) < 4.0,
                     qPrintable(QString::number(meanError(loaded.image(), image))));
    }

    // A grey 8-bit picture stays grey through JPEG, and comes back 8 bits.
    void greyJpeg()
    {
        // Entry i of the table is the grey level i, so the index x * 8 is also the brightness,
        // from 0 at the left to 248 at the right.
        QImage grey(32, 32, QImage::Format_Indexed8);
        QList<QRgb> ramp;
        for (int i = 0; i < 256; ++i)
            ramp.append(qRgb(i, i, i));
        grey.setColorTable(ramp);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                grey.setPixel(x, y, uint(x * 8));
        }
        const QString fileName = m_dir.filePath("grey.jpg");
        QVERIFY(Picture::fromImage(grey).save(fileName));
        Picture loaded;
        QVERIFY(loaded.load(fileName));
        QCOMPARE(loaded.fileBitsPerPixel(), 8);
        QCOMPARE(loaded.bitsPerPixel(), 8);
        QVERIFY(meanError(loaded.image(), grey) < 3.0);
    }

    // More than 256 colours are reduced for GIF; Qt reads the result back close to the source.
    void gifReducesColours()
    {
        const QImage source = gradient();
        const QString fileName = m_dir.filePath("many.gif");
        const Picture picture = Picture::fromImage(source);
        // Confirms the premise: the source is not paletted, so saving it as GIF has to reduce the
        // colours.
        QCOMPARE(picture.bitsPerPixel(), 24);
        QVERIFY2(picture.save(fileName), qPrintable(picture.errorString()));

        const QImage back = QImage(fileName).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(back.size(), source.size());
        QSet<QRgb> colours;
        for (int y = 0; y < back.height(); ++y) {
            for (int x = 0; x < back.width(); ++x)
                colours.insert(back.pixel(x, y));
        }
        QVERIFY(colours.size() <= 256);
        // The lower bound rules out a crude reduction that would still satisfy the limit of 256.
        QVERIFY(colours.size() > 64);
        QVERIFY2(meanError(back, source) < 6.0, qPrintable(QString::number(meanError(back, source))));
        Picture loaded;
        QVERIFY(loaded.load(fileName));
        // More than 64 colours need a table of at least 7 bits, and the next depth after 4 is 8.
        QCOMPARE(loaded.fileBitsPerPixel(), 8);
    }

    void replacesAnOlderFile()
    {
        const QString fileName = m_dir.filePath("replace.png");
        // The old content is not a PNG, so a successful load proves that the save replaced it.
        writeFile(fileName, "an older file of that name");
        QVERIFY(Picture::fromImage(flatColours()).save(fileName));
        Picture loaded;
        QVERIFY(loaded.load(fileName));
        QVERIFY(samePixels(loaded.image(), flatColours()));
    }

    // Every failed write is reported, and the file that was there keeps its bytes.
    void aFailedSaveLeavesTheOriginal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("emptyPicture");
        // Two causes are covered: the first two rows have a sound picture but no writer to match
        // the name, the last two a known extension but nothing to write.
        QTest::newRow("no writer for the extension") << "old.xyz" << false;
        QTest::newRow("no extension") << "old" << false;
        QTest::newRow("empty picture, png") << "old.png" << true;
        QTest::newRow("empty picture, gif") << "old.gif" << true;
    }

    void aFailedSaveLeavesTheOriginal()
    {
        QFETCH(QString, name);
        QFETCH(bool, emptyPicture);
        const QString fileName = m_dir.filePath(name);
        const QByteArray original = "original bytes";
        writeFile(fileName, original);
        const Picture picture = emptyPicture ? Picture() : Picture::fromImage(flatColours());
        // save() can be called on a const Picture and still leaves its message there, to be read
        // through errorString().
        QVERIFY(!picture.save(fileName));
        QVERIFY(!picture.errorString().isEmpty());
        QCOMPARE(contents(fileName), original);
    }

    void aMissingFolderFails()
    {
        const Picture picture = Picture::fromImage(flatColours());
        // PNG and GIF are both tried; the error text is read after the second attempt.
        QVERIFY(!picture.save(m_dir.filePath("no/such/folder/a.png")));
        QVERIFY(!picture.save(m_dir.filePath("no/such/folder/a.gif")));
        QVERIFY(!picture.errorString().isEmpty());
    }

    // The disk fills up half-way through the write: the original is untouched
    // and no temporary file is left beside it.
    void aWriteThatFailsHalfWayLeavesTheOriginal_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << "png";
        QTest::newRow("bmp") << "bmp";
        QTest::newRow("gif") << "gif";
    }

    void aWriteThatFailsHalfWayLeavesTheOriginal()
    {
        QFETCH(QString, extension);
        // A directory of its own lets the last check compare the complete file list, which the
        // files of other tests in m_dir would upset.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fileName = dir.filePath("photo." + extension);
        const Picture original = Picture::fromImage(flatColours(8, 8));
        QVERIFY(original.save(fileName));
        const QByteArray before = contents(fileName);
        // The original has to fit below the limit used later, or its own size could confuse the
        // result. As BMP, 8x8 pixels take 192 bytes plus headers.
        QVERIFY(before.size() < 4096);

        // Must be far above the limit in any of the formats: noise barely compresses, and as BMP
        // its pixels alone take 256 * 256 * 3 = 196608 bytes. It is built before the limit
        // applies.
        const Picture big = Picture::fromImage(noise(256));
        bool saved = true;
        {
            // The inner block ends the limit before the checks run, so neither they nor the test
            // log work under it. QSKIP returns from the function, and the destructor restores the
            // limit on that path as well.
            FileSizeLimit limit(4096);
            if (!limit.active())
                QSKIP("cannot limit the file size here");
            saved = big.save(fileName);
        }
        QVERIFY(!saved);
        QVERIFY(!big.errorString().isEmpty());
        QCOMPARE(contents(fileName), before);
        // Exactly one name may remain: a second would be a leftover of the broken write, none
        // would mean the original was lost.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"photo." + extension});
    }

    void loadFailures()
    {
        Picture picture = Picture::fromImage(flatColours());
        QVERIFY(!picture.load(m_dir.filePath("missing.png")));
        QVERIFY(!picture.errorString().isEmpty());
        const QString garbage = m_dir.filePath("garbage.jpg");
        // A hundred letters x carry no picture signature, so the .jpg extension alone must not
        // make the load succeed. The zero-byte file below covers the case where there is nothing
        // to inspect at all.
        writeFile(garbage, QByteArray(100, 'x'));
        QVERIFY(!picture.load(garbage));
        const QString empty = m_dir.filePath("empty.png");
        writeFile(empty, QByteArray());
        QVERIFY(!picture.load(empty));
    }

    void listsItsWriters()
    {
        const QStringList extensions = Picture::writableExtensions();
        // The list holds lower-case names without a dot, and spellings of one format, such as tif
        // and tiff, are separate entries. On failure the message names the missing extension.
        for (const char *extension : {"bmp", "dib", "gif", "jpg", "jpeg", "png", "tif", "tiff", "pbm", "pgm", "ppm"})
            QVERIFY2(extensions.contains(QLatin1String(extension)), extension);
        QVERIFY(!extensions.contains("xyz"));
    }
};

// Starts a QCoreApplication, so no display is needed. The moc output is included below because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(PictureTest)
#include "tst_picture.moc"
