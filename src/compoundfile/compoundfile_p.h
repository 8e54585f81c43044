#pragma once

#include "compoundfile/compoundfile.h"
#include "compoundfile/fileaccess_p.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Cfb
{

/** Fixed figures of the version 3 format. */
namespace Format
{
constexpr quint32 SectorSize = 512;
constexpr quint32 MiniSectorSize = 64;
constexpr quint32 MiniStreamCutoff = 4096;
constexpr quint32 EntrySize = 128;
constexpr quint32 EntriesPerSector = SectorSize / EntrySize;
constexpr quint32 IdsPerSector = SectorSize / 4;
constexpr quint32 HeaderDifatCount = 109;
constexpr quint32 MaxRegSect = 0xFFFFFFFA;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 NoStream = 0xFFFFFFFF;
// Version 3 stores stream sizes below 2 GB.
constexpr quint64 MaxStreamSize = 0x80000000ULL;
// The sector holding file offsets 0x7FFFFF00-0x7FFFFFFF is reserved for
// byte-range locks and never holds data.
constexpr quint32 RangeLockSector = 0x7FFFFF00 / SectorSize - 1;
constexpr int MaxNameLength = 31;
} // namespace Format

/**
 * The format's name order: shorter names first, then code units upper-cased
 * one by one (never into several, as QString::toUpper turns ß into SS).
 * Negative, zero or positive as a sorts before, with or after b.
 */
int compareNames(const QString &a, const QString &b);

/** Adds a run of file bytes to a list of extents, joining it to the last one when they touch. */
inline void appendExtent(std::vector<FileExtent> *extents, quint64 offset, quint64 length)
{
    if (!extents->empty() && extents->back().offset + extents->back().length == offset)
        extents->back().length += length;
    else
        extents->push_back(FileExtent{offset, length});
}

class LazyDirectory;

struct Entry {
    enum Type : quint8 { Unused = 0, StorageType = 1, StreamType = 2, RootType = 5 };

    // Ordered so that the fields pack without holes: a large directory holds
    // one of these per element.
    QString name;
    // Streams: their sectors, mini sectors while size < MiniStreamCutoff.
    // Root: the regular sectors of the mini stream. A stream read from the
    // file keeps only its first sector until it is changed: its chain is
    // then taken from the committed tables (CompoundFileData::loadChain).
    std::vector<quint32> chain;
    // Storages and root: the ids of their elements in name order (compareNames).
    std::vector<quint32> children;
    quint64 size = 0;
    quint64 created = 0;
    quint64 modified = 0;
    std::array<char, 16> clsid{};
    quint32 parent = Format::NoStream;
    quint32 serial = 0; // tells a live handle from one to a destroyed element
    quint32 stateBits = 0;
    quint32 start = Format::EndOfChain;
    quint8 type = Unused;
    bool chainLoaded = true;

    bool isStorage() const { return type == StorageType || type == RootType; }
    bool isMini() const { return type == StreamType && size < Format::MiniStreamCutoff; }
};

/**
 * The directory entries by id, in blocks of a thousand: references stay
 * valid as the table grows, and a directory of 100 000 entries is made in a
 * hundred allocations, not one per few entries as a deque does.
 */
class EntryTable
{
public:
    size_t size() const { return m_size; }
    Entry &operator[](size_t id) { return m_blocks[id >> Shift][id & Mask]; }
    const Entry &operator[](size_t id) const { return m_blocks[id >> Shift][id & Mask]; }
    Entry &back() { return (*this)[m_size - 1]; }
    /** Grows with empty entries, or drops the last ones. */
    void resize(size_t count);
    Entry &emplace_back()
    {
        resize(m_size + 1);
        return back();
    }
    void pop_back() { resize(m_size - 1); }
    void clear();

private:
    static constexpr size_t Shift = 10;
    static constexpr size_t BlockSize = size_t(1) << Shift;
    static constexpr size_t Mask = BlockSize - 1;
    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    size_t m_size = 0;
};

/**
 * The open compound file: the allocation tables and the directory live here
 * in memory; stream data goes to the file at once, always into sectors the
 * last committed state does not use, and commit() writes the tables to fresh
 * sectors before it rewrites the header.
 */
class CompoundFileData
{
    Q_DECLARE_TR_FUNCTIONS(CompoundFileData)
public:
    enum SectorFlag : quint8 {
        Used = 1, // part of the current state
        Committed = 2, // part of the state the header on disk describes
    };

    /** A relocation made while writing, undone when the write fails. */
    struct Undo {
        struct Move {
            std::vector<quint32> *chain;
            size_t index;
            quint32 oldSector;
        };
        std::vector<Move> moves;
    };

    explicit CompoundFileData(CompoundFile *q);
    ~CompoundFileData();

    bool createFile(const QString &path);
    /** onTouch: read and check the directory and the tables as they are reached (LazyDirectory). */
    bool openFile(const QString &path, bool readOnly, bool salvage = false, bool onTouch = false);
    bool openMemory(const QByteArray &image, bool readOnly, bool onTouch = false);
    /** durable: sync the new sectors before the header and the header after (CompoundFile::Sync). */
    bool commit(bool durable = true);
    bool closeFile();
    void abandonFile();

    // Element operations, reached through the handles.
    Entry *entry(quint32 id, quint32 serial) const;
    Entry *storageEntry(quint32 id, quint32 serial) const;
    Entry *streamEntry(quint32 id, quint32 serial) const;
    /** Also loads a file opened to be browsed whole, as every change needs it. */
    bool checkWritable();
    /** Reads and checks the whole directory and tables of a file opened to be browsed. */
    bool loadWhole();
    bool isLazy() const { return lazy != nullptr; }
    /** True when the last lookup of a file opened to be browsed stopped on a damage. */
    bool lookupFailed() const;
    /** The live element id, already found or created: read from the cache while browsing. */
    Entry &at(quint32 id) const;
    /** The element of a handle, or nullptr when it is stale; sets no error. */
    const Entry *live(quint32 id, quint32 serial) const;
    /** The child called name of storage id (a live storage), or NoStream. */
    quint32 lookup(quint32 storageId, const QString &name);
    /** The rules for a new element's name: 1 to 31 characters, none of / \\ : ! */
    bool checkName(const QString &name) const;
    /** Looking up accepts any name a file may hold, up to the length limit. */
    bool checkLookupName(const QString &name) const;
    quint32 findChild(const Entry &storage, const QString &name) const;
    /** Where name is or would go among the children of storage. */
    std::vector<quint32>::const_iterator childPosition(const Entry &storage, const QString &name) const;
    /** Creates an element, replacing one of that name unless it holds protectedId. */
    bool createElement(quint32 parent, const QString &name, quint8 type, quint32 *id, quint32 protectedId);
    void destroyTree(quint32 id);
    /** Destroys the children ids of storage parent, in that order, with one pass over its children. */
    void destroyTrees(quint32 parent, const std::vector<quint32> &ids);
    /** Names child id of storage parent newName, moving it to its place in the name order. */
    void renameChild(quint32 parent, quint32 id, const QString &newName);
    bool isAncestorOrSelf(quint32 ancestor, quint32 id) const;

    /** Makes e.chain hold the stream's sectors, before it is changed. */
    void loadChain(Entry &e);
    bool readStream(const Entry &e, quint64 offset, char *out, quint64 size);
    /** Where the bytes [offset, offset + size) of e lie in the file (Stream::fileExtents). */
    bool streamExtents(const Entry &e, quint64 offset, quint64 size, std::vector<FileExtent> *out);
    bool writeStream(Entry &e, quint64 offset, const char *data, quint64 size);
    bool replaceStream(Entry &e, const char *data, quint64 size);
    bool resizeStream(Entry &e, quint64 newSize);

    bool setError(const QString &text, ErrorKind kind = ErrorKind::Refused) const;
    QString elementPath(quint32 id) const;

    CompoundFile *q;
    FileAccess file;
    QString path;
    bool isOpen = false;
    bool readOnly = false;
    bool inMemory = false;
    bool dirty = false;
    mutable QString error;
    mutable ErrorKind errorKind = ErrorKind::None;
    QByteArray lastImage; // of a closed in-memory file
    bool salvage = false; // load() leaves out damaged streams instead of failing
    QStringList damaged; // what the last salvaging load left out

    EntryTable entries;
    std::vector<quint32> freeEntries;
    std::vector<quint8> sectors; // SectorFlag bits per sector of the file
    quint32 allocHint = 0; // no sector below it can be allocated
    std::vector<bool> miniUsed; // one bit per mini sector of the mini stream
    quint32 miniHint = 0;
    // The FAT and mini FAT of the committed state: the chains of the streams
    // not changed since are read from them.
    std::vector<quint32> fatTable;
    std::vector<quint32> miniFatTable;
    std::unique_ptr<LazyDirectory> lazy; // while a file opened to be browsed is unchanged

private:
    friend class LazyDirectory;
    struct Links {
        std::vector<quint32> left, right, child;
        std::vector<quint8> color;
    };

    bool load();
    /** The fixed fields of the header. */
    bool checkHeader(const char *header);
    /** The FAT sectors the header and the DIFAT chain name, each claimed once. */
    bool readFatSectors(const char *header, quint32 sectorCount, std::vector<quint32> *fatSectors,
                        const std::function<bool(quint32)> &claim);
    bool openStatus(FileAccess::Status status);
    bool corrupt(const QString &what) const;
    bool ioError(bool writing) const;
    void reset();
    void initEmpty();

    quint64 physicalSectors() const;
    void ensureSectors(quint64 count);
    bool allocate(quint32 count, quint32 prefer, std::vector<quint32> *out);
    void releaseSector(quint32 sector);
    void releaseTail(std::vector<quint32> *chain, size_t keep);
    bool allocateMini(quint32 count, quint32 prefer, std::vector<quint32> *out);
    void releaseMiniTail(std::vector<quint32> *chain, size_t keep);
    void undo(Undo *log);
    /** Frees an element and everything inside it; its parent still lists it. */
    void releaseTree(quint32 id);
    quint32 keptSerialBase = 0; // the serials of the elements loadWhole() reads

    bool readChain(const std::vector<quint32> &chain, quint64 offset, char *out, quint64 size);
    bool readSectorList(const std::vector<quint32> &list, QByteArray *bytes);
    bool writeChain(std::vector<quint32> &chain, quint64 offset, const char *data, quint64 size, quint64 liveEnd,
                    Undo *log);
    bool writeSectors(const std::vector<quint32> &list, const QByteArray &bytes);
    bool readMini(const std::vector<quint32> &miniChain, quint64 offset, char *out, quint64 size);
    bool writeMini(const std::vector<quint32> &miniChain, quint64 offset, const char *data, quint64 size, Undo *log);
    bool zeroChain(std::vector<quint32> &chain, bool mini, quint64 from, quint64 to, Undo *log);
    /** The chain of e: its own once loaded, otherwise followed in the committed tables into *scratch. */
    const std::vector<quint32> &chainOf(const Entry &e, std::vector<quint32> *scratch) const;

    /** The tree links of every storage's children: balanced red-black trees built from their name order. */
    Links directoryLinks(quint32 count) const;
    /** The directory entries from to to (past count: unused ones) as the 128 bytes each takes on disk. */
    void serializeEntries(const Links &links, quint32 count, quint32 from, quint32 to, char *out) const;
    /** Writes the directory of count entries into dirChain, a piece at a time. */
    bool writeDirectory(const std::vector<quint32> &dirChain, quint32 count);
    /** Writes a table of sector ids into the sectors of list, a piece at a time. */
    bool writeIds(const std::vector<quint32> &list, const std::vector<quint32> &ids);
    static quint32 buildTree(const std::vector<quint32> &ids, size_t lo, size_t hi, int depth, int redDepth,
                             Links *links);
};

} // namespace Cfb
