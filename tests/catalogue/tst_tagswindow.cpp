// The tag commands through the main window's own handlers: the grid pop-up's
// tag dialog on several thumbnails, and the pane's Valider.

#include "app/browsingfixture.h"
#include "catalogue/widgets/selectorkeywordform.h"
#include "catalogue/widgets/tagscontroller.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace BrowsingTest;

class TestTagsWindow : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this as one test, so the pane part further down works on the window and the
    // folder that the dialog part left behind.
    void dialogAndPaneWriteTheSelection();
};

void TestTagsWindow::dialogAndPaneWriteTheSelection()
{
    Browsing w;
    const QString folder = makeImageFolder(w.path("tags"), 3) + u'/';
    w.form->OpenFolder(folder, -1);
    TStorageThumbGrid *grid = w.grid();
    QVERIFY(grid && grid->Storage().recordCount() == 3);
    // The selection is set by hand from a cleared state, so the number of selected thumbnails does
    // not depend on what opening the folder chose.
    grid->ClearSelection();
    grid->SetSelected(0, true);
    grid->SetSelected(1, true);
    grid->SetFocus(0);
    bool startedEmpty = false;
    // The hook stands in for running the dialog: it receives the form already prepared for the
    // selection, fills it as a user would, and returning true counts as OK.
    w.form->Tags().runSelector = [&](Catalogue::TSelectorKeywordForm &form) {
        // The result is kept in a flag and checked after the trigger, because QVERIFY contains a
        // plain return and cannot be used in a lambda that returns bool.
        startedEmpty = form.values() == Catalogue::TagValues();
        Catalogue::setAssignedEntries(form.TextListBoxAssignedCategories, {"Montagne", "Mer"});
        form.MemoDescription->setPlainText(QStringLiteral("un\ndeux"));
        return true;
    };
    w.form->command("MenuItemAssignKeyword")->trigger();
    QVERIFY(startedEmpty);
    for (int i : {0, 1}) {
        // Entered as Montagne, Mer, the categories are stored sorted and joined with a semicolon.
        // The description's line break becomes a space, so "un\ndeux" is stored as "un deux".
        QCOMPARE(grid->Storage().record(i).field(ThumbRecord::Categories), QStringLiteral("Mer;Montagne"));
        QCOMPARE(grid->Storage().record(i).field(ThumbRecord::Description), QStringLiteral("un deux"));
    }
    // Record 2 was not selected, so the command must leave it untouched.
    QCOMPARE(grid->Storage().record(2).field(ThumbRecord::Categories), QString());

    // The pane: one thumbnail, its values, Valider.
    auto *keywords = WindowTest::child<QListWidget>(*w.form, "TextListBoxAssignedKeywords");
    // The pane's list is filled before the selection moves to record 2, so the last check also
    // needs that move to leave the entries in place.
    Catalogue::setAssignedEntries(keywords, {"soleil"});
    grid->ClearSelection();
    grid->SetSelected(2, true);
    grid->SetFocus(2);
    WindowTest::child<QPushButton>(*w.form, "BitBtnValid")->click();
    QCOMPARE(grid->Storage().record(2).field(ThumbRecord::Keywords), QStringLiteral("soleil"));
}

QTEST_MAIN(TestTagsWindow)
#include "tst_tagswindow.moc"
