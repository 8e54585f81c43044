// The grid's removal of many thumbnails at once: one pass over the records
// of its storage, however many go.

#include "thumbs/stgthumbgrd.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <functional>

// Copies the records about to go, has the storage delete them in one call, then works from the
// copies to clean the picture cache and tell listeners, and last fits the grid to the new count.
Q_DECLARE_LOGGING_CATEGORY(lcStgGrid)

bool TStorageThumbGrid::DeleteThumbnails(QList<int> indices, QList<int> *kept, QStringList *reasons)
{
    // Duplicates must be adjacent for unique() to drop them: 2, 5, 2 becomes 5, 2.
    std::sort(indices.begin(), indices.end(), std::greater<int>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    QList<ThumbRecord> records;
    for (const int index : std::as_const(indices))
        records.append(m_storage->record(index));
    QList<int> stayed;
    const int before = m_storage->recordCount();
    const bool all = m_storage->deleteThumbnails(indices, &stayed, reasons);
    if (!all)
        qCWarning(lcStgGrid) << "deleting" << stayed.size() << "thumbnails failed:" << m_storage->errorString();
    const QSet<int> keptSet(stayed.begin(), stayed.end());
    // An unchanged count skips the loop, so nothing is announced.
    for (qsizetype i = 0; i < indices.size() && m_storage->recordCount() != before; ++i) {
        const ThumbRecord &record = records.at(i);
        if (keptSet.contains(indices.at(i)))
            continue;
        // A stream still in the storage keeps its cached picture.
        if (record.hasStream() && !m_storage->hasThumbnailStream(record.streamName()))
            m_pictures.removeStream(record.streamName());
        emit OnThumbDeleted(record.imagePath(), record.field(ThumbRecord::FileDateTime));
    }
    if (kept)
        kept->append(stayed);
    // Under a locked layout the limit may only shrink: 10 stays 10 with 50 records left.
    m_limit = m_layoutLocked ? std::min(m_limit, m_storage->recordCount()) : m_storage->recordCount();
    if (!m_layoutLocked)
        UpdateLayout();
    viewport()->update();
    return all;
}
