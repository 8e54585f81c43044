/*
 * Lists the files of a folder, or the audio tracks of a disc, as a table to drag from. refresh()
 * rebuilds m_entries from m_folder and m_masks; setFolder(), setMasks() and the watcher's signal
 * lead to it, and the other methods read the list it left. A row number therefore holds only until
 * the next refresh: to keep its place, a caller remembers the file name and looks it up again with
 * rowOf().
 */
#include "media/mediafoldermodel.h"

#include "media/audiocdtracks.h"
#include "media/mediaplaylist.h"
#include "platform/audiocd.h"
#include "util/kovexstrutil.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

MediaFolderModel::MediaFolderModel(QObject *parent) : QAbstractTableModel(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &MediaFolderModel::refresh);
}

void MediaFolderModel::setFolder(const QString &folder)
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_folder = folder;
    // Only a directory is watched; a disc is listed again when the folder or the masks are set, or
    // on a call of refresh().
    if (QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    refresh();
}

void MediaFolderModel::setMasks(const QString &masks)
{
    m_masks = masks;
    refresh();
}

bool MediaFolderModel::matches(const QString &name) const
{
    // Masks are parted by semicolons and one match is enough; without a mask no file is listed.
    const QStringList masks = m_masks.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return std::any_of(masks.begin(), masks.end(), [&name](const QString &mask) {
        // "*.*" is every file, those without an extension too, as the desktop reads it.
        return mask == QLatin1String("*.*") || mask == QLatin1String("*")
            || KovexStrUtil::MatchesMask(name, mask.trimmed(), false);
    });
}

void MediaFolderModel::refresh()
{
    // The reset encloses the whole change, so views drop their old indexes and do not work on a
    // half-filled list.
    beginResetModel();
    m_entries.clear();
    const QFileInfo info(m_folder);
    if (info.isDir()) {
        const QFileInfoList files = QDir(m_folder).entryInfoList(
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &file : files) {
            if (matches(file.fileName()))
                m_entries.append(Entry{file.fileName(), file.size(), file.lastModified(), false});
        }
    } else if (Platform::AudioCd::isDiscSource(m_folder)) {
        const QStringList tracks = AudioCdTracks::TrackFileNames(m_folder);
        for (const QString &track : tracks) {
            // Size -1 and a null date mark what is not known of a track; data() shows both as
            // blank.
            if (matches(track))
                m_entries.append(Entry{track, -1, {}, true});
        }
    }
    endResetModel();
    // Sent once the reset has ended, so that receivers find the new rows.
    emit listed();
}

QString MediaFolderModel::filePath(int row) const
{
    if (row < 0 || row >= m_entries.size())
        return {};
    QString folder = m_folder;
    // The root folder already ends in a slash. For a track the result is the path that
    // AudioCdTracks::DiscOfTrackPath() takes apart.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + m_entries[row].name;
}

QString MediaFolderModel::fileName(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries[row].name : QString();
}

int MediaFolderModel::rowOf(const QString &fileName) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == fileName)
            return i;
    }
    return -1;
}

int MediaFolderModel::rowCount(const QModelIndex &parent) const
{
    // The cells of a table have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int MediaFolderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MediaFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case NameColumn:
            return e.name;
        case SizeColumn:
            return e.size < 0 ? QString() : QLocale().formattedDataSize(e.size);
        case TypeColumn:
            // Only what follows the last dot: a.tar.gz shows GZ, a name without a dot nothing.
            return e.track ? tr("Piste audio") : QFileInfo(e.name).suffix().toUpper();
        case DateColumn:
            return e.modified.isValid() ? QLocale().toString(e.modified, QLocale::ShortFormat) : QString();
        }
    }
    // No icon is given until m_icons is set. A track has no file to take an icon from, so it gets
    // the drive's.
    if (role == Qt::DecorationRole && index.column() == NameColumn && m_icons) {
        if (e.track)
            return m_icons->icon(QAbstractFileIconProvider::Drive);
        return m_icons->icon(QFileInfo(filePath(index.row())));
    }
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant MediaFolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return tr("Nom");
    case SizeColumn:
        return tr("Taille");
    case TypeColumn:
        return tr("Type");
    case DateColumn:
        return tr("Modifié");
    }
    return {};
}

Qt::ItemFlags MediaFolderModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList MediaFolderModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), MediaPlaylist::fileListMimeType()};
}

QMimeData *MediaFolderModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        // A selected row can come as one index for each column, but is to give a single URL.
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // The indexes may come in the order of selection; sorting restores the order shown.
    std::sort(rows.begin(), rows.end());
    QList<QUrl> urls;
    for (int row : rows)
        urls.append(QUrl::fromLocalFile(filePath(row)));
    // The new object passes to the caller. The URLs carry the paths; the second format adds only
    // its name, without bytes.
    auto *data = new QMimeData;
    data->setUrls(urls);
    data->setData(MediaPlaylist::fileListMimeType(), QByteArray());
    return data;
}

Qt::DropActions MediaFolderModel::supportedDragActions() const
{
    // Only a copy is offered, so a drop target is not invited to move the files away.
    return Qt::CopyAction;
}
