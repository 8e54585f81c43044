#include "browse/widgets/catalogueview.h"

#include "browse/catalogue.h"
#include "platform/fake/fakevolumetable.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace
{

QString entryLine(const QString &folder, const QString &volume, int driveType, const QString &serial)
{
    Browse::CatalogueEntry entry;
    entry.folder = folder;
    entry.storageName = QStringLiteral("5ZZBrwse1.LTB");
    entry.volumeName = volume;
    entry.driveType = QString::number(driveType);
    entry.diskSerial = serial;
    return entry.toLine();
}

QStringList childTexts(QTreeWidgetItem *disk)
{
    QStringList texts;
    for (int i = 0; i < disk->childCount(); ++i)
        texts << disk->child(i)->text(0);
    return texts;
}

// The catalogue index of folder's entry, -1 when there is none.
int indexOfFolder(const Browse::Catalogue &catalogue, const QString &folder)
{
    for (int i = 0; i < catalogue.count(); ++i) {
        if (catalogue.entry(i).folder == folder)
            return i;
    }
    return -1;
}

QColor shifted(const QColor &colour, int delta)
{
    const auto channel = [delta](int value) { return std::clamp(value + delta, 0, 255); };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()));
}

} // namespace

class TestCatalogueView : public QObject
{
    Q_OBJECT

private:
    // Shows view and returns the centre of item's text, right of its expand arrow.
    static QPoint textPoint(CatalogueView &view, QTreeWidgetItem *item)
    {
        const QRect rect = view.visualItemRect(item);
        return QPoint(rect.left() + 40, rect.center().y());
    }

    static void showView(CatalogueView &view)
    {
        view.resize(420, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // Fixed /a, /b and a recycled folder, as three catalogue entries of one disk.
    static Browse::Catalogue smallCatalogue()
    {
        Browse::Catalogue catalogue;
        catalogue.assign({entryLine("/a/", "SYS", 3, "0000F1ED"), entryLine("/b/", "SYS", 3, "0000F1ED"),
                          entryLine("/Recycled/x/", "SYS", 3, "0000F1ED")});
        return catalogue;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Groups in the order fixed, removable, network, CD-ROM, other; a disk
    // node per serial named after its volume and where it is mounted (or,
    // when absent, the top of its path); every folder node holds its entry.
    void buildsGroupsAndDisks()
    {
        const QString root = m_dir.path();
        for (const char *folder : {"fixed/a", "fixed/z", "usb/p", "usb/q", "cd/m/x", "net/share"})
            QVERIFY(QDir().mkpath(root + u'/' + QLatin1String(folder)));
        Platform::FakeVolumeTable volumes;
        volumes.addVolume(root + "/usb", Platform::DriveType::Removable, "USB", "AAAA0001");
        volumes.addVolume(root + "/cd", Platform::DriveType::CdRom, "PHOTOS", "CD000001");
        volumes.addVolume(root + "/net", Platform::DriveType::Network, "SHARE", "0E000001");
        const Platform::ScopedVolumeTable installed(&volumes);

        Browse::Catalogue catalogue;
        catalogue.assign({
            entryLine(root + "/cd/m/x/", "PHOTOS", 5, "CD000001"),
            entryLine(root + "/usb/q/", "USB", 2, "AAAA0001"),
            entryLine(root + "/fixed/z/", "System", 3, "0000F1ED"),
            entryLine(root + "/net/share/", "SHARE", 4, "0E000001"),
            entryLine(root + "/usb2/r/", "OLDSTICK", 2, "AAAA0002"), // a stick that is not plugged in
            entryLine(root + "/usb/p/", "USB", 2, "AAAA0001"),
            entryLine(root + "/ram/", "RAM", 6, "00000006"),
            entryLine(root + "/fixed/a/", "System", 3, "0000F1ED"),
        });

        CatalogueView view;
        QSignalSpy activated(&view, &CatalogueView::folderActivated);
        view.rebuild(catalogue, root + "/usb/q/");
        QCOMPARE(activated.count(), 0);

        const QStringList disks{"System [/]",
                                "USB [" + root + "/usb]",
                                "OLDSTICK [/tmp]",
                                "SHARE [" + root + "/net]",
                                "PHOTOS [" + root + "/cd]",
                                "RAM [/tmp]"};
        QVERIFY2(root.startsWith("/tmp/"), "the absent disks are named after /tmp");
        const QList<QStringList> folders{
            {root + "/fixed/a/", root + "/fixed/z/"},
            {root + "/usb/p/", root + "/usb/q/"},
            {root + "/usb2/r/"},
            {root + "/net/share/"},
            {root + "/cd/m/x/"},
            {root + "/ram/"},
        };
        QCOMPARE(view.topLevelItemCount(), int(disks.size()));
        for (int d = 0; d < view.topLevelItemCount(); ++d) {
            QTreeWidgetItem *disk = view.topLevelItem(d);
            QCOMPARE(disk->text(0), disks.at(d));
            QCOMPARE(disk->toolTip(0), disks.at(d));
            QVERIFY(view.isDiskNode(disk));
            QCOMPARE(view.entryIndexOf(disk), -1);
            QCOMPARE(childTexts(disk), folders.at(d));
            for (int f = 0; f < disk->childCount(); ++f) {
                QTreeWidgetItem *folder = disk->child(f);
                QVERIFY(!view.isDiskNode(folder));
                QCOMPARE(folder->toolTip(0), folder->text(0));
                QCOMPARE(view.entryIndexOf(folder), indexOfFolder(catalogue, folder->text(0)));
            }
        }

        // The current path is selected, current and shown.
        QTreeWidgetItem *current = view.findFolderNode(root + "/usb/q/");
        QVERIFY(current);
        QCOMPARE(view.currentItem(), current);
        QVERIFY(current->isSelected());
        QVERIFY(current->parent()->isExpanded());
        QCOMPARE(view.findFolderNode(root + "/USB/Q/"), nullptr);
        QCOMPARE(view.findFolderNode("USB [" + root + "/usb]"), nullptr); // disk nodes are not folders

        // A path that is not in the tree selects nothing.
        view.rebuild(catalogue, "/elsewhere/");
        QCOMPARE(view.selectedItems().size(), 0);
        QCOMPARE(view.topLevelItemCount(), int(disks.size()));

        view.expandAll();
        QCOMPARE(view.visualItemRect(view.topLevelItem(0)).height(), 20);
        QCOMPARE(view.visualItemRect(view.topLevelItem(0)->child(0)).height(), 20);
        QCOMPARE(view.indentation(), 15);
        QVERIFY(view.isHeaderHidden());
        QCOMPARE(view.columnCount(), 1);
        QCOMPARE(view.selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // An entry removed from the catalogue leaves the tree; every node of a
    // later entry moves down by one wherever it sits in the tree (the CD-ROM
    // group lies after /z in the tree but before it in the catalogue).
    void removeEntryRenumbersByIndex()
    {
        Browse::Catalogue catalogue;
        catalogue.assign({entryLine("/a/", "SYS", 3, "0000F1ED"), entryLine("/z/", "SYS", 3, "0000F1ED"),
                          entryLine("/m/x/", "CD", 5, "CD000001")});
        CatalogueView view;
        view.rebuild(catalogue, QString());
        QCOMPARE(view.topLevelItemCount(), 2);
        const int removed = view.entryIndexOf(view.findFolderNode("/m/x/"));
        QCOMPARE(removed, 1);

        catalogue.RemoveCatalogueEntry(removed);
        view.removeEntry(removed);
        QCOMPARE(view.findFolderNode("/m/x/"), nullptr);
        QCOMPARE(view.topLevelItemCount(), 1); // the CD-ROM's node went with its last folder
        for (const char *folder : {"/a/", "/z/"}) {
            QTreeWidgetItem *node = view.findFolderNode(QLatin1String(folder));
            QVERIFY(node);
            QCOMPARE(view.entryIndexOf(node), indexOfFolder(catalogue, QLatin1String(folder)));
        }

        // The disk node stays while it holds another folder.
        catalogue.RemoveCatalogueEntry(0);
        view.removeEntry(0);
        QCOMPARE(view.topLevelItemCount(), 1);
        QCOMPARE(view.entryIndexOf(view.findFolderNode("/z/")), 0);
        // An index no node holds changes nothing but the later indices.
        view.removeEntry(5);
        QCOMPARE(view.entryIndexOf(view.findFolderNode("/z/")), 0);
    }

    // Removing the current entry does not open a neighbour.
    void removeCurrentEntryOpensNothing()
    {
        const Browse::Catalogue catalogue = smallCatalogue();
        CatalogueView view;
        view.rebuild(catalogue, "/a/");
        QSignalSpy activated(&view, &CatalogueView::folderActivated);
        QSignalSpy erase(&view, &CatalogueView::eraseRequested);
        view.removeEntry(view.entryIndexOf(view.findFolderNode("/a/")));
        QCOMPARE(activated.count(), 0);
        QCOMPARE(erase.count(), 0);
    }

    // A press on a disk node toggles its selection and opens it while
    // selected; a press on its arrow only opens or shuts it.
    void diskNodeToggles()
    {
        const Browse::Catalogue catalogue = smallCatalogue();
        CatalogueView view;
        view.rebuild(catalogue, QString());
        showView(view);
        QTreeWidgetItem *disk = view.topLevelItem(0);
        QVERIFY(!disk->isSelected());
        QVERIFY(!disk->isExpanded());

        QTest::mouseMove(view.viewport(), textPoint(view, disk));
        QCOMPARE(view.viewport()->cursor().shape(), Qt::PointingHandCursor);

        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(view, disk));
        QVERIFY(disk->isSelected());
        QVERIFY(disk->isExpanded());
        QTest::mouseMove(view.viewport(), textPoint(view, disk->child(0)));
        QCOMPARE(view.viewport()->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(view, disk));
        QVERIFY(!disk->isSelected());
        QVERIFY(!disk->isExpanded());

        const QRect rect = view.visualItemRect(disk);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(rect.left() - 7, rect.center().y()));
        QVERIFY(disk->isExpanded());
        QVERIFY(!disk->isSelected());
    }

    // Folder nodes open on a click and on a change of the current node;
    // recycled ones and the Delete key ask for erasing instead.
    void folderSignals()
    {
        const Browse::Catalogue catalogue = smallCatalogue();
        CatalogueView view;
        view.rebuild(catalogue, "/a/");
        showView(view);
        view.expandAll();
        QSignalSpy activated(&view, &CatalogueView::folderActivated);
        QSignalSpy erase(&view, &CatalogueView::eraseRequested);

        QTreeWidgetItem *b = view.findFolderNode("/b/");
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(view, b));
        QCOMPARE(activated.count(), 1); // the press made it current, the click does not open it twice
        QCOMPARE(activated.at(0).at(0).toInt(), view.entryIndexOf(b));
        QCOMPARE(activated.at(0).at(1).toString(), QStringLiteral("/b/"));
        // A click on the current node opens it again (the window decides whether to reopen).
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(view, b));
        QCOMPARE(activated.count(), 2);

        // The keyboard moves the current node: Up goes to /a/.
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Up);
        QCOMPARE(view.currentItem()->text(0), QStringLiteral("/a/"));
        QCOMPARE(activated.count(), 3);
        QCOMPARE(activated.at(2).at(1).toString(), QStringLiteral("/a/"));

        QTreeWidgetItem *recycled = view.findFolderNode("/Recycled/x/");
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(view, recycled));
        QCOMPARE(activated.count(), 3);
        QCOMPARE(erase.count(), 1);

        QTest::keyClick(&view, Qt::Key_Delete);
        QCOMPARE(erase.count(), 2);
        QCOMPARE(activated.count(), 3);
    }

    // While the window says no, neither the mouse nor the keyboard changes
    // the current node or the selection, and nothing is opened.
    void changeAllowedVetoes()
    {
        const Browse::Catalogue catalogue = smallCatalogue();
        CatalogueView view;
        view.rebuild(catalogue, "/a/");
        showView(view);
        view.expandAll();
        QSignalSpy activated(&view, &CatalogueView::folderActivated);
        QSignalSpy erase(&view, &CatalogueView::eraseRequested);
        bool allowed = false;
        view.changeAllowed = [&allowed] { return allowed; };

        QTreeWidgetItem *a = view.findFolderNode("/a/");
        QTreeWidgetItem *b = view.findFolderNode("/b/");
        QTreeWidgetItem *disk = view.topLevelItem(0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(view, b));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(view, disk));
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view.currentItem(), a);
        QCOMPARE(view.selectedItems(), QList<QTreeWidgetItem *>{a});
        QTest::keyClick(&view, Qt::Key_Delete);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(view, view.findFolderNode("/Recycled/x/")));
        QVERIFY(!disk->isSelected());
        QCOMPARE(activated.count(), 0);
        QCOMPARE(erase.count(), 0);

        // The tree's own rebuild still selects the current path.
        view.rebuild(catalogue, "/b/");
        QCOMPARE(view.currentItem()->text(0), QStringLiteral("/b/"));

        allowed = true;
        view.expandAll();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textPoint(view, view.findFolderNode("/a/")));
        QCOMPARE(view.currentItem()->text(0), QStringLiteral("/a/"));
        QCOMPARE(activated.count(), 1);
    }

    // A disk node is a button: its face with a light top and left edge and a
    // dark bottom and right edge, the other way round while selected.
    void diskNodeFrame()
    {
        const Browse::Catalogue catalogue = smallCatalogue();
        CatalogueView view;
        view.rebuild(catalogue, QString());
        showView(view);
        QTreeWidgetItem *disk = view.topLevelItem(0);
        const QColor face = view.palette().color(QPalette::Button);
        const QColor lighter = shifted(face, 40);
        const QColor darker = shifted(face, -64);
        const QRect rect = view.visualItemRect(disk);

        const auto check = [&](const QColor &topLeft, const QColor &bottomRight) {
            const QImage image = view.viewport()->grab().toImage();
            const int x = rect.center().x() + 60;
            QCOMPARE(QColor(image.pixel(x, rect.top())), topLeft);
            QCOMPARE(QColor(image.pixel(rect.left(), rect.center().y())), topLeft);
            QCOMPARE(QColor(image.pixel(x, rect.bottom())), bottomRight);
            QCOMPARE(QColor(image.pixel(rect.right(), rect.center().y())), bottomRight);
            QCOMPARE(QColor(image.pixel(rect.right() - 4, rect.center().y())), face);
            // The drive image sits 4 pixels from the left edge.
            QCOMPARE(QColor(image.pixel(rect.left() + 2, rect.center().y())), face);
            QVERIFY(QColor(image.pixel(rect.left() + 8, rect.center().y())) != face);
        };
        check(lighter, darker);
        disk->setSelected(true);
        check(darker, lighter);
    }

    // The five drive images differ from one another.
    void driveImagesDiffer()
    {
        QList<QImage> images;
        for (int index = 1; index <= 5; ++index) {
            const QImage image = CatalogueView::driveImage(index).toImage();
            QCOMPARE(image.size(), QSize(24, 24));
            QVERIFY(!images.contains(image));
            images << image;
        }
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestCatalogueView)
#include "tst_catalogueview.moc"
