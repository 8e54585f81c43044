/*
 * Lets the user edit the categories, keywords and description to give to the selected thumbnails.
 * The constructor fills the widgets from a TagEditStart, and from then on the widgets are the only
 * copy of the values. The plus and minus buttons hand the list widgets to the shared tag helpers,
 * and values() reads the result back. No record is written here: the caller reads values() once
 * the dialog is accepted and applies them.
 */
#include "catalogue/widgets/selectorkeywordform.h"

#include "ui/appicons.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace Catalogue
{

namespace
{

QToolButton *toolButton(const char *name, const char *icon, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(AppIcons::icon(QLatin1String(icon)));
    button->setToolTip(toolTip);
    return button;
}

QListWidget *assignedList(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The order shown is the widget's own; the stored order is set later, when the values are
    // normalised.
    list->setSortingEnabled(true);
    return list;
}

/** The window's own caption texts, so that the dialog and the pane say the same. */
QString paneText(const char *text)
{
    // The context is part of the lookup key: under another one translate() would not find the
    // window's translations and would return the source text.
    return QCoreApplication::translate("TMainBrowserForm", text);
}

} // namespace

TSelectorKeywordForm::TSelectorKeywordForm(const TagEditStart &start, const KnownTagsAccess &known,
                                           const TagDialogHooks &hooks, QWidget *parent)
    : QDialog(parent), m_known(known), m_hooks(hooks)
{
    setObjectName(QStringLiteral("TSelectorKeywordForm"));
    setWindowTitle(tagText(QStringLiteral("ChoiceCategoriesKeywords")));
    LabelFileName = new QLabel(this);
    LabelFileName->setObjectName(QStringLiteral("LabelFileName"));
    QFont bold = LabelFileName->font();
    bold.setBold(true);
    LabelFileName->setFont(bold);
    LabelFilePath = new QLabel(this);
    LabelFilePath->setObjectName(QStringLiteral("LabelFilePath"));
    LabelFilePath->setWordWrap(true);
    TextListBoxAssignedCategories = assignedList("TextListBoxAssignedCategories", this);
    TextListBoxAssignedKeywords = assignedList("TextListBoxAssignedKeywords", this);
    ToolBarButtonCategoryPlus = toolButton("ToolBarButtonCategoryPlus", "plus", paneText("Ajouter un thème"), this);
    ToolBarButtonCategoryMinus = toolButton("ToolBarButtonCategoryMinus", "minus", paneText("Retirer le thème"), this);
    ToolBarButtonkeywordPlus = toolButton("ToolBarButtonkeywordPlus", "plus", paneText("Ajouter un mot clé"), this);
    ToolBarButtonkeywordMinus = toolButton("ToolBarButtonkeywordMinus", "minus", paneText("Retirer le mot clé"), this);
    MemoDescription = new QPlainTextEdit(this);
    MemoDescription->setObjectName(QStringLiteral("MemoDescription"));
    limitDescription(MemoDescription);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    // For several thumbnails the two lists and the description stay empty, and values() returns
    // them empty unless the user fills them in. A selection of 12 is labelled "12" followed by the
    // FilesSelected text.
    if (start.single) {
        LabelFileName->setText(start.fileName);
        LabelFilePath->setText(start.folder);
        setAssignedEntries(TextListBoxAssignedCategories, start.values.categories);
        setAssignedEntries(TextListBoxAssignedKeywords, start.values.keywords);
        MemoDescription->setPlainText(start.values.description);
    } else {
        LabelFileName->setText(QString::number(start.selectedCount) + u' ' + tagText(QStringLiteral("FilesSelected")));
        LabelFilePath->setText(tagText(QStringLiteral("ChangesApplyAllSelected")));
    }

    auto *grid = new QGridLayout;
    // Puts a caption and its two buttons on one grid row. The buttons already belong to the
    // dialog, so the layout only places them. Captions take rows 0, 2 and 4, each field the row
    // below.
    auto captionRow = [&](int row, const char *caption, QToolButton *plus, QToolButton *minus) {
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(paneText(caption), this), 1);
        line->addWidget(plus);
        line->addWidget(minus);
        grid->addLayout(line, row, 0);
    };
    captionRow(0, "Thèmes:", ToolBarButtonCategoryPlus, ToolBarButtonCategoryMinus);
    grid->addWidget(TextListBoxAssignedCategories, 1, 0);
    captionRow(2, "Mot clés:", ToolBarButtonkeywordPlus, ToolBarButtonkeywordMinus);
    grid->addWidget(TextListBoxAssignedKeywords, 3, 0);
    grid->addWidget(new QLabel(paneText("Description:"), this), 4, 0);
    grid->addWidget(MemoDescription, 5, 0);
    // Spare height is shared 1:2:1 between categories, keywords and description: about 100, 200
    // and 100 of 400 extra pixels.
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 2);
    grid->setRowStretch(5, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelFileName);
    layout->addWidget(LabelFilePath);
    layout->addLayout(grid, 1);
    layout->addWidget(Buttons);
    resize(340, 480);

    connect(ToolBarButtonCategoryPlus, &QToolButton::clicked, this,
            &TSelectorKeywordForm::ToolBarButtonCategoryPlusClick);
    // Both plus buttons lead to the same slot, which tells them apart by their sender.
    connect(ToolBarButtonkeywordPlus, &QToolButton::clicked, this,
            &TSelectorKeywordForm::ToolBarButtonCategoryPlusClick);
    connect(ToolBarButtonCategoryMinus, &QToolButton::clicked, this,
            &TSelectorKeywordForm::ToolBarButtonCategoryMinusClick);
    connect(ToolBarButtonkeywordMinus, &QToolButton::clicked, this,
            &TSelectorKeywordForm::ToolBarButtonkeywordMinusClick);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The description is returned as typed, line breaks included; cleaning and the limits come when
// the tags are applied. The form must still exist when this is called, but it may already be
// closed.
TagValues TSelectorKeywordForm::values() const
{
    return {assignedEntries(TextListBoxAssignedCategories), assignedEntries(TextListBoxAssignedKeywords),
            MemoDescription->toPlainText()};
}

// sender() is set only while a signal is being delivered. Called directly, the slot sees a null
// sender, the comparison is false and a keyword is picked.
void TSelectorKeywordForm::ToolBarButtonCategoryPlusClick()
{
    PickCategoryOrKeyword(TextListBoxAssignedCategories, TextListBoxAssignedKeywords,
                          sender() == ToolBarButtonCategoryPlus, m_known, m_hooks, this);
}

// Only the widget is passed on, so the known lists keep the entry and it can be picked again.
void TSelectorKeywordForm::ToolBarButtonCategoryMinusClick()
{
    removeFocusedEntry(TextListBoxAssignedCategories);
}

// The keyword counterpart; it needs no sender() test because each minus button has its own slot.
void TSelectorKeywordForm::ToolBarButtonkeywordMinusClick()
{
    removeFocusedEntry(TextListBoxAssignedKeywords);
}

} // namespace Catalogue
