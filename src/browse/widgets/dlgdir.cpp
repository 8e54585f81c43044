/*
 * Lets the user walk the folder tree and pick several folders at once. Each change of folder goes
 * through setCurrentFolder(), which settles on an existing folder, keeps it in m_folder and then
 * brings the views, the address box and the Up button into line with it. The icon list and the
 * details tree share one file-system model and one selection model, so selectedPaths() needs to
 * ask only the list view. createModel() has to run before the first setCurrentFolder(); refresh()
 * repeats that pair to read the disk afresh.
 */
#include "browse/widgets/dlgdir.h"

#include "platform/volumes.h"
#include "ui/appicons.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Absolute and clean, without a final "/" except for the root itself.
QString cleanFolder(const QString &folder)
{
    // A relative path is taken from the working directory. The ".." parts are then cut from the
    // text alone, so "/home/a/.." becomes "/home" without following a symbolic link at "a".
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// The folder itself when it exists, else its nearest existing parent, else the root.
QString existingFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("/");
    QString path = cleanFolder(folder);
    // With only "/data" on disk, "/data/gone/deep" climbs to "/data/gone" and then to "/data". The
    // path of a plain file fails isDir() too and yields the folder that holds it. The test for "/"
    // ends the climb at the top.
    while (!QFileInfo(path).isDir() && path != QLatin1String("/"))
        path = cleanFolder(path + QStringLiteral("/.."));
    return path;
}

} // namespace

TFormDlgDir::TFormDlgDir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDlgDir"));
    resize(600, 420);

    m_address = new QComboBox(this);
    m_address->setObjectName(QStringLiteral("ComboBoxAddress"));
    m_address->setEditable(true);
    // Typed text must not become an entry by itself: the entries come from fillAddressBox() alone,
    // which also gives each one the path that the handler below reads back as item data.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setMaxVisibleItems(16);
    m_address->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // activated comes from a choice by the user, not from setCurrentIndex(), so the refill done
    // inside setCurrentFolder() does not call back here.
    connect(m_address, &QComboBox::activated, this,
            [this](int index) { setCurrentFolder(m_address->itemData(index).toString()); });
    connect(m_address->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString typed = m_address->lineEdit()->text();
        // Tested here because setCurrentFolder() would quietly open the nearest existing parent of
        // a mistyped path. Refilling the box instead puts the current folder back in the edit line
        // and leaves the view where it was.
        if (QFileInfo(typed).isDir())
            setCurrentFolder(typed);
        else
            fillAddressBox();
    });

    const auto toolButton = [this](const char *name, QStyle::StandardPixmap icon) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        return button;
    };
    m_upButton = toolButton("ToolButtonUp", QStyle::SP_FileDialogToParent);
    connect(m_upButton, &QToolButton::clicked, this, &TFormDlgDir::goUp);

    m_viewGroup = new QButtonGroup(this);
    m_viewGroup->setExclusive(true);
    // Both arrays are indexed by ViewMode, so their order must follow the enumerators. The same
    // number becomes the button's id in the group, which lets idClicked hand the mode straight to
    // setViewMode().
    const char *viewNames[] = {"ToolButtonLargeIcons", "ToolButtonSmallIcons", "ToolButtonList", "ToolButtonDetails"};
    const QStyle::StandardPixmap viewIcons[] = {QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView,
                                                QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView};
    for (int mode = LargeIcons; mode <= Details; ++mode) {
        m_viewButtons[mode] = toolButton(viewNames[mode], viewIcons[mode]);
        m_viewButtons[mode]->setCheckable(true);
        m_viewGroup->addButton(m_viewButtons[mode], mode);
    }
    m_viewButtons[LargeIcons]->setChecked(true);
    // idClicked answers clicks only; the setChecked() call in setViewMode() therefore does not
    // come back through this connection.
    connect(m_viewGroup, &QButtonGroup::idClicked, this, &TFormDlgDir::setViewMode);

    m_refreshButton = toolButton("ToolButtonRefresh", QStyle::SP_BrowserReload);
    connect(m_refreshButton, &QToolButton::clicked, this, &TFormDlgDir::refresh);

    auto *topBar = new QHBoxLayout;
    topBar->addWidget(m_address, 1);
    topBar->addWidget(m_upButton);
    for (QToolButton *button : m_viewButtons)
        topBar->addWidget(button);
    topBar->addWidget(m_refreshButton);

    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("ListViewFolders"));
    m_detailsView = new QTreeView(this);
    m_detailsView->setObjectName(QStringLiteral("DetailsViewFolders"));
    m_detailsView->setRootIsDecorated(false);
    // The tree stays a flat table of the current folder: a double click enters a folder through
    // enterFolder() instead of unfolding it in place.
    m_detailsView->setItemsExpandable(false);
    m_detailsView->setSortingEnabled(false);
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_listView), static_cast<QAbstractItemView *>(m_detailsView)}) {
        // Both views get the same selection rules because they work on one shared selection.
        // Whole-row selection makes the details view select an index for each column, which
        // selectedPaths() filters out again.
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setDragEnabled(false);
        connect(view, &QAbstractItemView::doubleClicked, this, &TFormDlgDir::enterFolder);
    }
    m_views = new QStackedWidget(this);
    // activeView() casts the current page without a check, so each page added here must be an item
    // view.
    m_views->addWidget(m_listView);
    m_views->addWidget(m_detailsView);

    auto *buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(QDialogButtonBox::Ok);
    m_okButton->setObjectName(QStringLiteral("ButtonOK"));
    m_cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancelButton->setObjectName(QStringLiteral("ButtonCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topBar);
    layout->addWidget(m_views, 1);
    layout->addWidget(buttons);

    // These calls need the widgets built above, and their order counts: showRoot(), reached
    // through setCurrentFolder(), uses the model and the shared selection that createModel() sets
    // up.
    createModel();
    setViewMode(LargeIcons);
    setCurrentFolder(QStringLiteral("/"));
    retranslate();
}

TFormDlgDir::~TFormDlgDir() = default;

void TFormDlgDir::createModel()
{
    // The old model is kept until both views show the new one and is deleted last. On the first
    // call it is null, and deleting null does nothing.
    QFileSystemModel *old = m_model;
    m_model = new QFileSystemModel(this);
    m_model->setObjectName(QStringLiteral("FolderModel"));
    m_model->setReadOnly(true);
    // The program's own folder icons: the desktop may have no icon theme.
    static FolderIconProvider folderIcons;
    // The model does not own its icon provider, so the provider is static: it outlives each model
    // that refresh() replaces and serves all dialogs.
    m_model->setIconProvider(&folderIcons);
    // Folders (and, where a system has them, drives) only: a disk scan picks no files.
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    // A symbolic link keeps its own path in the model, so selectedPaths() returns the link as the
    // user sees it and not its target.
    m_model->setResolveSymlinks(false);
    m_listView->setModel(m_model);
    m_detailsView->setModel(m_model);
    // One selection for both views, so switching views keeps what was picked. (The
    // selection models of the old model go with it.)
    QItemSelectionModel *unused = m_detailsView->selectionModel();
    // setModel() has just given each view a selection model of its own. The details view takes
    // over the list's, and its own, now without a user, is deleted by hand since the view does not
    // do so.
    m_detailsView->setSelectionModel(m_listView->selectionModel());
    delete unused;
    m_model->sort(0, Qt::AscendingOrder);
    delete old;
}

void TFormDlgDir::showRoot()
{
    // setRootPath() returns the index of the folder at once, while the model reads the contents in
    // the background; rows may still arrive after this method returns.
    const QModelIndex root = m_model->setRootPath(m_folder);
    m_listView->setRootIndex(root);
    m_detailsView->setRootIndex(root);
    // The selection model spans the whole file system, so rows picked in the previous folder would
    // otherwise stay selected out of sight.
    m_listView->selectionModel()->clear();
}

void TFormDlgDir::setStartFolder(const QString &folder)
{
    setCurrentFolder(folder);
}

QString TFormDlgDir::currentFolder() const
{
    return m_folder;
}

void TFormDlgDir::setCurrentFolder(const QString &folder)
{
    // m_folder holds only the cleaned form. The comparisons with "/" here and in goUp(), and the
    // search for the folder in fillAddressBox(), rely on that.
    m_folder = existingFolder(folder);
    showRoot();
    fillAddressBox();
    m_upButton->setEnabled(m_folder != QLatin1String("/"));
}

QStringList TFormDlgDir::selectedPaths() const
{
    const QModelIndex root = m_listView->rootIndex();
    QModelIndexList rows;
    // A row selected in the details view arrives once per column; keeping column 0 gives one path
    // per folder. The parent test keeps to direct children of the shown folder, which also makes
    // the row numbers comparable for the sort.
    for (const QModelIndex &index : m_listView->selectionModel()->selectedIndexes()) {
        if (index.column() == 0 && index.parent() == root)
            rows.append(index);
    }
    // Selected indexes come in no useful order: picking the third folder and then the first still
    // returns the first one first. With nothing selected the result is empty; the current folder
    // is not put in its place.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex &index : rows)
        paths.append(cleanFolder(m_model->filePath(index)));
    return paths;
}

void TFormDlgDir::setViewMode(int mode)
{
    if (mode == Details) {
        m_views->setCurrentWidget(m_detailsView);
        m_detailsView->header()->resizeSection(0, 260);
    } else {
        m_views->setCurrentWidget(m_listView);
        const int iconSize = mode == LargeIcons ? 32 : 16;
        m_listView->setIconSize(QSize(iconSize, iconSize));
        m_listView->setViewMode(mode == LargeIcons ? QListView::IconMode : QListView::ListMode);
        // Small icons run along the rows, the list down the columns, as in a file manager.
        m_listView->setFlow(mode == List ? QListView::TopToBottom : QListView::LeftToRight);
        m_listView->setWrapping(true);
        m_listView->setResizeMode(QListView::Adjust);
        m_listView->setMovement(QListView::Static);
        // An empty QSize switches the grid off, so small icons and the list take the size of their
        // items. Large icons get cells of 96 by 64 for a 32-pixel icon and its wrapped name.
        m_listView->setGridSize(mode == LargeIcons ? QSize(96, 64) : QSize());
        m_listView->setWordWrap(mode == LargeIcons);
        // Uniform sizes let the view measure one item for all, which holds for one-line names but
        // not for names that wrap over several lines.
        m_listView->setUniformItemSizes(mode != LargeIcons);
    }
    // Matters when the mode is set from code; after a click the button is already checked. The
    // group is exclusive, so checking one button releases the other.
    if (QAbstractButton *button = m_viewGroup->button(mode); button && !button->isChecked())
        button->setChecked(true);
}

void TFormDlgDir::goUp()
{
    // The added "/.." is resolved by existingFolder(): "/home/a/.." becomes "/home", or a folder
    // higher up if that one has gone.
    if (m_folder != QLatin1String("/"))
        setCurrentFolder(m_folder + QStringLiteral("/.."));
}

void TFormDlgDir::refresh()
{
    // The file-system model reads a folder once; a new model reads everything again.
    createModel();
    // Points the new model at the same folder. If it has been deleted meanwhile, the nearest
    // remaining parent opens; the selection is lost in either case.
    setCurrentFolder(m_folder);
}

void TFormDlgDir::enterFolder(const QModelIndex &index)
{
    if (index.isValid() && m_model->isDir(index))
        setCurrentFolder(m_model->filePath(index));
}

void TFormDlgDir::fillAddressBox()
{
    // Root and home come first, then mount points not yet listed, then the current folder if it is
    // still absent. With home "/home/a", a volume at "/media/usb" and "/home/a/pics" open, the box
    // holds "/", "/home/a", "/media/usb" and "/home/a/pics", the last with the open-folder icon.
    QStringList places{QStringLiteral("/"), cleanFolder(QDir::homePath())};
    for (const Platform::VolumeInfo &volume : Platform::volumeTable().volumes()) {
        if (!places.contains(volume.mountPoint))
            places.append(volume.mountPoint);
    }
    const bool known = places.contains(m_folder);
    if (!known)
        places.append(m_folder);

    // Clearing and refilling pass through states where no entry or a wrong one is current; blocked
    // signals keep these from being announced.
    const QSignalBlocker blocker(m_address);
    m_address->clear();
    for (const QString &place : places)
        m_address->addItem(
            style()->standardIcon(place == m_folder && !known ? QStyle::SP_DirOpenIcon : QStyle::SP_DriveHDIcon), place,
            place);
    // The folder is certain to be found, because it was appended above when no other place matched
    // it.
    m_address->setCurrentIndex(int(places.indexOf(m_folder)));
}

void TFormDlgDir::retranslate()
{
    // Texts set here follow the language: the constructor calls this once and changeEvent() again
    // on each LanguageChange.
    m_upButton->setToolTip(tr("Monter d'un niveau"));
    m_viewButtons[LargeIcons]->setToolTip(tr("Grandes icônes"));
    m_viewButtons[SmallIcons]->setToolTip(tr("Petites icônes"));
    m_viewButtons[List]->setToolTip(tr("Liste"));
    m_viewButtons[Details]->setToolTip(tr("Détails"));
    m_refreshButton->setToolTip(tr("Actualiser"));
    m_okButton->setText(tr("OK"));
    m_cancelButton->setText(tr("Annuler"));
}

QAbstractItemView *TFormDlgDir::activeView() const
{
    return static_cast<QAbstractItemView *>(m_views->currentWidget());
}

void TFormDlgDir::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TFormDlgDir::showEvent(QShowEvent *event)
{
    // Without a parent there is no window to be placed over, so the dialog is centred on the part
    // of the primary screen that panels leave free. This happens on each show, not just the first.
    if (!parentWidget()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
    // Puts the keyboard in the folder list, so that arrow keys and type-ahead work there rather
    // than in the address box.
    activeView()->setFocus();
}
