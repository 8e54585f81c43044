// The tag dialogs offscreen: the picker and its known lists, the limits of
// the assigned lists, and the tag dialog's start for one or several thumbnails.

#include "catalogue/widgets/keywordlistform.h"
#include "catalogue/widgets/selectorkeywordform.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Catalogue;

namespace
{

// Stands in for the known lists and for the questions a user would answer. The hooks capture this,
// so a fixture must stay where it is and outlive the forms that were given its hooks.
struct Fixture {
    KnownTags known;
    int saves = 0;
    QStringList messages;
    QString nextName;
    bool confirmAnswer = true;
    // Plays the user inside the picker: true is OK, false is Cancel. By default it accepts without
    // touching the form.
    std::function<bool(TkeywordListForm &)> inPicker = [](TkeywordListForm &) { return true; };
    int pickerRuns = 0;

    KnownTagsAccess access()
    {
        // The forms work directly on known, and the save callback merely counts, so a test can
        // tell a change that was saved from one that was refused.
        return {&known, [this] { ++saves; }};
    }
    TagDialogHooks hooks()
    {
        TagDialogHooks h;
        h.message = [this](QMessageBox::Icon, const QString &text) { messages.append(text); };
        h.confirm = [this](const QString &) { return confirmAnswer; };
        h.askName = [this](const QString &, const QString &, bool *ok) {
            *ok = !nextName.isNull();
            return nextName;
        };
        // inPicker is looked up when the picker runs, not when the hooks are made, so a test may
        // replace it between two calls.
        h.runPicker = [this](TkeywordListForm &form) {
            ++pickerRuns;
            return inPicker(form);
        };
        h.beep = [] {};
        return h;
    }
};

} // namespace

class TestTagWidgets : public QObject
{
    Q_OBJECT
private slots:
    void pickerAddsTheFocusedEntryOnce();
    void aFullListOpensNoPicker();
    void pickerEditsTheKnownLists();
    void selectorStartsFromOneOrEmpty();
};

void TestTagWidgets::pickerAddsTheFocusedEntryOnce()
{
    Fixture f;
    // The list is given out of order on purpose: the picker shows it sorted, with Mer at row 0 and
    // Montagne at row 1, and the rows used below rely on that.
    f.known.setList(TagKind::Category, {"Montagne", "Mer"});
    QListWidget categories;
    QListWidget keywords;
    // OK without a click adds the first known entry.
    PickCategoryOrKeyword(&categories, &keywords, true, f.access(), f.hooks(), nullptr);
    QCOMPARE(assignedEntries(&categories), QStringList({"Mer"}));
    f.inPicker = [](TkeywordListForm &form) {
        // The inner lambda is called on the spot. QVERIFY returns without a value, which the outer
        // lambda, returning bool, does not allow; a failure is still recorded but the outer lambda
        // goes on.
        [&] { QVERIFY(!form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabSheetKeyword))); }();
        form.ListBoxCategory->setCurrentRow(1);
        return true;
    };
    PickCategoryOrKeyword(&categories, &keywords, true, f.access(), f.hooks(), nullptr);
    QCOMPARE(assignedEntries(&categories), QStringList({"Mer", "Montagne"}));
    // Picking it again, or Cancel, changes nothing; an empty keyword list adds nothing.
    PickCategoryOrKeyword(&categories, &keywords, true, f.access(), f.hooks(), nullptr);
    f.inPicker = [](TkeywordListForm &) { return false; };
    PickCategoryOrKeyword(&categories, &keywords, true, f.access(), f.hooks(), nullptr);
    QCOMPARE(assignedEntries(&categories), QStringList({"Mer", "Montagne"}));
    f.inPicker = [](TkeywordListForm &) { return true; };
    // No keyword was made known, so OK has no focused entry to add and the target list stays
    // empty.
    PickCategoryOrKeyword(&categories, &keywords, false, f.access(), f.hooks(), nullptr);
    QCOMPARE(keywords.count(), 0);
    QVERIFY(f.messages.isEmpty());
}

void TestTagWidgets::aFullListOpensNoPicker()
{
    Fixture f;
    f.known.setList(TagKind::Keyword, {"zzz"});
    QListWidget categories;
    QListWidget keywords;
    // Four entries are the limit for categories. The keywords are filled to MaxKeywords with the
    // one-letter names a, b, c and so on, so both targets are full before the picker is asked for.
    setAssignedEntries(&categories, {"a", "b", "c", "d"});
    QStringList ten;
    for (int i = 0; i < MaxKeywords; ++i)
        ten.append(QString(QChar(u'a' + i)));
    setAssignedEntries(&keywords, ten);
    PickCategoryOrKeyword(&categories, &keywords, true, f.access(), f.hooks(), nullptr);
    PickCategoryOrKeyword(&categories, &keywords, false, f.access(), f.hooks(), nullptr);
    // The limit is checked before the dialog opens: each of the two calls gives a message and
    // neither runs the picker.
    QCOMPARE(f.pickerRuns, 0);
    // The messages are in call order, categories at 0 and keywords at 1, which the index checks
    // below depend on.
    QCOMPARE(f.messages.size(), 2);
    QVERIFY2(f.messages.at(0).endsWith(QStringLiteral(" !\r\n\r\nVous ne pouvez pas assigner plus de 4 thèmes")),
             qPrintable(f.messages.at(0)));
    QVERIFY(f.messages.at(1).startsWith(QStringLiteral("Limite de nombre de mots clés atteinte !")));
    QCOMPARE(categories.count(), 4);
    // The literal 10 also pins the value of MaxKeywords, which the loop above takes from the code
    // under test.
    QCOMPARE(keywords.count(), 10);
}

void TestTagWidgets::pickerEditsTheKnownLists()
{
    Fixture f;
    f.known.setList(TagKind::Keyword, {"plage"});
    TkeywordListForm form(f.access(), TagKind::Keyword, f.hooks());
    QCOMPARE(form.ToolBarButtonPlus->toolTip(), QStringLiteral("Ajouter un nouveau mot clé à la liste"));
    // PLAGE is refused because the comparison with plage ignores case. The other two hold
    // separators: a semicolon joins entries in a record field and a bar divides the fields of a
    // record line.
    for (const char *refused : {"PLAGE", "a;b", "a|b"}) {
        f.nextName = QString::fromUtf8(refused);
        form.ToolBarButtonPlus->click();
    }
    QCOMPARE(f.messages.size(), 3);
    QCOMPARE(f.messages.at(0), QStringLiteral("Cet élément existe déjà !"));
    QVERIFY(f.messages.at(1).startsWith(QStringLiteral("Le texte ne peut contenir:\r\n")));
    // A refused name must not reach the save callback, so three refusals leave the counter at
    // zero.
    QCOMPARE(f.saves, 0);
    f.nextName = QStringLiteral("Soleil");
    form.ToolBarButtonPlus->click();
    // plage stays first. A plain comparison of character codes would put the capital S of Soleil
    // before it.
    QCOMPARE(f.known.list(TagKind::Keyword), QStringList({"plage", "Soleil"}));
    QCOMPARE(form.ListBoxKeyWord->count(), 2);
    // The new entry takes the focus, so OK straight after adding would pick it.
    QCOMPARE(form.focusedEntry(), QStringLiteral("Soleil"));
    QCOMPARE(f.saves, 1);
    // Removing asks first; No keeps it, Yes removes and saves.
    form.ListBoxKeyWord->setCurrentRow(0);
    f.confirmAnswer = false;
    form.ToolBarButtonMinus->click();
    QCOMPARE(f.known.list(TagKind::Keyword).size(), 2);
    f.confirmAnswer = true;
    form.ToolBarButtonMinus->click();
    QCOMPARE(f.known.list(TagKind::Keyword), QStringList({"Soleil"}));
    // One save for the addition and one for the confirmed removal; the removal answered with No
    // adds none.
    QCOMPARE(f.saves, 2);
}

void TestTagWidgets::selectorStartsFromOneOrEmpty()
{
    Fixture f;
    TagEditStart one;
    one.single = true;
    one.selectedCount = 1;
    one.fileName = QStringLiteral("a.jpg");
    one.folder = QStringLiteral("/photos/");
    // The braces fill the values in order: categories, keywords, description.
    one.values = {{"Mer", "Montagne"}, {"plage"}, "Été"};
    TSelectorKeywordForm single(one, f.access(), f.hooks());
    QCOMPARE(single.LabelFileName->text(), QStringLiteral("a.jpg"));
    QCOMPARE(single.LabelFilePath->text(), QStringLiteral("/photos/"));
    QCOMPARE(single.values(), one.values);
    single.TextListBoxAssignedCategories->setCurrentRow(0);
    // Minus removes the current row, Mer, from the assigned list; the known lists are not
    // involved.
    single.ToolBarButtonCategoryMinus->click();
    QCOMPARE(single.values().categories, QStringList({"Montagne"}));
    // The memo keeps 255 characters of a longer paste.
    single.MemoDescription->setPlainText(QString(300, u'x'));
    // From 300 characters set at once, values() must give back just MaxDescriptionLength.
    QCOMPARE(single.values().description.size(), MaxDescriptionLength);

    TagEditStart several;
    // single is left at its default here, so the form shows the count in place of a file name.
    several.selectedCount = 5;
    TSelectorKeywordForm many(several, f.access(), f.hooks());
    QCOMPARE(many.LabelFileName->text(), QStringLiteral("5 fichiers sélectionnés"));
    QCOMPARE(many.LabelFilePath->text(),
             QStringLiteral("les modifications s'appliqueront à tous les fichiers sélectionnés"));
    // With several files the form starts empty, as no one set of values stands for the whole
    // selection.
    QCOMPARE(many.values(), TagValues());
    QCOMPARE(many.windowTitle(), QStringLiteral("Choix thème et mots clés"));
}

QTEST_MAIN(TestTagWidgets)
#include "tst_tagwidgets.moc"
