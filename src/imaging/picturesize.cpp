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
#include "platform/helperprocess.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstdlib>
#include <limits>
#include <memory>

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

quint64 bigEndian(const QByteArray &bytes, int at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// A HEIF file as libheif needs it to tell its images' sizes: every top-level box but the media data
// ("mdat") read at its place, in bytes of the file's size whose others stay zero. libheif checks every
// item's extents against that size but needs none of their bytes for the sizes, so a 4-MB picture costs
// the reads of its few hundred bytes of boxes. calloc's fresh pages are the system's zero pages until
// written. Null when the boxes do not add up, or hold more than a picture's boxes do.
std::unique_ptr<char, decltype(&std::free)> heifBoxesOnly(QFile &file, qint64 fileSize)
{
    constexpr qint64 MostBoxBytes = 16 * 1024 * 1024;
    std::unique_ptr<char, decltype(&std::free)> data(nullptr, &std::free);
    if (fileSize <= 0 || fileSize > std::numeric_limits<qsizetype>::max())
        return data;
    data.reset(static_cast<char *>(std::calloc(size_t(fileSize), 1)));
    qint64 at = 0, read = 0;
    while (data && at < fileSize) {
        QByteArray header;
        if (fileSize - at < 8 || !file.seek(at) || (header = file.read(16)).size() < 8) {
            data.reset();
            break;
        }
        quint64 length = bigEndian(header, 0, 4);
        qint64 headerLength = 8;
        if (length == 1 && header.size() == 16) {
            length = bigEndian(header, 8, 8);
            headerLength = 16;
        } else if (length == 0) {
            length = quint64(fileSize - at); // to the end of the file
        }
        if (length < quint64(headerLength) || length > quint64(fileSize - at)) {
            data.reset();
            break;
        }
        const bool media = header.mid(4, 4) == "mdat";
        const qint64 wanted = media ? headerLength : qint64(length);
        read += wanted;
        if (read > MostBoxBytes || !file.seek(at) || file.read(data.get() + at, wanted) != wanted) {
            data.reset();
            break;
        }
        at += qint64(length);
    }
    return data;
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

// What a raw file's decode holds in our process. A thumbnail from one of our previews: that preview at its
// JPEG scale (decodeRawPreview() takes the first, the largest first, that may stand in for the picture).
// Otherwise, for a thumbnail of a file whose directories do not tell its size, the most the developer's
// answer can be, so that weighing it costs no run of the developer (its thumbnail run tells the size too).
// Else the picture's own size, the bound (the developer's half-size development is smaller).
bool rawDecodedSize(const QByteArray &data, int box, QSize *size)
{
    const RawLayout layout = readRawLayout(data);
    if (box > 0 && !layout.pictureSize.isEmpty()) {
        for (const RawLayout::Preview &preview : layout.previews) {
            if (previewFitsPicture(preview.size, layout.pictureSize, box)) {
                *size = jpegScaledSize(preview.size, box);
                return true;
            }
        }
    }
    if (box > 0 && layout.pictureSize.isEmpty()) {
        *size = rawDevelopedThumbnailBound();
        return true;
    }
    int bits = 0;
    QString ignored;
    return readRawHeader(data, size, &bits, &ignored);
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
        // Their headers lie where the container puts them, anywhere in the file; none is read whole.
        // A JPEG XL file's basic information opens its first kilobytes (after a few boxes when it is in a
        // container). A HEIF file's boxes are read without its media data, and weighed at the image its
        // reader will decode. A raw file is mapped: its directories and previews' headers are looked at
        // here and there, so only their pages come from the disk (a few kilobytes of a 25-MB file), and
        // it is weighed as rawDecodedSize() says.
        const qint64 fileSize = file.size();
        std::unique_ptr<char, decltype(&std::free)> boxes(nullptr, &std::free);
        const uchar *mapped = nullptr;
        QByteArray data;
        if (format == "jxl") {
            constexpr qint64 JxlHeadBytes = 64 * 1024;
            if (file.seek(0))
                data = file.read(JxlHeadBytes);
        } else if (format == "raw") {
            mapped = fileSize > 0 ? file.map(0, fileSize) : nullptr;
            Platform::adviseScatteredReads(mapped, fileSize);
            if (mapped)
                data = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(fileSize));
        } else {
            boxes = heifBoxesOnly(file, fileSize);
            if (boxes)
                data = QByteArray::fromRawData(boxes.get(), qsizetype(fileSize));
        }
        // The whole file when the above would not do (boxes that do not add up, a file system that
        // cannot map): the reader then says what is wrong.
        if (data.isEmpty() && file.seek(0))
            data = file.read(fileSize);
        int bits = 0;
        QString ignored;
        bool read = false;
        if (format == "jxl") {
            read = readJxlHeader(data, &decoded, &bits, &ignored);
            if (!read && data.size() < fileSize && file.seek(0)) // the header lies further in
                read = readJxlHeader(file.read(fileSize), &decoded, &bits, &ignored);
        } else if (format == "raw") {
            read = rawDecodedSize(data, thumbnailBox, &decoded);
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
