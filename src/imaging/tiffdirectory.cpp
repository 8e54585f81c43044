/*
 * Finds its way through a TIFF structure in memory by offsets. The header gives the byte order and
 * the first directory, readDirectory() turns a directory into entries that hold only where their
 * values lie, and value() fetches those on demand. Numbers are read through number(), whose -1 for
 * a place outside the data is passed up as the sign of failure.
 */
#include "imaging/tiffdirectory.h"

#include "imaging/imaging_p.h"

namespace Imaging::Detail
{

namespace
{

// More entries than any writer puts in one directory: a larger count is damage.
constexpr qint64 MaxEntries = 1000;

} // namespace

// m_data is a reference, so the array passed in has to outlive the structure.
TiffStructure::TiffStructure(const QByteArray &data) : m_data(data)
{
    m_bigEndian = data.startsWith("MM");
    m_valid = data.size() >= 8 && (m_bigEndian || data.startsWith("II"));
}

TiffStructure::TiffStructure(const QByteArray &data, bool bigEndian)
    : m_data(data), m_valid(data.size() >= 8), m_bigEndian(bigEndian)
{
}

qint64 TiffStructure::firstDirectory() const
{
    return m_valid ? number(4, 4) : -1;
}

int TiffStructure::typeSize(int type)
{
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4: // LONG
    case 9: // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5: // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
        return 8;
    default:
        return 0;
    }
}

qint64 TiffStructure::number(qint64 at, int size) const
{
    if (size == 1)
        return at >= 0 && at < m_data.size() ? qint64(quint8(m_data[at])) : -1;
    return tiffNumber(m_data, at, size, m_bigEndian);
}

bool TiffStructure::readDirectory(qint64 offset, std::vector<TiffEntry> *entries, qint64 *next) const
{
    entries->clear();
    *next = 0;
    if (!m_valid || offset < 8)
        return false;
    const qint64 count = number(offset, 2);
    // Past this check the whole directory lies inside the data, so the reads below need no test: 2
    // bytes of count, 12 an entry and 4 for the next offset.
    if (count < 0 || count > MaxEntries || offset + 2 + 12 * count + 4 > m_data.size())
        return false;
    entries->reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = offset + 2 + 12 * i;
        TiffEntry entry;
        entry.tag = int(number(at, 2));
        entry.type = int(number(at + 2, 2));
        entry.count = number(at + 4, 4);
        const qint64 bytes = qint64(typeSize(entry.type)) * entry.count;
        // Two SHORTs take 4 bytes and sit in the field itself; three take 6, so the field holds an
        // offset. That offset is not checked here: value() gives -1 when it points outside.
        entry.valueAt = bytes <= 4 ? at + 8 : number(at + 8, 4);
        entries->push_back(entry);
    }
    *next = number(offset + 2 + 12 * count, 4);
    return true;
}

qint64 TiffStructure::value(const TiffEntry &entry, qint64 index) const
{
    if (index < 0 || index >= entry.count)
        return -1;
    switch (entry.type) {
    case 1:
    case 6:
        return number(entry.valueAt + index, 1);
    case 3:
    case 8:
        return number(entry.valueAt + 2 * index, 2);
    case 4:
    case 9:
    case 13:
        return number(entry.valueAt + 4 * index, 4);
    default:
        return -1;
    }
}

} // namespace Imaging::Detail
