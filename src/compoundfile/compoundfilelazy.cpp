#include "compoundfile/compoundfilebytes_p.h"
#include "compoundfile/compoundfilelazy_p.h"

#include <algorithm>
#include <cstring>

// Browsing a compound file without reading it whole: the directory, the FAT
// and the mini FAT are read a few sectors at a time, as lookups reach them.

namespace Cfb
{

using namespace Format;
using namespace Bytes;

namespace
{
constexpr quint32 NoLine = 0xFFFFFFFF;
// Past this many steps a tree walk keeps the nodes it met, to tell a loop
// from a deep tree (a writer may leave a storage's tree as a list).
constexpr quint32 PlainSteps = 128;
} // namespace

SectorCache::SectorCache(FileAccess &file)
    : m_file(file), m_lineOf(Lines, NoLine), m_data(Lines * LineSectors * SectorSize)
{
}

const char *SectorCache::sector(quint32 s)
{
    const quint32 line = s / LineSectors;
    const size_t slot = (size_t(line) * 0x9E3779B1u >> 7) % Lines;
    char *bytes = m_data.data() + slot * LineSectors * SectorSize;
    if (m_lineOf[slot] != line) {
        // Bytes past the end of the file read as zero.
        m_lineOf[slot] = NoLine;
        if (!m_file.read((quint64(line) * LineSectors + 1) * SectorSize, bytes, quint64(LineSectors) * SectorSize))
            return nullptr;
        m_lineOf[slot] = line;
    }
    return bytes + size_t(s % LineSectors) * SectorSize;
}

void SectorCache::clear()
{
    std::fill(m_lineOf.begin(), m_lineOf.end(), NoLine);
}

void ChainIndex::reset(quint32 start, quint64 limit, const QString &damage)
{
    *this = ChainIndex();
    m_start = start;
    m_limit = limit;
    m_damage = damage;
}

bool LazyDirectory::readFailed()
{
    m_failed = true;
    return m_d.ioError(false);
}

bool LazyDirectory::damage(const QString &what)
{
    m_failed = true;
    return m_d.corrupt(what);
}

// The header, the FAT sector list and the root entry: what the opening
// reads, with the same checks as a whole load makes of them.
bool LazyDirectory::open()
{
    const quint64 fileSize = m_d.file.size();
    if (fileSize < SectorSize)
        return m_d.setError(CompoundFileData::tr("Ce n'est pas un fichier composé - \"%1\"").arg(m_d.path),
                            ErrorKind::Corrupt);
    char header[SectorSize];
    if (!m_d.file.read(0, header, SectorSize))
        return m_d.ioError(false);
    if (!m_d.checkHeader(header))
        return false;
    const quint64 sectorCount64 = m_d.physicalSectors();
    if (sectorCount64 >= MaxRegSect)
        return m_d.corrupt(CompoundFileData::tr("en-tête : taille du fichier"));
    m_sectorCount = quint32(sectorCount64);
    m_claimed.assign(m_sectorCount, false);
    const auto claim = [this](quint32 s) {
        if (s >= m_sectorCount || m_claimed[s])
            return false;
        m_claimed[s] = true;
        return true;
    };
    if (!m_d.readFatSectors(header, m_sectorCount, &m_fatSectors, claim))
        return false;

    const quint32 firstDir = get32(header + 0x30);
    const quint32 firstMiniFat = get32(header + 0x3C);
    if (firstDir == EndOfChain)
        return m_d.corrupt(CompoundFileData::tr("répertoire interne : chaîne de secteurs"));
    m_dirChain.reset(firstDir, ~quint64(0), CompoundFileData::tr("répertoire interne : chaîne de secteurs"));
    m_miniFatChain.reset(firstMiniFat == FreeSect ? EndOfChain : firstMiniFat, ~quint64(0),
                         CompoundFileData::tr("mini-FAT : chaîne de secteurs"));
    char raw[EntrySize];
    if (!rawEntry(0, raw))
        return m_failed ? false : m_d.corrupt(CompoundFileData::tr("répertoire interne : chaîne de secteurs"));
    if (quint8(raw[0x42]) != Entry::RootType)
        return m_d.corrupt(CompoundFileData::tr("répertoire interne : entrée racine"));

    // One serial for the root and one per possible parent: a handle names its
    // element's parent, so that an element read again after it left the cache
    // gets the same serial, and so does the whole load after the first change.
    const quint64 capacity = quint64(m_sectorCount) * EntriesPerSector;
    m_serialBase = reserveSerials(quint32(std::min<quint64>(capacity + 1, 0x40000000)));
    Entry root;
    root.type = Entry::RootType;
    root.name = QStringLiteral("Root Entry");
    std::memcpy(root.clsid.data(), raw + 0x50, 16);
    root.stateBits = get32(raw + 0x60);
    root.created = get64(raw + 0x64);
    root.modified = get64(raw + 0x6C);
    root.size = get32(raw + 0x78);
    root.start = get32(raw + 0x74);
    root.serial = m_serialBase;
    if (root.size > MaxStreamSize)
        return m_d.corrupt(CompoundFileData::tr("répertoire interne : taille du mini-flux"));
    m_miniStream.reset(root.size > 0 ? root.start : EndOfChain, divUp(root.size, SectorSize),
                       CompoundFileData::tr("mini-flux : chaîne de secteurs"));
    m_miniSectors = divUp(root.size, MiniSectorSize);
    m_rootTree = get32(raw + 0x4C);
    m_entries.emplace(0, std::move(root));
    return true;
}

bool LazyDirectory::fatNext(quint32 s, quint32 *next)
{
    const size_t k = s / IdsPerSector;
    if (k >= m_fatSectors.size())
        return false;
    const char *sector = m_cache.sector(m_fatSectors[k]);
    if (!sector)
        return readFailed();
    *next = get32(sector + 4 * (s % IdsPerSector));
    return true;
}

bool LazyDirectory::miniFatNext(quint32 m, quint32 *next)
{
    quint32 s;
    if (!sectorAt(m_miniFatChain, m / IdsPerSector, &s))
        return false;
    const char *sector = m_cache.sector(s);
    if (!sector)
        return readFailed();
    *next = get32(sector + 4 * (m % IdsPerSector));
    return true;
}

// Sector index of chain, following the FAT from the nearest sector known;
// links met for the first time are checked and claimed.
bool LazyDirectory::sectorAt(ChainIndex &chain, quint64 index, quint32 *sector)
{
    if (index >= chain.m_limit)
        return false;
    if (index < chain.m_known) {
        quint64 at = index / ChainIndex::Step * ChainIndex::Step;
        quint32 s = chain.m_checkpoints[size_t(index / ChainIndex::Step)];
        if (chain.m_cursorIndex <= index && chain.m_cursorIndex >= at) {
            at = chain.m_cursorIndex;
            s = chain.m_cursorSector;
        }
        for (; at < index; ++at) {
            if (!fatNext(s, &s))
                return false;
        }
        chain.m_cursorIndex = index;
        chain.m_cursorSector = s;
        *sector = s;
        return true;
    }
    while (chain.m_known <= index) {
        if (chain.m_ended)
            return false;
        quint32 s = chain.m_start;
        if (chain.m_known > 0 && !fatNext(chain.m_tail, &s))
            return m_failed ? false : damage(chain.m_damage);
        if (s == EndOfChain) {
            chain.m_ended = true;
            return false;
        }
        if (s >= m_sectorCount || m_claimed[s]) {
            chain.m_ended = true;
            return damage(chain.m_damage);
        }
        m_claimed[s] = true;
        if (chain.m_known % ChainIndex::Step == 0)
            chain.m_checkpoints.push_back(s);
        chain.m_tail = s;
        ++chain.m_known;
    }
    chain.m_cursorIndex = chain.m_known - 1;
    chain.m_cursorSector = chain.m_tail;
    *sector = chain.m_tail;
    return true;
}

bool LazyDirectory::rawEntry(quint32 id, char *out)
{
    quint32 s;
    if (!sectorAt(m_dirChain, id / EntriesPerSector, &s))
        return false;
    const char *sector = m_cache.sector(s);
    if (!sector)
        return readFailed();
    std::memcpy(out, sector + size_t(id % EntriesPerSector) * EntrySize, EntrySize);
    return true;
}

// A tree node as a lookup meets it: in the directory, of a child's type,
// with a valid name, and not the storage itself or one of its parents.
bool LazyDirectory::checkedNode(quint32 node, quint32 storage, char *raw)
{
    if (!rawEntry(node, raw))
        return m_failed ? false : damage(CompoundFileData::tr("répertoire interne : numéro d'entrée hors limites"));
    for (quint32 x = storage;; x = m_entries.at(x).parent) {
        if (x == node)
            return damage(CompoundFileData::tr("répertoire interne : boucle dans l'arborescence"));
        if (x == 0)
            break;
    }
    const quint8 type = quint8(raw[0x42]);
    if (type != Entry::StorageType && type != Entry::StreamType)
        return damage(CompoundFileData::tr("répertoire interne : type d'entrée"));
    const quint16 nameBytes = get16(raw + 0x40);
    if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
        return damage(CompoundFileData::tr("répertoire interne : longueur du nom"));
    return true;
}

namespace
{
QString rawName(const char *raw)
{
    const int length = get16(raw + 0x40) / 2 - 1;
    QString name(length, Qt::Uninitialized);
    QChar *out = name.data();
    for (int i = 0; i < length; ++i)
        out[i] = QChar(get16(raw + 2 * i));
    return name;
}
} // namespace

quint32 LazyDirectory::treeOf(quint32 storage) const
{
    return storage == 0 ? m_rootTree : m_entries.at(storage).start;
}

quint32 LazyDirectory::findChild(quint32 storage, const QString &name)
{
    m_failed = false;
    trim();
    char raw[EntrySize];
    quint32 node = treeOf(storage);
    std::unordered_set<quint32> met;
    for (quint32 steps = 0; node != NoStream; ++steps) {
        if (!checkedNode(node, storage, raw))
            return NoStream;
        if (steps >= PlainSteps && !met.insert(node).second) {
            damage(CompoundFileData::tr("répertoire interne : boucle dans l'arborescence"));
            return NoStream;
        }
        const int order = compareNames(name, rawName(raw));
        if (order == 0)
            break;
        node = get32(raw + (order < 0 ? 0x44 : 0x48));
    }
    if (node == NoStream) {
        // A writer may leave a tree out of name order, where a walk down it
        // misses names it holds: the first miss reads the whole tree.
        if (m_orderedTrees.count(storage))
            return NoStream;
        node = scanTree(storage, name);
        if (node == NoStream)
            return NoStream;
    }
    if (Entry *known = cached(node))
        return known->parent == storage ? node : NoStream;
    Entry e;
    if (!decode(node, storage, &e))
        return NoStream;
    m_streams += e.type == Entry::StreamType;
    m_entries.emplace(node, std::move(e));
    return node;
}

// The whole tree of storage in order: its names must rise strictly, each
// node met once. Returns the child called name, if any.
quint32 LazyDirectory::scanTree(quint32 storage, const QString &name)
{
    char raw[EntrySize];
    std::vector<quint32> path;
    std::unordered_set<quint32> met;
    QString previous;
    bool ordered = true;
    quint32 found = NoStream;
    quint32 node = treeOf(storage);
    while (node != NoStream || !path.empty()) {
        for (; node != NoStream; node = get32(raw + 0x44)) {
            if (!checkedNode(node, storage, raw))
                return NoStream;
            if (!met.insert(node).second) {
                damage(CompoundFileData::tr("répertoire interne : boucle dans l'arborescence"));
                return NoStream;
            }
            path.push_back(node);
        }
        node = path.back();
        path.pop_back();
        if (!rawEntry(node, raw))
            return NoStream;
        const QString current = rawName(raw);
        if (!previous.isNull() && compareNames(previous, current) >= 0)
            ordered = false;
        if (found == NoStream && compareNames(name, current) == 0)
            found = node;
        previous = current;
        node = get32(raw + 0x48);
    }
    if (ordered)
        m_orderedTrees.insert(storage);
    return found;
}

bool LazyDirectory::decode(quint32 id, quint32 parent, Entry *e)
{
    char raw[EntrySize];
    if (!checkedNode(id, parent, raw))
        return false;
    e->type = quint8(raw[0x42]);
    e->name = rawName(raw);
    std::memcpy(e->clsid.data(), raw + 0x50, 16);
    e->stateBits = get32(raw + 0x60);
    e->created = get64(raw + 0x64);
    e->modified = get64(raw + 0x6C);
    e->parent = parent;
    e->serial = m_serialBase + 1 + parent;
    if (e->type == Entry::StorageType) {
        e->start = get32(raw + 0x4C); // the root of its children's tree
        return true;
    }
    e->size = get32(raw + 0x78);
    e->start = get32(raw + 0x74);
    return checkChain(id, *e);
}

// Follows a stream's chain whole, as the whole load checks it: as many links
// as its size needs, each in range and met once.
bool LazyDirectory::checkChain(quint32 id, Entry &e)
{
    Q_UNUSED(id);
    const auto path = [&] { return e.parent == 0 ? e.name : m_d.elementPath(e.parent) + QLatin1Char('/') + e.name; };
    if (e.size > MaxStreamSize)
        return damage(CompoundFileData::tr("répertoire interne : taille de \"%1\"").arg(path()));
    const bool mini = e.isMini();
    const quint64 wanted = divUp(e.size, mini ? MiniSectorSize : SectorSize);
    const quint64 bound = mini ? m_miniSectors : m_sectorCount;
    e.chain.clear();
    e.chain.reserve(size_t(std::min<quint64>(wanted, bound)));
    quint32 s = e.start;
    bool whole = true;
    for (quint64 i = 0; i < wanted; ++i) {
        if (s == EndOfChain || s >= bound) {
            whole = false;
            break;
        }
        e.chain.push_back(s);
        if (i + 1 < wanted && !(mini ? miniFatNext(s, &s) : fatNext(s, &s))) {
            if (m_failed)
                return false;
            whole = false;
            break;
        }
    }
    if (whole && e.chain.size() > 4096) {
        // A long chain (the record stream of a large storage) is checked
        // against a bit per sector rather than sorted.
        std::vector<bool> met(size_t(bound), false);
        for (const quint32 link : e.chain) {
            if (met[link]) {
                whole = false;
                break;
            }
            met[link] = true;
        }
    } else if (whole) {
        std::vector<quint32> sorted = e.chain;
        std::sort(sorted.begin(), sorted.end());
        whole = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    }
    if (!whole) {
        e.chain.clear();
        return damage(mini ? CompoundFileData::tr("mini-FAT : chaîne de secteurs de \"%1\"").arg(path())
                           : CompoundFileData::tr("FAT : chaîne de secteurs de \"%1\"").arg(path()));
    }
    e.chainLoaded = true;
    return true;
}

Entry *LazyDirectory::cached(quint32 id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : const_cast<Entry *>(&it->second);
}

Entry *LazyDirectory::entry(quint32 id, quint32 serial)
{
    if (Entry *e = cached(id))
        return e->serial == serial ? e : nullptr;
    // A stream that left the cache: its handle names its parent.
    const quint32 parent = serial - m_serialBase - 1;
    if (serial <= m_serialBase || !cached(parent) || !cached(parent)->isStorage())
        return nullptr;
    m_failed = false;
    trim();
    Entry e;
    if (!decode(id, parent, &e))
        return nullptr;
    m_streams += e.type == Entry::StreamType;
    return &m_entries.emplace(id, std::move(e)).first->second;
}

// Drops the decoded streams when there are many; storages stay, as lookups
// and element paths go through them, and so do streams of a megabyte or more
// (few, and their chains are long to check again).
void LazyDirectory::trim()
{
    if (m_streams < StreamCacheLimit)
        return;
    constexpr quint64 KeptSize = 1024 * 1024;
    m_streams = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const Entry &e = it->second;
        if (e.type == Entry::StreamType && e.size < KeptSize)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

template <typename Piece>
bool LazyDirectory::forMiniStreamPieces(quint64 offset, quint64 size, Piece piece)
{
    m_failed = false;
    while (size > 0) {
        quint32 s;
        if (!sectorAt(m_miniStream, offset / SectorSize, &s))
            return m_failed ? false : damage(CompoundFileData::tr("mini-flux : chaîne de secteurs"));
        const quint64 inner = offset % SectorSize;
        const quint64 n = std::min<quint64>(SectorSize - inner, size);
        if (!piece((quint64(s) + 1) * SectorSize + inner, n))
            return false;
        offset += n;
        size -= n;
    }
    return true;
}

bool LazyDirectory::readMiniStream(quint64 offset, char *out, quint64 size)
{
    return forMiniStreamPieces(offset, size, [&](quint64 at, quint64 n) {
        if (!m_d.file.read(at, out, n))
            return m_d.ioError(false);
        out += n;
        return true;
    });
}

bool LazyDirectory::tableExtents(quint32 id, const Entry &e, std::vector<FileExtent> *out)
{
    m_failed = false;
    quint32 s;
    if (!sectorAt(m_dirChain, id / EntriesPerSector, &s))
        return m_failed ? false : damage(CompoundFileData::tr("répertoire interne : numéro d'entrée hors limites"));
    appendExtent(out, (quint64(s) + 1) * SectorSize + quint64(id % EntriesPerSector) * EntrySize, EntrySize);
    // One sector of a table holds the links of IdsPerSector sectors: each
    // is named once however many links of the chain it holds.
    quint64 lastFat = ~quint64(0), lastMiniFat = ~quint64(0);
    const auto addFat = [&](quint32 link) {
        const quint64 k = link / IdsPerSector;
        if (k != lastFat && k < m_fatSectors.size())
            appendExtent(out, (quint64(m_fatSectors[size_t(k)]) + 1) * SectorSize, SectorSize);
        lastFat = k;
    };
    for (const quint32 link : e.chain) {
        if (!e.isMini()) {
            addFat(link);
            continue;
        }
        // A mini sector's link is in the mini FAT; its bytes are in a sector
        // of the mini stream, which is followed in the FAT.
        const quint64 k = link / IdsPerSector;
        if (k != lastMiniFat && sectorAt(m_miniFatChain, k, &s))
            appendExtent(out, (quint64(s) + 1) * SectorSize, SectorSize);
        lastMiniFat = k;
        if (sectorAt(m_miniStream, quint64(link) * MiniSectorSize / SectorSize, &s))
            addFat(s);
        if (m_failed)
            return false;
    }
    return true;
}

bool LazyDirectory::miniStreamExtents(quint64 offset, quint64 size, std::vector<FileExtent> *out)
{
    return forMiniStreamPieces(offset, size, [out](quint64 at, quint64 n) {
        appendExtent(out, at, n);
        return true;
    });
}

} // namespace Cfb
