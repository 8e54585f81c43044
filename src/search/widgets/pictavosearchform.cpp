/*
 * Builds and runs the search criteria dialog: three pages of fields, filled from a
 * SearchFormValues by setValues() and read back by values(). The constructor completes the hooks,
 * then calls build(), retranslate() and setValues() in that order, because the last two work on
 * widgets that build() creates. Messages, list picker, folder chooser and mount points go through
 * the hooks, so a caller can replace each of them. Handlers keep paired bounds in order while the
 * user edits; setValues() holds them off, with m_ordering or signal blockers, so that one given
 * bound does not move the other.
 */
#include "search/widgets/pictavosearchform.h"

#include "browse/widgets/dlgdir.h"
#include "search/searchscope.h"
#include "search/widgets/filemaskform.h"
#include "util/kovexstrutil.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace Search
{

namespace
{

/** The label texts, kept with their labels for the language switch. */
const char *const labelTexts[] = {
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "Nom du fichier :"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "Types de fichiers :"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "Catégories :"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "Mots clés :"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "Description :"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "à"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "à"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "à"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "à"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "au"),
    QT_TRANSLATE_NOOP("Search::TPictavoSearchForm", "à"),
};

// Returns the same pointer in its own type, so a widget is made, named and stored in one
// expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int maximum, int step)
{
    auto *spin = named(new QSpinBox(parent), name);
    spin->setRange(0, maximum);
    spin->setSingleStep(step);
    return spin;
}

QToolButton *toolButton(QWidget *parent, const char *name)
{
    auto *button = named(new QToolButton(parent), name);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Turns a size kept as a double into what a spin box can hold. The negated test sends NaN to 0
// along with zero and negative values, and the upper test keeps the cast from overflowing:
// 3000000000 gives the largest int. Other values are rounded, halves upward, so 12.5 gives 13.
int spinValue(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(std::lround(value));
}

} // namespace

// Works on its own copy of the hooks, where each empty one gets a default; the later code can then
// call a hook without testing it. A caller may set just some of them, as the screenshot program
// does with availableRoots.
TPictavoSearchForm::TPictavoSearchForm(const SearchDialogHooks &hooks, QWidget *parent)
    : QDialog(parent), m_hooks(hooks)
{
    setObjectName(QStringLiteral("TPictavoSearchForm"));
    // Without a text source the key itself is shown.
    if (!m_hooks.messageText)
        m_hooks.messageText = [](const QString &key) { return key; };
    // The title is read when the message appears, so it is in the language of that moment.
    if (!m_hooks.message)
        m_hooks.message = [this](QMessageBox::Icon icon, const QString &message) {
            QMessageBox box(icon, windowTitle(), message, QMessageBox::Ok, this);
            box.exec();
        };
    if (!m_hooks.execPicker)
        m_hooks.execPicker = [](TFileMaskForm &form) { return form.exec() == QDialog::Accepted; };
    if (!m_hooks.chooseFolders)
        m_hooks.chooseFolders = [this](const QString &caption, QStringList *folders) {
            TFormDlgDir chooser(this);
            chooser.setWindowTitle(caption);
            if (chooser.exec() != QDialog::Accepted)
                return false;
            *folders = chooser.selectedPaths();
            // OK with no folder marked means the folder the chooser is showing.
            if (folders->isEmpty())
                *folders = QStringList{chooser.currentFolder()};
            return true;
        };
    if (!m_hooks.availableRoots)
        m_hooks.availableRoots = [] { return availableSearchRoots(); };
    // retranslate() writes to widgets made by build(), and setValues() picks positions in the
    // colour lists that build() fills.
    build();
    retranslate();
    setValues(SearchFormValues());
}

// Creates the widgets, lays them out and connects them. Apart from the size suffix, the visible
// captions are left to retranslate(), so a language switch has one place to go through. The
// widgets belong to their Qt parents and need no deletion here.
void TPictavoSearchForm::build()
{
    PageControl = named(new QTabWidget(this), "PageControl");

    // Fichier
    auto *filePage = named(new QWidget(PageControl), "TabSheetFile");
    EditFileName = named(new QLineEdit(filePage), "EditFileName");
    EditFileMask = named(new QLineEdit(filePage), "EditFileMask");
    // The masks cannot be typed: the picker, the "Tous" button and setValues() are what change
    // them.
    EditFileMask->setReadOnly(true);
    ToolbarButtonmaskFiles = toolButton(filePage, "ToolbarButtonmaskFiles");
    ToolbarButton973 = toolButton(filePage, "ToolbarButton973");
    RadioGroupSearchIn = named(new QGroupBox(filePage), "RadioGroupSearchIn");
    RadioCurrentFile = named(new QRadioButton(RadioGroupSearchIn), "RadioCurrentFile");
    RadioOtherFiles = named(new QRadioButton(RadioGroupSearchIn), "RadioOtherFiles");
    auto *scopeGroup = new QButtonGroup(this);
    scopeGroup->addButton(RadioCurrentFile, 0);
    scopeGroup->addButton(RadioOtherFiles, 1);
    auto *scopeLayout = new QHBoxLayout(RadioGroupSearchIn);
    scopeLayout->addWidget(RadioCurrentFile);
    scopeLayout->addWidget(RadioOtherFiles);
    GroupBoxDisk = named(new QGroupBox(filePage), "GroupBoxDisk");
    ComboBoxWhereToSearch = named(new QComboBox(GroupBoxDisk), "ComboBoxWhereToSearch");
    ComboBoxWhereToSearch->setEditable(true);
    // Text typed and confirmed with Enter does not become an item. values() picks it up from the
    // edit field instead.
    ComboBoxWhereToSearch->setInsertPolicy(QComboBox::NoInsert);
    ToolbarButton974 = toolButton(GroupBoxDisk, "ToolbarButton974");
    ToolbarButton975 = toolButton(GroupBoxDisk, "ToolbarButton975");
    CheckBoxRemovableDisk = named(new QCheckBox(GroupBoxDisk), "CheckBoxRemovableDisk");
    CheckBoxAlbums = named(new QCheckBox(GroupBoxDisk), "CheckBoxAlbums");
    // The box is hidden but stays part of the form: setValues() sets it and values() reads it, so
    // a stored choice passes through the dialog unchanged.
    CheckBoxAlbums->hide();
    auto *diskLayout = new QGridLayout(GroupBoxDisk);
    diskLayout->addWidget(ComboBoxWhereToSearch, 0, 0);
    diskLayout->addWidget(ToolbarButton974, 0, 1);
    diskLayout->addWidget(ToolbarButton975, 0, 2);
    diskLayout->addWidget(CheckBoxRemovableDisk, 1, 0, 1, 3);
    diskLayout->addWidget(CheckBoxAlbums, 2, 0, 1, 3);
    diskLayout->setColumnStretch(0, 1);
    auto *fileLayout = new QGridLayout(filePage);
    // Labels are collected in the order of these calls, and retranslate() gives the label at
    // position i the text labelTexts[i]. The calls make 2 labels on the first page, 3 on the
    // second and 6 on the third, which matches the 11 texts. A label added in the middle needs its
    // text at the same place in that table, or the later labels show the wrong one.
    const auto label = [this](QWidget *parent) {
        auto *l = new QLabel(parent);
        m_labels.append(l);
        return l;
    };
    fileLayout->addWidget(label(filePage), 0, 0);
    fileLayout->addWidget(EditFileName, 0, 1, 1, 3);
    fileLayout->addWidget(label(filePage), 1, 0);
    fileLayout->addWidget(EditFileMask, 1, 1);
    fileLayout->addWidget(ToolbarButtonmaskFiles, 1, 2);
    fileLayout->addWidget(ToolbarButton973, 1, 3);
    fileLayout->addWidget(RadioGroupSearchIn, 2, 0, 1, 4);
    fileLayout->addWidget(GroupBoxDisk, 3, 0, 1, 4);
    fileLayout->setRowStretch(4, 1);
    fileLayout->setColumnStretch(1, 1);
    // The title stays empty until retranslate(), which addresses the tabs by position. The order
    // of the addTab() calls therefore has to match its indexes 0 to 2, as does the stored active
    // page.
    PageControl->addTab(filePage, QString());

    // Mots clés
    auto *tagPage = named(new QWidget(PageControl), "TabSheetKeywords");
    EditCategory = named(new QLineEdit(tagPage), "EditCategory");
    ToolbarButton972 = toolButton(tagPage, "ToolbarButton972");
    EditKeyWord = named(new QLineEdit(tagPage), "EditKeyWord");
    ToolbarButton971 = toolButton(tagPage, "ToolbarButton971");
    EditDescription = named(new QLineEdit(tagPage), "EditDescription");
    auto *tagLayout = new QGridLayout(tagPage);
    tagLayout->addWidget(label(tagPage), 0, 0);
    tagLayout->addWidget(EditCategory, 0, 1);
    tagLayout->addWidget(ToolbarButton972, 0, 2);
    tagLayout->addWidget(label(tagPage), 1, 0);
    tagLayout->addWidget(EditKeyWord, 1, 1);
    tagLayout->addWidget(ToolbarButton971, 1, 2);
    tagLayout->addWidget(label(tagPage), 2, 0);
    tagLayout->addWidget(EditDescription, 2, 1, 1, 2);
    tagLayout->setRowStretch(3, 1);
    tagLayout->setColumnStretch(1, 1);
    PageControl->addTab(tagPage, QString());

    // Avancés
    auto *advancedPage = named(new QWidget(PageControl), "TabSheetAdvanced");
    CheckBoxFileSize = named(new QCheckBox(advancedPage), "CheckBoxFileSize");
    // The lower size stops at 1000000 while the upper one goes up to the largest int. setValue()
    // pulls a larger number back to the box's own range.
    RxSpinEditMinSizeFile = spinBox(advancedPage, "RxSpinEditMinSizeFile", 1000000, 10);
    RxSpinEditMaxSizeFile = spinBox(advancedPage, "RxSpinEditMaxSizeFile", std::numeric_limits<int>::max(), 10);
    RxSpinEditMinSizeFile->setSuffix(QStringLiteral(" Ko"));
    RxSpinEditMaxSizeFile->setSuffix(QStringLiteral(" Ko"));
    CheckBoxWidth = named(new QCheckBox(advancedPage), "CheckBoxWidth");
    RxSpinEditMinWidth = spinBox(advancedPage, "RxSpinEditMinWidth", 30000, 1);
    RxSpinEditMaxWidth = spinBox(advancedPage, "RxSpinEditMaxWidth", 30000, 1);
    CheckBoxHeight = named(new QCheckBox(advancedPage), "CheckBoxHeight");
    RxSpinEditMinHeight = spinBox(advancedPage, "RxSpinEditMinHeight", 30000, 1);
    RxSpinEditMaxHeight = spinBox(advancedPage, "RxSpinEditMaxHeight", 30000, 1);
    CheckBoxColorDepht = named(new QCheckBox(advancedPage), "CheckBoxColorDepht");
    ComboBoxMinColorDepht = named(new QComboBox(advancedPage), "ComboBoxMinColorDepht");
    ComboBoxMaxColorDepht = named(new QComboBox(advancedPage), "ComboBoxMaxColorDepht");
    // These texts are not translated here, and the settings store them as they are shown. The
    // lists are filled before their handlers are connected further down, so filling moves nothing.
    ComboBoxMinColorDepht->addItems(colorChoices());
    ComboBoxMaxColorDepht->addItems(colorChoices());
    CheckBoxFileDate = named(new QCheckBox(advancedPage), "CheckBoxFileDate");
    DateTimePickerMinDate = named(new QDateEdit(advancedPage), "DateTimePickerMinDate");
    DateTimePickerMaxDate = named(new QDateEdit(advancedPage), "DateTimePickerMaxDate");
    DateTimePickerMinDate->setCalendarPopup(true);
    DateTimePickerMaxDate->setCalendarPopup(true);
    CheckBoxFileTime = named(new QCheckBox(advancedPage), "CheckBoxFileTime");
    DateTimePickerMinTime = named(new QTimeEdit(advancedPage), "DateTimePickerMinTime");
    DateTimePickerMaxTime = named(new QTimeEdit(advancedPage), "DateTimePickerMaxTime");
    DateTimePickerMinTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DateTimePickerMaxTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto *advancedLayout = new QGridLayout(advancedPage);
    // Each row holds the checkbox, the lower field and the upper field. CheckBoxFileSizeClick()
    // has the same table, so a new criterion must go into both.
    const QList<std::tuple<QCheckBox *, QWidget *, QWidget *>> rows{
        {CheckBoxFileSize, RxSpinEditMinSizeFile, RxSpinEditMaxSizeFile},
        {CheckBoxWidth, RxSpinEditMinWidth, RxSpinEditMaxWidth},
        {CheckBoxHeight, RxSpinEditMinHeight, RxSpinEditMaxHeight},
        {CheckBoxColorDepht, ComboBoxMinColorDepht, ComboBoxMaxColorDepht},
        {CheckBoxFileDate, DateTimePickerMinDate, DateTimePickerMaxDate},
        {CheckBoxFileTime, DateTimePickerMinTime, DateTimePickerMaxTime},
    };
    for (int row = 0; row < rows.size(); ++row) {
        const auto &[check, low, high] = rows.at(row);
        advancedLayout->addWidget(check, row, 0);
        advancedLayout->addWidget(low, row, 1);
        // Takes the labels from position 5 on: the file size row gets labelTexts[5], and the date
        // row, row 4, gets labelTexts[9], which is "au" where the other rows have "à".
        advancedLayout->addWidget(label(advancedPage), row, 2);
        advancedLayout->addWidget(high, row, 3);
        // One slot serves all six checkboxes. It reads every box itself, so it does not need to
        // know which one changed.
        connect(check, &QCheckBox::toggled, this, &TPictavoSearchForm::CheckBoxFileSizeClick);
    }
    // The empty row below the last criterion takes the spare height and keeps the rows together at
    // the top.
    advancedLayout->setRowStretch(int(rows.size()), 1);
    advancedLayout->setColumnStretch(1, 1);
    advancedLayout->setColumnStretch(3, 1);
    PageControl->addTab(advancedPage, QString());

    Buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "Buttons");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(Buttons);

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ToolbarButtonmaskFiles, &QToolButton::clicked, this, &TPictavoSearchForm::ToolbarButtonmaskFilesClick);
    connect(ToolbarButton973, &QToolButton::clicked, this, &TPictavoSearchForm::ToolbarButton973Click);
    connect(ToolbarButton971, &QToolButton::clicked, this, &TPictavoSearchForm::ToolbarButton971Click);
    connect(ToolbarButton972, &QToolButton::clicked, this, &TPictavoSearchForm::ToolbarButton972Click);
    connect(ToolbarButton974, &QToolButton::clicked, this, &TPictavoSearchForm::ToolbarButton974Click);
    connect(ToolbarButton975, &QToolButton::clicked, this, &TPictavoSearchForm::ToolbarButton975Click);
    // A switch of scope emits this for the button that goes off as well as for the one that goes
    // on. The slot just reads the current state, so running twice changes nothing.
    connect(scopeGroup, &QButtonGroup::idToggled, this, &TPictavoSearchForm::RadioGroupSearchInClick);

    // For sizes, widths and heights the bound being edited wins and pushes the other one along.
    connectOrdered(RxSpinEditMinSizeFile, RxSpinEditMaxSizeFile);
    connectOrdered(RxSpinEditMinWidth, RxSpinEditMaxWidth);
    connectOrdered(RxSpinEditMinHeight, RxSpinEditMaxHeight);
    // The colour lists push each other in the same way, without the m_ordering flag. With 1 to 2
    // shown, choosing 4 as minimum sets the maximum to 4; its handler then finds 4 not below 4 and
    // stops there.
    connect(ComboBoxMinColorDepht, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index > ComboBoxMaxColorDepht->currentIndex())
            ComboBoxMaxColorDepht->setCurrentIndex(index);
    });
    connect(ComboBoxMaxColorDepht, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means no choice and must not drag the minimum down with it.
        if (index >= 0 && index < ComboBoxMinColorDepht->currentIndex())
            ComboBoxMinColorDepht->setCurrentIndex(index);
    });
    // Dates and times: the edited one is held back instead of moving the other.
    connect(DateTimePickerMinDate, &QDateEdit::dateChanged, this, [this](QDate date) {
        // With a maximum of 31 August 2019, a minimum of 5 September goes back to 31 August.
        // setDate() emits dateChanged again, but the dates are now equal and the test ends the
        // chain. To move a range to later dates, the user has to change the maximum first.
        if (date > DateTimePickerMaxDate->date())
            DateTimePickerMinDate->setDate(DateTimePickerMaxDate->date());
    });
    connect(DateTimePickerMaxDate, &QDateEdit::dateChanged, this, [this](QDate date) {
        // Moving a range to earlier dates works the other way round: the minimum has to be changed
        // first.
        if (date < DateTimePickerMinDate->date())
            DateTimePickerMaxDate->setDate(DateTimePickerMinDate->date());
    });
    connect(DateTimePickerMinTime, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (time > DateTimePickerMaxTime->time())
            DateTimePickerMinTime->setTime(DateTimePickerMaxTime->time());
    });
    connect(DateTimePickerMaxTime, &QTimeEdit::timeChanged, this, [this](QTime time) {
        // With a minimum of 09:30:00, a maximum of 08:00:00 becomes 09:30:00.
        if (time < DateTimePickerMinTime->time())
            DateTimePickerMaxTime->setTime(DateTimePickerMinTime->time());
    });
}

// Couples two spin boxes so that the minimum stays at or below the maximum during edits. With 100
// to 200 shown, raising the minimum to 250 sets the maximum to 250, and lowering the maximum to 50
// sets the minimum to 50. Nothing is moved while either box has an empty text. m_ordering is
// shared by the three pairs and by setValues(): while it is set, the valueChanged signal caused by
// the adjustment itself is ignored.
void TPictavoSearchForm::connectOrdered(QSpinBox *minimum, QSpinBox *maximum)
{
    connect(minimum, &QSpinBox::valueChanged, this, [this, minimum, maximum](int value) {
        if (m_ordering || minimum->text().isEmpty() || maximum->text().isEmpty())
            return;
        m_ordering = true;
        if (value > maximum->value())
            maximum->setValue(value);
        m_ordering = false;
    });
    connect(maximum, &QSpinBox::valueChanged, this, [this, minimum, maximum](int value) {
        if (m_ordering || minimum->text().isEmpty() || maximum->text().isEmpty())
            return;
        m_ordering = true;
        if (value < minimum->value())
            minimum->setValue(value);
        m_ordering = false;
    });
}

// Sets every caption anew from its French source text and leaves the entered values alone, so it
// can run at any time after build().
void TPictavoSearchForm::retranslate()
{
    setWindowTitle(tr("Critères de recherche"));
    PageControl->setTabText(0, tr("Fichier"));
    PageControl->setTabText(1, tr("Mots clés"));
    PageControl->setTabText(2, tr("Avancés"));
    // Pairs labels and texts by position and stops at the end of the shorter list.
    for (int i = 0; i < m_labels.size() && i < int(std::size(labelTexts)); ++i)
        m_labels.at(i)->setText(tr(labelTexts[i]));
    ToolbarButtonmaskFiles->setText(QStringLiteral("..."));
    ToolbarButtonmaskFiles->setToolTip(tr("Choisir les types de fichiers"));
    ToolbarButton973->setText(tr("Tous"));
    ToolbarButton973->setToolTip(tr("Tous les types de fichiers"));
    RadioGroupSearchIn->setTitle(tr("Rechercher dans"));
    RadioCurrentFile->setText(tr("Le fichier en cours"));
    RadioOtherFiles->setText(tr("Autres fichiers"));
    GroupBoxDisk->setTitle(tr("Disques ou répertoires"));
    ToolbarButton974->setText(QStringLiteral("..."));
    ToolbarButton974->setToolTip(tr("Choisir les disques ou répertoires"));
    ToolbarButton975->setText(tr("Tous"));
    ToolbarButton975->setToolTip(tr("Tous les disques"));
    CheckBoxRemovableDisk->setText(tr("Inclure Les disques amovibles (Cdrom etc. absents)"));
    CheckBoxAlbums->setText(tr("Inclure les albums"));
    ToolbarButton972->setText(QStringLiteral("..."));
    ToolbarButton972->setToolTip(tr("Choisir parmi les catégories connues"));
    ToolbarButton971->setText(QStringLiteral("..."));
    ToolbarButton971->setToolTip(tr("Choisir parmi les mots clés connus"));
    CheckBoxFileSize->setText(tr("Taille du fichier de"));
    CheckBoxWidth->setText(tr("Largeur de"));
    CheckBoxHeight->setText(tr("Hauteur de"));
    CheckBoxColorDepht->setText(tr("Couleurs de"));
    CheckBoxFileDate->setText(tr("Date du"));
    CheckBoxFileTime->setText(tr("Heure de"));
}

// Qt sends LanguageChange when a translator is installed or removed, which switches an open dialog
// to the new language. The base class still gets every event.
void TPictavoSearchForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// For messages known by a key and supplied by the hook, as opposed to the form's own captions,
// which go through tr().
QString TPictavoSearchForm::text(const QString &key) const
{
    return m_hooks.messageText(key);
}

// Shows a whole set of values, whatever was in the form before. No ordering rule may act on the
// way, since the old content of one bound would then change the new value of the other. The
// enabled and visible states are brought in line at the end.
void TPictavoSearchForm::setValues(const SearchFormValues &v)
{
    PageControl->setCurrentIndex(std::clamp(v.activePage, 0, 2));
    EditFileName->setText(v.fileName);
    EditFileMask->setText(v.fileMask);
    EditCategory->setText(v.categories);
    EditKeyWord->setText(v.keywords);
    EditDescription->setText(v.description);
    // Stored bounds are shown as they were kept: the ordering applies to edits.
    m_ordering = true;
    CheckBoxFileSize->setChecked(v.useFileSize);
    // The form works in whole Ko: a kept 12.6 is shown as 13, and values() then returns 13.
    RxSpinEditMinSizeFile->setValue(spinValue(v.minSizeKo));
    RxSpinEditMaxSizeFile->setValue(spinValue(v.maxSizeKo));
    CheckBoxWidth->setChecked(v.useWidth);
    RxSpinEditMinWidth->setValue(v.minWidth);
    RxSpinEditMaxWidth->setValue(v.maxWidth);
    CheckBoxHeight->setChecked(v.useHeight);
    RxSpinEditMinHeight->setValue(v.minHeight);
    RxSpinEditMaxHeight->setValue(v.maxHeight);
    m_ordering = false;
    CheckBoxColorDepht->setChecked(v.useColorDepth);
    {
        // Without the blockers a stored pair of 3 and 1 would not survive: setting the maximum to
        // 1 would make its handler pull the minimum down to 1 as well.
        const QSignalBlocker blockMin(ComboBoxMinColorDepht);
        const QSignalBlocker blockMax(ComboBoxMaxColorDepht);
        // Keeps the index within the positions 0 to 4, so a value out of range cannot leave the
        // list without a choice.
        ComboBoxMinColorDepht->setCurrentIndex(std::clamp(v.minColorIndex, 0, 4));
        ComboBoxMaxColorDepht->setCurrentIndex(std::clamp(v.maxColorIndex, 0, 4));
    }
    CheckBoxFileDate->setChecked(v.useDate);
    {
        // The handlers compare with the date still shown in the other field. With August 2019
        // shown and July 2021 to be set, the new minimum lies after the old maximum and would be
        // held back to 31 August 2019.
        const QSignalBlocker blockMin(DateTimePickerMinDate);
        const QSignalBlocker blockMax(DateTimePickerMaxDate);
        DateTimePickerMinDate->setDate(v.minDate);
        DateTimePickerMaxDate->setDate(v.maxDate);
    }
    CheckBoxFileTime->setChecked(v.useTime);
    {
        // Blocked for the same reason as the dates: a new minimum would be held back by the old
        // maximum.
        const QSignalBlocker blockMin(DateTimePickerMinTime);
        const QSignalBlocker blockMax(DateTimePickerMaxTime);
        DateTimePickerMinTime->setTime(v.minTime);
        DateTimePickerMaxTime->setTime(v.maxTime);
    }
    (v.scope == SearchScope::Catalogue ? RadioOtherFiles : RadioCurrentFile)->setChecked(true);
    // All the items together are the search paths, not just the one shown; values() reads the
    // complete list.
    ComboBoxWhereToSearch->clear();
    ComboBoxWhereToSearch->addItems(v.searchPaths);
    if (ComboBoxWhereToSearch->count() > 0)
        ComboBoxWhereToSearch->setCurrentIndex(0);
    CheckBoxRemovableDisk->setChecked(v.includeRemovable);
    CheckBoxAlbums->setChecked(v.includeAlbums);
    // Called directly because toggled is emitted on a change alone. In the constructor, a checkbox
    // that starts unchecked and is set to unchecked stays silent, and its fields would remain
    // enabled.
    CheckBoxFileSizeClick();
    RadioGroupSearchInClick();
}

// The counterpart of setValues(). It returns the bounds of a criterion even when its checkbox is
// off, with the matching use flag telling whether they count, so they are still there the next
// time the dialog is filled.
SearchFormValues TPictavoSearchForm::values() const
{
    SearchFormValues v;
    v.fileName = EditFileName->text();
    v.fileMask = EditFileMask->text();
    v.categories = EditCategory->text();
    v.keywords = EditKeyWord->text();
    v.description = EditDescription->text();
    v.useFileSize = CheckBoxFileSize->isChecked();
    v.minSizeKo = RxSpinEditMinSizeFile->value();
    v.maxSizeKo = RxSpinEditMaxSizeFile->value();
    v.useWidth = CheckBoxWidth->isChecked();
    v.minWidth = RxSpinEditMinWidth->value();
    v.maxWidth = RxSpinEditMaxWidth->value();
    v.useHeight = CheckBoxHeight->isChecked();
    v.minHeight = RxSpinEditMinHeight->value();
    v.maxHeight = RxSpinEditMaxHeight->value();
    v.useColorDepth = CheckBoxColorDepht->isChecked();
    v.minColorIndex = ComboBoxMinColorDepht->currentIndex();
    v.maxColorIndex = ComboBoxMaxColorDepht->currentIndex();
    v.useDate = CheckBoxFileDate->isChecked();
    v.minDate = DateTimePickerMinDate->date();
    v.maxDate = DateTimePickerMaxDate->date();
    v.useTime = CheckBoxFileTime->isChecked();
    v.minTime = DateTimePickerMinTime->time();
    v.maxTime = DateTimePickerMaxTime->time();
    v.scope = RadioOtherFiles->isChecked() ? SearchScope::Catalogue : SearchScope::CurrentFile;
    QStringList items;
    for (int i = 0; i < ComboBoxWhereToSearch->count(); ++i)
        items.append(ComboBoxWhereToSearch->itemText(i));
    // Adds a path that was typed but is not an item. With the items "/" and "/media/cdrom/" and
    // the typed text "/home/photos/", the result has three paths; if the field shows one of the
    // items, it has two.
    v.searchPaths = searchPathsOf(items, ComboBoxWhereToSearch->currentText());
    v.includeRemovable = CheckBoxRemovableDisk->isChecked();
    v.includeAlbums = CheckBoxAlbums->isChecked();
    v.activePage = PageControl->currentIndex();
    return v;
}

// Brings all six rows in line with their checkboxes, not just the file size one. Disabled fields
// keep their values.
void TPictavoSearchForm::CheckBoxFileSizeClick()
{
    const QList<std::tuple<QCheckBox *, QWidget *, QWidget *>> rows{
        {CheckBoxFileSize, RxSpinEditMinSizeFile, RxSpinEditMaxSizeFile},
        {CheckBoxWidth, RxSpinEditMinWidth, RxSpinEditMaxWidth},
        {CheckBoxHeight, RxSpinEditMinHeight, RxSpinEditMaxHeight},
        {CheckBoxColorDepht, ComboBoxMinColorDepht, ComboBoxMaxColorDepht},
        {CheckBoxFileDate, DateTimePickerMinDate, DateTimePickerMaxDate},
        {CheckBoxFileTime, DateTimePickerMinTime, DateTimePickerMaxTime},
    };
    for (const auto &[check, low, high] : rows) {
        low->setEnabled(check->isChecked());
        high->setEnabled(check->isChecked());
    }
}

void TPictavoSearchForm::ToolbarButtonmaskFilesClick()
{
    TFileMaskForm picker(this);
    QStringList masks;
    KovexStrUtil::SplitToStrings(fullTypeList(), u';', masks);
    QStringList current;
    // The full list stands for no restriction, so the picker opens with nothing marked instead of
    // everything. With "*.jpg;*.png" in the field, the entries for those two are marked.
    if (EditFileMask->text() != fullTypeList())
        KovexStrUtil::SplitToStrings(EditFileMask->text(), u';', current);
    picker.setWindowTitle(tr("Types de fichiers"));
    picker.setItems(masks, current);
    // Cancel leaves the field as it was.
    if (!m_hooks.execPicker(picker))
        return;
    const QStringList chosen = picker.selected();
    // Marking nothing means all types, the same convention as above, so this path puts the full
    // list back instead of an empty choice.
    EditFileMask->setText(chosen.isEmpty() ? fullTypeList() : KovexStrUtil::JoinStrings(u';', chosen));
}

void TPictavoSearchForm::ToolbarButton973Click()
{
    EditFileMask->setText(fullTypeList());
}

// Shared by the keyword and category buttons; the flag selects the known list, the edit field and
// the message texts together, so the three cannot be mixed up.
void TPictavoSearchForm::pickTags(bool keywords)
{
    const QStringList &known = keywords ? StrHolderKeyword : StrHolderCategory;
    QLineEdit *edit = keywords ? EditKeyWord : EditCategory;
    // With nothing to choose from, the user gets an explanation and the picker is not opened.
    if (known.isEmpty()) {
        m_hooks.message(QMessageBox::Information,
                        keywords
                            ? text("KeywordsListEmpty") + QStringLiteral(" !\r\n") + text("AddKeywordstoFiles")
                            : text("CategoriesListEmpty") + QStringLiteral(" !\r\n") + text("AddCategoriestoFiles"));
        return;
    }
    TFileMaskForm picker(this);
    picker.setWindowTitle(text(keywords ? QStringLiteral("Keywords") : QStringLiteral("Categories")));
    QStringList current;
    KovexStrUtil::SplitToStrings(edit->text(), u';', current);
    // Marks the entries already named in the field, so pressing OK without a change keeps them,
    // rewritten in list order and spelling.
    picker.setItems(known, current);
    if (!m_hooks.execPicker(picker))
        return;
    // The chosen entries replace the whole text. Choosing none empties the field, unlike the file
    // types, where none means all.
    edit->setText(KovexStrUtil::JoinStrings(u';', picker.selected()));
}

void TPictavoSearchForm::ToolbarButton971Click()
{
    pickTags(true);
}

void TPictavoSearchForm::ToolbarButton972Click()
{
    pickTags(false);
}

void TPictavoSearchForm::RadioGroupSearchInClick()
{
    // Hiding the group does not clear it: paths and checkboxes keep their state and values() still
    // returns them for the current file scope.
    GroupBoxDisk->setVisible(RadioOtherFiles->isChecked());
}

// Replaces the paths with the chosen folders; they are not added to the present ones.
void TPictavoSearchForm::ToolbarButton974Click()
{
    QStringList folders;
    // Cancel must leave before the list is cleared, so that the former paths stay.
    if (!m_hooks.chooseFolders(text("WhereToSearch"), &folders))
        return;
    ComboBoxWhereToSearch->clear();
    for (const QString &folder : folders)
        if (!folder.isEmpty())
            ComboBoxWhereToSearch->addItem(folder);
    // Reached when the chooser was accepted but gave no usable folder. The former paths are
    // already gone here, so the list stays empty after the warning.
    if (ComboBoxWhereToSearch->count() == 0) {
        m_hooks.message(QMessageBox::Warning, text("Error") + QStringLiteral(" !\r\n") + text("NoDirSelected"));
        return;
    }
    ComboBoxWhereToSearch->setCurrentIndex(0);
}

// Fills the list with the mount points, replacing what was there, typed text included. As search
// paths they select whole volumes, where a picked folder that is not a mount point selects its own
// entry alone. Without any roots the list is left empty and no message appears.
void TPictavoSearchForm::ToolbarButton975Click()
{
    ComboBoxWhereToSearch->clear();
    ComboBoxWhereToSearch->addItems(m_hooks.availableRoots());
    if (ComboBoxWhereToSearch->count() > 0)
        ComboBoxWhereToSearch->setCurrentIndex(0);
}

} // namespace Search
