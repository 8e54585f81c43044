// Removing many records at once. One deletion after another costs a move of
// every later line each time, so half of a storage of a million records
// would take minutes; these remove them all in one pass over the lines.

#include "thumbs/thumbstorage.h"

#include <QHash>

#include <algorithm>
#include <functional>

void ThumbStorage::countStreamUserAt(int index, int delta)
{
    if (m_streamUsersKnown)
        countUserOfStream(m_records.field(index, ThumbRecord::StreamName), delta);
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

QHash<QString, int> ThumbStorage::usersOfStreams(const QList<int> &indices) const
{
    QHash<QString, int> users;
    for (const int index : indices) {
        const QString name = m_records.field(index, ThumbRecord::StreamName).toLower();
        if (ThumbRecord::hasStream(name))
            users.insert(name, m_streamUsersKnown ? m_streamUsers.value(name) : 0);
    }
    if (m_streamUsersKnown || users.isEmpty())
        return users;
    // One pass over the records, reading their stream field as bytes: an
    // ASCII name is lower-cased in place, any other decoded as streamUsers()
    // decodes it. No string is made for a record whose stream is not wanted.
    QHash<QByteArray, int *> wanted;
    for (auto it = users.begin(); it != users.end(); ++it)
        wanted.insert(it.key().toUtf8(), &it.value());
    QByteArray lower;
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const QByteArrayView bytes = m_records.utf8Field(i, ThumbRecord::StreamName);
        lower.resize(bytes.size());
        bool ascii = true;
        for (qsizetype k = 0; k < bytes.size() && ascii; ++k) {
            const char c = bytes[k];
            ascii = (uchar(c) & 0x80) == 0;
            lower[k] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
        if (!ascii)
            lower = QString::fromUtf8(bytes).toLower().toUtf8();
        if (int *count = wanted.value(lower))
            ++*count;
    }
    return users;
}

bool ThumbStorage::deleteThumbnails(QList<int> indices, QList<int> *kept, QStringList *reasons)
{
    if (!checkWritable() || !checkIndices(&indices))
        return false;
    // From the highest index down, as one deletion after another would go:
    // each record's stream users are counted off at once, so that a stream
    // named by several of them goes with the last one. The streams are then
    // destroyed in one call, in that order, and the lines removed together;
    // the file is the one the deletions one by one would leave. Only the
    // users of the streams concerned are counted.
    QHash<QString, int> users = usersOfStreams(indices);
    std::vector<qsizetype> removed; // highest first
    std::vector<int> destroying; // the records whose stream goes, highest first
    QStringList names;
    removed.reserve(size_t(indices.size()));
    for (const int index : std::as_const(indices)) {
        const QString name = m_records.field(index, ThumbRecord::StreamName);
        const auto count = users.find(name.toLower());
        Cfb::ElementType type;
        if (count != users.end() && count.value()-- <= 1 && m_thumbs.hasElement(name, &type)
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
