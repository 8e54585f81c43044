#pragma once

// Picture files of every format the thumbnail maker reads, written byte by
// byte (or by Qt's writers) so that tests and fuzz seeds need no sample
// files: BMP of every depth, TGA without the 2.0 footer, PCX, a PhotoCD
// Base image, a placeable WMF and an EMF.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace PictureFixtures
{

inline const QRgb red = qRgb(255, 0, 0);
inline const QRgb blue = qRgb(0, 0, 255);
inline const QRgb green = qRgb(0, 255, 0);
inline const QRgb white = qRgb(255, 255, 255);
inline const QRgb black = qRgb(0, 0, 0);

// The fixture of every raster format: the left half one colour, the right half another.
inline QImage halves(int width, int height, QRgb left, QRgb right)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? left : right);
    }
    return image;
}

inline QByteArray encodedByQt(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qWarning("Qt cannot write %s", format);
    return bytes;
}

// The peak signal-to-noise ratio of b against a (same size) over the three colour channels, in dB; 99 when equal.
inline double peakSignalToNoise(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                sum += double(d) * d;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

inline void append16(QByteArray &bytes, quint32 value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

inline void append32(QByteArray &bytes, quint32 value)
{
    append16(bytes, value & 0xFFFF);
    append16(bytes, value >> 16);
}

// A bottom-up BMP of bits per pixel whose pixels are all 0 except the first
// byte of every row: 1, 4 and 8 bits with a palette, 16 bits 5-5-5 (BI_RGB)
// or, with bitFields, 5-6-5 (BI_BITFIELDS), 24 and 32 bits BI_RGB.
inline QByteArray bmp(int width, int height, int bits, bool bitFields = false)
{
    const int paletteEntries = bits <= 8 ? 1 << bits : 0;
    const int rowBytes = ((width * bits + 31) / 32) * 4;
    const int masks = bitFields ? 12 : 0;
    const int offset = 14 + 40 + masks + 4 * paletteEntries;
    QByteArray bytes("BM");
    append32(bytes, quint32(offset + rowBytes * height));
    append32(bytes, 0);
    append32(bytes, quint32(offset));
    append32(bytes, 40);
    append32(bytes, quint32(width));
    append32(bytes, quint32(height));
    append16(bytes, 1);
    append16(bytes, quint32(bits));
    append32(bytes, bitFields ? 3 : 0);
    append32(bytes, quint32(rowBytes * height));
    append32(bytes, 2835);
    append32(bytes, 2835);
    append32(bytes, quint32(paletteEntries));
    append32(bytes, 0);
    if (bitFields) {
        append32(bytes, 0xF800);
        append32(bytes, 0x07E0);
        append32(bytes, 0x001F);
    }
    for (int i = 0; i < paletteEntries; ++i)
        append32(bytes, quint32(i * 0x010101 * (255 / (paletteEntries - 1))));
    for (int y = 0; y < height; ++y) {
        QByteArray row(rowBytes, '\0');
        row[0] = char(0xFF);
        bytes.append(row);
    }
    return bytes;
}

// An uncompressed TGA without the 2.0 footer: true colour (type 2, 24 bits)
// or colour-mapped (type 1, 8 bits), bottom-up.
inline QByteArray tga(const QImage &image, bool colourMapped)
{
    QByteArray bytes;
    bytes.append(char(0)); // no id
    bytes.append(char(colourMapped ? 1 : 0)); // colour map present
    bytes.append(char(colourMapped ? 1 : 2)); // image type
    append16(bytes, 0); // first map entry
    append16(bytes, colourMapped ? 256 : 0); // map length
    bytes.append(char(colourMapped ? 24 : 0));
    append16(bytes, 0);
    append16(bytes, 0);
    append16(bytes, quint32(image.width()));
    append16(bytes, quint32(image.height()));
    bytes.append(char(colourMapped ? 8 : 24));
    bytes.append(char(0)); // origin bottom left
    QList<QRgb> palette;
    if (colourMapped) {
        palette = {image.pixel(0, 0), image.pixel(image.width() - 1, 0)};
        for (int i = 0; i < 256; ++i) {
            const QRgb c = palette.value(i, black);
            bytes.append(char(qBlue(c)));
            bytes.append(char(qGreen(c)));
            bytes.append(char(qRed(c)));
        }
    }
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (colourMapped) {
                bytes.append(char(palette.indexOf(c)));
            } else {
                bytes.append(char(qBlue(c)));
                bytes.append(char(qGreen(c)));
                bytes.append(char(qRed(c)));
            }
        }
    }
    return bytes;
}

// Run-length encoded PCX scanline bytes.
inline void appendPcxRun(QByteArray &bytes, const QByteArray &line)
{
    for (qsizetype i = 0; i < line.size();) {
        qsizetype run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i])
            ++run;
        if (run > 1 || (quint8(line[i]) & 0xC0) == 0xC0)
            bytes.append(char(0xC0 | run));
        bytes.append(line[i]);
        i += run;
    }
}

// A version 5 PCX: 8 bits with the 256-colour palette at the end, or 24 bits in three planes.
inline QByteArray pcx(const QImage &image, bool trueColour)
{
    const int width = image.width(), height = image.height();
    const int lineBytes = (width + 1) & ~1;
    QByteArray bytes(128, '\0');
    bytes[0] = 0x0A;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    qToLittleEndian<quint16>(quint16(width - 1), bytes.data() + 8);
    qToLittleEndian<quint16>(quint16(height - 1), bytes.data() + 10);
    qToLittleEndian<quint16>(72, bytes.data() + 12);
    qToLittleEndian<quint16>(72, bytes.data() + 14);
    bytes[65] = char(trueColour ? 3 : 1);
    qToLittleEndian<quint16>(quint16(lineBytes), bytes.data() + 66);
    qToLittleEndian<quint16>(1, bytes.data() + 68);
    const QList<QRgb> palette{image.pixel(0, 0), image.pixel(width - 1, 0)};
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < (trueColour ? 3 : 1); ++plane) {
            QByteArray line(lineBytes, '\0');
            for (int x = 0; x < width; ++x) {
                const QRgb c = image.pixel(x, y);
                line[x] = char(!trueColour      ? palette.indexOf(c)
                                   : plane == 0 ? qRed(c)
                                   : plane == 1 ? qGreen(c)
                                                : qBlue(c));
            }
            appendPcxRun(bytes, line);
        }
    }
    if (!trueColour) {
        bytes.append(char(0x0C));
        for (int i = 0; i < 256; ++i) {
            const QRgb c = palette.value(i, black);
            bytes.append(char(qRed(c)));
            bytes.append(char(qGreen(c)));
            bytes.append(char(qBlue(c)));
        }
    }
    return bytes;
}

// A PhotoCD image pack of the Base resolution (768 x 512) only, YCC 4:2:0:
// luma rising from left to right, neutral chroma.
inline QByteArray photoCd()
{
    const int width = 768, height = 512;
    QByteArray bytes(0x30000 + width * height * 3 / 2, '\0');
    bytes.replace(0x800, 7, "PCD_IPI");
    char *out = bytes.data() + 0x30000;
    for (int y = 0; y < height; y += 2) {
        for (int row = 0; row < 2; ++row) {
            for (int x = 0; x < width; ++x)
                *out++ = char(x / 3);
        }
        out = std::fill_n(out, width / 2, char(156)); // C1 and C2 of a grey
        out = std::fill_n(out, width / 2, char(137));
    }
    return bytes;
}

// A placeable WMF of 2 x 1 inches (144 x 72 pixels at 72 dpi): red on the
// left, blue on the right. (libwmf fits what is drawn into the picture, so
// the two rectangles cover all of it.)
inline QByteArray wmf()
{
    QByteArray body;
    auto record = [&body](quint16 function, std::initializer_list<quint16> words) {
        append32(body, quint32(3 + words.size()));
        append16(body, function);
        for (const quint16 word : words)
            append16(body, word);
    };
    record(0x020B, {0, 0}); // SETWINDOWORG y, x
    record(0x020C, {1440, 2880}); // SETWINDOWEXT y, x
    record(0x02FC, {0, 0x00FF, 0x0000, 0}); // CREATEBRUSHINDIRECT solid, COLORREF red, hatch: object 0
    record(0x02FC, {0, 0x0000, 0x00FF, 0}); // the same in blue: object 1
    record(0x012D, {0}); // SELECTOBJECT red
    record(0x041B, {1440, 1440, 0, 0}); // RECTANGLE bottom, right, top, left: the left half
    record(0x012D, {1}); // SELECTOBJECT blue
    record(0x041B, {1440, 2880, 0, 1440}); // the right half
    record(0x0000, {}); // end of file
    QByteArray header;
    append16(header, 1);
    append16(header, 9);
    append16(header, 0x0300);
    append32(header, quint32((18 + body.size()) / 2));
    append16(header, 2); // objects
    append32(header, 8);
    append16(header, 0);
    QByteArray placeable;
    append32(placeable, 0x9AC6CDD7);
    append16(placeable, 0);
    for (quint32 v : {0, 0, 2880, 1440, 1440})
        append16(placeable, v);
    append32(placeable, 0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= qFromLittleEndian<quint16>(placeable.constData() + i);
    append16(placeable, checksum);
    return placeable + header + body;
}

// An EMF of 200 x 100 device pixels: a green rectangle over most of it.
inline QByteArray emf()
{
    auto record = [](quint32 type, const QByteArray &data) {
        QByteArray r;
        append32(r, type);
        append32(r, quint32(8 + data.size()));
        return r + data;
    };
    auto numbers = [](std::initializer_list<quint32> values) {
        QByteArray d;
        for (const quint32 v : values)
            append32(d, v);
        return d;
    };
    QByteArray records = record(39, numbers({1, 0, 0x0000FF00, 0})); // CREATEBRUSHINDIRECT: green
    records += record(37, numbers({1})); // SELECTOBJECT
    records += record(43, numbers({10, 10, 190, 90})); // RECTANGLE
    records += record(14, numbers({0, 0, 20})); // EOF
    QByteArray header = numbers({0, 0, 199, 99, 0, 0, 5291, 2619}); // bounds, frame (0.01 mm)
    header += " EMF";
    header += numbers({0x10000, 0, 5});
    append16(header, 2); // handles
    append16(header, 0);
    header += numbers({0, 0, 0, 1024, 768, 271, 203});
    QByteArray file = record(1, header) + records;
    qToLittleEndian<quint32>(quint32(file.size()), file.data() + 48);
    return file;
}

// The offset of the first marker of kind (0xC0 for SOF0, ...) in a JPEG
// file, found by the segments' lengths; -1 when there is none.
inline qsizetype jpegMarker(const QByteArray &jpeg, int kind)
{
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const int marker = quint8(jpeg[at + 1]);
        if (marker == kind)
            return at;
        if (marker == 0xDA || marker == 0xD9)
            return -1;
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    }
    return -1;
}

// A JPEG of image written by Qt (progressive when asked) whose frame header
// then claims width x height: libjpeg takes its buffers from the header
// alone, so a small file stands for a huge picture.
inline QByteArray jpegClaiming(const QImage &image, bool progressive, int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qWarning("Qt cannot write JPEG");
    const qsizetype frame = jpegMarker(bytes, progressive ? 0xC2 : 0xC0);
    if (frame < 0)
        qWarning("no frame header");
    else {
        qToBigEndian<quint16>(quint16(height), bytes.data() + frame + 5);
        qToBigEndian<quint16>(quint16(width), bytes.data() + frame + 7);
    }
    return bytes;
}

// A GIF of an Indexed8 image whose colour table holds tableBits bits of
// entries (2 to 256), with transparent as its transparent index (-1: none).
// The LZW data is never compressed: a clear code every 250 pixels keeps the
// codes 9 bits wide, which every decoder reads.
inline QByteArray gif(const QImage &indexed, int tableBits, int transparent = -1)
{
    QByteArray bytes("GIF89a");
    append16(bytes, quint32(indexed.width()));
    append16(bytes, quint32(indexed.height()));
    bytes.append(char(0x80 | 0x70 | (tableBits - 1)));
    bytes.append(char(0));
    bytes.append(char(0));
    const QList<QRgb> palette = indexed.colorTable();
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        bytes.append(char(qRed(c)));
        bytes.append(char(qGreen(c)));
        bytes.append(char(qBlue(c)));
    }
    if (transparent >= 0) {
        bytes.append("\x21\xF9\x04\x01", 4);
        append16(bytes, 0);
        bytes.append(char(transparent));
        bytes.append(char(0));
    }
    bytes.append(char(0x2C));
    append32(bytes, 0);
    append16(bytes, quint32(indexed.width()));
    append16(bytes, quint32(indexed.height()));
    bytes.append(char(0));
    bytes.append(char(8)); // the LZW minimum code size
    QByteArray codes;
    quint32 buffer = 0;
    int bits = 0;
    auto putCode = [&](quint32 code) {
        buffer |= code << bits;
        for (bits += 9; bits >= 8; bits -= 8, buffer >>= 8)
            codes.append(char(buffer & 0xFF));
    };
    int run = 0;
    for (int y = 0; y < indexed.height(); ++y) {
        for (int x = 0; x < indexed.width(); ++x) {
            if (run++ % 250 == 0)
                putCode(256);
            putCode(quint32(indexed.pixelIndex(x, y)));
        }
    }
    putCode(257);
    if (bits > 0)
        codes.append(char(buffer & 0xFF));
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        bytes.append(char(block.size()));
        bytes.append(block);
    }
    bytes.append(char(0));
    bytes.append(char(0x3B));
    return bytes;
}

inline void appendBig32(QByteArray &bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

inline void appendPngChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    appendBig32(png, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    png.append(body);
    // The CRC-32 of the chunk's type and data.
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : body) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    appendBig32(png, crc ^ 0xFFFFFFFFu);
}

// A PNG of any colour type (0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6
// RGBA) and bit depth, whose rows are given already packed (without the
// filter byte); palette and tRNS are written when not empty.
inline QByteArray png(int width, int height, int colourType, int depth, const QList<QByteArray> &rows,
                      const QByteArray &palette = {}, const QByteArray &transparency = {})
{
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBig32(header, quint32(width));
    appendBig32(header, quint32(height));
    header.append(char(depth));
    header.append(char(colourType));
    header.append(QByteArray(3, 0));
    appendPngChunk(file, "IHDR", header);
    if (!palette.isEmpty())
        appendPngChunk(file, "PLTE", palette);
    if (!transparency.isEmpty())
        appendPngChunk(file, "tRNS", transparency);
    QByteArray raw;
    for (const QByteArray &row : rows)
        raw.append(char(0)).append(row);
    appendPngChunk(file, "IDAT", qCompress(raw).mid(4)); // without Qt's length prefix: a zlib stream
    appendPngChunk(file, "IEND", {});
    return file;
}

// The rows of a PNG of width x height whose samples of bitDepth bits are
// all value (samples a pixel: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA).
inline QList<QByteArray> pngRows(int width, int height, int samples, int depth, quint32 value)
{
    QByteArray row;
    quint32 buffer = 0;
    int bits = 0;
    for (int i = 0; i < width * samples; ++i) {
        buffer = (buffer << depth) | (value & ((1u << depth) - 1));
        for (bits += depth; bits >= 8; bits -= 8)
            row.append(char((buffer >> (bits - 8)) & 0xFF));
    }
    if (bits > 0)
        row.append(char((buffer << (8 - bits)) & 0xFF));
    return QList<QByteArray>(height, row);
}

// jpeg with an APP1 EXIF segment right after SOI whose first image
// directory says orientation (little- or big-endian TIFF structure).
inline QByteArray withExifOrientation(const QByteArray &jpeg, int orientation, bool bigEndian = false)
{
    QByteArray tiff = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    auto put16 = [&](quint32 v) {
        if (bigEndian) {
            tiff.append(char(v >> 8));
            tiff.append(char(v & 0xFF));
        } else {
            append16(tiff, v);
        }
    };
    auto put32 = [&](quint32 v) {
        if (bigEndian) {
            appendBig32(tiff, v);
        } else {
            append32(tiff, v);
        }
    };
    put32(8);
    put16(2); // two entries: a resolution unit first, then the orientation
    put16(296);
    put16(3);
    put32(1);
    put16(2);
    put16(0);
    put16(274);
    put16(3);
    put32(1);
    put16(quint32(orientation));
    put16(0);
    put32(0);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((body.size() + 2) >> 8));
    segment.append(char((body.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

// An EXIF block (a little-endian TIFF structure) whose first directory holds
// the orientation and whose second points at the preview JPEG that follows.
inline QByteArray exifPreviewBlock(int orientation, const QByteArray &preview)
{
    QByteArray tiff("II*\0", 4);
    append32(tiff, 8);
    auto entry = [&tiff](int tag, int type, quint32 value) {
        append16(tiff, quint32(tag));
        append16(tiff, quint32(type));
        append32(tiff, 1);
        append32(tiff, value);
    };
    append16(tiff, 1); // IFD0 at 8: 2 + 12 + 4 bytes
    entry(274, 3, quint32(orientation));
    append32(tiff, 26);
    append16(tiff, 2); // IFD1 at 26: 2 + 24 + 4 bytes, the preview at 56
    entry(0x201, 4, 56);
    entry(0x202, 4, quint32(preview.size()));
    append32(tiff, 0);
    return tiff + preview;
}

// The JPEG file jpeg with an APP1 "Exif" segment carrying preview, right after SOI.
inline QByteArray withExifPreview(const QByteArray &jpeg, const QByteArray &preview, int orientation = 1)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + exifPreviewBlock(orientation, preview);
    QByteArray segment("\xFF\xE1");
    segment.append(char((payload.size() + 2) >> 8));
    segment.append(char((payload.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

} // namespace PictureFixtures
