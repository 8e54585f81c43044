/*
 * Applies thumbnail changes to an open storage and keeps a list of selection flags in step with
 * the record indices. A removal goes to the storage first and the flags are shifted afterwards, so
 * a record the storage kept also keeps its flag. The opener holds one storage at a time: open()
 * finishes the one before and hands out a target that refers to the new one, and finish() destroys
 * that target and closes the storage.
 */
#include "fileops/changetarget.h"

#include <QFileInfo>
#include <QSet>

namespace FileOps
{

StorageChangeTarget::StorageChangeTarget(ThumbStorage &storage, const ThumbMakingOptions &making)
    : m_storage(storage), m_making(making)
{
    m_making.jobs = 1;
}

bool StorageChangeTarget::isSelected(int index) const
{
    // The flag list may be shorter than the record list; an index past its end reads as not
    // selected.
    return index >= 0 && index < m_selected.size() && m_selected.at(index);
}

void StorageChangeTarget::setSelected(int index, bool selected)
{
    if (index < 0 || index >= m_storage.recordCount())
        return;
    if (m_selected.size() < m_storage.recordCount())
        m_selected.resize(m_storage.recordCount(), false);
    m_selected[index] = selected;
}

bool StorageChangeTarget::deleteThumbnail(int index)
{
    if (!m_storage.deleteThumbnail(index)) {
        m_error = m_storage.errorString();
        return false;
    }
    // The flags follow the records they belong to.
    if (index < m_selected.size())
        m_selected.removeAt(index);
    return true;
}

bool StorageChangeTarget::deleteThumbnails(const QList<int> &indices, QList<int> *kept, QStringList *reasons)
{
    QList<int> stayed;
    const int before = m_storage.recordCount();
    const bool all = m_storage.deleteThumbnails(indices, &stayed, reasons);
    if (!all)
        m_error = m_storage.errorString();
    // Flags are shifted after a partial failure too, since some records may have gone. An
    // unchanged record count means there is nothing to shift.
    if (m_storage.recordCount() != before && !m_selected.isEmpty()) {
        // The flags follow their records: those of the removed ones go, in one pass.
        const QSet<int> keptSet(stayed.begin(), stayed.end());
        QList<bool> gone(before, false);
        // Both lists hold indices from before the removal. With five records, 1 and 3 asked for
        // and 3 kept, just gone[1] is set.
        for (const int index : indices) {
            if (index >= 0 && index < before && !keptSet.contains(index))
                gone[index] = true;
        }
        // The remaining flags are packed to the front in place: with record 1 of five gone, the
        // flags of 0, 2, 3 and 4 end at 0, 1, 2 and 3.
        qsizetype next = 0;
        for (qsizetype i = 0; i < m_selected.size(); ++i) {
            if (i >= before || !gone.at(i))
                m_selected[next++] = m_selected.at(i);
        }
        m_selected.resize(next);
    }
    if (kept)
        kept->append(stayed);
    return all;
}

bool StorageChangeTarget::addFileThumbnail(const QString &path, const QStringList &userFields)
{
    ThumbMakingOptions making = m_making;
    // Done on a copy of the options, so that what is read for this file's folder does not carry
    // over to the next file.
    making.readDiskOf(QFileInfo(path).absolutePath());
    ThumbMakerHost host;
    ThumbMaker maker(m_storage, host, making);
    if (!maker.addFileThumbnail(path, userFields)) {
        m_error = maker.errorString();
        return false;
    }
    return true;
}

QList<int> StorageChangeTarget::selectedIndices() const
{
    QList<int> indices;
    for (int i = 0; i < m_selected.size() && i < m_storage.recordCount(); ++i) {
        if (m_selected.at(i))
            indices.append(i);
    }
    return indices;
}

void StorageChangeTarget::selectImages(const QStringList &paths)
{
    const QSet<QString> wanted(paths.begin(), paths.end());
    m_selected = QList<bool>(m_storage.recordCount(), false);
    for (int i = 0; i < m_storage.recordCount(); ++i)
        m_selected[i] = wanted.contains(m_storage.recordField(i, ThumbRecord::ImagePath));
}

StorageSourceOpener::StorageSourceOpener(const ThumbMakingOptions &making) : m_making(making)
{
}

StorageSourceOpener::~StorageSourceOpener()
{
    static_cast<void>(finish());
}

ChangeTarget *StorageSourceOpener::open(const QString &path)
{
    static_cast<void>(finish());
    auto storage = std::make_unique<ThumbStorage>();
    if (!storage->open(path)) {
        m_error = storage->errorString();
        return nullptr;
    }
    m_storage = std::move(storage);
    m_target = std::make_unique<StorageChangeTarget>(*m_storage, m_making);
    return m_target.get();
}

bool StorageSourceOpener::finish()
{
    // The target holds a reference to the storage, so it must go first.
    m_target.reset();
    if (!m_storage)
        return true;
    const bool saved = m_storage->close();
    // The message has to be taken before the storage it comes from is destroyed.
    if (!saved)
        m_error = m_storage->errorString();
    m_storage.reset();
    return saved;
}

} // namespace FileOps
