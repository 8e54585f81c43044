/*
 * Checks the bits per pixel that fileBitsPerPixel finds in a picture's header, and the colour
 * class that follows from them. Small builder functions put headers together byte by byte and stop
 * before any pixel data, so the expected depth can rest only on header fields and, for some rows,
 * the format name passed along. A table of such headers feeds readsHeaders, which reads each
 * through a QBuffer and also checks that the device position is unchanged. A second data-driven
 * test lets Qt write real BMP and PNG files, so the reader is not measured against hand-made bytes
 * alone.
 */
#include "imaging/fileheader.h"
#include "imaging/thumbnail.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QtEndian>

using Imaging::fileBitsPerPixel;

namespace
{

// The cast keeps the low 16 bits, so the result is two bytes long for whatever int is passed; the
// offsets in the builders below depend on these fixed widths.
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
// Big-endian twin of le16, for PNG and JPEG fields and for TIFF files of the "MM" kind.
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
    // The first 14 bytes are the file header, the next 40 the info header, so the masks start at
    // byte 54. A headerSize of 124 changes only the stated size: no further bytes are added, and
    // the masks stay where they are in the larger header too.
    QByteArray b = "BM" + le32(0) + le32(0) + le32(0) + le32(headerSize) + le32(4) + le32(4) + le16(1) + le16(bits)
        + le32(compression) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0);
    // Red, green and blue masks. Only green varies, because it tells the two 16-bit layouts apart:
    // 0x07E0 has six bits set (5+6+5 = 16), 0x03E0 has five (5+5+5 = 15).
    b += le32(0xF800) + le32(greenMask) + le32(0x001F);
    return b;
}

QByteArray os2Bmp(int bits)
{
    // The 12-byte header stores width and height in 16 bits instead of 32, so the bit count sits
    // at byte 24 here and at byte 28 in bmp().
    return "BM" + le32(0) + le32(0) + le32(0) + le32(12) + le16(4) + le16(4) + le16(1) + le16(bits);
}

QByteArray png(int depth, int colourType)
{
    // The IHDR length 13 is 4 + 4 for the sides, one byte each for depth and colour type, and
    // three zero bytes. The checksum is written as 0, not calculated, so these rows need a reader
    // that does not insist on a matching one.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(4) + be32(4) + char(depth) + char(colourType)
        + QByteArray(3, 0) + be32(0);
}

QByteArray gifGlobal(int tableBits)
{
    // Bit 0x80 announces a global table and the low three bits hold its size less one: tableBits 5
    // stores 4 and stands for 32 entries of three bytes, 96 in all. The closing comma is the image
    // separator; no image descriptor follows it.
    return "GIF89a" + le16(4) + le16(4) + char(0x80 | 0x70 | (tableBits - 1)) + char(0) + char(0)
        + QByteArray(3 << tableBits, 0) + ",";
}

// No global table; a comment extension, then an image with a local table.
QByteArray gifLocal(int tableBits)
{
    // The comment is one block of three bytes and a zero block that ends it; a reader must step
    // over both to reach the comma at byte 20. The local table's flag and size are in the last
    // byte, coded as in the global case.
    return "GIF89a" + le16(4) + le16(4) + char(0) + char(0) + char(0) + "\x21\xFE" + char(3) + "abc" + char(0) + ","
        + le16(0) + le16(0) + le16(4) + le16(4) + char(0x80 | (tableBits - 1));
}

// Stops after the frame header, with no tables or scan. sofMarker picks the kind of frame, and
// app1Size above 0 puts an APP1 segment in front of it; it must not exceed 65533, as the segment
// length is 16 bits and counts its own two bytes.
QByteArray jpeg(int sofMarker, int components, int app1Size = 0, int precision = 8)
{
    QByteArray b("\xFF\xD8", 2);
    b += QByteArray("\xFF\xE0", 2) + be16(16) + "JFIF" + QByteArray(10, 0);
    if (app1Size)
        b += QByteArray("\xFF\xE1", 2) + be16(app1Size + 2) + QByteArray(app1Size, 'e');
    b += QByteArray("\xFF\xFF", 2); // a fill byte before the next marker
    // The frame length covers itself (2), precision (1), height and width (4), the component count
    // (1) and three bytes for each component: 8 + 9 = 17 for colour.
    b += char(0xFF) + QByteArray(1, char(sofMarker)) + be16(8 + 3 * components) + char(precision) + be16(4) + be16(4)
        + char(components) + QByteArray(3 * components, 1);
    return b;
}

// One IFD holding BitsPerSample (at an offset when there are three or
// more), SamplesPerPixel, and when given PhotometricInterpretation and the
// kind of the first ExtraSamples.
QByteArray tiff(bool bigEndian, int bitsPerSample, int samples, int photometric = -1, int extraSample = -1)
{
    auto u16 = [bigEndian](int v) { return bigEndian ? be16(v) : le16(v); };
    auto u32 = [bigEndian](quint32 v) { return bigEndian ? be32(v) : le32(v); };
    // One 12-byte directory entry of type 3 (SHORT) and count 1. The value fills the first two
    // bytes of the four-byte field in either byte order, so the padding comes after it.
    auto shortEntry = [&](int tag, int value) { return u16(tag) + u16(3) + u32(1) + u16(value) + u16(0); };
    const int entries = 2 + (photometric >= 0) + (extraSample >= 0);
    // The lengths are given because both signatures contain a zero byte, at which a plain C string
    // would end.
    QByteArray b = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    b += u32(8);
    b += u16(entries);
    // First byte after the directory: 8 for the file header, 2 for the entry count, 12 for each
    // entry and 4 for the next-directory offset. An RGB file with photometric has three entries,
    // which gives 8 + 2 + 36 + 4 = 50.
    const quint32 valuesAt = 8 + 2 + quint32(entries) * 12 + 4;
    // An entry has room for four bytes of values, so up to two samples are stored in place and
    // three or more through the offset. The entries are written in ascending tag order (258, 262,
    // 277, 338), as TIFF requires; a new one has to keep that order and be counted in entries.
    b += u16(258) + u16(3) + u32(samples) + (samples * 2 <= 4 ? u16(bitsPerSample) + u16(0) : u32(valuesAt));
    if (photometric >= 0)
        b += shortEntry(262, photometric);
    b += shortEntry(277, samples);
    if (extraSample >= 0)
        b += shortEntry(338, extraSample);
    b += u32(0);
    for (int i = 0; i < samples; ++i)
        b += u16(bitsPerSample);
    return b;
}

QByteArray tga(int imageType, int depth, int alphaBits = 0)
{
    // An 18-byte header with the depth at byte 16 and the alpha bit count at byte 17. TGA has no
    // signature at its start, which is why its rows pass the format name.
    return QByteArray(1, 0) + char(imageType == 1 ? 1 : 0) + char(imageType) + QByteArray(13, 0) + char(depth)
        + char(alphaBits);
}

QByteArray pcx(int bits, int planes)
{
    // PCX keeps the bits of one plane at byte 3 and the number of planes at byte 65, so the depth
    // is their product: 1 bit in 4 planes is 4, 8 bits in 3 planes is 24.
    QByteArray b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = char(bits);
    b[65] = char(planes);
    return b;
}

// An icon directory of one entry of that bit count.
QByteArray ico(int bits)
{
    // Six bytes of directory and one 16-byte entry, hence the image offset 22, where the data
    // ends.
    return QByteArray("\0\0\1\0\1\0", 6) + char(16) + char(16) + char(0) + char(0) + le16(1) + le16(bits) + le32(0)
        + le32(22);
}

} // namespace

/** The bits per pixel read from a file's own header, and the colour class they give. */
class FileHeaderTest : public QObject
{
    Q_OBJECT

private slots:
    // The whole table: what each header declares, the depth a decoder of
    // 1, 4, 8, 15, 16, 24 and 32 bits gives for it, and its colour class.
    void readsHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("colorClass");
        const QByteArray none;
        QTest::newRow("bmp 1") << bmp(1, 0) << none << 1 << "2";
        QTest::newRow("bmp 4") << bmp(4, 0) << none << 4 << "16";
        QTest::newRow("bmp 8") << bmp(8, 0) << none << 8 << "256";
        QTest::newRow("bmp 16 rgb is 5-5-5") << bmp(16, 0) << none << 15 << "32000";
        QTest::newRow("bmp 16 bit fields 5-6-5") << bmp(16, 3, 0x07E0) << none << 16 << "65000";
        QTest::newRow("bmp 16 bit fields 5-5-5") << bmp(16, 3, 0x03E0) << none << 15 << "32000";
        QTest::newRow("bmp v5 5-6-5") << bmp(16, 3, 0x07E0, 124) << none << 16 << "65000";
        QTest::newRow("bmp 24") << bmp(24, 0) << none << 24 << "16000000";
        QTest::newRow("bmp 32") << bmp(32, 0) << none << 32 << "16000000";
        QTest::newRow("os/2 bmp 8") << os2Bmp(8) << none << 8 << "256";
        QTest::newRow("png grey 1") << png(1, 0) << none << 1 << "2";
        // Grey above one bit is expected as 8 whatever its depth, while a 2-bit palette goes up to
        // 4, so the colour type counts as much as the depth. Sixteen-bit channels count as 8, and
        // grey with alpha becomes 32.
        QTest::newRow("png grey 2") << png(2, 0) << none << 8 << "256";
        QTest::newRow("png grey 4") << png(4, 0) << none << 8 << "256";
        QTest::newRow("png grey 8") << png(8, 0) << none << 8 << "256";
        QTest::newRow("png grey 16") << png(16, 0) << none << 8 << "256";
        QTest::newRow("png palette 1") << png(1, 3) << none << 1 << "2";
        QTest::newRow("png palette 2") << png(2, 3) << none << 4 << "16";
        QTest::newRow("png palette 4") << png(4, 3) << none << 4 << "16";
        QTest::newRow("png palette 8") << png(8, 3) << none << 8 << "256";
        QTest::newRow("png rgb 8") << png(8, 2) << none << 24 << "16000000";
        QTest::newRow("png rgb 16") << png(16, 2) << none << 24 << "16000000";
        QTest::newRow("png grey+alpha 8") << png(8, 4) << none << 32 << "16000000";
        QTest::newRow("png grey+alpha 16") << png(16, 4) << none << 32 << "16000000";
        QTest::newRow("png rgba 8") << png(8, 6) << none << 32 << "16000000";
        QTest::newRow("png rgba 16") << png(16, 6) << none << 32 << "16000000";
        for (int tableBits = 1; tableBits <= 8; ++tableBits) {
            // Table sizes are rounded up to a depth of 1, 4 or 8: 2 entries give 1, 4 to 16 give
            // 4, and 32 to 256 give 8.
            const int bits = tableBits == 1 ? 1 : tableBits <= 4 ? 4 : 8;
            QTest::addRow("gif of %d entries", 1 << tableBits) << gifGlobal(tableBits) << none << bits
                                                               << (bits == 1       ? "2"
                                                                       : bits == 4 ? "16"
                                                                                   : "256");
        }
        QTest::newRow("gif local 5") << gifLocal(5) << none << 8 << "256";
        QTest::newRow("jpeg baseline colour") << jpeg(0xC0, 3) << none << 24 << "16000000";
        QTest::newRow("jpeg grey") << jpeg(0xC0, 1) << none << 8 << "256";
        QTest::newRow("jpeg progressive") << jpeg(0xC2, 3) << none << 24 << "16000000";
        QTest::newRow("jpeg cmyk") << jpeg(0xC1, 4) << none << 32 << "16000000";
        QTest::newRow("jpeg 12 bits colour") << jpeg(0xC1, 3, 0, 12) << none << 24 << "16000000";
        QTest::newRow("jpeg 12 bits grey") << jpeg(0xC1, 1, 0, 12) << none << 8 << "256";
        // The APP1 segment pushes the frame marker beyond byte 60000, so the segments have to be
        // followed by their lengths; a look at the first few kilobytes would not find it.
        QTest::newRow("jpeg after a large exif") << jpeg(0xC0, 3, 60000) << none << 24 << "16000000";
        QTest::newRow("pbm") << QByteArray("P4\n4 4\n") << none << 1 << "2";
        QTest::newRow("pgm") << QByteArray("P5 4 4 255\n") << none << 8 << "256";
        QTest::newRow("pgm 16") << QByteArray("P2\n4 4\n65535\n") << none << 8 << "256";
        QTest::newRow("ppm with comment") << QByteArray("P6\n# made by hand\n4 4\n255\n") << none << 24 << "16000000";
        // Here the # follows a token directly, without white space, and must still end it.
        QTest::newRow("ppm with comments touching the numbers")
            << QByteArray("P6#made by hand\n4 4#wide and high\n255\n") << none << 24 << "16000000";
        QTest::newRow("ppm 16") << QByteArray("P3 4 4 65535\n") << none << 24 << "16000000";
        QTest::newRow("tiff II rgb") << tiff(false, 8, 3, 2) << none << 24 << "16000000";
        QTest::newRow("tiff MM rgb") << tiff(true, 8, 3, 2) << none << 24 << "16000000";
        QTest::newRow("tiff rgb without photometric") << tiff(false, 8, 3) << none << 24 << "16000000";
        QTest::newRow("tiff rgb 16") << tiff(false, 16, 3, 2) << none << 24 << "16000000";
        QTest::newRow("tiff rgba") << tiff(false, 8, 4, 2, 2) << none << 32 << "16000000";
        QTest::newRow("tiff cmyk") << tiff(true, 8, 4, 5) << none << 32 << "16000000";
        QTest::newRow("tiff palette 4") << tiff(false, 4, 1, 3) << none << 4 << "16";
        QTest::newRow("tiff palette 8") << tiff(true, 8, 1, 3) << none << 8 << "256";
        QTest::newRow("tiff bilevel") << tiff(false, 1, 1, 0) << none << 1 << "2";
        QTest::newRow("tiff grey 4") << tiff(false, 4, 1, 1) << none << 8 << "256";
        QTest::newRow("tiff grey 16") << tiff(false, 16, 1, 1) << none << 8 << "256";
        // One sample without a photometric entry counts as grey, so 4 bits give 8, not the 4 of a
        // palette.
        QTest::newRow("tiff grey 4 without photometric") << tiff(false, 4, 1) << none << 8 << "256";
        QTest::newRow("tiff grey + alpha") << tiff(false, 8, 2, 1, 1) << none << 32 << "16000000";
        QTest::newRow("tga colour-mapped") << tga(1, 8) << QByteArray("tga") << 8 << "256";
        QTest::newRow("tga true colour") << tga(2, 24) << QByteArray("tga") << 24 << "16000000";
        QTest::newRow("tga 16 bits: 5-5-5") << tga(2, 16) << QByteArray("tga") << 15 << "32000";
        QTest::newRow("tga 32 bits with alpha") << tga(2, 32, 8) << QByteArray("tga") << 32 << "16000000";
        QTest::newRow("tga grey") << tga(3, 8) << QByteArray("tga") << 8 << "256";
        QTest::newRow("tga grey + alpha") << tga(3, 16, 8) << QByteArray("tga") << 32 << "16000000";
        // Same bytes as the true colour row above, but without the format name they are not
        // recognised.
        QTest::newRow("tga without the hint") << tga(2, 24) << none << 0 << "Unknown";
        QTest::newRow("pcx 1 bit") << pcx(1, 1) << QByteArray("pcx") << 1 << "2";
        QTest::newRow("pcx 2 bits") << pcx(2, 1) << QByteArray("pcx") << 4 << "16";
        QTest::newRow("pcx 4 planes of 1 bit") << pcx(1, 4) << QByteArray("pcx") << 4 << "16";
        QTest::newRow("pcx 8 bits") << pcx(8, 1) << QByteArray("pcx") << 8 << "256";
        QTest::newRow("pcx 3 planes of 8 bits") << pcx(8, 3) << QByteArray("pcx") << 24 << "16000000";
        QTest::newRow("pcd") << QByteArray(16, 0) << QByteArray("pcd") << 24 << "16000000";
        QTest::newRow("ico 4") << ico(4) << QByteArray("ico") << 4 << "16";
        QTest::newRow("ico 8") << ico(8) << QByteArray("ico") << 8 << "256";
        QTest::newRow("ico 32") << ico(32) << QByteArray("ico") << 32 << "16000000";
        QTest::newRow("unknown") << QByteArray("hello world") << none << 0 << "Unknown";
        QTest::newRow("empty") << QByteArray() << none << 0 << "Unknown";
        QTest::newRow("cut bmp") << QByteArray("BM\0\0", 4) << none << 0 << "Unknown";
        // Thirty bytes end inside the frame's width, one byte short of the component count. The
        // GIF below is cut just before its image separator, and the TIFF two bytes into its first
        // entry.
        QTest::newRow("cut jpeg") << jpeg(0xC0, 3).left(30) << none << 0 << "Unknown";
        QTest::newRow("cut gif") << gifLocal(5).left(20) << none << 0 << "Unknown";
        QTest::newRow("cut tiff") << tiff(false, 8, 3).left(12) << none << 0 << "Unknown";
    }

    void readsHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(int, bits);
        QFETCH(QString, colorClass);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(0));
        QCOMPARE(fileBitsPerPixel(&buffer, format), bits);
        // The caller's position has to survive the look at the header, so that the same device can
        // go on to a decoder.
        QCOMPARE(buffer.pos(), 0);
        QCOMPARE(Imaging::colorClass(bits), colorClass);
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
        // The table must be set before the pixels, since setPixel refuses an index outside it. The
        // image is 8 bits deep in both BMP rows; only the number of table entries, 16 or 256,
        // makes the written header differ.
        image.setColorTable(palette);
        for (int i = 0; i < 64; ++i)
            image.setPixel(i % 8, i / 8, uint(i % colours));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadWrite));
        QVERIFY(image.save(&buffer, format.constData()));
        QVERIFY(buffer.seek(0));
        QCOMPARE(fileBitsPerPixel(&buffer, format), bits);
    }
};

// QImage and QBuffer need no window system, so the test runs without a display.
QTEST_GUILESS_MAIN(FileHeaderTest)
#include "tst_fileheader.moc"
