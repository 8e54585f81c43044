/*
 * Encodes a picture to PNG in memory through libpng, and applies a PNG file's gAMA value to pixels
 * that have already been decoded. For writing, encodePng() lays out all rows and the palette
 * first, then hands plain pointers to runPng(), whose callbacks append the output to a byte array.
 * For reading, correctPngGamma() walks the file's chunks itself and changes the image in place.
 * The two directions share no state beyond the options passed in.
 */
#include "imaging/imaging_p.h"
#include "imaging/optionwriters.h"

#include <QColorSpace>

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <vector>

namespace Imaging
{

namespace
{

struct PngOutput {
    QByteArray *data;
};

void writeData(png_structp png, png_bytep bytes, png_size_t length)
{
    auto *out = static_cast<PngOutput *>(png_get_io_ptr(png));
    out->data->append(reinterpret_cast<const char *>(bytes), qsizetype(length));
}

// Nothing is buffered outside the byte array. The function must still exist, since libpng given no
// flush callback may fall back to its own, which treats the io pointer as a FILE.
void flushData(png_structp)
{
}

// libpng requires that an error handler never returns. The message is dropped, so the caller
// reports one general failure.
void errorHandler(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void warningHandler(png_structp, png_const_charp)
{
}

// Everything that libpng may jump out of, with only plain locals: the rows
// and palette are prepared by the caller.
bool runPng(QByteArray *data, int width, int height, int bitDepth, int colourType, const png_color *palette,
            int paletteSize, double gamma, png_bytep *rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, errorHandler, warningHandler);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngOutput output{data};
    // A libpng error in any call below lands here. png and info are set before this point and not
    // changed until the write is over, so their values are still good after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, writeData, flushData);
    // The header comes first because libpng checks the palette against its colour type and bit
    // depth.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (paletteSize > 0)
        png_set_PLTE(png, info, palette, paletteSize);
    if (gamma > 0)
        png_set_gAMA(png, info, gamma);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool encodePng(const QImage &source, int bitsPerPixel, const ReadWriteOptions &options, QByteArray *encoded,
               QString *errorString)
{
    if (source.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "l'image est vide");
        return false;
    }
    const bool paletted = source.format() == QImage::Format_Indexed8;
    // Indexed pixels keep their indices; everything else becomes RGB32, which drops any alpha.
    const QImage image = paletted ? source : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int bits = paletted ? (bitsPerPixel == 1 || bitsPerPixel == 4 ? bitsPerPixel : 8) : 8;
    std::vector<png_color> palette;
    for (QRgb c : image.colorTable())
        palette.push_back(png_color{png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
    // Packed rows are rounded up to whole bytes: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes.
    const size_t stride = paletted ? size_t((w * bits + 7) / 8) : size_t(w) * 3;
    // The zero fill matters, as packed pixels are ORed into their bytes. The row pointers lead
    // into this buffer, so it must not be resized afterwards.
    std::vector<png_byte> pixels(stride * size_t(h), 0);
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        png_bytep out = pixels.data() + stride * size_t(y);
        rows[size_t(y)] = out;
        const uchar *in = image.constScanLine(y);
        if (paletted) {
            for (int x = 0; x < w; ++x) {
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 2 gives bit 8, so byte
                // 1 shifted by 4; x = 3 gives bit 12, the same byte shifted by 0. Index bits above
                // the depth are masked off so they cannot spill into a neighbour.
                out[bit / 8] |= png_byte((in[x] & ((1 << bits) - 1)) << (8 - bits - bit % 8));
            }
        } else {
            const QRgb *rgb = reinterpret_cast<const QRgb *>(in);
            for (int x = 0; x < w; ++x) {
                *out++ = png_byte(qRed(rgb[x]));
                *out++ = png_byte(qGreen(rgb[x]));
                *out++ = png_byte(qBlue(rgb[x]));
            }
        }
    }
    // The file gets the inverse of the screen's gamma, 2.2 giving about 0.4545; 0 tells runPng()
    // to write no gAMA chunk.
    const double gamma = options.writeGamma && options.screenGamma > 0 && std::isfinite(options.screenGamma)
        ? 1.0 / options.screenGamma
        : 0.0;
    // Collected apart, so that *encoded is left untouched when the write fails.
    QByteArray data;
    if (!runPng(&data, w, h, bits, paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, palette.data(),
                paletted ? int(palette.size()) : 0, gamma, rows.data())) {
        *errorString = QCoreApplication::translate("Imaging", "l'écriture PNG a échoué");
        return false;
    }
    *encoded = data;
    return true;
}

void correctPngGamma(QImage &image, const QByteArray &fileData, const ReadWriteOptions &options)
{
    if (image.isNull())
        return;
    // The chunks after the 8-byte signature: length, type, data, CRC; gAMA comes before the first IDAT.
    double fileGamma = 0;
    qsizetype at = 8;
    while (at + 8 <= fileData.size()) {
        const quint32 length = quint32(uchar(fileData[at])) << 24 | quint32(uchar(fileData[at + 1])) << 16
            | quint32(uchar(fileData[at + 2])) << 8 | quint32(uchar(fileData[at + 3]));
        const QByteArray type = fileData.mid(at + 4, 4);
        if (type == "IDAT" || length > quint32(fileData.size()))
            break;
        if (type == "gAMA" && length == 4 && at + 12 <= fileData.size()) {
            const quint32 value = quint32(uchar(fileData[at + 8])) << 24 | quint32(uchar(fileData[at + 9])) << 16
                | quint32(uchar(fileData[at + 10])) << 8 | quint32(uchar(fileData[at + 11]));
            // gAMA stores the gamma times 100000: 45455 means 0.45455.
            fileGamma = value / 100000.0;
            break;
        }
        // The 12 covers length, type and CRC: a 13-byte IHDR at 8 leads to the next chunk at 33.
        at += 12 + qsizetype(length);
    }
    // Without a usable gAMA the image keeps its colour space as well as its pixels.
    if (!(fileGamma > 0))
        return;
    // Qt tags the pixels with the file's gamma as a colour space; the gamma
    // is ours to apply, and the pictures of this layer carry no colour space.
    image.setColorSpace(QColorSpace());
    if (!options.gammaCorrectionOnRead || !(options.screenGamma > 0) || !std::isfinite(options.screenGamma))
        return;
    // A file gamma of 0.45455 on a 2.2 screen gives nearly 1, and the pixels stay as they are. A
    // file gamma of 1.0 gives about 0.4545, which lifts a value of 128 to 186.
    const double exponent = 1.0 / (fileGamma * options.screenGamma);
    if (std::abs(exponent - 1.0) < 0.001 || !std::isfinite(exponent))
        return;
    uchar table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = uchar(std::clamp(int(std::lround(255.0 * std::pow(v / 255.0, exponent))), 0, 255));
    auto mapped = [&](QRgb c) { return qRgba(table[qRed(c)], table[qGreen(c)], table[qBlue(c)], qAlpha(c)); };
    // Changing the palette recolours every pixel; the indices must not go through the table.
    if (image.format() == QImage::Format_Indexed8) {
        QList<QRgb> palette = image.colorTable();
        for (QRgb &c : palette)
            c = mapped(c);
        image.setColorTable(palette);
        return;
    }
    if (image.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < image.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                line[x] = table[line[x]];
        }
        return;
    }
    // The loop below reads 32-bit pixels with colours not multiplied by alpha, so other layouts
    // are converted first; alpha itself is never corrected.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = mapped(line[x]);
    }
}

} // namespace Imaging
