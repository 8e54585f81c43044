#pragma once

#include <QByteArray>

#include <vector>

namespace Imaging::Detail
{

/** One entry of a TIFF image directory, its value located but not read. */
struct TiffEntry {
    int tag = 0;
    int type = 0;
    qint64 count = 0;
    /** Where the value lies in the data: inside the entry when it fits in four bytes, else where the entry points. */
    qint64 valueAt = 0;
};

/**
 * Reads the image directories of a TIFF structure held in memory (a TIFF
 * file, the block of an EXIF segment, a camera raw file): its byte order,
 * the first directory's offset, each directory's entries and the next one's
 * offset. Every read is checked against the data's size; nothing is read
 * that lies outside it.
 */
class TiffStructure
{
public:
    /**
     * A structure whose header starts with "II" or "MM". The two bytes of
     * the version are not checked: camera raw files put their own there
     * (Olympus "RO", Panasonic 0x55).
     */
    explicit TiffStructure(const QByteArray &data);

    /**
     * Directories without a header of their own, in the given byte order,
     * whose offsets count from the start of data: a maker note's (Olympus
     * and OM System write theirs so). firstDirectory() is then meaningless.
     */
    TiffStructure(const QByteArray &data, bool bigEndian);

    bool isValid() const { return m_valid; }
    bool bigEndian() const { return m_bigEndian; }
    const QByteArray &data() const { return m_data; }
    /** The first directory's offset; -1 when the header is cut short. */
    qint64 firstDirectory() const;

    /**
     * The entries of the directory at offset, and in *next the offset of the
     * directory after it (0 at the end of the chain). False when the
     * directory does not lie whole in the data or claims more than 1000
     * entries.
     */
    bool readDirectory(qint64 offset, std::vector<TiffEntry> *entries, qint64 *next) const;

    /**
     * The index-th value of an entry of the integer types (BYTE, SHORT,
     * LONG, their signed forms read as unsigned, IFD); -1 when index is
     * past its count, the type is another or the value lies past the end.
     */
    qint64 value(const TiffEntry &entry, qint64 index = 0) const;

    /** An unsigned of 1, 2 or 4 bytes at at, in the structure's byte order; -1 past the end. */
    qint64 number(qint64 at, int size) const;

    /** The size in bytes of one value of a TIFF type; 0 for an unknown type. */
    static int typeSize(int type);

private:
    const QByteArray &m_data;
    bool m_valid = false;
    bool m_bigEndian = false;
};

} // namespace Imaging::Detail
