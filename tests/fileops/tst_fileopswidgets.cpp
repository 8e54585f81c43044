// The file commands of the window on a real storage grid, through the
// controller the window hands them to: deleting, dragging onto a folder of
// the tree or onto the recycle bin, renaming, and the questions they ask.

#include "fileopsfixtures.h"

#include "fileops/widgets/fileopdialogs.h"
#include "fileops/widgets/fileopscontroller.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/longoperation.h"
#include "ui/messagetable.h"
#include "ui/windowcontext.h"

#include "ui/foldertreemodel.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

using namespace FileOps;
using namespace FileOpsFixtures;

namespace
{

/** The main window as the file commands see it: messages recorded instead of shown. */
class FakeWindow : public WindowContext
{
public:
    // Not owned: it points to the grid of the Window struct below and is null until that
    // constructor sets it.
    TStorageThumbGrid *grid = nullptr;
    LongOperations ops;
    QStringList messages;
    QStringList banners;
    TStorageThumbGrid *activeGrid() const override { return grid; }
    LongOperations &operations() override { return ops; }
    void updateControlsEnabled() override { }
    void setStatusText(int, const QString &) override { }
    void showPanelInfo(const QString &text) override { banners.append(text); }
    void hidePanelInfo() override { }
    // Goes to the real message table, so the tests can build their expected texts from the same
    // keys in any language.
    QString messageText(const QString &key) const override { return MessageTable::text(key); }
    // Returns at once where a real message box would wait for a click and hang the test.
    void showMessage(QMessageBox::Icon, const QString &text) override { messages.append(text); }
    QWidget *dialogParent() override { return nullptr; }
};

// Puts together what the controller needs: a grid, a folder tree with its model, an editor field
// and the fake window. The confirmation is answered by a hook from the confirm member, which a
// test can change before it acts.
struct Window {
    Window()
    {
        // A fixed size gives the thumbnails a predictable place, which the drag test needs to
        // press on the first one.
        grid.resize(400, 300);
        window.grid = &grid;
        views.mainGrid = &grid;
        views.folderTree = &tree;
        views.folderModel = &model;
        views.editorPath = &editor;
        tree.setModel(&model);
        controller = std::make_unique<FileOpsController>(window, views);
        // The controller passes its dialogs through this hook, which swaps the delete question for
        // a recorded answer. The bool is formatted as a number, so one file sent to the trash is
        // noted as "1 0" and three deleted for good as "3 1".
        controller->dialogsHook = [this](FileOperationDialogs &dialogs) {
            dialogs.confirmHook = [this](const QStringList &files, bool permanent) {
                confirmations.append(QStringLiteral("%1 %2").arg(files.size()).arg(permanent));
                return confirm;
            };
        };
    }
    // The path and the operation must be set before the grid is activated, since that is what
    // opens the storage. The result is the grid's own state, false if it did not become active.
    bool open(const QString &path)
    {
        grid.SetBrowserFileName(path);
        grid.SetPerformOperation(TPerformOperation::poOpen);
        grid.SetActive(true);
        return grid.Active();
    }
    void select(const QList<int> &indices)
    {
        grid.ClearSelection();
        for (int i : indices)
            grid.SetSelected(i, true);
        // The focus goes to the first index given; for an empty list value(0) yields 0.
        grid.SetFocus(indices.value(0));
    }
    QStringList names() { return MakingFixtures::names(grid.Storage()); }

    FakeWindow window;
    TStorageThumbGrid grid;
    QTreeView tree;
    FolderTreeModel model;
    QLineEdit editor;
    FileOpsViews views;
    // Declared after the window, widgets and views it works with, so it is destroyed before them.
    std::unique_ptr<FileOpsController> controller;
    bool confirm = true;
    QStringList confirmations;
};

} // namespace

// Each test writes real pictures and a storage, opens it in a Window and calls the controller or
// sends it events. Hooks replace the steps that would wait for a person: the delete question, the
// drag and the name prompt. Results are checked in the grid's records, in the files on disk and,
// for deletes, in the trash under the test's own data home.
class TestFileOpsWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void deletingTheSelection_data();
    void deletingTheSelection();
    void aCancelledDeleteRemovesOnlyMissingFiles();
    void aDragOntoAFolderMovesTheFiles();
    void aDragOntoTheRecycleBinDeletes();
    void renamingAsksAndFollows();
    void renamingTooManyIsRefused();
    void theConflictDialogAnswers();
    void dropsFromOtherProgramsAreRefused();

private:
    QTemporaryDir m_dataHome;
};

void TestFileOpsWidgets::initTestCase()
{
    qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
}

void TestFileOpsWidgets::deletingTheSelection_data()
{
    QTest::addColumn<bool>("permanent");
    QTest::newRow("Delete") << false;
    QTest::newRow("Shift+Delete") << true;
}

void TestFileOpsWidgets::deletingTheSelection()
{
    QFETCH(bool, permanent);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    // The two rows share one trash, so their files carry different prefixes; otherwise t-a.jpg and
    // p-a.jpg would be one name and the second row would find the first row's file.
    const QString p = permanent ? QStringLiteral("p-") : QStringLiteral("t-");
    const QString path = folderStorage(folder, {p + "a.jpg", p + "b.jpg", p + "c.jpg", p + "d.jpg"});
    // Taken before the grid opens the storage, to compare with what is left after the delete.
    const QStringList streams = streamsOf(path);
    Window w;
    QVERIFY(w.open(path));
    // A gap in the selection: the survivor b at index 1 has deleted neighbours on both sides,
    // which would expose indices that shift while records are being removed.
    w.select({0, 2, 3});
    w.controller->deleteSelected(permanent);
    QCOMPARE(w.confirmations, QStringList({QStringLiteral("3 %1").arg(permanent)}));
    QCOMPARE(w.names(), QStringList({p + "b.jpg"}));
    QCOMPARE(w.grid.Limit(), 1);
    QCOMPARE(w.grid.SelCount(), 0);
    QVERIFY(w.window.messages.isEmpty());
    // The operation must not stay marked as running once the delete is over.
    QVERIFY(!w.window.ops.running());
    // The grid lets go of the storage before the two helpers below read it from its path.
    w.grid.SetActive(false);
    QCOMPARE(imagesOf(path), QStringList({folder + p + "b.jpg"}));
    // Index 1 is the stream that belonged to b.jpg: the other three went with their records, and
    // the remaining one was not swapped for another.
    QCOMPARE(streamsOf(path), QStringList({streams[1]}));
    const QString trash = m_dataHome.filePath(QStringLiteral("Trash/files/"));
    QCOMPARE(QFileInfo::exists(trash + p + "a.jpg"), !permanent);
    QVERIFY(!QFileInfo::exists(folder + p + "a.jpg"));
}

void TestFileOpsWidgets::aCancelledDeleteRemovesOnlyMissingFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"a.jpg", "b.jpg", "c.jpg"});
    // The file goes after its record was made, so the storage now lists an image that is not on
    // disk.
    QVERIFY(QFile::remove(folder + "b.jpg"));
    Window w;
    QVERIFY(w.open(path));
    w.select({0, 1, 2});
    w.confirm = false;
    w.controller->deleteSelected(false);
    // Refusing the delete keeps a.jpg and c.jpg, but the record of the missing b.jpg is dropped
    // all the same.
    QCOMPARE(w.names(), QStringList({"a.jpg", "c.jpg"}));
}

void TestFileOpsWidgets::aDragOntoAFolderMovesTheFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString to = dir.filePath(QStringLiteral("album")) + u'/';
    QVERIFY(QDir().mkpath(to));
    const QString path = folderStorage(folder, {"a.jpg", "b.jpg", "c.jpg"});
    Window w;
    QVERIFY(w.open(path));
    w.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.grid));
    w.select({0, 1});
    QStringList dragged;
    // Takes the place of the system's drag loop, which would wait for a real mouse, and makes the
    // drop from inside it.
    w.controller->dragHook = [&](const QStringList &files) {
        dragged = files;
        // The drop arrives inside the drag; the files move once it has ended.
        w.controller->dropOnFolder(to, files, true, false);
        // The files must still be in place while the drag lasts; one that has already gone is
        // answered with IgnoreAction instead of MoveAction.
        if (!QFileInfo::exists(folder + "a.jpg"))
            return Qt::IgnoreAction;
        return Qt::MoveAction;
    };
    // A press on the first thumbnail, then 10 pixels with the button held.
    QWidget *viewport = w.grid.viewport();
    const QPoint start(20, 20);
    // Makes sure that the press lands on an image; from an empty part of the grid no drag of files
    // would be expected.
    QCOMPARE(w.grid.ThumbIndexAt(start.x(), start.y()), 0);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    // Built by hand to state both button fields: a move has no button of its own, hence NoButton,
    // while LeftButton is listed as still held.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(12, 0)),
                     viewport->mapToGlobal(QPointF(start + QPoint(12, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // sendEvent() returns after the event has been handled, so the drag, the drop and the move of
    // the files are over when the checks begin.
    QApplication::sendEvent(viewport, &move);
    // The press was on the first image alone, but it belongs to the selection, so both selected
    // files are dragged.
    QCOMPARE(dragged, QStringList({folder + "a.jpg", folder + "b.jpg"}));
    QCOMPARE(w.names(), QStringList({"c.jpg"}));
    QVERIFY(QFileInfo::exists(to + "a.jpg") && QFileInfo::exists(to + "b.jpg"));
    // The album was created empty and this file was not among those dragged, so the move itself
    // puts it there.
    QVERIFY(QFileInfo::exists(to + "zzflag.$$$"));
}

void TestFileOpsWidgets::aDragOntoTheRecycleBinDeletes()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"bin-a.jpg", "bin-b.jpg"});
    Window w;
    QVERIFY(w.open(path));
    w.select({1});
    w.controller->dropOnTrash({folder + "bin-b.jpg"}, false);
    // One file, and not permanent: the false passed to dropOnTrash() asks for the trash.
    QCOMPARE(w.confirmations, QStringList({"1 0"}));
    QCOMPARE(w.names(), QStringList({"bin-a.jpg"}));
    QVERIFY(QFileInfo::exists(m_dataHome.filePath(QStringLiteral("Trash/files/bin-b.jpg"))));
}

void TestFileOpsWidgets::renamingAsksAndFollows()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString path = folderStorage(folder, {"IMG_1.jpg", "IMG_2.jpg", "vacances1.JPG"});
    Window w;
    QVERIFY(w.open(path));
    w.select({0});
    QStringList asked;
    QString answer = QStringLiteral("photo.gif");
    // Stands in for the input box. What the user would see is joined with slashes as
    // caption/prompt/initial text, and answer is captured by reference, so each later rename can
    // give another name.
    w.controller->inputHook = [&](const QString &caption, const QString &prompt, const QString &initial, bool *ok) {
        asked.append(caption + u'/' + prompt + u'/' + initial);
        *ok = true;
        return answer;
    };
    w.controller->renameClick();
    // The name is offered without its extension, IMG_1, and the extension typed in the answer is
    // ignored: photo.gif gives photo.jpg.
    QCOMPARE(asked.value(0),
             MessageTable::text("Rename") + " IMG_1/" + MessageTable::text("EnterNewName") + " :/IMG_1");
    QVERIFY(QFileInfo::exists(folder + "photo.jpg"));
    QVERIFY(w.grid.Storage().findImage(folder + "photo.jpg") >= 0);

    // A name the records cannot hold is refused with a message.
    w.select({w.grid.Storage().findImage(folder + "photo.jpg")});
    answer = QStringLiteral("a|b");
    w.controller->renameClick();
    // Exactly one message, which also shows that the successful rename before it gave none.
    QCOMPARE(w.window.messages.size(), 1);
    QVERIFY(QFileInfo::exists(folder + "photo.jpg"));

    // Two selected: a prefix, numbered from the first free name.
    w.select({w.grid.Storage().findImage(folder + "IMG_2.jpg"), w.grid.Storage().findImage(folder + "photo.jpg")});
    answer = QStringLiteral("vacances");
    // vacances1.JPG is taken, so the numbers start at 2 and the two files become vacances2.JPG and
    // vacances3.JPG.
    w.controller->renameClick();
    // For several files the prompt asks for a prefix and starts empty, so the recorded text ends
    // with the slash.
    QCOMPARE(asked.constLast(),
             "2 " + MessageTable::text("filesToRename") + ".../" + MessageTable::text("EnterNewPrefix") + " :/");
    QStringList names = w.names();
    // Sorted because the set of names is what matters here, not the order of the records.
    names.sort();
    QCOMPARE(names, QStringList({"vacances1.JPG", "vacances2.JPG", "vacances3.JPG"}));
}

void TestFileOpsWidgets::renamingTooManyIsRefused()
{
    QTemporaryDir dir;
    ThumbStorage storage;
    const QString path = dir.filePath(QStringLiteral("many.lta"));
    QVERIFY(storage.createUserStorage(path, 32, true));
    for (int i = 0; i < 1001; ++i) {
        ThumbRecord record;
        // The images are never created; records alone are enough, because the refusal comes before
        // any file is touched.
        record.setField(ThumbRecord::ImagePath, dir.filePath(QStringLiteral("f%1.jpg").arg(i)));
        record.setField(ThumbRecord::StreamName, ThumbRecord::invalidFileName());
        QVERIFY(storage.insertRecord(-1, record));
    }
    // Closed so that the grid can open the same file afresh.
    QVERIFY(storage.close());
    Window w;
    QVERIFY(w.open(path));
    w.grid.SelectAll();
    QCOMPARE(w.grid.SelCount(), 1001);
    bool asked = false;
    w.controller->inputHook = [&](const QString &, const QString &, const QString &, bool *ok) {
        // The hook should not be reached. If it is, it answers as a cancelled prompt, so nothing
        // would be renamed and the check on asked reports it.
        asked = true;
        *ok = false;
        return QString();
    };
    w.controller->renameSelectedFiles();
    QVERIFY(!asked);
    QCOMPARE(w.window.messages,
             QStringList({MessageTable::text("TooMuchSelected") + ", " + MessageTable::text("CannotContinue")}));
}

void TestFileOpsWidgets::theConflictDialogAnswers()
{
    QTemporaryDir dir;
    QVERIFY(writePictures(dir.filePath(QStringLiteral("from")), {"a.jpg"}));
    QVERIFY(writePictures(dir.filePath(QStringLiteral("to")), {"a.jpg"}));
    FileOperationDialogs dialogs(FileOperationKind::Copy, nullptr);
    // The dialog is answered as the user would: "for all" ticked, then "Garder les deux".
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        // The box is ticked before the click, since the click closes the dialog and fixes the
        // answer.
        dialog->findChild<QCheckBox *>(QStringLiteral("ConflictForAll"))->setChecked(true);
        dialog->findChild<QPushButton *>(QStringLiteral("ConflictKeepBoth"))->click();
    });
    bool forAll = false;
    const ConflictChoice choice = dialogs.askConflict(dir.filePath(QStringLiteral("from/a.jpg")),
                                                      dir.filePath(QStringLiteral("to/a.jpg")), &forAll);
    QCOMPARE(choice, ConflictChoice::KeepBoth);
    QVERIFY(forAll);
}

void TestFileOpsWidgets::dropsFromOtherProgramsAreRefused()
{
    // Files dragged in from a file manager, dropped on a folder of the tree: nothing moves.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos")) + u'/';
    const QString to = dir.filePath(QStringLiteral("album"));
    QVERIFY(QDir().mkpath(to));
    const QString path = folderStorage(folder, {"a.jpg"});
    Window w;
    QVERIFY(w.open(path));
    w.select({0});
    w.model.setRoots({dir.path()});
    w.tree.setRootIndex(w.model.index(dir.path()));
    w.tree.resize(300, 300);
    w.tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.tree));
    // The model may need time to list the folder. Until the album has an index and a visible
    // rectangle, the centre computed below would not lie on it.
    QTRY_VERIFY(w.model.index(to).isValid() && w.tree.visualRect(w.model.index(to)).isValid());
    const QPoint on = w.tree.visualRect(w.model.index(to)).center();
    QMimeData data;
    // The data holds just a file URL, which is what a file manager supplies, and no drag was
    // started from the grid. The image is even one that the open storage records.
    data.setUrls({QUrl::fromLocalFile(folder + "a.jpg")});
    QWidget *viewport = w.tree.viewport();
    // Both copy and move are offered, so a refusal cannot come from a lack of actions.
    QDragEnterEvent enter(on, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(!enter.isAccepted());
    // The drop is sent although the entry was refused: it must be turned down by itself too,
    // without relying on the earlier event.
    QDropEvent drop(QPointF(on), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(!drop.isAccepted());
    QVERIFY(QFileInfo::exists(folder + "a.jpg"));
    QVERIFY(!QFileInfo::exists(to + "/a.jpg"));
    QCOMPARE(w.names(), QStringList({"a.jpg"}));
}

// This test shows real widgets, so it needs the QApplication that QTEST_MAIN creates here.
QTEST_MAIN(TestFileOpsWidgets)
#include "tst_fileopswidgets.moc"
