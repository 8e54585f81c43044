/*
 * Maps stream offsets to file offsets through chains, which are vectors of sector numbers in
 * stream order. Reads, writes and extent queries cut the wanted range into runs of consecutive
 * sectors, so that each run costs one file access. Small streams take two steps: their own chain
 * gives positions in the mini stream, which are then resolved through the root entry's chain. A
 * write leaves sectors flagged Committed untouched and puts fresh sector numbers in the chain
 * instead, noting each move in the Undo log when it is given one.
 */
#include "compoundfile/compoundfile_p.h"
#include "compoundfile/compoundfilebytes_p.h"
#include "compoundfile/compoundfilechains_p.h"
#include "compoundfile/compoundfilelazy_p.h"

#include <algorithm>

// Sector chains: who owns each sector while a whole load checks the file,
// and reading, writing and following a chain.

namespace Cfb
{

using namespace Format;
using namespace Bytes;

bool ChainClaims::claim(quint32 s)
{
    // The range test must come first: markers such as EndOfChain lie far past the end of m_owner.
    // Any nonzero mark counts as taken, whoever set it.
    if (s >= m_owner.size() || m_owner[s])
        return false;
    m_owner[s] = TableSector;
    return true;
}

bool ChainClaims::walk(quint32 start, quint64 wanted, const std::vector<quint32> &table, std::vector<quint32> *out)
{
    quint32 s = start;
    const size_t first = out->size();
    // Gives back only the links this call appended; what *out held before keeps its claims.
    const auto failed = [&] {
        for (size_t i = first; i < out->size(); ++i)
            m_owner[(*out)[i]] = 0;
        out->resize(first);
        return false;
    };
    // The wanted count is capped by the number of sectors, so an absurd stream size cannot cause a
    // huge reservation.
    if (wanted != Unbounded)
        out->reserve(first + size_t(std::min<quint64>(wanted, m_owner.size())));
    while (out->size() < wanted && s != EndOfChain) {
        // Links are marked as they are taken, so a loop runs into its own mark. With table[5] = 6
        // and table[6] = 5, a walk from 5 claims both, finds 5 taken, frees both and fails.
        if (s >= m_owner.size() || s >= table.size() || m_owner[s])
            return failed();
        m_owner[s] = TableSector;
        out->push_back(s);
        s = table[s];
    }
    return wanted == Unbounded || out->size() == wanted || failed();
}

// Keeps no list of the links: a failed claim is undone by following the table a second time. A
// wanted count of 0 succeeds without looking at start.
bool ChainClaims::claimLinks(quint32 start, quint64 wanted, const std::vector<quint32> &table, quint8 mark)
{
    quint32 s = start;
    quint64 taken = 0;
    while (taken < wanted && s != EndOfChain && s < m_owner.size() && s < table.size() && !m_owner[s]) {
        m_owner[s] = mark;
        ++taken;
        s = table[s];
    }
    // Links beyond the wanted count are neither checked nor claimed.
    if (taken == wanted)
        return true;
    // The table has not changed, so the same steps from start meet exactly the links marked above.
    // Counting to taken stops before the link that failed, which may belong to another chain.
    s = start;
    for (quint64 i = 0; i < taken; ++i, s = table[s])
        m_owner[s] = 0;
    return false;
}

// ---------------------------------------------------------------------------
// Sector I/O

namespace
{

// Walks the part [offset, offset + size) of a chain of sectors of sectorSize
// bytes as runs of consecutive sectors, giving each run's position (sector
// number x sector size + offset inside it) and length; false when the chain
// ends first or readRun fails.
template <typename ReadRun>
bool forEachRun(const std::vector<quint32> &chain, quint64 sectorSize, quint64 offset, quint64 size, bool *tooShort,
                ReadRun readRun)
{
    // With 512-byte sectors, offset 1300 starts in chain element 2, 276 bytes in.
    size_t i = size_t(offset / sectorSize);
    quint64 inner = offset % sectorSize;
    quint64 done = 0;
    while (done < size) {
        // Set only here, so that callers report a short chain for this case and leave the error of
        // a failed readRun as it is.
        if (i >= chain.size()) {
            *tooShort = true;
            return false;
        }
        size_t j = i;
        quint64 run = sectorSize - inner;
        // For chain {7, 8, 20}, offset 100 and size 1200, the first run joins 7 and 8 into 412 +
        // 512 = 924 bytes at position 3684; the second takes the remaining 276 bytes at 10240.
        while (run < size - done && j + 1 < chain.size() && chain[j + 1] == chain[j] + 1) {
            ++j;
            run += sectorSize;
        }
        const quint64 n = std::min(run, size - done);
        if (!readRun(quint64(chain[i]) * sectorSize + inner, done, n))
            return false;
        done += n;
        i = j + 1;
        inner = 0;
    }
    return true;
}

} // namespace

bool CompoundFileData::readChain(const std::vector<quint32> &chain, quint64 offset, char *out, quint64 size)
{
    bool tooShort = false;
    // A sector's number counts from the one after the header.
    const bool read = forEachRun(chain, SectorSize, offset, size, &tooShort, [&](quint64 at, quint64 done, quint64 n) {
        return file.read(at + SectorSize, out + done, n) || ioError(false);
    });
    return read || (tooShort && corrupt(tr("flux plus court que sa taille")));
}

// Writes into the chain's sectors, moving every sector that the committed
// state uses to a fresh one first (copy on write). Bytes of a moved sector
// that the write leaves alone are copied when they are live (below liveEnd);
// a sector that ends past liveEnd is padded with zeros, so that the file
// always ends on a whole sector.
bool CompoundFileData::writeChain(std::vector<quint32> &chain, quint64 offset, const char *data, quint64 size,
                                  quint64 liveEnd, Undo *log)
{
    // Must precede the computation of last, where end - 1 would wrap around for an empty write at
    // offset 0.
    if (size == 0)
        return true;
    const quint64 end = offset + size;
    const size_t first = size_t(offset / SectorSize);
    const size_t last = size_t((end - 1) / SectorSize);
    // Tested before any sector is moved, so this failure leaves the chain as it was.
    if (last >= chain.size())
        return corrupt(tr("flux plus court que sa taille"));
    // Bytes of the first and last sector that precede the start and the end of the write. Offset
    // 700 and size 1000 give sectors 1 to 3, headIn 188 and tailIn 164.
    const quint32 headIn = quint32(offset % SectorSize);
    const quint32 tailIn = quint32(end % SectorSize);
    char headBuf[SectorSize];
    char tailBuf[SectorSize];
    bool headRead = false;
    bool tailRead = false;
    std::vector<quint32> fresh;

    for (size_t i = first; i <= last; ++i) {
        const quint32 old = chain[i];
        // A sector without the flag was taken since the last commit, so it is overwritten in
        // place.
        if (!(sectors[old] & Committed))
            continue;
        const quint64 oldOffset = (quint64(old) + 1) * SectorSize;
        if (i == first && headIn > 0) {
            if (!file.read(oldOffset, headBuf, SectorSize))
                return ioError(false);
            headRead = true;
        }
        // Past liveEnd there is nothing worth copying. When the write fits in one sector, the copy
        // read for the head serves for the tail too.
        if (i == last && tailIn > 0 && end < liveEnd) {
            if (first == last && headRead)
                std::memcpy(tailBuf, headBuf, SectorSize);
            else if (!file.read(oldOffset, tailBuf, SectorSize))
                return ioError(false);
            tailRead = true;
        }
        fresh.clear();
        // Asking for the sector after the previous one tends to keep the chain in long runs, which
        // the second pass writes in one go.
        const quint32 prefer = i > 0 ? chain[i - 1] + 1 : NoSector;
        if (!allocate(1, prefer, &fresh))
            return false;
        // The log keeps a pointer to the chain itself, so that vector must outlive the log and
        // stay at its address.
        if (log)
            log->moves.push_back({&chain, i, old});
        chain[i] = fresh[0];
        sectors[old] &= quint8(~Used); // still Committed, so not reused yet
    }

    // Runs are formed only after all moves are done, as the moves change which sectors are
    // neighbours.
    size_t i = first;
    while (i <= last) {
        size_t j = i;
        while (j < last && chain[j + 1] == chain[j] + 1)
            ++j;
        const quint64 runStart = i == first ? offset : quint64(i) * SectorSize;
        const quint64 runEnd = j == last ? end : quint64(j + 1) * SectorSize;
        quint64 fileOffset = (quint64(chain[i]) + 1) * SectorSize + (runStart - quint64(i) * SectorSize);
        FileAccess::Piece pieces[3];
        int count = 0;
        // A moved first sector is written from its start, so the file offset steps back over the
        // copied head. A sector that was not moved already holds those bytes.
        if (i == first && headRead) {
            pieces[count++] = {headBuf, headIn};
            fileOffset -= headIn;
        }
        pieces[count++] = {data + (runStart - offset), runEnd - runStart};
        // With neither case true, the last sector was not moved and has live bytes after the end,
        // which stay in place.
        if (j == last && tailIn > 0) {
            if (tailRead)
                pieces[count++] = {tailBuf + tailIn, SectorSize - tailIn};
            else if (end >= liveEnd)
                pieces[count++] = {zeros(), SectorSize - tailIn};
        }
        if (!file.write(fileOffset, pieces, count))
            return ioError(true);
        i = j + 1;
    }
    return true;
}

bool CompoundFileData::writeSectors(const std::vector<quint32> &list, const QByteArray &bytes)
{
    // writeChain() may replace numbers in its chain, hence the copy. The caller must pass sectors
    // not flagged Committed; otherwise the data would land in sectors that list does not name.
    std::vector<quint32> chain = list;
    return writeChain(chain, 0, bytes.constData(), quint64(bytes.size()), 0, nullptr);
}

bool CompoundFileData::readMini(const std::vector<quint32> &miniChain, quint64 offset, char *out, quint64 size)
{
    const Entry &root = at(0);
    bool tooShort = false;
    const bool read
        = forEachRun(miniChain, MiniSectorSize, offset, size, &tooShort, [&](quint64 at, quint64 done, quint64 n) {
              // The position is a byte offset inside the mini stream, so it serves directly as the
              // offset into the root's chain.
              return lazy ? lazy->readMiniStream(at, out + done, n) : readChain(root.chain, at, out + done, n);
          });
    return read || (tooShort && corrupt(tr("flux plus court que sa taille")));
}

bool CompoundFileData::streamExtents(const Entry &e, quint64 offset, quint64 size, std::vector<FileExtent> *out)
{
    std::vector<quint32> scratch;
    const std::vector<quint32> &chain = chainOf(e, &scratch);
    bool tooShort = false;
    // A sector's number counts from the one after the header.
    const auto inFile = [&](quint64 at, quint64, quint64 n) {
        appendExtent(out, at + SectorSize, n);
        return true;
    };
    bool found;
    if (!e.isMini()) {
        found = forEachRun(chain, SectorSize, offset, size, &tooShort, inFile);
    } else {
        const Entry &root = at(0);
        // One run of mini sectors can lie in several places of the file. With root chain {10, 30},
        // mini sectors 7 and 8 give 64 bytes at 6080 and 64 bytes at 15872.
        found = forEachRun(chain, MiniSectorSize, offset, size, &tooShort, [&](quint64 at, quint64, quint64 n) {
            if (lazy)
                return lazy->miniStreamExtents(at, n, out);
            bool rootShort = false;
            return forEachRun(root.chain, SectorSize, at, n, &rootShort, inFile)
                || (rootShort && corrupt(tr("flux plus court que sa taille")));
        });
    }
    return found || (tooShort && corrupt(tr("flux plus court que sa taille")));
}

bool CompoundFileData::writeMini(const std::vector<quint32> &miniChain, quint64 offset, const char *data, quint64 size,
                                 Undo *log)
{
    Entry &root = entries[0];
    // A regular sector holds eight mini sectors, possibly of different streams. Passing the whole
    // length as live makes a move copy the seven neighbours along; mini sector numbers themselves
    // do not change.
    const quint64 live = quint64(root.chain.size()) * SectorSize; // all of the mini stream is live
    size_t i = size_t(offset / MiniSectorSize);
    quint64 inner = offset % MiniSectorSize;
    while (size > 0) {
        if (i >= miniChain.size())
            return corrupt(tr("flux plus court que sa taille"));
        size_t j = i;
        quint64 run = MiniSectorSize - inner;
        while (run < size && j + 1 < miniChain.size() && miniChain[j + 1] == miniChain[j] + 1) {
            ++j;
            run += MiniSectorSize;
        }
        const quint64 n = std::min(run, size);
        if (!writeChain(root.chain, quint64(miniChain[i]) * MiniSectorSize + inner, data, n, live, log))
            return false;
        data += n;
        size -= n;
        i = j + 1;
        inner = 0;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Following a chain

const std::vector<quint32> &CompoundFileData::chainOf(const Entry &e, std::vector<quint32> *scratch) const
{
    // The result refers either to the entry's own chain or to *scratch, so it is valid only until
    // one of them changes.
    if (e.chainLoaded)
        return e.chain;
    // Checked whole when the file was opened, and unchanged since.
    const std::vector<quint32> &table = e.isMini() ? miniFatTable : fatTable;
    // The size fixes the number of links: 1000 bytes take 16 mini sectors, 5000 bytes take 10
    // regular ones. A table that ends sooner yields a shorter list, which the readers then report.
    const quint64 count = divUp(e.size, e.isMini() ? MiniSectorSize : SectorSize);
    scratch->clear();
    scratch->reserve(size_t(count));
    quint32 s = e.start;
    for (quint64 i = 0; i < count && s < table.size(); ++i, s = table[s])
        scratch->push_back(s);
    return *scratch;
}

// Call this before changing e.size: the size decides both which table is followed and how many
// links are taken.
void CompoundFileData::loadChain(Entry &e)
{
    if (e.chainLoaded)
        return;
    std::vector<quint32> chain;
    static_cast<void>(chainOf(e, &chain));
    e.chain = std::move(chain);
    e.chainLoaded = true;
}

// Writes zeros over [from, to) of a chain that already has the room.
bool CompoundFileData::zeroChain(std::vector<quint32> &chain, bool mini, quint64 from, quint64 to, Undo *log)
{
    while (from < to) {
        const quint64 n = std::min(to - from, ZeroChunk);
        // For a regular chain, liveEnd is from, so the rest of the last sector is zeroed as well
        // instead of being copied. In the mini stream only the given range changes, since other
        // streams may follow it.
        const bool ok = mini ? writeMini(chain, from, zeros(), n, log) : writeChain(chain, from, zeros(), n, from, log);
        if (!ok)
            return false;
        from += n;
    }
    return true;
}

} // namespace Cfb
