#pragma once

#include "catalogue/widgets/tagwidgets.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QTabWidget;
class QToolButton;

namespace Catalogue
{

/**
 * The picker of a category or a keyword, and the editor of the two known
 * lists: a page for each, the other page's tab hidden. Every addition and
 * removal is written back at once (Cancel only means nothing is picked).
 */
class TkeywordListForm : public QDialog
{
    Q_OBJECT
public:
    TkeywordListForm(const KnownTagsAccess &known, TagKind kind, const TagDialogHooks &hooks,
                     QWidget *parent = nullptr);

    /** The entry of the shown page's list that carries the focus; empty when none. */
    QString focusedEntry() const;
    QListWidget *activeList() const;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetCategory = nullptr;
    QWidget *TabSheetKeyword = nullptr;
    QListWidget *ListBoxCategory = nullptr;
    QListWidget *ListBoxKeyWord = nullptr;
    QLabel *LabelInfo = nullptr;
    QToolButton *ToolBarButtonPlus = nullptr;
    QToolButton *ToolBarButtonMinus = nullptr;
    QDialogButtonBox *Buttons = nullptr;

public slots:
    void ToolBarButtonPlusClick();
    void ToolBarButtonMinusClick();
    void ListBoxCategoryClick();
    void ListBoxKeyWordClick();
    void PageControl1Change();

private:
    TagKind activeKind() const;
    void fillLists();
    void limitSelection(QListWidget *list, int limit);

    KnownTagsAccess m_known;
    TagDialogHooks m_hooks;
};

} // namespace Catalogue
