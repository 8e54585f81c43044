// Categories, keywords and descriptions in the main window: the slots of the
// pane's tag buttons and of the grid pop-up's tag dialog, which hand the work
// to Catalogue::TagsController. The known lists are the window's list files:
// every change the picker makes is written at once with the other lists.

#include "app/mainbrowser.h"
#include "app/mainbrowserui.h"

#include "catalogue/widgets/tagscontroller.h"

#include <QToolButton>

void TMainBrowserForm::createTags()
{
    Catalogue::TagPaneViews views;
    views.TextListBoxAssignedCategories = ui->TextListBoxAssignedCategories;
    views.TextListBoxAssignedKeywords = ui->TextListBoxAssignedKeywords;
    views.MemoDescription = ui->MemoDescription;
    views.gauge = ui->StatusGauge;
    Catalogue::KnownTagsAccess known;
    known.known = &m_lists.Tags;
    known.changed = [this] { SaveListFiles(); };
    m_tags = new Catalogue::TagsController(*this, views, known, this);
    m_tags->hooks.message = [this](QMessageBox::Icon icon, const QString &text) { showMessage(icon, text); };
    connect(m_tags, &Catalogue::TagsController::gridChanged, this, [this] { UpdateControlsEnabled(); });
}

void TMainBrowserForm::ToolBarButtonCategoryPlusClick()
{
    m_tags->pickClicked(sender() == ui->ToolBarButtonCategoryPlus);
}

void TMainBrowserForm::ToolBarButtonCategoryMinusClick()
{
    m_tags->removeCategoryClicked();
}

void TMainBrowserForm::ToolBarButtonkeywordMinusClick()
{
    m_tags->removeKeywordClicked();
}

void TMainBrowserForm::BitBtnValidClick()
{
    m_tags->validClicked();
}

void TMainBrowserForm::MenuItemAssignKeywordClick()
{
    m_tags->EditSelectionTags(ui->StorageThumbGrid1);
}
