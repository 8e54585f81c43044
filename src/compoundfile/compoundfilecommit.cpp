// The commit: the directory written as balanced red-black trees, the FAT,
// mini FAT and DIFAT made from the chains, all into sectors the committed
// state does not use, and the header rewritten last.

#include "compoundfile/compoundfile_p.h"
#include "compoundfile/compoundfilebytes_p.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace Cfb
{

using namespace Format;
using namespace Bytes;

namespace
{

void put16(char *p, quint16 v)
{
    qToLittleEndian<quint16>(v, p);
}
void put32(char *p, quint32 v)
{
    qToLittleEndian<quint32>(v, p);
}
void put64(char *p, quint64 v)
{
    qToLittleEndian<quint64>(v, p);
}

// Tables and the directory are turned into bytes and written this much at a
// time: at a million elements the directory alone is 128 MB, which a commit
// would otherwise hold beside everything else.
constexpr quint32 PieceBytes = 1024 * 1024;

} // namespace

// Balanced from the sorted children: every level is full except maybe the
// deepest, whose nodes are red, so every path holds the same black count.
quint32 CompoundFileData::buildTree(const std::vector<quint32> &ids, size_t lo, size_t hi, int depth, int redDepth,
                                    Links *links)
{
    // An empty half becomes the NoStream link of its parent.
    if (lo >= hi)
        return NoStream;
    const size_t mid = lo + (hi - lo) / 2;
    const quint32 id = ids[mid];
    links->left[id] = buildTree(ids, lo, mid, depth + 1, redDepth, links);
    links->right[id] = buildTree(ids, mid + 1, hi, depth + 1, redDepth, links);
    // Five children give redDepth 2: the middle one is the black root, two black nodes lie below
    // it, and the two at depth 2 are red. Three children fill two levels exactly, so no node
    // reaches redDepth and all are black.
    links->color[id] = depth == redDepth ? 0 : 1;
    return id;
}

CompoundFileData::Links CompoundFileData::directoryLinks(quint32 count) const
{
    // One set of arrays serves all storages, because an element is the child of one storage only.
    // Children ids must be below count, as they index these arrays.
    Links links;
    links.left.assign(count, NoStream);
    links.right.assign(count, NoStream);
    links.child.assign(count, NoStream);
    links.color.assign(count, 1);
    for (quint32 id = 0; id < count; ++id) {
        const Entry &e = entries[id];
        if (!e.isStorage() || e.children.empty())
            continue;
        const std::vector<quint32> &ids = e.children;
        int redDepth = 0;
        // Counts the full levels, the largest d with 2^d <= n + 1. The first level that may be
        // incomplete has that depth.
        while ((quint64(1) << (redDepth + 1)) <= ids.size() + 1)
            ++redDepth;
        links.child[id] = buildTree(ids, 0, ids.size(), 0, redDepth, &links);
    }
    return links;
}

void CompoundFileData::serializeEntries(const Links &links, quint32 count, quint32 from, quint32 to, char *out) const
{
    // The caller reuses its buffer, so old bytes must go. The zeros also serve as name terminators
    // and as the fields left unset below.
    std::memset(out, 0, size_t(to - from) * EntrySize);
    for (quint32 id = from; id < to; ++id) {
        char *p = out + size_t(id - from) * EntrySize;
        put32(p + 0x44, NoStream);
        put32(p + 0x48, NoStream);
        put32(p + 0x4C, NoStream);
        // Slots past count fill up the last directory sector: 5 entries take two sectors, so 3 of
        // the 8 slots are written as unused. The count is tested first, since entries has no such
        // id.
        if (id >= count || entries[id].type == Entry::Unused)
            continue;
        const Entry &e = entries[id];
        for (int i = 0; i < e.name.size(); ++i)
            put16(p + 2 * i, e.name[i].unicode());
        // The length is in bytes and includes the terminator: 10 characters are stored as 22. The
        // longest name, 31 characters, fills the 64 bytes before this field exactly.
        put16(p + 0x40, quint16((e.name.size() + 1) * 2));
        p[0x42] = char(e.type);
        p[0x43] = char(links.color[id]);
        put32(p + 0x44, links.left[id]);
        put32(p + 0x48, links.right[id]);
        put32(p + 0x4C, links.child[id]);
        std::memcpy(p + 0x50, e.clsid.data(), 16);
        put32(p + 0x60, e.stateBits);
        if (e.type != Entry::StreamType) {
            put64(p + 0x64, e.type == Entry::RootType ? 0 : e.created);
            put64(p + 0x6C, e.modified);
        }
        // A storage has no data of its own, so its start and size stay zero.
        if (e.type == Entry::StorageType)
            continue;
        // A loaded chain may have had its first sector moved by a write, so e.start counts only
        // while the chain is not loaded.
        if (e.chainLoaded)
            put32(p + 0x74, e.chain.empty() ? EndOfChain : e.chain.front());
        else
            put32(p + 0x74, e.size == 0 ? EndOfChain : e.start);
        put64(p + 0x78, e.size);
    }
}

bool CompoundFileData::writeDirectory(const std::vector<quint32> &dirChain, quint32 count)
{
    // Built once for the whole directory: the children of a storage may be spread over several
    // pieces.
    const Links links = directoryLinks(count);
    const quint32 slotCount = quint32(dirChain.size() * EntriesPerSector);
    // 8192 entries, or 2048 whole sectors, so a piece never ends inside a sector.
    constexpr quint32 PieceEntries = PieceBytes / EntrySize;
    std::vector<quint32> chain = dirChain;
    QByteArray piece(qsizetype(std::min(slotCount, PieceEntries)) * EntrySize, Qt::Uninitialized);
    for (quint32 from = 0; from < slotCount; from += PieceEntries) {
        const quint32 to = std::min(slotCount, from + PieceEntries);
        serializeEntries(links, count, from, to, piece.data());
        if (!writeChain(chain, quint64(from) * EntrySize, piece.constData(), quint64(to - from) * EntrySize, 0,
                        nullptr))
            return false;
    }
    return true;
}

bool CompoundFileData::writeIds(const std::vector<quint32> &list, const std::vector<quint32> &ids)
{
    // 262144 ids a piece, again 2048 whole sectors. An empty table writes nothing.
    constexpr size_t PieceIds = PieceBytes / 4;
    std::vector<quint32> chain = list;
    QByteArray piece(qsizetype(std::min(ids.size(), PieceIds)) * 4, Qt::Uninitialized);
    for (size_t from = 0; from < ids.size(); from += PieceIds) {
        const size_t to = std::min(ids.size(), from + PieceIds);
        for (size_t i = from; i < to; ++i)
            put32(piece.data() + (i - from) * 4, ids[i]);
        if (!writeChain(chain, quint64(from) * 4, piece.constData(), quint64(to - from) * 4, 0, nullptr))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Commit

bool CompoundFileData::commit(bool durable)
{
    if (!isOpen)
        return setError(tr("Aucun fichier composé ouvert"));
    // With nothing changed this succeeds at once, without a sync even when durable is set.
    if (readOnly || !dirty)
        return true;

    // Trim the mini stream to its last used mini sector.
    Entry &root = entries[0];
    // If mini sector 8 is the last one used, miniEnd is 9: the root's size becomes 576 bytes, its
    // chain keeps 2 sectors and miniUsed 16 bits.
    size_t miniEnd = miniUsed.size();
    while (miniEnd > 0 && !miniUsed[miniEnd - 1])
        --miniEnd;
    const size_t rootKeep = size_t(divUp(miniEnd * MiniSectorSize, SectorSize));
    releaseTail(&root.chain, rootKeep);
    miniUsed.resize(rootKeep * (SectorSize / MiniSectorSize));
    miniHint = std::min<quint32>(miniHint, quint32(miniUsed.size()));
    root.size = quint64(miniEnd) * MiniSectorSize;

    // Only unused entries at the end can go. Those in between keep their slots, because parents,
    // children and handles refer to elements by id.
    while (entries.size() > 1 && entries.back().type == Entry::Unused)
        entries.pop_back();
    freeEntries.clear();
    // Runs from the last id down to 1, so the root is never listed and the lowest free id ends up
    // at the back.
    for (quint32 id = quint32(entries.size()); id-- > 1;) {
        if (entries[id].type == Entry::Unused)
            freeEntries.push_back(id);
    }
    const quint32 entryCount = quint32(entries.size());

    std::vector<quint32> dirChain, miniFatChain, fatList, difatList;
    // Up to the header write, a failure only has to give these sectors back: the tables on disk
    // are untouched and dirty stays set, so commit() can be called again.
    auto releaseMeta = [&] {
        for (auto *list : {&dirChain, &miniFatChain, &fatList, &difatList})
            releaseTail(list, 0);
    };
    const quint32 miniFatCount = quint32(divUp(miniEnd, IdsPerSector));
    if (!allocate(quint32(divUp(entryCount, EntriesPerSector)), NoSector, &dirChain)
        || !allocate(miniFatCount, NoSector, &miniFatChain)) {
        releaseMeta();
        return false;
    }
    // The FAT covers the FAT itself and the DIFAT: grow both until they fit.
    for (;;) {
        // Each round may lengthen the file and so raise the need. If 1020 sectors need 8 FAT
        // sectors and these are added at the end, the 1028 sectors need 9; with the ninth, 1029
        // still fit.
        const quint64 total = std::max<quint64>(physicalSectors(), sectors.size());
        const quint64 needFat = divUp(total, IdsPerSector);
        // The header names the first 109 FAT sectors. Each DIFAT sector names 127 more, its last
        // slot being the link to the next one, so the 110th FAT sector calls for the first DIFAT
        // sector.
        const quint64 needDifat = needFat > HeaderDifatCount ? divUp(needFat - HeaderDifatCount, IdsPerSector - 1) : 0;
        if (fatList.size() >= needFat && difatList.size() >= needDifat)
            break;
        const quint32 after = fatList.empty() ? NoSector : fatList.back() + 1;
        // fatList.back() is reached only once the FAT has its sectors: a failed first allocation
        // ends the test, and a DIFAT is needed only with more than 109 of them.
        if ((fatList.size() < needFat && !allocate(quint32(needFat - fatList.size()), after, &fatList))
            || (difatList.size() < needDifat
                && !allocate(quint32(needDifat - difatList.size()), fatList.back() + 1, &difatList))) {
            releaseMeta();
            return false;
        }
    }

    // What no chain below claims stays free in the new table, including the sectors of the
    // previous tables and of replaced data.
    std::vector<quint32> fat(fatList.size() * IdsPerSector, FreeSect);
    // Chain {5, 6, 9} sets table[5] = 6, table[6] = 9 and table[9] = EndOfChain; an empty chain
    // sets nothing.
    auto link = [](std::vector<quint32> &table, const std::vector<quint32> &chain) {
        for (size_t i = 0; i < chain.size(); ++i)
            table[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : EndOfChain;
    };
    std::vector<quint32> miniFat(size_t(miniFatCount) * IdsPerSector, FreeSect);
    std::vector<quint32> scratch;
    for (size_t id = 0; id < entries.size(); ++id) {
        const Entry &e = entries[id];
        if (e.type != Entry::StreamType)
            continue;
        // Chains of unchanged streams come from the previous fatTable and miniFatTable, so those
        // must not be replaced before this loop is done.
        link(e.isMini() ? miniFat : fat, chainOf(e, &scratch));
    }
    link(fat, root.chain);
    link(fat, dirChain);
    link(fat, miniFatChain);
    for (const quint32 s : fatList)
        fat[s] = FatSect;
    for (const quint32 s : difatList)
        fat[s] = DifSect;
    // Given a value other than FreeSect, so that the reserved sector does not look available in
    // the table.
    if (RangeLockSector < fat.size() && RangeLockSector < sectors.size())
        fat[RangeLockSector] = EndOfChain;

    // Bytes of 0xFF make each slot FreeSect until it is given a sector number.
    QByteArray difatBytes(qsizetype(difatList.size() * SectorSize), '\xFF');
    for (size_t k = 0; k < difatList.size(); ++k) {
        char *p = difatBytes.data() + k * SectorSize;
        for (quint32 j = 0; j < IdsPerSector - 1; ++j) {
            // DIFAT sector 0 starts with FAT sector 109, sector 1 with 109 + 127 = 236.
            const size_t index = HeaderDifatCount + k * (IdsPerSector - 1) + j;
            if (index < fatList.size())
                put32(p + 4 * j, fatList[index]);
        }
        put32(p + 4 * (IdsPerSector - 1), k + 1 < difatList.size() ? difatList[k + 1] : EndOfChain);
    }

    if (!writeDirectory(dirChain, entryCount) || !writeIds(miniFatChain, miniFat) || !writeIds(fatList, fat)
        || !writeSectors(difatList, difatBytes)) {
        releaseMeta();
        return false;
    }
    // The new tables and data must be on the disk before a header that names them. Without
    // durable, nothing enforces that order.
    if (durable && !file.sync()) {
        releaseMeta();
        return ioError(true);
    }

    char header[SectorSize];
    std::memset(header, 0, sizeof header);
    std::memcpy(header, Signature, sizeof Signature);
    put16(header + 0x18, 0x003E);
    put16(header + 0x1A, 3);
    put16(header + 0x1C, 0xFFFE);
    // Both sector sizes are stored as powers of two: 2^9 = 512 here and 2^6 = 64 in the next
    // field.
    put16(header + 0x1E, 9);
    put16(header + 0x20, 6);
    put32(header + 0x2C, quint32(fatList.size()));
    // The root is never dropped from entries, so the directory has at least one sector.
    put32(header + 0x30, dirChain.front());
    put32(header + 0x38, MiniStreamCutoff);
    put32(header + 0x3C, miniFatChain.empty() ? EndOfChain : miniFatChain.front());
    put32(header + 0x40, quint32(miniFatChain.size()));
    put32(header + 0x44, difatList.empty() ? EndOfChain : difatList.front());
    put32(header + 0x48, quint32(difatList.size()));
    for (quint32 i = 0; i < HeaderDifatCount; ++i)
        put32(header + 0x4C + 4 * i, i < fatList.size() ? fatList[i] : FreeSect);

    // This single write switches the file from the old state to the new one; until then the header
    // still names the old tables.
    const FileAccess::Piece piece{header, SectorSize};
    if (!file.write(0, &piece, 1) || (durable && !file.sync())) {
        // The header may or may not have reached the disk: keep both the old
        // and the new state out of reach until a later commit succeeds.
        for (auto *list : {&dirChain, &miniFatChain, &fatList, &difatList}) {
            // Committed without Used keeps allocation away from these sectors for now; the next
            // commit that succeeds clears the flag and frees them.
            for (const quint32 s : *list)
                sectors[s] = Committed;
        }
        return ioError(true);
    }

    // The new state is the committed one: what it does not use is free. The
    // new tables are still marked Used here, so they are not taken for free.
    allocHint = quint32(sectors.size());
    for (size_t s = 0; s < sectors.size(); ++s) {
        quint8 &flags = sectors[s];
        // Used sectors become part of the committed state, sectors only the old state needed drop
        // to 0, and the range-lock mark survives.
        flags = (flags & Used) ? quint8(Used | Committed) : quint8(flags & Reserved);
        if (flags == 0 && s < allocHint)
            allocHint = quint32(s);
    }
    // The tables are left Committed but not Used, as no later state keeps them: the next commit
    // writes new ones and this same pass then frees these.
    for (auto *list : {&dirChain, &miniFatChain, &fatList, &difatList}) {
        for (const quint32 s : *list)
            sectors[s] = Committed;
    }
    dirty = false;
    // Streams whose chains are not loaded are followed through these tables from now on.
    fatTable = std::move(fat);
    miniFatTable = std::move(miniFat);

    // Drop the free sectors at the end of the file; only the size it would
    // take when nothing fails matters, so an error here is not reported.
    size_t last = sectors.size();
    // Only Used and Committed hold the end in place; a range-lock sector that comes last is
    // dropped with the free ones.
    while (last > 0 && (sectors[last - 1] & (Used | Committed)) == 0)
        --last;
    sectors.resize(last);
    allocHint = std::min(allocHint, quint32(last));
    // One sector more for the header: 10 sectors make a file of 5632 bytes.
    const quint64 wanted = (quint64(last) + 1) * SectorSize;
    if (file.size() != wanted)
        (void)file.resize(wanted);
    return true;
}

} // namespace Cfb
