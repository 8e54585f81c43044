#pragma once

#include <QtEndian>

#include <atomic>
#include <vector>

namespace Cfb
{

/** Little-endian fields of the format and small figures the reading and the writing share. */
namespace Bytes
{

inline constexpr unsigned char Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr quint8 Reserved = 4; // SectorFlag for the range-lock sector

inline quint16 get16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
inline quint32 get32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}
inline quint64 get64(const char *p)
{
    return qFromLittleEndian<quint64>(p);
}

inline constexpr quint32 NoSector = 0xFFFFFFFF; // no sector preferred
inline constexpr quint64 ZeroChunk = 256 * 1024;

/** ZeroChunk bytes of zeros. */
inline const char *zeros()
{
    static const std::vector<char> buffer(ZeroChunk, '\0');
    return buffer.data();
}

inline quint64 divUp(quint64 a, quint64 b)
{
    return (a + b - 1) / b;
}

/** A number no live element of any open file has: tells a handle from one to a destroyed element. */
inline std::atomic<quint32> &serialCounter()
{
    static std::atomic<quint32> counter{0};
    return counter;
}

inline quint32 nextSerial()
{
    quint32 serial = ++serialCounter();
    while (serial == 0)
        serial = ++serialCounter();
    return serial;
}

/** count consecutive serials, none 0; the first is returned. */
inline quint32 reserveSerials(quint32 count)
{
    for (;;) {
        const quint32 first = serialCounter().fetch_add(count) + 1;
        if (first != 0 && quint32(first + count - 1) >= first)
            return first;
    }
}

} // namespace Bytes
} // namespace Cfb
