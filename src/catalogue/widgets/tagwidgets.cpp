/*
 * Helpers shared by the tag dialogs and list boxes. A dialog, message or beep goes through
 * TagDialogHooks, which calls the hook the caller set and otherwise falls back on Qt. The list
 * boxes themselves hold the assigned tags: picking reads them into a string list, lets assignTag()
 * decide, and writes the result back sorted.
 */
#include "catalogue/widgets/tagwidgets.h"

#include "catalogue/widgets/keywordlistform.h"
#include "ui/messagetable.h"

#include <QApplication>
#include <QInputDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace Catalogue
{

void TagDialogHooks::show(QWidget *parent, QMessageBox::Icon icon, const QString &text) const
{
    if (message) {
        message(icon, text);
        return;
    }
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

// Only the Yes button counts as consent: Cancel, Escape or closing the box all give false.
bool TagDialogHooks::ask(QWidget *parent, const QString &text) const
{
    if (confirm)
        return confirm(text);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Yes;
}

QString TagDialogHooks::input(QWidget *parent, const QString &caption, const QString &prompt, bool *ok) const
{
    if (askName)
        return askName(caption, prompt, ok);
    return QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), ok);
}

void TagDialogHooks::ring() const
{
    if (beep)
        beep();
    else
        QApplication::beep();
}

QString tagText(const QString &key)
{
    return MessageTable::text(key);
}

QStringList assignedEntries(const QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

void setAssignedEntries(QListWidget *list, const QStringList &entries)
{
    // addItems() appends, so the old entries must go first.
    list->clear();
    list->addItems(sortedTags(entries));
}

void removeFocusedEntry(QListWidget *list)
{
    if (list->count() == 0 || list->currentRow() < 0)
        return;
    // takeItem() hands the item over to the caller, who must delete it.
    delete list->takeItem(list->currentRow());
}

void limitDescription(QPlainTextEdit *memo)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString text = memo->toPlainText();
        if (text.size() <= MaxDescriptionLength)
            return;
        // setPlainText() would emit textChanged and enter this handler again; the blocker also
        // keeps the cut from any other listener of memo.
        const QSignalBlocker blocker(memo);
        memo->setPlainText(text.left(MaxDescriptionLength));
        // setPlainText() puts the cursor back at the start, where further typing would land.
        memo->moveCursor(QTextCursor::End);
    });
}

void PickCategoryOrKeyword(QListWidget *assignedCategories, QListWidget *assignedKeywords, bool isCategory,
                           const KnownTagsAccess &known, const TagDialogHooks &hooks, QWidget *parent)
{
    const TagKind kind = isCategory ? TagKind::Category : TagKind::Keyword;
    QListWidget *assigned = isCategory ? assignedCategories : assignedKeywords;
    if (!assigned || !known.known)
        return;
    // The limit is checked before the picker opens, so nobody chooses a tag that cannot be added.
    if (assigned->count() >= maxAssigned(kind)) {
        const QStringList keys = limitMessageKeys(kind);
        hooks.show(parent, QMessageBox::Information,
                   tagText(keys.at(0)) + QStringLiteral(" !\r\n\r\n") + tagText(keys.at(1)));
        return;
    }
    TkeywordListForm form(known, kind, hooks, parent);
    const bool accepted = hooks.runPicker ? hooks.runPicker(form) : form.exec() == QDialog::Accepted;
    const QString picked = form.focusedEntry();
    if (!accepted || picked.isEmpty())
        return;
    QStringList entries = assignedEntries(assigned);
    // Any status but Added leaves the box untouched, with its current row.
    if (assignTag(&entries, picked, kind) == AssignStatus::Added)
        setAssignedEntries(assigned, entries);
}

} // namespace Catalogue
