#pragma once

#include <QAbstractListModel>
#include <QStringList>

/**
 * The viewer's playlist: one file path per entry and the selected entry
 * (-1 when none), which is the one being played while the playlist plays.
 * The list view shows it; drags within it move an entry, drops from the
 * viewer's file list insert files. It knows nothing of playing.
 */
class MediaPlaylist : public QAbstractListModel
{
    Q_OBJECT
public:
    /** The MIME type marking a drag from the viewer's file list (its URLs are the files). */
    static QString fileListMimeType();

    using QAbstractListModel::QAbstractListModel;

    const QStringList &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    QString entry(int index) const { return m_entries.value(index); }
    int selected() const { return m_selected; }
    void setSelected(int index);

    void append(const QString &path);
    /** Inserts paths before index (at the end when index is out of range), in order. */
    void insert(int index, const QStringList &paths);
    /** The selected entry deleted; nothing when none is selected. */
    void removeSelected();
    /** The selected entry swapped with the next; it stays selected. */
    void moveSelectedDown();
    /** The selected entry swapped with the previous; it stays selected. */
    void moveSelectedUp();
    /** The selected entry moved to index (to the last place when index is out of range); it stays selected. */
    void moveSelectedTo(int index);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    void selectedChanged(int index);
    /** Entries were added, removed or moved. */
    void entriesChanged();

private:
    void swap(int a, int b);

    QStringList m_entries;
    int m_selected = -1;
};
