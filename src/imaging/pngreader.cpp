#include "imaging/pngreader.h"

#include "imaging/imaging_p.h"

#include <QImageReader>

#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

namespace Imaging
{

namespace
{

quint32 be32(const QByteArray &data, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(data[at + i]);
    return value;
}

// libpng's state for one file read from memory. libpng reports a fatal
// error by jumping back into the guarded function that called it; those
// functions hold only trivially destructible locals, so no destructor is
// skipped.
struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const QByteArray *data = nullptr;
    qsizetype at = 0;
    char message[256] = {};

    ~Reader()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void onError(png_structp png, png_const_charp message)
{
    auto *r = static_cast<Reader *>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp)
{
}

void readData(png_structp png, png_bytep out, png_size_t length)
{
    auto *r = static_cast<Reader *>(png_get_io_ptr(png));
    if (length > size_t(r->data->size() - r->at))
        png_error(png, "the file ends before its picture");
    std::memcpy(out, r->data->constData() + r->at, length);
    r->at += qsizetype(length);
}

// Reads the header and asks for 8-bit B, G, R, A (A, R, G, B on a
// big-endian machine): the memory order of Format_ARGB32, the colour key
// becoming alpha. No gamma is applied, as Qt's reader applies none.
bool readHeader(Reader &r, png_uint_32 *width, png_uint_32 *height)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_read_info(r.png, r.info);
    png_set_scale_16(r.png);
    png_set_palette_to_rgb(r.png);
    png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(r.png);
    png_set_gray_to_rgb(r.png);
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(r.png);
        png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    } else {
        png_set_add_alpha(r.png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(r.png);
    }
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    *width = png_get_image_width(r.png, r.info);
    *height = png_get_image_height(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) == size_t(*width) * 4)
        return true;
    std::snprintf(r.message, sizeof r.message, "%s", "unexpected row layout");
    return false;
}

bool readRows(Reader &r, png_bytep *rows)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

} // namespace

bool pngNeedsLibpng(const QByteArray &data)
{
    if (data.size() < 33 || !data.startsWith("\x89PNG\r\n\x1a\n") || data.mid(12, 4) != "IHDR")
        return false;
    const int depth = quint8(data[24]), colourType = quint8(data[25]);
    if (depth != 16 || (colourType != 0 && colourType != 2))
        return false;
    // The chunks before the picture data: is a tRNS among them?
    for (qsizetype at = 8; at + 8 <= data.size();) {
        const quint32 length = be32(data, at);
        const QByteArray type = data.mid(at + 4, 4);
        if (type == "tRNS")
            return true;
        if (type == "IDAT" || type == "IEND" || length > quint32(data.size()))
            return false;
        at += 12 + qsizetype(length);
    }
    return false;
}

bool readPngWithLibpng(const QByteArray &data, QImage *image, QString *errorString)
{
    Reader r;
    r.data = &data;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (r.png)
        r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    png_set_read_fn(r.png, &r, readData);
    png_uint_32 width = 0, height = 0;
    if (!readHeader(r, &width, &height)) {
        *errorString = QString::fromLocal8Bit(r.message);
        return false;
    }
    // Qt's own readers' bound, checked before the picture is allocated.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (width == 0 || height == 0 || width > 0x7FFFFFFF / 4 || (limit > 0 && qint64(width) * height * 4 > limit)) {
        *errorString = QCoreApplication::translate("Imaging", "taille d'image hors limites");
        return false;
    }
    QImage decoded(int(width), int(height), QImage::Format_ARGB32);
    if (decoded.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = decoded.scanLine(int(y));
    if (!readRows(r, rows.data())) {
        *errorString = QString::fromLocal8Bit(r.message);
        return false;
    }
    *image = std::move(decoded);
    return true;
}

} // namespace Imaging
