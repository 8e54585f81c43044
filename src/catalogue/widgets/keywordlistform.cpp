/*
 * Shows the known categories or keywords for the user to pick one, and edits those lists in place.
 * The constructor fills both pages from KnownTags and hides the tab that was not asked for; the
 * slots then work on whichever page is current. Plus and minus change the KnownTags list and the
 * list widget together, then call the changed hook when there is one. The pick is the entry with
 * the focus, read through focusedEntry(), and not the set of selected entries. Prompts, questions
 * and messages go through the dialog hooks.
 */
#include "catalogue/widgets/keywordlistform.h"

#include "ui/appicons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Catalogue
{

namespace
{

QToolButton *toolButton(const char *name, const char *icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(AppIcons::icon(QLatin1String(icon)));
    return button;
}

QListWidget *knownList(const char *name, QWidget *page)
{
    auto *list = new QListWidget(page);
    list->setObjectName(QLatin1String(name));
    // A click toggles one entry and leaves the others selected, so the count can grow past the
    // limit; limitSelection() holds it down.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(list);
    return list;
}

} // namespace

// Builds the widgets, fills the lists, chooses the page and connects the signals last, so that no
// slot runs on a half-built dialog.
TkeywordListForm::TkeywordListForm(const KnownTagsAccess &known, TagKind kind, const TagDialogHooks &hooks,
                                   QWidget *parent)
    : QDialog(parent), m_known(known), m_hooks(hooks)
{
    setObjectName(QStringLiteral("TkeywordListForm"));
    const QString choose
        = tagText(kind == TagKind::Category ? QStringLiteral("ChooseCategory") : QStringLiteral("ChooseKeyword"));
    setWindowTitle(choose);
    LabelInfo = new QLabel(choose + u':', this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    ToolBarButtonPlus = toolButton("ToolBarButtonPlus", "plus", this);
    ToolBarButtonMinus = toolButton("ToolBarButtonMinus", "minus", this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetCategory = new QWidget(PageControl1);
    TabSheetCategory->setObjectName(QStringLiteral("TabSheetCategory"));
    TabSheetKeyword = new QWidget(PageControl1);
    TabSheetKeyword->setObjectName(QStringLiteral("TabSheetKeyword"));
    ListBoxCategory = knownList("ListBoxCategory", TabSheetCategory);
    ListBoxKeyWord = knownList("ListBoxKeyWord", TabSheetKeyword);
    PageControl1->addTab(TabSheetCategory, tr("Thèmes"));
    PageControl1->addTab(TabSheetKeyword, tr("Mots clés"));
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *top = new QHBoxLayout;
    top->addWidget(LabelInfo, 1);
    top->addWidget(ToolBarButtonPlus);
    top->addWidget(ToolBarButtonMinus);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Buttons);
    resize(320, 380);

    // Filled before the first row is made current below, which needs the items to be there.
    fillLists();
    const bool category = kind == TagKind::Category;
    PageControl1->setCurrentWidget(category ? TabSheetCategory : TabSheetKeyword);
    // The wanted page is made current first; hiding the other tab then leaves the shown page as it
    // is.
    PageControl1->setTabVisible(PageControl1->indexOf(category ? TabSheetKeyword : TabSheetCategory), false);
    QListWidget *list = category ? ListBoxCategory : ListBoxKeyWord;
    // The first entry starts focused (not selected): OK without a click picks it.
    if (list->count() > 0)
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Called by hand because currentChanged is not connected yet; the buttons would otherwise
    // start without tool tips.
    PageControl1Change();

    connect(ToolBarButtonPlus, &QToolButton::clicked, this, &TkeywordListForm::ToolBarButtonPlusClick);
    connect(ToolBarButtonMinus, &QToolButton::clicked, this, &TkeywordListForm::ToolBarButtonMinusClick);
    connect(ListBoxCategory, &QListWidget::itemClicked, this, &TkeywordListForm::ListBoxCategoryClick);
    connect(ListBoxKeyWord, &QListWidget::itemClicked, this, &TkeywordListForm::ListBoxKeyWordClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TkeywordListForm::PageControl1Change);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The kind comes from the page shown and is not stored, so it cannot disagree with what the user
// sees.
TagKind TkeywordListForm::activeKind() const
{
    return PageControl1->currentWidget() == TabSheetCategory ? TagKind::Category : TagKind::Keyword;
}

QListWidget *TkeywordListForm::activeList() const
{
    return activeKind() == TagKind::Category ? ListBoxCategory : ListBoxKeyWord;
}

// Reads the current item, whatever is selected: with three entries selected, the result is still
// the single one that has the focus.
QString TkeywordListForm::focusedEntry() const
{
    const QListWidgetItem *item = activeList()->currentItem();
    return item ? item->text() : QString();
}

// Items are added in KnownTags order and the widgets do not sort, so an index given by KnownTags
// can serve as a row, as ToolBarButtonPlusClick() does. Without known lists both widgets stay
// empty.
void TkeywordListForm::fillLists()
{
    if (!m_known.known)
        return;
    ListBoxCategory->clear();
    ListBoxCategory->addItems(m_known.known->list(TagKind::Category));
    ListBoxKeyWord->clear();
    ListBoxKeyWord->addItems(m_known.known->list(TagKind::Keyword));
}

void TkeywordListForm::PageControl1Change()
{
    const bool category = activeKind() == TagKind::Category;
    ToolBarButtonPlus->setToolTip(
        tagText(category ? QStringLiteral("AddNewCategory") : QStringLiteral("AddNewKeywordToList")));
    ToolBarButtonMinus->setToolTip(
        tagText(category ? QStringLiteral("RemoveCategoryFromList") : QStringLiteral("RemoveKeywordFromList")));
}

// Asks for a name and adds it to the list of the shown page. A cancelled prompt or an empty name
// ends it silently; a name such as "a;b", or one already present in another letter case, gets a
// message and changes nothing.
void TkeywordListForm::ToolBarButtonPlusClick()
{
    if (!m_known.known)
        return;
    bool ok = false;
    const QString name = m_hooks.input(this, tagText(QStringLiteral("AddElement")) + QStringLiteral("..."),
                                       tagText(QStringLiteral("EnterNewName")) + QStringLiteral(" :"), &ok);
    if (!ok || name.isEmpty())
        return;
    const TagKind kind = activeKind();
    int index = -1;
    // Checks and inserts in one step; index is set only when the status is Ok.
    const EntryStatus status = m_known.known->add(kind, name, &index);
    if (status == EntryStatus::ForbiddenCharacter) {
        m_hooks.show(this, QMessageBox::Warning,
                     tagText(QStringLiteral("TextCannotContain")) + QStringLiteral(":\r\n")
                         + tagText(QStringLiteral("CharsNotAllowed")) + QStringLiteral("\r\n")
                         + tagText(QStringLiteral("OperationCancelled")));
        return;
    }
    if (status == EntryStatus::AlreadyExists) {
        m_hooks.show(this, QMessageBox::Information,
                     tagText(QStringLiteral("ElementAlreadyExist")) + QStringLiteral(" !"));
        return;
    }
    // Past this point index is a real position; for any other status it would still be -1.
    if (status != EntryStatus::Ok)
        return;
    QListWidget *list = activeList();
    list->insertItem(index, name);
    // NoUpdate moves the focus without selecting, so OK right after an addition picks the new
    // entry.
    list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    // Called once the list and the widget both hold the entry.
    if (m_known.changed)
        m_known.changed();
}

// Removes the focused entry after a confirmation; selected entries without the focus stay.
void TkeywordListForm::ToolBarButtonMinusClick()
{
    QListWidget *list = activeList();
    if (!m_known.known || list->count() == 0 || list->currentRow() < 0)
        return;
    if (!m_hooks.ask(
            this, tagText(QStringLiteral("Advert1")) + QStringLiteral(" !\r\n") + tagText(QStringLiteral("Continue?"))))
        return;
    const int row = list->currentRow();
    // The text is looked up before the item is deleted, since it belongs to the item.
    const int index = m_known.known->indexOf(activeKind(), list->item(row)->text());
    // takeItem() hands the item over to the caller, which must delete it.
    delete list->takeItem(row);
    // An index of -1 makes removeAt() return false, and no change is then announced.
    if (m_known.known->removeAt(activeKind(), index) && m_known.changed)
        m_known.changed();
}

// Runs after the click has already selected the entry. With a limit of 4, a fifth selected
// category makes the size 5, so the bell rings and the current item, the one just clicked, is
// deselected, which brings it back to 4. A list with no more entries than the limit cannot exceed
// it.
void TkeywordListForm::limitSelection(QListWidget *list, int limit)
{
    if (list->count() > limit && list->selectedItems().size() > limit) {
        m_hooks.ring();
        if (QListWidgetItem *item = list->currentItem())
            item->setSelected(false);
    }
}

void TkeywordListForm::ListBoxCategoryClick()
{
    limitSelection(ListBoxCategory, MaxCategories);
}

void TkeywordListForm::ListBoxKeyWordClick()
{
    limitSelection(ListBoxKeyWord, MaxKeywords);
}

} // namespace Catalogue
