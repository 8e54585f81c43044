#pragma once

#include <QString>
#include <QTreeWidget>

#include <functional>

namespace Browse
{
class Catalogue;
}

class CatalogueViewDelegate;

/**
 * The catalogue tree of the main window (TreeNTPath): one node per disk,
 * grouped by drive type, holding one node per catalogue entry. Folder nodes
 * carry their entry index; the window opens them on folderActivated and
 * erases the selected entries on eraseRequested. Disk nodes are drawn as
 * raised buttons that toggle open and shut with one press.
 */
class CatalogueView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CatalogueView(QWidget *parent = nullptr);
    ~CatalogueView() override;

    /** Builds the tree from the catalogue and selects the folder node whose text is currentPath. */
    void rebuild(const Browse::Catalogue &catalogue, const QString &currentPath);

    /** The catalogue index a folder node holds; -1 for a disk node or no node. */
    int entryIndexOf(QTreeWidgetItem *item) const;
    bool isDiskNode(QTreeWidgetItem *item) const;

    /**
     * Drops the folder node of entry index (and its disk node when it is left
     * empty); every node holding a later index moves down by one.
     */
    void removeEntry(int index);

    /** The folder node whose text is text exactly, or nullptr. */
    QTreeWidgetItem *findFolderNode(const QString &text) const;

    /** When set and answering false, the current node and the selection stay as they are. */
    std::function<bool()> changeAllowed;

signals:
    void folderActivated(int entryIndex, const QString &text);
    void eraseRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    void activateItem(QTreeWidgetItem *item);
    void onCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);

    CatalogueViewDelegate *m_delegate = nullptr;
    QString m_lastActivated;
    bool m_rebuilding = false;
};
