/*
 * Shows the catalogue as a two-level tree, disks above their folders, and turns clicks and key
 * moves into requests to open a folder or erase entries. rebuild fills the tree from a Catalogue,
 * and folder nodes carry the entry's index, which removeEntry renumbers when an entry goes. Mouse
 * and keyboard input passes through isChangeAllowed, then reaches activateItem by a change of
 * current item or by a click, and activateItem emits the signal. Three members tie these routes
 * together: m_updating silences changes made by code, m_lastActivated stops a folder being
 * reopened, and m_activatedInPress keeps one click from acting twice.
 */
#include "browse/widgets/catalogueview.h"

#include "browse/catalogue.h"
#include "browse/cataloguetree.h"
#include "platform/volumes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>

namespace
{

constexpr int RowHeight = 20;
constexpr int Indentation = 15;
constexpr int DriveImageSize = 24;
constexpr int ImageLeft = 4;
constexpr int TextGap = 8;

// Folder nodes keep their entry index here; disk nodes hold -1 and their drive type.
constexpr int EntryIndexRole = Qt::UserRole;
// Set on disk nodes only; the delegate reads it to pick the drive image.
constexpr int DriveTypeRole = Qt::UserRole + 1;

// Matches anywhere in the path and in any letter case, so "/data/Recycled/old" counts.
// activateItem asks for erasing instead of opening such a folder.
bool isRecycledText(const QString &text)
{
    return text.toUpper().contains(QLatin1String("RECYCLED"));
}

// Each channel is clamped because QColor becomes invalid outside 0 to 255: 240 shifted by 40 gives
// 255, and 30 shifted by -64 gives 0.
QColor shifted(const QColor &colour, int delta)
{
    const auto channel = [delta](int value) { return std::clamp(value + delta, 0, 255); };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()));
}

// "/media" for "/media/cdrom/photos/": what still names an absent disk's place.
QString topLevelPath(const QString &folder)
{
    // The search starts at 1 to step over the leading slash. For "/media/cdrom/photos/" it finds
    // 6, and the first six characters are "/media".
    const int end = folder.indexOf(u'/', 1);
    // With no second slash, as in "/photos", the answer is the root "/". Text that doesn't begin
    // with a slash, the empty string included, comes back unchanged.
    if (!folder.startsWith(u'/') || end < 0)
        return folder.startsWith(u'/') ? QStringLiteral("/") : folder;
    return folder.left(end);
}

// The disk's first entry stands for its place, and a disk without entries is looked up with an
// empty folder. A disk "Photos" that isn't mounted, with its first folder in "/media/cdrom/",
// reads "Photos [/media]".
QString diskNodeText(const Browse::CatalogueDisk &disk, const Browse::Catalogue &catalogue)
{
    const QString folder = disk.entries.isEmpty() ? QString() : catalogue.entry(disk.entries.first()).folder;
    const Platform::VolumeInfo volume = Platform::volumeTable().volumeFor(folder);
    // Another disk in the same place is not this one: name the place, not that disk's mount.
    const bool mounted = volume.isValid() && volume.serial.compare(disk.diskSerial, Qt::CaseInsensitive) == 0;
    const QString place = mounted ? volume.mountPoint : topLevelPath(folder);
    return disk.volumeName + QStringLiteral(" [") + place + u']';
}

} // namespace

/** Draws disk nodes as buttons with their drive image; folder nodes as usual. */
class CatalogueViewDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is fixed whatever the font or the 24-pixel icon size asks for;
    // setUniformRowHeights in the constructor relies on equal rows.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(RowHeight);
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Folder nodes hold an index of 0 or more, so a negative value marks a disk node.
        if (index.data(EntryIndexRole).toInt() >= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect rect = option.rect;
        const QColor face = option.palette.color(QPalette::Button);
        painter->save();
        painter->setClipRect(rect);
        painter->fillRect(rect, face);

        // The images are drawn for 24 pixels; a row of 20 shows them as large as it can.
        const int imageSize = std::min(DriveImageSize, rect.height() - 2);
        const int imageIndex = Browse::driveImageIndex(index.data(DriveTypeRole).toInt());
        const QPoint imageAt(rect.left() + ImageLeft, rect.top() + (rect.height() - imageSize) / 2);
        painter->drawPixmap(imageAt, CatalogueView::driveImage(imageIndex, imageSize));

        // In a row of 20 the image is 18 pixels, so the text begins 4 + 18 + 8 = 30 pixels from
        // the row's left edge. Longer text is cut with an ellipsis; the tooltip has it whole.
        const QRect textRect = rect.adjusted(ImageLeft + imageSize + TextGap, 0, -2, 0);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::ButtonText));
        const QString text
            = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

        // Swapping the light and dark edges makes a selected disk look pressed in. Since
        // mousePressEvent ties expansion to selection, the pressed look goes with an open node
        // after a click.
        const bool sunken = option.state.testFlag(QStyle::State_Selected);
        const QColor lighter = shifted(face, 40);
        const QColor darker = shifted(face, -64);
        const QColor topLeft = sunken ? darker : lighter;
        const QColor bottomRight = sunken ? lighter : darker;
        painter->setPen(topLeft);
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->setPen(bottomRight);
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->restore();
    }
};

CatalogueView::CatalogueView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeNTPath"));
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIndentation(Indentation);
    setUniformRowHeights(true);
    setIconSize(QSize(DriveImageSize, DriveImageSize));
    // Without tracking, moves would arrive only while a button is held, and the hand cursor of
    // mouseMoveEvent wouldn't follow the pointer.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // A view doesn't take ownership of its delegate, so the parent is what deletes it.
    setItemDelegate(new CatalogueViewDelegate(this));

    connect(this, &QTreeWidget::currentItemChanged, this, &CatalogueView::onCurrentItemChanged);
    connect(this, &QTreeWidget::itemClicked, this, &CatalogueView::onItemClicked);
}

CatalogueView::~CatalogueView() = default;

// Changes made by rebuild and removeEntry pass even when the callback would refuse, and an unset
// callback allows everything.
bool CatalogueView::isChangeAllowed() const
{
    return m_updating || !changeAllowed || changeAllowed();
}

void CatalogueView::rebuild(const Browse::Catalogue &catalogue, const QString &currentPath)
{
    // Selecting the current folder below emits currentItemChanged; while this flag is set,
    // onCurrentItemChanged ignores it, so filling the tree opens nothing.
    m_updating = true;
    setUpdatesEnabled(false);
    clear();
    // clear has deleted the items, so a pointer kept from an earlier press would dangle.
    m_activatedInPress = nullptr;
    const QList<Browse::CatalogueDisk> disks = Browse::catalogueTreeDisks(catalogue);
    for (const Browse::CatalogueDisk &disk : disks) {
        auto *diskItem = new QTreeWidgetItem(this);
        const QString text = diskNodeText(disk, catalogue);
        diskItem->setText(0, text);
        diskItem->setToolTip(0, text);
        diskItem->setData(0, EntryIndexRole, -1);
        diskItem->setData(0, DriveTypeRole, disk.driveType);
        for (int index : disk.entries) {
            auto *folderItem = new QTreeWidgetItem(diskItem);
            const QString folder = catalogue.entry(index).folder;
            folderItem->setText(0, folder);
            folderItem->setToolTip(0, folder);
            folderItem->setData(0, EntryIndexRole, index);
        }
    }
    if (!currentPath.isEmpty()) {
        if (QTreeWidgetItem *item = findFolderNode(currentPath)) {
            setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item);
        }
    }
    // Set even when no node has this path. Making the shown folder current later then doesn't open
    // it again, though a click on it still does.
    m_lastActivated = currentPath;
    setUpdatesEnabled(true);
    m_updating = false;
}

int CatalogueView::entryIndexOf(QTreeWidgetItem *item) const
{
    return item ? item->data(0, EntryIndexRole).toInt() : -1;
}

bool CatalogueView::isDiskNode(QTreeWidgetItem *item) const
{
    return item && !item->parent() && item->data(0, EntryIndexRole).toInt() < 0;
}

// Takes the catalogue index as it was before the removal. Only the first node with that index
// goes; the others get their new number from entryIndexAfterRemoval, so that later activations
// name the right entry.
void CatalogueView::removeEntry(int index)
{
    m_updating = true;
    QTreeWidgetItem *removed = nullptr;
    for (int d = 0; d < topLevelItemCount(); ++d) {
        QTreeWidgetItem *disk = topLevelItem(d);
        for (int f = 0; f < disk->childCount(); ++f) {
            QTreeWidgetItem *folder = disk->child(f);
            const int entry = entryIndexOf(folder);
            if (entry == index && !removed)
                removed = folder;
            else
                folder->setData(0, EntryIndexRole, Browse::entryIndexAfterRemoval(entry, index));
        }
    }
    // Deletion waits until the loops are done, because they walk the children by position. It may
    // also move the current item, which m_updating keeps from opening another folder.
    if (removed) {
        if (m_activatedInPress == removed)
            m_activatedInPress = nullptr;
        QTreeWidgetItem *disk = removed->parent();
        delete removed;
        // A disk node lives only as long as it has folders.
        if (disk && disk->childCount() == 0)
            delete disk;
    }
    m_updating = false;
}

// Compares the whole text exactly, case included, and returns the first match in tree order, or
// null.
QTreeWidgetItem *CatalogueView::findFolderNode(const QString &text) const
{
    for (int d = 0; d < topLevelItemCount(); ++d) {
        QTreeWidgetItem *disk = topLevelItem(d);
        for (int f = 0; f < disk->childCount(); ++f) {
            if (disk->child(f)->text(0) == text)
                return disk->child(f);
        }
    }
    return nullptr;
}

// Takes viewport coordinates. Null over a folder, over empty space and over the expand arrow.
QTreeWidgetItem *CatalogueView::diskNodeUnder(const QPoint &pos) const
{
    QTreeWidgetItem *item = itemAt(pos);
    if (!isDiskNode(item))
        return nullptr;
    // Left of the item's rectangle lies its expand arrow, which keeps its own behaviour.
    if (pos.x() < visualItemRect(item).left())
        return nullptr;
    return item;
}

void CatalogueView::mousePressEvent(QMouseEvent *event)
{
    if (!isChangeAllowed()) {
        event->accept();
        return;
    }
    if (QTreeWidgetItem *disk
        = event->button() == Qt::LeftButton ? diskNodeUnder(event->position().toPoint()) : nullptr) {
        event->accept();
        // Expansion follows the new selection state, not its own: the first press selects and
        // opens, the next deselects and closes. The base class isn't called, so the current item
        // stays and other selected nodes remain selected.
        disk->setSelected(!disk->isSelected());
        disk->setExpanded(disk->isSelected());
        return;
    }
    // The base class changes the current item inside this call, which runs activateItem. The flag
    // tells it that a click on the same node will follow on release.
    m_inPress = true;
    m_activatedInPress = nullptr;
    QTreeWidget::mousePressEvent(event);
    m_inPress = false;
}

void CatalogueView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isChangeAllowed()) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CatalogueView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!isChangeAllowed()) {
        event->accept();
        return;
    }
    // The first press already toggled a disk node; the second must not toggle it back by expanding.
    if (diskNodeUnder(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

// The cursor is set before the permission check, so it stays right during long work; plain
// hovering is never refused.
void CatalogueView::mouseMoveEvent(QMouseEvent *event)
{
    if (diskNodeUnder(event->position().toPoint()))
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    // Moving with a button held drags a selection.
    if (event->buttons() != Qt::NoButton && !isChangeAllowed()) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CatalogueView::keyPressEvent(QKeyEvent *event)
{
    // Refused keys go on to the window, which sees Escape during long work;
    // erasing entries meanwhile would pull storages from under the work.
    if (!isChangeAllowed()) {
        event->ignore();
        return;
    }
    // Delete with a modifier, such as Shift, goes to the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit eraseRequested();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CatalogueView::activateItem(QTreeWidgetItem *item)
{
    if (!item || isDiskNode(item) || !isChangeAllowed())
        return;
    const QString text = item->text(0);
    // Recorded before either signal: if a handler removes the node or rebuilds the tree, those
    // methods clear the pointer again. It's recorded only during a press, since a node opened by
    // arrow key must still answer its next click.
    if (m_inPress)
        m_activatedInPress = item;
    if (isRecycledText(text)) {
        emit eraseRequested();
        return;
    }
    // Stored before the signal, so a rebuild in a handler has the last word on this value.
    m_lastActivated = text;
    emit folderActivated(entryIndexOf(item), text);
}

// Going by key from a folder to its disk node and back doesn't reopen the folder, because disk
// nodes leave m_lastActivated alone.
void CatalogueView::onCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    if (m_updating || !current || current->text(0) == m_lastActivated)
        return;
    activateItem(current);
}

void CatalogueView::onItemClicked(QTreeWidgetItem *item)
{
    // A press that made the node current has opened it already.
    if (m_updating || item == m_activatedInPress) {
        m_activatedInPress = nullptr;
        return;
    }
    // Reached when the press didn't activate the node, as on the folder already current: clicking
    // it opens it again.
    activateItem(item);
}

// Draws a new pixmap at each call. Shapes are laid out on a 24-unit square and scaled: at size 18
// the factor is 0.75, so the 19-wide box becomes 14.25 pixels.
QPixmap CatalogueView::driveImage(int imageIndex, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    const QColor outline(60, 60, 60);
    p.setPen(QPen(outline, 1));

    // A drive box with its light: the shape that fixed, network and other drives share.
    const auto driveBox = [&p](const QRectF &box, const QColor &body, const QColor &light) {
        p.setBrush(body);
        p.drawRoundedRect(box, 1.5, 1.5);
        p.setBrush(light);
        p.drawRect(QRectF(box.right() - 4, box.bottom() - 3, 2, 1.5));
    };

    switch (imageIndex) {
    case 1: // fixed disk
        driveBox(QRectF(2.5, 7.5, 19, 9), QColor(190, 190, 190), QColor(40, 200, 40));
        break;
    case 2: { // network drive: the box on a cable
        // The box sits 4 units higher than the fixed disk's, leaving room for the cable below it.
        driveBox(QRectF(2.5, 3.5, 19, 9), QColor(190, 190, 190), QColor(40, 200, 40));
        p.setPen(QPen(QColor(40, 90, 200), 2));
        p.drawLine(QPointF(12, 13), QPointF(12, 19));
        p.drawLine(QPointF(3, 20), QPointF(21, 20));
        break;
    }
    case 3: { // CD-ROM
        QRadialGradient shine(QPointF(9, 9), 12);
        shine.setColorAt(0, QColor(250, 250, 255));
        shine.setColorAt(0.5, QColor(200, 210, 230));
        shine.setColorAt(1, QColor(170, 160, 210));
        p.setBrush(shine);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
        break;
    }
    case 4: { // removable disk: a stick with its plug
        p.setBrush(QColor(70, 110, 190));
        p.drawRoundedRect(QRectF(2.5, 7.5, 14, 9), 1.5, 1.5);
        p.setBrush(QColor(210, 210, 210));
        p.drawRect(QRectF(16.5, 9.5, 5, 5));
        break;
    }
    default: { // any other drive type
        driveBox(QRectF(2.5, 7.5, 19, 9), QColor(220, 200, 150), QColor(220, 60, 40));
        p.setPen(outline);
        QFont font = p.font();
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        // The text area is 15 wide and ends at 17.5, just where the light begins, so the mark
        // doesn't cover it.
        p.drawText(QRectF(2.5, 7.5, 15, 9), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
    return pixmap;
}
