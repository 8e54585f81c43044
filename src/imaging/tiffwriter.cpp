/*
 * Encodes an image as a TIFF in memory through libtiff. encodeTiff() picks a grey, palette, RGB or
 * CMYK layout from the image's format and the options, sets the tags to match, then has rowOf()
 * pack one scan line after another. The callbacks share a MemoryFile, passed as libtiff's handle,
 * which collects the bytes. The tags have to be set before the first row is written, and the
 * result is taken only once libtiff has closed the file.
 */
#include "imaging/imaging_p.h"
#include "imaging/optionwriters.h"

#include <tiffio.h>

#include <cstring>
#include <vector>

namespace Imaging
{

namespace
{

// libtiff writes through these callbacks into a growing buffer; it seeks
// back to patch the directory offsets, so the buffer has a write position.
struct MemoryFile {
    QByteArray data;
    qint64 position = 0;
};

// The file is only written, so a read reports no bytes.
tsize_t readProc(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

tsize_t writeProc(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto *file = static_cast<MemoryFile *>(handle);
    const qint64 end = file->position + size;
    // After a seek past the end the gap is filled with zeros; a write over earlier bytes leaves
    // the size as it is.
    if (end > file->data.size())
        file->data.resize(end, 0);
    std::memcpy(file->data.data() + file->position, buffer, size_t(size));
    file->position = end;
    return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto *file = static_cast<MemoryFile *>(handle);
    const qint64 base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->data.size() : 0;
    file->position = base + qint64(offset);
    return toff_t(file->position);
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile *>(handle)->data.size());
}

// 0 tells libtiff that there is no mapping, so it keeps to the other callbacks.
int mapProc(thandle_t, tdata_t *, toff_t *)
{
    return 0;
}

void unmapProc(thandle_t, tdata_t, toff_t)
{
}

// libtiff's warnings and errors go to stderr by default; the caller reports failures itself.
void quietHandler(const char *, const char *, va_list)
{
}

// Packs row y as the tags announce it: an indexed image's indices at bitsPerPixel each, high bits
// first, else three or four bytes a pixel. An image that is not Indexed8 must have 32-bit pixels,
// since its row is read as QRgb.
QByteArray rowOf(const QImage &image, int y, int bitsPerPixel, bool grey, bool whiteIsZero, bool cmyk)
{
    const int w = image.width();
    QByteArray row;
    if (image.format() == QImage::Format_Indexed8) {
        const int bits = bitsPerPixel;
        const int maxValue = (1 << bits) - 1;
        // Rounded up to whole bytes, and zeroed because the pixels are OR-ed in: 10 pixels of 1
        // bit take 2 bytes.
        row.fill(0, (w * bits + 7) / 8);
        const uchar *in = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            int v = in[x] & maxValue;
            // With white as 0 the indices are turned round to match the tag: at 4 bits, 3 becomes
            // 12.
            if (grey && whiteIsZero)
                v = maxValue - v;
            const int bit = x * bits;
            // At 4 bits, pixel 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
            // Pixel 2 has the high half of that byte.
            row[bit / 8] = char(uchar(row[bit / 8]) | uchar(v << (8 - bits - bit % 8)));
        }
        return row;
    }
    const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    row.resize(w * (cmyk ? 4 : 3));
    uchar *out = reinterpret_cast<uchar *>(row.data());
    for (int x = 0; x < w; ++x) {
        const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
        if (cmyk) {
            // Black takes what the three inks share; the inks are what is left
            // of each channel under it, so that C = 255 - R x 255 / (255 - K)
            // reads back as R = (255 - C)(255 - K) / 255, as CMYK readers do.
            const int white = std::max({r, g, b});
            const int k = 255 - white;
            // Adding white / 2 rounds to the nearest; pure black would divide by zero and takes no
            // ink. RGB 200, 100, 50 gives white 200 and K 55, then C 0, M 127, Y 191.
            auto ink = [white](int v) { return white == 0 ? 0 : 255 - (v * 255 + white / 2) / white; };
            *out++ = uchar(ink(r));
            *out++ = uchar(ink(g));
            *out++ = uchar(ink(b));
            *out++ = uchar(k);
        } else {
            *out++ = uchar(r);
            *out++ = uchar(g);
            *out++ = uchar(b);
        }
    }
    return row;
}

} // namespace

bool encodeTiff(const QImage &source, int bitsPerPixel, const ReadWriteOptions &options, QByteArray *encoded,
                QString *errorString)
{
    if (source.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "l'image est vide");
        return false;
    }
    const bool paletted = source.format() == QImage::Format_Indexed8;
    const QImage image = paletted ? source : source.convertToFormat(QImage::Format_RGB32);
    // A palette image asked for at a depth other than 1 or 4 is written with 8 bits an index.
    const int bits = paletted ? (bitsPerPixel == 1 || bitsPerPixel == 4 ? bitsPerPixel : 8) : 8;
    const bool grey = paletted && isGreyRamp(image.colorTable(), bits);
    const bool whiteIsZero = options.tiffGrey == 1;
    const bool cmyk = !paletted && options.tiffTrueColour == 1;

    TIFFSetErrorHandler(quietHandler);
    TIFFSetWarningHandler(quietHandler);
    MemoryFile file;
    // libtiff keeps the address of file, which therefore has to live until TIFFClose().
    TIFF *tiff = TIFFClientOpen("picture", options.tiffByteOrder == 1 ? "wb" : "wl", &file, readProc, writeProc,
                                seekProc, closeProc, sizeProc, mapProc, unmapProc);
    if (!tiff) {
        *errorString = QCoreApplication::translate("Imaging", "l'écriture TIFF ne peut pas démarrer");
        return false;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(paletted ? 1 : cmyk ? 4 : 3));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION,
                 uint16_t(options.tiffCompression == 32773 ? COMPRESSION_PACKBITS : COMPRESSION_NONE));
    if (grey) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, whiteIsZero ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    } else if (paletted) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        const QList<QRgb> palette = image.colorTable();
        // libtiff reads 2^bits entries from each array, whatever the palette's length; those past
        // it stay black. Times 257 spreads 8 bits over 16: 255 becomes 65535.
        std::vector<uint16_t> red(size_t(1) << bits, 0), green(red.size(), 0), blue(red.size(), 0);
        for (size_t i = 0; i < red.size() && i < size_t(palette.size()); ++i) {
            red[i] = uint16_t(qRed(palette[qsizetype(i)]) * 257);
            green[i] = uint16_t(qGreen(palette[qsizetype(i)]) * 257);
            blue[i] = uint16_t(qBlue(palette[qsizetype(i)]) * 257);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    } else if (cmyk) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    } else {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    // A resolution is a fraction; one with no denominator is left out rather than divided by.
    const int unit = options.tiffResolutionUnit == 0 ? RESUNIT_NONE
        : options.tiffResolutionUnit == 2            ? RESUNIT_CENTIMETER
                                                     : RESUNIT_INCH;
    if (options.tiffHorizontalDenominator != 0 && options.tiffVerticalDenominator != 0) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(unit));
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION,
                     double(options.tiffHorizontalNumerator) / double(options.tiffHorizontalDenominator));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION,
                     double(options.tiffVerticalNumerator) / double(options.tiffVerticalDenominator));
    }
    // The default strip size is worked out from the size of a row, so width, depth and samples
    // have to be set by now.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    bool ok = true;
    for (int y = 0; y < image.height() && ok; ++y) {
        QByteArray row = rowOf(image, y, bits, grey, whiteIsZero, cmyk);
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    // The call stands first so that it runs even after a failed row; ok still keeps that failure.
    ok = TIFFWriteDirectory(tiff) == 1 && ok;
    // Closing frees the handle on success and failure alike and may still write, so file.data is
    // read only afterwards.
    TIFFClose(tiff);
    if (!ok) {
        *errorString = QCoreApplication::translate("Imaging", "l'écriture TIFF a échoué");
        return false;
    }
    *encoded = file.data;
    return true;
}

} // namespace Imaging
