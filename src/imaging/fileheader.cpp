#include "imaging/fileheader.h"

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

int bmpBits(HeaderReader &r)
{
    const qint64 headerSize = r.number(14, 4);
    if (headerSize == 12)
        return int(qMax<qint64>(0, r.number(24, 2)));
    const qint64 bits = r.number(28, 2);
    if (bits != 16)
        return int(qMax<qint64>(0, bits));
    // 16 bits: 5-5-5 unless bit fields say 5-6-5.
    const qint64 compression = r.number(30, 4);
    if (compression == 3)
        return r.number(58, 4) == 0x07E0 ? 16 : 15;
    return 15;
}

int pngBits(HeaderReader &r)
{
    if (r.at(12, 4) != "IHDR")
        return 0;
    const qint64 depth = r.number(24, 1);
    switch (r.number(25, 1)) {
    case 0: // grey
    case 3: // palette
        return int(depth);
    case 2: // RGB
        return int(3 * depth);
    case 4: // grey + alpha
        return int(2 * depth);
    case 6: // RGBA
        return int(4 * depth);
    default:
        return 0;
    }
}

int gifBits(HeaderReader &r)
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

int jpegBits(HeaderReader &r)
{
    qint64 pos = 2;
    for (int segments = 0; segments < 10000; ++segments) {
        if (r.number(pos, 1) != 0xFF)
            return 0;
        qint64 marker = r.number(pos + 1, 1);
        while (marker == 0xFF) { // fill bytes
            ++pos;
            marker = r.number(pos + 1, 1);
        }
        if (marker < 0)
            return 0;
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        const qint64 length = r.number(pos, 2, true);
        if (length < 2)
            return 0;
        const bool startOfFrame
            = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            const qint64 precision = r.number(pos + 2, 1);
            const qint64 components = r.number(pos + 7, 1);
            return precision < 0 || components < 0 ? 0 : int(precision * components);
        }
        pos += length;
    }
    return 0;
}

int pnmBits(HeaderReader &r)
{
    const QByteArray head = r.at(0, 1024);
    const char kind = head.size() > 1 ? head[1] : 0;
    if (kind == '1' || kind == '4')
        return 1;
    // Tokens after the magic number: width, height, largest value.
    QList<QByteArray> tokens;
    QByteArray token;
    for (qsizetype i = 2; i < head.size() && tokens.size() < 3; ++i) {
        const char c = head[i];
        if (c == '#') {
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
        return 0;
    const int channelBits = tokens[2].toInt() > 255 ? 16 : 8;
    if (kind == '2' || kind == '5')
        return channelBits;
    if (kind == '3' || kind == '6')
        return 3 * channelBits;
    return 0;
}

int tiffBits(HeaderReader &r, bool bigEndian)
{
    const qint64 ifd = r.number(4, 4, bigEndian);
    const qint64 entries = r.number(ifd, 2, bigEndian);
    qint64 bitsPerSample = 1;
    qint64 samplesPerPixel = 1;
    for (qint64 i = 0; i < qMin<qint64>(entries, 1000); ++i) {
        const qint64 entry = ifd + 2 + 12 * i;
        const qint64 tag = r.number(entry, 2, bigEndian);
        const qint64 type = r.number(entry + 2, 2, bigEndian);
        const qint64 count = r.number(entry + 4, 4, bigEndian);
        if (tag < 0 || type < 0 || count < 0)
            return 0;
        if (type != 3 || count < 1)
            continue;
        // A SHORT value: inline when it fits in the 4-byte field, otherwise at an offset.
        const qint64 valuePos = count * 2 <= 4 ? entry + 8 : r.number(entry + 8, 4, bigEndian);
        if (tag == 258)
            bitsPerSample = r.number(valuePos, 2, bigEndian);
        else if (tag == 277)
            samplesPerPixel = r.number(valuePos, 2, bigEndian);
    }
    if (bitsPerSample < 0 || samplesPerPixel < 0 || entries < 0)
        return 0;
    return int(bitsPerSample * samplesPerPixel);
}

} // namespace

int fileBitsPerPixel(QIODevice *device, const QByteArray &format)
{
    if (!device || !device->isReadable() || device->isSequential())
        return 0;
    HeaderReader r(device);
    const QByteArray magic = r.at(0, 8);
    if (magic.startsWith("BM"))
        return bmpBits(r);
    if (magic == QByteArray("\x89PNG\r\n\x1a\n", 8))
        return pngBits(r);
    if (magic.startsWith("GIF8"))
        return gifBits(r);
    if (magic.startsWith("\xFF\xD8"))
        return jpegBits(r);
    if (magic.size() >= 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '6')
        return pnmBits(r);
    if (magic.startsWith(QByteArray("II*\0", 4)))
        return tiffBits(r, false);
    if (magic.startsWith(QByteArray("MM\0*", 4)))
        return tiffBits(r, true);

    const QByteArray kind = format.toLower();
    if (kind == "tga") {
        // 16-bit TGA pixels are 5-5-5 with one attribute bit.
        const qint64 depth = r.number(16, 1);
        return depth == 16 ? 15 : int(qMax<qint64>(0, depth));
    }
    if (kind == "pcx") {
        const qint64 bits = r.number(3, 1), planes = r.number(65, 1);
        return bits < 0 || planes < 0 ? 0 : int(bits * planes);
    }
    if (kind == "pcd")
        return 24; // always YCC at 8 bits a channel
    if (kind == "ico" || kind == "cur")
        return int(qMax<qint64>(0, r.number(12, 2)));
    return 0;
}

} // namespace Imaging
