// The file commands through the main window's own handlers: the Delete key,
// the recycle bin, renaming from the menus, the grid pop-up's rules and a
// drag from the grid onto a folder of the tree.

#include "app/browsingfixture.h"
#include "fileops/widgets/fileopdialogs.h"
#include "fileops/widgets/fileopscontroller.h"
#include "thumbs/makingfixtures.h"
#include "ui/messagetable.h"

#include <QAction>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

using namespace BrowsingTest;

namespace
{

// Runs file commands from the input a user gives to what is left in the grid and on disk. Window
// adds a confirmation hook to its browsing fixture, so a delete goes on without waiting for an
// answer and leaves a line in confirmations. A test builds its own Window, fills a folder with
// images, opens it and selects thumbnails before it sends a key, clicks a button or triggers a
// menu command. It then compares the grid's names, the files on disk and what the hooks noted. The
// XDG sandbox is shared by the tests, so the trash keeps files from earlier rows.
struct Window : Browsing {
    Window()
    {
        // The outer hook gets hold of the dialogs, the inner one answers yes in their place and
        // notes the number of files and the kind of delete, such as "3 trash". Both capture this,
        // so the Window must stay where it was built.
        form->FileOperations().dialogsHook = [this](FileOps::FileOperationDialogs &dialogs) {
            dialogs.confirmHook = [this](const QStringList &files, bool permanent) {
                confirmations.append(QStringLiteral("%1 %2").arg(files.size()).arg(permanent ? "permanent" : "trash"));
                return true;
            };
        };
    }
    // Replaces the selection, since SetSelected is called once per index and would otherwise add
    // to the old one. SetFocus takes a thumbnail index, 0 when the list is empty, while Qt's
    // setFocus gives the grid the keyboard.
    void select(const QList<int> &indices)
    {
        grid()->ClearSelection();
        for (int i : indices)
            grid()->SetSelected(i, true);
        grid()->SetFocus(indices.value(0));
        grid()->setFocus();
    }
    QStringList names() const { return MakingFixtures::names(grid()->Storage()); }
    QAction *command(const char *name) const { return form->command(name); }

    QStringList confirmations;
};

} // namespace

class TestFileOpsWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }
    void deleteKeyAndRecycleBin_data();
    void deleteKeyAndRecycleBin();
    void renamingFromTheMenus();
    void gridPopupRules();
    void dragOntoAFolderOfTheTree();

private:
    WindowTest::XdgSandbox m_sandbox;
};

void TestFileOpsWindow::deleteKeyAndRecycleBin_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Delete") << "Delete";
    QTest::newRow("Shift+Delete") << "Shift+Delete";
    QTest::newRow("recycle bin") << "ImageTrash";
}

void TestFileOpsWindow::deleteKeyAndRecycleBin()
{
    QFETCH(QString, how);
    Window w;
    // The row's name makes a separate folder for each row. The closing slash is needed because
    // file names are appended directly to this string.
    const QString folder = makeImageFolder(w.path(how), 4) + u'/';
    w.form->OpenFolder(folder, -1);
    QCOMPARE(w.names(), QStringList({"img00.png", "img01.png", "img02.png", "img03.png"}));
    // Index 2 is left out, so the records to remove are not in one run and img02.png must survive
    // between them.
    w.select({0, 1, 3});
    if (how == QLatin1String("ImageTrash")) {
        QTest::keyClick(w.grid(), Qt::Key_Shift); // no Shift left held by an earlier row
        WindowTest::child<QToolButton>(*w.form, "ImageTrash")->click();
    } else
        QTest::keyClick(w.grid(), Qt::Key_Delete, how.startsWith("Shift") ? Qt::ShiftModifier : Qt::NoModifier);
    // Only the Shift row skips the trash; the button is expected to act like the plain Delete key.
    const bool permanent = how.startsWith("Shift");
    QCOMPARE(w.confirmations, QStringList({QStringLiteral("3 %1").arg(permanent ? "permanent" : "trash")}));
    QCOMPARE(w.names(), QStringList({"img02.png"}));
    QVERIFY(w.messages.isEmpty());
    const QString trashInfo = m_sandbox.path() + "/share/Trash/info/";
    // Each row trashes files of the same names: look for this folder's in the .trashinfo files.
    int inTrash = 0;
    for (const QString &info : QDir(trashInfo).entryList({"*.trashinfo"}, QDir::Files))
        inTrash += readFile(trashInfo + info).contains(folder.toUtf8()) ? 1 : 0;
    QCOMPARE(inTrash, permanent ? 0 : 3);
    // The form is destroyed before its storage file is read, so the count is of what it leaves on
    // disk: 4 records less 3.
    w.form.reset();
    QCOMPARE(storageRecords(folder + "ZZBrwse.ltb"), 1);
}

void TestFileOpsWindow::renamingFromTheMenus()
{
    Window w;
    const QString folder = makeImageFolder(w.path("rename"), 3) + u'/';
    w.form->OpenFolder(folder, -1);
    w.select({0});
    // Answers are taken in order, one for each rename, so the list must hold as many as there are
    // questions.
    QStringList answers{"photo.gif", "vacances"};
    w.form->FileOperations().inputHook = [&](const QString &, const QString &, const QString &, bool *ok) {
        *ok = true;
        return answers.takeFirst();
    };
    w.command("MenuItemRenameOneFile")->trigger();
    // The typed "photo.gif" gives photo.png: a rename keeps the file's own extension.
    QVERIFY(QFileInfo::exists(folder + "photo.png"));
    // The images are looked up by path, as the first rename may have changed their places in the
    // grid.
    w.select(
        {w.grid()->Storage().findImage(folder + "img01.png"), w.grid()->Storage().findImage(folder + "img02.png")});
    WindowTest::child<QToolButton>(*w.form, "ToolbarButtonRename")->click();
    QStringList names = w.names();
    // Sorting leaves the grid's order out of the check. One typed name serves both files, numbered
    // from 1.
    names.sort();
    QCOMPARE(names, QStringList({"photo.png", "vacances1.PNG", "vacances2.PNG"}));
    // The file-name list under the grid follows.
    QCOMPARE(WindowTest::child<QListWidget>(*w.form, "FileListBoxNames")->count(), 3);
}

void TestFileOpsWindow::gridPopupRules()
{
    Window w;
    const QString folder = makeImageFolder(w.path("popup"), 3) + u'/';
    w.form->OpenFolder(folder, -1);
    QMenu *popup = w.form->menu("PopupMenuStgGrid");
    w.select({0});
    // The signal is emitted by hand to have the commands enabled or disabled for the selection
    // without opening the menu. It has to be sent again after the selection changes.
    emit popup->aboutToShow();
    QVERIFY(w.command("MenuItemRenameOneFile")->isEnabled());
    QVERIFY(!w.command("MenuItemRenameManyFiles")->isEnabled());
    QVERIFY(w.command("MenuItemDefaultEditor")->isEnabled());
    QVERIFY(w.command("MenuItemOpenCalbrun")->isEnabled());
    QVERIFY(w.command("MenuItemREsize")->isEnabled());
    // With two images the pair of rename commands swaps: the one for a single file goes off, the
    // one for many goes on.
    w.select({0, 1});
    emit popup->aboutToShow();
    QVERIFY(!w.command("MenuItemRenameOneFile")->isEnabled());
    QVERIFY(w.command("MenuItemRenameManyFiles")->isEnabled());
}

void TestFileOpsWindow::dragOntoAFolderOfTheTree()
{
    Window w;
    const QString folder = makeImageFolder(w.path("drag/photos"), 3) + u'/';
    const QString album = w.path("drag/album") + u'/';
    QVERIFY(QDir().mkpath(album));
    w.form->OpenFolder(folder, -1);
    w.select({0, 2});
    // The drag as the user makes it: a press on a thumbnail, 10 pixels with
    // the button held, then the drop on the album's node of the tree.
    auto *tree = WindowTest::child<QTreeView>(*w.form, "PTShellTree1");
    QStringList dragged;
    // Takes the place of the drag itself, which would otherwise wait for a real mouse. It notes
    // the files offered, drops them on the album at once and reports a move.
    w.form->FileOperations().dragHook = [&](const QStringList &files) {
        dragged = files;
        w.form->FileOperations().dropOnFolder(album, files, true, false);
        return Qt::MoveAction;
    };
    Q_UNUSED(tree)
    QWidget *viewport = w.grid()->viewport();
    const QPoint start(20, 20);
    // The press must land on thumbnail 0, which is selected, for the drag to carry the selection.
    QCOMPARE(w.grid()->ThumbIndexAt(start.x(), start.y()), 0);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    // A move event has no button of its own, only the left one held. It goes from (20, 20) to (20,
    // 31), 11 pixels, just past the distance of 10.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 11)),
                     viewport->mapToGlobal(QPointF(start + QPoint(0, 11))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // sendEvent returns after the event is handled, so the hook has already run here and the drop
    // is done.
    QCOMPARE(dragged, QStringList({folder + "img00.png", folder + "img02.png"}));
    QCOMPARE(w.names(), QStringList({"img01.png"}));
    QVERIFY(QFileInfo::exists(album + "img00.png") && QFileInfo::exists(album + "img02.png"));
    QVERIFY(QFileInfo::exists(album + "zzflag.$$$"));
    // The album's next opening reads its folder, automatic update or not.
    w.form->OpenFolder(album, -1);
    QCOMPARE(w.names(), QStringList({"img00.png", "img02.png"}));
    // The marker the move left is gone once the album has been opened, so it forces a single
    // reading.
    QVERIFY(!QFileInfo::exists(album + "zzflag.$$$"));
}

QTEST_MAIN(TestFileOpsWindow)
#include "tst_fileopswindow.moc"
