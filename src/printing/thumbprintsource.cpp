/*
 * Serves records, selection flags and pictures straight from an open storage, which is held by
 * reference and must outlive the source. Only the look and the selection are kept here, the latter
 * as one flag per record.
 */
#include "printing/thumbprintsource.h"

#include "thumbs/thumbpicture.h"
#include "thumbs/thumbstorage.h"

StoragePrintSource::StoragePrintSource(const ThumbStorage &storage, ThumbPrintLook look)
    : m_storage(storage), m_look(look)
{
}

void StoragePrintSource::setSelection(const QList<int> &indexes)
{
    // Starts with all flags clear, so a new list replaces the former selection. The flags are
    // sized by the record count at this moment; indexes outside it are passed over and duplicates
    // do no harm.
    m_selected.fill(false, m_storage.recordCount());
    for (int index : indexes) {
        if (index >= 0 && index < m_selected.size())
            m_selected[index] = true;
    }
}

int StoragePrintSource::RecordCount() const
{
    return m_storage.recordCount();
}

ThumbRecord StoragePrintSource::Record(int index) const
{
    return m_storage.record(index);
}

bool StoragePrintSource::Selected(int index) const
{
    return index >= 0 && index < m_selected.size() && m_selected.at(index);
}

QImage StoragePrintSource::Picture(int index) const
{
    const QString streamName = m_storage.record(index).streamName();
    if (!ThumbRecord::hasStream(streamName))
        return QImage();
    QByteArray bytes;
    if (!m_storage.readThumbnailStream(streamName, &bytes))
        return QImage();
    return ThumbPicture::decode(bytes, streamName);
}

QString StoragePrintSource::StorageFileName() const
{
    return m_storage.path();
}
