/*
 * Shows the folders of one QFileSystemModel several times over, once under each top-level entry
 * whose folder they lie in. A proxy index carries a null internal pointer when it is an entry (its
 * row is the entry's number), otherwise a Node that names the entry and the source parent.
 * mapToSource and proxyFor translate between the two models with the help of these Nodes. Each
 * change in the source is announced again for every entry that shows the place, one entry after
 * another, and m_lags corrects the row numbers while some entries have been told and others not.
 * Nodes that are no longer current move to m_staleNodes instead of being freed, since a view may
 * still hold an index that points to them.
 */
#include "ui/foldertreemodel.h"

#include "ui/appicons.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStorageInfo>

#include <algorithm>
#include <cstdlib>

namespace
{

// Mount points of volumes a user keeps files on, as the desktop's file
// dialogs list them: under /media, /run/media or the home folder, and not a
// file system of the system's own (memory, kernel, package images). The
// rest (/boot, /var, /mnt and what the system mounts there) is reached
// through "/".
bool isUserVolume(const QString &mountPoint, const QByteArray &type, const QString &home)
{
    // These names are compared whole with the mounted file system's type, and before the path is
    // looked at: a squashfs image mounted below /media is still left out.
    static const QByteArrayList systemTypes{
        "autofs",   "binfmt_misc", "bpf",     "cgroup",      "cgroup2",   "configfs", "debugfs", "devpts",
        "devtmpfs", "efivarfs",    "fusectl", "fuse.portal", "hugetlbfs", "mqueue",   "nsfs",    "overlay",
        "proc",     "pstore",      "ramfs",   "securityfs",  "squashfs",  "sysfs",    "tmpfs",   "tracefs"};
    if (systemTypes.contains(type))
        return false;
    // The slash at the end of each prefix matters. With home "/home/ann", a volume at
    // "/home/ann/usb" is taken, while "/home/ann2" is not, and neither is "/home/ann" itself,
    // which is an entry already.
    return mountPoint.startsWith(QStringLiteral("/media/")) || mountPoint.startsWith(QStringLiteral("/run/media/"))
        || mountPoint.startsWith(home + u'/');
}

// Brings a path to the one spelling that is used to compare entries: absolute, with no "..",
// doubled or trailing slash. "/home/ann/../bob/" becomes "/home/bob". Symbolic links are not
// resolved, so a link and its target count as two folders.
QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

FolderTreeModel::FolderTreeModel(QObject *parent)
    : QAbstractProxyModel(parent)
    , m_icons(std::make_unique<FolderIconProvider>())
    , m_fileSystem(new QFileSystemModel(this))
{
    m_fileSystem->setObjectName(QStringLiteral("FolderTreeFileSystem"));
    m_fileSystem->setIconProvider(m_icons.get());
    // AllDirs without Files keeps files out of the source altogether, so source rows and folder
    // rows can be matched by number alone.
    m_fileSystem->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_fileSystem->setRootPath(QStringLiteral("/"));
    // The base class takes data, flags and edits to the source through mapToSource, but it does
    // not repeat the source's row and layout changes. The connections below do that.
    QAbstractProxyModel::setSourceModel(m_fileSystem);

    connect(m_fileSystem, &QAbstractItemModel::rowsInserted, this, &FolderTreeModel::sourceRowsInserted);
    connect(m_fileSystem, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &FolderTreeModel::sourceRowsAboutToBeRemoved);
    connect(m_fileSystem, &QAbstractItemModel::rowsRemoved, this, &FolderTreeModel::sourceRowsRemoved);
    connect(m_fileSystem, &QAbstractItemModel::dataChanged, this, &FolderTreeModel::sourceDataChanged);
    connect(m_fileSystem, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &FolderTreeModel::sourceLayoutAboutToBeChanged);
    connect(m_fileSystem, &QAbstractItemModel::layoutChanged, this, &FolderTreeModel::sourceLayoutChanged);
    // A folder model never moves rows; were it to, the views are told the layout changed.
    connect(m_fileSystem, &QAbstractItemModel::rowsAboutToBeMoved, this,
            &FolderTreeModel::sourceLayoutAboutToBeChanged);
    connect(m_fileSystem, &QAbstractItemModel::rowsMoved, this, &FolderTreeModel::sourceLayoutChanged);
    // The reset is opened here and closed in the modelReset handler, so the views ask for nothing
    // while the source is being rebuilt.
    connect(m_fileSystem, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_fileSystem, &QAbstractItemModel::modelReset, this, [this] {
        // The source's reset has made the persistent indexes invalid, so the entries are looked up
        // again by path. The list is copied first because m_rootPaths is refilled in the loop with
        // just the folders that are still found.
        const QStringList folders = m_rootPaths;
        m_rootPaths.clear();
        m_rootIndexes.clear();
        for (auto &entry : m_nodes)
            m_staleNodes.push_back(std::move(entry.second));
        m_nodes.clear();
        for (const QString &folder : folders) {
            const QModelIndex index = m_fileSystem->index(folder);
            if (index.isValid()) {
                m_rootPaths.append(folder);
                m_rootIndexes.append(QPersistentModelIndex(index));
            }
        }
        endResetModel();
    });
}

// As a child object the folder model would be deleted by the QObject destructor, which runs after
// m_icons is gone. Deleting it here also takes it off the list of children, so it is not deleted
// twice.
FolderTreeModel::~FolderTreeModel()
{
    // The folder model goes first: it still asks its icon provider while it is destroyed.
    delete m_fileSystem;
}

QStringList FolderTreeModel::defaultRoots()
{
    const QString home = cleanFolder(QDir::homePath());
    QStringList roots{home};
    QStringList volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString mountPoint = QDir::cleanPath(volume.rootPath());
        // A volume can be mounted at the same point more than once in the list, so the mount point
        // is checked before it is added.
        if (volume.isValid() && isUserVolume(mountPoint, volume.fileSystemType(), home)
            && !volumes.contains(mountPoint))
            volumes.append(mountPoint);
    }
    std::sort(volumes.begin(), volumes.end());
    roots += volumes;
    // "/" comes last, and is added just when the home folder is not "/" itself.
    if (!roots.contains(QStringLiteral("/")))
        roots.append(QStringLiteral("/"));
    return roots;
}

// Replaces all entries within one model reset. An entry's number is its position in both
// m_rootPaths and m_rootIndexes, so the two lists must grow and shrink together. Nodes hold such
// numbers, which is why the old ones are retired before new entries are made.
void FolderTreeModel::setRoots(const QStringList &folders)
{
    beginResetModel();
    m_rootPaths.clear();
    m_rootIndexes.clear();
    for (auto &entry : m_nodes)
        m_staleNodes.push_back(std::move(entry.second));
    m_nodes.clear();
    for (const QString &folder : folders) {
        const QString clean = cleanFolder(folder);
        const QModelIndex index = m_fileSystem->index(clean);
        // A repeated folder is dropped after cleaning, so "/home/ann" and "/home/ann/" give one
        // entry.
        if (!index.isValid() || m_rootPaths.contains(clean))
            continue;
        m_rootPaths.append(clean);
        m_rootIndexes.append(QPersistentModelIndex(index));
    }
    endResetModel();
}

QStringList FolderTreeModel::roots() const
{
    return m_rootPaths;
}

QString FolderTreeModel::filePath(const QModelIndex &index) const
{
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? m_fileSystem->filePath(source) : QString();
}

QModelIndex FolderTreeModel::index(const QString &folder) const
{
    if (folder.isEmpty())
        return QModelIndex();
    // The source finds the folder by path, and mapFromSource then picks the entry. A folder that
    // exists but lies under none of the entries gives an invalid index.
    const QModelIndex source = m_fileSystem->index(cleanFolder(folder));
    return source.isValid() ? mapFromSource(source) : QModelIndex();
}

void FolderTreeModel::setReadOnly(bool readOnly)
{
    m_fileSystem->setReadOnly(readOnly);
}

// Returns the one Node for this entry and source folder, making it on first use. Two indexes of
// the same row are equal only if their internal pointers are equal, so a second live Node for the
// same pair would break comparisons in the views.
FolderTreeModel::Node *FolderTreeModel::nodeFor(int root, const QModelIndex &sourceParent) const
{
    // The source's internal pointer identifies the folder even when its row changes, unlike the
    // index itself. It can be reused after the folder is gone, so a hit counts only if the
    // persistent index still agrees.
    const std::pair<int, const void *> key(root, sourceParent.internalPointer());
    auto found = m_nodes.find(key);
    if (found != m_nodes.end()) {
        if (found->second->sourceParent == sourceParent)
            return found->second.get();
        // The folder it stood for is gone and its memory reused.
        m_staleNodes.push_back(std::move(found->second));
        m_nodes.erase(found);
    }
    auto node = std::make_unique<Node>(Node{root, QPersistentModelIndex(sourceParent)});
    Node *result = node.get();
    m_nodes.emplace(key, std::move(node));
    return result;
}

// Gives the number of the entry an index belongs to. The index must be valid and of this model,
// since its internal pointer is read as a Node.
int FolderTreeModel::rootOf(const QModelIndex &proxyIndex) const
{
    const auto *node = static_cast<const Node *>(proxyIndex.internalPointer());
    return node ? node->root : proxyIndex.row();
}

// Walks from the source folder up to the file system's root and looks for the entry's folder on
// the way. The entry's own folder counts as under it. An entry whose folder has vanished has
// nothing under it.
bool FolderTreeModel::isUnder(int root, const QModelIndex &sourceIndex) const
{
    const QModelIndex top = m_rootIndexes.value(root);
    if (!top.isValid())
        return false;
    for (QModelIndex at = sourceIndex.siblingAtColumn(0); at.isValid(); at = at.parent()) {
        if (at == top)
            return true;
    }
    return false;
}

// Finds the pending row correction for one folder under one entry, or null when its rows match the
// source's. The pointer goes into m_lags, so it must not be kept across a change of that list.
const FolderTreeModel::Lag *FolderTreeModel::lagOf(int root, const QModelIndex &sourceParent) const
{
    for (const Lag &lag : m_lags) {
        if (lag.root == root && lag.sourceParent == sourceParent)
            return &lag;
    }
    return nullptr;
}

// Turns a source folder into its index under the given entry. The callers see to it that the
// folder lies under that entry; it is not checked here. The entry's own folder becomes the
// top-level row, not a child of its real parent.
QModelIndex FolderTreeModel::proxyFor(int root, const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.column() != 0)
        return QModelIndex();
    if (sourceIndex == m_rootIndexes.value(root))
        return createIndex(root, 0, nullptr);
    const QModelIndex sourceParent = sourceIndex.parent();
    int row = sourceIndex.row();
    // With 2 rows inserted at 3 and this entry not yet told, source rows 3 and 4 have no index
    // here, and source row 5 is still row 3. A removal already announced is handled alike, hence
    // the absolute value.
    if (const Lag *lag = lagOf(root, sourceParent)) {
        const int hidden = std::abs(lag->count);
        if (row >= lag->first && row < lag->first + hidden)
            return QModelIndex(); // not shown in this place yet, or no longer
        if (row >= lag->first + hidden)
            row -= hidden;
    }
    return createIndex(row, 0, nodeFor(root, sourceParent));
}

QList<QModelIndex> FolderTreeModel::aliasesOf(const QModelIndex &sourceParent) const
{
    QList<QModelIndex> aliases;
    for (int root = 0; root < m_rootIndexes.size(); ++root) {
        if (isUnder(root, sourceParent))
            aliases.append(proxyFor(root, sourceParent.siblingAtColumn(0)));
    }
    return aliases;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < m_rootIndexes.size() ? createIndex(row, 0, nullptr) : QModelIndex();
    const QModelIndex sourceParent = mapToSource(parent);
    // rowCount already leaves out the rows hidden by a lag, so a row that passes here exists for
    // the views.
    if (!sourceParent.isValid() || row >= rowCount(parent))
        return QModelIndex();
    return createIndex(row, 0, nodeFor(rootOf(parent), sourceParent));
}

// The Node knows the parent folder and the entry, so the way up stays under the same entry: from a
// folder below the home entry it ends there, although the folder also has a place below "/".
QModelIndex FolderTreeModel::parent(const QModelIndex &child) const
{
    const auto *node = child.isValid() ? static_cast<const Node *>(child.internalPointer()) : nullptr;
    if (!node || !node->sourceParent.isValid())
        return QModelIndex();
    return proxyFor(node->root, node->sourceParent);
}

QModelIndex FolderTreeModel::sibling(int row, int column, const QModelIndex &index) const
{
    // Under the same entry as index, not the folder's nearest one.
    return index.isValid() ? this->index(row, column, parent(index)) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_rootIndexes.size());
    const QModelIndex source = mapToSource(parent);
    if (!source.isValid())
        return 0;
    const Lag *lag = lagOf(rootOf(parent), source);
    // Both signs of count subtract: rows just inserted are in the source but not yet shown here,
    // and rows about to go are still in the source but no longer shown. With 7 source rows and a
    // count of 2 or -2, the answer is 5.
    return m_fileSystem->rowCount(source) - (lag ? std::abs(lag->count) : 0);
}

int FolderTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// The source is asked instead of counting rows, because a folder that has not been read yet has no
// rows although it may have subfolders.
bool FolderTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_rootIndexes.isEmpty();
    const QModelIndex source = mapToSource(parent);
    return source.isValid() && m_fileSystem->hasChildren(source);
}

bool FolderTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const QModelIndex source = mapToSource(parent);
    return source.isValid() && m_fileSystem->canFetchMore(source);
}

// Reading a folder through one entry fills it under all entries that show it, since the new rows
// come back through sourceRowsInserted.
void FolderTreeModel::fetchMore(const QModelIndex &parent)
{
    const QModelIndex source = mapToSource(parent);
    if (source.isValid())
        m_fileSystem->fetchMore(source);
}

QVariant FolderTreeModel::data(const QModelIndex &index, int role) const
{
    // A null internal pointer marks an entry, which shows its whole path. Other roles, and the
    // edit role among them, still get the source's value.
    if (index.isValid() && !index.internalPointer() && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return QDir::toNativeSeparators(m_rootPaths.value(index.row()));
    return QAbstractProxyModel::data(index, role);
}

// The reverse of proxyFor. An index whose parent folder has been removed from the source gives an
// invalid index, because the Node's persistent index is then invalid.
QModelIndex FolderTreeModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return QModelIndex();
    const auto *node = static_cast<const Node *>(proxyIndex.internalPointer());
    if (!node)
        return m_rootIndexes.value(proxyIndex.row());
    if (!node->sourceParent.isValid())
        return QModelIndex();
    int row = proxyIndex.row();
    // Rows from the first hidden one on are moved past the hidden block. With 2 rows inserted at 3
    // and not yet shown, row 2 stays 2 and row 3 means source row 5.
    if (const Lag *lag = lagOf(node->root, node->sourceParent); lag && row >= lag->first)
        row += std::abs(lag->count);
    return m_fileSystem->index(row, 0, node->sourceParent);
}

QModelIndex FolderTreeModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    // The entry nearest to the folder: the longest entry path it lies in.
    int best = -1;
    // With the entries "/home/ann" and "/", the folder "/home/ann/docs" lies in both and goes to
    // the first, whose path is longer.
    for (int root = 0; root < m_rootIndexes.size(); ++root) {
        if (isUnder(root, sourceIndex) && (best < 0 || m_rootPaths.at(root).size() > m_rootPaths.at(best).size()))
            best = root;
    }
    return best < 0 ? QModelIndex() : proxyFor(best, sourceIndex.siblingAtColumn(0));
}

// The source has its new rows already when this is called, while the views must see the old count
// until beginInsertRows and the new one after endInsertRows. The lags supply that difference.
void FolderTreeModel::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    // The entries are about to be made again, and the reset that is open covers this insertion
    // too.
    if (m_resetPending)
        return;
    QList<int> roots;
    for (int root = 0; root < m_rootIndexes.size(); ++root) {
        if (isUnder(root, parent))
            roots.append(root);
    }
    // A persistent index is kept because listeners run between the announcements and may cause
    // further changes in the source.
    const QPersistentModelIndex sourceParent(parent.siblingAtColumn(0));
    // All entries get their lag before the first one is told. A view that reacts to the first
    // announcement may ask about the same folder under another entry, and must still find the old
    // rows there.
    for (const int root : std::as_const(roots))
        m_lags.append({root, sourceParent, first, last - first + 1});
    for (const int root : std::as_const(roots)) {
        beginInsertRows(proxyFor(root, sourceParent), first, last);
        // The lag goes between begin and end, so that the rows appear exactly where the views
        // expect them.
        m_lags.erase(std::find_if(m_lags.begin(), m_lags.end(), [root](const Lag &lag) { return lag.root == root; }));
        endInsertRows();
    }
}

// Climbs from each entry's folder to the top and checks whether it, or a folder above it, is one
// of the rows to be removed. For the entry "/media/ann/disk", removing "ann" from "/media" is
// found at the second step.
bool FolderTreeModel::removesAnEntry(const QModelIndex &parent, int first, int last) const
{
    for (const QPersistentModelIndex &top : m_rootIndexes) {
        for (QModelIndex at = top; at.isValid(); at = at.parent()) {
            if (at.parent() == parent && at.row() >= first && at.row() <= last)
                return true;
        }
    }
    return false;
}

// The source still holds the rows here. Each entry announces the removal in full now and hides the
// rows by a negative lag; entries not reached yet go on showing them, which still matches the
// source.
void FolderTreeModel::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (m_resetPending)
        return;
    if (removesAnEntry(parent, first, last)) {
        // A volume unmounted, an entry's folder deleted: the entries are made again.
        m_resetPending = true;
        beginResetModel();
        return;
    }
    const QPersistentModelIndex sourceParent(parent.siblingAtColumn(0));
    for (int root = 0; root < m_rootIndexes.size(); ++root) {
        if (!isUnder(root, parent))
            continue;
        beginRemoveRows(proxyFor(root, sourceParent), first, last);
        // Added between begin and end: the rows must still be there for beginRemoveRows and be
        // gone for endRemoveRows.
        m_lags.append({root, sourceParent, first, -(last - first + 1)});
        endRemoveRows();
    }
}

// Called when the rows have really left the source. Its own row numbers are right from now on, and
// a lag kept any longer would subtract the rows a second time.
void FolderTreeModel::sourceRowsRemoved()
{
    m_lags.clear();
    if (!m_resetPending)
        return;
    m_resetPending = false;
    // Dropping an entry renumbers those after it, so Nodes with the old numbers must not be found
    // again.
    for (auto &entry : m_nodes)
        m_staleNodes.push_back(std::move(entry.second));
    m_nodes.clear();
    // The source has already invalidated the persistent indexes of the removed folders, which
    // tells the lost entries. The loop runs backwards so that removing one does not shift those
    // still to be checked.
    for (int root = int(m_rootIndexes.size()) - 1; root >= 0; --root) {
        if (!m_rootIndexes.at(root).isValid()) {
            m_rootIndexes.removeAt(root);
            m_rootPaths.removeAt(root);
        }
    }
    endResetModel();
}

void FolderTreeModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles)
{
    // This model has just the name column. Changes that begin in a later column of the source,
    // such as size or date, have nothing to show here.
    if (topLeft.column() > 0)
        return;
    for (int root = 0; root < m_rootIndexes.size(); ++root) {
        if (!isUnder(root, topLeft))
            continue;
        const QModelIndex from = proxyFor(root, topLeft);
        const QModelIndex to = proxyFor(root, bottomRight.siblingAtColumn(0));
        // An end of the range can be hidden by a lag under this entry, and then has no index to
        // announce.
        if (from.isValid() && to.isValid())
            emit dataChanged(from, to, roles);
    }
}

void FolderTreeModel::sourceLayoutAboutToBeChanged()
{
    // Emitted before the list is taken, because views make the persistent indexes they want kept
    // in answer to this signal.
    emit layoutAboutToBeChanged();
    m_layoutKept.clear();
    const QModelIndexList kept = persistentIndexList();
    // The entry's number is stored beside the source folder, since the folder alone would not tell
    // under which of its places the index stood.
    for (const QModelIndex &proxy : kept)
        m_layoutKept.append({proxy, rootOf(proxy), QPersistentModelIndex(mapToSource(proxy))});
}

void FolderTreeModel::sourceLayoutChanged()
{
    // The source indexes have followed their folders to the new rows, so each proxy index is
    // worked out again under its old entry. One whose folder is no longer in the source becomes
    // invalid.
    for (const Kept &kept : std::as_const(m_layoutKept))
        changePersistentIndex(kept.proxy, proxyFor(kept.root, kept.source));
    m_layoutKept.clear();
    emit layoutChanged();
}
