/*
 * Shows a list in which several entries can be marked and hands back the marked ones. setItems()
 * replaces the whole list, and selected() reads the marks as they stand, after Cancel too, so the
 * caller must check the dialog's result first.
 */
#include "search/widgets/filemaskform.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace Search
{

TFileMaskForm::TFileMaskForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFileMaskForm"));
    ListBoxMask = new QListWidget(this);
    ListBoxMask->setObjectName(QStringLiteral("ListBoxMask"));
    ListBoxMask->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ListBoxMask, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBoxMask);
    layout->addWidget(Buttons);
    resize(260, 320);
}

void TFileMaskForm::setItems(const QStringList &items, const QStringList &selected)
{
    ListBoxMask->clear();
    for (const QString &item : items) {
        auto *entry = new QListWidgetItem(item, ListBoxMask);
        // The comparison ignores case, so "*.JPG" marks the entry "*.jpg", and selected() later
        // returns the list's spelling. A name that matches no entry marks nothing and is absent
        // from the result.
        entry->setSelected(selected.contains(item, Qt::CaseInsensitive));
    }
}

QStringList TFileMaskForm::selected() const
{
    QStringList chosen;
    for (int i = 0; i < ListBoxMask->count(); ++i)
        if (ListBoxMask->item(i)->isSelected())
            chosen.append(ListBoxMask->item(i)->text());
    return chosen;
}

} // namespace Search
