#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Small helpers shared by the picture layer's own source files.
namespace Imaging::Detail
{

/** The little-endian 32-bit value at byte offset at; the caller checks the length. */
inline quint32 le32(const QByteArray &data, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(data[at + i]);
    return value;
}

/**
 * Reads a picture file whole. Only a regular file is read (after following
 * links: a link to a device or a FIFO named like a picture is refused), and
 * never more bytes than the size it had when asked, so a file that grows while
 * it is read, or a device reporting size 0, cannot exhaust memory.
 */
inline bool readPictureFile(const QString &path, QByteArray *data, QString *errorString)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *errorString = info.exists() ? QCoreApplication::translate("Imaging", "ce n'est pas un fichier ordinaire")
                                     : QCoreApplication::translate("Imaging", "le fichier n'existe pas");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorString = file.errorString();
        return false;
    }
    *data = file.read(info.size());
    if (file.error() != QFileDevice::NoError) {
        *errorString = file.errorString();
        return false;
    }
    return true;
}

} // namespace Imaging::Detail

#include <QImageReader>

namespace Imaging::Detail
{

/**
 * Whether a width x height picture of bytesPerPixel fits Qt's image
 * allocation limit (QImageReader::allocationLimit(), 128 MB by default), the
 * bound every reader checks from the header before it takes memory.
 */
inline bool fitsAllocationLimit(qint64 width, qint64 height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0)
        return false;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit <= 0 || width * height * bytesPerPixel <= limit;
}

} // namespace Imaging::Detail
