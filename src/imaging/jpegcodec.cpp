#include "imaging/jpegcodec.h"

#include "imaging/fitsize.h"
#include "imaging/imaging_p.h"

#include <QCoreApplication>
#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace Imaging
{

namespace
{

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back into the guarded call below. Every function that calls
// setjmp holds only trivially destructible locals, so the jump skips no
// destructor; the Qt objects live in the callers.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr info)
{
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void silentMessage(j_common_ptr, int)
{
}

struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    bool created = false;

    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// What libjpeg will hold for the coefficients of the whole picture of a
// file of several scans, from the header just read. Calls nothing of
// libjpeg, so no error can jump over its list.
qint64 coefficientBytes(const jpeg_decompress_struct &info)
{
    QList<QPair<int, int>> sampling;
    for (int i = 0; i < info.num_components; ++i)
        sampling.append({info.comp_info[i].h_samp_factor, info.comp_info[i].v_samp_factor});
    return jpegCoefficientBytes(info.image_width, info.image_height, sampling);
}

// Reads the header and sets the output scale and colour space; false on a
// libjpeg error, and with *tooLarge for a picture whose coefficients would
// exceed the memory limit (refused before jpeg_start_decompress takes it).
bool startDecoder(Decoder &d, const unsigned char *data, unsigned long size, bool fast, int dct, int box,
                  int *targetWidth, int *targetHeight, bool *tooLarge)
{
    d.info.err = jpeg_std_error(&d.error.pub);
    d.error.pub.error_exit = errorExit;
    d.error.pub.emit_message = silentMessage;
    d.error.message[0] = 0;
    if (setjmp(d.error.jump))
        return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    // libjpeg fails rather than go past the limit (it has no backing store).
    d.info.mem->max_memory_to_use = long(jpegMemoryLimit());
    jpeg_mem_src(&d.info, data, size);
    jpeg_read_header(&d.info, TRUE);
    // Progressive files hold the whole picture's coefficients, however
    // small the output: weigh them before the memory is taken.
    *tooLarge = jpeg_has_multiple_scans(&d.info) && coefficientBytes(d.info) > jpegMemoryLimit();
    if (*tooLarge)
        return false;
    if (fast)
        d.info.dct_method = JDCT_IFAST;
    else if (dct >= 0 && dct <= 2)
        d.info.dct_method = J_DCT_METHOD(dct);
    switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        d.info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        d.info.out_color_space = JCS_CMYK;
        break;
    default:
        d.info.out_color_space = JCS_EXT_BGRX; // the byte order of Format_RGB32, the fourth byte set to 0xFF
        break;
    }
    *targetWidth = 0;
    *targetHeight = 0;
    if (box > 0) {
        const QSize target = thumbnailSize(box, int(d.info.image_width), int(d.info.image_height));
        *targetWidth = target.width();
        *targetHeight = target.height();
        for (unsigned int numerator = 1; numerator <= 8; ++numerator) {
            d.info.scale_num = numerator;
            d.info.scale_denom = 8;
            jpeg_calc_output_dimensions(&d.info);
            if (int(d.info.output_width) >= target.width() && int(d.info.output_height) >= target.height())
                break;
        }
    }
    jpeg_start_decompress(&d.info);
    return true;
}

// Decodes every scanline into rows (stride bytes apart), converting CMYK
// through cmykRow; false on a libjpeg error. CMYK is taken as inverted
// (0 full ink) with or without Adobe's marker: that is how the programs that
// write CMYK JPEGs store it, and files that lost the marker came out black.
bool readScanlines(Decoder &d, unsigned char *rows, qsizetype stride, unsigned char *cmykRow)
{
    if (setjmp(d.error.jump))
        return false;
    while (d.info.output_scanline < d.info.output_height) {
        unsigned char *row = rows + stride * qsizetype(d.info.output_scanline);
        JSAMPROW target = cmykRow ? cmykRow : row;
        if (jpeg_read_scanlines(&d.info, &target, 1) != 1)
            return false;
        if (cmykRow) {
            auto *out = reinterpret_cast<QRgb *>(row);
            for (JDIMENSION x = 0; x < d.info.output_width; ++x) {
                const unsigned char *in = cmykRow + 4 * x;
                // Inverted CMYK: the product of what ink and black leave gives the light.
                const int c = in[0], m = in[1], y = in[2], k = in[3];
                out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

struct Encoder {
    jpeg_compress_struct info{};
    ErrorManager error{};
    bool created = false;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;

    ~Encoder()
    {
        if (created)
            jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

bool runEncoder(Encoder &e, const QImage &image, bool grey, const JpegEncodeOptions &options)
{
    e.info.err = jpeg_std_error(&e.error.pub);
    e.error.pub.error_exit = errorExit;
    e.error.pub.emit_message = silentMessage;
    e.error.message[0] = 0;
    if (setjmp(e.error.jump))
        return false;
    jpeg_create_compress(&e.info);
    e.created = true;
    jpeg_mem_dest(&e.info, &e.buffer, &e.size);
    e.info.image_width = JDIMENSION(image.width());
    e.info.image_height = JDIMENSION(image.height());
    e.info.input_components = grey ? 1 : 4;
    e.info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    jpeg_set_defaults(&e.info);
    if (options.quality >= 0)
        jpeg_set_quality(&e.info, options.quality, TRUE);
    if (options.dctMethod >= 0 && options.dctMethod <= 2)
        e.info.dct_method = J_DCT_METHOD(options.dctMethod);
    if (options.progressive)
        jpeg_simple_progression(&e.info);
    jpeg_start_compress(&e.info, TRUE);
    while (e.info.next_scanline < e.info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(e.info.next_scanline)));
        jpeg_write_scanlines(&e.info, &row, 1);
    }
    jpeg_finish_compress(&e.info);
    return true;
}

bool hasGreyPalette(const QImage &image)
{
    const QList<QRgb> palette = image.colorTable();
    return !palette.isEmpty() && std::all_of(palette.begin(), palette.end(), [](QRgb c) {
        return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
    });
}

} // namespace

qint64 jpegMemoryLimit()
{
    return qint64(256) * 1024 * 1024;
}

qint64 jpegCoefficientBytes(qint64 width, qint64 height, const QList<QPair<int, int>> &sampling)
{
    int maxH = 1, maxV = 1;
    for (const auto &[h, v] : sampling) {
        maxH = std::max(maxH, h);
        maxV = std::max(maxV, v);
    }
    auto divideUp = [](qint64 a, qint64 b) { return (a + b - 1) / b; };
    qint64 bytes = 0;
    for (const auto &[h, v] : sampling) {
        const qint64 h1 = std::max(1, h), v1 = std::max(1, v);
        // libjpeg's block counts, each rounded up to whole sampling units.
        const qint64 columns = divideUp(divideUp(width * h1, maxH * DCTSIZE), h1) * h1;
        const qint64 rows = divideUp(divideUp(height * v1, maxV * DCTSIZE), v1) * v1;
        bytes += columns * rows * qint64(sizeof(JBLOCK));
    }
    return bytes;
}

bool decodeJpeg(const QByteArray &data, const JpegDecodeOptions &options, JpegPicture *picture, QString *errorString)
{
    auto fail = [errorString](const QString &reason) {
        if (errorString)
            *errorString = reason;
        return false;
    };
    if (data.size() < 4 || quint8(data[0]) != 0xFF || quint8(data[1]) != 0xD8)
        return fail(QCoreApplication::translate("Imaging", "ce n'est pas un fichier JPEG"));

    Decoder d;
    int targetWidth = 0, targetHeight = 0;
    bool tooLarge = false;
    if (!startDecoder(d, reinterpret_cast<const unsigned char *>(data.constData()), (unsigned long)data.size(),
                      options.fastDecode, options.dctMethod, options.thumbnailBox, &targetWidth, &targetHeight,
                      &tooLarge))
        return fail(tooLarge ? QCoreApplication::translate("Imaging", "taille d'image hors limites")
                             : QString::fromLocal8Bit(d.error.message));
    // Qt's readers refuse pictures above their allocation limit; so do we,
    // before the memory is taken (a damaged header may claim any size).
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (d.info.output_width == 0 || d.info.output_height == 0
        || (limit > 0 && qint64(d.info.output_width) * d.info.output_height * 4 > limit))
        return fail(QCoreApplication::translate("Imaging", "taille d'image hors limites"));

    const bool grey = d.info.out_color_space == JCS_GRAYSCALE;
    const bool samples = d.info.out_color_space == JCS_CMYK && options.keepCmyk;
    const bool cmyk = d.info.out_color_space == JCS_CMYK && !samples;
    QImage image(int(d.info.output_width), int(d.info.output_height),
                 grey          ? QImage::Format_Grayscale8
                     : samples ? QImage::Format_RGBA8888
                               : QImage::Format_RGB32);
    if (image.isNull())
        return fail(QCoreApplication::translate("Imaging", "mémoire insuffisante"));
    QByteArray cmykRow;
    if (cmyk)
        cmykRow.resize(qsizetype(d.info.output_width) * 4);
    if (!readScanlines(d, image.bits(), image.bytesPerLine(),
                       cmyk ? reinterpret_cast<unsigned char *>(cmykRow.data()) : nullptr))
        return fail(QString::fromLocal8Bit(d.error.message));

    picture->image = std::move(image);
    picture->width = int(d.info.image_width);
    picture->height = int(d.info.image_height);
    picture->bitsPerPixel = d.info.data_precision * d.info.num_components;
    picture->cmykSamples = samples;
    return true;
}

bool encodeJpeg(const QImage &image, QByteArray *encoded, QString *errorString, const JpegEncodeOptions &options)
{
    if (image.isNull()) {
        if (errorString)
            *errorString = QCoreApplication::translate("Imaging", "l'image est vide");
        return false;
    }
    QImage source;
    bool grey = false;
    if (image.format() == QImage::Format_Grayscale8) {
        source = image;
        grey = true;
    } else if (image.format() == QImage::Format_Indexed8 && hasGreyPalette(image)) {
        source = image.convertToFormat(QImage::Format_Grayscale8);
        grey = true;
    } else {
        source = image.convertToFormat(QImage::Format_RGB32);
    }
    Encoder e;
    if (!runEncoder(e, source, grey, options)) {
        if (errorString)
            *errorString = QString::fromLocal8Bit(e.error.message);
        return false;
    }
    *encoded = QByteArray(reinterpret_cast<const char *>(e.buffer), qsizetype(e.size));
    return true;
}

} // namespace Imaging
