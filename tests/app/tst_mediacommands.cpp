#include "browsingfixture.h"
#include "media/mediafoldermodel.h"
#include "media/widgets/mediafilelist.h"
#include "media/widgets/mmviewermain.h"
#include "media/widgets/viewscreen.h"

#include "ui/foldertreemodel.h"
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

using namespace BrowsingTest;
using WindowTest::child;

namespace
{
QList<TMMViewerMainForm *> viewers()
{
    QList<TMMViewerMainForm *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *viewer = qobject_cast<TMMViewerMainForm *>(window))
            found.append(viewer);
    }
    return found;
}
} // namespace

/**
 * The main window's commands of the viewers: the multimedia viewer (one at a
 * time, on the folder of the tree) and the full-screen view stepping
 * through the grid.
 */
class TestMediaCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }

    void viewerCommand()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString sounds = makeImageFolder(browsing.path(QStringLiteral("sounds")), 1);
        writeFile(sounds + QStringLiteral("/bell.wav"));
        form.OpenFolder(sounds, -1);
        const QModelIndex index = child<FolderTreeModel>(form, "ShellModel")->index(sounds);
        child<QTreeView>(form, "PTShellTree1")->setCurrentIndex(index);

        child<QAction>(form, "ToolbarButtonMMviewer")->trigger();
        QCOMPARE(viewers().size(), 1);
        QPointer<TMMViewerMainForm> viewer = viewers().first();
        QVERIFY(viewer->isVisible());
        QVERIFY(!viewer->parentWidget()); // the application's, not the window's
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Vistello, Multimedia viewer"));
        QCOMPARE(viewer->folder(), sounds);
        QCOMPARE(viewer->PTShellList1->model()->rowCount(), 1);
        // A machine without a sound card says so once, through the window's message box.
        QCoreApplication::processEvents();
        for (const Message &message : std::as_const(browsing.messages))
            QCOMPARE(message.text, QStringLiteral("No mixer present in the system !"));
        QVERIFY(browsing.messages.size() <= 1);

        // F11 (in the Edit menu, enabled with an open grid) and the button again:
        // the same viewer, restored and in front.
        viewer->showMinimized();
        child<QAction>(form, "MenuItemMMViewer")->trigger();
        QCOMPARE(viewers().size(), 1);
        QCOMPARE(viewers().first(), viewer.data());
        QVERIFY(!viewer->isMinimized());

        // Closed, it frees itself; the command then makes a new one.
        viewer->close();
        QTRY_VERIFY(viewer.isNull());
        QVERIFY(viewers().isEmpty());
        child<QAction>(form, "ToolbarButtonMMviewer")->trigger();
        QCOMPARE(viewers().size(), 1);
        viewer = viewers().first();
        // Closing the main window closes the viewer.
        form.close();
        QTRY_VERIFY(viewer.isNull());
    }

    // The full-screen view steps through the active grid: the grid follows,
    // the ends stop it, Escape closes it.
    void fullScreenSteps()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 3);
        form.OpenFolder(photos, -1);
        TStorageThumbGrid *grid = browsing.grid();
        QTRY_COMPARE(grid->Limit(), 3);
        grid->SelectThumb(0);

        QList<int> current;
        QStringList shown;
        QTimer driver;
        driver.setInterval(0);
        connect(&driver, &QTimer::timeout, &form, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *view = qobject_cast<TViewScreenForm *>(window);
                if (!view || !view->isVisible())
                    continue;
                driver.stop();
                for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Home}) {
                    QTest::keyClick(view, key);
                    current.append(grid->LastSelected());
                    shown.append(QFileInfo(view->fileName()).fileName());
                }
                QTest::keyClick(view, Qt::Key_Escape);
            }
        });
        driver.start();
        child<QAction>(form, "ToolbarButtonFullScreen")->trigger();
        QCOMPARE(current, QList<int>({0, 1, 2, 2, 0}));
        QCOMPARE(shown, QStringList({"img00.png", "img01.png", "img02.png", "img02.png", "img00.png"}));
        QCOMPARE(grid->LastSelected(), 0);
    }

private:
    WindowTest::XdgSandbox m_sandbox;
};

QTEST_MAIN(TestMediaCommands)
#include "tst_mediacommands.moc"
