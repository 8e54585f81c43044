/*
 * Builds a complete TGA file in memory, header first, then the colour map if there is one, then
 * the pixels, and saves it with a single write. The order of the appends is the file's layout, so
 * none of them can be moved or left out.
 */
#include "batch/tgawriter.h"

#include "imaging/picture.h"

#include <QSaveFile>

namespace Batch
{

bool writeTga(const Imaging::Picture &picture, const QString &fileName, QString *error)
{
    auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (picture.isEmpty())
        return failed(QStringLiteral("empty picture"));
    const QImage &image = picture.image();
    // The header holds each dimension in 16 bits, so 65535 is the largest that fits.
    if (image.width() > 0xffff || image.height() > 0xffff)
        return failed(QStringLiteral("picture too large for TGA"));
    const bool paletted = image.format() == QImage::Format_Indexed8;
    const QList<QRgb> palette = paletted ? image.colorTable() : QList<QRgb>();

    QByteArray bytes;
    // A paletted picture of 100 x 50 with 256 colours takes 18 + 768 + 5000 = 5786 bytes.
    bytes.reserve(18 + palette.size() * 3 + qsizetype(image.width()) * image.height() * (paletted ? 1 : 3));
    // Low byte first: 800 is 0x0320 and is stored as 0x20, 0x03.
    auto put16 = [&bytes](int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char((value >> 8) & 0xff));
    };
    bytes.append(char(0)); // no identification field
    bytes.append(char(paletted ? 1 : 0)); // colour map present
    bytes.append(char(paletted ? 1 : 2)); // image type
    put16(0); // first map entry
    put16(int(palette.size())); // map length
    bytes.append(char(paletted ? 24 : 0)); // map entry size
    put16(0); // x origin
    put16(0); // y origin
    put16(image.width());
    put16(image.height());
    bytes.append(char(paletted ? 8 : 24));
    bytes.append(char(0)); // bottom-left origin, no alpha bits
    for (QRgb colour : palette) {
        bytes.append(char(qBlue(colour)));
        bytes.append(char(qGreen(colour)));
        bytes.append(char(qRed(colour)));
    }
    // The bottom row comes first, to match the origin given in the header.
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar *line = image.constScanLine(y);
        if (paletted) {
            // Takes width() bytes and not the whole scan line, which QImage pads to a multiple of
            // four: a row 5 pixels wide occupies 8 bytes.
            bytes.append(reinterpret_cast<const char *>(line), image.width());
            continue;
        }
        // Needs 32-bit pixels: every format other than Indexed8 comes through this cast.
        const QRgb *row = reinterpret_cast<const QRgb *>(line);
        for (int x = 0; x < image.width(); ++x) {
            bytes.append(char(qBlue(row[x])));
            bytes.append(char(qGreen(row[x])));
            bytes.append(char(qRed(row[x])));
        }
    }

    QSaveFile file(fileName);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    // A short write stops before commit(), so the file already under fileName stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failed(reason);
    }
    return true;
}

} // namespace Batch
