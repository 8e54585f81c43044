/*
 * Checks how pictures of many formats are decoded, scaled to a thumbnail and stored as a BMP or
 * JPEG stream. Helpers build small pictures as encoded bytes, mostly two flat halves, so a test
 * knows beforehand what colour belongs where. A typical test passes such bytes, or a file written
 * into the shared temporary directory, to the thumbnail maker, then decodes the resulting stream
 * and compares sizes, depths and sample pixels. Qt Test calls initTestCase first, and runs a test
 * with a _data companion once per row, fetching the columns by name. Other tests go straight to
 * the decoder, the scaler or the display loader.
 */
#include "coretexts/coretexts.h"
#include "imaging/decoder.h"
#include "imaging/displaypicture.h"
#include "imaging/fitsize.h"
#include "imaging/jpegcodec.h"
#include "imaging/picture.h"
#include "imaging/picturesize.h"
#include "imaging/thumbnail.h"

#include "picturefixtures.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <jpeglib.h>

using namespace Imaging;
using namespace PictureFixtures;

namespace
{

// Compares channel by channel and leaves alpha out. The wide default leaves room for JPEG loss and
// palette reduction while still telling the fixture colours apart: red and blue differ by far more
// than 48 in two channels.
bool near(QRgb a, QRgb b, int tolerance = 48)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The depth sits at byte 28: 14 bytes of file header, then 14 into the info header. A stream that
// is too short or has no BM signature gives 0, which matches no expected depth, so an empty stream
// fails a comparison instead of being read past its end.
int bmpBits(const QByteArray &stream)
{
    return stream.size() >= 30 && stream.startsWith("BM") ? qFromLittleEndian<quint16>(stream.constData() + 28) : 0;
}

// The number of palette entries in use is at byte 46, 32 bytes into the info header. It is
// returned as stored, and in a BMP a 0 there stands for the full palette of the depth. A stream
// too short to hold the field gives -1.
int bmpColoursUsed(const QByteArray &stream)
{
    return stream.size() >= 50 ? int(qFromLittleEndian<quint32>(stream.constData() + 46)) : -1;
}

// Builds the text for a failed pixel check; the colour is printed as eight hexadecimal digits,
// alpha first, padded with zeros.
QString describe(const QImage &image, int x, int y)
{
    return QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16, QLatin1Char('0'));
}

// A bottom-up 32-bit BI_RGB BMP of image whose fourth bytes are fourth.
QByteArray bmp32(const QImage &image, quint8 fourth)
{
    QByteArray bytes = bmp(image.width(), image.height(), 32);
    // The start of the pixels is read from the file header instead of being assumed, so this keeps
    // working if bmp() writes a header of another length.
    const qsizetype offset = qFromLittleEndian<quint32>(bytes.constData() + 10);
    for (int y = 0; y < image.height(); ++y) {
        // Rows are stored bottom-up, so picture row 0 goes last: with a height of 20 it lands at
        // row 19 of the data. At 4 bytes a pixel a row is already a multiple of 4 bytes and needs
        // no padding.
        char *row = bytes.data() + offset + qsizetype(image.height() - 1 - y) * image.width() * 4;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            row[4 * x] = char(qBlue(c));
            row[4 * x + 1] = char(qGreen(c));
            row[4 * x + 2] = char(qRed(c));
            row[4 * x + 3] = char(fourth);
        }
    }
    return bytes;
}

// An uncompressed TGA without footer, top-down, of the given type (2 true
// colour, 3 grey), pixel depth and alpha bits, with the pixels given.
QByteArray tgaRaw(int type, int depth, int alphaBits, int width, int height, const QByteArray &pixels)
{
    // The header has to come to 18 bytes, since the pixels follow straight after it: three single
    // bytes, five of colour map data, four 16-bit numbers, then depth and descriptor. The caller
    // must pass exactly width x height x depth / 8 bytes, as nothing here checks it.
    QByteArray bytes;
    bytes.append(char(0));
    bytes.append(char(0));
    bytes.append(char(type));
    bytes.append(QByteArray(5, 0)); // no colour map
    append16(bytes, 0);
    append16(bytes, 0);
    append16(bytes, quint32(width));
    append16(bytes, quint32(height));
    bytes.append(char(depth));
    // The low four bits of the descriptor hold the number of alpha bits, and bit 5 puts the first
    // row at the top: 8 alpha bits give 0x28.
    bytes.append(char(0x20 | alphaBits)); // top-left origin
    return bytes + pixels;
}

// Left half transparent (stored as transparentColour), right half opaque blue.
QImage halfTransparent(int width, int height, QRgb transparentColour, int alpha = 0)
{
    // The format must not be premultiplied. With premultiplied alpha a pixel of alpha 0 would lose
    // its colour, and the tests need that hidden colour to be in the file to prove that it does
    // not show through.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           x < width / 2 ? qRgba(qRed(transparentColour), qGreen(transparentColour),
                                                 qBlue(transparentColour), alpha)
                                         : blue);
    }
    return image;
}

// Two indexed halves, palette entries 0 (left) and 1 (right).
QImage indexedHalves(int width, int height, const QList<QRgb> &palette)
{
    // On an indexed image setPixel takes a palette index, not a colour, so the palette must be set
    // and hold at least two entries before the loop runs.
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(palette);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? 0 : 1);
    }
    return image;
}

// A bottom-up 32-bit BI_BITFIELDS BMP of image with a 56-byte
// BITMAPV3INFOHEADER: the colour masks and an alpha mask inside the header.
QByteArray bmpV3(const QImage &image)
{
    const int width = image.width(), height = image.height();
    // The pixels start at byte 70. The 56 bytes of the info header are the usual 40 plus four
    // masks of 4 bytes, so no separate mask table stands between the header and the pixels.
    const int offset = 14 + 56;
    QByteArray bytes("BM");
    append32(bytes, quint32(offset + width * height * 4));
    append32(bytes, 0);
    append32(bytes, quint32(offset));
    append32(bytes, 56);
    append32(bytes, quint32(width));
    append32(bytes, quint32(height));
    append16(bytes, 1);
    append16(bytes, 32);
    append32(bytes, 3); // BI_BITFIELDS
    append32(bytes, quint32(width * height * 4));
    append32(bytes, 2835);
    append32(bytes, 2835);
    append32(bytes, 0);
    append32(bytes, 0);
    // The masks for red, green, blue and alpha, in the order the header wants them. They match the
    // layout of QRgb, so the pixels below can be written as they are, with alpha forced to 255.
    append32(bytes, 0x00FF0000);
    append32(bytes, 0x0000FF00);
    append32(bytes, 0x000000FF);
    append32(bytes, 0xFF000000);
    // Counts down because the positive height in the header declares a bottom-up picture.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            append32(bytes, image.pixel(x, y) | 0xFF000000u);
    }
    return bytes;
}

// A 16-bit RGB PNG with a tRNS colour key: the left half in the key's
// colour (see-through), the right half opaque middle grey.
QByteArray png16WithColourKey(int width, int height)
{
    // Three 16-bit samples, 0x1234, 0x5678 and 0x9ABC. The same six bytes serve as a pixel and as
    // the tRNS chunk, which for true colour also holds one 16-bit sample per channel, so the left
    // half matches the key exactly. The right half's 0x8080 is 128 at 8 bits.
    const QByteArray key("\x12\x34\x56\x78\x9A\xBC", 6);
    QByteArray row;
    for (int x = 0; x < width; ++x)
        row.append(x < width / 2 ? key : QByteArray("\x80\x80\x80\x80\x80\x80", 6));
    return png(width, height, 2, 16, QList<QByteArray>(height, row), {}, key);
}

// A CMYK JPEG of two halves, red and blue, written as Adobe writes CMYK:
// inverted (255 no ink), with or without its APP14 marker.
QByteArray cmykJpeg(int width, int height, bool adobeMarker)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler has to be in place before the compressor is created, because creation can
    // already report errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output itself and may replace the buffer as it grows. Pointer and size
    // are final only after jpeg_finish_compress, and the memory then belongs to the caller.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults depend on the input colour space, so that has to be set first.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_CMYK);
    // Must come after jpeg_set_colorspace, which switches the Adobe marker on for CMYK. Set any
    // earlier, the flag would be overwritten and the variant without a marker would carry one
    // after all.
    info.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    // Red is magenta and yellow ink, blue cyan and magenta; inverted.
    QByteArray row;
    // Four bytes a pixel in the order cyan, magenta, yellow, black. Red needs full magenta and
    // yellow, so inverted it is 255, 0, 0, 255; blue needs full cyan and magenta, giving 0, 0,
    // 255, 255.
    for (int x = 0; x < width; ++x)
        row.append(x < width / 2 ? QByteArray("\xFF\x00\x00\xFF", 4) : QByteArray("\x00\x00\xFF\xFF", 4));
    // jpeg_write_scanlines advances next_scanline, which ends the loop. The same row is written
    // each time, as the picture does not change from top to bottom.
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copies the data, so the buffer can be released right after. It came from malloc inside
    // libjpeg and therefore goes back through free, not delete.
    const QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

} // namespace

/** Thumbnails of every picture format: sizes, colour classes, palette reduction, damaged files. */
class ThumbnailTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the run and removed with the object. File names are not made unique:
    // a test that writes a name again replaces the earlier content, as each format row does with
    // its picture file.
    QTemporaryDir m_dir;

    // A failed write gives just a warning, since a helper that returns a value cannot use QVERIFY;
    // the test then fails when it reads the path. The file is closed on return, so its content is
    // on disk before the caller uses it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase()
    {
        // Qt Test runs this once before the tests and skips them all if it fails, so none runs
        // without a directory or with messages in another language.
        QVERIFY(m_dir.isValid());
        // The messages checked below are the English ones.
        QVERIFY(CoreTexts::setEnglish(true));
    }

    void sizes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("thumbnail");
        // The scale is a whole percentage, cut down: 100 / 640 is 15.6 %, so 15 %. That would be
        // 96 x 72, yet 95 x 71 is the result expected. The rows pin such one-lower results next to
        // those that come out even, like 4000 x 3000 at 2 % giving 80 x 60, so a tidier formula
        // would be noticed here.
        QTest::newRow("640 x 480: 15 %, one pixel under") << 100 << QSize(640, 480) << QSize(95, 71);
        QTest::newRow("100 x 300: 33 %") << 100 << QSize(100, 300) << QSize(33, 99);
        QTest::newRow("4000 x 3000: 2 %") << 100 << QSize(4000, 3000) << QSize(80, 60);
        QTest::newRow("1920 x 1080: 5 %, one pixel under") << 100 << QSize(1920, 1080) << QSize(95, 54);
        QTest::newRow("exactly the box") << 100 << QSize(100, 100) << QSize(100, 100);
        QTest::newRow("smaller keeps its size") << 100 << QSize(40, 7) << QSize(40, 7);
        // One pixel over the box is enough to scale both sides: 99 % of 101 x 10 is 99.99 x 9.9,
        // cut to 99 x 9.
        QTest::newRow("one side over") << 100 << QSize(101, 10) << QSize(99, 9);
        QTest::newRow("empty") << 100 << QSize(0, 0) << QSize(0, 0);
        QTest::newRow("box 160") << 160 << QSize(640, 480) << QSize(159, 119);
    }

    void sizes()
    {
        QFETCH(int, box);
        QFETCH(QSize, source);
        QFETCH(QSize, thumbnail);
        QCOMPARE(thumbnailSize(box, source.width(), source.height()), thumbnail);
    }

    // One row per extension of the folder mask, each file made here.
    void readsEveryFormat_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("colorClass");
        QTest::addColumn<QRgb>("left"); // at a quarter of the width, half the height
        QTest::addColumn<QRgb>("right"); // at three quarters

        // The halves meet at the middle column while the samples are taken at a quarter and three
        // quarters of the width, so neither averaging nor JPEG blocks at the border can blur a
        // sampled pixel.
        const QImage rb = halves(240, 120, red, blue);
        // The conversions decide what the encoders write: one bit a pixel for PBM and one grey
        // channel for PGM and the grey JPEG, which is where the expected depths of 1 and 8 come
        // from.
        QImage mono = halves(240, 120, black, white).convertToFormat(QImage::Format_Mono);
        QImage grey
            = halves(240, 120, qRgb(40, 40, 40), qRgb(200, 200, 200)).convertToFormat(QImage::Format_Grayscale8);
        QImage icon = halves(64, 48, red, blue);
        QByteArray gif;
        {
            // Qt reads GIF but does not write it, so this fixture is saved through Picture and
            // read back. A failing QVERIFY leaves this function before any row has been added.
            const QString path = m_dir.filePath("fixture.gif");
            QVERIFY(Picture::fromImage(rb).save(path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            gif = file.readAll();
        }
        const QByteArray jpeg = encodedByQt(rb, "JPEG");
        const QSize wide(240, 120);
        // The extensions dib, jpeg and jif get the same kind of data as bmp and jpg. What these
        // rows add is that the extension is accepted and gives the same depth and colour class.
        QTest::newRow("bmp") << "bmp" << encodedByQt(rb, "BMP") << wide << 24 << "16000000" << red << blue;
        QTest::newRow("dib") << "dib" << encodedByQt(rb, "BMP") << wide << 24 << "16000000" << red << blue;
        QTest::newRow("gif") << "gif" << gif << wide << 1 << "2" << red << blue;
        QTest::newRow("jpg") << "jpg" << jpeg << wide << 24 << "16000000" << red << blue;
        QTest::newRow("jpeg") << "jpeg" << jpeg << wide << 24 << "16000000" << red << blue;
        QTest::newRow("jif") << "jif" << jpeg << wide << 24 << "16000000" << red << blue;
        QTest::newRow("grey jpg") << "jpg" << encodedByQt(grey, "JPEG") << wide << 8 << "256" << qRgb(40, 40, 40)
                                  << qRgb(200, 200, 200);
        QTest::newRow("pbm") << "pbm" << encodedByQt(mono, "PBM") << wide << 1 << "2" << black << white;
        QTest::newRow("pgm") << "pgm" << encodedByQt(grey, "PGM") << wide << 8 << "256" << qRgb(40, 40, 40)
                             << qRgb(200, 200, 200);
        QTest::newRow("ppm") << "ppm" << encodedByQt(rb, "PPM") << wide << 24 << "16000000" << red << blue;
        QTest::newRow("pcx 8") << "pcx" << pcx(rb, false) << wide << 8 << "256" << red << blue;
        QTest::newRow("pcx 24") << "pcx" << pcx(rb, true) << wide << 24 << "16000000" << red << blue;
        QTest::newRow("png") << "png" << encodedByQt(rb, "PNG") << wide << 24 << "16000000" << red << blue;
        QTest::newRow("tif") << "tif" << encodedByQt(rb, "TIFF") << wide << 24 << "16000000" << red << blue;
        QTest::newRow("tga 24") << "tga" << tga(rb, false) << wide << 24 << "16000000" << red << blue;
        QTest::newRow("tga 8") << "tga" << tga(rb, true) << wide << 8 << "256" << red << blue;
        // The icon is 64 x 48 and so fits the box of 100: its thumbnail keeps that size. Its depth
        // counts the alpha channel, hence 32 bits where the same colours in a PNG give 24.
        QTest::newRow("ico") << "ico" << encodedByQt(icon, "ICO") << QSize(64, 48) << 32 << "16000000" << red << blue;
        QTest::newRow("pcd") << "pcd" << photoCd() << QSize(768, 512) << 24 << "16000000" << qRgb(64, 64, 64)
                             << qRgb(192, 192, 192);
        // Metafiles hold drawing commands and have no pixel depth, so 0 bits and the class Unknown
        // are expected. The size is the one the reader derives from the file.
        QTest::newRow("wmf") << "wmf" << wmf() << QSize(144, 72) << 0 << "Unknown" << red << blue;
        QTest::newRow("emf") << "emf" << emf() << QSize(200, 100) << 0 << "Unknown" << green << green;
    }

    void readsEveryFormat()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(int, bits);
        QFETCH(QString, colorClass);
        QFETCH(QRgb, left);
        QFETCH(QRgb, right);
        QVERIFY(!bytes.isEmpty());
        const QString path = write(QStringLiteral("picture.") + extension, bytes);

        // Both kinds of stored stream are made from the same file, so a fault in just one of the
        // two encoders still shows.
        for (const char *storeExt : {".bmp", ".jpg"}) {
            ThumbnailOptions options;
            options.storeExt = QLatin1String(storeExt);
            // With the palette reduction off, differences in colour can come only from decoding,
            // scaling and the stored format.
            options.thumb256Colors = false;
            const ThumbnailResult result = makeThumbnail(path, options);
            QVERIFY2(result.valid, qPrintable(result.error));
            QCOMPARE(QSize(result.fileWidth, result.fileHeight), size);
            QCOMPARE(result.fileBitsPerPixel, bits);
            QCOMPARE(result.colorClass, colorClass);
            QCOMPARE(result.thumbSize, thumbnailSize(100, size.width(), size.height()));

            // The stream is decoded by the extension of its stored name, so the name has to end in
            // the one the thumbnail was made with.
            const QImage stream = decodeThumbnailStream(result.streamBytes, QStringLiteral("7") + storeExt);
            QCOMPARE(stream.size(), result.thumbSize);
            const int y = stream.height() / 2;
            // The PhotoCD luma ramp is not linear in RGB: only its order is checked.
            if (extension == QLatin1String("pcd")) {
                // Left must be darker than right by more than 40 grey levels; the loop then goes
                // on to the next stored format without the colour checks below.
                QVERIFY(qGray(stream.pixel(stream.width() / 4, y)) + 40
                        < qGray(stream.pixel(stream.width() * 3 / 4, y)));
                continue;
            }
            QVERIFY2(near(stream.pixel(stream.width() / 4, y), left),
                     qPrintable(describe(stream, stream.width() / 4, y)));
            QVERIFY2(near(stream.pixel(stream.width() * 3 / 4, y), right),
                     qPrintable(describe(stream, stream.width() * 3 / 4, y)));
        }
    }

    // Every depth a BMP can declare, its colour class, and what the
    // reduction does to its thumbnail stream.
    void colourClassesAndReduction_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("colorClass");
        QTest::addColumn<int>("reducedStreamBits");
        // The columns are the depth of the file, its colour class and the depth of the BMP stream
        // with reduction on. Files of up to 8 bits keep their depth; deeper ones are brought down
        // to 8.
        QTest::newRow("1") << bmp(30, 20, 1) << 1 << "2" << 1;
        QTest::newRow("4") << bmp(30, 20, 4) << 4 << "16" << 4;
        QTest::newRow("8") << bmp(30, 20, 8) << 8 << "256" << 8;
        // A 16-bit BMP counts by the bits that carry colour: 5-5-5 is 15 bits and class 32000,
        // 5-6-5 is 16 bits and class 65000.
        QTest::newRow("16, 5-5-5") << bmp(30, 20, 16) << 15 << "32000" << 8;
        QTest::newRow("16, 5-6-5") << bmp(30, 20, 16, true) << 16 << "65000" << 8;
        QTest::newRow("24") << bmp(30, 20, 24) << 24 << "16000000" << 8;
        QTest::newRow("32") << bmp(30, 20, 32) << 32 << "16000000" << 8;
        // Depths no decoder format has take the format that holds them, and
        // the reduction follows: 2 to 3 bits of palette are kept at 4 bits.
        auto paletteOf = [](int entries) {
            QImage image(30, 20, QImage::Format_Indexed8);
            QList<QRgb> palette;
            for (int i = 0; i < entries; ++i)
                palette.append(qRgb(i * 255 / entries, 255 - i * 255 / entries, (i * 40) & 0xFF));
            image.setColorTable(palette);
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 30; ++x)
                    image.setPixel(x, y, uint((x + y) % entries));
            }
            return image;
        };
        // The second argument is the bit depth that just holds the palette: 2 bits for 4 entries,
        // 7 for 128. The expected depth is the next of 1, 4 and 8 that is large enough, so 3 bits
        // become 4 and 5 bits become 8.
        QTest::newRow("gif of 4 entries") << gif(paletteOf(4), 2) << 4 << "16" << 4;
        QTest::newRow("gif of 8 entries") << gif(paletteOf(8), 3) << 4 << "16" << 4;
        QTest::newRow("gif of 32 entries") << gif(paletteOf(32), 5) << 8 << "256" << 8;
        QTest::newRow("gif of 128 entries") << gif(paletteOf(128), 7) << 8 << "256" << 8;
        // Four RGB entries of 3 bytes each: red, green, blue and white, as many as a 2-bit index
        // can address.
        const QByteArray fourColours("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
        QTest::newRow("png palette of 2 bits")
            << png(30, 20, 3, 2, pngRows(30, 20, 1, 2, 2), fourColours) << 4 << "16" << 4;
        // Grey is treated differently from a palette: at 2 bits it counts as 8, not 4, and 16-bit
        // grey is 8 as well. Grey with alpha is handled as 32-bit colour, and 16 bits per channel
        // of RGB as 24.
        QTest::newRow("png grey of 2 bits") << png(30, 20, 0, 2, pngRows(30, 20, 1, 2, 1)) << 8 << "256" << 8;
        QTest::newRow("png grey of 16 bits") << png(30, 20, 0, 16, pngRows(30, 20, 1, 16, 40000)) << 8 << "256" << 8;
        QTest::newRow("png grey + alpha of 8 bits")
            << png(30, 20, 4, 8, pngRows(30, 20, 2, 8, 200)) << 32 << "16000000" << 8;
        QTest::newRow("png rgb of 16 bits")
            << png(30, 20, 2, 16, pngRows(30, 20, 3, 16, 30000)) << 24 << "16000000" << 8;
    }

    void colourClassesAndReduction()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, bits);
        QFETCH(QString, colorClass);
        QFETCH(int, reducedStreamBits);
        ThumbnailOptions options;
        options.thumb256Colors = true;
        // Each row goes in under the extension bmp, also those that hold GIF or PNG data. Those
        // rows can pass only if the extension does not force the BMP reader on them.
        const ThumbnailResult reduced = makeThumbnailFromData(bytes, QStringLiteral("bmp"), options);
        QVERIFY2(reduced.valid, qPrintable(reduced.error));
        QCOMPARE(reduced.fileBitsPerPixel, bits);
        QCOMPARE(reduced.colorClass, colorClass);
        QCOMPARE(bmpBits(reduced.streamBytes), reducedStreamBits);
        // An 8-bit stream may use at most 236 palette entries, not 256. Smaller depths are bounded
        // by what they can address, 16 entries at 4 bits.
        QVERIFY(bmpColoursUsed(reduced.streamBytes) <= (reducedStreamBits == 8 ? 236 : 1 << reducedStreamBits));

        options.thumb256Colors = false;
        const ThumbnailResult kept = makeThumbnailFromData(bytes, QStringLiteral("bmp"), options);
        // Without reduction, palette depths stay as they are and anything deeper is stored at 24
        // bits, so 15, 16 and 32 all become 24. An invalid result has no stream and would show up
        // here as depth 0.
        QCOMPARE(bmpBits(kept.streamBytes), bits <= 8 ? bits : 24);
        // Qualified because the fetched column of the same name hides the function.
        QCOMPARE(Imaging::colorClass(bits), colorClass);
    }

    // A photo-like picture of many colours: at most 236 of them in the
    // bitmap, close to the source; JPEG thumbnails are never reduced.
    void reducesManyColours()
    {
        // Each channel runs over its full range: x ends at 299, y at 199 and their sum at 498, and
        // each is scaled to 255. That gives far more colours than a palette can hold.
        QImage source(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 199, (x + y) * 255 / 498));
        }
        const QString path = write("many.png", encodedByQt(source, "PNG"));
        // Left at its defaults, since the checks below also pin these: a BMP stream, reduced to a
        // palette.
        ThumbnailOptions options;
        const ThumbnailResult reduced = makeThumbnail(path, options);
        QVERIFY(reduced.valid);
        QCOMPARE(reduced.thumbSize, QSize(99, 66));
        QCOMPARE(bmpBits(reduced.streamBytes), 8);
        const int used = bmpColoursUsed(reduced.streamBytes);
        // The lower bound matters as much as the upper one: a reduction that fell back to a
        // handful of colours would meet the limit of 236 but lose the gradient.
        QVERIFY2(used > 100 && used <= 236, qPrintable(QString::number(used)));

        options.thumb256Colors = false;
        const ThumbnailResult full = makeThumbnail(path, options);
        // Both streams are brought to the same pixel format. They were scaled from the same
        // source, so what differs between them is the work of the palette reduction.
        const QImage a = decodeThumbnailStream(reduced.streamBytes, "0.bmp").convertToFormat(QImage::Format_RGB32);
        const QImage b = decodeThumbnailStream(full.streamBytes, "1.bmp").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(a.size(), b.size());
        qint64 error = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                error += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            }
        }
        // The mean difference per channel. The thumbnail has 99 x 66 pixels, so 19602 values are
        // averaged, and the summed difference has to stay below 117612.
        const double mean = double(error) / (3.0 * a.width() * a.height());
        QVERIFY2(mean < 6.0, qPrintable(QString::number(mean)));

        // Upper case is used here on purpose: the choice of format must not depend on the case of
        // the extension. The first three bytes then show that a JPEG was written.
        options.storeExt = ".JPG";
        const ThumbnailResult jpeg = makeThumbnail(path, options);
        QVERIFY(jpeg.streamBytes.startsWith("\xFF\xD8\xFF"));
        options.thumb256Colors = true;
        // Byte for byte the same with the switch on and off, which shows that the switch does not
        // reach the JPEG path at all.
        QCOMPARE(makeThumbnail(path, options).streamBytes, jpeg.streamBytes);
    }

    // A 16-colour picture keeps its palette exactly, whatever the reduction switch.
    void fourBitSourceKeepsItsPalette()
    {
        // The image in memory has 8-bit indices, but with just 16 palette entries the file is
        // expected to be a 4-bit BMP; the depth check below relies on that.
        QImage source(200, 100, QImage::Format_Indexed8);
        QList<QRgb> palette;
        for (int i = 0; i < 16; ++i)
            palette.append(qRgb(i * 17, 255 - i * 17, (i * 97) % 256));
        source.setColorTable(palette);
        for (int y = 0; y < source.height(); ++y) {
            // Blocks of 13 x 7 pixels cycle through all 16 entries. The blocks do not line up with
            // a reduction to half size, so scaled pixels often cover more than one colour.
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, uint((x / 13 + y / 7) % 16));
        }
        const QByteArray bytes = encodedByQt(source, "BMP");
        ThumbnailOptions options;
        const ThumbnailResult result = makeThumbnailFromData(bytes, "bmp", options);
        QCOMPARE(result.fileBitsPerPixel, 4);
        QCOMPARE(result.colorClass, QStringLiteral("16"));
        QCOMPARE(bmpBits(result.streamBytes), 4);
        const QImage thumbnail = decodeThumbnailStream(result.streamBytes, "3.bmp");
        for (int y = 0; y < thumbnail.height(); ++y) {
            // The source is twice the box, so it really is scaled, and averaging alone would
            // produce colours between two entries. Each thumbnail pixel must still be one of the
            // 16 colours exactly, without tolerance.
            for (int x = 0; x < thumbnail.width(); ++x)
                QVERIFY(palette.contains(thumbnail.pixel(x, y)));
        }
    }

    // Area averaging: a one-pixel checkerboard becomes grey, not black or white.
    void scalingAverages_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << "png";
        QTest::newRow("jpg, DCT-scaled") << "jpg";
    }

    void scalingAverages()
    {
        QFETCH(QString, extension);
        QImage board(800, 800, QImage::Format_RGB32);
        // Neighbours are always opposite, so picking single source pixels would give pure black or
        // white. At 800 to 96 a thumbnail pixel covers about 69 source pixels, nearly half of them
        // white.
        for (int y = 0; y < board.height(); ++y) {
            for (int x = 0; x < board.width(); ++x)
                board.setPixel(x, y, (x + y) % 2 ? white : black);
        }
        QByteArray bytes;
        if (extension == QLatin1String("jpg")) {
            // Saved directly so that the quality can be given: at 100 the finest possible pattern
            // goes through the compression with as little change as JPEG allows.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(board.save(&buffer, "JPEG", 100));
        } else {
            bytes = encodedByQt(board, "PNG");
        }
        ThumbnailOptions options;
        options.thumb256Colors = false;
        const ThumbnailResult result = makeThumbnailFromData(bytes, extension, options);
        QCOMPARE(result.thumbSize, QSize(96, 96)); // 12 %, one pixel under
        const QImage thumbnail = decodeThumbnailStream(result.streamBytes, "0.bmp");
        // A step of 9 gives 11 x 11 sample points, spread over the thumbnail. The step is odd, so
        // even and odd rows and columns both get tested.
        for (int y = 0; y < thumbnail.height(); y += 9) {
            for (int x = 0; x < thumbnail.width(); x += 9)
                QVERIFY2(std::abs(qGray(thumbnail.pixel(x, y)) - 128) < 24, qPrintable(describe(thumbnail, x, y)));
        }
    }

    // The thumbnail's own scaling: each pixel is the mean of the source area it
    // covers, weighed by how much of each source pixel lies in it. Noise of
    // full-range levels shows a shifted span, a lost edge pixel, a wrong
    // weight or an overflowing sum; odd widths take the path past the last
    // whole vector of a row.
    void scaleIsTheMeanOfTheCoveredArea_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("1080p decoded at 1/8 into 100") << QSize(240, 135) << QSize(100, 56);
        QTest::newRow("12 MP decoded at 1/8 into 100") << QSize(500, 375) << QSize(100, 75);
        QTest::newRow("odd sizes") << QSize(7, 5) << QSize(3, 2);
        // With 65 pixels on 64, each result covers slightly more than one source pixel and the
        // split between neighbours shifts along the row, so the weights differ from pixel to
        // pixel. The rows with a factor of 8 or one axis kept have whole-number spans instead.
        QTest::newRow("one pixel less") << QSize(65, 33) << QSize(64, 32);
        QTest::newRow("one axis kept") << QSize(37, 10) << QSize(37, 4);
        QTest::newRow("8 times smaller") << QSize(64, 72) << QSize(8, 9);
        QTest::newRow("to one pixel") << QSize(8, 3) << QSize(1, 1);
    }

    void scaleIsTheMeanOfTheCoveredArea()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QImage source(from, QImage::Format_RGB32);
        // A fixed seed makes the noise the same on each run, so a failure can be repeated.
        quint32 seed = 12345;
        for (int y = 0; y < from.height(); ++y) {
            for (int x = 0; x < from.width(); ++x) {
                // A linear congruential generator that relies on unsigned 32-bit wrap-around. Its
                // lowest bits repeat after short periods, so they are shifted out, and the upper
                // 24 become the three colour channels.
                seed = seed * 1664525u + 1013904223u;
                source.setPixel(x, y, 0xff000000u | (seed >> 8));
            }
        }
        // Calls the scaler directly, without decoding or storing, so that the result can be held
        // against exact arithmetic.
        const QImage scaled = Detail::scaleForThumbnail(source, to);
        QCOMPARE(scaled.size(), to);
        QCOMPARE(scaled.format(), QImage::Format_RGB32);
        // Source pixel s spans [s, s + 1); thumbnail pixel i spans [i * from / to, (i + 1) * from / to).
        auto overlap = [](int s, int i, int sourceLength, int length) {
            const double begin = double(i) * sourceLength / length, end = double(i + 1) * sourceLength / length;
            return std::max(0.0, std::min(end, s + 1.0) - std::max(begin, double(s)));
        };
        // The number of source pixels behind one result pixel, 7 / 3 x 5 / 2 = 5.83 for the odd
        // sizes. Dividing the overlaps by it makes the weights of a pixel add up to 1.
        const double area = double(from.width()) / to.width() * from.height() / to.height();
        double totalDifference = 0;
        for (int y = 0; y < to.height(); ++y) {
            for (int x = 0; x < to.width(); ++x) {
                double mean[3] = {0, 0, 0};
                for (int sy = 0; sy < from.height(); ++sy) {
                    const double wy = overlap(sy, y, from.height(), to.height());
                    // The condition on wy skips source rows that the result pixel does not touch;
                    // without it the sums would be the same, but each pixel would walk the whole
                    // source.
                    for (int sx = 0; wy > 0 && sx < from.width(); ++sx) {
                        const double w = wy * overlap(sx, x, from.width(), to.width()) / area;
                        const QRgb c = source.pixel(sx, sy);
                        mean[0] += w * qRed(c);
                        mean[1] += w * qGreen(c);
                        mean[2] += w * qBlue(c);
                    }
                }
                const QRgb got = scaled.pixel(x, y);
                QCOMPARE(qAlpha(got), 255);
                const int levels[3] = {qRed(got), qGreen(got), qBlue(got)};
                for (int k = 0; k < 3; ++k) {
                    const double difference = std::abs(levels[k] - mean[k]);
                    // A single value may be off by up to 2 levels. The tighter demand is on the
                    // average at the end of the test, which a steady error in one direction cannot
                    // meet.
                    QVERIFY2(difference <= 2.0,
                             qPrintable(QStringLiteral("pixel (%1, %2) channel %3: %4 against %5")
                                            .arg(x)
                                            .arg(y)
                                            .arg(k)
                                            .arg(levels[k])
                                            .arg(mean[k])));
                    // Summed over all channels for the last check. Rounding to the nearest level
                    // is off by about a quarter of a level on average, cutting the fraction off by
                    // about half a level, so the limit of 0.5 tells them apart.
                    totalDifference += difference;
                }
            }
        }
        // Rounded to the nearest level: on average within half a level, not a truncation's bias.
        QVERIFY2(totalDifference / (3.0 * to.width() * to.height()) < 0.5,
                 qPrintable(QString::number(totalDifference)));
    }

    // A JPEG is decoded at the smallest eighth that still covers its thumbnail.
    void jpegDecodesAtReducedScale_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("decoded");
        // Here the thumbnail is 80 x 60, so the smallest scale already covers it with plenty to
        // spare. In the last row nothing has to be scaled down, and the decoder must not shrink
        // the picture either.
        QTest::newRow("4000 x 3000 at 1/8") << QSize(4000, 3000) << QSize(500, 375);
        QTest::newRow("1920 x 1080 at 1/8") << QSize(1920, 1080) << QSize(240, 135);
        QTest::newRow("640 x 480 at 2/8 (95 x 71 needs more than 80 x 60)") << QSize(640, 480) << QSize(160, 120);
        QTest::newRow("fits the box: full size") << QSize(90, 60) << QSize(90, 60);
    }

    void jpegDecodesAtReducedScale()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, decoded);
        const QByteArray bytes = encodedByQt(halves(size.width(), size.height(), red, blue), "JPEG");
        DecodeOptions options;
        // Reduced decoding has to be asked for, together with the box it is meant for. Tests that
        // pass default options expect the picture in full size.
        options.fastDecode = true;
        options.thumbnailBox = 100;
        DecodedPicture picture;
        QString error;
        QVERIFY2(decodePicture(bytes, "jpg", options, &picture, &error), qPrintable(error));
        // The size of the file stays the full one although fewer pixels were decoded. The
        // thumbnail size must come from it: worked out from the 160 x 120 decoded for 640 x 480,
        // it would be 62 % of that, about 99 x 74 instead of 95 x 71.
        QCOMPARE(picture.fileSize, size);
        QCOMPARE(picture.image.size(), decoded);

        const ThumbnailResult result = makeThumbnailFromData(bytes, "jpg", ThumbnailOptions{});
        QCOMPARE(QSize(result.fileWidth, result.fileHeight), size);
        QCOMPARE(result.thumbSize, thumbnailSize(100, size.width(), size.height()));
    }

    // A progressive JPEG holds the coefficients of the whole picture however
    // small its output: a header claiming 22 500 x 33 300 (2.2 GB of them)
    // is refused before libjpeg takes the memory; an ordinary one decodes.
    void progressiveJpegMemoryIsBounded()
    {
        const QImage rb = halves(640, 480, red, blue);
        // The data is that of a small picture; just the size in the header is enormous. The test
        // therefore needs neither a large file nor much memory unless the refusal fails to happen.
        const QString huge = write("huge.jpg", jpegClaiming(rb, true, 22500, 33300));
        const ThumbnailResult refused = makeThumbnail(huge, ThumbnailOptions{});
        QVERIFY(!refused.valid);
        // Refused from its header, not after running out of memory.
        QCOMPARE(refused.error, QStringLiteral("picture size out of range"));
        QSize size;
        QString error;
        qint64 working = 0;
        // Reading the size still succeeds for this file. It also reports the memory that decoding
        // would take, and that figure is what exceeds the limit: 22500 x 33300 pixels at 3 bytes
        // make 2.2 GB.
        QVERIFY2(readDecodedSize(huge, 100, &size, &error, &working), qPrintable(error));
        QVERIFY(working > jpegMemoryLimit());

        // 640 x 480 at 4:2:0: 2 bytes a pixel of luma and 1 of chroma.
        const QString progressive = write("progressive.jpg", jpegClaiming(rb, true, 640, 480));
        QVERIFY2(readDecodedSize(progressive, 100, &size, &error, &working), qPrintable(error));
        // The bytes come from 16-bit coefficients: one for luma per pixel, and two chroma planes
        // of a quarter each, so 1.5 coefficients or 3 bytes a pixel, 921600 in all.
        QCOMPARE(working, qint64(640 * 480 * 3));
        const ThumbnailResult made = makeThumbnail(progressive, ThumbnailOptions{});
        QVERIFY2(made.valid, qPrintable(made.error));
        QCOMPARE(made.thumbSize, QSize(95, 71));
        // The same picture without progressive coding. It can be decoded row by row, so no memory
        // for coefficients of the whole picture is reported.
        const QString baseline = write("baseline.jpg", jpegClaiming(rb, false, 640, 480));
        QVERIFY2(readDecodedSize(baseline, 100, &size, &error, &working), qPrintable(error));
        QCOMPARE(working, qint64(0));
    }

    // Transparent pixels are composited onto white before scaling, whatever
    // colour is stored under them; opaque ones keep theirs.
    void transparencyOnWhite_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRgb>("left");
        QTest::addColumn<QRgb>("right");
        // Black at alpha 128 over white leaves 255 - 128 = 127, so this grey is the expected mix
        // within the tolerance.
        const QRgb grey = qRgb(128, 128, 128);
        QTest::newRow("png RGBA, red under the transparency")
            << "png" << encodedByQt(halfTransparent(40, 20, red), "PNG") << white << blue;
        QTest::newRow("png RGBA, half see-through black")
            << "png" << encodedByQt(halfTransparent(40, 20, black, 128), "PNG") << grey << blue;
        QTest::newRow("ico") << "ico" << encodedByQt(halfTransparent(32, 32, red), "ICO") << white << blue;
        QTest::newRow("tiff") << "tif" << encodedByQt(halfTransparent(40, 20, red), "TIFF") << white << blue;
        // Palette entry 0 is magenta and is also named as the transparent index. If the
        // transparency were ignored, the left side would show magenta instead of white.
        QTest::newRow("gif, transparent index")
            << "gif" << gif(indexedHalves(40, 20, {qRgb(255, 0, 255), blue}), 1, 0) << white << blue;
        // The tRNS chunk has a single byte, alpha 0 for entry 0. PNG treats entries beyond the end
        // of that chunk as opaque, so entry 1 stays blue.
        QTest::newRow("png palette with tRNS")
            << "png"
            << png(16, 2, 3, 8, QList<QByteArray>(2, QByteArray(8, 0) + QByteArray(8, 1)),
                   QByteArray("\xFF\x00\x00\x00\x00\xFF", 6), QByteArray(1, 0))
            << white << blue;
        // Grey 0 at alpha 0, then grey 0 at alpha 255.
        const QByteArray greyAlpha = QByteArray(16, 0) + QByteArray("\x00\xFF", 2).repeated(8);
        // Eight pixels of two zero bytes, then eight of 0 and 255, fill a row of 16. The grey
        // value is 0 throughout, so the white and the black side differ in nothing but alpha.
        QTest::newRow("png grey + alpha") << "png" << png(16, 2, 4, 8, {greyAlpha, greyAlpha}) << white << black;
        // Pixels in the byte order blue, green, red, alpha: the left half is red at alpha 0, the
        // right half opaque blue.
        QByteArray bgra;
        for (int x = 0; x < 40; ++x)
            bgra.append(x < 20 ? QByteArray("\x00\x00\xFF\x00", 4) : QByteArray("\xFF\x00\x00\xFF", 4));
        QTest::newRow("tga 32 bits with alpha")
            << "tga" << tgaRaw(2, 32, 8, 40, 20, bgra.repeated(20)) << white << blue;
        // Many 32-bit BMPs leave the fourth byte 0 everywhere: it is not alpha.
        QTest::newRow("bmp 32 bits BI_RGB, fourth byte 0")
            << "bmp" << bmp32(halves(40, 20, red, blue), 0) << red << blue;
    }

    void transparencyOnWhite()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, bytes);
        QFETCH(QRgb, left);
        QFETCH(QRgb, right);
        // JPEG has no alpha channel and the BMP streams are compared as opaque colours, so in both
        // the white must already be in the pixels.
        for (const char *storeExt : {".bmp", ".jpg"}) {
            ThumbnailOptions options;
            options.storeExt = QLatin1String(storeExt);
            const ThumbnailResult result = makeThumbnailFromData(bytes, extension, options);
            QVERIFY2(result.valid, qPrintable(result.error));
            const QImage thumbnail = decodeThumbnailStream(result.streamBytes, QStringLiteral("0") + storeExt);
            QCOMPARE(thumbnail.size(), result.thumbSize);
            const int y = thumbnail.height() / 2;
            // The outermost columns are sampled, as far from the border between the halves as
            // possible, which allows half the usual tolerance.
            QVERIFY2(near(thumbnail.pixel(0, y), left, 24), qPrintable(describe(thumbnail, 0, y)));
            QVERIFY2(near(thumbnail.pixel(thumbnail.width() - 1, y), right, 24),
                     qPrintable(describe(thumbnail, thumbnail.width() - 1, y)));
        }
    }

    // Every EXIF orientation: the picture and its thumbnail upright, the
    // file's size upright (record fields 6 and 7). The stored picture has a
    // red, green, blue and white quarter; each row says which stored
    // quarter shows at the top left, top right, bottom left, bottom right.
    void exifOrientations_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("corners");
        // The letters are the corner colours of the upright picture, in the order top left, top
        // right, bottom left, bottom right. For orientation 6, BRWG means that the stored bottom
        // left, blue, has moved to the top left.
        QTest::newRow("1 upright") << 1 << "RGBW";
        QTest::newRow("2 mirrored") << 2 << "GRWB";
        QTest::newRow("3 half turn") << 3 << "WBGR";
        QTest::newRow("4 upside down") << 4 << "BWRG";
        QTest::newRow("5 transposed") << 5 << "RBGW";
        QTest::newRow("6 a quarter to the right") << 6 << "BRWG";
        QTest::newRow("7 transverse") << 7 << "WGBR";
        QTest::newRow("8 a quarter to the left") << 8 << "GWRB";
    }

    void exifOrientations()
    {
        QFETCH(int, orientation);
        QFETCH(QString, corners);
        const QHash<QChar, QRgb> colours{{u'R', red}, {u'G', green}, {u'B', blue}, {u'W', white}};
        QImage stored(400, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 400; ++x)
                stored.setPixel(x, y, y < 100 ? (x < 200 ? red : green) : (x < 200 ? blue : white));
        }
        // Orientations 5 to 8 exchange the axes, so the stored 400 x 200 becomes 200 x 400; 1 to 4
        // keep the size.
        const bool swapped = orientation >= 5;
        const QSize upright = swapped ? QSize(200, 400) : QSize(400, 200);
        // Returns a description of the first wrong corner, or an empty string if all four are
        // right. QVERIFY inside a lambda would leave just the lambda and let the test go on, so
        // the caller does the check.
        auto checkCorners = [&](const QImage &image) {
            // Sample points lie two pixels inside the edges. In the smallest picture, 50 x 100,
            // that is still far from the lines where the quarters meet.
            const int right = image.width() - 3, bottom = image.height() - 3;
            const QList<QPoint> points{{2, 2}, {right, 2}, {2, bottom}, {right, bottom}};
            for (int i = 0; i < 4; ++i) {
                const QPoint p = points[i];
                if (!near(image.pixel(p), colours[corners[i]], 40))
                    return describe(image, p.x(), p.y()) + QStringLiteral(", not ") + corners[i];
            }
            return QString();
        };
        // EXIF data may be stored in either byte order, and the orientation has to be read
        // correctly from both.
        for (const bool bigEndian : {false, true}) {
            const QByteArray jpeg = withExifOrientation(encodedByQt(stored, "JPEG"), orientation, bigEndian);
            DecodedPicture picture;
            QString error;
            QVERIFY2(decodePicture(jpeg, "jpg", DecodeOptions{}, &picture, &error), qPrintable(error));
            QCOMPARE(picture.fileSize, upright);
            QCOMPARE(picture.image.size(), upright);
            QString wrong = checkCorners(picture.image);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

            const ThumbnailResult result = makeThumbnailFromData(jpeg, "jpg", ThumbnailOptions{});
            QVERIFY2(result.valid, qPrintable(result.error));
            QCOMPARE(QSize(result.fileWidth, result.fileHeight), upright);
            // The box applies to the upright picture: 400 on 100 is 25 %, so 100 x 50, or 50 x 100
            // when the axes are exchanged.
            QCOMPARE(result.thumbSize, swapped ? QSize(50, 100) : QSize(100, 50));
            const QImage thumbnail = decodeThumbnailStream(result.streamBytes, "0.bmp");
            QCOMPARE(thumbnail.size(), result.thumbSize);
            wrong = checkCorners(thumbnail);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // Files Qt 6.4 refuses or garbles in formats it reads: another reader
    // takes them.
    void readerFallbacks_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRgb>("left");
        QTest::addColumn<QRgb>("right");
        // The left half has to turn white because its pixels match the colour key, not because
        // white is stored there; the right half is compared with the 8-bit value of its 0x8080
        // samples.
        QTest::newRow("png 16 bits rgb with a tRNS colour key")
            << "png" << png16WithColourKey(40, 20) << white << qRgb(128, 128, 128);
        QTest::newRow("bmp with a 56-byte V3 header and bit fields")
            << "bmp" << bmpV3(halves(40, 20, red, blue)) << red << blue;
        // Two bytes a pixel, grey and then alpha. The left half hides a grey of 0x40 under alpha 0
        // and must come out white; the right half is opaque black.
        QByteArray greyAlpha;
        for (int x = 0; x < 40; ++x)
            greyAlpha.append(x < 20 ? QByteArray("\x40\x00", 2) : QByteArray("\x00\xFF", 2));
        QTest::newRow("tga 16 bits grey + alpha")
            << "tga" << tgaRaw(3, 16, 8, 40, 20, greyAlpha.repeated(20)) << white << black;
        // The first comment follows P6 without a space and the second follows the height in the
        // same way. Each runs to the end of its line. After 255 there is a single line break, and
        // the binary pixels start with the very next byte.
        QByteArray ppm("P6# a comment touching the magic number\n40 20# and one the height\n255\n");
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x)
                ppm.append(x < 20 ? QByteArray("\xFF\x00\x00", 3) : QByteArray("\x00\x00\xFF", 3));
        }
        QTest::newRow("ppm with comments touching the numbers") << "ppm" << ppm << red << blue;
    }

    void readerFallbacks()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, bytes);
        QFETCH(QRgb, left);
        QFETCH(QRgb, right);
        DecodedPicture picture;
        QString error;
        QVERIFY2(decodePicture(bytes, extension, DecodeOptions{}, &picture, &error), qPrintable(error));
        QCOMPARE(picture.fileSize, QSize(40, 20));
        // These formats lose nothing, so a tolerance of 8 is enough. The picture is 40 pixels
        // wide, and columns 2 and 37 lie well inside its halves.
        QVERIFY2(near(picture.image.pixel(2, 10), left, 8), qPrintable(describe(picture.image, 2, 10)));
        QVERIFY2(near(picture.image.pixel(37, 10), right, 8), qPrintable(describe(picture.image, 37, 10)));
        const ThumbnailResult result = makeThumbnailFromData(bytes, extension, ThumbnailOptions{});
        QVERIFY2(result.valid, qPrintable(result.error));
        // The picture fits the box, so the thumbnail keeps its size and no scaling takes part in
        // this test.
        QCOMPARE(result.thumbSize, QSize(40, 20));
        QCOMPARE(result.colorClass, QStringLiteral("16000000")); // every row is true colour, some with alpha
    }

    // CMYK JPEGs store inverted ink (0 full ink), also those without
    // Adobe's marker: such a file is not black.
    void cmykJpegWithoutAdobeMarker()
    {
        for (const bool marker : {true, false}) {
            const QByteArray bytes = cmykJpeg(40, 16, marker);
            // Checks the fixture itself first: 0xEE is the code of the APP14 marker. If both files
            // had the marker, the rest would pass without having tested the case it is for.
            QCOMPARE(jpegMarker(bytes, 0xEE) > 0, marker);
            DecodedPicture picture;
            QString error;
            QVERIFY2(decodePicture(bytes, "jpg", DecodeOptions{}, &picture, &error), qPrintable(error));
            // Four ink channels of 8 bits each, although the decoded picture is RGB.
            QCOMPARE(picture.fileBitsPerPixel, 32);
            QVERIFY2(near(picture.image.pixel(5, 8), red), qPrintable(describe(picture.image, 5, 8)));
            QVERIFY2(near(picture.image.pixel(35, 8), blue), qPrintable(describe(picture.image, 35, 8)));
        }
    }

    // A TIFF's own orientation tag is applied by Qt's reader, and its size is the upright one.
    void tiffOrientation()
    {
        // The fixture depends on an external tool, so the test is skipped where that is not
        // installed instead of failing.
        const QString tiffset = QStandardPaths::findExecutable(QStringLiteral("tiffset"));
        if (tiffset.isEmpty())
            QSKIP("libtiff-tools' tiffset sets the orientation of the fixture");
        const QString path = write("turned.tif", encodedByQt(halves(60, 40, red, blue), "TIFF"));
        // 274 is the number of the TIFF orientation tag and 6 the same quarter turn as in EXIF.
        // Comparing with 0 also catches a tool that does not start, as execute then returns a
        // negative number.
        QCOMPARE(QProcess::execute(tiffset, {QStringLiteral("-s"), QStringLiteral("274"), QStringLiteral("6"), path}),
                 0);
        DecodedPicture picture;
        QString error;
        // Goes through the entry point that takes a path, as the tag was changed in the file on
        // disk.
        QVERIFY2(decodePictureFile(path, DecodeOptions{}, &picture, &error), qPrintable(error));
        QCOMPARE(picture.fileSize, QSize(40, 60));
        // Turned a quarter to the right: the red left half is now the top.
        QVERIFY2(near(picture.image.pixel(20, 5), red), qPrintable(describe(picture.image, 20, 5)));
        QVERIFY2(near(picture.image.pixel(20, 55), blue), qPrintable(describe(picture.image, 20, 55)));
    }

    // The picture shown large (image pane, full-screen view) and the one the
    // editor loads are upright and composited like the thumbnails.
    void picturesShownUprightOnWhite()
    {
        QImage stored(400, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 400; ++x)
                stored.setPixel(x, y, y < 100 ? (x < 200 ? red : green) : (x < 200 ? blue : white));
        }
        // Orientation 6 brings the stored bottom left quarter to the top left, which is why blue
        // is expected there below.
        const QString turned = write("turned.jpg", withExifOrientation(encodedByQt(stored, "JPEG"), 6));
        const QString transparent = write("transparent.png", encodedByQt(halfTransparent(40, 20, red), "PNG"));
        QImage shown;
        QString error;
        QVERIFY2(loadPictureForDisplay(turned, &shown, &error), qPrintable(error));
        QCOMPARE(shown.size(), QSize(200, 400));
        QVERIFY2(near(shown.pixel(5, 5), blue), qPrintable(describe(shown, 5, 5)));
        Picture picture;
        QVERIFY(picture.load(turned));
        QCOMPARE(picture.image().size(), QSize(200, 400));

        QVERIFY2(loadPictureForDisplay(transparent, &shown, &error), qPrintable(error));
        // Compared exactly, without tolerance: PNG is lossless and the picture is not scaled. The
        // stored colour under the transparent half is red, so an ignored alpha channel would show
        // at once.
        QCOMPARE(shown.pixel(2, 10), white);
        QCOMPARE(shown.pixel(30, 10), blue);
        QVERIFY(picture.load(transparent));
        QCOMPARE(picture.image().pixel(2, 10), white);

        // A file that does not exist must give false together with a message, so that the caller
        // has something to show.
        QVERIFY(!loadPictureForDisplay(m_dir.filePath("missing.png"), &shown, &error));
        QVERIFY(!error.isEmpty());
    }

    // Damaged and foreign files never crash; those with nothing to decode fail with a reason.
    void damagedFilesFailCleanly_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("bytes");
        // True where nothing can be decoded. For files that are merely damaged it is false,
        // meaning that either outcome is accepted, as long as the result is consistent.
        QTest::addColumn<bool>("mustFail");
        const QImage rb = halves(64, 40, red, blue);
        const QList<QPair<QString, QByteArray>> files{
            {"bmp", encodedByQt(rb, "BMP")},
            {"jpg", encodedByQt(rb, "JPEG")},
            {"png", encodedByQt(rb, "PNG")},
            {"ppm", encodedByQt(rb, "PPM")},
            {"tif", encodedByQt(rb, "TIFF")},
            {"ico", encodedByQt(rb, "ICO")},
            {"pcx", pcx(rb, false)},
            {"tga", tga(rb, false)},
            {"pcd", photoCd()},
            {"wmf", wmf()},
            {"emf", emf()},
            {"gif", QByteArray("GIF89a") + char(64)},
        };
        // A fuzzer finding: libemf2svg read a header description past its record.
        QByteArray description = emf();
        // The EMF header keeps the length of its description at byte 60, in characters, and its
        // offset at byte 64. Here 1000 characters of two bytes are claimed at byte 88, the very
        // end of the header record.
        qToLittleEndian<quint32>(1000, description.data() + 60);
        qToLittleEndian<quint32>(88, description.data() + 64);
        QTest::newRow("emf, description past its record") << "emf" << description << true;
        QByteArray unterminated = emf();
        // The opposite case: the offset points into the header, but the length is 0, so there is
        // not even room for a terminating character.
        qToLittleEndian<quint32>(0, unterminated.data() + 60);
        qToLittleEndian<quint32>(84, unterminated.data() + 64);
        QTest::newRow("emf, description of no length") << "emf" << unterminated << true;
        QByteArray chain = emf();
        // The second record starts at byte 88 and its size stands 4 bytes further on. The claimed
        // size lies close to the largest signed 32-bit number, so adding it to a position can
        // overflow as well as run past the end.
        qToLittleEndian<quint32>(0x7FFFFFF0, chain.data() + 88 + 4);
        QTest::newRow("emf, record past the end") << "emf" << chain << true;
        for (const auto &[extension, bytes] : files) {
            const QByteArray name = extension.toLatin1();
            QTest::newRow(name + ", empty") << extension << QByteArray() << true;
            // A file shorter than 12 bytes is passed on whole, as left() then returns all of it.
            // That is the case for the GIF, which is just a signature and one more byte.
            QTest::newRow(name + ", 12 bytes") << extension << bytes.left(12) << true;
            QTest::newRow(name + ", half") << extension << bytes.left(bytes.size() / 2) << false;
            QByteArray scrambled = bytes;
            // The first ten bytes stay as they are, so that signatures survive and the damage
            // reaches the code behind the format check. From there each seventh byte is changed,
            // the same way on each run.
            for (qsizetype i = 10; i < scrambled.size(); i += 7)
                scrambled[i] = char(scrambled[i] ^ 0x5A);
            QTest::newRow(name + ", scrambled") << extension << scrambled << false;
            // Puts the largest values into sizes, offsets and counts near the start of the file,
            // while the first four bytes stay intact. The upper bound keeps the loop inside files
            // of fewer than 40 bytes.
            QByteArray huge = bytes;
            for (qsizetype i = 4; i < qMin<qsizetype>(huge.size(), 40); ++i)
                huge[i] = char(0xFF);
            QTest::newRow(name + ", header of 0xFF") << extension << huge << false;
            QTest::newRow(name + ", text") << extension << QByteArray(300, 'x') << true;
        }
    }

    void damagedFilesFailCleanly()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mustFail);
        for (const char *storeExt : {".bmp", ".jpg"}) {
            ThumbnailOptions options;
            options.storeExt = QLatin1String(storeExt);
            const ThumbnailResult result = makeThumbnailFromData(bytes, extension, options);
            if (mustFail)
                QVERIFY(!result.valid);
            // Whatever the outcome, the result must not be half filled: a failure has a reason and
            // no stream, size or class, and a success has a real size and a stream that decodes to
            // the size it reports.
            if (!result.valid) {
                QVERIFY(!result.error.isEmpty());
                QVERIFY(result.streamBytes.isEmpty());
                QCOMPARE(result.fileWidth, 0);
                QVERIFY(result.colorClass.isEmpty());
            } else {
                QVERIFY(result.fileWidth > 0 && result.fileHeight > 0);
                QCOMPARE(decodeThumbnailStream(result.streamBytes, QStringLiteral("0") + storeExt).size(),
                         result.thumbSize);
            }
        }
    }

    void missingFileIsInvalid()
    {
        // The path lies inside the temporary directory, where no test creates a file of this name.
        const ThumbnailResult result = makeThumbnail(m_dir.filePath("no such file.jpg"), ThumbnailOptions{});
        QVERIFY(!result.valid);
        QVERIFY(!result.error.isEmpty());
    }

    // A link named like a picture that leads to a device or a FIFO is never
    // read: /dev/zero would be read until memory runs out.
    void onlyRegularFilesAreRead()
    {
        // On Unix this makes a symbolic link, so the name looks like a picture while the target is
        // a device that never ends.
        const QString zero = m_dir.filePath("zero.jpg");
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
        // Opening a FIFO for reading waits until something opens it for writing. Nothing does
        // here, so code that opened it in the ordinary way would hang the test instead of failing
        // it.
        const QString fifo = m_dir.filePath("pipe.png");
        QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {fifo}) == 0);
        for (const QString &path : {zero, fifo}) {
            const ThumbnailResult result = makeThumbnail(path, ThumbnailOptions{});
            QVERIFY2(!result.valid, qPrintable(path));
            QVERIFY(!result.error.isEmpty());
            Imaging::DecodedPicture decoded;
            QString error;
            // The decoder has its own entry point for paths and must refuse these files too, not
            // just the thumbnail maker.
            QVERIFY(!Imaging::decodePictureFile(path, Imaging::DecodeOptions{}, &decoded, &error));
            QVERIFY(!error.isEmpty());
        }
    }

    void storedStreamsDecodeByExtension()
    {
        const QImage rb = halves(20, 10, red, blue);
        // Upper and lower case extensions are both accepted.
        QCOMPARE(decodeThumbnailStream(encodedByQt(rb, "BMP"), "4.BMP").size(), QSize(20, 10));
        QCOMPARE(decodeThumbnailStream(encodedByQt(rb, "JPEG"), "5.jpg").size(), QSize(20, 10));
        // Valid picture data is not enough: a PNG is refused under its own extension, and a BMP is
        // refused when its name says jpg. The last check has the right signature and extension but
        // no usable header. All three must give a null image.
        QVERIFY(decodeThumbnailStream(encodedByQt(rb, "PNG"), "6.png").isNull());
        QVERIFY(decodeThumbnailStream(encodedByQt(rb, "BMP"), "7.jpg").isNull());
        QVERIFY(decodeThumbnailStream("BM garbage", "8.bmp").isNull());
    }

    // Worker threads making thumbnails of every kind at once get what one thread gets.
    void threadsShareNothing()
    {
        const QImage rb = halves(500, 300, red, blue);
        const QList<QPair<QString, QByteArray>> files{
            {"jpg", encodedByQt(rb, "JPEG")},
            {"png", encodedByQt(rb, "PNG")},
            {"pcx", pcx(rb, true)},
            {"tga", tga(rb, false)},
            {"wmf", wmf()},
            {"emf", emf()},
            {"tif", encodedByQt(rb, "TIFF")},
            {"bmp", encodedByQt(rb, "BMP")},
        };
        // Made on this thread before any other starts, in the order of the file list, so that an
        // index into the list also finds the expected stream.
        std::vector<QByteArray> expected;
        for (const auto &file : files)
            expected.push_back(makeThumbnailFromData(file.second, file.first, ThumbnailOptions{}).streamBytes);
        const int rounds = 6;
        // All slots exist before the threads start. Each thread writes to its own inner vector and
        // nothing is resized meanwhile, so no lock is needed.
        std::vector<std::vector<QByteArray>> got(8, std::vector<QByteArray>(files.size() * rounds));
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            // The thread number is captured by value because the loop variable moves on while the
            // thread runs. Everything else is captured by reference and outlives the threads,
            // which are joined below.
            threads.emplace_back([&, t] {
                for (int i = 0; i < int(files.size()) * rounds; ++i) {
                    // Each thread starts one file further on. With eight threads and eight files,
                    // they begin on eight different formats, and each thread handles each file six
                    // times. The list is const, so indexing it does not detach shared data.
                    const auto &file = files[(i + t) % files.size()];
                    got[t][i] = makeThumbnailFromData(file.second, file.first, ThumbnailOptions{}).streamBytes;
                }
            });
        }
        // All threads are joined before the first check. A failing QVERIFY2 returns from the test
        // at once, and destroying a thread that is still joinable would end the whole program.
        for (std::thread &thread : threads)
            thread.join();
        for (int t = 0; t < 8; ++t) {
            for (int i = 0; i < int(files.size()) * rounds; ++i) {
                const qsizetype k = (i + t) % files.size();
                // Uses the same index as the thread did to find the matching file. The check for
                // an empty stream is needed because two failures would otherwise compare as equal.
                QVERIFY2(got[t][i] == expected[k] && !expected[k].isEmpty(), qPrintable(files[k].first));
            }
        }
    }
};

// Generates the main function that runs the test slots. The class is declared in a source file and
// not in a header, so the code moc generates for it has to be included after it.
QTEST_MAIN(ThumbnailTest)
#include "tst_thumbnail.moc"
