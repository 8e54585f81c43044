#pragma once

#include "search/searchcriteria.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace Search
{

class TFileMaskForm;

/** What the dialog asks of its owner; each has a default that shows the real window. */
struct SearchDialogHooks {
    std::function<QString(const QString &key)> messageText;
    std::function<void(QMessageBox::Icon, const QString &)> message;
    /** Shows the picker modally; true on OK. */
    std::function<bool(TFileMaskForm &)> execPicker;
    /** The folder chooser with caption; true on OK with the chosen folders (possibly none). */
    std::function<bool(const QString &caption, QStringList *folders)> chooseFolders;
    /** The "Tous" list of search paths. */
    std::function<QStringList()> availableRoots;
};

/**
 * The criteria dialog of the search: pages "Fichier", "Mots clés" and
 * "Avancés", OK and Cancel. It is given the known keywords and categories
 * and the values kept from the last use, and hands back the values of its
 * controls; the bounds of each range stay ordered while they are edited.
 */
class TPictavoSearchForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPictavoSearchForm(const SearchDialogHooks &hooks = {}, QWidget *parent = nullptr);

    /** The dialog's copies of the known lists. */
    QStringList StrHolderKeyword;
    QStringList StrHolderCategory;

    void setValues(const SearchFormValues &values);
    SearchFormValues values() const;

    QTabWidget *PageControl = nullptr;
    QLineEdit *EditFileName = nullptr;
    QLineEdit *EditFileMask = nullptr;
    QToolButton *ToolbarButtonmaskFiles = nullptr;
    QToolButton *ToolbarButton973 = nullptr;
    QGroupBox *RadioGroupSearchIn = nullptr;
    QRadioButton *RadioCurrentFile = nullptr;
    QRadioButton *RadioOtherFiles = nullptr;
    QGroupBox *GroupBoxDisk = nullptr;
    QComboBox *ComboBoxWhereToSearch = nullptr;
    QToolButton *ToolbarButton974 = nullptr;
    QToolButton *ToolbarButton975 = nullptr;
    QCheckBox *CheckBoxRemovableDisk = nullptr;
    QCheckBox *CheckBoxAlbums = nullptr;
    QLineEdit *EditCategory = nullptr;
    QToolButton *ToolbarButton972 = nullptr;
    QLineEdit *EditKeyWord = nullptr;
    QToolButton *ToolbarButton971 = nullptr;
    QLineEdit *EditDescription = nullptr;
    QCheckBox *CheckBoxFileSize = nullptr;
    QSpinBox *RxSpinEditMinSizeFile = nullptr;
    QSpinBox *RxSpinEditMaxSizeFile = nullptr;
    QCheckBox *CheckBoxWidth = nullptr;
    QSpinBox *RxSpinEditMinWidth = nullptr;
    QSpinBox *RxSpinEditMaxWidth = nullptr;
    QCheckBox *CheckBoxHeight = nullptr;
    QSpinBox *RxSpinEditMinHeight = nullptr;
    QSpinBox *RxSpinEditMaxHeight = nullptr;
    QCheckBox *CheckBoxColorDepht = nullptr;
    QComboBox *ComboBoxMinColorDepht = nullptr;
    QComboBox *ComboBoxMaxColorDepht = nullptr;
    QCheckBox *CheckBoxFileDate = nullptr;
    QDateEdit *DateTimePickerMinDate = nullptr;
    QDateEdit *DateTimePickerMaxDate = nullptr;
    QCheckBox *CheckBoxFileTime = nullptr;
    QTimeEdit *DateTimePickerMinTime = nullptr;
    QTimeEdit *DateTimePickerMaxTime = nullptr;
    QDialogButtonBox *Buttons = nullptr;

public slots:
    void CheckBoxFileSizeClick();
    void ToolbarButtonmaskFilesClick();
    void ToolbarButton973Click();
    void ToolbarButton971Click();
    void ToolbarButton972Click();
    void RadioGroupSearchInClick();
    void ToolbarButton974Click();
    void ToolbarButton975Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void retranslate();
    void connectOrdered(QSpinBox *minimum, QSpinBox *maximum);
    void pickTags(bool keywords);
    QString text(const QString &key) const;

    SearchDialogHooks m_hooks;
    bool m_ordering = false; // guards the bound handlers against each other
    QList<QLabel *> m_labels;
};

} // namespace Search
