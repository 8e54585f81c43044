#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QStringList>

class QAbstractFileIconProvider;

/**
 * The viewer's file list: the files of one folder that match the chosen
 * masks ("*.wav;*.mid", compared without regard to case), hidden files
 * included and folders left out (the tree shows those), kept up to date as
 * files come and go. A drive or image holding an audio CD lists its tracks
 * as "TrackNN.cda". Columns: name, size, type, date.
 */
class MediaFolderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };

    explicit MediaFolderModel(QObject *parent = nullptr);

    QString folder() const { return m_folder; }
    /** Lists folder (a folder, a CD drive or a disc image); an empty list for anything else. */
    void setFolder(const QString &folder);
    QString masks() const { return m_masks; }
    void setMasks(const QString &masks);
    void setIconProvider(const QAbstractFileIconProvider *provider) { m_icons = provider; }
    /** Reads the folder again. */
    void refresh();

    /** The full path of row's file: the folder, "/" and the name. */
    QString filePath(int row) const;
    QString fileName(int row) const;
    int rowOf(const QString &fileName) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    void listed();

private:
    struct Entry {
        QString name;
        qint64 size = -1;
        QDateTime modified;
        bool track = false;
    };
    bool matches(const QString &name) const;

    QString m_folder;
    QString m_masks = QStringLiteral("*.*");
    QList<Entry> m_entries;
    QFileSystemWatcher m_watcher;
    const QAbstractFileIconProvider *m_icons = nullptr;
};
