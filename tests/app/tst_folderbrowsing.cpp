#include "browsingfixture.h"

#include "app/mainbrowser.h"
#include "browse/catalogue.h"
#include "browse/folderplacement.h"
#include "media/widgets/viewscreen.h"

#include "ui/foldertreemodel.h"
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace BrowsingTest;
using WindowTest::child;

namespace
{

// The folder node of the catalogue tree whose text is folder, or nullptr.
QTreeWidgetItem *folderNode(QTreeWidget *tree, const QString &folder)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(folder, Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : found)
        if (item->parent())
            return item;
    return nullptr;
}

// Clicks a node as the user does; the tree opens it.
bool pickNode(TMainBrowserForm &form, const QString &folder)
{
    QTreeWidgetItem *node = folderNode(child<CatalogueView>(form, "TreeNTPath"), folder);
    if (!node)
        return false;
    child<CatalogueView>(form, "TreeNTPath")->expandAll();
    child<CatalogueView>(form, "TreeNTPath")->scrollToItem(node);
    const QRect rect = child<CatalogueView>(form, "TreeNTPath")->visualItemRect(node);
    if (rect.isEmpty())
        return false;
    QTest::mouseClick(child<CatalogueView>(form, "TreeNTPath")->viewport(), Qt::LeftButton, Qt::NoModifier,
                      rect.center());
    return true;
}

// Selects a folder of the shell tree as the user does.
void pickFolder(TMainBrowserForm &form, const QString &folder)
{
    const QModelIndex index = child<FolderTreeModel>(form, "ShellModel")->index(folder);
    QVERIFY2(index.isValid(), qPrintable(folder));
    child<QTreeView>(form, "PTShellTree1")->setCurrentIndex(index);
}

} // namespace

class TestFolderBrowsing : public QObject
{
    Q_OBJECT

private:
    WindowTest::XdgSandbox m_sandbox;

private slots:
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }

    // A fixed-disk folder opened from the shell tree gets its own storage and
    // one entry, saved at once. Picking it again opens nothing, even with
    // automatic update on; Refresh opens it again and updates it, whatever
    // the automatic update says.
    void sameFolderOpenedOnceRefreshUpdates()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 2);
        pickFolder(form, photos);
        QTRY_VERIFY(browsing.grid()->Active());
        QCOMPARE(browsing.grid()->Limit(), 2);
        QCOMPARE(form.CurrentPath(), photos + u'/');
        QVERIFY(QFileInfo::exists(photos + QStringLiteral("/ZZBrwse.ltb")));
        QCOMPARE(browsing.catalogue().count(), 1);
        QCOMPARE(browsing.catalogue().line(0), photos + QStringLiteral("/|ZZBrwse.ltb|System|3|0000F1ED||False"));
        QCOMPARE(readFile(browsing.dataFolder() + QStringLiteral("Vistello.dat")),
                 (browsing.catalogue().line(0) + QStringLiteral("\r\n")).toUtf8());
        QVERIFY(folderNode(child<CatalogueView>(form, "TreeNTPath"), photos + u'/'));
        QCOMPARE(child<QListWidget>(form, "FileListBoxNames")->count(), 2);

        writeImage(photos + QStringLiteral("/new.png"));
        browsing.grid()->SetForceNoUpdate(false);
        form.OpenFolder(photos, -1);
        form.OpenFolder(photos + u'/', -1);
        QCOMPARE(browsing.grid()->Limit(), 2);

        browsing.grid()->SetForceNoUpdate(true);
        child<QAction>(form, "MenuItemReReadDirectory")->trigger();
        QCOMPARE(browsing.grid()->Limit(), 3);
        QVERIFY(browsing.grid()->ForceNoUpdate());
        QCOMPARE(child<QListWidget>(form, "FileListBoxNames")->count(), 3);
        QVERIFY(form.statusText(1).endsWith(QStringLiteral("Sélection 1 sur 3 fichiers")));
    }

    // While a new storage is made: the hourglass, the Escape banner and the
    // progress in the status bar; all gone when it is done.
    void progressWhileMaking()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 3);
        struct Seen {
            QString status1, status2, banner;
            bool bannerShown;
            int cursor;
        };
        QList<Seen> seen;
        connect(browsing.grid(), &TStorageThumbGrid::OnThumbAdded, &form, [&] {
            seen.append({form.statusText(1), form.statusText(2), child<QLabel>(form, "PanelInfo")->text(),
                         !child<QLabel>(form, "PanelInfo")->isHidden(),
                         QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1});
        });
        form.OpenFolder(photos, -1);
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen.at(0).status1, photos + QStringLiteral("/ 3 fichiers"));
        QCOMPARE(seen.at(0).status2, QStringLiteral("1/3 - img00.png"));
        QCOMPARE(seen.at(2).status2, QStringLiteral("3/3 - img02.png"));
        QVERIFY(seen.at(0).bannerShown);
        QCOMPARE(seen.at(0).banner, QStringLiteral("Touche Echap [ESC] pour annuler l'operation"));
        QCOMPARE(seen.at(0).cursor, int(Qt::WaitCursor));
        QVERIFY(child<QLabel>(form, "PanelInfo")->isHidden());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!form.Working());

        // Opening it again makes nothing and shows no banner.
        seen.clear();
        form.setForceReopen(true);
        form.OpenFolder(photos, -1);
        QVERIFY(seen.isEmpty());
        QVERIFY(child<QLabel>(form, "PanelInfo")->isHidden());
    }

    // Alt and a press on a thumbnail give the grid the thumbnail's hint.
    void altPressHint()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 2);
        form.OpenFolder(photos, -1);
        TStorageThumbGrid *grid = browsing.grid();
        QPoint onFirst(-1, -1);
        for (int y = 2; y < 80 && onFirst.x() < 0; y += 4)
            for (int x = 2; x < 80 && onFirst.x() < 0; x += 4)
                if (grid->ThumbIndexAt(x, y) == 0)
                    onFirst = QPoint(x, y);
        QVERIFY(onFirst.x() >= 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onFirst);
        QVERIFY(grid->toolTip().isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::AltModifier, onFirst);
        QVERIFY2(grid->toolTip().startsWith(QStringLiteral("img00.png")), qPrintable(grid->toolTip()));
        QVERIFY(grid->toolTip().contains(QStringLiteral("Chemin: ") + photos + u'/'));
    }

    // The image pane shows the thumbnail just clicked or reached with the
    // arrow keys, not the one the grid's focus held before.
    void imagePaneFollowsTheSelection()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        form.show();
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("pane")), 3);
        form.OpenFolder(photos, -1);
        TStorageThumbGrid *grid = browsing.grid();
        QVERIFY(grid->Active());
        child<QAction>(form, "MenuItemViewImage")->trigger();
        QVERIFY(!child<QWidget>(form, "SplitterPanelPgImage")->isHidden());
        const auto shownColour = [&] {
            const QPixmap pixmap = child<QLabel>(form, "PGImage1")->pixmap();
            return pixmap.isNull() ? QRgb(0) : pixmap.toImage().pixel(0, 0);
        };
        const auto colourOf = [](int i) { return QColor::fromHsv(i * 30 % 360, 200, 200).rgb(); };
        const auto pointOn = [&](int index) {
            for (int y = 2; y < grid->viewport()->height(); y += 4)
                for (int x = 2; x < grid->viewport()->width(); x += 4)
                    if (grid->ThumbIndexAt(x, y) == index)
                        return QPoint(x, y);
            return QPoint(-1, -1);
        };
        for (const int index : {1, 0, 2}) {
            const QPoint on = pointOn(index);
            QVERIFY(on.x() >= 0);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, on);
            QCOMPARE(shownColour(), colourOf(index));
        }
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(shownColour(), colourOf(1));
    }

    // "Ajuster l'image au cadre" draws the picture as large as the pane holds,
    // proportions kept and without scroll bars, following the pane's size;
    // unchecked, the picture is back at its own size.
    void imagePaneFitsItsFrame()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        form.resize(1000, 700);
        form.show();
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("fit")), 1);
        form.OpenFolder(photos, -1);
        child<QAction>(form, "MenuItemViewImage")->trigger();
        auto *label = child<QLabel>(form, "PGImage1");
        auto *scroll = child<QScrollArea>(form, "ScrollBoxPgImage");
        QCOMPARE(label->pixmap().size(), QSize(16, 12));

        child<QAction>(form, "MenuItemPgImageStretch")->trigger();
        const QSize room = scroll->viewport()->size();
        const QSize fitted = label->pixmap().size();
        QVERIFY2(fitted == QSize(16, 12).scaled(room, Qt::KeepAspectRatio),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(fitted.width())
                                .arg(fitted.height())
                                .arg(room.width())
                                .arg(room.height())));
        QVERIFY(fitted.width() > 16);

        form.resize(1200, 800);
        QTRY_VERIFY(label->pixmap().size() == QSize(16, 12).scaled(scroll->viewport()->size(), Qt::KeepAspectRatio));

        child<QAction>(form, "MenuItemPgImageStretch")->trigger();
        QCOMPARE(label->pixmap().size(), QSize(16, 12));
    }

    // The information pane wraps its long lines at its width instead of
    // scrolling sideways.
    void infoPaneWrapsItsLines()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        form.resize(900, 700);
        const QString photos = browsing.path(QStringLiteral("a folder with a rather long name for the pane"));
        QDir().mkpath(photos);
        writeImage(photos + QStringLiteral("/a picture with a long name as cameras and people give them.png"));
        form.OpenFolder(photos, -1);
        child<QAction>(form, "ToolbarButtonViewInfo")->trigger();
        auto *lines = child<QListWidget>(form, "TextListBoxInfo");
        QVERIFY(!lines->isHidden());
        QTRY_VERIFY(lines->viewport()->width() > 0);
        QCOMPARE(lines->horizontalScrollBar()->maximum(), 0);
        const int lineHeight = lines->fontMetrics().height();
        QVERIFY2(lines->visualItemRect(lines->item(0)).height() >= 2 * lineHeight, qPrintable(lines->item(0)->text()));
        QVERIFY(lines->visualItemRect(lines->item(0)).width() <= lines->viewport()->width());
    }

    // After Escape stopped the making, and when a folder opened without an
    // update holds pictures its storage lacks, the status bar says how many
    // and that Refresh makes them; a whole folder shows its picture's line.
    void picturesWithoutThumbnailSaid()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 4);
        int added = 0;
        connect(browsing.grid(), &TStorageThumbGrid::OnThumbAdded, &form, [&] {
            if (++added == 1)
                pressKey(&form, Qt::Key_Escape);
        });
        form.OpenFolder(photos, -1);
        QCOMPARE(browsing.grid()->Limit(), 1);
        const QString said = QStringLiteral("3 images sans vignette : Rafraîchir (F5) les crée");
        QCOMPARE(form.statusText(2), said);

        // Opened again later, without an update: the same hint.
        const QString other = makeImageFolder(browsing.path(QStringLiteral("other")), 1);
        form.OpenFolder(other, -1);
        QVERIFY2(!form.statusText(2).contains(QStringLiteral("vignette")), qPrintable(form.statusText(2)));
        form.OpenFolder(photos, -1);
        QCOMPARE(browsing.grid()->Limit(), 1);
        QCOMPARE(form.statusText(2), said);

        // Refresh makes them; then nothing is said.
        child<QAction>(form, "MenuItemReReadDirectory")->trigger();
        QCOMPARE(browsing.grid()->Limit(), 4);
        QVERIFY2(!form.statusText(2).contains(QStringLiteral("vignette")), qPrintable(form.statusText(2)));
    }

    // A language switch gives the file-name list's lines (their drive words) the new language at once.
    void fileNameListFollowsTheLanguage()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 2);
        form.OpenFolder(photos, -1);
        auto *names = child<QListWidget>(form, "FileListBoxNames");
        QCOMPARE(names->count(), 2);
        const QString french = names->item(1)->text();
        QVERIFY2(french.contains(QStringLiteral("Disque dur")), qPrintable(french));
        child<QAction>(form, "MenuItemLanguageEnglish")->trigger();
        const QString english = names->item(1)->text();
        child<QAction>(form, "MenuItemLanguageFrench")->trigger();
        QVERIFY2(english.contains(QStringLiteral("Hard disk")), qPrintable(english));
        QCOMPARE(english.section(QStringLiteral(" - "), 0, 0), french.section(QStringLiteral(" - "), 0, 0));
        QCOMPARE(names->item(1)->text(), french);
    }

    // A folder without images leaves no storage and no entry; the grid stays closed.
    void fixedFolderWithoutImages()
    {
        Browsing browsing;
        const QString texts = browsing.path(QStringLiteral("texts"));
        QVERIFY(QDir().mkpath(texts));
        writeFile(texts + QStringLiteral("/readme.txt"));
        pickFolder(*browsing.form, texts);
        QTRY_COMPARE(browsing.form->CurrentPath(), texts + u'/');
        QVERIFY(!browsing.grid()->Active());
        QVERIFY(!QFileInfo::exists(texts + QStringLiteral("/ZZBrwse.ltb")));
        QVERIFY(browsing.catalogue().isEmpty());
        QCOMPARE(child<CatalogueView>(*browsing.form, "TreeNTPath")->topLevelItemCount(), 0);
    }

    // Someone else's file in the storage's place: opened as it is (automatic
    // update off), the status bar says why nothing shows and that Refresh
    // repairs it; Refresh keeps the file aside, makes the thumbnails again,
    // says so, and counts the files the listing left out (a link to a device
    // named like a picture).
    void damagedStorageAndLeftOutFilesAreSaid()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("kept")), 2);
        writeFile(photos + QStringLiteral("/ZZBrwse.ltb"));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), photos + QStringLiteral("/zero.jpg")));
        browsing.grid()->SetForceNoUpdate(true);
        pickFolder(form, photos);
        QTRY_COMPARE(form.CurrentPath(), photos + u'/');
        QVERIFY(!browsing.grid()->Active());
        QVERIFY2(form.statusText(2).contains(QStringLiteral("(F5)")), qPrintable(form.statusText(2)));
        QCOMPARE(readFile(photos + QStringLiteral("/ZZBrwse.ltb")), QByteArray("x"));

        child<QAction>(form, "MenuItemReReadDirectory")->trigger();
        QVERIFY(browsing.grid()->Active());
        QCOMPARE(readFile(photos + QStringLiteral("/ZZBrwse.ltb.damaged")), QByteArray("x"));
        QVERIFY2(form.statusText(2).contains(QStringLiteral("ZZBrwse.ltb.damaged")), qPrintable(form.statusText(2)));
        QVERIFY2(form.statusText(2).endsWith(QStringLiteral(" ; 1 fichiers laissés de côté")),
                 qPrintable(form.statusText(2)));
    }

    // A CD-ROM folder keeps its storage in the data folder and nothing on the
    // disc. With the disc taken away, its node opens the thumbnails offline
    // without touching the storage; so does another disc at the same place,
    // even one whose folder carries a change marker and new images. Commands
    // that need the image file report the absent disc.
    void cdRomFolderOffline()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString disc = browsing.path(QStringLiteral("cdrom"));
        const QString photos = makeImageFolder(disc + QStringLiteral("/photos"), 2);
        const QString other = makeImageFolder(browsing.path(QStringLiteral("other")), 1);
        browsing.volumes().addVolume(disc, Platform::DriveType::CdRom, QStringLiteral("VACANCES"),
                                     QStringLiteral("1234ABCD"));

        form.OpenFolder(photos, -1);
        QCOMPARE(browsing.grid()->Limit(), 2);
        QCOMPARE(browsing.dataStorages(), QStringList{"5ZZBrwse1.LTB"});
        QVERIFY(!QFileInfo::exists(photos + QStringLiteral("/ZZBrwse.ltb")));
        QCOMPARE(browsing.catalogue().count(), 1);
        QCOMPARE(browsing.catalogue().line(0), photos + QStringLiteral("/|5ZZBrwse1.LTB|VACANCES|5|1234ABCD||False"));
        QVERIFY(form.SameDisk());
        const QString storage = browsing.dataFolder() + QStringLiteral("5ZZBrwse1.LTB");
        const QByteArray before = readFile(storage);

        form.OpenFolder(other, -1);
        QVERIFY(browsing.volumes().removeVolume(disc));
        QVERIFY(pickNode(form, photos + u'/'));
        QCOMPARE(form.CurrentPath(), photos + u'/');
        QCOMPARE(browsing.grid()->Limit(), 2);
        QCOMPARE(browsing.grid()->BrowserFileName(), storage);
        QVERIFY(!form.SameDisk());
        QCOMPARE(readFile(storage), before);
        QCOMPARE(browsing.catalogue().count(), 2);

        browsing.volumes().addVolume(disc, Platform::DriveType::CdRom, QStringLiteral("AUTRE"),
                                     QStringLiteral("99999999"));
        writeImage(photos + QStringLiteral("/new.png"));
        writeFile(photos + QStringLiteral("/zzflag.$$$"));
        form.OpenFolder(other, -1);
        QVERIFY(pickNode(form, photos + u'/'));
        QCOMPARE(browsing.grid()->BrowserFileName(), storage);
        QCOMPARE(browsing.grid()->Limit(), 2);
        QCOMPARE(readFile(storage), before);
        QVERIFY(QFileInfo::exists(photos + QStringLiteral("/zzflag.$$$")));
        // Refresh is for folders of the disc in the drive only.
        child<QAction>(form, "MenuItemReReadDirectory")->trigger();
        QCOMPARE(browsing.grid()->Limit(), 2);
        QCOMPARE(browsing.dataStorages(), QStringList{"5ZZBrwse1.LTB"});
    }

    // A CD-ROM burnt from a catalogued folder carries its own storage: it is
    // opened as it is, never updated or written, and gets its entry.
    void burntCdRomOpensItsOwnStorage()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString disc = browsing.path(QStringLiteral("cdrom"));
        const QString photos = makeImageFolder(disc + QStringLiteral("/photos"), 2);
        const QString other = makeImageFolder(browsing.path(QStringLiteral("other")), 1);
        form.OpenFolder(photos, -1);
        QVERIFY(!form.StorageReadOnly());
        form.OpenFolder(other, -1);
        const QByteArray before = readFile(photos + QStringLiteral("/ZZBrwse.ltb"));

        browsing.volumes().addVolume(disc, Platform::DriveType::CdRom, QStringLiteral("GRAVE"),
                                     QStringLiteral("0BADF00D"));
        writeImage(photos + QStringLiteral("/new.png"));
        browsing.grid()->SetForceNoUpdate(false);
        form.OpenFolder(photos, -1);
        QCOMPARE(browsing.grid()->BrowserFileName(), photos + QStringLiteral("/ZZBrwse.ltb"));
        QCOMPARE(browsing.grid()->Limit(), 2);
        QVERIFY(form.StorageReadOnly());
        // Opened read-only, so a disc that refuses writing still shows it.
        QVERIFY(browsing.grid()->Storage().isReadOnly());
        form.OpenFolder(other, -1);
        QCOMPARE(readFile(photos + QStringLiteral("/ZZBrwse.ltb")), before);
        QVERIFY(browsing.dataStorages().isEmpty());
        QVERIFY(
            browsing.catalogue().lines().contains(photos + QStringLiteral("/|ZZBrwse.ltb|GRAVE|5|0BADF00D||False")));
    }

    // GetImageFileOfThumb with Check: the path only when the file is there;
    // with Report, the error box of the absent disc.
    void missingImageReported()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString disc = browsing.path(QStringLiteral("cdrom"));
        const QString photos = makeImageFolder(disc + QStringLiteral("/photos"), 1);
        browsing.volumes().addVolume(disc, Platform::DriveType::CdRom, QStringLiteral("VACANCES"),
                                     QStringLiteral("1234ABCD"));
        form.OpenFolder(photos, -1);
        QCOMPARE(form.GetImageFileOfThumb(browsing.grid(), 0, true, true), photos + QStringLiteral("/img00.png"));
        QVERIFY(browsing.messages.isEmpty());
        QVERIFY(QFile::remove(photos + QStringLiteral("/img00.png")));
        QCOMPARE(form.GetImageFileOfThumb(browsing.grid(), 0, false, true), QString());
        QVERIFY(browsing.messages.isEmpty());
        QCOMPARE(form.GetImageFileOfThumb(browsing.grid(), 0, true, true), QString());
        QCOMPARE(browsing.messages.size(), 1);
        QCOMPARE(browsing.messages.at(0).icon, QMessageBox::Critical);
        QVERIFY2(browsing.messages.at(0).text.contains(QStringLiteral("Disque absent")),
                 qPrintable(browsing.messages.at(0).text));
        QVERIFY(browsing.messages.at(0).text.endsWith(QStringLiteral("CDRom VACANCES")));
    }

    void changeMarkerForcesOneUpdate_data()
    {
        QTest::addColumn<bool>("removable");
        QTest::newRow("fixed disk") << false;
        QTest::newRow("removable disk, storage in the data folder") << true;
    }

    // With automatic update off a changed folder shows its old thumbnails;
    // the change marker forces one update and goes from the folder (not from
    // where the storage lies), the next opening does not update again.
    void changeMarkerForcesOneUpdate()
    {
        QFETCH(bool, removable);
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        QVERIFY(browsing.grid()->ForceNoUpdate());
        const QString stick = browsing.path(QStringLiteral("stick"));
        const QString photos = makeImageFolder(stick + QStringLiteral("/photos"), 2);
        if (removable)
            browsing.volumes().addVolume(stick, Platform::DriveType::Removable, QStringLiteral("CLE"),
                                         QStringLiteral("5713C0DE"));
        const QString other = makeImageFolder(browsing.path(QStringLiteral("other")), 1);
        form.OpenFolder(photos, -1);
        QCOMPARE(browsing.grid()->Limit(), 2);

        writeImage(photos + QStringLiteral("/new1.png"));
        form.OpenFolder(other, -1);
        form.OpenFolder(photos, -1);
        QCOMPARE(browsing.grid()->Limit(), 2);

        writeFile(photos + QStringLiteral("/zzflag.$$$"));
        form.OpenFolder(other, -1);
        form.OpenFolder(photos, -1);
        QCOMPARE(browsing.grid()->Limit(), 3);
        QVERIFY(!QFileInfo::exists(photos + QStringLiteral("/zzflag.$$$")));
        QVERIFY(browsing.grid()->ForceNoUpdate());

        writeImage(photos + QStringLiteral("/new2.png"));
        form.OpenFolder(other, -1);
        form.OpenFolder(photos, -1);
        QCOMPARE(browsing.grid()->Limit(), 3);
        // Each visit found the folder's entry again: one entry, one storage.
        QCOMPARE(browsing.dataStorages().size(), removable ? 1 : 0);
        QCOMPARE(browsing.catalogue().count(), 2);
    }

    void recycledPathsNeverOpened_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("upper case") << QStringLiteral("RECYCLED/photos");
        QTest::newRow("mixed case") << QStringLiteral("Recycled");
        QTest::newRow("in a name") << QStringLiteral("old.recycled.pics");
        QTest::newRow("user trash") << QStringLiteral("share/Trash/files/photos");
        QTest::newRow("volume trash") << QStringLiteral("stick/.Trash-1000/files");
    }

    // A path holding RECYCLED in any case, or inside a trash folder, is never
    // opened: from the shell tree, directly, or from a catalogue node.
    void recycledPathsNeverOpened()
    {
        QFETCH(QString, folder);
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString path = folder.startsWith(QLatin1String("share/"))
            ? makeImageFolder(QDir(m_sandbox.path()).filePath(folder), 1)
            : makeImageFolder(browsing.path(folder), 1);
        pickFolder(form, path);
        form.OpenFolder(path, -1);
        QVERIFY(!browsing.grid()->Active());
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("/ZZBrwse.ltb")));
        QVERIFY(form.CurrentPath().isEmpty());

        // An entry written by an older copy shows in the tree but does not open.
        Browse::CatalogueEntry entry;
        entry.folder = path + u'/';
        entry.storageName = QStringLiteral("ZZBrwse.ltb");
        entry.driveType = QStringLiteral("3");
        entry.diskSerial = QStringLiteral("0000F1ED");
        form.Lists().StrHolderPaths.addEntry(entry);
        form.BuildHistoryTree();
        QVERIFY(pickNode(form, entry.folder));
        QVERIFY(!browsing.grid()->Active());
        QVERIFY(form.CurrentPath().isEmpty());
    }

    // Three of twelve thumbnails selected: the status line counts them, the
    // file-name list mirrors the grid and the information pane describes
    // the thumbnail.
    void selectionTexts()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 12);
        form.OpenFolder(photos, -1);
        TStorageThumbGrid *grid = browsing.grid();
        QCOMPARE(grid->Limit(), 12);
        QCOMPARE(grid->SelCount(), 1);
        QVERIFY(form.statusText(1).endsWith(QStringLiteral("Sélection 1 sur 12 fichiers")));
        child<QAction>(form, "ToolbarButtonViewInfo")->trigger();
        QVERIFY(!child<QWidget>(form, "SplitterPanelInfo")->isHidden());
        grid->SetSelected(4, true);
        grid->SetSelected(7, true);
        QVERIFY2(form.statusText(1).endsWith(QStringLiteral("Sélection 3 sur 12 fichiers")),
                 qPrintable(form.statusText(1)));
        QVERIFY(form.statusText(1).startsWith(photos + QStringLiteral("/img07.png - ")));
        QVERIFY2(form.statusText(2).startsWith(QStringLiteral("16x12 pixels - ")), qPrintable(form.statusText(2)));
        QCOMPARE(child<QListWidget>(form, "FileListBoxNames")->selectedItems().size(), 3);
        QVERIFY(child<QListWidget>(form, "FileListBoxNames")->item(7)->isSelected());
        QVERIFY(child<QListWidget>(form, "FileListBoxNames")
                    ->item(7)
                    ->text()
                    .startsWith(photos + QStringLiteral("/img07.png - ")));
        QCOMPARE(child<QListWidget>(form, "TextListBoxInfo")->item(1)->text(), photos + u'/');
        QVERIFY(child<QListWidget>(form, "TextListBoxInfo")->item(0)->text().startsWith(QStringLiteral("img07.png, ")));

        // The list's selection goes back onto the grid.
        child<QListWidget>(form, "FileListBoxNames")->clearSelection();
        child<QListWidget>(form, "FileListBoxNames")->setCurrentRow(9, QItemSelectionModel::ClearAndSelect);
        QCOMPARE(grid->SelCount(), 1);
        QVERIFY(grid->Selected(9));
        QCOMPARE(grid->Focus(), 9);

        // During a scan the panels stay empty.
        {
            const LongOperation scan(form.Operations(), LongOperations::BatchUpdate);
            grid->SetSelected(2, true);
            QVERIFY(form.statusText(1).isEmpty());
        }
    }

    // A folder removed from its disk loses its entry when its node is picked;
    // the nodes of later entries still open their own folders.
    void removedEntryKeepsOtherNodes()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString a = makeImageFolder(browsing.path(QStringLiteral("a")), 1);
        const QString z = makeImageFolder(browsing.path(QStringLiteral("z")), 1);
        const QString disc = browsing.path(QStringLiteral("m"));
        const QString x = makeImageFolder(disc + QStringLiteral("/x"), 1);
        browsing.volumes().addVolume(disc, Platform::DriveType::CdRom, QStringLiteral("CD"),
                                     QStringLiteral("00C0FFEE"));
        for (const QString &folder : {a, z, x})
            form.OpenFolder(folder, -1);
        QCOMPARE(browsing.catalogue().count(), 3);

        form.OpenFolder(a, -1);
        QVERIFY(QDir(x).removeRecursively());
        QVERIFY(pickNode(form, x + u'/'));
        QCOMPARE(browsing.catalogue().count(), 2);
        QVERIFY(!folderNode(child<CatalogueView>(form, "TreeNTPath"), x + u'/'));
        QCOMPARE(form.CurrentPath(), a + u'/');
        QVERIFY(pickNode(form, z + u'/'));
        QCOMPARE(form.CurrentPath(), z + u'/');
        QCOMPARE(browsing.grid()->BrowserFileName(), z + QStringLiteral("/ZZBrwse.ltb"));
        QVERIFY(readFile(browsing.dataFolder() + QStringLiteral("Vistello.dat")).indexOf("/x/") < 0);
    }

    // While a folder opens or a scan runs, the two trees keep their current item.
    void treesRefuseChangesWhileWorking()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString a = makeImageFolder(browsing.path(QStringLiteral("a")), 1);
        const QString b = makeImageFolder(browsing.path(QStringLiteral("b")), 1);
        form.OpenFolder(a, -1);
        form.OpenFolder(b, -1);
        QCOMPARE(child<CatalogueView>(form, "TreeNTPath")->currentItem(),
                 folderNode(child<CatalogueView>(form, "TreeNTPath"), b + u'/'));

        {
            const LongOperation working(form.Operations(), LongOperations::Working);
            pickFolder(form, a);
            QVERIFY(child<FolderTreeModel>(form, "ShellModel")
                        ->filePath(child<QTreeView>(form, "PTShellTree1")->currentIndex())
                    != a);
        }
        {
            const LongOperation scan(form.Operations(), LongOperations::BatchUpdate);
            QVERIFY(pickNode(form, a + u'/'));
            QCOMPARE(child<CatalogueView>(form, "TreeNTPath")->currentItem(),
                     folderNode(child<CatalogueView>(form, "TreeNTPath"), b + u'/'));
            QCOMPARE(form.CurrentPath(), b + u'/');
        }

        QVERIFY(pickNode(form, a + u'/'));
        QCOMPARE(form.CurrentPath(), a + u'/');
        pickFolder(form, b);
        QCOMPARE(form.CurrentPath(), b + u'/');
    }

    // The view commands: the image pane shows the selected picture, the
    // information pane follows the open storage, the separate folder window
    // takes the folder tree and gives it back.
    void viewCommands()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 2);
        child<QAction>(form, "ToolbarButtonViewInfo")->trigger();
        QVERIFY(child<QWidget>(form, "SplitterPanelInfo")->isHidden());
        form.OpenFolder(photos, -1);
        child<QAction>(form, "ToolbarButtonViewImage")->trigger();
        QVERIFY(!child<QWidget>(form, "SplitterPanelPgImage")->isHidden());
        QCOMPARE(child<QLabel>(form, "PGImage1")->pixmap().size(), QSize(16, 12));
        // At its own size the picture keeps its pixels; stretched it fills the pane.
        QCOMPARE(child<QLabel>(form, "PGImage1")->size(), QSize(16, 12));
        child<QAction>(form, "MenuItemPgImageStretch")->trigger();
        QCOMPARE(child<QLabel>(form, "PGImage1")->size(),
                 child<QScrollArea>(form, "ScrollBoxPgImage")->viewport()->size());
        child<QAction>(form, "MenuItemPgImageStretch")->trigger();
        QCOMPARE(child<QLabel>(form, "PGImage1")->size(), QSize(16, 12));
        child<QAction>(form, "ToolbarButtonViewImage")->trigger();
        QVERIFY(child<QWidget>(form, "SplitterPanelPgImage")->isHidden());

        // Full screen: the current thumbnail's picture in the modal view, which a click closes.
        QSize shown;
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, &form, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *view = qobject_cast<TViewScreenForm *>(window);
                if (!view || !view->isVisible())
                    continue;
                closer.stop();
                shown = view->picture().size();
                QTest::mouseClick(view, Qt::LeftButton);
            }
        });
        closer.start();
        child<QAction>(form, "ToolbarButtonFullScreen")->trigger();
        QCOMPARE(shown, QSize(16, 12));

        child<QAction>(form, "ToolbarButtonExplorer")->trigger();
        QVERIFY(child<QWidget>(form, "SplitterPanelDirectory")->isHidden());
        QVERIFY(child<QAction>(form, "ToolbarButtonWindowDirectory")->isVisible());
        child<QAction>(form, "ToolbarButtonWindowDirectory")->trigger();
        QVERIFY(child<QWidget>(form, "ToolWindowDirectory")
                && child<QWidget>(form, "ToolWindowDirectory")->isVisible());
        QCOMPARE(child<QWidget>(form, "ToolWindowDirectory")->size(), QSize(272, 210));
        QCOMPARE(child<QTreeView>(form, "PTShellTree1")->parentWidget(), child<QWidget>(form, "ToolWindowDirectory"));
        child<QWidget>(form, "ToolWindowDirectory")->close();
        QVERIFY(!child<QAction>(form, "ToolbarButtonWindowDirectory")->isChecked());
        child<QAction>(form, "ToolbarButtonWindowDirectory")->trigger();
        QVERIFY(child<QWidget>(form, "ToolWindowDirectory")->isVisible());
        child<QAction>(form, "ToolbarButtonExplorer")->trigger();
        QVERIFY(!child<QWidget>(form, "SplitterPanelDirectory")->isHidden());
        QVERIFY(!child<QWidget>(form, "ToolWindowDirectory")->isVisible());
        QVERIFY(child<QWidget>(form, "SplitterPanelDirectory")->isAncestorOf(child<QTreeView>(form, "PTShellTree1")));
        QVERIFY(!child<QAction>(form, "ToolbarButtonWindowDirectory")->isVisible());
        QVERIFY(!form.Working());
    }

    // The folder named on the command line opens at the first activation.
    void commandLineFolderOpens()
    {
        QTemporaryDir root;
        const QString photos = makeImageFolder(root.filePath(QStringLiteral("photos")), 2);
        MainBrowserEnvironment environment;
        environment.paths
            = ProgramPaths::inFolder(root.filePath(QStringLiteral("prog")), QStringLiteral("vistello"), false);
        environment.executablePath = root.filePath(QStringLiteral("prog/vistello"));
        environment.commandLineFolder = photos;
        TMainBrowserForm form(environment);
        form.show();
        QTRY_COMPARE(form.CurrentPath(), photos + u'/');
        QCOMPARE(child<TStorageThumbGrid>(form, "StorageThumbGrid1")->Limit(), 2);
        // The folder tree shows it (its parents expanded, its row on screen) and the title names it.
        auto *tree = child<QTreeView>(form, "PTShellTree1");
        const QModelIndex current = tree->currentIndex();
        QCOMPARE(child<FolderTreeModel>(form, "ShellModel")->filePath(current), photos);
        for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent())
            QVERIFY(tree->isExpanded(parent));
        QTRY_VERIFY(tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex())));
        QCOMPARE(form.windowTitle(), photos);
    }

    // What a second copy hands on, or the command line names: a folder opens,
    // a picture opens its folder with its thumbnail selected, anything else
    // is said.
    void argumentsOpened()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 3);
        const QString other = makeImageFolder(browsing.path(QStringLiteral("other")), 1);
        writeFile(browsing.path(QStringLiteral("notes.txt")));

        form.openArgument(other);
        QCOMPARE(form.CurrentPath(), other + u'/');
        QCOMPARE(form.windowTitle(), other);
        form.openArgument(photos + QStringLiteral("/img02.png"));
        QCOMPARE(form.CurrentPath(), photos + u'/');
        QCOMPARE(browsing.grid()->Focus(), 2);
        QVERIFY(browsing.grid()->Selected(2));
        QVERIFY(!browsing.grid()->Selected(0));
        // A picture of the folder already shown: only the selection moves.
        form.openArgument(photos + QStringLiteral("/img01.png"));
        QCOMPARE(browsing.grid()->Focus(), 1);
        QVERIFY(browsing.messages.isEmpty());

        form.openArgument(browsing.path(QStringLiteral("gone")));
        form.openArgument(browsing.path(QStringLiteral("notes.txt")));
        QCOMPARE(browsing.messages.size(), 2);
        QCOMPARE(browsing.messages.at(0).icon, QMessageBox::Warning);
        QCOMPARE(browsing.messages.at(0).text,
                 QStringLiteral("Dossier ou fichier introuvable : ") + browsing.path(QStringLiteral("gone")));
        QCOMPARE(browsing.messages.at(1).text,
                 QStringLiteral("Ni un dossier ni une image : ") + browsing.path(QStringLiteral("notes.txt")));
        QCOMPARE(form.CurrentPath(), photos + u'/');
    }
};

QTEST_MAIN(TestFolderBrowsing)
#include "tst_folderbrowsing.moc"
