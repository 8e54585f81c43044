#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// Small helpers shared by the picture layer's own source files.
namespace Imaging::Detail
{

/** The layer's messages share one translation context. */
inline QString tr(const char *text)
{
    return QCoreApplication::translate("Imaging", text);
}

/** The little-endian 32-bit value at byte offset at; the caller checks the length. */
inline quint32 le32(const QByteArray &data, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(data[at + i]);
    return value;
}

} // namespace Imaging::Detail
