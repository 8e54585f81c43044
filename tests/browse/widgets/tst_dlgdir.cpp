/*
 * Exercises the folder dialog through its own widgets, which the tests find by object name and
 * click, and reads the outcome from currentFolder(), selectedPaths() and the visible texts. The
 * tests share one folder tree, made once in initTestCase(), and each creates its own dialog. The
 * file system model reads folders in the background, so list contents are awaited with the QTRY
 * macros before a test relies on them. The application language is shared by the whole process and
 * is put back to French after each test.
 */
#include "browse/widgets/dlgdir.h"

#include "app/applanguage.h"
#include "platform/fake/fakevolumetable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

class TestDlgDir : public QObject
{
    Q_OBJECT

private:
    // Relies on the object name: findChild() returns null if the widget is renamed, and the
    // helpers below use the pointer unchecked.
    static QListView *listView(TFormDlgDir &dialog) { return dialog.findChild<QListView *>("ListViewFolders"); }

    // The names the list shows, top to bottom, once the model has read the folder.
    static QStringList shownNames(TFormDlgDir &dialog)
    {
        // Rows are counted under the view's root index, because the model itself holds the whole
        // file system and the view shows just one folder of it.
        QListView *view = listView(dialog);
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        return names;
    }

    // Returns an invalid index while the name is not listed, so callers can wait on isValid() or
    // on a visual rectangle that is not empty.
    static QModelIndex shownIndex(TFormDlgDir &dialog, const QString &name)
    {
        QListView *view = listView(dialog);
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            if (index.data().toString() == name)
                return index;
        }
        return {};
    }

    // Has no trailing slash, so each path below adds its own.
    QString m_root;
    QTemporaryDir m_dir;

private slots:
    // Runs after failed tests too, so a language switch broken off halfway does not reach tests
    // that expect French texts.
    void cleanup() { QVERIFY(AppLanguage::setLanguage(AppLanguage::Language::French)); }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path();
        // The names mix letter case and include d9 and d10, whose order depends on whether digits
        // are compared as numbers.
        for (const char *folder : {"b", "a/inner", "C", "d10", "d9"})
            QVERIFY(QDir().mkpath(m_root + u'/' + QLatin1String(folder)));
        // Files beside and below the folders, which the dialog must leave out of its list.
        for (const char *file : {"x.jpg", "y.txt", "a/z.png"}) {
            QFile f(m_root + u'/' + QLatin1String(file));
            QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
        }
    }

    // Only folders are listed, in name order with letter case aside.
    void listsOnlyFolders()
    {
        TFormDlgDir dialog;
        dialog.setStartFolder(m_root);
        QCOMPARE(dialog.currentFolder(), m_root);
        // Plain comparison by character code would put C before a and b.
        QTRY_COMPARE(shownNames(dialog).mid(0, 3), (QStringList{"a", "b", "C"}));
        const QStringList names = shownNames(dialog);
        // Compared as a set, so either order of d9 and d10 passes. The check above has already
        // made sure that three names come first.
        QCOMPARE(QSet<QString>(names.begin() + 3, names.end()), (QSet<QString>{"d9", "d10"}));
    }

    // The picked folders come back in the order of the list, whatever the
    // order they were picked in, and stay picked in the details view.
    void selectedPathsInListOrder()
    {
        TFormDlgDir dialog;
        // The trailing slash must not show up in the selected paths as a double slash.
        dialog.setStartFolder(m_root + u'/');
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_COMPARE(shownNames(dialog).mid(0, 3), (QStringList{"a", "b", "C"}));
        QCOMPARE(dialog.selectedPaths(), QStringList());

        QListView *view = listView(dialog);
        // The index can exist before the view has laid out its items; until then its rectangle is
        // empty and a click would miss.
        QTRY_VERIFY(!view->visualRect(shownIndex(dialog, "d10")).isEmpty());
        const auto click = [view](const QModelIndex &index, Qt::KeyboardModifiers modifiers) {
            // Scrolls first, since a click outside the visible part of the viewport would not
            // reach the item.
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
        };
        // The plain click starts a new selection and the Ctrl clicks add to it. Picked as d10, a,
        // C, the folders must come back as a, C, d10.
        click(shownIndex(dialog, "d10"), Qt::NoModifier);
        click(shownIndex(dialog, "a"), Qt::ControlModifier);
        click(shownIndex(dialog, "C"), Qt::ControlModifier);
        const QStringList expected{m_root + "/a", m_root + "/C", m_root + "/d10"};
        QCOMPARE(dialog.selectedPaths(), expected);

        // The details view takes the place of the list view, and the selection must carry over
        // without another click.
        dialog.findChild<QToolButton *>("ToolButtonDetails")->click();
        QVERIFY(dialog.findChild<QTreeView *>("DetailsViewFolders")->isVisible());
        QVERIFY(!view->isVisible());
        QCOMPARE(dialog.selectedPaths(), expected);
    }

    // Up goes to the parent folder, a double-click into a folder; a missing
    // folder shows its nearest existing parent, and the root has no parent.
    void navigation()
    {
        TFormDlgDir dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setCurrentFolder(m_root + "/a/inner");
        QToolButton *up = dialog.findChild<QToolButton *>("ToolButtonUp");
        up->click();
        QCOMPARE(dialog.currentFolder(), m_root + "/a");
        QTRY_COMPARE(shownNames(dialog), QStringList{"inner"}); // not z.png
        up->click();
        QCOMPARE(dialog.currentFolder(), m_root);

        QTRY_VERIFY(shownIndex(dialog, "a").isValid());
        QListView *view = listView(dialog);
        QTRY_VERIFY(!view->visualRect(shownIndex(dialog, "a")).isEmpty());
        const QPoint onA = view->visualRect(shownIndex(dialog, "a")).center();
        // An item view accepts a double-click only on the item that was pressed before it, so a
        // single click goes first.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onA);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onA);
        QCOMPARE(dialog.currentFolder(), m_root + "/a");

        // Neither gone nor deeper exists, so the dialog climbs two levels to a.
        dialog.setCurrentFolder(m_root + "/a/gone/deeper");
        QCOMPARE(dialog.currentFolder(), m_root + "/a");
        // An empty start folder leads to the root.
        dialog.setStartFolder(QString());
        QCOMPARE(dialog.currentFolder(), QStringLiteral("/"));
        QVERIFY(!up->isEnabled());
        // click() does nothing on a disabled button, so the folder stays the root.
        up->click();
        QCOMPARE(dialog.currentFolder(), QStringLiteral("/"));
    }

    // The address box lists the machine's places, then the folder shown; choosing one goes there.
    void addressBox()
    {
        Platform::FakeVolumeTable volumes;
        // Makes d9 a volume of its own, so the address box offers it as a place.
        volumes.addVolume(m_root + "/d9", Platform::DriveType::CdRom, "PHOTOS", "CD000001");
        const Platform::ScopedVolumeTable installed(&volumes);
        TFormDlgDir dialog;
        dialog.setStartFolder(m_root + "/b");
        auto *address = dialog.findChild<QComboBox *>("ComboBoxAddress");
        QCOMPARE(address->maxVisibleItems(), 16);
        QStringList items;
        for (int i = 0; i < address->count(); ++i)
            items << address->itemText(i);
        // The order is the root, the home folder, the volumes and, at the end, the folder shown
        // when it is not already among them.
        QCOMPARE(items.first(), QStringLiteral("/"));
        QCOMPARE(items.at(1), QDir::cleanPath(QDir::homePath()));
        QVERIFY(items.contains(m_root + "/d9"));
        QCOMPARE(items.last(), m_root + "/b");
        QCOMPARE(address->currentText(), m_root + "/b");

        const int cd = int(items.indexOf(m_root + "/d9"));
        address->setCurrentIndex(cd);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
        // user, so the test emits it.
        emit address->activated(cd);
        QCOMPARE(dialog.currentFolder(), m_root + "/d9");
        QCOMPARE(address->currentText(), m_root + "/d9");
        // The entry for b goes when the dialog leaves that folder, and d9 is already listed as a
        // volume, so the box ends up one item shorter.
        QCOMPARE(address->count(), items.size() - 1); // a volume's own place is not listed twice
    }

    // The four views are one group with Large icons down at start.
    void viewButtons()
    {
        TFormDlgDir dialog;
        const char *names[] = {"ToolButtonLargeIcons", "ToolButtonSmallIcons", "ToolButtonList", "ToolButtonDetails"};
        QToolButton *buttons[4];
        // The assignment inside QVERIFY both stores the button and fails the test when it is not
        // found.
        for (int i = 0; i < 4; ++i)
            QVERIFY(buttons[i] = dialog.findChild<QToolButton *>(names[i]));
        QVERIFY(buttons[0]->isChecked());
        // Pressing one button of the group must release the one that was down.
        buttons[2]->click();
        QVERIFY(buttons[2]->isChecked());
        QVERIFY(!buttons[0]->isChecked());
        QCOMPARE(listView(dialog)->viewMode(), QListView::ListMode);
        QCOMPARE(buttons[0]->toolTip(), QString::fromUtf8("Grandes icônes"));
        QCOMPARE(dialog.findChild<QToolButton *>("ToolButtonUp")->toolTip(), QStringLiteral("Monter d'un niveau"));
    }

    // The texts follow the run-time language switch. (Qt tells the widgets
    // only once the event loop runs, so the test tells the dialog itself.)
    void languageSwitch()
    {
        TFormDlgDir dialog;
        // sendEvent() delivers the event before it returns, so the texts can be checked straight
        // after the switch and the event can live on the stack.
        const auto switchTo = [&dialog](AppLanguage::Language language) {
            QVERIFY(AppLanguage::setLanguage(language));
            QEvent changed(QEvent::LanguageChange);
            QCoreApplication::sendEvent(&dialog, &changed);
        };
        auto *up = dialog.findChild<QToolButton *>("ToolButtonUp");
        auto *cancel = dialog.findChild<QPushButton *>("ButtonCancel");
        QCOMPARE(cancel->text(), QStringLiteral("Annuler"));
        switchTo(AppLanguage::Language::English);
        QCOMPARE(up->toolTip(), QStringLiteral("Up one level"));
        QCOMPARE(dialog.findChild<QToolButton *>("ToolButtonSmallIcons")->toolTip(), QStringLiteral("Small icons"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        // Switching back shows that the texts are set anew on each change, not just the first
        // time.
        switchTo(AppLanguage::Language::French);
        QCOMPARE(up->toolTip(), QStringLiteral("Monter d'un niveau"));
        QCOMPARE(cancel->text(), QStringLiteral("Annuler"));
    }

    // Refresh reads the folder again and shows a folder made meanwhile.
    void refreshShowsNewFolders()
    {
        TFormDlgDir dialog;
        dialog.setStartFolder(m_root + "/C");
        QTRY_COMPARE(shownNames(dialog), QStringList());
        // Made while the dialog already shows C. The folder stays in the shared tree, so a test
        // added after this one would find C no longer empty.
        QVERIFY(QDir().mkpath(m_root + "/C/new"));
        dialog.findChild<QToolButton *>("ToolButtonRefresh")->click();
        QTRY_COMPARE(shownNames(dialog), QStringList{"new"});
        // Refreshing must not move the dialog to another folder.
        QCOMPARE(dialog.currentFolder(), m_root + "/C");
    }
};

// Creates the QApplication that widgets need. The moc file is included after it because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestDlgDir)
#include "tst_dlgdir.moc"
