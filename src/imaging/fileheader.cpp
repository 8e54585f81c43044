#include "imaging/fileheader.h"

#include "imaging/heifreader.h"
#include "imaging/jxlreader.h"
#include "imaging/rawreader.h"
#include "imaging/webpreader.h"

#include <QIODevice>

#include <utility>

namespace Imaging
{

namespace
{

class HeaderReader
{
public:
    explicit HeaderReader(QIODevice *device) : m_device(device), m_start(device->pos()) { }
    ~HeaderReader() { m_device->seek(m_start); }

    QByteArray at(qint64 offset, qint64 length)
    {
        if (offset < 0 || m_start + offset >= m_device->size() || !m_device->seek(m_start + offset))
            return {};
        return m_device->read(length);
    }
    // Little- or big-endian unsigned of 1, 2 or 4 bytes; -1 past the end.
    qint64 number(qint64 offset, int size, bool bigEndian = false)
    {
        const QByteArray bytes = at(offset, size);
        if (bytes.size() != size)
            return -1;
        quint32 value = 0;
        for (int i = 0; i < size; ++i) {
            const quint32 byte = quint8(bytes[bigEndian ? i : size - 1 - i]);
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    QIODevice *m_device;
    qint64 m_start;
};

// What a header says of its pixels.
enum class Kind { Palette, Grey, Colour };
struct Declared {
    Kind kind = Kind::Colour;
    int bits = 0; // per pixel, every channel counted; 0: the header is not understood
    bool alpha = false;
};

// The depth of the pixel format a decoder of 1, 4, 8, 15, 16, 24 and 32 bits
// gives for the pixels declared: 2 to 3 bits of palette are held in 4, 5 to
// 7 in 8; grey of any depth above 1 in 8; 16 bits a channel in 24; any alpha
// channel in 32.
int decoderDepth(const Declared &d)
{
    if (d.bits <= 0)
        return 0;
    if (d.alpha)
        return 32;
    switch (d.kind) {
    case Kind::Palette:
        return d.bits <= 1 ? 1 : d.bits <= 4 ? 4 : d.bits <= 8 ? 8 : 24;
    case Kind::Grey:
        return d.bits <= 1 ? 1 : 8;
    case Kind::Colour:
        return d.bits == 15 || d.bits == 16 || d.bits == 32 ? d.bits : 24;
    }
    return 0;
}

Declared palette(qint64 bits)
{
    return {Kind::Palette, int(qMax<qint64>(0, bits)), false};
}

Declared bmpPixels(HeaderReader &r)
{
    const qint64 headerSize = r.number(14, 4);
    const qint64 bits = headerSize == 12 ? r.number(24, 2) : r.number(28, 2);
    if (bits <= 8)
        return palette(bits);
    if (bits != 16)
        return {Kind::Colour, int(bits), false}; // 32 bits: the fourth byte is not taken for alpha
    // 16 bits: 5-5-5 unless bit fields say 5-6-5.
    const qint64 compression = r.number(30, 4);
    if (compression == 3)
        return {Kind::Colour, r.number(58, 4) == 0x07E0 ? 16 : 15, false};
    return {Kind::Colour, 15, false};
}

Declared pngPixels(HeaderReader &r)
{
    if (r.at(12, 4) != "IHDR")
        return {};
    const int depth = int(qMax<qint64>(0, r.number(24, 1)));
    switch (r.number(25, 1)) {
    case 0:
        return {Kind::Grey, depth, false};
    case 3:
        return palette(depth);
    case 2:
        return {Kind::Colour, 3 * depth, false};
    case 4:
        return {Kind::Grey, 2 * depth, true};
    case 6:
        return {Kind::Colour, 4 * depth, true};
    default:
        return {};
    }
}

int gifTableBits(HeaderReader &r)
{
    const qint64 screen = r.number(10, 1);
    if (screen < 0)
        return 0;
    if (screen & 0x80)
        return int(screen & 7) + 1;
    // No global colour table: the first image's local one.
    qint64 pos = 13;
    for (int blocks = 0; blocks < 10000; ++blocks) {
        const qint64 introducer = r.number(pos, 1);
        if (introducer == 0x2C) {
            const qint64 image = r.number(pos + 9, 1);
            return image < 0 ? 0 : (image & 0x80) ? int(image & 7) + 1 : 8;
        }
        if (introducer != 0x21)
            return 0;
        pos += 2;
        for (qint64 size = r.number(pos, 1); size > 0; size = r.number(pos, 1))
            pos += size + 1;
        if (r.number(pos, 1) < 0)
            return 0;
        pos += 1;
    }
    return 0;
}

Declared jpegPixels(HeaderReader &r)
{
    qint64 pos = 2;
    for (int segments = 0; segments < 10000; ++segments) {
        if (r.number(pos, 1) != 0xFF)
            return {};
        qint64 marker = r.number(pos + 1, 1);
        while (marker == 0xFF) { // fill bytes
            ++pos;
            marker = r.number(pos + 1, 1);
        }
        if (marker < 0)
            return {};
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        const qint64 length = r.number(pos, 2, true);
        if (length < 2)
            return {};
        const bool startOfFrame
            = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            const qint64 precision = r.number(pos + 2, 1);
            const qint64 components = r.number(pos + 7, 1);
            if (precision < 0 || components < 0)
                return {};
            return {components == 1 ? Kind::Grey : Kind::Colour, int(precision * components), false};
        }
        pos += length;
    }
    return {};
}

Declared pnmPixels(HeaderReader &r)
{
    const QByteArray head = r.at(0, 1024);
    const char kind = head.size() > 1 ? head[1] : 0;
    if (kind == '1' || kind == '4')
        return {Kind::Grey, 1, false};
    // Tokens after the magic number: width, height, largest value.
    QList<QByteArray> tokens;
    QByteArray token;
    for (qsizetype i = 2; i < head.size() && tokens.size() < 3; ++i) {
        const char c = head[i];
        if (c == '#') { // a comment ends a number it touches
            if (!token.isEmpty())
                tokens.append(std::exchange(token, {}));
            while (i < head.size() && head[i] != '\n' && head[i] != '\r')
                ++i;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            if (!token.isEmpty())
                tokens.append(std::exchange(token, {}));
        } else {
            token.append(c);
        }
    }
    if (tokens.size() < 3)
        return {};
    const int channelBits = tokens[2].toInt() > 255 ? 16 : 8;
    if (kind == '2' || kind == '5')
        return {Kind::Grey, channelBits, false};
    if (kind == '3' || kind == '6')
        return {Kind::Colour, 3 * channelBits, false};
    return {};
}

Declared tiffPixels(HeaderReader &r, bool bigEndian)
{
    const qint64 ifd = r.number(4, 4, bigEndian);
    const qint64 entries = r.number(ifd, 2, bigEndian);
    qint64 bitsPerSample = 1;
    qint64 samplesPerPixel = 1;
    qint64 photometric = -1;
    qint64 extraSample = -1; // the kind of the first extra sample: 1 and 2 are alpha
    for (qint64 i = 0; i < qMin<qint64>(entries, 1000); ++i) {
        const qint64 entry = ifd + 2 + 12 * i;
        const qint64 tag = r.number(entry, 2, bigEndian);
        const qint64 type = r.number(entry + 2, 2, bigEndian);
        const qint64 count = r.number(entry + 4, 4, bigEndian);
        if (tag < 0 || type < 0 || count < 0)
            return {};
        if (type != 3 || count < 1)
            continue;
        // A SHORT value: inline when it fits in the 4-byte field, otherwise at an offset.
        const qint64 valuePos = count * 2 <= 4 ? entry + 8 : r.number(entry + 8, 4, bigEndian);
        if (tag == 258)
            bitsPerSample = r.number(valuePos, 2, bigEndian);
        else if (tag == 277)
            samplesPerPixel = r.number(valuePos, 2, bigEndian);
        else if (tag == 262)
            photometric = r.number(valuePos, 2, bigEndian);
        else if (tag == 338)
            extraSample = r.number(valuePos, 2, bigEndian);
    }
    if (bitsPerSample < 0 || samplesPerPixel < 0 || entries < 0)
        return {};
    const int bits = int(bitsPerSample * samplesPerPixel);
    const bool alpha = extraSample == 1 || extraSample == 2;
    if (photometric == 3)
        return palette(bits);
    // White or black is zero, or none said: grey when one sample (or one and its alpha).
    if (photometric <= 1 && samplesPerPixel <= (alpha ? 2 : 1))
        return {Kind::Grey, bits, alpha};
    return {Kind::Colour, bits, alpha};
}

Declared declaredPixels(QIODevice *device, const QByteArray &format)
{
    HeaderReader r(device);
    const QByteArray magic = r.at(0, 8);
    if (magic.startsWith("BM"))
        return bmpPixels(r);
    if (magic == QByteArray("\x89PNG\r\n\x1a\n", 8))
        return pngPixels(r);
    if (magic.startsWith("GIF8"))
        return palette(gifTableBits(r));
    if (magic.startsWith("\xFF\xD8"))
        return jpegPixels(r);
    if (magic.size() >= 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '6')
        return pnmPixels(r);
    if (magic.startsWith(QByteArray("II*\0", 4)))
        return tiffPixels(r, false);
    if (magic.startsWith(QByteArray("MM\0*", 4)))
        return tiffPixels(r, true);

    const QByteArray kind = format.toLower();
    if (kind == "tga") {
        const qint64 type = r.number(2, 1), depth = r.number(16, 1), alphaBits = r.number(17, 1) & 0x0F;
        if (type < 0 || depth < 0)
            return {};
        if (type == 1 || type == 9) // colour-mapped
            return palette(depth);
        if (type == 3 || type == 11) // grey, with alpha when 16 bits
            return {Kind::Grey, int(depth), depth == 16 || (alphaBits > 0 && depth > 8)};
        // 16-bit pixels are 5-5-5 with one attribute bit; 32 bits carry alpha when the descriptor says so.
        return {Kind::Colour, depth == 16 ? 15 : int(depth), depth == 32 && alphaBits > 0};
    }
    if (kind == "pcx") {
        const qint64 bits = r.number(3, 1), planes = r.number(65, 1);
        if (bits < 0 || planes < 0)
            return {};
        return bits * planes <= 8 ? palette(bits * planes) : Declared{Kind::Colour, int(bits * planes), planes == 4};
    }
    if (kind == "pcd")
        return {Kind::Colour, 24, false}; // always YCC at 8 bits a channel
    if (kind == "ico" || kind == "cur") {
        const qint64 bits = r.number(12, 2);
        return bits <= 8 ? palette(bits) : Declared{Kind::Colour, int(bits), bits == 32};
    }
    return {};
}

} // namespace

// The newer formats, whose libraries state the depth from the whole file: WebP, HEIF/AVIF and JPEG XL by their
// signatures, camera raw files by theirs or when format says "raw". -1 for any other file.
static int newerFormatBits(QIODevice *device, const QByteArray &format)
{
    const qint64 position = device->pos();
    if (!device->seek(0))
        return -1;
    QByteArray data = device->read(0x810);
    const bool raw = format.toLower() == "raw" || isRaw(data, QString());
    const bool known = raw || isWebp(data) || !heifFormat(data).isEmpty() || isJxl(data);
    int bits = -1;
    if (known) {
        data += device->readAll();
        QSize size;
        QString ignored;
        bits = 0;
        const bool read = raw         ? readRawHeader(data, &size, &bits, &ignored)
            : isWebp(data)            ? readWebpHeader(data, &size, &bits)
            : heifFormat(data).size() ? readHeifHeader(data, &size, &bits, &ignored)
                                      : readJxlHeader(data, &size, &bits, &ignored);
        if (!read)
            bits = 0;
    }
    device->seek(position);
    return bits;
}

int fileBitsPerPixel(QIODevice *device, const QByteArray &format)
{
    if (!device || !device->isReadable() || device->isSequential())
        return 0;
    if (const int bits = newerFormatBits(device, format); bits >= 0)
        return bits;
    return decoderDepth(declaredPixels(device, format));
}

} // namespace Imaging
