#pragma once

#include <QtEndian>

#include <atomic>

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

inline quint64 divUp(quint64 a, quint64 b)
{
    return (a + b - 1) / b;
}

/** A number no live element of any open file has: tells a handle from one to a destroyed element. */
inline quint32 nextSerial()
{
    static std::atomic<quint32> counter{0};
    quint32 serial = ++counter;
    while (serial == 0)
        serial = ++counter;
    return serial;
}

} // namespace Bytes
} // namespace Cfb
