#pragma once

#include <QPixmap>
#include <QString>
#include <QTreeWidget>

#include <functional>

namespace Browse
{
class Catalogue;
}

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

    /**
     * When set and answering false, the mouse and the keyboard change neither
     * the current node nor the selection, and nothing is opened or erased; the
     * tree's own rebuild and removal still go ahead.
     */
    std::function<bool()> changeAllowed;

    /**
     * The drive image imageIndex of the disk nodes (Browse::driveImageIndex:
     * fixed 1, network 2, CD-ROM 3, removable 4, other 5), size pixels square.
     */
    static QPixmap driveImage(int imageIndex, int size = 24);

signals:
    void folderActivated(int entryIndex, const QString &text);
    void eraseRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isChangeAllowed() const;
    QTreeWidgetItem *diskNodeUnder(const QPoint &pos) const;
    void activateItem(QTreeWidgetItem *item);
    void onCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void onItemClicked(QTreeWidgetItem *item);

    QString m_lastActivated;
    // Set while the tree itself rebuilds or removes nodes: no signals, no veto.
    bool m_updating = false;
    bool m_inPress = false;
    QTreeWidgetItem *m_activatedInPress = nullptr;
};
