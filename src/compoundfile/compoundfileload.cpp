#include "compoundfile/compoundfile_p.h"
#include "compoundfile/compoundfilebytes_p.h"
#include "compoundfile/compoundfilechains_p.h"

#include <algorithm>
#include <cstring>

// Opening a compound file: the header, the tables and the directory are read
// and every chain is checked before any element is handed out.

namespace Cfb
{

using namespace Format;
using namespace Bytes;

// Reads the header, the tables and the directory, and checks every chain:
// each walk is bounded by the number of sectors because a sector may belong
// to one chain only, so loops and cross-links end as errors.
bool CompoundFileData::load()
{
    const quint64 fileSize = file.size();
    if (fileSize < SectorSize)
        return setError(tr("Ce n'est pas un fichier composé - \"%1\"").arg(path), ErrorKind::Corrupt);
    char header[SectorSize];
    if (!file.read(0, header, SectorSize))
        return ioError(false);
    if (!checkHeader(header))
        return false;

    const quint64 sectorCount64 = physicalSectors();
    if (sectorCount64 >= MaxRegSect)
        return corrupt(tr("en-tête : taille du fichier"));
    const quint32 sectorCount = quint32(sectorCount64);
    const quint32 firstDir = get32(header + 0x30);
    const quint32 firstMiniFat = get32(header + 0x3C);

    ChainClaims owned(sectorCount);
    const auto claim = [&owned](quint32 s) { return owned.claim(s); };
    std::vector<quint32> fatSectors;
    if (!readFatSectors(header, sectorCount, &fatSectors, claim))
        return false;

    // Read straight into the table, whose ids are little-endian on disk.
    std::vector<quint32> fat(fatSectors.size() * IdsPerSector);
    if (!readChain(fatSectors, 0, reinterpret_cast<char *>(fat.data()), quint64(fat.size()) * 4))
        return false;
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        for (quint32 &id : fat)
            id = qFromLittleEndian(id);
    }

    constexpr quint64 Unbounded = ChainClaims::Unbounded;
    constexpr quint8 DataSector = ChainClaims::DataSector;

    std::vector<quint32> dirChain;
    if (firstDir == EndOfChain || !owned.walk(firstDir, Unbounded, fat, &dirChain) || dirChain.empty())
        return corrupt(tr("répertoire interne : chaîne de secteurs"));
    QByteArray dir;
    if (!readSectorList(dirChain, &dir))
        return false;
    const quint32 entryCount = quint32(dirChain.size() * EntriesPerSector);

    std::vector<quint32> miniFatChain;
    if (firstMiniFat != EndOfChain && firstMiniFat != FreeSect
        && !owned.walk(firstMiniFat, Unbounded, fat, &miniFatChain))
        return corrupt(tr("mini-FAT : chaîne de secteurs"));
    std::vector<quint32> miniFat(miniFatChain.size() * IdsPerSector);
    if (!miniFat.empty()
        && !readChain(miniFatChain, 0, reinterpret_cast<char *>(miniFat.data()), quint64(miniFat.size()) * 4))
        return false;
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        for (quint32 &id : miniFat)
            id = qFromLittleEndian(id);
    }

    entries.clear();
    entries.resize(entryCount);
    const char *raw = dir.constData();
    if (quint8(raw[0x42]) != Entry::RootType)
        return corrupt(tr("répertoire interne : entrée racine"));

    auto parseCommon = [&](quint32 id) {
        Entry &e = entries[id];
        const char *p = raw + size_t(id) * EntrySize;
        e.type = quint8(p[0x42]);
        std::memcpy(e.clsid.data(), p + 0x50, 16);
        e.stateBits = get32(p + 0x60);
        e.created = get64(p + 0x64);
        e.modified = get64(p + 0x6C);
    };
    // One serial for the root and one per parent, as LazyDirectory gives them.
    const quint32 serialBase = keptSerialBase != 0 ? keptSerialBase : reserveSerials(entryCount + 1);

    Entry &root = entries[0];
    parseCommon(0);
    root.name = QStringLiteral("Root Entry");
    root.serial = serialBase;
    // Version 3 keeps sizes below 2 GB; writers that left garbage in the high
    // half of the size field exist, so only the low half counts.
    root.size = get32(raw + 0x78);
    if (root.size > MaxStreamSize)
        return corrupt(tr("répertoire interne : taille du mini-flux"));
    if (root.size > 0 && !owned.walk(get32(raw + 0x74), divUp(root.size, SectorSize), fat, &root.chain)) {
        if (!salvage)
            return corrupt(tr("mini-flux : chaîne de secteurs"));
        // Every small stream is lost with it; each is left out below.
        root.size = 0;
        root.chain.clear();
    }
    const quint64 miniCount = divUp(root.size, MiniSectorSize);
    ChainClaims miniOwned(miniCount);

    // The directory tree, walked without recursion; an entry met twice means
    // a loop or a shared subtree. Each storage's red-black tree is walked in
    // order, so that a well-formed file gives its children already sorted.
    std::vector<quint8> visited(entryCount, 0);
    visited[0] = 1;
    std::vector<std::pair<quint32, quint32>> trees; // root of a storage's tree, the storage
    if (get32(raw + 0x4C) != NoStream)
        trees.emplace_back(get32(raw + 0x4C), 0);
    std::vector<quint32> path;
    // Checks and reads one entry when the walk first meets it.
    auto enter = [&](quint32 id, quint32 parent) {
        if (id >= entryCount)
            return corrupt(tr("répertoire interne : numéro d'entrée hors limites"));
        if (visited[id])
            return corrupt(tr("répertoire interne : boucle dans l'arborescence"));
        visited[id] = 1;
        const char *p = raw + size_t(id) * EntrySize;
        const quint8 type = quint8(p[0x42]);
        if (type != Entry::StorageType && type != Entry::StreamType)
            return corrupt(tr("répertoire interne : type d'entrée"));
        const quint16 nameBytes = get16(p + 0x40);
        if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
            return corrupt(tr("répertoire interne : longueur du nom"));
        parseCommon(id);
        Entry &e = entries[id];
        const int length = nameBytes / 2 - 1;
        e.name.resize(length);
        QChar *name = e.name.data();
        for (int i = 0; i < length; ++i)
            name[i] = QChar(get16(p + 2 * i));
        e.parent = parent;
        e.serial = serialBase + 1 + parent;
        if (type == Entry::StorageType) {
            const quint32 child = get32(p + 0x4C);
            if (child != NoStream)
                trees.emplace_back(child, id);
            return true;
        }
        e.size = get32(p + 0x78);
        e.start = get32(p + 0x74);
        e.chainLoaded = false;
        return true;
    };
    // Claims the sectors of a stream's chain; a damaged stream is left out
    // when salvaging.
    auto claimChain = [&](quint32 id) {
        Entry &e = entries[id];
        QString damage;
        if (e.size > MaxStreamSize)
            damage = tr("répertoire interne : taille de \"%1\"").arg(elementPath(id));
        else if (e.size >= MiniStreamCutoff && !owned.claimLinks(e.start, divUp(e.size, SectorSize), fat, DataSector))
            damage = tr("FAT : chaîne de secteurs de \"%1\"").arg(elementPath(id));
        else if (e.size > 0 && e.size < MiniStreamCutoff
                 && !miniOwned.claimLinks(e.start, divUp(e.size, MiniSectorSize), miniFat, DataSector))
            damage = tr("mini-FAT : chaîne de secteurs de \"%1\"").arg(elementPath(id));
        if (!damage.isEmpty()) {
            if (!salvage)
                return corrupt(damage);
            // The stream is left out as if it were not there; its siblings
            // are still reached through its links, which are read from the
            // directory itself.
            damaged.append(elementPath(id));
            std::vector<quint32> &siblings = entries[e.parent].children;
            siblings.erase(std::find(siblings.begin(), siblings.end(), id));
            e = Entry();
        }
        return true;
    };
    while (!trees.empty()) {
        const auto [top, parent] = trees.back();
        trees.pop_back();
        std::vector<quint32> children;
        path.clear();
        quint32 node = top;
        while (node != NoStream || !path.empty()) {
            for (; node != NoStream; node = get32(raw + size_t(node) * EntrySize + 0x44)) {
                if (!enter(node, parent))
                    return false;
                path.push_back(node);
            }
            node = path.back();
            path.pop_back();
            children.push_back(node);
            node = get32(raw + size_t(node) * EntrySize + 0x48);
        }
        const auto less = [this](quint32 a, quint32 b) { return compareNames(entries[a].name, entries[b].name) < 0; };
        // In strict order, the names are sorted and each is there once; a
        // writer whose trees are out of order still names each element once.
        if (std::adjacent_find(children.begin(), children.end(), [&](quint32 a, quint32 b) { return !less(a, b); })
            != children.end()) {
            std::sort(children.begin(), children.end(), less);
            for (size_t i = 1; i < children.size(); ++i) {
                if (!less(children[i - 1], children[i]))
                    return corrupt(
                        tr("répertoire interne : deux éléments nommés \"%1\"").arg(entries[children[i]].name));
            }
        }
        entries[parent].children = std::move(children);
    }
    // The chains are claimed depth first, a storage's elements before its
    // siblings, so that of two streams sharing sectors the same one is
    // always taken for the owner.
    std::vector<quint32> pending;
    if (get32(raw + 0x4C) != NoStream)
        pending.push_back(get32(raw + 0x4C));
    while (!pending.empty()) {
        const quint32 id = pending.back();
        pending.pop_back();
        const char *p = raw + size_t(id) * EntrySize;
        const quint32 left = get32(p + 0x44);
        const quint32 right = get32(p + 0x48);
        const quint32 child = get32(p + 0x4C);
        if (left != NoStream)
            pending.push_back(left);
        if (right != NoStream)
            pending.push_back(right);
        if (entries[id].type == Entry::StorageType && child != NoStream)
            pending.push_back(child);
        if (entries[id].type == Entry::StreamType && !claimChain(id))
            return false;
    }
    for (quint32 id = entryCount; id-- > 1;) {
        if (!visited[id]) {
            entries[id] = Entry();
            freeEntries.push_back(id);
        }
    }

    // What the header on disk describes must stay untouched until the next
    // commit: every sector its FAT marks, and the tables themselves.
    // The sectors of the streams and of the mini stream are the ones in use.
    for (const quint32 s : root.chain)
        owned.setOwner(s, DataSector);
    sectors.assign(sectorCount, 0);
    for (quint32 s = 0; s < sectorCount; ++s) {
        if (owned.owner(s) || (s < fat.size() && fat[s] != FreeSect))
            sectors[s] = owned.owner(s) == DataSector ? quint8(Committed | Used) : quint8(Committed);
    }
    if (sectorCount > RangeLockSector)
        sectors[RangeLockSector] |= Reserved;
    miniUsed.assign(root.chain.size() * (SectorSize / MiniSectorSize), false);
    for (size_t m = 0; m < miniOwned.size() && m < miniUsed.size(); ++m)
        miniUsed[m] = miniOwned.owner(quint32(m)) != 0;
    fatTable = std::move(fat);
    miniFatTable = std::move(miniFat);
    allocHint = 0;
    miniHint = 0;
    return true;
}

bool CompoundFileData::checkHeader(const char *header)
{
    if (std::memcmp(header, Signature, sizeof Signature) != 0)
        return setError(tr("Ce n'est pas un fichier composé - \"%1\"").arg(path), ErrorKind::Corrupt);
    if (get16(header + 0x1C) != 0xFFFE)
        return corrupt(tr("en-tête : ordre des octets"));
    const quint16 major = get16(header + 0x1A);
    if (major != 3)
        return setError(tr("Version %1 de fichier composé non prise en charge - \"%2\"").arg(major).arg(path),
                        ErrorKind::Corrupt);
    if (get16(header + 0x1E) != 9)
        return corrupt(tr("en-tête : taille des secteurs"));
    if (get16(header + 0x20) != 6)
        return corrupt(tr("en-tête : taille des mini-secteurs"));
    if (get32(header + 0x38) != MiniStreamCutoff)
        return corrupt(tr("en-tête : seuil du mini-flux"));
    return true;
}

// The FAT sectors: 109 in the header, the rest in the DIFAT chain.
bool CompoundFileData::readFatSectors(const char *header, quint32 sectorCount, std::vector<quint32> *fatSectors,
                                      const std::function<bool(quint32)> &claim)
{
    const quint32 fatCount = get32(header + 0x2C);
    if (fatCount == 0 || fatCount > sectorCount)
        return corrupt(tr("en-tête : nombre de secteurs de FAT"));
    fatSectors->clear();
    fatSectors->reserve(fatCount);
    for (quint32 i = 0; i < std::min(fatCount, HeaderDifatCount); ++i) {
        const quint32 s = get32(header + 0x4C + 4 * i);
        if (!claim(s))
            return corrupt(tr("DIFAT : secteur de FAT hors limites ou utilisé deux fois"));
        fatSectors->push_back(s);
    }
    quint32 remaining = fatCount - quint32(fatSectors->size());
    quint32 difat = get32(header + 0x44);
    char buffer[SectorSize];
    while (remaining > 0) {
        if (!claim(difat))
            return corrupt(tr("DIFAT : chaîne"));
        if (!file.read((quint64(difat) + 1) * SectorSize, buffer, SectorSize))
            return ioError(false);
        const quint32 take = std::min(remaining, IdsPerSector - 1);
        for (quint32 i = 0; i < take; ++i) {
            const quint32 s = get32(buffer + 4 * i);
            if (!claim(s))
                return corrupt(tr("DIFAT : secteur de FAT hors limites ou utilisé deux fois"));
            fatSectors->push_back(s);
        }
        remaining -= take;
        difat = get32(buffer + 4 * (IdsPerSector - 1));
    }
    return true;
}

bool CompoundFileData::readSectorList(const std::vector<quint32> &list, QByteArray *bytes)
{
    bytes->resize(qsizetype(list.size() * SectorSize));
    if (!list.empty() && !readChain(list, 0, bytes->data(), list.size() * SectorSize))
        return false;
    return true;
}

} // namespace Cfb
