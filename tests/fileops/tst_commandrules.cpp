// The rules of the file commands that need no window: the grid pop-up's
// enabling, what a drop on a tree folder does, the external editor, and the
// drag's auto-scroll and expand pauses.

#include "fileops/commandrules.h"
#include "fileops/dragscroll.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace FileOps;

// Exercises the rules by direct calls. The pop-up and tree-drop rules are plain functions fed from
// table rows, while the two drag classes are stepped by hand: a move() sets a pause,
// pendingPause() tells which one is running, and elapse() plays its end, so these tests wait on no
// clock. The editor test is the one that touches the disk and starts a process, and it polls for
// that process's output.
class TestCommandRules : public QObject
{
    Q_OBJECT
private slots:
    void gridPopup_data();
    void gridPopup();
    void treeDrop_data();
    void treeDrop();
    void externalEditorGetsThePathWhole();
    void openInCaption();
    void gridScrollsAfterAFirstPause();
    void treeExpandsAndScrolls_data();
    void treeExpandsAndScrolls();
};

void TestCommandRules::gridPopup_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("working");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<GridPopupEnabled>("expected");
    QTest::newRow("no storage") << false << false << 1 << true << false << GridPopupEnabled{};
    // A running operation outranks the selection: with the same image selected and the storage
    // open, the flags expected are those of no storage at all.
    QTest::newRow("working") << true << true << 1 << true << false << GridPopupEnabled{};
    // The flags are positional, so read them against the rows below. The second is set for one
    // selected image in a writable storage, the third for two, and the fourth follows "present".
    QTest::newRow("one selected") << true << false << 1 << true << false << GridPopupEnabled{true, true, false, true};
    QTest::newRow("two selected, disk absent")
        << true << false << 2 << false << false << GridPopupEnabled{true, false, true, false};
    QTest::newRow("none selected") << true << false << 0 << true << false << GridPopupEnabled{true, false, false, true};
    // With one image selected, a read-only storage gives the same flags as no selection in a
    // writable one.
    QTest::newRow("read-only storage") << true << false << 1 << true << true
                                       << GridPopupEnabled{true, false, false, true};
}

void TestCommandRules::gridPopup()
{
    QFETCH(bool, open);
    QFETCH(bool, working);
    QFETCH(int, selected);
    QFETCH(bool, present);
    QFETCH(bool, readOnly);
    QFETCH(GridPopupEnabled, expected);
    GridPopupState state;
    state.storageOpen = open;
    state.working = working;
    state.selectedCount = selected;
    state.folderPresent = present;
    // One column feeds both folderPresent and sameDisk, so no row covers a state where the two
    // differ.
    state.sameDisk = present;
    state.storageReadOnly = readOnly;
    QCOMPARE(gridPopupEnabled(state), expected);
}

void TestCommandRules::treeDrop_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("moveDrag");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<FileOperationKind>("operation");
    QTest::addColumn<bool>("allowUndo");
    QTest::newRow("move") << "/home/u/Photos" << true << false << FileOperationKind::Move << true;
    // Shift is held here and the drop can still be undone: outside a recycled folder the key does
    // not clear allowUndo.
    QTest::newRow("copy") << "/home/u/Photos" << false << true << FileOperationKind::Copy << true;
    // The folder is recognised in mixed or upper case, and from a path below it as in the next
    // row. The drop then becomes a Delete whether the drag was a move or a copy.
    QTest::newRow("RECYCLED: to the trash") << "/mnt/c/Recycled" << true << false << FileOperationKind::Delete << true;
    QTest::newRow("RECYCLED with Shift: for good")
        << "/mnt/c/RECYCLED/x" << false << true << FileOperationKind::Delete << false;
}

void TestCommandRules::treeDrop()
{
    QFETCH(QString, folder);
    QFETCH(bool, moveDrag);
    QFETCH(bool, shift);
    QFETCH(FileOperationKind, operation);
    QFETCH(bool, allowUndo);
    const TreeDrop drop = treeDropOperation(folder, moveDrag, shift);
    QCOMPARE(drop.operation, operation);
    QCOMPARE(drop.allowUndo, allowUndo);
}

// Puts a shell script in the editor's place, which writes down how many arguments it got, the
// first of them and its working folder. The image path holds a space and accented letters, the
// characters a badly quoted command line would split or garble.
void TestCommandRules::externalEditorGetsThePathWhole()
{
    QTemporaryDir dir;
    const QString editor = dir.filePath(QStringLiteral("editor.sh"));
    const QString said = dir.filePath(QStringLiteral("said.txt"));
    QFile script(editor);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script fills a ".part" file and renames it at the end, so the wait below cannot find
    // said.txt half written.
    script.write(
        QStringLiteral("#!/bin/sh\nprintf '%s|%s|' \"$#\" \"$1\" > '%1.part'\npwd >> '%1.part'\nmv '%1.part' '%1'\n")
            .arg(said)
            .toUtf8());
    script.close();
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    QVERIFY(QFile::setPermissions(editor, QFile::permissions(editor) | QFileDevice::ExeOwner));
    const QString image = dir.filePath(QStringLiteral("my photos/été 2020.jpg"));
    // The folder must exist because the script is started in it. The image is never created: its
    // path is all the script needs.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("my photos"))));
    QVERIFY(openInExternalEditor(editor, image, dir.filePath(QStringLiteral("my photos"))));
    // The call above can return before the script has finished, so its output is waited for.
    QTRY_VERIFY(QFileInfo::exists(said));
    QFile file(said);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A count of 1 shows that the space did not split the path. canonicalPath() resolves symbolic
    // links, since pwd may report the real folder when the temporary one is reached through a
    // link.
    QCOMPARE(QString::fromUtf8(file.readAll()).trimmed(),
             QStringLiteral("1|%1|%2").arg(image, QDir(dir.filePath(QStringLiteral("my photos"))).canonicalPath()));
}

void TestCommandRules::openInCaption()
{
    // The qualified name is needed: inside this class the test method of the same name hides the
    // function.
    QCOMPARE(FileOps::openInCaption(QStringLiteral("Ouvrir dans"), QStringLiteral("/usr/bin/gimp")),
             QStringLiteral("Ouvrir dans gimp"));
    QCOMPARE(FileOps::openInCaption(QStringLiteral("Open in"), QString()), QString());
}

void TestCommandRules::gridScrollsAfterAFirstPause()
{
    EdgeAutoScroll scroll;
    QSignalSpy rows(&scroll, &EdgeAutoScroll::scrollRequested);
    scroll.enter();
    scroll.move(300, 400);
    // 300 is outside both bands of a 400 pixel high view, and a pause of 0 means that nothing is
    // pending.
    QCOMPARE(scroll.pendingPause(), 0);
    scroll.move(390, 400); // the lowest 20 pixels
    QCOMPARE(scroll.pendingPause(), EdgeAutoScroll::FirstPause);
    scroll.move(385, 400); // moving within the band keeps the pause running
    QCOMPARE(scroll.pendingPause(), EdgeAutoScroll::FirstPause);
    scroll.elapse();
    QCOMPARE(rows.size(), 1);
    // The signal carries the latest position, 385, not the 390 that started the pause.
    QCOMPARE(rows.at(0).at(0).toInt(), 385);
    QCOMPARE(scroll.pendingPause(), EdgeAutoScroll::NextPause);
    scroll.elapse();
    QCOMPARE(rows.size(), 2);
    scroll.move(200, 400); // out of the band: no more rows
    QCOMPARE(scroll.pendingPause(), 0);
    scroll.move(5, 400); // the top band, still in the same drag: the short pause
    QCOMPARE(scroll.pendingPause(), EdgeAutoScroll::NextPause);
    // Leaving and entering again brings the first pause back.
    scroll.leave();
    scroll.enter();
    scroll.move(5, 400);
    QCOMPARE(scroll.pendingPause(), EdgeAutoScroll::FirstPause);
    // Rows of pixels run from 0 to 399, so 400 is already outside the view and not part of the
    // lowest band.
    QVERIFY(!EdgeAutoScroll::inBand(400, 400));
}

void TestCommandRules::treeExpandsAndScrolls_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<TreeDragHover::Scroll>("direction");
    // These positions are read against the 200 by 300 size of treeExpandsAndScrolls(): y = 290 is
    // 10 pixels from the bottom, x = 190 is 10 from the right.
    QTest::newRow("top") << QPoint(100, 10) << TreeDragHover::Scroll::LineUp;
    QTest::newRow("bottom") << QPoint(100, 290) << TreeDragHover::Scroll::LineDown;
    QTest::newRow("left") << QPoint(4, 150) << TreeDragHover::Scroll::ColumnLeft;
    QTest::newRow("right") << QPoint(190, 150) << TreeDragHover::Scroll::ColumnRight;
    QTest::newRow("middle") << QPoint(100, 150) << TreeDragHover::Scroll::None;
}

void TestCommandRules::treeExpandsAndScrolls()
{
    QFETCH(QPoint, position);
    QFETCH(TreeDragHover::Scroll, direction);
    const QSize size(200, 300);
    TreeDragHover hover;
    QSignalSpy expanded(&hover, &TreeDragHover::expandRequested);
    QSignalSpy scrolled(&hover, &TreeDragHover::scrollRequested);
    // The point is away from the edges, over an item that can expand; 7 is the identifier that
    // expandRequested must hand back.
    hover.move(QPoint(30, 150), size, true, 7);
    QCOMPARE(hover.pendingPause(), TreeDragHover::ExpandPause);
    hover.elapse();
    QCOMPARE(expanded.size(), 1);
    QCOMPARE(expanded.at(0).at(0).value<qintptr>(), qintptr(7));
    // Moving off the item replaces the expand pause with the scroll pause, even for the "middle"
    // row. The direction matters when the pause ends: None then sends no signal at all.
    hover.move(position, size, false, -1);
    QCOMPARE(hover.pendingPause(), TreeDragHover::ScrollPause);
    hover.elapse();
    QCOMPARE(scrolled.size(), direction == TreeDragHover::Scroll::None ? 0 : 1);
    if (!scrolled.isEmpty())
        QCOMPARE(scrolled.at(0).at(0).value<TreeDragHover::Scroll>(), direction);
    // Still the one request from the first hover: the second pause scrolled and did not expand
    // again.
    QCOMPARE(expanded.size(), 1);
}

QTEST_GUILESS_MAIN(TestCommandRules)
#include "tst_commandrules.moc"
