/*
 * Keeps an ordered list of paths with one selected row and presents them to Qt views as a flat
 * list model. An edit is announced through the base class's row, data or reset signals, then
 * m_selected is put right, then entriesChanged closes the change. Drops end in the same methods: a
 * row dragged within the list is selected and moved, while paths from outside are filtered and
 * inserted.
 */
#include "media/mediaplaylist.h"

#include "media/audiocdtracks.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace
{
const QString RowMimeType = QStringLiteral("application/x-vistello-playlist-row");
}

QString MediaPlaylist::fileListMimeType()
{
    return QStringLiteral("application/x-vistello-media-files");
}

void MediaPlaylist::setSelected(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectedChanged(index);
}

void MediaPlaylist::append(const QString &path)
{
    insert(count(), {path});
}

void MediaPlaylist::insert(int index, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (index < 0 || index > count())
        index = count();
    // The last row is inclusive: three paths at index 1 announce rows 1 to 3.
    beginInsertRows({}, index, index + int(paths.size()) - 1);
    for (int i = 0; i < paths.size(); ++i)
        m_entries.insert(index + i, paths[i]);
    endInsertRows();
    // Entries at or after index have moved down, so the selection follows its entry: selected 2
    // with three paths inserted at 1 becomes 5. With nothing selected, -1 is below any index and
    // stays.
    if (m_selected >= index) {
        m_selected += int(paths.size());
        emit selectedChanged(m_selected);
    }
    emit entriesChanged();
}

void MediaPlaylist::removeSelected()
{
    if (m_selected < 0)
        return;
    const int row = m_selected;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
    m_selected = -1;
    emit selectedChanged(-1);
    emit entriesChanged();
}

// Both rows must exist, which the two callers check first. dataChanged wants the upper row first,
// hence min and max.
void MediaPlaylist::swap(int a, int b)
{
    m_entries.swapItemsAt(a, b);
    emit dataChanged(index(std::min(a, b)), index(std::max(a, b)));
}

void MediaPlaylist::moveSelectedDown()
{
    if (m_selected < 0 || m_selected >= count() - 1)
        return;
    swap(m_selected, m_selected + 1);
    setSelected(m_selected + 1);
    emit entriesChanged();
}

void MediaPlaylist::moveSelectedUp()
{
    if (m_selected <= 0)
        return;
    swap(m_selected, m_selected - 1);
    setSelected(m_selected - 1);
    emit entriesChanged();
}

void MediaPlaylist::moveSelectedTo(int target)
{
    if (m_selected < 0)
        return;
    if (target < 0 || target >= count())
        target = count() - 1;
    if (target == m_selected)
        return;
    beginResetModel();
    m_entries.move(m_selected, target);
    endResetModel();
    m_selected = -1; // the reset cleared the view's selection: say it again
    setSelected(target);
    emit entriesChanged();
}

void MediaPlaylist::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
    m_selected = -1;
    emit selectedChanged(-1);
    emit entriesChanged();
}

int MediaPlaylist::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MediaPlaylist::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_entries[index.row()];
    return {};
}

Qt::ItemFlags MediaPlaylist::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the entries; without the drop flag there,
    // views would refuse drops between rows or on an empty list.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList MediaPlaylist::mimeTypes() const
{
    return {RowMimeType, fileListMimeType()};
}

QMimeData *MediaPlaylist::mimeData(const QModelIndexList &indexes) const
{
    // Without an index there is nothing to drag. Otherwise only the first one counts, and its row
    // travels as decimal text that dropMimeData parses back.
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(RowMimeType, QByteArray::number(indexes.first().row()));
    return data;
}

Qt::DropActions MediaPlaylist::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// Drags out of the playlist are copies, so that the view never deletes the
// dragged entry itself: the move is done here, in one step.
Qt::DropActions MediaPlaylist::supportedDragActions() const
{
    return Qt::CopyAction;
}

bool MediaPlaylist::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    return data && (data->hasFormat(RowMimeType) || data->hasFormat(fileListMimeType()));
}

bool MediaPlaylist::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                 const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // Dropped on an entry: that entry's place; between entries: the row Qt gives; elsewhere: the end.
    const int target = parent.isValid() ? parent.row() : row;
    if (data->hasFormat(RowMimeType)) {
        bool ok = false;
        const int from = data->data(RowMimeType).toInt(&ok);
        if (!ok || from < 0 || from >= count())
            return false;
        // moveSelectedTo works on the selection, so the dragged entry is selected first and stays
        // selected at its new place, even when it is dropped on itself.
        setSelected(from);
        moveSelectedTo(target >= count() ? -1 : target);
        return true;
    }
    QStringList paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        // Web links give an empty local path and are left out, as are folders. CD tracks are asked
        // about separately.
        if (!path.isEmpty() && (QFileInfo(path).isFile() || AudioCdTracks::IsTrackFile(path)))
            paths.append(path);
    }
    // A target of -1 makes insert append, and an empty list makes it return without signals.
    insert(target, paths);
    return true;
}
