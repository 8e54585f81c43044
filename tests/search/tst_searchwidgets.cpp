// The search dialog: its defaults, the bounds kept in order while edited,
// the pickers of types, keywords and categories, the search paths, and the
// values kept in the settings file between uses.

#include "search/searchsettings.h"
#include "search/widgets/filemaskform.h"
#include "search/widgets/pictavosearchform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace Search;

namespace
{

/** A dialog whose pickers and messages answer from the test. */
struct Dialog {
    // Collects the texts given to the message hook. As messageText hands each key back unchanged,
    // the tests compare against keys such as "KeywordsListEmpty !" and not translated wording.
    QStringList messages;
    // Has to be set before a button that opens a picker is clicked: calling an empty std::function
    // throws.
    std::function<void(TFileMaskForm &)> pick; // chooses in the picker, which then closes with OK
    QStringList folders;
    // These lambdas capture this, so a Dialog has to stay where it was built; in a copy the hooks
    // would still reach the first object's messages, pick and folders.
    SearchDialogHooks hooks{
        .messageText = [](const QString &key) { return key; },
        .message = [this](QMessageBox::Icon, const QString &text) { messages.append(text); },
        .execPicker =
            [this](TFileMaskForm &form) {
                pick(form);
                return true;
            },
        .chooseFolders =
            [this](const QString &, QStringList *chosen) {
                *chosen = folders;
                return true;
            },
        .availableRoots =
            [] {
                return QStringList{"/", "/media/cd/"};
            },
    };
    // Declared last on purpose: members are initialised in order and destroyed in reverse, so the
    // hooks and the lists they use exist before the form and outlive it.
    TPictavoSearchForm form{hooks};
};

// Sets the state of every row, so a row not named in items is also deselected and an empty list
// clears the selection. Names absent from the list box are ignored, which lets one set of names
// serve several pickers.
void selectItems(TFileMaskForm &form, const QStringList &items)
{
    for (int i = 0; i < form.ListBoxMask->count(); ++i)
        form.ListBoxMask->item(i)->setSelected(items.contains(form.ListBoxMask->item(i)->text()));
}

} // namespace

class TestSearchWidgets : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAndEnabledBounds();
    void boundsStayOrdered();
    void pickers();
    void searchPaths();
    void valuesKeptBetweenUses();
};

void TestSearchWidgets::defaultsAndEnabledBounds()
{
    Dialog d;
    TPictavoSearchForm &f = d.form;
    QCOMPARE(f.EditFileMask->text(), fullTypeList());
    QVERIFY(f.EditFileMask->isReadOnly());
    QCOMPARE(f.ComboBoxMinColorDepht->currentText(), QStringLiteral("2"));
    QCOMPARE(f.ComboBoxMaxColorDepht->currentText(), QStringLiteral("True Color"));
    QCOMPARE(f.RxSpinEditMaxSizeFile->value(), 1000);
    QCOMPARE(f.RxSpinEditMaxSizeFile->maximum(), 2147483647);
    QCOMPARE(f.RxSpinEditMaxWidth->value(), 800);
    QCOMPARE(f.DateTimePickerMinDate->date(), QDate::currentDate());
    QVERIFY(f.CheckBoxRemovableDisk->isChecked());
    QVERIFY(f.RadioCurrentFile->isChecked());
    // The dialog is never shown here, so isVisible() would be false for every widget. isHidden()
    // tells only whether the widget itself was hidden, which is what the scope buttons change.
    QVERIFY(f.GroupBoxDisk->isHidden());
    QVERIFY(f.CheckBoxAlbums->isHidden());
    // Bounds are enabled only while their box is ticked; the scope shows the paths.
    QVERIFY(!f.RxSpinEditMinSizeFile->isEnabled());
    f.CheckBoxFileSize->setChecked(true);
    QVERIFY(f.RxSpinEditMinSizeFile->isEnabled() && f.RxSpinEditMaxSizeFile->isEnabled());
    QVERIFY(!f.DateTimePickerMaxTime->isEnabled());
    f.RadioOtherFiles->setChecked(true);
    QVERIFY(!f.GroupBoxDisk->isHidden());
    // The defaults ask for nothing.
    const SearchCriteria criteria = SearchCriteria::fromForm(SearchFormValues());
    // A default SearchFormValues carries the full type list as its mask, yet must give no filter
    // on types: the full list means that any type will do.
    QVERIFY(!criteria.useFileTypes && criteria.namePattern.isEmpty());
}

void TestSearchWidgets::boundsStayOrdered()
{
    Dialog d;
    TPictavoSearchForm &f = d.form;
    // Spin boxes and colour lists: the other bound follows.
    f.RxSpinEditMinSizeFile->setValue(2000);
    // The new minimum of 2000 passes the default maximum of 1000, so the maximum is raised to 2000
    // and the minimum keeps what was entered.
    QCOMPARE(f.RxSpinEditMaxSizeFile->value(), 2000);
    // The default maximum width is 800, which a minimum of 100 would not cross. Lowering it to 0
    // first makes the next edit push it up to 100.
    f.RxSpinEditMaxWidth->setValue(0);
    f.RxSpinEditMinWidth->setValue(100);
    QCOMPARE(f.RxSpinEditMaxWidth->value(), 100);
    f.RxSpinEditMaxHeight->setValue(0);
    QCOMPARE(f.RxSpinEditMinHeight->value(), 0);
    // Colour depths are ordered by their index in the lists. Maximum 1 with minimum 3 lifts the
    // maximum to 3; then maximum 0 pulls the minimum from 3 down to 0.
    f.ComboBoxMaxColorDepht->setCurrentIndex(1);
    f.ComboBoxMinColorDepht->setCurrentIndex(3);
    QCOMPARE(f.ComboBoxMaxColorDepht->currentIndex(), 3);
    f.ComboBoxMaxColorDepht->setCurrentIndex(0);
    QCOMPARE(f.ComboBoxMinColorDepht->currentIndex(), 0);
    // Dates and times: the edited one is held back.
    const QDate today = QDate::currentDate();
    // Here the other bound does not move: a minimum three days ahead falls back to today, and a
    // maximum three days ago does the same.
    f.DateTimePickerMinDate->setDate(today.addDays(3));
    QCOMPARE(f.DateTimePickerMinDate->date(), today);
    f.DateTimePickerMaxDate->setDate(today.addDays(-3));
    QCOMPARE(f.DateTimePickerMaxDate->date(), today);
    // The maximum is set first so that 13:00 has something to cross; the minimum is then held at
    // 12:00.
    f.DateTimePickerMaxTime->setTime(QTime(12, 0));
    f.DateTimePickerMinTime->setTime(QTime(13, 0));
    QCOMPARE(f.DateTimePickerMinTime->time(), QTime(12, 0));
}

void TestSearchWidgets::pickers()
{
    Dialog d;
    TPictavoSearchForm &f = d.form;
    // Types: the chosen masks, or the full list again when none is chosen.
    QStringList offered;
    // Runs inside click(), through execPicker, so offered is filled by the time the click returns.
    // It is cleared first so that it describes one opening of the picker only.
    d.pick = [&](TFileMaskForm &form) {
        offered.clear();
        for (int i = 0; i < form.ListBoxMask->count(); ++i)
            offered.append(form.ListBoxMask->item(i)->text());
        selectItems(form, {"*.jpg", "*.png"});
    };
    f.ToolbarButtonmaskFiles->click();
    QCOMPARE(offered, fullTypeList().split(u';')); // every type, the newer picture types too
    QCOMPARE(f.EditFileMask->text(), QStringLiteral("*.jpg;*.png"));
    d.pick = [](TFileMaskForm &form) { selectItems(form, {}); };
    f.ToolbarButtonmaskFiles->click();
    QCOMPARE(f.EditFileMask->text(), fullTypeList());
    // The field is read-only for the user, but setText still works. The odd value proves that the
    // next button really restores the full list.
    f.EditFileMask->setText("*.gif");
    f.ToolbarButton973->click();
    QCOMPARE(f.EditFileMask->text(), fullTypeList());

    // Keywords and categories: a message while the known list is empty, else the picked entries.
    f.ToolbarButton971->click();
    // The hook set above for the types is still in place but is not reached: with no known
    // keywords the button reports and opens no picker.
    QCOMPARE(d.messages, QStringList({"KeywordsListEmpty !\r\nAddKeywordstoFiles"}));
    f.StrHolderKeyword = {"mer", "montagne", "soleil"};
    f.StrHolderCategory = {"Famille"};
    QString caption;
    // One hook serves both lists. "Famille" is not among the keywords, nor the other two among the
    // categories, so each picker selects only its own entries.
    d.pick = [&](TFileMaskForm &form) {
        caption = form.windowTitle();
        selectItems(form, {"soleil", "mer", "Famille"});
    };
    f.ToolbarButton971->click();
    QCOMPARE(caption, QStringLiteral("Keywords"));
    // The names were asked for as soleil, then mer, but the field follows the order of the list
    // box.
    QCOMPARE(f.EditKeyWord->text(), QStringLiteral("mer;soleil"));
    f.ToolbarButton972->click();
    QCOMPARE(caption, QStringLiteral("Categories"));
    QCOMPARE(f.EditCategory->text(), QStringLiteral("Famille"));
    // Unlike the types, which fall back to the full list, an empty choice of keywords leaves the
    // field empty.
    d.pick = [](TFileMaskForm &form) { selectItems(form, {}); };
    f.ToolbarButton971->click();
    QCOMPARE(f.EditKeyWord->text(), QString());
}

void TestSearchWidgets::searchPaths()
{
    Dialog d;
    TPictavoSearchForm &f = d.form;
    f.RadioOtherFiles->setChecked(true);
    f.ToolbarButton975->click();
    QCOMPARE(f.values().searchPaths, QStringList({"/", "/media/cd/"}));
    // The empty entry between the two folders has to be dropped, and the new choice replaces the
    // roots listed before instead of adding to them.
    d.folders = {"/photos", "", "/cd"};
    f.ToolbarButton974->click();
    QCOMPARE(f.values().searchPaths, QStringList({"/photos", "/cd"}));
    QCOMPARE(f.ComboBoxWhereToSearch->currentText(), QStringLiteral("/photos"));
    // A typed path is searched too.
    f.ComboBoxWhereToSearch->setEditText("/home/");
    QCOMPARE(f.values().searchPaths, QStringList({"/photos", "/cd", "/home/"}));
    // A choice holding nothing but empty entries counts as no choice: it is reported, and the
    // earlier folders and the typed path are cleared as well.
    d.folders = {""};
    f.ToolbarButton974->click();
    QCOMPARE(d.messages, QStringList({"Error !\r\nNoDirSelected"}));
    QCOMPARE(f.values().searchPaths, QStringList());
}

void TestSearchWidgets::valuesKeptBetweenUses()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("vistello.ini");
    SearchFormValues kept;
    {
        // The first dialog and its QSettings live in this block only. The QSettings destructor
        // writes pending changes to the file, so the values are stored before the second half
        // reads them.
        Dialog d;
        TPictavoSearchForm &f = d.form;
        f.EditFileName->setText("sun");
        f.EditCategory->setText("mer;montagne");
        f.CheckBoxFileSize->setChecked(true);
        f.RxSpinEditMaxSizeFile->setValue(3000000);
        f.CheckBoxColorDepht->setChecked(true);
        // Only the minimum is moved; the maximum stays on its default, True Color, which is the
        // index 4 expected after loading.
        f.ComboBoxMinColorDepht->setCurrentIndex(2);
        f.CheckBoxFileDate->setChecked(true);
        f.DateTimePickerMinDate->setDate(QDate(2020, 1, 1));
        f.RadioOtherFiles->setChecked(true);
        d.folders = {"/photos/", "/cd/"};
        f.ToolbarButton974->click();
        f.CheckBoxRemovableDisk->setChecked(false);
        f.PageControl->setCurrentIndex(2);
        kept = f.values();
        QSettings settings(ini, QSettings::IniFormat);
        saveFormValues(settings, kept);
    }
    QSettings settings(ini, QSettings::IniFormat);
    SearchFormValues loaded;
    loadFormValues(settings, &loaded);
    Dialog d;
    // Values are compared after passing through the widgets of a fresh dialog, so a field lost in
    // setValues or values fails here just as one lost in the settings file does.
    d.form.setValues(loaded);
    const SearchFormValues shown = d.form.values();
    QCOMPARE(shown.fileName, QStringLiteral("sun"));
    QCOMPARE(shown.categories, QStringLiteral("mer;montagne"));
    QVERIFY(shown.useFileSize && shown.maxSizeKo == 3000000);
    QVERIFY(shown.useColorDepth && shown.minColorIndex == 2 && shown.maxColorIndex == 4);
    QVERIFY(shown.useDate && shown.minDate == QDate(2020, 1, 1));
    QCOMPARE(shown.scope, SearchScope::Catalogue);
    QCOMPARE(shown.searchPaths, QStringList({"/photos/", "/cd/"}));
    QVERIFY(!shown.includeRemovable);
    QCOMPARE(shown.activePage, 2);
    QVERIFY(!d.form.GroupBoxDisk->isHidden());
    // Nothing stored: the defaults stay.
    QSettings empty(dir.filePath("none.ini"), QSettings::IniFormat);
    SearchFormValues defaults;
    // Loading from a file without any keys must leave the members of defaults as they were
    // constructed.
    loadFormValues(empty, &defaults);
    QCOMPARE(defaults.fileMask, fullTypeList());
    QCOMPARE(defaults.maxSizeKo, 1000.0);
}

QTEST_MAIN(TestSearchWidgets)
#include "tst_searchwidgets.moc"
