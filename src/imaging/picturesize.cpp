#include "imaging/picturesize.h"

#include "imaging/decoder.h"
#include "imaging/embeddedpreview.h"
#include "imaging/fitsize.h"
#include "imaging/heifreader.h"
#include "imaging/imaging_p.h"
#include "imaging/jpegcodec.h"
#include "imaging/jxlreader.h"
#include "imaging/rawpreview.h"
#include "imaging/rawreader.h"
#include "imaging/webpreader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace Imaging
{

namespace
{

// As much as pictureFormat() looks at.
constexpr qint64 HeadBytes = 0x810;

bool readByte(QFile &file, quint8 *value)
{
    char c = 0;
    if (!file.getChar(&c))
        return false;
    *value = quint8(c);
    return true;
}

bool readBigEndian16(QFile &file, int *value)
{
    quint8 high = 0, low = 0;
    if (!readByte(file, &high) || !readByte(file, &low))
        return false;
    *value = high << 8 | low;
    return true;
}

// The frame's size from its SOF segment, and what libjpeg will hold for the
// coefficients of a file of several scans (progressive, or a first scan
// without every component); the segments before the first scan (EXIF, ICC
// profiles, tables) are skipped by their lengths, not read.
bool readJpegFrame(QFile &file, QSize *size, qint64 *coefficientBytes)
{
    if (!file.seek(2)) // past SOI
        return false;
    bool progressive = false;
    QList<QPair<int, int>> sampling;
    for (;;) {
        quint8 byte = 0;
        if (!readByte(file, &byte) || byte != 0xFF)
            return false;
        quint8 marker = 0xFF;
        while (marker == 0xFF) { // fill bytes
            if (!readByte(file, &marker))
                return false;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (marker == 0xD9) // the end before any scan
            return false;
        int length = 0;
        if (!readBigEndian16(file, &length) || length < 2)
            return false;
        if (marker == 0xDA) { // the first scan: several when it leaves out a component
            if (sampling.isEmpty())
                return false; // a scan before any frame header
            quint8 scanComponents = 0;
            if (!readByte(file, &scanComponents))
                return false;
            const bool multiScan = progressive || scanComponents < sampling.size();
            *coefficientBytes = multiScan ? jpegCoefficientBytes(size->width(), size->height(), sampling) : 0;
            return true;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            quint8 precision = 0, components = 0;
            int height = 0, width = 0;
            if (!readByte(file, &precision) || !readBigEndian16(file, &height) || !readBigEndian16(file, &width)
                || !readByte(file, &components))
                return false;
            if (width <= 0 || height <= 0)
                return false; // a height of 0 is given later (DNL): unknown here
            *size = QSize(width, height);
            progressive = (marker & 0x03) == 0x02; // SOF2, SOF6, SOF10, SOF14
            for (int i = 0; i < components; ++i) {
                quint8 id = 0, factors = 0, table = 0;
                if (!readByte(file, &id) || !readByte(file, &factors) || !readByte(file, &table))
                    return false;
                sampling.append({factors >> 4, factors & 0x0F});
            }
            length -= 6 + 3 * components;
        }
        if (length < 2 || !file.seek(file.pos() + length - 2))
            return false;
    }
}

// libjpeg's output size at scale M/8 is the size times M/8 rounded up; the
// decoder takes the smallest M whose result covers the thumbnail.
QSize jpegScaledSize(const QSize &own, int box)
{
    if (box <= 0)
        return own;
    const QSize target = thumbnailSize(box, own.width(), own.height());
    QSize scaled = own;
    for (qint64 numerator = 1; numerator <= 8; ++numerator) {
        scaled = QSize(int((own.width() * numerator + 7) / 8), int((own.height() * numerator + 7) / 8));
        if (scaled.width() >= target.width() && scaled.height() >= target.height())
            break;
    }
    return scaled;
}

// The pixels decodeRawPreview() gives a thumbnail in box: the first of the file's previews (the largest first)
// that may stand in for the picture, at its JPEG scale. Empty when it would use none.
QSize rawPreviewDecodedSize(const QByteArray &data, int box)
{
    if (box <= 0)
        return {};
    const RawLayout layout = readRawLayout(data);
    if (layout.pictureSize.isEmpty())
        return {};
    for (const RawLayout::Preview &preview : layout.previews) {
        if (previewFitsPicture(preview.size, layout.pictureSize, box))
            return jpegScaledSize(preview.size, box);
    }
    return {};
}

} // namespace

bool readDecodedSize(const QString &fileName, int thumbnailBox, QSize *size, QString *errorString, qint64 *workingBytes,
                     bool embeddedPreview)
{
    qint64 working = 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorString = file.errorString();
        return false;
    }
    const QByteArray head = file.read(HeadBytes);
    const QByteArray format = pictureFormat(head, QFileInfo(fileName).suffix());
    QSize decoded;
    if (format == "jpeg") {
        QSize own;
        if (readJpegFrame(file, &own, &working))
            decoded = jpegScaledSize(own, thumbnailBox);
    } else if (format == "webp") {
        // Decoded straight at the thumbnail's size.
        QSize own;
        int bits = 0;
        if (readWebpHeader(head, &own, &bits))
            decoded = thumbnailBox > 0 ? thumbnailSize(thumbnailBox, own.width(), own.height()) : own;
    } else if (format == "heif" || format == "avif" || format == "jxl" || format == "raw") {
        // Their headers lie where the container puts them: the libraries read the file whole.
        // A HEIF file is weighed at the image its reader will decode, a raw file's thumbnail at the preview of
        // ours it is made from; the others at the picture's own size, the bound (LibRaw's work is done in its own
        // process, and its half-size development is smaller).
        const QByteArray data = file.seek(0) ? file.read(file.size()) : QByteArray();
        int bits = 0;
        QString ignored;
        bool read = false;
        if (format == "jxl") {
            read = readJxlHeader(data, &decoded, &bits, &ignored);
        } else if (format == "raw") {
            decoded = rawPreviewDecodedSize(data, thumbnailBox);
            read = !decoded.isEmpty() || readRawHeader(data, &decoded, &bits, &ignored);
        } else {
            read = readHeifDecodedSize(data, thumbnailBox, embeddedPreview, &decoded);
            // What libheif and its decoder hold beside the picture we copy out (peak resident size of one 12-MP
            // decode, less the file): libde265 14 bytes a pixel, dav1d 13 on one processor and 26 with fifteen
            // (it starts a thread a processor, and libheif 1.15 cannot say otherwise).
            if (read)
                working = qint64(decoded.width()) * decoded.height() * (format == "avif" ? 28 : 16);
        }
        if (!read)
            decoded = QSize();
    } else if (format == "emf" && thumbnailBox > 0) {
        decoded = QSize(thumbnailBox, thumbnailBox); // drawn into the box, at most
    } else if (!format.isEmpty() && file.seek(0)) {
        // Qt's readers state the size from the header (PNG's IHDR, BMP's info header, ...).
        QImageReader reader(&file, format);
        decoded = reader.size();
    }
    if (!decoded.isValid() || decoded.isEmpty()) {
        *errorString = format.isEmpty() ? QCoreApplication::translate("Imaging", "format d'image inconnu")
                                        : QCoreApplication::translate("Imaging", "l'en-tête ne donne pas la taille");
        return false;
    }
    *size = decoded;
    if (workingBytes)
        *workingBytes = working;
    return true;
}

} // namespace Imaging
