#include "imaging/heifboxes.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSize>

#include <optional>

namespace Imaging::Detail
{

namespace
{

// What an encoder may pad a picture with beyond its stated size: one coding block (HEVC's largest CTB, AV1's
// superblocks are 64 or 128 but frames are coded at their own size).
constexpr qint64 Padding = 64;

// A big-endian unsigned of size bytes (1 to 8) at at; nullopt past end.
std::optional<quint64> number(const QByteArray &data, qint64 at, int size, qint64 end)
{
    if (at < 0 || size < 0 || at + size > end || end > data.size())
        return std::nullopt;
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(data[at + i]);
    return value;
}

struct Box {
    QByteArray type;
    qint64 body = 0; // after the header
    qint64 end = 0;
};

// The box at *at within [.., end); *at moves past it. False at end or when its size runs outside.
bool nextBox(const QByteArray &data, qint64 *at, qint64 end, Box *box)
{
    const auto size32 = number(data, *at, 4, end);
    if (!size32 || *at + 8 > end)
        return false;
    box->type = data.mid(*at + 4, 4);
    qint64 size = qint64(*size32);
    qint64 header = 8;
    if (size == 1) {
        const auto size64 = number(data, *at + 8, 8, end);
        if (!size64 || *size64 > quint64(end))
            return false;
        size = qint64(*size64);
        header = 16;
    } else if (size == 0) {
        size = end - *at; // to the end of its parent
    }
    if (size < header || *at + size > end)
        return false;
    box->body = *at + header;
    box->end = *at + size;
    *at = box->end;
    return true;
}

// The children of a box, found by type (the first of each).
QHash<QByteArray, Box> children(const QByteArray &data, qint64 from, qint64 end)
{
    QHash<QByteArray, Box> found;
    Box box;
    qint64 at = from;
    while (nextBox(data, &at, end, &box)) {
        if (!found.contains(box.type))
            found.insert(box.type, box);
    }
    return found;
}

// Reads bits most significant first, as HEVC's and AV1's headers are written.
class BitReader
{
public:
    explicit BitReader(QByteArray bytes) : m_bytes(std::move(bytes)) { }

    bool ok() const { return m_ok; }

    quint64 bits(int count)
    {
        quint64 value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_bit >= qint64(m_bytes.size()) * 8) {
                m_ok = false;
                return 0;
            }
            value = value << 1 | ((quint8(m_bytes[m_bit / 8]) >> (7 - m_bit % 8)) & 1);
            ++m_bit;
        }
        return value;
    }
    void skip(int count) { bits(count); }

    // HEVC's ue(v).
    quint64 expGolomb()
    {
        int zeros = 0;
        while (bits(1) == 0) {
            if (!m_ok || ++zeros > 32) {
                m_ok = false;
                return 0;
            }
        }
        return (quint64(1) << zeros) - 1 + bits(zeros);
    }

    // AV1's uvlc().
    quint64 uvlc()
    {
        int zeros = 0;
        while (bits(1) == 0) {
            if (!m_ok)
                return 0;
            ++zeros;
        }
        if (zeros >= 32)
            return 0xFFFFFFFFu;
        return bits(zeros) + (quint64(1) << zeros) - 1;
    }

private:
    QByteArray m_bytes;
    qint64 m_bit = 0;
    bool m_ok = true;
};

// The picture size an HEVC sequence parameter set codes (its NAL unit, header included).
std::optional<QSize> hevcSpsSize(const QByteArray &nal)
{
    // The payload without its emulation prevention bytes (00 00 03); the size lies in the first bytes.
    QByteArray rbsp;
    int zeros = 0;
    for (qsizetype i = 2; i < nal.size() && rbsp.size() < 256; ++i) {
        const char c = nal[i];
        if (zeros >= 2 && c == 3) {
            zeros = 0;
            continue;
        }
        zeros = c == 0 ? zeros + 1 : 0;
        rbsp.append(c);
    }
    BitReader r(rbsp);
    r.skip(4); // sps_video_parameter_set_id
    const int subLayers = int(r.bits(3));
    r.skip(1); // sps_temporal_id_nesting_flag
    r.skip(88 + 8); // the general profile and level
    QList<bool> profilePresent, levelPresent;
    for (int i = 0; i < subLayers; ++i) {
        profilePresent.append(r.bits(1));
        levelPresent.append(r.bits(1));
    }
    if (subLayers > 0)
        r.skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i) {
        if (profilePresent[i])
            r.skip(88);
        if (levelPresent[i])
            r.skip(8);
    }
    r.expGolomb(); // sps_seq_parameter_set_id
    if (r.expGolomb() == 3) // chroma_format_idc
        r.skip(1); // separate_colour_plane_flag
    const quint64 width = r.expGolomb(), height = r.expGolomb();
    if (!r.ok() || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return std::nullopt;
    return QSize(int(width), int(height));
}

// The largest frame an AV1 sequence header OBU's payload allows.
std::optional<QSize> av1SequenceSize(const QByteArray &payload)
{
    BitReader r(payload);
    r.skip(3); // seq_profile
    r.skip(1); // still_picture
    const bool reduced = r.bits(1);
    if (reduced) {
        r.skip(5); // seq_level_idx
    } else {
        bool decoderModel = false;
        int bufferDelayLength = 0;
        if (r.bits(1)) { // timing_info_present_flag
            r.skip(32 + 32);
            if (r.bits(1)) // equal_picture_interval
                r.uvlc();
            decoderModel = r.bits(1);
            if (decoderModel) {
                bufferDelayLength = int(r.bits(5)) + 1;
                r.skip(32 + 5 + 5);
            }
        }
        const bool displayDelay = r.bits(1);
        const int operatingPoints = int(r.bits(5)) + 1;
        for (int i = 0; i < operatingPoints && r.ok(); ++i) {
            r.skip(12); // operating_point_idc
            if (r.bits(5) > 7) // seq_level_idx
                r.skip(1); // seq_tier
            if (decoderModel && r.bits(1))
                r.skip(2 * bufferDelayLength + 1);
            if (displayDelay && r.bits(1))
                r.skip(4);
        }
    }
    const int widthBits = int(r.bits(4)) + 1, heightBits = int(r.bits(4)) + 1;
    const quint64 width = r.bits(widthBits) + 1, height = r.bits(heightBits) + 1;
    if (!r.ok())
        return std::nullopt;
    return QSize(int(width), int(height)); // at most 2^16 a side
}

// AV1's leb128 at *at, moved past it.
std::optional<quint64> leb128(const QByteArray &data, qint64 *at)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) {
        if (*at >= data.size())
            return std::nullopt;
        const quint8 byte = quint8(data[(*at)++]);
        value |= quint64(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            return value;
    }
    return std::nullopt;
}

// Calls check on the size of each sequence header among AV1 OBUs; false when one does not parse or check fails.
template <typename Check>
bool forEachAv1Sequence(const QByteArray &obus, Check check)
{
    qint64 at = 0;
    while (at < obus.size()) {
        const quint8 header = quint8(obus[at++]);
        const int type = header >> 3 & 0x0F;
        if (header & 0x04) // obu_extension_flag
            ++at;
        qint64 size = obus.size() - at;
        if (header & 0x02) { // obu_has_size_field
            const auto stated = leb128(obus, &at);
            if (!stated || *stated > quint64(obus.size()))
                return false;
            size = qint64(*stated);
        }
        if (at > obus.size() || at + size > obus.size())
            return false;
        if (type == 1) { // OBU_SEQUENCE_HEADER
            const auto coded = av1SequenceSize(obus.mid(at, size));
            if (!coded || !check(*coded))
                return false;
        }
        at += size;
    }
    return true;
}

// Calls check on the size of each HEVC sequence parameter set among length-prefixed NAL units.
template <typename Check>
bool forEachHevcSps(const QByteArray &units, int lengthSize, Check check)
{
    qint64 at = 0;
    while (at + lengthSize <= units.size()) {
        const auto length = number(units, at, lengthSize, units.size());
        at += lengthSize;
        if (!length || *length > quint64(units.size() - at))
            return false;
        if (*length >= 2 && (quint8(units[at]) >> 1 & 0x3F) == 33) {
            const auto coded = hevcSpsSize(units.mid(at, qsizetype(*length)));
            if (!coded || !check(*coded))
                return false;
        }
        at += qint64(*length);
    }
    return true;
}

// The parameter sets of an hvcC property as one run of 2-byte-length-prefixed units; *lengthSize: the item's.
bool hvcCUnits(const QByteArray &data, const Box &hvcC, QByteArray *units, int *lengthSize)
{
    const auto sizeByte = number(data, hvcC.body + 21, 1, hvcC.end);
    const auto arrays = number(data, hvcC.body + 22, 1, hvcC.end);
    if (!sizeByte || !arrays)
        return false;
    *lengthSize = int(*sizeByte & 3) + 1;
    qint64 at = hvcC.body + 23;
    for (quint64 a = 0; a < *arrays; ++a) {
        const auto count = number(data, at + 1, 2, hvcC.end);
        if (!count)
            return false;
        at += 3;
        for (quint64 n = 0; n < *count; ++n) {
            const auto length = number(data, at, 2, hvcC.end);
            if (!length || at + 2 + qint64(*length) > hvcC.end)
                return false;
            units->append(data.mid(at, 2 + qsizetype(*length)));
            at += 2 + qint64(*length);
        }
    }
    return true;
}

struct Item {
    QByteArray type;
    QList<int> properties; // 1-based indices into ipco
    QByteArray bytes; // the item's data, its extents joined
    bool located = false;
};

// The item types of an iinf box (infe versions 2 and 3; the older ones describe no pictures).
bool readItemTypes(const QByteArray &data, const Box &iinf, QHash<quint32, Item> *items)
{
    const auto version = number(data, iinf.body, 1, iinf.end);
    if (!version)
        return false;
    qint64 at = iinf.body + 4 + (*version == 0 ? 2 : 4);
    Box infe;
    while (nextBox(data, &at, iinf.end, &infe)) {
        if (infe.type != "infe")
            continue;
        const auto entryVersion = number(data, infe.body, 1, infe.end);
        if (!entryVersion || *entryVersion < 2)
            continue;
        const int idSize = *entryVersion == 2 ? 2 : 4;
        const auto id = number(data, infe.body + 4, idSize, infe.end);
        const qint64 typeAt = infe.body + 4 + idSize + 2;
        if (!id || typeAt + 4 > infe.end)
            return false;
        (*items)[quint32(*id)].type = data.mid(typeAt, 4);
    }
    return true;
}

// The data of each coded item from the iloc box: extents in the file (method 0) or in idat (method 1).
bool readItemLocations(const QByteArray &data, const Box &iloc, const std::optional<Box> &idat,
                       QHash<quint32, Item> *items)
{
    qint64 total = 0;
    qint64 *gathered = &total;
    const auto version = number(data, iloc.body, 1, iloc.end);
    const auto sizes = number(data, iloc.body + 4, 2, iloc.end);
    if (!version || !sizes || *version > 2)
        return false;
    const int offsetSize = int(*sizes >> 12 & 0xF), lengthSize = int(*sizes >> 8 & 0xF);
    const int baseSize = int(*sizes >> 4 & 0xF), indexSize = *version >= 1 ? int(*sizes & 0xF) : 0;
    for (const int size : {offsetSize, lengthSize, baseSize, indexSize}) {
        if (size != 0 && size != 4 && size != 8)
            return false;
    }
    const int idSize = *version < 2 ? 2 : 4;
    qint64 at = iloc.body + 6;
    const auto count = number(data, at, idSize, iloc.end);
    if (!count)
        return false;
    at += idSize;
    for (quint64 i = 0; i < *count; ++i) {
        const auto id = number(data, at, idSize, iloc.end);
        if (!id)
            return false;
        at += idSize;
        quint64 method = 0;
        if (*version >= 1) {
            const auto field = number(data, at, 2, iloc.end);
            if (!field)
                return false;
            method = *field & 0xF;
            at += 2;
        }
        at += 2; // data_reference_index
        const auto base = number(data, at, baseSize, iloc.end);
        at += baseSize;
        const auto extents = number(data, at + 0, 2, iloc.end);
        if (!base || !extents)
            return false;
        at += 2;
        Item &item = (*items)[quint32(*id)];
        // Only coded pictures and grids are read; their data may not add up to more than the file.
        const bool wanted = item.type == "hvc1" || item.type == "av01" || item.type == "grid";
        item.located = method <= 1;
        // The source the offsets count in.
        const qint64 sourceStart = method == 1 ? (idat ? idat->body : -1) : 0;
        const qint64 sourceEnd = method == 1 ? (idat ? idat->end : -1) : data.size();
        for (quint64 e = 0; e < *extents; ++e) {
            at += indexSize;
            const auto offset = number(data, at, offsetSize, iloc.end);
            at += offsetSize;
            const auto length = number(data, at, lengthSize, iloc.end);
            at += lengthSize;
            if (!offset || !length)
                return false;
            if (!item.located || !wanted)
                continue;
            if (sourceStart < 0 || *base > quint64(sourceEnd) || *offset > quint64(sourceEnd))
                return false;
            const qint64 from = sourceStart + qint64(*base) + qint64(*offset);
            // A length of 0 runs to the end of the source.
            const qint64 to = *length == 0 ? sourceEnd : from + qint64(qMin<quint64>(*length, quint64(sourceEnd)));
            if (from > sourceEnd || to > sourceEnd)
                return false;
            *gathered += to - from;
            if (*gathered > data.size())
                return false;
            item.bytes.append(data.mid(from, to - from));
        }
    }
    return true;
}

// The property indices of each item from an ipma box.
bool readAssociations(const QByteArray &data, const Box &ipma, QHash<quint32, Item> *items)
{
    const auto version = number(data, ipma.body, 1, ipma.end);
    const auto flags = number(data, ipma.body + 1, 3, ipma.end);
    const auto count = number(data, ipma.body + 4, 4, ipma.end);
    if (!version || !flags || !count)
        return false;
    const int idSize = *version < 1 ? 2 : 4, indexSize = (*flags & 1) ? 2 : 1;
    qint64 at = ipma.body + 8;
    for (quint64 i = 0; i < *count; ++i) {
        const auto id = number(data, at, idSize, ipma.end);
        const auto associations = number(data, at + idSize, 1, ipma.end);
        if (!id || !associations)
            return false;
        at += idSize + 1;
        Item &item = (*items)[quint32(*id)];
        for (quint64 a = 0; a < *associations; ++a) {
            const auto entry = number(data, at, indexSize, ipma.end);
            if (!entry)
                return false;
            at += indexSize;
            item.properties.append(int(*entry & (indexSize == 2 ? 0x7FFF : 0x7F)));
        }
    }
    return true;
}

QString damaged()
{
    return QCoreApplication::translate("Imaging", "fichier HEIF endommagé");
}

QString lies()
{
    return QCoreApplication::translate("Imaging", "fichier HEIF endommagé : l'image codée dépasse la taille annoncée");
}

} // namespace

bool heifCodedSizesKept(const QByteArray &data, QString *errorString)
{
    const QHash<QByteArray, Box> top = children(data, 0, data.size());
    if (!top.contains("meta")) {
        *errorString = damaged();
        return false;
    }
    const Box meta = top.value("meta");
    const QHash<QByteArray, Box> parts = children(data, meta.body + 4, meta.end); // a full box
    if (!parts.contains("iinf") || !parts.contains("iloc") || !parts.contains("iprp")) {
        *errorString = damaged();
        return false;
    }
    const std::optional<Box> idat = parts.contains("idat") ? std::optional<Box>(parts.value("idat")) : std::nullopt;
    const QHash<QByteArray, Box> iprp = children(data, parts.value("iprp").body, parts.value("iprp").end);
    QHash<quint32, Item> items;
    if (!iprp.contains("ipco") || !iprp.contains("ipma") || !readItemTypes(data, parts.value("iinf"), &items)
        || !readItemLocations(data, parts.value("iloc"), idat, &items)
        || !readAssociations(data, iprp.value("ipma"), &items)) {
        *errorString = damaged();
        return false;
    }
    QList<Box> properties;
    {
        const Box ipco = iprp.value("ipco");
        qint64 at = ipco.body;
        Box property;
        while (nextBox(data, &at, ipco.end, &property))
            properties.append(property);
    }
    for (const Item &item : std::as_const(items)) {
        const bool hevc = item.type == "hvc1", av1 = item.type == "av01", grid = item.type == "grid";
        if (!hevc && !av1 && !grid)
            continue;
        std::optional<QSize> promised;
        std::optional<Box> config;
        for (const int index : item.properties) {
            if (index < 1 || index > properties.size())
                continue;
            const Box &property = properties[index - 1];
            if (property.type == "ispe") {
                const auto width = number(data, property.body + 4, 4, property.end);
                const auto height = number(data, property.body + 8, 4, property.end);
                if (width && height && *width <= 0x7FFFFFFF && *height <= 0x7FFFFFFF)
                    promised = QSize(int(*width), int(*height));
            } else if (property.type == (hevc ? "hvcC" : "av1C")) {
                config = property;
            }
        }
        if (!promised || promised->isEmpty()) {
            *errorString = damaged();
            return false;
        }
        const auto fits = [&promised](const QSize &coded) {
            return coded.width() <= promised->width() + Padding && coded.height() <= promised->height() + Padding;
        };
        // Data built from other items (iloc's construction method 2) is not read here, so not trusted.
        bool kept = item.located;
        if (kept && grid) {
            // The grid's description: version, flags (bit 0: 32-bit sizes), rows and columns less one, output size.
            const QByteArray &g = item.bytes;
            const int sizeBytes = g.size() >= 2 && (quint8(g[1]) & 1) ? 4 : 2;
            const auto width = number(g, 4, sizeBytes, g.size());
            const auto height = number(g, 4 + sizeBytes, sizeBytes, g.size());
            kept = width && height && *width <= quint64(promised->width()) && *height <= quint64(promised->height());
        } else if (kept && hevc) {
            QByteArray units;
            int lengthSize = 4;
            kept = config && hvcCUnits(data, *config, &units, &lengthSize) && forEachHevcSps(units, 2, fits)
                && forEachHevcSps(item.bytes, lengthSize, fits);
        } else if (kept) {
            kept = config && forEachAv1Sequence(data.mid(config->body + 4, config->end - config->body - 4), fits)
                && forEachAv1Sequence(item.bytes, fits);
        }
        if (!kept) {
            *errorString = lies();
            return false;
        }
    }
    return true;
}

} // namespace Imaging::Detail
