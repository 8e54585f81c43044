/*
 * Builds a complete uncompressed bitmap file in memory. The depth, palette and total size are
 * checked first, and each refusal returns an empty array. Then one zero-filled buffer receives the
 * headers, the palette and the rows, each at an offset computed from the sizes.
 */
#include "imaging/bmpwriter.h"

#include <QImage>

#include <cstring>

namespace Imaging
{

namespace
{

// Bytes are written low to high by shifting, so the result does not depend on the machine's byte
// order: 40 as 32 bits becomes 28 00 00 00 in hex.
void put16(uchar *at, quint32 value)
{
    at[0] = uchar(value);
    at[1] = uchar(value >> 8);
}

void put32(uchar *at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uchar(value >> (8 * i));
}

} // namespace

QByteArray encodeBmp(const QImage &image, int bitsPerPixel)
{
    if (image.isNull())
        return {};
    const bool paletted = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    if (!paletted && bitsPerPixel != 24)
        return {};
    QImage source;
    QList<QRgb> palette;
    if (paletted) {
        if (image.format() != QImage::Format_Indexed8)
            return {};
        palette = image.colorTable();
        if (palette.isEmpty() || palette.size() > (1 << bitsPerPixel))
            return {};
        source = image;
    } else {
        source = image.convertToFormat(QImage::Format_RGB32);
    }

    const qint64 width = source.width(), height = source.height();
    // Rows are padded to a multiple of four bytes. Five pixels at 24 bits are 120 bits: (120 + 31)
    // / 32 = 4 words, so 16 bytes, of which 15 hold pixels.
    const qint64 rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    const qint64 headerBytes = 14 + 40 + 4 * qint64(palette.size());
    const qint64 total = headerBytes + rowBytes * height;
    // The sum is done in 64 bits so that this test sees the true size before it is narrowed for
    // the header.
    if (total > 0x7FFFFFFF)
        return {};
    // The zero fill is needed: the 1 and 4 bit cases OR pixels into the row, and the padding bytes
    // are never written.
    QByteArray bytes(qsizetype(total), '\0');
    auto *out = reinterpret_cast<uchar *>(bytes.data());

    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, quint32(total));
    put32(out + 10, quint32(headerBytes));
    put32(out + 14, 40);
    put32(out + 18, quint32(width));
    put32(out + 22, quint32(height)); // positive: rows bottom-up
    put16(out + 26, 1);
    put16(out + 28, quint32(bitsPerPixel));
    put32(out + 30, 0); // BI_RGB
    put32(out + 34, quint32(rowBytes * height));
    // The unit is pixels per metre: 72 / 0.0254 is about 2835.
    put32(out + 38, 2835); // 72 dpi
    put32(out + 42, 2835);
    put32(out + 46, quint32(palette.size()));
    put32(out + 50, 0);
    uchar *entry = out + 54;
    for (const QRgb c : palette) {
        entry[0] = uchar(qBlue(c));
        entry[1] = uchar(qGreen(c));
        entry[2] = uchar(qRed(c));
        entry[3] = 0;
        entry += 4;
    }

    for (qint64 y = 0; y < height; ++y) {
        const uchar *in = source.constScanLine(int(height - 1 - y));
        uchar *row = out + headerBytes + rowBytes * y;
        switch (bitsPerPixel) {
        case 1:
            // The leftmost pixel takes the highest bit: x = 0 shifts by 7, and x = 9 goes to byte
            // 1 with a shift of 6.
            for (qint64 x = 0; x < width; ++x)
                row[x / 8] |= uchar((in[x] & 1) << (7 - x % 8));
            break;
        case 4:
            // The even pixel takes the high half of the byte, so indices 3 and 10 give 0x3A.
            for (qint64 x = 0; x < width; ++x)
                row[x / 2] |= uchar((in[x] & 15) << (x % 2 ? 0 : 4));
            break;
        case 8:
            std::memcpy(row, in, size_t(width));
            break;
        default: {
            const QRgb *pixels = reinterpret_cast<const QRgb *>(in);
            for (qint64 x = 0; x < width; ++x) {
                row[3 * x] = uchar(qBlue(pixels[x]));
                row[3 * x + 1] = uchar(qGreen(pixels[x]));
                row[3 * x + 2] = uchar(qRed(pixels[x]));
            }
        }
        }
    }
    return bytes;
}

} // namespace Imaging
