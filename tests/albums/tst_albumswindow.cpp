// Albums and storage upkeep through the main window's own commands: opening
// and saving albums, deleting and compacting the storage shown, and erasing
// catalogue entries from the catalogue tree.

#include "albums/widgets/albumscontroller.h"
#include "albumsfixtures.h"
#include "app/browsingfixture.h"
#include "fileops/widgets/fileopdialogs.h"
#include "fileops/widgets/fileopscontroller.h"
#include "search/searchrun.h"
#include "ui/messagetable.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTreeWidgetItem>

using namespace BrowsingTest;

namespace
{

// Drives the real main window by its command names and checks the grid, the catalogue, the tree
// and the files on disk after each one. Window replaces the message boxes and file choosers with
// hooks: a test sets chosen and answer, triggers a command, then reads questions to see what was
// asked. Folders are opened first, which makes their storages and catalogue entries, and the
// commands then act on what the grid shows or the tree has selected. Where a file's final content
// matters, the grid or the whole window is closed before the file is read.
struct Window : Browsing {
    Window()
    {
        // The hooks hold this, so a Window has to stay where it was built. Questions are recorded
        // before they are answered, which lets a test check both their number and their wording.
        albums().question = [this](const QString &text, QMessageBox::StandardButtons) {
            questions.append(text);
            return answer;
        };
        albums().openChooser = [this](const QString &, const QString &) { return chosen; };
        albums().saveChooser = [this](const QString &, const QString &) { return chosen; };
        // Deleting picture files asks through a dialog of its own; it is answered yes here, so it
        // adds nothing to questions.
        form->FileOperations().dialogsHook = [](FileOps::FileOperationDialogs &dialogs) {
            dialogs.confirmHook = [](const QStringList &, bool) { return true; };
        };
    }
    Albums::AlbumsController &albums() { return form->AlbumCommands(); }
    /** Runs a command as its menu would: the grid pop-up's items are enabled as it shows. */
    void trigger(const char *name)
    {
        // A disabled QAction ignores trigger(), so the pop-up has to update its items first.
        emit form->menu("PopupMenuStgGrid")->aboutToShow();
        form->command(name)->trigger();
    }
    void open(const QString &file)
    {
        // The path stays in chosen afterwards: a save that follows would use it too unless the
        // test sets another. An empty path acts as a cancelled chooser.
        chosen = file;
        trigger("Ouvrirunalbum1");
    }
    CatalogueView *tree() const { return WindowTest::child<CatalogueView>(*form, "TreeNTPath"); }
    /** Selects exactly the folder nodes of folders in the catalogue tree. */
    void selectNodes(const QStringList &folders)
    {
        // Clearing first keeps an earlier selection from being erased along with the nodes asked
        // for.
        tree()->clearSelection();
        for (const QString &folder : folders) {
            QTreeWidgetItem *node = tree()->findFolderNode(Browse::withFinalSlash(folder));
            // A failed check leaves this function but not the test that called it, which goes on
            // with fewer nodes selected.
            QVERIFY2(node, qPrintable(folder));
            node->setSelected(true);
        }
    }
    QStringList diskNodes() const
    {
        QStringList texts;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            texts.append(tree()->topLevelItem(i)->text(0));
        return texts;
    }

    QString chosen;
    QStringList questions;
    // Yes by default, so a test that expects no question has to check that questions is empty.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

/** A user storage at path holding count pictures, with the first holes deleted ones left. */
void makeAlbum(const QString &path, int count, int deleted = 0)
{
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(path, 100, true));
    QVERIFY(AlbumsTest::addBitmaps(storage, QStringLiteral("/nowhere/"), 0, count));
    // Saved before deleting, so the pictures are already in the file and their removal leaves
    // unused space. With 30 made and 20 deleted, the last 10 remain.
    QVERIFY(storage.save());
    for (int i = 0; i < deleted; ++i)
        QVERIFY(storage.deleteThumbnail(0));
    QVERIFY(storage.close());
}

} // namespace

class TestAlbumsWindow : public QObject
{
    Q_OBJECT
private slots:
    // When this check fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }
    void savedSearchResultKeepsItsLinks();
    void albumKindsAndReopening();
    void damagedFolderStorageOpenedAsAlbumIsLeftAlone();
    void savingOverAnExistingFileAsksFirst();
    void compactingTheStorageShown();
    void deletedStorageIsMadeAgain();
    void deletingAnOfflineDiscsStorage();
    void erasingOneEntryClosesTheGrid();
    void erasingTheEntriesOfADisk();
    void multiEraseTakesExactlyTheChosen();

private:
    WindowTest::XdgSandbox m_sandbox;
};

// Follows one thumbnail set from a folder to a search result, to a saved album and back: the
// records must still lead to the folder's own storage at the end.
void TestAlbumsWindow::savedSearchResultKeepsItsLinks()
{
    Window w;
    const QString folder = makeImageFolder(w.path("photos"), 3) + u'/';
    w.form->OpenFolder(folder, -1);
    QCOMPARE(w.grid()->Storage().recordCount(), 3);
    // The grid moves to another folder, so the storage searched below is no longer the one shown.
    w.form->OpenFolder(makeImageFolder(w.path("other"), 1), -1);
    // The search's result: the folder's thumbnails whose name holds "img".
    QDir().mkpath(w.dataFolder());
    const QString result = w.dataFolder() + Search::SearchResultFile::FileName;
    {
        Search::SearchCriteria criteria;
        criteria.namePattern = "*img*";
        Search::SearchRun run(criteria, {folder + "ZZBrwse.ltb"});
        Search::SearchResultFile file;
        QVERIFY(file.create(result, 100, true));
        // The hook must be set before run(), which passes it each hit. The file is finished before
        // the window opens it.
        run.result = [&file](const Search::SearchHit &hit) { return file.add(hit); };
        QCOMPARE(run.run().results, 3);
        QVERIFY2(file.finish(), qPrintable(file.errorString()));
    }
    w.form->OpenFolder(result, -1);
    QCOMPARE(w.grid()->Storage().recordCount(), 3);
    // A keyword set after the search, which only a close would write.
    const int tagged = w.grid()->Storage().findImage(folder + "img01.png");
    ThumbRecord record = w.grid()->Storage().record(tagged);
    record.setField(ThumbRecord::Keywords, "plage");
    QVERIFY(w.grid()->Storage().setRecord(tagged, record));

    // Given without an extension: the save command adds ".lts".
    w.chosen = w.path("vacances");
    w.trigger("MenuItemSaveAlbumThumbsOnly");
    const QString saved = w.path("vacances.lts");
    QVERIFY(QFileInfo::exists(saved));
    // No file of that name existed, so there was nothing to ask.
    QVERIFY(w.questions.isEmpty());
    QVERIFY(w.grid()->Active());

    w.open(saved);
    QCOMPARE(w.grid()->BrowserFileName(), saved);
    QVERIFY(w.grid()->SelectionStorage());
    // The keyword was still pending in the open storage; finding it here shows that saving the
    // album took it along.
    QCOMPARE(
        w.grid()->Storage().record(w.grid()->Storage().findImage(folder + "img01.png")).field(ThumbRecord::Keywords),
        QStringLiteral("plage"));
    // Deleting a thumbnail's file here removes it from the folder's own storage too.
    const int doomed = w.grid()->Storage().findImage(folder + "img02.png");
    // Both the selection and the focus go to the doomed thumbnail, so the deletion cannot touch
    // another one.
    w.grid()->ClearSelection();
    w.grid()->SetSelected(doomed, true);
    w.grid()->SetFocus(doomed);
    w.form->FileOperations().deleteSelected(true);
    QVERIFY(!QFileInfo::exists(folder + "img02.png"));
    QCOMPARE(w.grid()->Storage().recordCount(), 2);
    // Closing the window first means the folder's storage is checked as it was left on disk, not
    // as the grid held it.
    w.form.reset();
    ThumbStorage source;
    QVERIFY(source.open(folder + "ZZBrwse.ltb", ThumbStorage::OpenMode::ReadOnly));
    QCOMPARE(source.recordCount(), 2);
    QCOMPARE(source.findImage(folder + "img02.png"), -1);
}

// Albums of both extensions open in the grid without becoming folders: no current path, no
// catalogue entry, and no links as a selection storage would have.
void TestAlbumsWindow::albumKindsAndReopening()
{
    Window w;
    const QString album = w.path("mine.lta");
    makeAlbum(album, 4);
    const QString enciphered = w.path("mine.lte");
    QVERIFY(QFile::copy(album, enciphered));
    const QByteArray bytes = readFile(enciphered);
    const int entries = w.catalogue().count();
    for (const QString &file : {album, enciphered}) {
        w.open(file);
        QVERIFY2(w.grid()->Active(), qPrintable(file));
        QCOMPARE(w.grid()->Storage().recordCount(), 4);
        QVERIFY(!w.grid()->SelectionStorage());
        QVERIFY(w.form->CurrentPath().isEmpty());
        QCOMPARE(w.catalogue().count(), entries);
    }
    // Opened as it is: an ".lte" is neither enciphered nor rewritten.
    w.open(album);
    QCOMPARE(readFile(enciphered), bytes);
    // The same album a second time is opened again.
    QSignalSpy closing(w.grid(), &TStorageThumbGrid::OnStorageClosing);
    w.open(album);
    QCOMPARE(closing.count(), 1);
    QVERIFY(w.grid()->Active());
    QCOMPARE(w.grid()->BrowserFileName(), album);
    // Cancelled: the album stays shown.
    w.open(QString());
    QCOMPARE(closing.count(), 1);
}

// The folder has two pictures from which a storage could be made again, but a file opened as an
// album is not to be replaced that way.
void TestAlbumsWindow::damagedFolderStorageOpenedAsAlbumIsLeftAlone()
{
    Window w;
    const QString folder = makeImageFolder(w.path("damaged"), 2) + u'/';
    const QString damaged = folder + "ZZBrwse.ltb";
    writeFile(damaged, QByteArray(3000, 'k'));
    w.open(damaged);
    QVERIFY(!w.grid()->Active());
    // The files are compared after the window is gone, so closing it is covered as well. The
    // listing also rules out a second ZZBrwse file beside the damaged one.
    w.form.reset();
    QCOMPARE(readFile(damaged), QByteArray(3000, 'k'));
    QCOMPARE(QDir(folder).entryList({"ZZBrwse*"}, QDir::Files), QStringList({"ZZBrwse.ltb"}));
}

void TestAlbumsWindow::savingOverAnExistingFileAsksFirst()
{
    Window w;
    const QString album = w.path("source.lta");
    makeAlbum(album, 2);
    w.open(album);
    const QString existing = w.path("kept.lts");
    writeFile(existing, "an older album");

    w.chosen = existing;
    // Refusing must leave the old file's bytes alone; accepting replaces them with an exact copy
    // of the album shown.
    w.answer = QMessageBox::No;
    w.trigger("MenuItemSaveAlbumThumbsOnly");
    QCOMPARE(w.questions.size(), 1);
    QVERIFY(w.questions.constFirst().contains(existing));
    QCOMPARE(readFile(existing), QByteArray("an older album"));

    w.answer = QMessageBox::Yes;
    w.trigger("MenuItemSaveAlbumThumbsOnly");
    QCOMPARE(w.questions.size(), 2);
    QCOMPARE(readFile(existing), readFile(album));
    QVERIFY(w.messages.isEmpty());
    // Nothing is saved from a closed grid.
    w.grid()->SetActive(false);
    w.chosen = w.path("never.lts");
    w.trigger("MenuItemSaveAlbumThumbsOnly");
    QVERIFY(!QFileInfo::exists(w.chosen));
}

// The file is open in the grid while the command runs, so the grid must come back on the same
// album with the same records and status text.
void TestAlbumsWindow::compactingTheStorageShown()
{
    Window w;
    const QString album = w.path("holes.lta");
    makeAlbum(album, 30, 20);
    // Read before the window opens the album, to compare the picture streams once it has closed it
    // again.
    const QList<QByteArray> pictures = AlbumsTest::pictures(album);
    const qint64 before = QFileInfo(album).size();
    w.open(album);
    const QString panel1 = w.form->statusText(1);
    w.trigger("MenuItemDefragStorage");
    // 10 pictures left give a threshold of 1.5 x 10 x 8250 = 123750 bytes; the space of the 20
    // deleted ones puts the file above it.
    QVERIFY(QFileInfo(album).size() < before);
    QVERIFY(w.grid()->Active());
    QCOMPARE(w.grid()->Storage().recordCount(), 10);
    QCOMPARE(w.form->statusText(1), panel1);
    QVERIFY(w.form->statusText(2).isEmpty());
    QVERIFY(!w.form->Working());
    QVERIFY(w.messages.isEmpty());
    // Compacted once, it is left alone.
    const QByteArray compacted = readFile(album);
    // Now below the threshold, so the command must not rewrite the file.
    w.trigger("MenuItemDefragStorage");
    QCOMPARE(readFile(album), compacted);
    w.grid()->SetActive(false);
    QCOMPARE(AlbumsTest::pictures(album), pictures);
}

// Deleting takes the file, its entry and its tree node together and closes the grid. Opening the
// folder again starts from its pictures.
void TestAlbumsWindow::deletedStorageIsMadeAgain()
{
    Window w;
    const QString folder = makeImageFolder(w.path("fixed"), 2) + u'/';
    w.form->OpenFolder(folder, -1);
    QCOMPARE(w.catalogue().count(), 1);
    w.trigger("MenuItemDeleteActualThumb");
    QVERIFY(!QFileInfo::exists(folder + "ZZBrwse.ltb"));
    QCOMPARE(w.catalogue().count(), 0);
    QVERIFY(!w.grid()->Active());
    QCOMPARE(w.tree()->topLevelItemCount(), 0);
    QVERIFY(w.questions.isEmpty());
    w.form->OpenFolder(folder, -1);
    QVERIFY(QFileInfo::exists(folder + "ZZBrwse.ltb"));
    QCOMPARE(w.catalogue().count(), 1);
    QCOMPARE(w.grid()->Storage().recordCount(), 2);

    // Rebuilding makes every thumbnail again: the tags go.
    ThumbRecord record = w.grid()->Storage().record(0);
    // The tag is set in the storage alone, so thumbnails made again from the picture files cannot
    // have it.
    record.setField(ThumbRecord::Categories, "Famille");
    QVERIFY(w.grid()->Storage().setRecord(0, record));
    w.trigger("MenuItemRebuild");
    QVERIFY(w.grid()->Active());
    QCOMPARE(w.grid()->Storage().recordCount(), 2);
    for (int i = 0; i < 2; ++i)
        QVERIFY(w.grid()->Storage().record(i).field(ThumbRecord::Categories).isEmpty());
    // The rebuilt storage takes the place of the old entry and does not add a second one.
    QCOMPARE(w.catalogue().count(), 1);
}

void TestAlbumsWindow::deletingAnOfflineDiscsStorage()
{
    // Browsed with the disc out of the drive, the folder's own disk tells nothing of the entry.
    Window w;
    const QString disc = w.path("cdrom");
    makeImageFolder(disc + "/photos", 2);
    w.volumes().addVolume(disc, Platform::DriveType::CdRom, "VACANCES", "0000CD03");
    w.form->OpenFolder(disc + "/photos", -1);
    // The grid leaves the disc before it is taken out. Of the two storages, the disc's is the one
    // kept in the data folder.
    w.form->OpenFolder(makeImageFolder(w.path("fixed"), 1), -1);
    QCOMPARE(w.catalogue().count(), 2);
    QCOMPARE(w.dataStorages().size(), 1);
    QVERIFY(w.volumes().removeVolume(disc));
    // Found by folder, serial and drive type, since the volume can no longer be asked. The index
    // is then passed to OpenFolder without a path.
    const int entry = w.catalogue().FindCatalogueEntry(disc + "/photos", "0000CD03", 5);
    QVERIFY(entry >= 0);
    w.form->OpenFolder(QString(), entry);
    QVERIFY(w.grid()->Active());
    QCOMPARE(w.grid()->Storage().recordCount(), 2);
    w.trigger("MenuItemDeleteActualThumb");
    // The disc's storage and entry are gone, and the fixed folder's entry with its disk node
    // remains.
    QVERIFY(w.dataStorages().isEmpty());
    QCOMPARE(w.catalogue().count(), 1);
    QCOMPARE(w.tree()->topLevelItemCount(), 1);
}

// The folder erased is not the one shown, yet the grid closes; the storage shown must survive on
// disk.
void TestAlbumsWindow::erasingOneEntryClosesTheGrid()
{
    Window w;
    const QString disc = w.path("disc");
    makeImageFolder(disc, 2);
    w.volumes().addVolume(disc, Platform::DriveType::CdRom, "VACANCES", "0000CD01");
    w.form->OpenFolder(disc, -1);
    const QString shown = makeImageFolder(w.path("shown"), 1);
    w.form->OpenFolder(shown, -1);
    QCOMPARE(w.catalogue().count(), 2);
    const QStringList storages = w.dataStorages();
    QCOMPARE(storages.size(), 1);

    w.selectNodes({disc});
    w.answer = QMessageBox::No;
    w.trigger("MenuItemDeleteHistoryPaths2");
    QCOMPARE(w.catalogue().count(), 2);
    QVERIFY(w.grid()->Active());
    // For a single entry the question names the folder and its disk by type and label.
    const QString expected = MessageTable::text("EraseStorageFile") + "\r\n" + MessageTable::text("FilesInDir")
        + ": \r\n\r\n" + Browse::withFinalSlash(disc) + "\r\n " + MessageTable::text("Du") + " CdRom : VACANCES"
        + "\r\n\r\n" + MessageTable::text("Continue?");
    QCOMPARE(w.questions, QStringList({expected}));

    w.answer = QMessageBox::Yes;
    // The node is still selected after the refusal, so it is not chosen again.
    w.trigger("MenuItemDeleteHistoryPaths2");
    QCOMPARE(w.catalogue().count(), 1);
    QVERIFY(w.dataStorages().isEmpty());
    QVERIFY(!w.grid()->Active());
    QVERIFY(w.form->statusText(1).isEmpty()); // it named a thumbnail of the grid just closed
    QVERIFY(QFileInfo::exists(shown + "/ZZBrwse.ltb"));
    // The folder shown before opens again.
    w.form->OpenFolder(shown, -1);
    QVERIFY(w.grid()->Active());
}

// Three folders of one removable disk go through the Delete key, and their disk node must go with
// the last of them.
void TestAlbumsWindow::erasingTheEntriesOfADisk()
{
    Window w;
    const QString stick = w.path("stick");
    w.volumes().addVolume(stick, Platform::DriveType::Removable, "CLE", "0000AB12");
    QStringList folders;
    for (const char *name : {"a", "b", "c"}) {
        folders.append(makeImageFolder(stick + '/' + name, 1));
        w.form->OpenFolder(folders.last(), -1);
    }
    w.form->OpenFolder(makeImageFolder(w.path("fixed"), 1), -1);
    QCOMPARE(w.catalogue().count(), 4);
    QCOMPARE(w.tree()->topLevelItemCount(), 2);
    QCOMPARE(w.dataStorages().size(), 3);

    w.selectNodes(folders);
    w.tree()->setFocus();
    QTest::keyClick(w.tree(), Qt::Key_Delete);
    QCOMPARE(w.questions.size(), 1);
    // With several entries the question is a general one and names no folder, and it is asked once
    // for all three.
    QCOMPARE(w.questions.constFirst(),
             MessageTable::text("OperationEraseSelectedThumbnails") + "!\r\n" + MessageTable::text("Continue?"));
    QCOMPARE(w.catalogue().count(), 1);
    QVERIFY(w.dataStorages().isEmpty());
    QCOMPARE(w.tree()->topLevelItemCount(), 1);
    QVERIFY(!w.diskNodes().constFirst().startsWith("CLE"));
    QVERIFY(!w.form->Working());
}

void TestAlbumsWindow::multiEraseTakesExactlyTheChosen()
{
    // The tree puts the fixed /z before the CD-ROM /m, the catalogue the other way round.
    Window w;
    const QString m = makeImageFolder(w.path("m"), 1);
    w.volumes().addVolume(m, Platform::DriveType::CdRom, "DISQUE", "0000CD02");
    const QString z = makeImageFolder(w.path("z"), 1);
    const QString zz = makeImageFolder(w.path("zz"), 1);
    for (const QString &folder : {m, z, zz})
        w.form->OpenFolder(folder, -1);
    // Catalogue order is m, z, zz, at 0, 1 and 2. Were 0 removed first, zz would move to 1 and be
    // erased in place of z.
    QCOMPARE(w.catalogue().count(), 3);
    QCOMPARE(w.dataStorages().size(), 1);

    w.selectNodes({z, m});
    w.trigger("MenuItemDeleteHistoryPaths2");
    QCOMPARE(w.catalogue().count(), 1);
    // zz is the one at risk: it follows z in the catalogue and its name begins the same way.
    QCOMPARE(w.catalogue().entry(0).folder, Browse::withFinalSlash(zz));
    QVERIFY(!QFileInfo::exists(z + "/ZZBrwse.ltb"));
    QVERIFY(w.dataStorages().isEmpty());
    QVERIFY(QFileInfo::exists(zz + "/ZZBrwse.ltb"));
    QCOMPARE(w.tree()->topLevelItemCount(), 1);
    // Written at once: the catalogue file says the same.
    Browse::Catalogue saved;
    QVERIFY(saved.load(w.dataFolder() + Browse::Catalogue::FileName));
    QCOMPARE(saved.lines(), w.catalogue().lines());
}

// The tests build widgets, so they need a full application object and not just an event loop.
QTEST_MAIN(TestAlbumsWindow)
#include "tst_albumswindow.moc"
