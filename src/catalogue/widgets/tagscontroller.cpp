/*
 * Links the tag pane and the tag dialog to the window's grid. Values flow one way through
 * validClicked() or EditSelectionTags(), which both end in the member ApplyTagsToSelection(); that
 * one checks the grid, starts a long operation, rewrites the selected records and reports.
 * ShowThumbInfo() goes the other way and fills the pane from a record. The pane's widgets may be
 * null, so they are tested before use.
 */
#include "catalogue/widgets/tagscontroller.h"

#include "catalogue/widgets/selectorkeywordform.h"
#include "fileops/widgets/gridchangetarget.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/longoperation.h"
#include "ui/windowcontext.h"

#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>

Q_LOGGING_CATEGORY(lcTagsWindow, "vistello.catalogue.window")

namespace Catalogue
{

namespace
{

// Indices come out in ascending order: with records 1 and 3 of five selected, {1, 3}.
QList<int> selectedIndices(FileOps::GridChangeTarget &target)
{
    QList<int> indices;
    const int count = target.storage().recordCount();
    for (int i = 0; i < count; ++i) {
        if (target.isSelected(i))
            indices.append(i);
    }
    return indices;
}

} // namespace

TagsController::TagsController(WindowContext &window, const TagPaneViews &views, const KnownTagsAccess &known,
                               QObject *parent)
    : QObject(parent), m_window(window), m_views(views), m_known(known)
{
    if (m_views.MemoDescription)
        limitDescription(m_views.MemoDescription);
}

// A null grid is ruled out first, which makes the calls after it possible. A running operation
// refuses every grid, not just its own.
bool TagsController::gridReady(TStorageThumbGrid *grid) const
{
    return grid && grid->Active() && !grid->LayoutLocked() && !m_window.operations().running();
}

void TagsController::pickClicked(bool isCategory)
{
    PickCategoryOrKeyword(m_views.TextListBoxAssignedCategories, m_views.TextListBoxAssignedKeywords, isCategory,
                          m_known, hooks, m_window.dialogParent());
}

void TagsController::removeCategoryClicked()
{
    if (m_views.TextListBoxAssignedCategories)
        removeFocusedEntry(m_views.TextListBoxAssignedCategories);
}

void TagsController::removeKeywordClicked()
{
    if (m_views.TextListBoxAssignedKeywords)
        removeFocusedEntry(m_views.TextListBoxAssignedKeywords);
}

void TagsController::validClicked()
{
    // All three widgets are required: the call replaces all three fields, so a missing one could
    // not simply be left out.
    if (!m_views.TextListBoxAssignedCategories || !m_views.TextListBoxAssignedKeywords || !m_views.MemoDescription)
        return;
    ApplyTagsToSelection(m_window.activeGrid(),
                         {assignedEntries(m_views.TextListBoxAssignedCategories),
                          assignedEntries(m_views.TextListBoxAssignedKeywords),
                          m_views.MemoDescription->toPlainText()});
}

bool TagsController::ApplyTagsToSelection(TStorageThumbGrid *grid, const TagValues &values)
{
    if (!gridReady(grid))
        return false;
    // A local that lives until the function returns, so it still exists while gridChanged() is
    // emitted.
    const LongOperation running(m_window.operations(), LongOperations::Working, grid);
    if (!running.started())
        return false;
    FileOps::GridChangeTarget target(*grid);
    const QList<int> indices = selectedIndices(target);
    if (indices.isEmpty())
        return false;
    // Tags are never made into thumbnails: the opener's making options do not matter.
    FileOps::StorageSourceOpener opener{ThumbMakingOptions()};
    FileOps::WindowChangeHost host(m_window, m_views.gauge);
    // The namespace must be spelled out: inside the class the plain name finds the member
    // function, which hides this one.
    const ApplyTagsResult result = Catalogue::ApplyTagsToSelection(target, indices, values, &opener, &host);
    if (result.status == TagsStatus::StorageError || !result.changes.errors.isEmpty())
        m_window.showMessage(QMessageBox::Warning, result.errorString);
    // A source that could not be opened is only logged; by itself it does not change the status
    // returned.
    for (const QString &source : result.changes.unopenedSources)
        qCInfo(lcTagsWindow) << "source storage" << source << "could not be opened; its tags were not changed";
    // Depends on the grid's own records alone, so it is emitted even when a source storage
    // reported an error.
    if (result.changed > 0)
        emit gridChanged();
    return result.status == TagsStatus::Ok;
}

void TagsController::EditSelectionTags(TStorageThumbGrid *grid)
{
    if (!gridReady(grid) || grid->LastSelected() < 0)
        return;
    FileOps::GridChangeTarget target(*grid);
    const TagEditStart start = EditSelectionStart(grid->Storage(), selectedIndices(target), grid->LastSelected());
    TSelectorKeywordForm form(start, m_known, hooks, m_window.dialogParent());
    // When set, runSelector takes the place of the modal exec() and its result decides.
    const bool accepted = runSelector ? runSelector(form) : form.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    ApplyTagsToSelection(m_window.activeGrid(), form.values());
    // Refills the pane from the record, whether or not the tags were applied.
    ShowThumbInfo(grid, grid->LastSelected());
}

// Fills the pane only when the active grid has exactly one thumbnail selected; otherwise the pane
// keeps what it shows.
void TagsController::ShowThumbInfo(TStorageThumbGrid *grid, int index)
{
    TStorageThumbGrid *active = m_window.activeGrid();
    if (!grid || !grid->Active() || !active || active->SelCount() != 1 || active->LastSelected() < 0)
        return;
    const ThumbStorage &storage = active->Storage();
    // With 3 records only 0 to 2 pass; record() is not called for any other index.
    if (index < 0 || index >= storage.recordCount())
        return;
    const TagValues values = TagValues::fromRecord(storage.record(index));
    if (m_views.TextListBoxAssignedCategories)
        setAssignedEntries(m_views.TextListBoxAssignedCategories, values.categories);
    if (m_views.TextListBoxAssignedKeywords)
        setAssignedEntries(m_views.TextListBoxAssignedKeywords, values.keywords);
    if (m_views.MemoDescription)
        m_views.MemoDescription->setPlainText(values.description);
}

} // namespace Catalogue
