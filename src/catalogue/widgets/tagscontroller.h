#pragma once

#include "catalogue/applytags.h"
#include "catalogue/widgets/tagwidgets.h"

#include <QObject>

#include <functional>

class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class TStorageThumbGrid;
class WindowContext;

namespace Catalogue
{

/** The tag part of the main window's information pane. */
struct TagPaneViews {
    QListWidget *TextListBoxAssignedCategories = nullptr;
    QListWidget *TextListBoxAssignedKeywords = nullptr;
    QPlainTextEdit *MemoDescription = nullptr;
    QProgressBar *gauge = nullptr; // the replay's progress, when the window has one
};

/**
 * The tag commands of the main window: the pane's plus and minus buttons
 * and its Valider, the tag dialog of the grid's pop-up, and the pane's tag
 * lines when a thumbnail becomes current. The logic is the catalogue core's;
 * this class asks the questions and shows the answers.
 */
class TagsController : public QObject
{
    Q_OBJECT
public:
    TagsController(WindowContext &window, const TagPaneViews &views, const KnownTagsAccess &known,
                   QObject *parent = nullptr);

    TagDialogHooks hooks; ///< tests answer the dialogs here
    /** Runs the tag dialog instead of its modal loop; returns true for OK. */
    std::function<bool(class TSelectorKeywordForm &form)> runSelector;

    /** A plus button of the pane: pick a category (isCategory) or a keyword. */
    void pickClicked(bool isCategory);
    void removeCategoryClicked();
    void removeKeywordClicked();
    /** Valider: the pane's values to every selected thumbnail of the active grid. */
    void validClicked();
    /** The tag dialog on grid's selection; on OK the values go to the active grid's selection. */
    void EditSelectionTags(TStorageThumbGrid *grid);
    /** The pane's tags from record index of grid, when it is the only selected thumbnail of the active grid. */
    void ShowThumbInfo(TStorageThumbGrid *grid, int index);

    /** Gives values to every selected thumbnail of grid; false when grid is missing or busy. */
    bool ApplyTagsToSelection(TStorageThumbGrid *grid, const TagValues &values);

signals:
    /** Records of the active grid changed: the window draws them again. */
    void gridChanged();

private:
    bool gridReady(TStorageThumbGrid *grid) const;

    WindowContext &m_window;
    TagPaneViews m_views;
    KnownTagsAccess m_known;
};

} // namespace Catalogue
