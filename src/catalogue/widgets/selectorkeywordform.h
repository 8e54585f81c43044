#pragma once

#include "catalogue/applytags.h"
#include "catalogue/widgets/tagwidgets.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace Catalogue
{

/**
 * The tag dialog of the selected thumbnails: with one selected it starts
 * from its tags and names its file, with several it starts empty and says
 * that the changes apply to all of them.
 */
class TSelectorKeywordForm : public QDialog
{
    Q_OBJECT
public:
    TSelectorKeywordForm(const TagEditStart &start, const KnownTagsAccess &known, const TagDialogHooks &hooks,
                         QWidget *parent = nullptr);

    /** The values shown: what OK gives to the selection. */
    TagValues values() const;

    QLabel *LabelFileName = nullptr;
    QLabel *LabelFilePath = nullptr;
    QListWidget *TextListBoxAssignedCategories = nullptr;
    QToolButton *ToolBarButtonCategoryPlus = nullptr;
    QToolButton *ToolBarButtonCategoryMinus = nullptr;
    QListWidget *TextListBoxAssignedKeywords = nullptr;
    QToolButton *ToolBarButtonkeywordPlus = nullptr;
    QToolButton *ToolBarButtonkeywordMinus = nullptr;
    QPlainTextEdit *MemoDescription = nullptr;
    QDialogButtonBox *Buttons = nullptr;

public slots:
    void ToolBarButtonCategoryPlusClick();
    void ToolBarButtonCategoryMinusClick();
    void ToolBarButtonkeywordMinusClick();

private:
    KnownTagsAccess m_known;
    TagDialogHooks m_hooks;
};

} // namespace Catalogue
