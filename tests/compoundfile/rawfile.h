#pragma once

// What the compound-file tests share: a reproducible byte pattern and
// byte-level access to a file image, to damage chosen structures.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace CfbTest
{

inline QByteArray pattern(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        data[i] = char(x >> 24);
    }
    return data;
}

/**
 * Byte-level access to a compound file image after the format's public
 * description, to damage chosen structures in the bad-input tests.
 */
struct RawFile {
    QByteArray bytes;

    quint32 u32(qsizetype at) const
    {
        quint32 v = 0;
        if (at >= 0 && at + 4 <= bytes.size())
            std::memcpy(&v, bytes.constData() + at, 4);
        return qFromLittleEndian(v);
    }
    void setU32(qsizetype at, quint32 v)
    {
        v = qToLittleEndian(v);
        if (at >= 0 && at + 4 <= bytes.size())
            std::memcpy(bytes.data() + at, &v, 4);
    }
    quint16 u16(qsizetype at) const { return quint16(u32(at) & 0xFFFF); }
    static qsizetype sector(quint32 s) { return (qsizetype(s) + 1) * 512; }
    // The i-th FAT sector: 109 in the header, the others in the DIFAT chain.
    quint32 fatSector(int i) const
    {
        if (i < 109)
            return u32(0x4C + 4 * i);
        quint32 difat = u32(0x44);
        for (int k = (i - 109) / 127; k > 0; --k)
            difat = u32(sector(difat) + 4 * 127);
        return u32(sector(difat) + 4 * ((i - 109) % 127));
    }
    qsizetype fatEntry(quint32 s) const { return sector(fatSector(int(s / 128))) + 4 * (s % 128); }
    quint32 next(quint32 s) const { return u32(fatEntry(s)); }
    // Offset of the directory entry with that name, following the directory chain.
    qsizetype entry(const QString &name) const
    {
        quint32 s = u32(0x30);
        for (int guard = 0; s < 0xFFFFFFFA && guard < 1000000; ++guard, s = next(s)) {
            for (int i = 0; i < 4; ++i) {
                const qsizetype at = sector(s) + 128 * i;
                const int length = u16(at + 0x40) / 2 - 1;
                if (at + 128 <= bytes.size() && length == name.size()
                    && QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + at), length) == name)
                    return at;
            }
        }
        return -1;
    }
    int entryId(const QString &name) const
    {
        const qsizetype at = entry(name);
        quint32 s = u32(0x30);
        int base = 0;
        while (sector(s) + 512 <= at) {
            s = next(s);
            base += 4;
        }
        return base + int((at - sector(s)) / 128);
    }
    qsizetype miniFatEntry(quint32 m) const
    {
        quint32 s = u32(0x3C);
        for (quint32 i = 0; i < m / 128; ++i)
            s = next(s);
        return sector(s) + 4 * (m % 128);
    }
};

} // namespace CfbTest
