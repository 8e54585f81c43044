/*
 * Builds the smallest useful headers of several image formats byte by byte and checks the bit
 * depth that fileBitsPerPixel reads from them. The helpers return byte arrays that are joined in
 * file order, and a table of rows pairs each result with a format hint and the expected depth, 0
 * meaning that none could be told. Each row is then read through an in-memory device. A second
 * test lets Qt write indexed images and reads their depth back, so the hand-made headers are not
 * the sole evidence.
 */
#include "imaging/fileheader.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QtEndian>

using Imaging::fileBitsPerPixel;

namespace
{

// Zero bytes survive the joining because a QByteArray carries its length: le16(4) adds 04 00, not
// just 04. Values are cut to their low 16 bits.
QByteArray le16(int v)
{
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}
QByteArray be16(int v)
{
    QByteArray b(2, 0);
    qToBigEndian<quint16>(quint16(v), b.data());
    return b;
}
QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    qToBigEndian<quint32>(v, b.data());
    return b;
}

// File header and a BITMAPINFOHEADER (or a larger one) up to the colour masks.
QByteArray bmp(int bits, quint32 compression, quint32 greenMask = 0, quint32 headerSize = 40)
{
    // The file header takes 14 bytes and the fields from headerSize on take 40, so the masks start
    // at byte 54. A headerSize of 124 changes the size field alone; no further bytes are added for
    // it.
    QByteArray b = "BM" + le32(0) + le32(0) + le32(0) + le32(headerSize) + le32(4) + le32(4) + le16(1) + le16(bits)
        + le32(compression) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0);
    // Only the green mask varies, and it decides between the 16-bit layouts: 0x07E0 has six bits
    // set (5+6+5 = 16), 0x03E0 has five (5+5+5 = 15).
    b += le32(0xF800) + le32(greenMask) + le32(0x001F);
    return b;
}

// The 12-byte core header stores width and height in 16 bits each, so the bit count sits at
// another offset than in bmp().
QByteArray os2Bmp(int bits)
{
    return "BM" + le32(0) + le32(0) + le32(0) + le32(12) + le16(4) + le16(4) + le16(1) + le16(bits);
}

QByteArray png(int depth, int colourType)
{
    // The chunk length 13 is 4+4+1+1+3. The last four bytes stand where the CRC goes and are plain
    // zeros, so the rows need a reader that doesn't verify it.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(4) + be32(4) + char(depth) + char(colourType)
        + QByteArray(3, 0) + be32(0);
}

QByteArray gifGlobal(int tableBits)
{
    // The low three bits hold the table's bits less one, and the table has 3 << tableBits bytes: 4
    // gives 3 and 48 bytes. The 0x70 bits stay the same for every table size, so a depth taken
    // from them would fail the smaller rows.
    return "GIF89a" + le16(4) + le16(4) + char(0x80 | 0x70 | (tableBits - 1)) + char(0) + char(0)
        + QByteArray(3 << tableBits, 0) + ",";
}

// No global table; a comment extension, then an image with a local table.
QByteArray gifLocal(int tableBits)
{
    return "GIF89a" + le16(4) + le16(4) + char(0) + char(0) + char(0) + "\x21\xFE" + char(3) + "abc" + char(0) + ","
        + le16(0) + le16(0) + le16(4) + le16(4) + char(0x80 | (tableBits - 1));
}

QByteArray jpeg(int sofMarker, int components, int app1Size = 0)
{
    QByteArray b("\xFF\xD8", 2);
    b += QByteArray("\xFF\xE0", 2) + be16(16) + "JFIF" + QByteArray(10, 0);
    // The segment length counts its own two bytes, hence the + 2; as it has 16 bits, app1Size can
    // be 65533 at most.
    if (app1Size)
        b += QByteArray("\xFF\xE1", 2) + be16(app1Size + 2) + QByteArray(app1Size, 'e');
    b += QByteArray("\xFF\xFF", 2); // a fill byte before the next marker
    // The frame header's length is 8 plus three bytes per component: two for the length, one for
    // the precision, four for height and width, one for the component count.
    b += char(0xFF) + QByteArray(1, char(sofMarker)) + be16(8 + 3 * components) + char(8) + be16(4) + be16(4)
        + char(components) + QByteArray(3 * components, 1);
    return b;
}

// One IFD holding BitsPerSample (three values, at an offset) and SamplesPerPixel.
QByteArray tiff(bool bigEndian, int bitsPerSample, int samples)
{
    auto u16 = [bigEndian](int v) { return bigEndian ? be16(v) : le16(v); };
    auto u32 = [bigEndian](quint32 v) { return bigEndian ? be32(v) : le32(v); };
    QByteArray b = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    b += u32(8);
    b += u16(2);
    // The values follow the 8-byte header, the entry count, two 12-byte entries and the
    // next-directory offset: 8+2+24+4 = 38.
    const quint32 valuesAt = 8 + 2 + 2 * 12 + 4;
    // A TIFF value of up to four bytes sits in the entry itself, left-aligned in either byte
    // order, so one sample is written inline with padding after it. Three samples need six bytes
    // and go to valuesAt.
    b += u16(258) + u16(3) + u32(samples) + (samples * 2 <= 4 ? u16(bitsPerSample) + u16(0) : u32(valuesAt));
    b += u16(277) + u16(3) + u32(1) + u16(samples) + u16(0);
    b += u32(0);
    for (int i = 0; i < samples; ++i)
        b += u16(bitsPerSample);
    return b;
}

QByteArray tga(int imageType, int depth)
{
    // The depth lands at byte 16 (1+1+1+13) of an 18-byte header. No signature precedes it, which
    // is why the rows pass the format as a hint.
    return QByteArray(1, 0) + char(imageType == 1 ? 1 : 0) + char(imageType) + QByteArray(13, 0) + char(depth)
        + char(0);
}

} // namespace

/** The bits per pixel read from a file's own header. */
class FileHeaderTest : public QObject
{
    Q_OBJECT

private slots:
    void readsHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("bits");
        QTest::newRow("bmp 1") << bmp(1, 0) << QByteArray() << 1;
        QTest::newRow("bmp 4") << bmp(4, 0) << QByteArray() << 4;
        QTest::newRow("bmp 8") << bmp(8, 0) << QByteArray() << 8;
        QTest::newRow("bmp 16 rgb is 5-5-5") << bmp(16, 0) << QByteArray() << 15;
        QTest::newRow("bmp 16 bit fields 5-6-5") << bmp(16, 3, 0x07E0) << QByteArray() << 16;
        QTest::newRow("bmp 16 bit fields 5-5-5") << bmp(16, 3, 0x03E0) << QByteArray() << 15;
        QTest::newRow("bmp v5 5-6-5") << bmp(16, 3, 0x07E0, 124) << QByteArray() << 16;
        QTest::newRow("bmp 24") << bmp(24, 0) << QByteArray() << 24;
        QTest::newRow("bmp 32") << bmp(32, 0) << QByteArray() << 32;
        QTest::newRow("os/2 bmp 8") << os2Bmp(8) << QByteArray() << 8;
        QTest::newRow("png grey 1") << png(1, 0) << QByteArray() << 1;
        QTest::newRow("png palette 4") << png(4, 3) << QByteArray() << 4;
        QTest::newRow("png rgb 8") << png(8, 2) << QByteArray() << 24;
        QTest::newRow("png grey+alpha") << png(8, 4) << QByteArray() << 16;
        QTest::newRow("png rgba 8") << png(8, 6) << QByteArray() << 32;
        QTest::newRow("png rgb 16") << png(16, 2) << QByteArray() << 48;
        QTest::newRow("gif global 1") << gifGlobal(1) << QByteArray() << 1;
        QTest::newRow("gif global 4") << gifGlobal(4) << QByteArray() << 4;
        QTest::newRow("gif global 8") << gifGlobal(8) << QByteArray() << 8;
        QTest::newRow("gif local 5") << gifLocal(5) << QByteArray() << 5;
        QTest::newRow("jpeg baseline colour") << jpeg(0xC0, 3) << QByteArray() << 24;
        QTest::newRow("jpeg grey") << jpeg(0xC0, 1) << QByteArray() << 8;
        QTest::newRow("jpeg progressive") << jpeg(0xC2, 3) << QByteArray() << 24;
        QTest::newRow("jpeg cmyk") << jpeg(0xC1, 4) << QByteArray() << 32;
        // The frame header lies beyond 60000 bytes here, so a reader that looks at a short prefix
        // alone would miss it.
        QTest::newRow("jpeg after a large exif") << jpeg(0xC0, 3, 60000) << QByteArray() << 24;
        QTest::newRow("pbm") << QByteArray("P4\n4 4\n") << QByteArray() << 1;
        QTest::newRow("pgm") << QByteArray("P5 4 4 255\n") << QByteArray() << 8;
        QTest::newRow("pgm 16") << QByteArray("P2\n4 4\n65535\n") << QByteArray() << 16;
        QTest::newRow("ppm with comment") << QByteArray("P6\n# made by hand\n4 4\n255\n") << QByteArray() << 24;
        QTest::newRow("tiff II rgb") << tiff(false, 8, 3) << QByteArray() << 24;
        QTest::newRow("tiff MM rgb") << tiff(true, 8, 3) << QByteArray() << 24;
        QTest::newRow("tiff II palette 4") << tiff(false, 4, 1) << QByteArray() << 4;
        QTest::newRow("tga colour-mapped") << tga(1, 8) << QByteArray("tga") << 8;
        QTest::newRow("tga true colour") << tga(2, 24) << QByteArray("tga") << 24;
        QTest::newRow("tga without the hint") << tga(2, 24) << QByteArray() << 0;
        QTest::newRow("unknown") << QByteArray("hello world") << QByteArray() << 0;
        QTest::newRow("empty") << QByteArray() << QByteArray() << 0;
        QTest::newRow("cut bmp") << QByteArray("BM\0\0", 4) << QByteArray() << 0;
        // Thirty bytes end inside the width, before the component count.
        QTest::newRow("cut jpeg") << jpeg(0xC0, 3).left(30) << QByteArray() << 0;
        // Twenty bytes end right after the comment extension, before the image with the local
        // table.
        QTest::newRow("cut gif") << gifLocal(5).left(20) << QByteArray() << 0;
        QTest::newRow("cut tiff") << tiff(false, 8, 3).left(12) << QByteArray() << 0;
    }

    void readsHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(int, bits);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(0));
        QCOMPARE(fileBitsPerPixel(&buffer, format), bits);
        // The caller's read position must be back where it was, so that the same device can then
        // go to a decoder.
        QCOMPARE(buffer.pos(), 0);
    }

    // Qt decodes a 4-bit BMP to 8 bits; the header still says 4.
    void qtWrittenFiles_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("bits");
        QTest::newRow("bmp 16 colours") << QByteArray("bmp") << 16 << 4;
        QTest::newRow("bmp 256 colours") << QByteArray("bmp") << 256 << 8;
        QTest::newRow("png 256 colours") << QByteArray("png") << 256 << 8;
    }

    void qtWrittenFiles()
    {
        QFETCH(QByteArray, format);
        QFETCH(int, colours);
        QFETCH(int, bits);
        QImage image(8, 8, QImage::Format_Indexed8);
        QList<QRgb> palette;
        for (int i = 0; i < colours; ++i)
            palette.append(qRgb(i, 255 - i, i / 2));
        // The table must be set before the pixels, as setPixel rejects an index outside it.
        image.setColorTable(palette);
        // With 256 colours only indices 0 to 63 occur, yet 8 bits are expected: the palette's size
        // counts, not the indices used.
        for (int i = 0; i < 64; ++i)
            image.setPixel(i % 8, i / 8, uint(i % colours));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadWrite));
        QVERIFY(image.save(&buffer, format.constData()));
        // Saving leaves the position behind the written data, so the header can be read only after
        // rewinding.
        QVERIFY(buffer.seek(0));
        QCOMPARE(fileBitsPerPixel(&buffer, format), bits);
    }
};

QTEST_GUILESS_MAIN(FileHeaderTest)
#include "fileheadertest.moc"
