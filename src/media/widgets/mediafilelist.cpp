/*
 * Shows one folder model through two stacked views, an icon or list view and a details view, that
 * share one selection model. Changing the style therefore only arranges and picks the visible
 * view, and the selected files stay selected. Selection changes, by mouse or through selectRows,
 * leave as selectionChanged; selectedRows turns the selected cells back into file rows.
 */
#include "media/widgets/mediafilelist.h"

#include "media/mediafoldermodel.h"

#include <QFileIconProvider>
#include <QHeaderView>
#include <QListView>
#include <QStackedLayout>
#include <QTreeView>

#include <algorithm>

TMediaFileList::TMediaFileList(QWidget *parent)
    : QWidget(parent)
    , m_model(new MediaFolderModel(this))
    , m_selection(new QItemSelectionModel(m_model, this))
    , m_stack(new QStackedLayout(this))
    , m_list(new QListView(this))
    , m_details(new QTreeView(this))
{
    // Static, so it outlives this widget and its model and serves every file list.
    static QFileIconProvider icons;
    m_model->setIconProvider(&icons);
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_details)}) {
        view->setModel(m_model);
        // Must follow setModel, which gives the view a selection model of its own in place of the
        // shared one.
        view->setSelectionModel(m_selection);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setDefaultDropAction(Qt::CopyAction);
    }
    m_list->setObjectName(QStringLiteral("PTShellListIcons"));
    m_details->setObjectName(QStringLiteral("PTShellListDetails"));
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->header()->setStretchLastSection(false);
    m_details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_details);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &TMediaFileList::selectionChanged);
    setViewStyle(vsSmallIcon);
}

void TMediaFileList::setViewStyle(int style)
{
    // A style out of range goes to the nearest one: 7 becomes vsReport (3), -1 becomes vsIcon (0).
    m_style = std::clamp(style, int(vsIcon), int(vsReport));
    switch (m_style) {
    case vsIcon:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(32, 32));
        m_list->setGridSize(QSize(96, 64));
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setMovement(QListView::Static);
        m_list->setResizeMode(QListView::Adjust);
        m_list->setWordWrap(true);
        break;
    case vsSmallIcon:
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        // A grid size once set outlasts the change of view mode; the empty size drops the 96 x 64
        // cells of vsIcon.
        m_list->setGridSize(QSize());
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setResizeMode(QListView::Adjust);
        break;
    case vsList:
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        m_list->setGridSize(QSize());
        // The flow is what sets this style apart from vsSmallIcon: files run down a column, then
        // wrap into the next.
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        m_list->setResizeMode(QListView::Adjust);
        break;
    case vsReport:
        break;
    }
    m_stack->setCurrentWidget(m_style == vsReport ? static_cast<QWidget *>(m_details) : m_list);
}

QAbstractItemView *TMediaFileList::currentView() const
{
    return m_style == vsReport ? static_cast<QAbstractItemView *>(m_details) : m_list;
}

QList<int> TMediaFileList::selectedRows() const
{
    QList<int> rows;
    // A click in the icon views selects the name column only, in the details view every column.
    const QModelIndexList indexes = m_selection->selectedIndexes();
    // Rows 4 and 1 selected in the details view may come as 4, 4, 1, 1; the result is 1, 4.
    for (const QModelIndex &index : indexes) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TMediaFileList::selectRows(const QList<int> &rows)
{
    // Whole rows are gathered first and set in one step that replaces the old selection. Rows the
    // model lacks are skipped; an empty list clears the selection.
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.isValid())
            selection.select(index, m_model->index(row, MediaFolderModel::ColumnCount - 1));
    }
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
}
