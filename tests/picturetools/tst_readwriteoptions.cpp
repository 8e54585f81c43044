/*
 * Checks that one process-wide set of read/write options steers how pictures are saved and loaded,
 * and that a dialog form converts to and from that set. Tests build a synthetic picture, change a
 * local options value, install it with setReadWriteOptions, and only then save or load, because
 * the writers and readers take no options argument. Results are judged from the raw file bytes,
 * from external command-line tools and by loading the file again. The installed options outlive a
 * test function, so they are reset before each one.
 */
#include "imaging/picture.h"
#include "imaging/readwriteoptions.h"
#include "picturetools/bitmap.h"
#include "picturetools/palettes.h"
#include "picturetools/readwriteoptionsform.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace PictureTools;
using Imaging::ReadWriteOptions;

namespace
{

// A gradient whose red runs from 0 at the left edge to 255 at the right, and green likewise from
// top to bottom. Both sizes must be at least 2, since w - 1 and h - 1 are divisors.
Bitmap photo(int w, int h)
{
    Bitmap b = Bitmap::make(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            b.image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x * y) % 256));
    }
    return b;
}

// An 8-bit picture, so setPixel stores a palette index and not a colour. The index at (5, 3) is 5
// * 9 + 3 = 48, which the TIFF test expects to get back as a grey level; further right the sum
// passes 255 and wraps.
Bitmap greyPicture(int w, int h)
{
    Bitmap b = Bitmap::make(w, h, 8);
    b.image.setColorTable(namedPalette(NamedPalette::pGray256));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            b.image.setPixel(x, y, uint((x * 9 + y) % 256));
    }
    return b;
}

// A file that cannot be opened gives the same empty array as an empty file, so the tests verify
// that the save succeeded before they look at the bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The output of one of Debian's image tools, or a skip when it is not installed.
#define RUN_TOOL(output, tool, args)                                                                                   \
    QString output;                                                                                                    \
    do {                                                                                                               \
        const QString found = QStandardPaths::findExecutable(QStringLiteral(tool));                                    \
        if (found.isEmpty())                                                                                           \
            QSKIP(tool " is not installed");                                                                           \
        QProcess process;                                                                                              \
        process.start(found, args);                                                                                    \
        QVERIFY(process.waitForFinished(60000));                                                                       \
        output = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());             \
        QVERIFY2(process.exitCode() == 0, qPrintable(output));                                                         \
    } while (false)

} // namespace

/** The process-wide read/write options, their dialog's write-back, and the writers that follow them. */
class ReadWriteOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. Without it, a quality or
    // gamma left by one test would change the files written by the next.
    void init() { Imaging::setReadWriteOptions(ReadWriteOptions()); }

    void freshDefaults()
    {
        // The form holds button indexes and edit texts rather than the option values themselves,
        // so the numbers below are positions within a group, not TIFF or JPEG codes.
        const ReadWriteOptionsForm form = ReadWriteOptionsForm::fill(Imaging::readWriteOptions());
        QCOMPARE(form.jpegReadDct, 1); // integer precise
        QCOMPARE(form.jpegWriteDct, 2); // floating point
        QCOMPARE(form.jpegQuality, QStringLiteral("80"));
        QVERIFY(!form.jpegProgressive);
        QCOMPARE(form.tiffCompression, 0);
        QCOMPARE(form.tiffTrueColour, 0);
        QCOMPARE(form.tiffGrey, 0);
        QCOMPARE(form.tiffByteOrder, 0);
        QCOMPARE(form.tiffResolutionUnit, 1);
        // Numerator and denominator are separate edit fields; joining them checks both at once and
        // shows the pair on failure.
        QCOMPARE(form.tiffHorizontalNumerator + QLatin1Char('/') + form.tiffHorizontalDenominator,
                 QStringLiteral("300/1"));
        QCOMPARE(form.tiffVerticalNumerator + QLatin1Char('/') + form.tiffVerticalDenominator, QStringLiteral("300/1"));
        QVERIFY(form.writeGamma);
        QCOMPARE(form.screenGamma, QStringLiteral("1.8"));
        QVERIFY(form.gammaCorrectionOnRead);
        QVERIFY(!form.pnmBinary); // "Write ASCII"
    }

    // The form is written field by field into the options, stopping at the first text that cannot
    // be read. What was written before that point stays, so a failed write-back leaves the options
    // partly updated, and the returned error names the edit field.
    void writeBackStopsAtAFieldThatDoesNotRead()
    {
        ReadWriteOptions options;
        ReadWriteOptionsForm form = ReadWriteOptionsForm::fill(options);
        form.jpegWriteDct = 0;
        // The fields changed after this one all differ from the defaults, so any of them being
        // written despite the error would show.
        form.jpegQuality = QStringLiteral("abc");
        form.jpegProgressive = true;
        form.tiffCompression = 1;
        form.pnmBinary = true;
        const WriteBackError error = writeBack(form, options);
        QCOMPARE(error.field, QStringLiteral("JPEGWQualityEdit"));
        // The encoding method was written before the quality; nothing after it.
        QCOMPARE(options.jpegWriteDct, Imaging::JpegDctMethod::IntegerFast);
        QCOMPARE(options.jpegQuality, quint8(80));
        QVERIFY(!options.jpegProgressive);
        // This 1 is the stored default, not the form's index 1. Index 1 turns into 32773 once a
        // write-back gets that far, as the next call shows.
        QCOMPARE(options.tiffCompression, 1);
        QVERIFY(!options.pnmBinary);

        // The quality is kept in one byte.
        form.jpegQuality = QStringLiteral("300");
        QVERIFY(writeBack(form, options).ok());
        // 300 does not fit in a quint8 and keeps its low byte: 300 - 256 = 44. No error is
        // reported for it.
        QCOMPARE(options.jpegQuality, quint8(44));
        QCOMPARE(options.tiffCompression, 32773);

        // A zero denominator is refused, not divided by; a group with nothing checked is left alone.
        form.tiffVerticalDenominator = QStringLiteral("0");
        form.tiffByteOrder = -1;
        // Starting from 1 makes it visible if the -1 were copied over or the option fell back to
        // 0.
        options.tiffByteOrder = 1;
        QCOMPARE(writeBack(form, options).field, QStringLiteral("TIFFResVertDEdit"));
        QCOMPARE(options.tiffVerticalDenominator, quint32(1));
        QCOMPARE(options.tiffByteOrder, 1);
        form.tiffVerticalDenominator = QStringLiteral("1");
        // A comma is accepted as the decimal separator here. The options held another gamma
        // before, so 2.2 can only have come from this text.
        form.screenGamma = QStringLiteral("2,2");
        QVERIFY(writeBack(form, options).ok());
        QCOMPARE(options.screenGamma, 2.2);
    }

    void jpegQualityAndProgressive()
    {
        QTemporaryDir dir;
        const Imaging::Picture picture = photo(64, 48).toPicture();
        ReadWriteOptions options;
        // The cast wraps to 44, so q300.jpg and q44.jpg are written with equal settings and must
        // match byte for byte.
        options.jpegQuality = quint8(300);
        Imaging::setReadWriteOptions(options);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("q300.jpg"))));
        options.jpegQuality = 44;
        Imaging::setReadWriteOptions(options);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("q44.jpg"))));
        options.jpegQuality = 95;
        Imaging::setReadWriteOptions(options);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("q95.jpg"))));
        const QByteArray q44 = fileBytes(dir.filePath(QStringLiteral("q44.jpg")));
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("q300.jpg"))), q44);
        // The same picture at a higher quality needs more bytes, which shows that the option
        // reaches the encoder.
        QVERIFY(fileBytes(dir.filePath(QStringLiteral("q95.jpg"))).size() > q44.size());
        // FF C0 is the marker that opens a baseline frame. Inside entropy-coded data JPEG follows
        // each FF data byte with 00, so the pair does not turn up there by chance.
        QVERIFY(q44.contains("\xff\xc0")); // baseline

        // The quality of 95 stays in the options; only the frame type changes from here on.
        options.jpegProgressive = true;
        Imaging::setReadWriteOptions(options);
        const QString progressive = dir.filePath(QStringLiteral("progressive.jpg"));
        QVERIFY(picture.save(progressive));
        QVERIFY(fileBytes(progressive).contains("\xff\xc2")); // SOF2
        // djpeg writes its picture to standard output unless told otherwise, and the macro
        // collects that stream together with standard error, so the picture goes to /dev/null and
        // only the trace remains. The argument list is in parentheses because the preprocessor
        // would otherwise split it at its commas. If the tool is absent, QSKIP leaves the whole
        // test function, so the reading checks below do not run either.
        RUN_TOOL(decoded, "djpeg",
                 (QStringList{QStringLiteral("-verbose"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"),
                              progressive}));
        QVERIFY2(decoded.contains(QLatin1String("Start Of Frame 0xc2")), qPrintable(decoded));

        // Read back with each DCT method.
        for (auto method : {Imaging::JpegDctMethod::IntegerFast, Imaging::JpegDctMethod::FloatingPoint}) {
            options.jpegReadDct = method;
            Imaging::setReadWriteOptions(options);
            Imaging::Picture read;
            QVERIFY(read.load(progressive));
            // Only the size is compared, since the two DCT methods may round pixels differently
            // and the file is lossy anyway.
            QCOMPARE(read.image().size(), QSize(64, 48));
        }
    }

    // Saves a colour and a grey picture with every TIFF choice moved off its default, then saves
    // again with default choices and a resolution in centimetres. The header bytes and the tag
    // listings of the tools show what was really written.
    void tiffOptions()
    {
        QTemporaryDir dir;
        ReadWriteOptions options;
        options.tiffCompression = 32773;
        options.tiffByteOrder = 1;
        options.tiffTrueColour = 1;
        options.tiffGrey = 1;
        options.tiffResolutionUnit = 1;
        Imaging::setReadWriteOptions(options);
        const QString colour = dir.filePath(QStringLiteral("colour.tif"));
        const QString grey = dir.filePath(QStringLiteral("grey.tif"));
        QVERIFY(photo(40, 30).toPicture().save(colour));
        QVERIFY(greyPicture(40, 30).toPicture().save(grey));
        // A TIFF file opens with its byte order mark: "MM" for big-endian, "II" for little-endian.
        QVERIFY(fileBytes(colour).startsWith("MM"));

        RUN_TOOL(dump, "tiffdump", QStringList{colour});
        QVERIFY2(dump.contains(QLatin1String("<big-endian>")), qPrintable(dump));
        RUN_TOOL(colourInfo, "tiffinfo", QStringList{colour});
        QVERIFY2(colourInfo.contains(QLatin1String("Compression Scheme: PackBits")), qPrintable(colourInfo));
        QVERIFY2(colourInfo.contains(QLatin1String("Photometric Interpretation: separated")), qPrintable(colourInfo));
        QVERIFY2(colourInfo.contains(QLatin1String("Resolution: 300, 300 pixels/inch")), qPrintable(colourInfo));
        RUN_TOOL(greyInfo, "tiffinfo", QStringList{grey});
        QVERIFY2(greyInfo.contains(QLatin1String("min-is-white")), qPrintable(greyInfo));

        // Each picture reads back with its pixels (CMYK through the reader's own conversion).
        Imaging::Picture back;
        QVERIFY2(back.load(grey), qPrintable(back.errorString()));
        // The file stores white as zero, so a grey of 48 here also shows that the reader turns the
        // scale back.
        QCOMPARE(qGray(back.image().pixel(5, 3)), 5 * 9 + 3);
        QVERIFY2(back.load(colour), qPrintable(back.errorString()));
        const QRgb c = back.image().pixel(20, 10);
        const QRgb want = photo(40, 30).pixel(20, 10);
        // Going to CMYK and back rounds each channel, hence the tolerance of 2. At (20, 10) the
        // source has red 20 * 255 / 39 = 130 and blue 20 * 10 = 200.
        QVERIFY(std::abs(qRed(c) - qRed(want)) <= 2 && std::abs(qBlue(c) - qBlue(want)) <= 2);

        // The defaults: little-endian, uncompressed RGB, black is zero, and centimetres when asked.
        options = ReadWriteOptions();
        options.tiffResolutionUnit = 2;
        options.tiffHorizontalNumerator = 120;
        options.tiffHorizontalDenominator = 1;
        options.tiffVerticalNumerator = 240;
        // 240 / 2 gives the same 120 as 120 / 1, so the expected "120, 120" also proves that the
        // vertical denominator is used.
        options.tiffVerticalDenominator = 2;
        Imaging::setReadWriteOptions(options);
        // This replaces the earlier colour file under the same path.
        QVERIFY(photo(8, 8).toPicture().save(colour));
        QVERIFY(fileBytes(colour).startsWith("II"));
        RUN_TOOL(plainInfo, "tiffinfo", QStringList{colour});
        QVERIFY2(plainInfo.contains(QLatin1String("Compression Scheme: None")), qPrintable(plainInfo));
        QVERIFY2(plainInfo.contains(QLatin1String("Photometric Interpretation: RGB")), qPrintable(plainInfo));
        QVERIFY2(plainInfo.contains(QLatin1String("Resolution: 120, 120 pixels/cm")), qPrintable(plainInfo));
    }

    void portableFormats_data()
    {
        // QFETCH finds a column by name and type, so both must agree with the fetches in
        // portableFormats.
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QString>("kind");
        QTest::newRow("pbm ascii") << "pbm" << false << QByteArray("P1") << "PBM plain";
        QTest::newRow("pgm ascii") << "pgm" << false << QByteArray("P2") << "PGM plain";
        QTest::newRow("ppm ascii") << "ppm" << false << QByteArray("P3") << "PPM plain";
        QTest::newRow("pbm binary") << "pbm" << true << QByteArray("P4") << "PBM raw";
        QTest::newRow("pgm binary") << "pgm" << true << QByteArray("P5") << "PGM raw";
        QTest::newRow("ppm binary") << "ppm" << true << QByteArray("P6") << "PPM raw";
    }

    void portableFormats()
    {
        QFETCH(QString, extension);
        QFETCH(bool, binary);
        QFETCH(QByteArray, magic);
        QFETCH(QString, kind);
        ReadWriteOptions options;
        options.pnmBinary = binary;
        Imaging::setReadWriteOptions(options);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.") + extension);
        // Unequal sides reveal swapped dimensions. A width of 37 is no multiple of 8 either, so a
        // raw PBM row ends in a partly used byte: 37 bits take 5 bytes.
        const Bitmap source = photo(37, 11);
        QVERIFY(source.toPicture().save(path));
        const QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.startsWith(magic + '\n'));
        if (!binary) {
            // The plain PNM formats ask for lines of at most 70 characters, so the ASCII writer
            // has to break its rows.
            for (const QByteArray &line : bytes.split('\n'))
                QVERIFY(line.size() <= 70);
        }
        RUN_TOOL(info, "pnmfile", QStringList{path});
        QVERIFY2(info.contains(kind + QStringLiteral(", 37 by 11")), qPrintable(info));
        // netpbm reads the same pixels back.
        RUN_TOOL(plain, "pnmtoplainpnm", QStringList{path});
        Imaging::Picture back;
        QVERIFY(back.load(path));
        // Only PPM keeps colours; PBM and PGM are reduced to black and white or grey. The mask
        // drops the alpha byte. The pixel compared is red 30 * 255 / 36 = 212, green 178, blue
        // 210.
        if (extension == QLatin1String("ppm"))
            QCOMPARE(back.image().pixel(30, 7) & 0xffffff, source.pixel(30, 7) & 0xffffff);
    }

    void pngGamma()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gamma.png"));
        const Bitmap source = photo(30, 20);
        QVERIFY(source.toPicture().save(path));
        // gAMA = 1 / 1.8 = 0.55556, as 55556 / 100000.
        const QByteArray bytes = fileBytes(path);
        // In a PNG chunk the four data bytes follow directly after the type name, so the gamma
        // value starts at at + 4.
        const qsizetype at = bytes.indexOf("gAMA");
        QVERIFY(at > 0);
        // Hexadecimal d904 is 55556, stored with the high byte first.
        QCOMPARE(bytes.mid(at + 4, 4), QByteArray::fromHex("0000d904"));
        // Written with the screen gamma, read back unchanged.
        Imaging::Picture back;
        QVERIFY(back.load(path));
        QCOMPARE(back.image().pixel(13, 7), source.pixel(13, 7));
        // Read on a screen of another gamma, the mid tones move; without correction they stay.
        ReadWriteOptions options;
        options.screenGamma = 2.2;
        Imaging::setReadWriteOptions(options);
        QVERIFY(back.load(path));
        // Red is 15 * 255 / 29 = 131 at this pixel. A mid tone is needed, because a gamma curve
        // leaves 0 and 255 where they are.
        QVERIFY(qRed(back.image().pixel(15, 10)) != qRed(source.pixel(15, 10)));
        options.gammaCorrectionOnRead = false;
        Imaging::setReadWriteOptions(options);
        QVERIFY(back.load(path));
        QCOMPARE(back.image().pixel(15, 10), source.pixel(15, 10));
        // Without "Write Gamma" there is no gAMA chunk.
        options.writeGamma = false;
        Imaging::setReadWriteOptions(options);
        QVERIFY(source.toPicture().save(path));
        QVERIFY(!fileBytes(path).contains("gAMA"));
        // Paletted pictures stay paletted.
        Bitmap paletted = Bitmap::make(9, 9, 4);
        paletted.image.setColorTable(namedPalette(NamedPalette::pSys16));
        // In a 4-bit picture this stores palette index 9, which the last check expects to be pure
        // red.
        paletted.image.setPixel(3, 3, 9);
        QVERIFY(paletted.toPicture().save(path));
        QVERIFY(back.load(path));
        QCOMPARE(back.bitsPerPixel(), 4);
        QCOMPARE(back.image().pixel(3, 3), qRgb(255, 0, 0));
    }
};

// Starts the tests with a core application only, so no display is needed. The generated moc code
// has to be included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ReadWriteOptionsTest)
#include "tst_readwriteoptions.moc"
