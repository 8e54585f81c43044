// Options › Préférences in the main window: the dialog filled from the
// settings file, OK applying everything to the grid and the window, Cancel
// changing nothing, and what the window then writes back.

#include "app/mainbrowser.h"
#include "imaging/embeddedpreview.h"
#include "platform/explorerverb.h"
#include "prefs/widgets/colourbutton.h"
#include "prefs/widgets/pictavosetup.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "windowfixture.h"

using WindowTest::child;

namespace
{

// Builds and shows a main window whose settings live in the given folder, so values put there with
// writeIni must be written first. The French locale is fixed to make the result independent of the
// machine. Returns null if the window is never exposed, so callers check the pointer before using
// it. The caller owns the window, and its lifetime decides when the file can be read back.
std::unique_ptr<TMainBrowserForm> makeForm(const QString &folder)
{
    MainBrowserEnvironment environment;
    environment.paths = ProgramPaths::inFolder(folder, QStringLiteral("vistello"), true);
    environment.executablePath = QDir(folder).filePath(QStringLiteral("vistello"));
    environment.locale = QLocale(QLocale::French, QLocale::France);
    auto form = std::make_unique<TMainBrowserForm>(environment);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// Must name the same file that ProgramPaths::inFolder derives in makeForm from the folder and
// "vistello"; otherwise the tests would prepare and inspect a file the window does not use.
QString iniFile(const QTemporaryDir &folder)
{
    return folder.filePath(QStringLiteral("vistello.ini"));
}

// The QSettings object is local, so its destructor writes the value to disk before the function
// returns and a window made next will find it. Keys that are not written stay absent, and the
// window uses its defaults for them.
void writeIni(const QTemporaryDir &folder, const QString &key, const QVariant &value)
{
    QSettings ini(iniFile(folder), QSettings::IniFormat);
    ini.setValue(QStringLiteral("TMainBrowserForm/") + key, value);
}

// A missing key gives an invalid QVariant, which toInt turns into 0 and toBool into false. An
// expected value of 110 or true therefore also proves that the key exists, while an expected false
// does not.
QVariant readIni(const QTemporaryDir &folder, const QString &key)
{
    QSettings ini(iniFile(folder), QSettings::IniFormat);
    return ini.value(QStringLiteral("TMainBrowserForm/") + key);
}

// Opens the dialog through the menu command; edit changes it and answers OK or Cancel.
void runPreferences(TMainBrowserForm &form, const std::function<bool(TPictavoSetUpForm &)> &edit)
{
    bool shown = false;
    // The hook receives the dialog in place of a user, and its result is the answer: true for OK,
    // false for Cancel. It captures locals by reference, so it may only run while this function is
    // active.
    form.preferencesHook = [&](TPictavoSetUpForm &dialog) {
        shown = true;
        return edit(dialog);
    };
    child<QAction>(form, "MenuItemsPreference")->trigger();
    // Cleared before returning, because the stored function refers to locals that are about to
    // disappear.
    form.preferencesHook = nullptr;
    // Catches a menu command that never reached the dialog. QVERIFY leaves only this helper, so
    // the failure is recorded but the calling test goes on to its next line.
    QVERIFY(shown);
}

} // namespace

class TestPreferencesCommand : public QObject
{
    Q_OBJECT
    WindowTest::XdgSandbox m_sandbox;

private slots:
    // A failure here makes Qt Test skip the other tests, so none of them runs without a valid
    // sandbox.
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }

    // A size the dialog does not offer, from a hand-edited file: no item is
    // chosen and OK keeps it, in the grid and in the file.
    void unknownSizeIsKept()
    {
        QTemporaryDir folder;
        writeIni(folder, QStringLiteral("StorageThumbGrid1.ThumbSizeCreation"), 110);
        {
            // The window lives in an inner block so that it is destroyed before the file is read
            // below; whatever it saves up to its end is then on disk.
            auto form = makeForm(folder.path());
            QVERIFY(form);
            runPreferences(*form, [](TPictavoSetUpForm &dialog) {
                const auto buttons
                    = child<QWidget>(dialog, "RadioGroupThumbSizeCreation")->findChildren<QRadioButton *>();
                for (const QRadioButton *button : buttons)
                    if (button->isChecked())
                        return false;
                return true;
            });
            // OK must not replace the size with one of the offered ones merely because no button
            // is selected.
            QCOMPARE(form->ActiveGrid()->ThumbSizeCreation(), 110);
        }
        QCOMPARE(readIni(folder, QStringLiteral("StorageThumbGrid1.ThumbSizeCreation")).toInt(), 110);
    }

    // "Défaut" then Cancel: the grid keeps every value.
    void defaultThenCancelChangesNothing()
    {
        QTemporaryDir folder;
        writeIni(folder, QStringLiteral("StorageThumbGrid1.ThumbStoreExt"), QStringLiteral(".jpg"));
        writeIni(folder, QStringLiteral("StorageThumbGrid1.ThumbSizeCreation"), 200);
        // Zero has all three colour bytes at 0, which is black, as the last check expects. Like
        // the other two values, it is there to be told apart from what the "Défaut" button puts
        // into the dialog.
        writeIni(folder, QStringLiteral("StorageThumbGrid1.Color"), 0);
        auto form = makeForm(folder.path());
        QVERIFY(form);
        runPreferences(*form, [](TPictavoSetUpForm &dialog) {
            // The button may change only the controls of the dialog; the grid is to change on OK,
            // and the answer here is Cancel.
            child<QPushButton>(dialog, "Button1")->click();
            return false;
        });
        const TStorageThumbGrid *grid = form->ActiveGrid();
        QCOMPARE(grid->ThumbStoreExt(), QStringLiteral(".jpg"));
        QCOMPARE(grid->ThumbSizeCreation(), 200);
        QCOMPARE(grid->Color(), QColor(Qt::black));
    }

    // Pure red from the palette: the grid paints red, the file stores 255
    // (red in the low byte); the new size and format go to the grid.
    void okAppliesEverything()
    {
        // No file is prepared, so the window starts from its defaults and the values checked later
        // come from the dialog.
        QTemporaryDir folder;
        {
            auto form = makeForm(folder.path());
            QVERIFY(form);
            runPreferences(*form, [](TPictavoSetUpForm &dialog) {
                auto *button = child<Prefs::ColourButton>(dialog, "DFSColorButtonGridColor");
                child<QToolButton>(*button->palette(), "Swatch1")->click();
                child<QRadioButton>(dialog, "RadioThumbSize160")->click();
                child<QRadioButton>(dialog, "RadioJpg")->click();
                child<QCheckBox>(dialog, "CheckBoxForceNoUpdate")->setChecked(false);
                child<QCheckBox>(dialog, "CheckBoxDrawTransparent")->setChecked(true);
                return true;
            });
            TStorageThumbGrid *grid = form->ActiveGrid();
            QCOMPARE(grid->Color(), QColor(Qt::red));
            QCOMPARE(grid->ThumbSizeCreation(), 160);
            QCOMPARE(grid->ThumbStoreExt(), QStringLiteral(".jpg"));
            QVERIFY(!grid->ForceNoUpdate());
            QVERIFY(grid->DrawTransparent());
            // The main window's box has the opposite sense of the grid property: ForceNoUpdate
            // switched off in the dialog must appear as automatic updating switched on.
            QVERIFY(child<QCheckBox>(*form, "CheckBoxAutomaticUpdate")->isChecked());
            QVERIFY(child<QCheckBox>(*form, "CheckBoxDrawTransparent")->isChecked());
            // Checks what is really drawn, not just the stored property. No folder was opened, so
            // a point just inside the bottom right corner should show plain background.
            const QImage painted = grid->viewport()->grab().toImage();
            QCOMPARE(painted.pixelColor(painted.width() - 2, painted.height() - 2), QColor(Qt::red));
        }
        // Pure red is 255 because red takes the low byte and the other two bytes are 0. The window
        // is already destroyed at this point, so this is the final content of the file.
        QCOMPARE(readIni(folder, QStringLiteral("StorageThumbGrid1.Color")).toLongLong(), 255);
        QCOMPARE(readIni(folder, QStringLiteral("StorageThumbGrid1.ThumbSizeCreation")).toInt(), 160);
        QCOMPARE(readIni(folder, QStringLiteral("StorageThumbGrid1.ThumbStoreExt")).toString(), QStringLiteral(".jpg"));
    }

    // The embedded-preview box shows the key vistello-cli reads too; OK turns
    // previews on or off for the thumbnails made next, and the file keeps it.
    void embeddedPreviewsSetting()
    {
        QTemporaryDir folder;
        writeIni(folder, QStringLiteral("Thumbnails.EmbeddedPreviews"), false);
        {
            auto form = makeForm(folder.path());
            QVERIFY(form);
            // Creating the window is enough to carry the stored false over to the imaging code,
            // before any dialog is opened.
            QVERIFY(!Imaging::embeddedPreviewsAllowed());
            runPreferences(*form, [](TPictavoSetUpForm &dialog) {
                auto *box = child<QCheckBox>(dialog, "CheckBoxEmbeddedPreviews");
                // A box that does not match the file answers Cancel; previews then stay off and
                // the check after the dialog fails.
                if (box->isChecked())
                    return false;
                box->setChecked(true);
                return true;
            });
            QVERIFY(Imaging::embeddedPreviewsAllowed());
        }
        QCOMPARE(readIni(folder, QStringLiteral("Thumbnails.EmbeddedPreviews")).toBool(), true);
        {
            // A second window on the same folder starts from the file the first one left, so the
            // box must now come up ticked.
            auto form = makeForm(folder.path());
            QVERIFY(form);
            runPreferences(*form, [](TPictavoSetUpForm &dialog) {
                auto *box = child<QCheckBox>(dialog, "CheckBoxEmbeddedPreviews");
                if (!box->isChecked())
                    return false;
                box->setChecked(false);
                return true;
            });
            QVERIFY(!Imaging::embeddedPreviewsAllowed());
            // Cancel leaves the choice as it was.
            runPreferences(*form, [](TPictavoSetUpForm &dialog) {
                // The box is ticked but the dialog is cancelled, so the false applied by the
                // previous OK has to remain.
                child<QCheckBox>(dialog, "CheckBoxEmbeddedPreviews")->setChecked(true);
                return false;
            });
            QVERIFY(!Imaging::embeddedPreviewsAllowed());
        }
        QCOMPARE(readIni(folder, QStringLiteral("Thumbnails.EmbeddedPreviews")).toBool(), false);
        // The switch is kept outside the window and outlives it. This test leaves it off, so it is
        // turned on again for whatever runs later in the same process.
        Imaging::setEmbeddedPreviewsAllowed(true);
    }

    // The toolbar switches between glyphs and captions; the folder-verb box
    // adds and removes the desktop entry at once.
    void toolbarAndFolderVerb()
    {
        QTemporaryDir folder;
        auto form = makeForm(folder.path());
        QVERIFY(form);
        auto *toolbar = child<QToolBar>(*form, "ToolbarMain");
        // The entry may appear only once the event loop has run, so this waits for it. After the
        // dialog a plain check is used, because OK must have done its work by the time the command
        // returns.
        QTRY_VERIFY(QFileInfo::exists(Platform::explorerVerbFile()));
        QCOMPARE(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        runPreferences(*form, [](TPictavoSetUpForm &dialog) {
            child<QCheckBox>(dialog, "CheckBoxGlyphButton")->setChecked(false);
            child<QCheckBox>(dialog, "CheckBoxMenuExplorer")->setChecked(false);
            return true;
        });
        QCOMPARE(toolbar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QVERIFY(!QFileInfo::exists(Platform::explorerVerbFile()));
        // The menu item has to follow the dialog, or the window would show the entry as installed
        // after it was removed.
        QVERIFY(!child<QAction>(*form, "MenuItemAddExplorer")->isChecked());
        // The same window is used again to show that both choices can be reversed without a
        // restart.
        runPreferences(*form, [](TPictavoSetUpForm &dialog) {
            child<QCheckBox>(dialog, "CheckBoxGlyphButton")->setChecked(true);
            child<QCheckBox>(dialog, "CheckBoxMenuExplorer")->setChecked(true);
            return true;
        });
        QCOMPARE(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(QFileInfo::exists(Platform::explorerVerbFile()));
    }
};

QTEST_MAIN(TestPreferencesCommand)
#include "tst_preferencescommand.moc"
