#include "browsingfixture.h"

#include "app/mainbrowser.h"
#include "browse/catalogue.h"

#include "ui/foldertreemodel.h"
#include <QDirIterator>
#include <QLabel>
#include <QSettings>
#include <QTreeView>
#include <QTreeWidget>

using namespace BrowsingTest;
using WindowTest::child;

namespace
{

// The end box's text for these counts.
QString endBox(int folders, int records)
{
    return QStringLiteral("Fin opération recherche d'images\r\n%1 Dossiers scannés\r\n%2 Trouvés")
        .arg(folders)
        .arg(records);
}

// Every storage file below folder, by path.
QStringList storagesBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.ltb"), QStringLiteral("*.LTB")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    found.sort();
    return found;
}

// The chooser of a scan, answering with folders as an OK would.
void chooseFolders(TMainBrowserForm &form, const QStringList &folders, int *calls = nullptr)
{
    form.Browsing().scanChooser = [folders, calls](const QString &, QStringList *chosen) {
        if (calls)
            ++*calls;
        *chosen = folders;
        return true;
    };
}

void runScan(TMainBrowserForm &form)
{
    QVERIFY(QMetaObject::invokeMethod(&form, "Scannerundisque1Click"));
}

} // namespace

class TestDiskScan : public QObject
{
    Q_OBJECT

private:
    WindowTest::XdgSandbox m_sandbox;

private slots:
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }

    // Every folder below the start folder is visited; folders with images get
    // a storage and an entry, a folder of other files and an empty one get
    // nothing. The end box counts all folders and all records, the tree is
    // rebuilt at the end and the last folder with images is shown.
    void scanCataloguesFolders()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString root = browsing.path(QStringLiteral("disk"));
        makeImageFolder(root + QStringLiteral("/a"), 2);
        makeImageFolder(root + QStringLiteral("/a/b"), 1);
        QVERIFY(QDir().mkpath(root + QStringLiteral("/c")));
        writeFile(root + QStringLiteral("/c/notes.txt"));
        writeFile(root + QStringLiteral("/c/song.mp3"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/d")));
        int calls = 0;
        chooseFolders(form, {root}, &calls);
        // During the scan: its banner, the folder pane hidden, no tree rebuilt.
        QStringList banners;
        QList<int> treeNodes;
        form.Browsing().scanFolderHook = [&](const QString &) {
            banners.append(child<QLabel>(form, "PanelInfo")->isHidden() ? QString()
                                                                        : child<QLabel>(form, "PanelInfo")->text());
            treeNodes.append(child<CatalogueView>(form, "TreeNTPath")->topLevelItemCount()
                             + (child<QWidget>(form, "SplitterPanelDirectory")->isHidden() ? 0 : 100));
        };
        runScan(form);
        QCOMPARE(banners.size(), 5);
        QCOMPARE(banners.at(4),
                 QStringLiteral("Touche Echap [ESC] pour annuler l'operation "
                                "Touche Moins [-] pour passer le répertoire"));
        QCOMPARE(treeNodes, QList<int>(5, 0));

        QCOMPARE(calls, 1);
        QCOMPARE(form.LastScanDir(), root);
        QCOMPARE(browsing.messages.size(), 1);
        QCOMPARE(browsing.messages.at(0).icon, QMessageBox::Information);
        QCOMPARE(browsing.messages.at(0).text, endBox(5, 3));
        QCOMPARE(storagesBelow(root),
                 QStringList({root + QStringLiteral("/a/ZZBrwse.ltb"), root + QStringLiteral("/a/b/ZZBrwse.ltb")}));
        QCOMPARE(browsing.catalogue().count(), 2);
        QStringList catalogued{browsing.catalogue().entry(0).folder, browsing.catalogue().entry(1).folder};
        catalogued.sort();
        QCOMPARE(catalogued, QStringList({root + QStringLiteral("/a/"), root + QStringLiteral("/a/b/")}));
        QVERIFY(!form.BatchUpdate());
        QVERIFY(!form.Working());
        QVERIFY(child<QLabel>(form, "PanelInfo")->isHidden());
        QVERIFY(!child<QWidget>(form, "SplitterPanelDirectory")->isHidden());
        QVERIFY(!child<CatalogueView>(form, "TreeNTPath")
                     ->findItems(root + QStringLiteral("/a/b/"), Qt::MatchExactly | Qt::MatchRecursive)
                     .isEmpty());
        QCOMPARE(form.LastFolderWithImages(), form.CurrentPath());
        QVERIFY(child<TStorageThumbGrid>(form, "StorageThumbGrid1")->Active());
        QVERIFY(readFile(browsing.dataFolder() + QStringLiteral("Vistello.dat")).contains("/a/b/|ZZBrwse.ltb|"));
    }

    // A CD-ROM scanned twice: its storages are in the data folder only, and
    // the second scan updates them (the entries are found by folder and
    // serial) instead of making new ones. The records already there count.
    void cdRomScannedTwice()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString disc = browsing.path(QStringLiteral("cdrom"));
        makeImageFolder(disc + QStringLiteral("/jan"), 2);
        makeImageFolder(disc + QStringLiteral("/fev"), 3);
        browsing.volumes().addVolume(disc, Platform::DriveType::CdRom, QStringLiteral("PHOTOS"),
                                     QStringLiteral("CAFE0001"));
        chooseFolders(form, {disc});
        runScan(form);
        QCOMPARE(browsing.messages.at(0).text, endBox(3, 5));
        QCOMPARE(browsing.dataStorages(), QStringList({"5ZZBrwse1.LTB", "5ZZBrwse2.LTB"}));
        QVERIFY(storagesBelow(disc).isEmpty());
        const QStringList entries = browsing.catalogue().lines();
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.at(0).endsWith(QStringLiteral("|PHOTOS|5|CAFE0001||False")));

        runScan(form);
        QCOMPARE(browsing.messages.size(), 2);
        QCOMPARE(browsing.messages.at(1).text, endBox(3, 5));
        QCOMPARE(browsing.dataStorages(), QStringList({"5ZZBrwse1.LTB", "5ZZBrwse2.LTB"}));
        QCOMPARE(browsing.catalogue().lines(), entries);
        QVERIFY(storagesBelow(disc).isEmpty());
    }

    void keysDuringScan_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("walkGoesOn");
        QTest::addColumn<bool>("folderCut");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << true;
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << true << true;
        QTest::newRow("main keyboard minus") << int(Qt::Key_Minus) << int(Qt::NoModifier) << true << false;
    }

    // A key pressed while the second folder's thumbnails are made: Escape
    // stops that folder after its current thumbnail (it keeps what it made)
    // and opens no later folder; keypad minus stops only that folder; the
    // main keyboard's minus does nothing.
    void keysDuringScan()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, walkGoesOn);
        QFETCH(bool, folderCut);
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString root = browsing.path(QStringLiteral("disk"));
        const QStringList folders{root + QStringLiteral("/f1"), root + QStringLiteral("/f2"),
                                  root + QStringLiteral("/f3")};
        for (const QString &folder : folders)
            makeImageFolder(folder, 8);
        child<TStorageThumbGrid>(form, "StorageThumbGrid1")->SetThumbMakingJobs(1);

        // The walk's order is its own: the key goes in at the first thumbnail of the second folder met.
        QStringList met;
        form.Browsing().scanFolderHook = [&met](const QString &folder) { met.append(folder); };
        bool pressed = false;
        connect(child<TStorageThumbGrid>(form, "StorageThumbGrid1"), &TStorageThumbGrid::OnThumbAdded, &form, [&] {
            if (!pressed && met.size() == 3) { // the start folder, then two image folders
                pressed = true;
                pressKey(&form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            }
        });
        chooseFolders(form, {root});
        runScan(form);
        QVERIFY(pressed);
        // Every folder is met and counted; after Escape the last one is not opened.
        QCOMPARE(met.size(), 4);

        // The grid holds the last folder with images open, exclusively.
        child<TStorageThumbGrid>(form, "StorageThumbGrid1")->SetActive(false);
        const QString first = met.at(1);
        const QString second = met.at(2);
        const QString third = met.at(3);
        const int cut = storageRecords(second + QStringLiteral("ZZBrwse.ltb"));
        QVERIFY2(folderCut ? cut >= 1 && cut < 8 : cut == 8, qPrintable(QString::number(cut)));
        QCOMPARE(storageRecords(first + QStringLiteral("ZZBrwse.ltb")), 8);
        QCOMPARE(storageRecords(third + QStringLiteral("ZZBrwse.ltb")), walkGoesOn ? 8 : -1);
        QVERIFY(!QFileInfo::exists(third + QStringLiteral("ZZBrwse.ltb")) || walkGoesOn);
        QCOMPARE(browsing.catalogue().count(), walkGoesOn ? 3 : 2);
        QCOMPARE(browsing.messages.size(), 1);
        QCOMPARE(browsing.messages.at(0).text, endBox(4, 8 + cut + (walkGoesOn ? 8 : 0)));
        QVERIFY(!form.KeyRequest());
    }

    // While a scan runs, a second scan and a folder change are refused; a
    // scan is refused while another long operation has BatchUpdate set.
    void secondLongOperationRefused()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString root = browsing.path(QStringLiteral("disk"));
        makeImageFolder(root + QStringLiteral("/a"), 1);
        const QString elsewhere = makeImageFolder(browsing.path(QStringLiteral("elsewhere")), 1);
        int calls = 0;
        chooseFolders(form, {root}, &calls);
        form.Browsing().scanFolderHook = [&](const QString &) {
            runScan(form);
            child<QTreeView>(form, "PTShellTree1")
                ->setCurrentIndex(child<FolderTreeModel>(form, "ShellModel")->index(elsewhere));
        };
        runScan(form);
        QCOMPARE(calls, 1);
        QCOMPARE(browsing.messages.size(), 1);
        QVERIFY(!QFileInfo::exists(elsewhere + QStringLiteral("/ZZBrwse.ltb")));

        form.Browsing().scanFolderHook = nullptr;
        {
            const LongOperation other(form.Operations(), LongOperations::BatchUpdate);
            runScan(form);
            QCOMPARE(calls, 1);
        }
        runScan(form);
        QCOMPARE(calls, 2);
    }

    // Closing the window during a scan stops it like Escape; the window
    // closes once the scan has stopped, without the end box.
    void closeDuringScan()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString root = browsing.path(QStringLiteral("disk"));
        makeImageFolder(root + QStringLiteral("/f1"), 4);
        makeImageFolder(root + QStringLiteral("/f2"), 4);
        child<TStorageThumbGrid>(form, "StorageThumbGrid1")->SetThumbMakingJobs(1);
        int added = 0;
        connect(child<TStorageThumbGrid>(form, "StorageThumbGrid1"), &TStorageThumbGrid::OnThumbAdded, &form, [&] {
            if (++added == 1)
                form.close();
        });
        chooseFolders(form, {root});
        runScan(form);
        QVERIFY(added < 8);
        QVERIFY(browsing.messages.isEmpty());
        QVERIFY(!form.BatchUpdate());
        QTRY_VERIFY(!form.isVisible());
    }

    // OK with nothing chosen warns; Cancel does nothing at all.
    void chooserAnswers()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        chooseFolders(form, {QString()});
        runScan(form);
        QCOMPARE(browsing.messages.size(), 1);
        QCOMPARE(browsing.messages.at(0).icon, QMessageBox::Warning);
        QCOMPARE(browsing.messages.at(0).text, QStringLiteral("Erreur ! \r\nAucun disque ou répertoire sélectionné"));
        form.Browsing().scanChooser = [](const QString &, QStringList *) { return false; };
        runScan(form);
        QCOMPARE(browsing.messages.size(), 1);
        QVERIFY(!form.BatchUpdate());
    }

    // The chooser opens at the last folder chosen during this run of the
    // program; a new run starts without one.
    void lastScanDirKept()
    {
        QTemporaryDir root;
        const QString disk = makeImageFolder(root.filePath(QStringLiteral("disk")), 1);
        MainBrowserEnvironment environment;
        environment.paths
            = ProgramPaths::inFolder(root.filePath(QStringLiteral("prog")), QStringLiteral("vistello"), true);
        QDir().mkpath(environment.paths.programFolder);
        environment.executablePath = root.filePath(QStringLiteral("prog/vistello"));
        QStringList offered;
        const auto chooser = [&](const QString &last, QStringList *chosen) {
            offered.append(last);
            *chosen = {disk};
            return true;
        };
        {
            TMainBrowserForm form(environment);
            form.messageHook = [](QMessageBox::Icon, const QString &) {};
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.Browsing().scanChooser = chooser;
            runScan(form);
            runScan(form);
        }
        TMainBrowserForm form(environment);
        form.messageHook = [](QMessageBox::Icon, const QString &) {};
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Browsing().scanChooser = chooser;
        runScan(form);
        QCOMPARE(offered, (QStringList{QString(), disk, QString()}));
    }
};

QTEST_MAIN(TestDiskScan)
#include "tst_diskscan.moc"
