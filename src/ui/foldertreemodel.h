#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class FolderIconProvider;
class QFileSystemModel;

/**
 * The folder tree of the main window: the folders of the file system under
 * a few top-level entries, as the desktop's own file dialogs start: the
 * user's home, the mounted volumes, then "/". Each entry holds the whole
 * tree below its folder, so a folder can be reached from more than one
 * entry (the home folder also lies under "/"); index(path) gives the one
 * under the nearest entry. One column: the folders' names (the entries show
 * their whole path).
 *
 * The folders are read by a QFileSystemModel (fileSystem()), in the
 * background; its changes reach every place a folder is shown.
 */
class FolderTreeModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit FolderTreeModel(QObject *parent = nullptr);
    ~FolderTreeModel() override;

    /// The user's home, the mount points of the mounted volumes a user
    /// keeps files on (under /media, /run/media or the home, no memory or
    /// kernel file system), and "/".
    static QStringList defaultRoots();

    /// The top-level entries, in order; folders that do not exist are left out.
    void setRoots(const QStringList &folders);
    QStringList roots() const;

    QFileSystemModel *fileSystem() const { return m_fileSystem; }

    /// The folder of index; empty for none.
    QString filePath(const QModelIndex &index) const;
    /// The row of folder under the entry nearest to it (the longest entry
    /// path it lies in); invalid when it is not a folder the tree shows.
    QModelIndex index(const QString &folder) const;
    /// Folder names can be edited in place while false (the tree's rename).
    void setReadOnly(bool readOnly);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    // The children of one source folder as seen under one entry: the
    // internal pointer of their indexes. Nodes live as long as the model,
    // so that no index ever points at freed memory.
    struct Node {
        int root;
        QPersistentModelIndex sourceParent;
    };

    Node *nodeFor(int root, const QModelIndex &sourceParent) const;
    int rootOf(const QModelIndex &proxyIndex) const;
    bool isUnder(int root, const QModelIndex &sourceIndex) const;
    QModelIndex proxyFor(int root, const QModelIndex &sourceIndex) const;
    /// The entries whose tree shows sourceParent's children, each with its index of sourceParent.
    QList<QModelIndex> aliasesOf(const QModelIndex &sourceParent) const;

    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved();
    /** True when a removal takes an entry's folder (or a folder above it) away. */
    bool removesAnEntry(const QModelIndex &parent, int first, int last) const;
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void sourceLayoutAboutToBeChanged();
    void sourceLayoutChanged();

    // The program's folder icons: the desktop's would read the start of
    // files to guess their type, which blocks on a named pipe.
    std::unique_ptr<FolderIconProvider> m_icons;
    QFileSystemModel *m_fileSystem;
    QStringList m_rootPaths;
    QList<QPersistentModelIndex> m_rootIndexes;
    mutable std::map<std::pair<int, const void *>, std::unique_ptr<Node>> m_nodes;
    mutable std::vector<std::unique_ptr<Node>> m_staleNodes;
    // The folder model changes once for every place a folder is shown, and
    // each place is told in turn: while it has not been told, its rows are
    // those before the change (count rows at first hidden after an
    // insertion, or still shown before a removal).
    struct Lag {
        int root;
        QPersistentModelIndex sourceParent;
        int first;
        int count; ///< > 0: rows inserted and not yet shown; < 0: rows removed and already gone
    };
    QList<Lag> m_lags;
    const Lag *lagOf(int root, const QModelIndex &sourceParent) const;
    bool m_resetPending = false;
    // Across a layout change: each persistent index with its entry and its folder.
    struct Kept {
        QModelIndex proxy;
        int root;
        QPersistentModelIndex source;
    };
    QList<Kept> m_layoutKept;
};
