/*
 * A one-column tree without a header that leaves mouse, key and selection handling to QTreeWidget
 * and answers its node queries with fixed values.
 */
#include "app/catalogueview.h"

#include "browse/catalogue.h"

#include <QKeyEvent>
#include <QMouseEvent>

CatalogueView::CatalogueView(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
}

CatalogueView::~CatalogueView() = default;

void CatalogueView::rebuild(const Browse::Catalogue &, const QString &)
{
}

// A negative index means no entry, so callers must test for it before they use it on the
// catalogue.
int CatalogueView::entryIndexOf(QTreeWidgetItem *) const
{
    return -1;
}

// With this answer, a caller that filters disk nodes out of a selection keeps all of it.
bool CatalogueView::isDiskNode(QTreeWidgetItem *) const
{
    return false;
}

void CatalogueView::removeEntry(int)
{
}

QTreeWidgetItem *CatalogueView::findFolderNode(const QString &) const
{
    return nullptr;
}

void CatalogueView::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
}

void CatalogueView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeWidget::mouseMoveEvent(event);
}

void CatalogueView::keyPressEvent(QKeyEvent *event)
{
    QTreeWidget::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags CatalogueView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    return QTreeWidget::selectionCommand(index, event);
}

void CatalogueView::activateItem(QTreeWidgetItem *)
{
}

void CatalogueView::onCurrentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *)
{
}
