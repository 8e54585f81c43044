#include "media/widgets/viewscreen.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

// The full-screen view where no window manager makes windows full screen:
// the "minimal" platform, like a bare X server, leaves a window at the size
// it asked for, so the view must ask for the screen's.
class TestViewScreenWithoutWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void coversTheScreen()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QVERIFY(screen->geometry().width() > 100);
        QWidget owner;
        owner.resize(300, 200);
        TViewScreenForm view(&owner);
        view.showOnWholeScreen(screen);
        QVERIFY(view.isVisible());
        QCOMPARE(view.geometry(), screen->geometry());
        QCOMPARE(view.rect().size(), screen->geometry().size());
        view.close();

        // No screen named: the primary one.
        TViewScreenForm second;
        second.showOnWholeScreen(nullptr);
        QCOMPARE(second.geometry(), screen->geometry());
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication application(argc, argv);
    TestViewScreenWithoutWindowManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewscreen_nowm.moc"
