/*
 * Keeps the state of one open compound file: a table of entries for its storages and streams, a
 * usage byte per sector and a flag per mini sector, and the sector chains through which stream
 * bytes are read and written. A file is opened whole, into the entry table, or on touch, through a
 * lazy directory that serves lookups and reads. Editing code indexes the entry table directly, so
 * checkWritable must come first: it turns an on-touch opening into a whole one. Stream edits
 * allocate sectors, write them, and only then give up the old ones, so that a failed write can be
 * taken back. Edits raise the dirty flag, and closeFile commits before it resets everything, while
 * abandonFile resets without a commit. Failures leave a text and a kind behind and return false or
 * null.
 */
#include "compoundfile/compoundfile_p.h"
#include "compoundfile/compoundfilebytes_p.h"
#include "compoundfile/compoundfilelazy_p.h"

#include <QStringList>

#include <algorithm>

namespace Cfb
{

using namespace Format;
using namespace Bytes;

namespace
{

// Maps one UTF-16 unit to upper case for name comparison. The result has to fit in one unit, so
// surrogates, and letters whose capital lies above 0xFFFF, stay as they are. In the ASCII range
// 'b' (0x62) loses 0x20 and becomes 'B' (0x42).
char16_t upperUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit;
    if (QChar::isSurrogate(unit))
        return unit;
    const char32_t upper = QChar::toUpper(char32_t(unit));
    return upper <= 0xFFFF ? char16_t(upper) : unit;
}

} // namespace

// Orders names by length first and only then by their uppercased units: "B" comes before "aa"
// because it is shorter, and "abc" comes before "ABD" because C is less than D. The children of a
// storage are kept in this order and found by binary search, so any change here has to hold for
// both sorting and searching.
int compareNames(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (pa[i] == pb[i])
            continue;
        const char16_t ua = upperUnit(pa[i].unicode());
        const char16_t ub = upperUnit(pb[i].unicode());
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    return 0;
}

// Entries live in separately allocated blocks, so growing adds blocks and never moves an entry:
// references to existing entries stay valid. Shrinking keeps the blocks. One entry more than
// BlockSize brings in a second block.
void EntryTable::resize(size_t count)
{
    // Dropped entries are emptied, so that a later growth finds them new.
    for (size_t id = count; id < m_size; ++id)
        (*this)[id] = Entry();
    while (m_blocks.size() * BlockSize < count)
        m_blocks.push_back(std::make_unique<Entry[]>(BlockSize));
    m_size = count;
}

void EntryTable::clear()
{
    // Unlike resize(0), this frees the blocks, so no pointer or reference to an entry may be used
    // afterwards.
    m_blocks.clear();
    m_size = 0;
}

// ---------------------------------------------------------------------------
// Errors

bool CompoundFileData::setError(const QString &text, ErrorKind kind) const
{
    // The error fields are set even from const methods, and the result is always false, so that a
    // caller can report and fail in a single return statement.
    error = QStringLiteral("STG: ") + text;
    errorKind = kind;
    return false;
}

bool CompoundFileData::corrupt(const QString &what) const
{
    // Both arguments are substituted in one pass, so a "%1" that happens to stand in the path is
    // left alone.
    return setError(tr("Fichier composé endommagé (%1) - \"%2\"").arg(what, path), ErrorKind::Corrupt);
}

// Reads the error code still held by the file object, so it must be called before another file
// operation can replace that code. The conditions named in the switch give the same text for
// reading and writing; the flag only matters for the others.
bool CompoundFileData::ioError(bool writing) const
{
    switch (file.errorCode()) {
    case ENOSPC:
        return setError(tr("Disque plein - \"%1\"").arg(path), ErrorKind::Io);
    case EDQUOT:
        return setError(tr("Quota disque dépassé - \"%1\"").arg(path), ErrorKind::Io);
    case EFBIG:
        return setError(tr("Fichier trop grand - \"%1\"").arg(path), ErrorKind::Io);
    case EROFS:
        return setError(tr("Système de fichiers en lecture seule - \"%1\"").arg(path), ErrorKind::Io);
    default:
        break;
    }
    if (writing)
        return setError(tr("Erreur d'écriture - %1 - \"%2\"").arg(file.systemMessage(), path), ErrorKind::Io);
    return setError(tr("Erreur de lecture - %1 - \"%2\"").arg(file.systemMessage(), path), ErrorKind::Io);
}

// Builds the path by following parent links up to the root, id 0, whose own name is left out:
// stream B in storage A gives "A/B", and the root gives an empty string. With a lazy directory the
// walk uses cached entries only and stops at the first one that is not cached, so the path may
// lack its beginning.
QString CompoundFileData::elementPath(quint32 id) const
{
    QStringList parts;
    if (lazy) {
        for (const Entry *e = lazy->cached(id); id != 0 && e; id = e->parent, e = lazy->cached(id))
            parts.prepend(e->name);
        return parts.join(QLatin1Char('/'));
    }
    for (quint32 x = id; x != 0 && x < entries.size(); x = entries[x].parent)
        parts.prepend(entries[x].name);
    return parts.join(QLatin1Char('/'));
}

// ---------------------------------------------------------------------------
// Opening and closing

CompoundFileData::CompoundFileData(CompoundFile *q) : q(q)
{
}

// Defaulted here, where LazyDirectory is a complete type, as the unique_ptr needs in order to
// delete it.
CompoundFileData::~CompoundFileData() = default;

// Returns to the closed state without writing anything. The error, the path and lastImage are left
// as they are, because the opening functions call this after an error was set, and closeFile calls
// it after storing the image.
void CompoundFileData::reset()
{
    lazy.reset();
    file.close();
    isOpen = false;
    readOnly = false;
    inMemory = false;
    dirty = false;
    entries.clear();
    freeEntries.clear();
    sectors.clear();
    allocHint = 0;
    miniUsed.clear();
    miniHint = 0;
    fatTable.clear();
    miniFatTable.clear();
    damaged.clear();
}

// The root must be entry 0: the mini sector allocator takes the mini stream's chain from there,
// and elementPath ends its walk at that id.
void CompoundFileData::initEmpty()
{
    entries.clear();
    Entry root;
    root.type = Entry::RootType;
    root.name = QStringLiteral("Root Entry");
    root.serial = nextSerial();
    entries.emplace_back() = std::move(root);
}

// Turns the result of opening into an error text and kind. A plain Failed leaves the first switch
// and is told apart by the system error code. A directory or a special file is reported with the
// kind NotFound, so only the text tells it from a missing file.
bool CompoundFileData::openStatus(FileAccess::Status status)
{
    switch (status) {
    case FileAccess::Status::Ok:
        return true;
    case FileAccess::Status::NotFound:
        return setError(tr("Fichier introuvable - \"%1\"").arg(path), ErrorKind::NotFound);
    case FileAccess::Status::InUse:
        return setError(tr("Fichier utilisé par un autre programme - \"%1\"").arg(path), ErrorKind::InUse);
    case FileAccess::Status::Failed:
        break;
    }
    switch (file.errorCode()) {
    case EACCES:
    case EPERM:
        return setError(tr("Accès refusé - \"%1\"").arg(path), ErrorKind::AccessDenied);
    case EISDIR:
        return setError(tr("C'est un répertoire, pas un fichier composé - \"%1\"").arg(path), ErrorKind::NotFound);
    case EINVAL:
        return setError(tr("Ce n'est pas un fichier ordinaire - \"%1\"").arg(path), ErrorKind::NotFound);
    case ENOTDIR:
        return setError(tr("Fichier introuvable - \"%1\"").arg(path), ErrorKind::NotFound);
    case ELOOP:
        return setError(tr("C'est un lien symbolique, il n'est pas ouvert - \"%1\"").arg(path),
                        ErrorKind::SymbolicLink);
    default:
        return ioError(false);
    }
}

bool CompoundFileData::createFile(const QString &filePath)
{
    reset();
    // Set before the file is opened, because the error messages quote it.
    path = filePath;
    if (!openStatus(file.create(filePath)))
        return false;
    isOpen = true;
    initEmpty();
    dirty = true;
    // The empty file is committed at once, so that it opens even if we are
    // killed before the first flush; it holds nothing a crash could lose, so
    // nothing is synced for it.
    if (!commit(false)) {
        reset();
        return false;
    }
    return true;
}

bool CompoundFileData::openFile(const QString &filePath, bool ro, bool salvaging, bool onTouch)
{
    reset();
    path = filePath;
    if (!openStatus(file.open(filePath, ro)))
        return false;
    readOnly = ro;
    salvage = salvaging;
    bool loaded;
    // Salvaging reads the whole directory even if opening on touch was asked for.
    if (onTouch && !salvaging) {
        lazy = std::make_unique<LazyDirectory>(*this);
        loaded = lazy->open();
    } else {
        loaded = load();
    }
    // The salvage flag holds only while the load runs, so it is lowered on success and on failure
    // alike.
    salvage = false;
    if (!loaded) {
        reset();
        return false;
    }
    isOpen = true;
    return true;
}

// Same steps as openFile, over bytes in memory. If loading fails, the given image is put into
// lastImage, so the bytes can still be fetched from there.
bool CompoundFileData::openMemory(const QByteArray &image, bool ro, bool onTouch)
{
    reset();
    path = QStringLiteral("(memory)");
    file.openMemory(image);
    inMemory = true;
    readOnly = ro;
    lastImage.clear();
    if (onTouch)
        lazy = std::make_unique<LazyDirectory>(*this);
    if (!(lazy ? lazy->open() : load())) {
        lastImage = image;
        reset();
        return false;
    }
    isOpen = true;
    return true;
}

// Closes without a commit, so changes made since the last one are dropped. Calling it on a closed
// object does nothing. The memory image has to be taken before reset, which closes the file.
void CompoundFileData::abandonFile()
{
    if (!isOpen)
        return;
    // Sectors written since the last commit lie outside the committed tables;
    // readers ignore them, and the next commit reuses or truncates them.
    if (inMemory)
        lastImage = file.memoryImage();
    reset();
}

// The object ends up closed even when the commit fails, and the result then is the only sign that
// the changes were not stored. Closing what is not open counts as success.
bool CompoundFileData::closeFile()
{
    if (!isOpen)
        return true;
    const bool ok = commit();
    if (inMemory)
        lastImage = file.memoryImage();
    reset();
    return ok;
}

// Leaves out the header, which takes up the first SectorSize bytes, and counts a partial last
// sector as one: a file of three times SectorSize plus one byte has 3 sectors.
quint64 CompoundFileData::physicalSectors() const
{
    const quint64 size = file.size();
    return size <= SectorSize ? 0 : divUp(size - SectorSize, SectorSize);
}

// Grows the usage table and never shrinks it; new sectors start at 0, which means free. The growth
// that first takes in the range-lock sector marks it Reserved, so that allocation never hands it
// out.
void CompoundFileData::ensureSectors(quint64 count)
{
    if (count <= sectors.size())
        return;
    const bool coversLock = sectors.size() <= RangeLockSector && count > RangeLockSector;
    sectors.resize(count, 0);
    if (coversLock && sectors[RangeLockSector] == 0)
        sectors[RangeLockSector] = Reserved;
}

// ---------------------------------------------------------------------------
// Sector allocation

bool CompoundFileData::allocate(quint32 count, quint32 prefer, std::vector<quint32> *out)
{
    // Each pass takes the preferred sector if it is free, otherwise the lowest free one, and then
    // prefers its successor to keep chains contiguous. With sectors 0 to 4 used except 2, a
    // request for two without a preference takes 2, finds 3 used, and goes on to 5. On failure
    // only the sectors added by this call are given back, so the caller's chain is as it was.
    const size_t start = out->size();
    // Grown geometrically: the mini stream's chain grows a sector at a time,
    // and an exact reserve would copy it whole at every step.
    if (out->capacity() < start + count)
        out->reserve(std::max<size_t>(start + count, 2 * out->capacity()));
    while (count > 0) {
        quint32 s;
        if (prefer < MaxRegSect && (prefer >= sectors.size() || sectors[prefer] == 0)) {
            s = prefer;
        } else {
            // The hint moves over occupied sectors only, and releaseSector lowers it again, so no
            // free sector is left behind it. If it reaches the end of the table, the file grows by
            // a new sector.
            while (allocHint < sectors.size() && sectors[allocHint] != 0)
                ++allocHint;
            s = allocHint;
        }
        if (s >= MaxRegSect) {
            releaseTail(out, start);
            return setError(tr("Fichier trop grand - \"%1\"").arg(path), ErrorKind::Io);
        }
        ensureSectors(quint64(s) + 1);
        // Growing the table may just have marked this sector Reserved. Without a preference the
        // next pass moves the hint past it.
        if (sectors[s] != 0) { // the range-lock sector
            prefer = NoSector;
            continue;
        }
        sectors[s] = Used;
        out->push_back(s);
        --count;
        prefer = s + 1;
    }
    return true;
}

// Clears the Used bit only. A sector with another bit still set is not free yet, and allocate
// passes over it until that bit goes too.
void CompoundFileData::releaseSector(quint32 sector)
{
    sectors[sector] &= quint8(~Used);
    if (sectors[sector] == 0 && sector < allocHint)
        allocHint = sector;
}

void CompoundFileData::releaseTail(std::vector<quint32> *chain, size_t keep)
{
    for (size_t i = keep; i < chain->size(); ++i)
        releaseSector((*chain)[i]);
    // The test matters: without it, a keep beyond the chain's length would lengthen the chain with
    // zeros, which are valid sector numbers.
    if (keep < chain->size())
        chain->resize(keep);
}

// Works like allocate, but on mini sectors, the small units inside the mini stream, whose own
// regular sectors are the root entry's chain. When none is free, the mini stream grows by whole
// sectors: if a sector held 8 mini sectors, 10 missing ones would add 2 sectors.
bool CompoundFileData::allocateMini(quint32 count, quint32 prefer, std::vector<quint32> *out)
{
    const size_t start = out->size();
    // Grown geometrically: the mini stream's chain grows a sector at a time,
    // and an exact reserve would copy it whole at every step.
    if (out->capacity() < start + count)
        out->reserve(std::max<size_t>(start + count, 2 * out->capacity()));
    Entry &root = entries[0];
    while (count > 0) {
        quint32 m;
        if (prefer < miniUsed.size() && !miniUsed[prefer]) {
            m = prefer;
        } else {
            while (miniHint < miniUsed.size() && miniUsed[miniHint])
                ++miniHint;
            m = miniHint;
        }
        if (m >= miniUsed.size()) {
            // Everything from m on comes from new sectors of the mini stream.
            const quint32 grow = quint32(divUp(count, SectorSize / MiniSectorSize));
            // The mini stream is a stream like any other: beyond the largest
            // size a stream may have, the file written would not open again.
            if ((root.chain.size() + grow) * quint64(SectorSize) > MaxStreamSize) {
                releaseMiniTail(out, start);
                return setError(tr("Fichier trop grand - \"%1\"").arg(path), ErrorKind::Io);
            }
            const quint32 after = root.chain.empty() ? NoSector : root.chain.back() + 1;
            if (!allocate(grow, after, &root.chain)) {
                releaseMiniTail(out, start);
                return false;
            }
            // The new mini sectors are entered as free, and the next pass takes them. The root
            // chain stays grown even if the caller later gives its mini sectors back.
            miniUsed.resize(root.chain.size() * (SectorSize / MiniSectorSize), false);
            continue;
        }
        miniUsed[m] = true;
        out->push_back(m);
        --count;
        prefer = m + 1;
    }
    return true;
}

// Frees the mini sectors from index keep on and lowers the hint to the lowest of them. The regular
// sectors beneath them stay with the mini stream.
void CompoundFileData::releaseMiniTail(std::vector<quint32> *chain, size_t keep)
{
    for (size_t i = keep; i < chain->size(); ++i) {
        const quint32 m = (*chain)[i];
        miniUsed[m] = false;
        miniHint = std::min(miniHint, m);
    }
    if (keep < chain->size())
        chain->resize(keep);
}

// Goes backwards so that a sector moved twice ends up where it began: if index 3 went from 10 to
// 20 and then to 30, it returns to 20 and then to 10. Each old sector is marked Used again. The
// log points into the chain vectors, so they must still exist and still have their full length.
void CompoundFileData::undo(Undo *log)
{
    for (auto it = log->moves.rbegin(); it != log->moves.rend(); ++it) {
        std::vector<quint32> &chain = *it->chain;
        releaseSector(chain[it->index]);
        chain[it->index] = it->oldSector;
        sectors[it->oldSector] |= Used;
    }
    log->moves.clear();
}

// ---------------------------------------------------------------------------
// Streams

bool CompoundFileData::readStream(const Entry &e, quint64 offset, char *out, quint64 size)
{
    if (size == 0)
        return true;
    // A long stream keeps its chain once read: read in pieces, as the record
    // text of a large storage is, each piece would otherwise follow the chain
    // from its start again, and reading it through cost its length squared.
    // The chain is the one the tables give, so nothing written changes.
    constexpr quint64 KeptChainFrom = 64 * 1024;
    if (!e.chainLoaded && e.size >= KeptChainFrom)
        loadChain(const_cast<Entry &>(e));
    // Has to outlive the chain reference below, which may refer to it.
    std::vector<quint32> scratch;
    const std::vector<quint32> &chain = chainOf(e, &scratch);
    // The chain of a mini stream holds mini sector numbers, so it must go to the matching reader;
    // the same numbers would mean other places in the file.
    if (e.isMini())
        return readMini(chain, offset, out, size);
    return readChain(chain, offset, out, size);
}

bool CompoundFileData::writeStream(Entry &e, quint64 offset, const char *data, quint64 size)
{
    if (size == 0)
        return true;
    loadChain(e);
    // Testing the offset first keeps the subtraction from wrapping, and subtracting rather than
    // adding keeps a huge size from overflowing the sum.
    if (offset > MaxStreamSize || size > MaxStreamSize - offset)
        return setError(tr("Flux trop grand - \"%1\"").arg(e.name));
    // Overwriting inside the stream keeps its size: with 100 bytes, writing 20 at offset 40 still
    // ends at 100, while writing 20 at offset 90 ends at 110.
    const quint64 newEnd = std::max(e.size, offset + size);

    if (e.isMini() && newEnd >= MiniStreamCutoff) {
        // The stream leaves the mini stream: build it afresh in regular
        // sectors, so that a failure leaves the old one whole.
        QByteArray old(qsizetype(e.size), Qt::Uninitialized);
        if (!readStream(e, 0, old.data(), e.size))
            return false;
        std::vector<quint32> fresh;
        if (!allocate(quint32(divUp(newEnd, SectorSize)), NoSector, &fresh))
            return false;
        // Old bytes are needed only up to the offset. The stream was shorter than the cutoff and
        // now reaches it, so the new data runs to the new end and nothing old follows it. If the
        // offset lies past the old end, the gap between them is filled with zeros.
        const quint64 keep = std::min(e.size, offset);
        const bool ok = writeChain(fresh, 0, old.constData(), keep, 0, nullptr)
            && zeroChain(fresh, false, keep, offset, nullptr) && writeChain(fresh, offset, data, size, 0, nullptr);
        if (!ok) {
            releaseTail(&fresh, 0);
            return false;
        }
        // The old chain goes back to the mini allocator before the swap. Chain and size then
        // change together, since isMini must match the kind of numbers the chain holds.
        releaseMiniTail(&e.chain, 0);
        e.chain.swap(fresh);
        e.size = newEnd;
        dirty = true;
        return true;
    }

    const bool mini = e.isMini();
    Undo log;
    const size_t oldLength = e.chain.size();
    const quint64 unit = mini ? MiniSectorSize : SectorSize;
    const quint64 need = divUp(newEnd, unit);
    // Only the missing units are added: with units of 64 bytes, an end at 130 needs 3, so a chain
    // of 2 gets one more, if possible right after its last.
    if (need > oldLength) {
        const quint32 after = oldLength > 0 ? e.chain.back() + 1 : NoSector;
        const quint32 more = quint32(need - oldLength);
        if (!(mini ? allocateMini(more, after, &e.chain) : allocate(more, after, &e.chain)))
            return false;
    }
    bool ok = true;
    // Bytes between the old end and the offset must read as zeros, whatever the last unit or a
    // reused sector held.
    if (offset > e.size)
        ok = zeroChain(e.chain, mini, e.size, offset, &log);
    const quint64 live = std::max(e.size, offset);
    ok = ok
        && (mini ? writeMini(e.chain, offset, data, size, &log) : writeChain(e.chain, offset, data, size, live, &log));
    if (!ok) {
        // Undo comes first, because logged moves may refer to places in the tail that is cut off
        // next.
        undo(&log);
        if (mini)
            releaseMiniTail(&e.chain, oldLength);
        else
            releaseTail(&e.chain, oldLength);
        return false;
    }
    e.size = newEnd;
    dirty = true;
    return true;
}

bool CompoundFileData::replaceStream(Entry &e, const char *data, quint64 size)
{
    loadChain(e);
    if (size > MaxStreamSize)
        return setError(tr("Flux trop grand - \"%1\"").arg(e.name));
    // New content goes to new sectors; the old ones are released only when it
    // is all written, so a failure leaves the old content.
    std::vector<quint32> fresh;
    // The kind of sector follows the new size, not the old one. Empty content counts as mini and
    // takes no sectors at all.
    const bool mini = size < MiniStreamCutoff;
    if (mini) {
        if (!allocateMini(quint32(divUp(size, MiniSectorSize)), NoSector, &fresh))
            return false;
        // Fresh mini sectors can share a regular sector with other streams, so writing them may
        // move that sector and needs a log. Fresh regular sectors are shared with nothing, so that
        // branch has none.
        Undo log;
        if (!writeMini(fresh, 0, data, size, &log)) {
            undo(&log);
            releaseMiniTail(&fresh, 0);
            return false;
        }
    } else {
        if (!allocate(quint32(divUp(size, SectorSize)), NoSector, &fresh))
            return false;
        if (!writeChain(fresh, 0, data, size, 0, nullptr)) {
            releaseTail(&fresh, 0);
            return false;
        }
    }
    // The size is still the old one here, so this picks the allocator that the old chain came
    // from, which may differ from that of the new chain.
    if (e.isMini())
        releaseMiniTail(&e.chain, 0);
    else
        releaseTail(&e.chain, 0);
    e.chain.swap(fresh);
    e.size = size;
    dirty = true;
    return true;
}

bool CompoundFileData::resizeStream(Entry &e, quint64 newSize)
{
    loadChain(e);
    if (newSize == e.size)
        return true;
    if (newSize > MaxStreamSize)
        return setError(tr("Flux trop grand - \"%1\"").arg(e.name));
    if (newSize > e.size) {
        // Grown bytes read as zeros, whatever the reused sectors held.
        while (e.size < newSize) {
            // Growth goes through writeStream in pieces, which also carries the stream out of the
            // mini stream when it crosses the cutoff. If a later piece fails, the stream keeps the
            // size reached so far.
            const quint64 n = std::min(newSize - e.size, ZeroChunk);
            if (!writeStream(e, e.size, zeros(), n))
                return false;
        }
        return true;
    }
    // A regular stream that shrinks below the cutoff has to move into the mini stream. The bytes
    // to keep are copied there first, and the regular sectors are released only once that has
    // worked.
    if (!e.isMini() && newSize < MiniStreamCutoff) {
        QByteArray kept(qsizetype(newSize), Qt::Uninitialized);
        if (!readStream(e, 0, kept.data(), newSize))
            return false;
        std::vector<quint32> fresh;
        if (!allocateMini(quint32(divUp(newSize, MiniSectorSize)), NoSector, &fresh))
            return false;
        Undo log;
        if (!writeMini(fresh, 0, kept.constData(), newSize, &log)) {
            undo(&log);
            releaseMiniTail(&fresh, 0);
            return false;
        }
        releaseTail(&e.chain, 0);
        e.chain.swap(fresh);
    } else if (e.isMini()) {
        // Rounding up keeps the unit that holds the new end: with units of 64 bytes, 130 bytes
        // keep 3. What lies past the end in that unit stays there, and writeStream overwrites it
        // with zeros or data when the stream grows again.
        releaseMiniTail(&e.chain, size_t(divUp(newSize, MiniSectorSize)));
    } else {
        releaseTail(&e.chain, size_t(divUp(newSize, SectorSize)));
    }
    e.size = newSize;
    dirty = true;
    return true;
}

// ---------------------------------------------------------------------------
// Directory

Entry &CompoundFileData::at(quint32 id) const
{
    // Nothing is checked: the id must be known to be valid and, with a lazy directory, its entry
    // must already be cached.
    if (lazy)
        return *lazy->cached(id);
    return const_cast<Entry &>(entries[id]);
}

// Checks a handle without setting an error. The serial is needed because ids are reused: when an
// element is destroyed and its id given to a new one, the old handle has the same id but another
// serial, and is refused.
const Entry *CompoundFileData::live(quint32 id, quint32 serial) const
{
    if (!isOpen)
        return nullptr;
    if (lazy)
        return lazy->entry(id, serial);
    if (id >= entries.size() || entries[id].type == Entry::Unused || entries[id].serial != serial)
        return nullptr;
    return &entries[id];
}

quint32 CompoundFileData::lookup(quint32 storageId, const QString &name)
{
    if (lazy)
        return lazy->findChild(storageId, name);
    return findChild(entries[storageId], name);
}

// Tells a lazy lookup that could not read the directory from one that found no such name. Once the
// directory is loaded whole, a lookup cannot fail in this way.
bool CompoundFileData::lookupFailed() const
{
    return lazy && lazy->failed();
}

bool CompoundFileData::loadWhole()
{
    if (!lazy)
        return true;
    // Read again from the disk, checked as a whole opening checks it; the
    // handles given out so far stay valid, as the serials are the same.
    std::unique_ptr<LazyDirectory> kept = std::move(lazy);
    // Set only around load, which then gives the entries the serials that the handles already
    // carry.
    keptSerialBase = kept->serialBase();
    const bool loaded = load();
    keptSerialBase = 0;
    if (loaded)
        return true;
    // A failed load may have filled some of the tables. They are emptied and the lazy directory is
    // put back, so that the file can still be read as before.
    entries.clear();
    freeEntries.clear();
    sectors.clear();
    miniUsed.clear();
    fatTable.clear();
    miniFatTable.clear();
    lazy = std::move(kept);
    return false;
}

Entry *CompoundFileData::entry(quint32 id, quint32 serial) const
{
    if (!isOpen) {
        setError(tr("Aucun fichier composé ouvert"));
        return nullptr;
    }
    if (lazy) {
        Entry *e = lazy->entry(id, serial);
        // When the lazy directory failed to read, the message that the element no longer exists
        // would be wrong, so the error is left alone.
        if (!e && !lazy->failed())
            setError(tr("L'élément n'existe plus - \"%1\"").arg(path));
        return e;
    }
    if (id >= entries.size() || entries[id].type == Entry::Unused || entries[id].serial != serial) {
        setError(tr("L'élément n'existe plus - \"%1\"").arg(path));
        return nullptr;
    }
    return const_cast<Entry *>(&entries[id]);
}

// A null from entry is passed on with the error already set there; a new error is set only when
// the element exists but is of another kind.
Entry *CompoundFileData::storageEntry(quint32 id, quint32 serial) const
{
    Entry *e = entry(id, serial);
    if (e && !e->isStorage()) {
        setError(tr("Ce n'est pas un stockage - \"%1\"").arg(e->name));
        return nullptr;
    }
    return e;
}

Entry *CompoundFileData::streamEntry(quint32 id, quint32 serial) const
{
    Entry *e = entry(id, serial);
    if (e && e->type != Entry::StreamType) {
        setError(tr("Ce n'est pas un flux - \"%1\"").arg(e->name));
        return nullptr;
    }
    return e;
}

// To be called before any edit. It may replace the lazy directory by the full table, so Entry
// pointers obtained earlier must not be used afterwards; they have to be fetched again by id and
// serial.
bool CompoundFileData::checkWritable()
{
    if (!isOpen)
        return setError(tr("Aucun fichier composé ouvert"));
    if (readOnly)
        return setError(tr("Fichier ouvert en lecture seule - \"%1\"").arg(path));
    return loadWhole();
}

bool CompoundFileData::checkName(const QString &name) const
{
    // Counted in UTF-16 units, so a character outside the basic plane takes two. A name of exactly
    // MaxNameLength units is accepted.
    if (name.size() > MaxNameLength) {
        error = CompoundFile::nameTooLongMessage(name);
        errorKind = ErrorKind::Refused;
        return false;
    }
    if (name.isEmpty())
        return setError(tr("Nom d'élément incorrect - \"%1\"").arg(name));
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('!')
            || c.unicode() == 0)
            return setError(tr("Nom d'élément incorrect - \"%1\"").arg(name));
    }
    return true;
}

// Checks the length only, so an element already in a file can be looked up even if its name has
// characters that checkName refuses.
bool CompoundFileData::checkLookupName(const QString &name) const
{
    if (name.size() > MaxNameLength) {
        error = CompoundFile::nameTooLongMessage(name);
        errorKind = ErrorKind::Refused;
        return false;
    }
    return true;
}

// Gives the first child whose name is not less than the given one, which is either the match or
// the place to insert it. The children must be sorted by compareNames and the directory loaded
// whole.
std::vector<quint32>::const_iterator CompoundFileData::childPosition(const Entry &storage, const QString &name) const
{
    return std::lower_bound(storage.children.begin(), storage.children.end(), name,
                            [this](quint32 id, const QString &key) { return compareNames(entries[id].name, key) < 0; });
}

quint32 CompoundFileData::findChild(const Entry &storage, const QString &name) const
{
    const auto it = childPosition(storage, name);
    // The search also stops at the next greater name, hence the test for equality. It ignores
    // case, so "DATA" finds "data".
    return it != storage.children.end() && compareNames(entries[*it].name, name) == 0 ? *it : NoStream;
}

bool CompoundFileData::isAncestorOrSelf(quint32 ancestor, quint32 id) const
{
    // The walk ends at a parent id outside the table, so the root must have such a parent.
    for (quint32 x = id; x < entries.size(); x = entries[x].parent) {
        if (x == ancestor)
            return true;
    }
    return false;
}

bool CompoundFileData::createElement(quint32 parent, const QString &name, quint8 type, quint32 *id, quint32 protectedId)
{
    const quint32 existing = findChild(entries[parent], name);
    if (existing != NoStream) {
        // Replacing an element destroys its whole subtree, which must not contain the protected
        // element or be that element itself.
        if (protectedId != NoStream && isAncestorOrSelf(existing, protectedId))
            return setError(tr("Impossible de remplacer le stockage en cours de copie - \"%1\"").arg(name));
        destroyTree(existing);
    }
    quint32 newId;
    if (!freeEntries.empty()) {
        // The id freed last is reused first. After a replacement there is always one here, so the
        // limit below cannot fail a call that has already destroyed something.
        newId = freeEntries.back();
        freeEntries.pop_back();
    } else {
        if (entries.size() >= MaxRegSect)
            return setError(tr("Trop d'éléments - \"%1\"").arg(path));
        newId = quint32(entries.size());
        entries.emplace_back();
    }
    Entry &e = entries[newId];
    e = Entry();
    e.type = type;
    e.name = name;
    e.parent = parent;
    // A new serial for each element makes handles to an earlier owner of this id invalid.
    e.serial = nextSerial();
    std::vector<quint32> &siblings = entries[parent].children;
    siblings.insert(siblings.begin() + (childPosition(entries[parent], name) - siblings.begin()), newId);
    dirty = true;
    *id = newId;
    return true;
}

void CompoundFileData::destroyTree(quint32 id)
{
    Entry &top = entries[id];
    // The place among the siblings is found by name, so the element must leave the list before
    // releaseTree empties its entry. The root cannot be destroyed this way, as it is in no such
    // list.
    std::vector<quint32> &siblings = entries[top.parent].children;
    siblings.erase(siblings.begin() + (childPosition(entries[top.parent], top.name) - siblings.begin()));
    releaseTree(id);
}

void CompoundFileData::renameChild(quint32 parent, quint32 id, const QString &newName)
{
    std::vector<quint32> &siblings = entries[parent].children;
    // Taken out under the old name and put back under the new one, because a changed name still in
    // the list would break the order the search relies on. Renaming "a" to "ccc" among a, bb, dddd
    // gives bb, ccc, dddd. No sibling may already have the new name.
    siblings.erase(siblings.begin() + (childPosition(entries[parent], entries[id].name) - siblings.begin()));
    entries[id].name = newName;
    siblings.insert(siblings.begin() + (childPosition(entries[parent], newName) - siblings.begin()), id);
    dirty = true;
}

// The ids must be children of this parent, each given once; a repeated id would enter the free
// list twice and later be given to two elements.
void CompoundFileData::destroyTrees(quint32 parent, const std::vector<quint32> &ids)
{
    if (ids.empty())
        return;
    // Freed in the given order, so the free entries are reused as they would
    // be after one destruction after another; a freed element is Unused, and
    // the parent's children drop them all together.
    for (const quint32 id : ids)
        releaseTree(id);
    std::vector<quint32> &siblings = entries[parent].children;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](quint32 child) { return entries[child].type == Entry::Unused; }),
                   siblings.end());
}

// Uses its own stack instead of recursion, so deep nesting cannot exhaust the call stack. The
// parent's list of children is left to the callers. For storage 3 with children 4 and 5, the
// entries are freed in the order 3, 5, 4, and the next element created gets 4.
void CompoundFileData::releaseTree(quint32 id)
{
    std::vector<quint32> pending{id};
    while (!pending.empty()) {
        const quint32 x = pending.back();
        pending.pop_back();
        Entry &e = entries[x];
        for (const quint32 child : e.children)
            pending.push_back(child);
        if (e.type == Entry::StreamType) {
            // The chain must be in memory, since its sectors can be marked free only once their
            // numbers are known.
            loadChain(e);
            if (e.isMini())
                releaseMiniTail(&e.chain, 0);
            else
                releaseTail(&e.chain, 0);
        }
        // Emptied last, after its children were queued and its sectors released, as both are read
        // from the entry.
        e = Entry();
        freeEntries.push_back(x);
    }
    dirty = true;
}

} // namespace Cfb
