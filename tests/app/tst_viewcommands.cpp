/*
 * Checks the decisions behind the main window's view commands as plain functions, with no window
 * involved: thumbnail size from a menu caption, the stop request for a key, which control groups
 * are enabled, and where a stored window position ends up. The cases come from data tables, and
 * each test function runs once per row of the table that shares its name. The expected values are
 * written out, so the tables also serve as the description of the rules.
 */
#include "app/controlsenabled.h"
#include "app/viewcommands.h"

#include <QTest>

using ControlsEnabled::Flags;
using ControlsEnabled::Group;

class TestViewCommands : public QObject
{
    Q_OBJECT

private slots:
    void sizeFromCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("size");
        QTest::newRow("32") << "32x32" << 32;
        QTest::newRow("48") << "48x48" << 48;
        // The one caption whose size is not its own number: "64x64" gives 65.
        QTest::newRow("64 sets 65") << "64x64" << 65;
        QTest::newRow("84") << "84x84" << 84;
        QTest::newRow("100") << "100x100" << 100;
        QTest::newRow("120") << "120x120" << 120;
        QTest::newRow("no number") << "Grandes" << 100;
        // A readable number is not enough; a size outside the known captions falls back to 100,
        // just like text without digits.
        QTest::newRow("other number") << "200x200" << 100;
        QTest::newRow("empty") << "" << 100;
    }

    void sizeFromCaption()
    {
        QFETCH(QString, caption);
        QFETCH(int, size);
        QCOMPARE(ViewCommands::SizeFromCaption(caption), size);
    }

    void abortRequest_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("request");
        // The table holds the enum values as int, and the test converts the function's result in
        // the same way before comparing.
        const int none = int(ViewCommands::AbortRequest::None);
        const int cancel = int(ViewCommands::AbortRequest::CancelAll);
        const int skip = int(ViewCommands::AbortRequest::SkipFolder);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << cancel;
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << skip;
        // Extra modifiers must not hide the keypad flag, so the function has to test for that flag
        // and not compare the whole modifier value.
        QTest::newRow("keypad minus with Shift")
            << int(Qt::Key_Minus) << int(Qt::KeypadModifier | Qt::ShiftModifier) << skip;
        // Both minus keys report the same key code. The keypad modifier alone tells them apart,
        // and typing an ordinary minus must not skip a folder.
        QTest::newRow("main keyboard minus") << int(Qt::Key_Minus) << 0 << none;
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << none;
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << none;
    }

    void abortRequest()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, request);
        QCOMPARE(int(ViewCommands::AbortRequestForKey(key, Qt::KeyboardModifiers(modifiers))), request);
    }

    // A = open storage, B = batch update or search, C = working.
    void controlsEnabled_data()
    {
        // The first five columns are the input flags, the last three the expected state of each
        // group. A batch update, a search or work in progress disables all three groups. When
        // idle, General is enabled, Grid also needs an open storage and Folder also needs a
        // visible pane.
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<bool>("working");
        QTest::addColumn<bool>("pane");
        QTest::addColumn<bool>("general");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("folder");
        QTest::newRow("idle, nothing open") << false << false << false << false << true << true << false << true;
        QTest::newRow("idle, storage open") << true << false << false << false << true << true << true << true;
        QTest::newRow("pane hidden") << true << false << false << false << false << true << true << false;
        QTest::newRow("working") << true << false << false << true << true << false << false << false;
        QTest::newRow("batch update") << true << true << false << false << true << false << false << false;
        QTest::newRow("searching") << true << false << true << false << true << false << false << false;
        QTest::newRow("all flags") << true << true << true << true << true << false << false << false;
        QTest::newRow("working, nothing open, pane hidden")
            << false << false << false << true << false << false << false << false;
    }

    void controlsEnabled()
    {
        QFETCH(bool, active);
        QFETCH(bool, batch);
        QFETCH(bool, searching);
        QFETCH(bool, working);
        QFETCH(bool, pane);
        // The flags are filled by position and are all bool, so a changed order in the struct
        // would still compile and silently mix up the cases.
        const Flags flags{active, batch, searching, working, pane};
        QTEST(ControlsEnabled::isEnabled(Group::General, flags), "general");
        QTEST(ControlsEnabled::isEnabled(Group::Grid, flags), "grid");
        QTEST(ControlsEnabled::isEnabled(Group::Folder, flags), "folder");
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("result");
        // The centred position on the 1280 by 1024 screen used by the test: (1280 - 640) / 2 = 320
        // and (1024 - 480) / 2 = 272.
        const QRect fallback(320, 272, 640, 480);
        QTest::newRow("inside") << QRect(10, 20, 800, 600) << QRect(10, 20, 800, 600);
        // From x = 1100, 180 pixels of the window remain visible and the position is kept; from x
        // = 1200 in the next row only 80 remain, and it is given up.
        QTest::newRow("partly off the right edge") << QRect(1100, 20, 800, 600) << QRect(1100, 20, 800, 600);
        QTest::newRow("a sliver left on screen") << QRect(1200, 20, 800, 600) << fallback;
        QTest::newRow("off screen (monitor gone)") << QRect(3000, 20, 800, 600) << fallback;
        // Much of this window is still on screen, 400 of its 600 rows, but the title bar is out of
        // reach and the user could not drag it back.
        QTest::newRow("title above the screen") << QRect(10, -200, 800, 600) << fallback;
        QTest::newRow("not stored") << QRect() << fallback;
    }

    void placement()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, result);
        const QRect available(0, 0, 1280, 1024);
        QCOMPARE(ViewCommands::PlacementOnScreen(stored, available, QRect(320, 272, 640, 480)), result);
        QCOMPARE(ViewCommands::CentredPlacement(available, 640, 480), QRect(320, 272, 640, 480));
        // Odd remainders are rounded down: 725 / 2 gives 362 and 287 / 2 gives 143.
        QCOMPARE(ViewCommands::CentredPlacement(QRect(0, 0, 1365, 767), 640, 480), QRect(362, 143, 640, 480));
    }
};

QTEST_GUILESS_MAIN(TestViewCommands)
#include "tst_viewcommands.moc"
