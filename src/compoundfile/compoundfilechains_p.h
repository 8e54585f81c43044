#pragma once

#include <QtGlobal>

#include <vector>

namespace Cfb
{

/**
 * The check of a whole load: who owns each sector (or each mini sector) of
 * the file. A sector may belong to one chain only, so every walk is bounded
 * by the number of sectors and loops and cross-links end as errors. A chain
 * that fails claims nothing, so that a salvaging load can still give its
 * sectors to the chain that really owns them.
 */
class ChainClaims
{
public:
    static constexpr quint64 Unbounded = ~quint64(0);
    static constexpr quint8 TableSector = 1; // the tables and the directory
    static constexpr quint8 DataSector = 2; // streams and the mini stream

    explicit ChainClaims(size_t count) : m_owner(count, 0) { }

    size_t size() const { return m_owner.size(); }
    quint8 owner(quint32 s) const { return m_owner[s]; }
    void setOwner(quint32 s, quint8 mark) { m_owner[s] = mark; }
    /** Claims one sector for the tables; false when out of range or taken. */
    bool claim(quint32 s);
    /**
     * Walks a chain through table into *out, claiming every link for the
     * tables; stops after wanted links, or at the end of the chain when
     * wanted is Unbounded.
     */
    bool walk(quint32 start, quint64 wanted, const std::vector<quint32> &table, std::vector<quint32> *out);
    /** The same check for a stream's chain, which is not kept: its links are marked mark. */
    bool claimLinks(quint32 start, quint64 wanted, const std::vector<quint32> &table, quint8 mark);

private:
    std::vector<quint8> m_owner;
};

} // namespace Cfb
