// Removing many records at once. One deletion after another costs a move of
// every later line each time, so half of a storage of a million records
// would take minutes; these remove them all in one pass over the lines.

#include "thumbs/thumbstorage.h"

#include <algorithm>
#include <functional>

void ThumbStorage::countStreamUserAt(int index, int delta)
{
    if (!m_streamUsersKnown)
        return;
    const QString name = m_records.field(index, ThumbRecord::StreamName).toLower();
    if (!ThumbRecord::hasStream(name))
        return;
    const int users = m_streamUsers.value(name) + delta;
    if (users > 0)
        m_streamUsers.insert(name, users);
    else
        m_streamUsers.remove(name);
}

void ThumbStorage::removeLines(const std::vector<qsizetype> &indices)
{
    if (indices.empty())
        return;
    m_records.removeSorted(indices);
    if (!m_recordListBuilt)
        return;
    qsizetype kept = indices.front();
    size_t next = 0;
    for (qsizetype i = kept; i < m_recordList.size(); ++i) {
        if (next < indices.size() && indices[next] == i) {
            ++next;
            continue;
        }
        m_recordList[kept++] = std::move(m_recordList[i]);
    }
    m_recordList.resize(kept);
}

bool ThumbStorage::checkIndices(QList<int> *indices) const
{
    std::sort(indices->begin(), indices->end(), std::greater<int>());
    indices->erase(std::unique(indices->begin(), indices->end()), indices->end());
    return indices->isEmpty() || (checkIndex(indices->front()) && checkIndex(indices->back()));
}

bool ThumbStorage::removeRecords(QList<int> indices)
{
    if (!checkWritable() || !checkIndices(&indices))
        return false;
    std::vector<qsizetype> removed;
    removed.reserve(size_t(indices.size()));
    for (auto it = indices.crbegin(); it != indices.crend(); ++it) {
        countStreamUserAt(*it, -1);
        removed.push_back(*it);
    }
    removeLines(removed);
    if (!removed.empty())
        m_modified = true;
    return true;
}

bool ThumbStorage::deleteThumbnails(QList<int> indices, QList<int> *kept, QStringList *reasons)
{
    if (!checkWritable() || !checkIndices(&indices))
        return false;
    // From the highest index down, as one deletion after another would go:
    // each record's stream users are counted off at once, so that a stream
    // named by several of them goes with the last one. The streams are then
    // destroyed in one call, in that order, and the lines removed together;
    // the file is the one the deletions one by one would leave.
    std::vector<qsizetype> removed; // highest first
    std::vector<int> destroying; // the records whose stream goes, highest first
    QStringList names;
    removed.reserve(size_t(indices.size()));
    for (const int index : std::as_const(indices)) {
        const QString name = m_records.field(index, ThumbRecord::StreamName);
        Cfb::ElementType type;
        if (ThumbRecord::hasStream(name) && streamUsers(name) <= 1 && m_thumbs.hasElement(name, &type)
            && type == Cfb::ElementType::Stream) {
            destroying.push_back(index);
            names << name;
        } else {
            removed.push_back(index);
        }
        countStreamUserAt(index, -1);
    }
    bool ok = true;
    if (!names.isEmpty() && !m_thumbs.destroyElements(names)) {
        // Nothing was destroyed: those records stay, their streams counted again.
        ok = false;
        for (size_t k = 0; k < destroying.size(); ++k) {
            countStreamUserAt(destroying[k], +1);
            failStorage(tr("impossible de supprimer le flux de vignette %1").arg(names[qsizetype(k)]));
            if (kept)
                kept->append(destroying[k]);
            if (reasons)
                reasons->append(m_error);
        }
        destroying.clear();
    }
    removed.insert(removed.end(), destroying.begin(), destroying.end());
    std::sort(removed.begin(), removed.end());
    removeLines(removed);
    if (!removed.empty())
        m_modified = true;
    if (!ok)
        return fail(m_errorKind, m_error);
    return true;
}
