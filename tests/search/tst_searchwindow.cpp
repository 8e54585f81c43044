// The search through the main window: Rechercher... over the catalogue,
// the result shown in the grid, the criteria kept for the next use, and a
// result's file deleted from the grid leaving its source storage too.

#include "app/browsingfixture.h"
#include "fileops/widgets/fileopdialogs.h"
#include "fileops/widgets/fileopscontroller.h"
#include "search/searchrun.h"
#include "search/widgets/pictavosearchform.h"
#include "search/widgets/searchcontroller.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace BrowsingTest;

class TestSearchWindow : public QObject
{
    Q_OBJECT
private slots:
    // When initTestCase fails, Qt Test runs none of the other test functions, so they can rely on
    // a valid sandbox.
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }
    void searchShowsTheResultAndDeletesReachTheSource();
    void nothingWithoutCatalogue();

private:
    WindowTest::XdgSandbox m_sandbox;
};

void TestSearchWindow::searchShowsTheResultAndDeletesReachTheSource()
{
    Browsing w;
    // Answers yes to the confirmation, so that the Shift+Delete further down goes through without
    // a person at the dialog.
    w.form->FileOperations().dialogsHook = [](FileOps::FileOperationDialogs &dialogs) {
        dialogs.confirmHook = [](const QStringList &, bool) { return true; };
    };
    const QString a = makeImageFolder(w.path("a"), 3) + u'/';
    const QString b = makeImageFolder(w.path("b"), 2) + u'/';
    w.form->OpenFolder(a, -1);
    w.form->OpenFolder(b, -1);
    QCOMPARE(w.catalogue().count(), 2);
    Search::SearchController &search = w.form->SearchCommands();
    // Stands in for the user: fills in the form and returns true, as OK would.
    search.execDialog = [](Search::TPictavoSearchForm &form) {
        form.RadioOtherFiles->setChecked(true);
        form.ToolbarButton975->click(); // every mount point
        form.EditFileName->setText("IMG00.jpg");
        return true;
    };
    // Opening the folders may have left messages; clearing them makes the count of one below
    // concern the search alone.
    w.messages.clear();
    w.form->command("Chercher1")->trigger();
    const QString result = w.dataFolder() + Search::SearchResultFile::FileName;
    QCOMPARE(w.grid()->BrowserFileName(), result);
    QCOMPARE(w.grid()->Storage().recordCount(), 2);
    // "IMG00.jpg" finds img00.png in both folders, so neither letter case nor the extension takes
    // part in the match. Folder a was opened first and its record comes first.
    QCOMPARE(w.grid()->Storage().record(0).imagePath(), a + "img00.png");
    QCOMPARE(w.grid()->Storage().record(1).imagePath(), b + "img00.png");
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).icon, QMessageBox::Information);
    // Five files examined are the 3 of folder a and the 2 of folder b; one in each matches.
    QVERIFY2(w.messages.at(0).text.endsWith("5 Fichiers examinés, 2 Trouvés"), qPrintable(w.messages.at(0).text));
    QVERIFY(!w.form->Searching() && !w.form->Working());

    // The criteria come back at the next use; Cancel changes nothing.
    QString shownName;
    // Reads the name before anything sets it, so it can only come from the previous use, then
    // returns false as Cancel would.
    search.execDialog = [&](Search::TPictavoSearchForm &form) {
        shownName = form.EditFileName->text();
        return false;
    };
    w.form->command("Chercher1")->trigger();
    QCOMPARE(shownName, QStringLiteral("IMG00.jpg"));
    QCOMPARE(w.grid()->BrowserFileName(), result);

    // Deleting the first result's file removes its record from folder a's storage.
    w.grid()->ClearSelection();
    w.grid()->SetSelected(0, true);
    w.grid()->SetFocus(0);
    w.grid()->setFocus();
    QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(!QFileInfo::exists(a + "img00.png"));
    QCOMPARE(w.grid()->Storage().recordCount(), 1);
    // The window is destroyed before the storage files are read, so nothing is still held by it.
    // Folder a goes from 3 records to 2, while b keeps its 2.
    w.form.reset();
    QCOMPARE(storageRecords(a + "ZZBrwse.ltb"), 2);
    QCOMPARE(storageRecords(b + "ZZBrwse.ltb"), 2);
}

void TestSearchWindow::nothingWithoutCatalogue()
{
    Browsing w;
    bool asked = false;
    // The assignment is also the return value: had the dialog been opened, it would have been
    // accepted and left asked true.
    w.form->SearchCommands().execDialog = [&](Search::TPictavoSearchForm &) { return asked = true; };
    w.form->command("Chercher1")->trigger();
    QVERIFY(!asked);
    QVERIFY(w.messages.isEmpty());
    QVERIFY(!QFileInfo::exists(w.dataFolder() + Search::SearchResultFile::FileName));
}

QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
