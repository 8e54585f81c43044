/*
 * Recognises and decodes TGA pictures stored as grey and alpha byte pairs. The decoder checks the
 * type first, steps over the header and what follows it, then treats uncompressed data as one long
 * packet, so both kinds share a loop. The caller's image is assigned only once every pixel has
 * been read.
 */
#include "imaging/tgagrey.h"

#include "imaging/imaging_p.h"

#include <algorithm>

namespace Imaging
{

namespace
{

constexpr int HeaderSize = 18;

int le16(const QByteArray &data, int at)
{
    return quint8(data[at]) | quint8(data[at + 1]) << 8;
}

} // namespace

bool isGreyAlphaTga(const QByteArray &data)
{
    if (data.size() < HeaderSize)
        return false;
    const int type = quint8(data[2]), depth = quint8(data[16]);
    return (type == 3 || type == 11) && depth == 16;
}

bool readGreyAlphaTga(const QByteArray &data, QImage *image, QString *errorString)
{
    if (!isGreyAlphaTga(data)) {
        *errorString = QCoreApplication::translate("Imaging", "ce n'est pas un fichier TGA en gris sur 16 bits");
        return false;
    }
    const int width = le16(data, 12), height = le16(data, 14);
    const int descriptor = quint8(data[17]);
    const bool rle = quint8(data[2]) == 11;
    // A colour map, pointless for grey but allowed, is skipped.
    const qint64 mapBytes = quint8(data[1]) == 1 ? qint64(le16(data, 5)) * ((quint8(data[7]) + 7) / 8) : 0;
    // May already lie past the end of the data; the loop checks before each read.
    qint64 at = HeaderSize + quint8(data[0]) + mapBytes;
    if (width == 0 || height == 0 || qint64(width) * height > qint64(64) * 1024 * 1024) {
        *errorString = QCoreApplication::translate("Imaging", "taille d'image hors limites");
        return false;
    }
    QImage decoded(width, height, QImage::Format_ARGB32);
    if (decoded.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    const qint64 pixels = qint64(width) * height;
    qint64 done = 0;
    // Maps a pixel's place in the file to the image, so packets may cross rows. In a 4 x 3
    // picture, index 1 goes to x 1, y 2 when bottom-up.
    auto put = [&](qint64 index, quint8 grey, quint8 alpha) {
        const int row = int(index / width), column = int(index % width);
        const int y = topDown ? row : height - 1 - row;
        const int x = rightToLeft ? width - 1 - column : column;
        reinterpret_cast<QRgb *>(decoded.scanLine(y))[x] = qRgba(grey, grey, grey, alpha);
    };
    while (done < pixels) {
        qint64 count = pixels - done;
        bool repeat = false;
        if (rle) {
            if (at >= data.size())
                break;
            const quint8 packet = quint8(data[at++]);
            // 0x83 means one pixel repeated 4 times, 0x03 means 4 separate pixels. Clipping to the
            // pixels left keeps an overlong last packet inside the image.
            count = std::min<qint64>((packet & 0x7F) + 1, pixels - done);
            repeat = packet & 0x80;
        }
        for (qint64 i = 0; i < count; ++i) {
            const qint64 from = repeat ? at : at + 2 * i;
            if (from + 2 > data.size())
                break;
            put(done + i, quint8(data[from]), quint8(data[from + 1]));
        }
        const qint64 used = repeat ? 2 : 2 * count;
        // A cut-off packet leaves done unchanged, so the check after the loop reports the failure.
        if (at + used > data.size()) {
            at = data.size();
            break;
        }
        at += used;
        done += count;
    }
    if (done < pixels) {
        *errorString = QCoreApplication::translate("Imaging", "le fichier se termine avant son image");
        return false;
    }
    *image = std::move(decoded);
    return true;
}

} // namespace Imaging
