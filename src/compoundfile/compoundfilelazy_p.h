#pragma once

#include "compoundfile/compoundfile_p.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Cfb
{

/**
 * A bounded cache of the file's sectors, read in lines of a few sectors:
 * the tables and the directory of a large file are read through it piece by
 * piece instead of being held whole.
 */
class SectorCache
{
public:
    explicit SectorCache(FileAccess &file);
    /** The 512 bytes of sector s, valid until the next call; nullptr when the read failed. */
    const char *sector(quint32 s);
    void clear();

private:
    static constexpr quint32 LineSectors = 8;
    static constexpr size_t Lines = 512; // 2 MB at most
    FileAccess &m_file;
    std::vector<quint32> m_lineOf; // the line each slot holds, NoLine when none
    std::vector<char> m_data;
};

/**
 * The sectors of one chain by their index, found by following the FAT the
 * first time they are asked for and checked on the way: each link lies in
 * the file and belongs to no other chain this index has met (a shared bit
 * map, so loops and cross-links of the tables' chains end as errors). A
 * sector every Step links is kept, so the index costs 4 bytes per 32 links.
 */
class ChainIndex
{
public:
    /** limit: the chain's length when the format tells it, or ~0 to run until the end of the chain. */
    void reset(quint32 start, quint64 limit, const QString &damage);
    quint64 limit() const { return m_limit; }

private:
    friend class LazyDirectory;
    static constexpr quint64 Step = 32;
    quint32 m_start = Format::EndOfChain;
    quint64 m_limit = 0;
    std::vector<quint32> m_checkpoints; // the sector at index i * Step
    quint64 m_known = 0; // links checked so far
    quint32 m_tail = Format::EndOfChain; // the sector at index m_known - 1
    bool m_ended = false; // the end of the chain was met after m_known links
    quint64 m_cursorIndex = ~quint64(0);
    quint32 m_cursorSector = 0;
    QString m_damage; // what a damaged link is reported as
};

/**
 * A compound file opened to be browsed: the header and the list of FAT
 * sectors are read at the opening, everything else when it is first asked
 * for. A name is looked up by walking its storage's red-black tree on disk;
 * an element is read and checked (its type, its name, the whole chain of a
 * stream) when a lookup finds it, and a damage is reported then. Decoded
 * streams are kept in a small cache, storages for as long as the file is open.
 * Nothing here writes: the first change loads the file whole (see
 * CompoundFileData::loadWhole) and this object is dropped.
 */
class LazyDirectory
{
public:
    /** How many decoded streams are kept before the cache is emptied of them. */
    static constexpr size_t StreamCacheLimit = 2048;

    explicit LazyDirectory(CompoundFileData &d) : m_d(d), m_cache(d.file) { }

    /** Reads the header and the DIFAT; fills in the root entry. */
    bool open();

    /** The element id of name among the children of storage id; NoStream when none or damaged (see failed()). */
    quint32 findChild(quint32 storage, const QString &name);
    /** The decoded element id, reading it again when it left the cache; nullptr when the handle is stale. */
    Entry *entry(quint32 id, quint32 serial);
    /** A decoded element already in the cache, or nullptr. */
    Entry *cached(quint32 id) const;
    /** True when the last lookup stopped on a damage (the error is set). */
    bool failed() const { return m_failed; }

    /** Reads size bytes of the mini stream at offset. */
    bool readMiniStream(quint64 offset, char *out, quint64 size);
    /** Where size bytes of the mini stream at offset lie in the file. */
    bool miniStreamExtents(quint64 offset, quint64 size, std::vector<FileExtent> *out);
    /** The directory sector of element id and the table sectors of its chain (Stream::tableExtents). */
    bool tableExtents(quint32 id, const Entry &e, std::vector<FileExtent> *out);

    quint32 serialBase() const { return m_serialBase; }

private:
    bool fatNext(quint32 s, quint32 *next);
    bool miniFatNext(quint32 m, quint32 *next);
    bool sectorAt(ChainIndex &chain, quint64 index, quint32 *sector);
    /**
     * Calls piece(file offset, length) for each run of size bytes of the mini
     * stream at offset, in order, as long as it returns true; false on a
     * damaged chain or when piece refused.
     */
    template <typename Piece>
    bool forMiniStreamPieces(quint64 offset, quint64 size, Piece piece);
    /** Copies the 128 bytes of entry id; false when id lies past the directory. */
    bool rawEntry(quint32 id, char *out);
    bool decode(quint32 id, quint32 parent, Entry *e);
    bool checkChain(quint32 id, Entry &e);
    bool checkedNode(quint32 node, quint32 storage, char *raw);
    quint32 scanTree(quint32 storage, const QString &name);
    quint32 treeOf(quint32 storage) const;
    bool damage(const QString &what);
    bool readFailed();
    void trim();

    CompoundFileData &m_d;
    SectorCache m_cache;
    quint32 m_sectorCount = 0;
    std::vector<quint32> m_fatSectors;
    std::vector<bool> m_claimed; // sectors of the tables' chains met so far
    ChainIndex m_dirChain;
    ChainIndex m_miniFatChain;
    ChainIndex m_miniStream;
    quint64 m_miniSectors = 0;
    quint32 m_rootTree = Format::NoStream;
    quint32 m_serialBase = 0;
    std::unordered_map<quint32, Entry> m_entries;
    size_t m_streams = 0;
    std::unordered_set<quint32> m_orderedTrees; // storages whose whole tree was found in name order
    bool m_failed = false;
};

} // namespace Cfb
