#pragma once

#include "catalogue/tagrules.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace Catalogue
{

class TkeywordListForm;

/**
 * How the tag dialogs talk to the user. Each hook left empty shows the
 * standard box; tests set them to answer without a window.
 */
struct TagDialogHooks {
    std::function<void(QMessageBox::Icon icon, const QString &text)> message;
    /** Yes (true) or Cancel to a warning. */
    std::function<bool(const QString &text)> confirm;
    /** A name typed in an input box that starts empty; *ok false on Cancel. */
    std::function<QString(const QString &caption, const QString &prompt, bool *ok)> askName;
    /** Runs the picker instead of its modal loop; returns true for OK. */
    std::function<bool(TkeywordListForm &form)> runPicker;
    std::function<void()> beep;

    void show(QWidget *parent, QMessageBox::Icon icon, const QString &text) const;
    bool ask(QWidget *parent, const QString &text) const;
    QString input(QWidget *parent, const QString &caption, const QString &prompt, bool *ok) const;
    void ring() const;
};

/** The known lists the picker edits, and what is done after every change (saving them). */
struct KnownTagsAccess {
    KnownTags *known = nullptr;
    std::function<void()> changed;
};

/** The text of a message key in the current language. */
QString tagText(const QString &key);

/** The entries of an assigned list box, in its order. */
QStringList assignedEntries(const QListWidget *list);
/** Replaces the entries of an assigned list box (kept sorted, each once). */
void setAssignedEntries(QListWidget *list, const QStringList &entries);
/** Removes the entry of list that carries the focus, if any. */
void removeFocusedEntry(QListWidget *list);

/** Keeps memo's text within MaxDescriptionLength characters while it is typed or pasted. */
void limitDescription(QPlainTextEdit *memo);

/**
 * Picks a category (isCategory) or a keyword from the known lists into
 * the matching assigned list: refused with the limit message when the list
 * is full, otherwise the picker opens on its page; on OK its focused entry
 * is added unless already there in any letter case.
 */
void PickCategoryOrKeyword(QListWidget *assignedCategories, QListWidget *assignedKeywords, bool isCategory,
                           const KnownTagsAccess &known, const TagDialogHooks &hooks, QWidget *parent);

} // namespace Catalogue
