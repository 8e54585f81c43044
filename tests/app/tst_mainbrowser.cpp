/*
 * Drives the main window through its menus, buttons, sliders and keys, and checks the effect on
 * the controls, the grids and the files on disk. Each test makes a temporary folder, builds a form
 * whose paths lie in it, and finds the controls by object name. Tests that need thumbnails write a
 * small album, open it directly in a grid and compare the displayed order or selection. The
 * temporary folder is declared before the form, because a form may write its settings and lists
 * there while it is destroyed. The interface language and the sandboxed data folder outlive a
 * single form, so they are the state the tests share.
 */
#include "app/applanguage.h"
#include "app/commandtable.h"
#include "app/mainbrowser.h"
#include "browse/catalogue.h"
#include "platform/explorerverb.h"
#include "thumbs/thumbstorage.h"

#include "ui/foldertreemodel.h"
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <optional>

#include "windowfixture.h"

using WindowTest::child;

namespace
{

// The locale is fixed, so the French captions expected below do not depend on the language of the
// machine that runs the tests.
const QLocale French(QLocale::French, QLocale::France);

// Builds the window without showing it, which matters because settings are read at the first show
// and not here. The writable flag only tells the program how to treat its folder; the directory on
// disk stays writable in both cases.
std::unique_ptr<TMainBrowserForm> makeForm(const QString &folder, bool writable, const QLocale &locale = French,
                                           const QString &commandLineFolder = QString())
{
    MainBrowserEnvironment environment;
    environment.paths = ProgramPaths::inFolder(folder, QStringLiteral("vistello"), writable);
    // The settings file is named after the same word as the program: the tests look for
    // vistello.ini in this folder.
    environment.executablePath = QDir(folder).filePath(QStringLiteral("vistello"));
    environment.locale = locale;
    environment.commandLineFolder = commandLineFolder;
    return std::make_unique<TMainBrowserForm>(environment);
}

// Returns false when the window system has not exposed the window within Qt's default timeout, so
// callers wrap it in QVERIFY and stop there.
bool showForm(TMainBrowserForm &form)
{
    form.show();
    return QTest::qWaitForWindowExposed(&form);
}

// The enabled state of a command as the user meets it: a menu by its title in
// the menu bar, an item or button by its own state.
bool commandEnabled(const TMainBrowserForm &form, const QString &name)
{
    // Menus are looked up first because a QMenu is also a QWidget: the last lookup would find it
    // too, but would report the state of the pop-up widget instead of that of its title.
    if (auto *menu = form.findChild<QMenu *>(name))
        return menu->menuAction()->isEnabled();
    if (auto *action = form.findChild<QAction *>(name))
        return action->isEnabled();
    // For a widget the answer includes its parents, since Qt disables the children of a disabled
    // widget.
    if (auto *widget = form.findChild<QWidget *>(name))
        return widget->isEnabled();
    // A misspelt name aborts the whole run instead of passing for a disabled command. qFatal does
    // not return, so no value is needed after it.
    qFatal("no command %s", qPrintable(name));
}

// Gives an empty array both for an empty file and for one that cannot be opened. A comparison with
// non-empty bytes therefore also proves that the file exists; where empty content is expected,
// existence needs a check of its own.
QByteArray fileBytes(const QString &fileName)
{
    // Opened without the Text flag, so line endings arrive unchanged and a test can compare CR LF
    // exactly.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An album of three thumbnails, in the file in the order c, a, b: names,
// file sizes and dates all sort differently.
bool writeAlbum(const QString &path)
{
    struct Thumb {
        const char *name;
        int size;
        QDate date;
        QColor colour;
    };
    // Ascending, the names give a, b, c, the sizes give b (1000), c (3000), a (5000) and the dates
    // give a (2020), c (2021), b (2022). None of these is the file order c, a, b, so a sort that
    // did nothing is noticed. The expected lists of the sort tests depend on these values.
    const Thumb thumbs[] = {
        {"c.jpg", 3000, QDate(2021, 5, 1), Qt::darkGreen},
        {"a.jpg", 5000, QDate(2020, 5, 1), Qt::darkRed},
        {"b.jpg", 1000, QDate(2022, 5, 1), Qt::darkBlue},
    };
    ThumbStorage storage;
    if (!storage.createUserStorage(path, 100, true))
        return false;
    for (const Thumb &thumb : thumbs) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(thumb.colour);
        // The buffer writes straight into this array, so the encoded picture is complete here as
        // soon as save returns. The format must agree with the .bmp extension handed to
        // addThumbnail below.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        ThumbRecord record;
        // The folder part is the same for the three pictures and need not exist on disk; names()
        // cuts it off again, so /photos/c.jpg reads as c.jpg.
        record.setField(ThumbRecord::ImagePath, QStringLiteral("/photos/") + QLatin1String(thumb.name));
        // Noon is used for each record, so the day alone decides the order by date.
        record.setField(ThumbRecord::FileDateTime, ThumbRecord::dateTimeText(QDateTime(thumb.date, QTime(12, 0))));
        record.setField(ThumbRecord::FileSize, thumb.size);
        // From here on the fields are equal in all three records and cannot influence the sorts
        // under test. The image size describes the supposed original, not the 64 by 48 thumbnail.
        record.setField(ThumbRecord::FileExtension, QStringLiteral(".jpg"));
        record.setField(ThumbRecord::ColorClass, QStringLiteral("16000000"));
        record.setField(ThumbRecord::ImageWidth, 640);
        record.setField(ThumbRecord::ImageHeight, 480);
        record.setField(ThumbRecord::ImagePixels, 640 * 480);
        if (!storage.addThumbnail(record, bytes, QStringLiteral(".bmp")))
            return false;
    }
    // The result of closing is passed on, so an album that could not be finished fails the caller
    // instead of being opened half written.
    return storage.close();
}

// Opens a storage file in a grid as the window's open commands do.
bool openInGrid(TStorageThumbGrid *grid, const QString &path)
{
    // SetActive takes no word of what to open, so the file name and the operation have to be set
    // before it. The state is read back afterwards because a failed open shows there. The form is
    // not involved, which is why tests call UpdateControlsEnabled themselves before they use
    // commands that need an open storage.
    grid->SetBrowserFileName(path);
    grid->SetPerformOperation(TPerformOperation::poOpen);
    grid->SetActive(true);
    return grid->Active();
}

// The file names of a grid's thumbnails, in display order.
QStringList names(const TStorageThumbGrid *grid)
{
    QStringList result;
    // Each entry of the list is a whole record as text; it is parsed back and cut after the last
    // slash, which leaves the bare file name.
    for (const QString &line : grid->ThumbsList())
        result.append(ThumbRecord::fromLine(line).imagePath().section(u'/', -1));
    return result;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a test from the slot of
// the same name ending in _data, once for each row. Tests build their own window and folder, so no
// window state passes from one to the next.
class TestMainBrowser : public QObject
{
    Q_OBJECT

private:
    // The folder verb is written at the first activation: never into the real data folder.
    WindowTest::XdgSandbox m_sandbox;

private slots:
    // If this check fails, Qt Test runs none of the tests, so no window can write outside the
    // sandbox.
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }

    // Runs after each test and each data row, also after a failed one. The language belongs to the
    // program and not to a window, so a test that stopped while the texts were English would
    // otherwise upset the French captions expected by the next.
    void cleanup() { QVERIFY(AppLanguage::setLanguage(AppLanguage::Language::French)); }

    // The first five columns describe the state to set up, the last three the expected answer for
    // commands under the general, grid and folder rules.
    void updateControlsEnabled_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<bool>("working");
        QTest::addColumn<bool>("pane");
        // In these rows the general rule holds while no long operation runs; the grid rule needs
        // an open storage as well, and the folder rule a visible folder pane. With a storage open,
        // the pane hidden and nothing running, the answers are therefore true, true, false.
        QTest::addColumn<bool>("general");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("folder");
        QTest::newRow("start: nothing open") << false << false << false << false << true << true << false << true;
        QTest::newRow("storage open") << true << false << false << false << true << true << true << true;
        QTest::newRow("folder pane hidden") << true << false << false << false << false << true << true << false;
        // The rows with an operation keep a storage open and the pane visible, so the running
        // operation alone accounts for the three false answers.
        QTest::newRow("working") << true << false << false << true << true << false << false << false;
        QTest::newRow("disk scan") << true << true << false << false << true << false << false << false;
        QTest::newRow("search") << true << false << true << false << true << false << false << false;
    }

    // Every command follows its row of the rule, menus and their items alike.
    void updateControlsEnabled()
    {
        QFETCH(bool, active);
        QFETCH(bool, batch);
        QFETCH(bool, searching);
        QFETCH(bool, working);
        QFETCH(bool, pane);
        QFETCH(bool, general);
        QFETCH(bool, grid);
        QFETCH(bool, folder);
        QTemporaryDir folderPath;
        auto form = makeForm(folderPath.path(), false);
        QVERIFY(showForm(*form));
        // The folder pane is visible at the start, so one press of the button hides it. The
        // comparison after it confirms that the row's state was really reached.
        if (!pane)
            child<QAction>(*form, "ToolbarButtonExplorer")->trigger();
        QCOMPARE(child<QWidget>(*form, "SplitterPanelDirectory")->isHidden(), !pane);
        if (active)
            QVERIFY(writeAlbum(folderPath.filePath(QStringLiteral("album.lta")))
                    && openInGrid(child<TStorageThumbGrid>(*form, "StorageThumbGrid1"),
                                  folderPath.filePath(QStringLiteral("album.lta"))));
        LongOperations::Flags flags;
        flags.setFlag(LongOperations::BatchUpdate, batch);
        flags.setFlag(LongOperations::Searching, searching);
        flags.setFlag(LongOperations::Working, working);
        // An operation lasts as long as its object. The optional keeps it alive until the end of
        // the test, or leaves it out in rows without a flag; being declared after the form, it
        // ends before the form is destroyed.
        std::optional<LongOperation> operation;
        if (flags)
            operation.emplace(form->Operations(), flags);
        // The storage was opened on the grid directly, so the form is told to work out its
        // commands again before they are read.
        form->UpdateControlsEnabled();

        // Each command and menu with a rule of its own in the command table follows it.
        using MainBrowserCommands::Rule;
        // Translates a rule into this row's expected answer; a rule other than these three means
        // the command must be enabled. During the disk scan, for instance, General, Grid and
        // Folder all give false.
        const auto expected = [&](Rule rule) {
            return rule == Rule::General ? general : rule == Rule::Grid ? grid : rule == Rule::Folder ? folder : true;
        };
        for (const MainBrowserCommands::Command &row : MainBrowserCommands::commands()) {
            // Rows that inherit say nothing about their own state and are left out here; a sample
            // of them is checked below. The command's name is the failure message, since a loop
            // would otherwise not tell which row broke.
            if (row.rule != Rule::Inherit)
                QVERIFY2(commandEnabled(*form, QLatin1String(row.name)) == expected(row.rule), row.name);
        }
        // The hidden Opérations menu is checked through its items (below).
        for (const MainBrowserCommands::Menu &row : MainBrowserCommands::menus()) {
            if (row.rule != Rule::Inherit && child<QMenu>(*form, row.name)->menuAction()->isVisible())
                QVERIFY2(commandEnabled(*form, QLatin1String(row.name)) == expected(row.rule), row.name);
        }
        // Items without a rule of their own follow the menu that holds them.
        const QStringList generalItems{"Chercher1",      "Scannerundisque1",        "Ouvrirunalbum1", "MenuItemVersion",
                                       "MenuItemSize64", "MenuItemLanguageEnglish", "Quitter1"};
        // These need an open storage, so they are expected to be disabled at the start, when the
        // general items are already enabled, and also while an operation runs.
        const QStringList gridItems{"Copierdanspressepapier1", "MenuItemSortDate", "MenuItemFunctions",
                                    "MenuItemViewFullScreen"};
        for (const QString &name : generalItems)
            QVERIFY2(commandEnabled(*form, name) == general, qPrintable(name));
        for (const QString &name : gridItems)
            QVERIFY2(commandEnabled(*form, name) == grid, qPrintable(name));
        // Edition's Voir Explorer follows the Explorer button, also while no storage is open.
        QCOMPARE(commandEnabled(*form, QStringLiteral("MenuItemViewExplorer")), general);
        // The Opérations menu is hidden; its items are the grid pop-up's.
        QCOMPARE(commandEnabled(*form, QStringLiteral("MenuItemRebuild")), grid);
        // Not in the rule: always available.
        QVERIFY(commandEnabled(*form, QStringLiteral("ToolbarButtonMMviewer")));
        QVERIFY(commandEnabled(*form, QStringLiteral("MenuItemAbout")));
    }

    // Options › Langue switches every text at once, menu captions and
    // message texts alike, and back.
    void languageSwitch()
    {
        QTemporaryDir folder;
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        QCOMPARE(child<QMenu>(*form, "MenuFichier")->title(), QStringLiteral("&Fichier"));
        QCOMPARE(child<QAction>(*form, "Quitter1")->text(), QStringLiteral("Quitter"));
        QCOMPARE(form->statusText(1), QString::fromUtf8("Choisissez un répertoire contenant des images"));
        QVERIFY(child<QAction>(*form, "MenuItemLanguageFrench")->isChecked());

        // The window stays open during the change: its existing menus, buttons and status text
        // must be renamed in place, not just in windows created later.
        child<QAction>(*form, "MenuItemLanguageEnglish")->trigger();
        QCOMPARE(child<QMenu>(*form, "MenuFichier")->title(), QStringLiteral("&File"));
        QCOMPARE(child<QAction>(*form, "Quitter1")->text(), QStringLiteral("Quit"));
        QCOMPARE(child<QAction>(*form, "ToolbarButtonMMviewer")->text(), QStringLiteral("Sounds, videos"));
        QCOMPARE(child<QCheckBox>(*form, "CheckBoxAutomaticUpdate")->text(), QStringLiteral("Automatic update"));
        // MessageText is asked through the class, without a window, so this shows that texts
        // looked up by key follow the language as well as the captions held by controls.
        QCOMPARE(TMainBrowserForm::MessageText(QStringLiteral("NoDirSelected")),
                 QStringLiteral("No disk or directory selected"));
        QCOMPARE(form->statusText(1), QStringLiteral("Choose a directory containing images"));
        QVERIFY(child<QAction>(*form, "MenuItemLanguageEnglish")->isChecked());
        // The two language items must behave as alternatives: checking one has to clear the other.
        QVERIFY(!child<QAction>(*form, "MenuItemLanguageFrench")->isChecked());

        child<QAction>(*form, "MenuItemLanguageFrench")->trigger();
        QCOMPARE(child<QMenu>(*form, "MenuFichier")->title(), QStringLiteral("&Fichier"));
        QCOMPARE(TMainBrowserForm::MessageText(QStringLiteral("NoDirSelected")),
                 QString::fromUtf8("Aucun disque ou répertoire sélectionné"));
    }

    // The language of the locale decides, not its country: French as used in Canada gives French
    // texts, while German gives the English ones. The windows are not shown, so the choice must
    // already be made when the form is constructed.
    void defaultLanguageFollowsTheLocale()
    {
        QTemporaryDir folder;
        auto english = makeForm(folder.path(), false, QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(child<QMenu>(*english, "MenuFichier")->title(), QStringLiteral("&File"));
        // The first window goes before the second is built, because both work with the one
        // language setting of the program.
        english.reset();
        auto french = makeForm(folder.path(), false, QLocale(QLocale::French, QLocale::Canada));
        QCOMPARE(child<QMenu>(*french, "MenuFichier")->title(), QStringLiteral("&Fichier"));
    }

    void sizeItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("size");
        QTest::newRow("32x32") << "MenuItemSize32" << 32;
        QTest::newRow("48x48") << "MenuItemSize48" << 48;
        // The value to expect is the one in the second column, not the one in the item's name: 65
        // must appear on the slider, on the button and as both sides of the picture box.
        QTest::newRow("64x64 sets 65") << "MenuItemSize64" << 65;
        QTest::newRow("84x84") << "MenuItemSize84" << 84;
        QTest::newRow("100x100") << "MenuItemSize100" << 100;
        QTest::newRow("120x120") << "MenuItemSize120" << 120;
    }

    // One menu item must reach the slider, the button's text and the grid together. The width of a
    // cell is the picture size plus 4 plus the frame on both sides, so size 65 gives 69 plus twice
    // the frame width.
    void sizeItems()
    {
        QFETCH(QString, item);
        QFETCH(int, size);
        QTemporaryDir folder;
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        form->findChild<QAction *>(item)->trigger();
        QCOMPARE(child<QSlider>(*form, "TrackBarThumbsSize")->value(), size);
        QCOMPARE(child<QToolButton>(*form, "ToolbarButtonThumbSize")->text(), QString::number(size));
        QCOMPARE(form->ActiveGrid()->ThumbWidth(), size);
        QCOMPARE(form->ActiveGrid()->ThumbHeight(), size);
        // The grid laid its cells out again for the new picture box.
        QCOMPARE(form->ActiveGrid()->StandardColWidth(), size + 4 + 2 * form->ActiveGrid()->FrameWidth());
    }

    // One window goes through the view commands in turn, and each step starts from the state left
    // by the one before. Moving or inserting a step can change what the later ones should expect.
    void viewCommands()
    {
        QTemporaryDir folder;
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        // The track bar follows the grid at start and drives it after.
        QCOMPARE(child<QSlider>(*form, "TrackBarThumbsSize")->value(), 100);
        // Setting the value from code emits the same change signal as dragging the slider, so the
        // button's text and the grid must follow without further calls.
        child<QSlider>(*form, "TrackBarThumbsSize")->setValue(57);
        QCOMPARE(child<QToolButton>(*form, "ToolbarButtonThumbSize")->text(), QStringLiteral("57"));
        QCOMPARE(form->ActiveGrid()->ThumbWidth(), 57);
        child<QSlider>(*form, "TrackBarThumbInterval")->setValue(11);
        QCOMPARE(form->ActiveGrid()->GridLineWidth(), 11);
        // The frame is drawn at the start, so a single click turns it off.
        child<QCheckBox>(*form, "CheckBoxDrawFrame3D")->click();
        QVERIFY(!form->ActiveGrid()->DrawFrame3D());
        child<QCheckBox>(*form, "CheckBoxDrawTransparent")->click();
        QVERIFY(child<TStorageThumbGrid>(*form, "StorageThumbGrid1")->DrawTransparent());
        // The box and the grid's property are opposites: a checked box for automatic update means
        // that ForceNoUpdate is false.
        QVERIFY(!child<QCheckBox>(*form, "CheckBoxAutomaticUpdate")->isChecked());
        child<QCheckBox>(*form, "CheckBoxAutomaticUpdate")->click();
        QVERIFY(!child<TStorageThumbGrid>(*form, "StorageThumbGrid1")->ForceNoUpdate());

        // Both "Rester au dessus" items show the state.
        child<QAction>(*form, "MenuItemStayOnTop")->trigger();
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(child<QAction>(*form, "MenuItemStayOnTop2")->isChecked());
        // The pop-up's items need an open storage.
        QVERIFY(writeAlbum(folder.filePath(QStringLiteral("album.lta"))));
        QVERIFY(openInGrid(child<TStorageThumbGrid>(*form, "StorageThumbGrid1"),
                           folder.filePath(QStringLiteral("album.lta"))));
        form->UpdateControlsEnabled();
        // The second item undoes what the first one set, so both must act on one shared state and
        // not each on its own check.
        child<QAction>(*form, "MenuItemStayOnTop2")->trigger();
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!child<QAction>(*form, "MenuItemStayOnTop")->isChecked());

        // Sort: the direction passed is the check of "Tri ascendant"; "Aucun" only moves the check.
        child<QAction>(*form, "MenuItemDescendingSort")->trigger();
        // DescendingSort() carries the state of the ascending check. With the descending item
        // chosen it is false here although the newest picture comes first, and it turns true once
        // the ascending item is chosen.
        form->findChild<QAction *>(QStringLiteral("MenuItemSortDate"))->trigger();
        QCOMPARE(form->ActiveGrid()->ListOrdered(), TListOrder::loDateTime);
        QVERIFY(!form->ActiveGrid()->DescendingSort());
        child<QAction>(*form, "MenuItemAscendingSort")->trigger();
        QVERIFY(form->ActiveGrid()->DescendingSort());
        child<QAction>(*form, "MenuItemSortNone")->trigger();
        QVERIFY(child<QAction>(*form, "MenuItemSortNone")->isChecked());
        // The grid still reports the date order: the check has moved to the item for no sorting,
        // but the records and their order are left alone.
        QCOMPARE(form->ActiveGrid()->ListOrdered(), TListOrder::loDateTime);

        // Roll-up keeps the right edge and only the bars; unrolling restores the size.
        const QRect before = form->geometry();
        // Keeping the right edge while the width becomes 330 moves the left edge. QRect counts the
        // right edge as left plus width minus 1, so a window ending at 999 would start at 670 when
        // rolled up.
        child<QToolButton>(*form, "Widget1")->click();
        QVERIFY(form->isRolledUp());
        QVERIFY(form->centralWidget()->isHidden());
        QCOMPARE(form->geometry().width(), 330);
        QCOMPARE(form->geometry().right(), before.right());
        child<QToolButton>(*form, "Widget1")->click();
        QVERIFY(!form->isRolledUp());
        // The whole rectangle is compared, so position as well as size must come back.
        QCOMPARE(form->geometry(), before);
    }

    void sortMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("ascending");
        // The order travels as a plain int, which a test column holds without further
        // registration; the test casts it back where it needs the enumeration.
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("par Nom, ascendant")
            << "MenuItemSortName" << true << int(TListOrder::loName) << QStringList{"a.jpg", "b.jpg", "c.jpg"};
        QTest::newRow("par Nom, descendant")
            << "MenuItemSortName" << false << int(TListOrder::loName) << QStringList{"c.jpg", "b.jpg", "a.jpg"};
        // 1000, 3000 and 5000 bytes belong to b, c and a. The descending date row expects the same
        // names, from 2022, 2021 and 2020, and is told apart by the order column.
        QTest::newRow("par Taille du fichier")
            << "MenuItemSortFileSize" << true << int(TListOrder::loFileSize) << QStringList{"b.jpg", "c.jpg", "a.jpg"};
        QTest::newRow("par Date, descendant")
            << "MenuItemSortDate" << false << int(TListOrder::loDateTime) << QStringList{"b.jpg", "c.jpg", "a.jpg"};
        // The records must stay as writeAlbum stored them, whichever direction is checked.
        QTest::newRow("Aucun keeps the file's order")
            << "MenuItemSortNone" << true << int(TListOrder::loNone) << QStringList{"c.jpg", "a.jpg", "b.jpg"};
    }

    // An order item sorts the records of the active grid by its key, in the
    // direction of the "Tri ascendant" check; choosing the other direction
    // re-sorts with the checked order, and "Aucun" never sorts.
    void sortMenu()
    {
        QFETCH(QString, item);
        QFETCH(bool, ascending);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        const QString album = folder.filePath(QStringLiteral("album.lta"));
        QVERIFY(writeAlbum(album));
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        TStorageThumbGrid *grid = child<TStorageThumbGrid>(*form, "StorageThumbGrid1");
        // The grid's own error text becomes the failure message, since a false result would not
        // say why the album did not open.
        QVERIFY2(openInGrid(grid, album), qPrintable(grid->errorString()));
        form->UpdateControlsEnabled();
        // Opening alone must not sort. This also fixes the starting point without which the row
        // for no sorting would prove nothing.
        QCOMPARE(names(grid), (QStringList{"c.jpg", "a.jpg", "b.jpg"}));

        // Ascending is the state at the start, so only the descending rows have to choose a
        // direction. This is done before the order item, which sorts in the direction checked at
        // that moment.
        if (!ascending)
            child<QAction>(*form, "MenuItemDescendingSort")->trigger();
        form->findChild<QAction *>(item)->trigger();
        QVERIFY(form->findChild<QAction *>(item)->isChecked());
        QCOMPARE(int(grid->ListOrdered()), order);
        QCOMPARE(names(grid), expected);

        (ascending ? child<QAction>(*form, "MenuItemDescendingSort") : child<QAction>(*form, "MenuItemAscendingSort"))
            ->trigger();
        // The three records differ in each key, so the other direction gives the exact mirror
        // image: b, c, a by size becomes a, c, b. Without an order the list stays as it was.
        QStringList reversed = expected;
        if (TListOrder(order) != TListOrder::loNone) {
            std::reverse(reversed.begin(), reversed.end());
            // The direction has just been switched away from the row's own. Because the property
            // follows the ascending check, a row that began ascending now reads false.
            QCOMPARE(grid->DescendingSort(), !ascending);
        }
        QCOMPARE(names(grid), reversed);
        // A sort is a change of the records: closing writes the new order.
        grid->SetActive(false);
        // The list is read from the file again, so this compares what closing wrote and not what
        // the grid still had in memory.
        QVERIFY(openInGrid(grid, album));
        QCOMPARE(names(grid), reversed);
    }

    // Entering a grid, by the mouse or the keyboard, makes it ActiveGrid: the
    // commands that need an open storage ask it, and the view, sort and
    // selection commands act on it alone. Focus elsewhere keeps the last grid.
    void activeGridFollowsTheFocus()
    {
        QTemporaryDir folder;
        const QString album1 = folder.filePath(QStringLiteral("one.lta"));
        const QString album2 = folder.filePath(QStringLiteral("two.lta"));
        QVERIFY(writeAlbum(album1) && writeAlbum(album2));
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        // Qt gives the keyboard focus only within the active window, and activation comes from the
        // window system with a delay. Without the wait, the focus checks below could fail at
        // random.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        child<QWidget>(*form, "SplitterPanel3")->show(); // the lower pane is hidden until a command shows it
        TStorageThumbGrid *grid1 = child<TStorageThumbGrid>(*form, "StorageThumbGrid1");
        TStorageThumbGrid *grid2 = child<TStorageThumbGrid>(*form, "StorageThumbGrid2");
        QCOMPARE(form->findChild<TStorageThumbGrid *>(QStringLiteral("StorageThumbGridUtil")),
                 child<TStorageThumbGrid>(*form, "StorageThumbGridUtil"));
        // The third grid exists and can be found by name, but it is not on screen and takes no
        // part in the change of focus.
        QVERIFY(child<TStorageThumbGrid>(*form, "StorageThumbGridUtil")->isHidden());
        QVERIFY(openInGrid(grid1, album1));
        form->UpdateControlsEnabled();
        QCOMPARE(form->ActiveGrid(), grid1);
        QVERIFY(commandEnabled(*form, QStringLiteral("MenuTrier")));

        // The click is sent to the viewport because that is the child widget which receives mouse
        // events in a scroll area; the focus nevertheless lands on the grid itself.
        QTest::mouseClick(grid2->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(QApplication::focusWidget(), grid2);
        QCOMPARE(form->ActiveGrid(), grid2);
        // Nothing is open in the second grid, so the sort menu must be disabled again. The test
        // does not ask for an update here: the change of active grid has to bring it about.
        QVERIFY(!commandEnabled(*form, QStringLiteral("MenuTrier")));

        // A menu item, a slider and a check box each change the second grid. The first grid must
        // keep its starting values, size 100, spacing 3 and a drawn frame, as checked below.
        form->findChild<QAction *>(QStringLiteral("MenuItemSize48"))->trigger();
        child<QSlider>(*form, "TrackBarThumbInterval")->setValue(9);
        child<QCheckBox>(*form, "CheckBoxDrawFrame3D")->click();
        QCOMPARE(grid2->ThumbWidth(), 48);
        QCOMPARE(grid2->GridLineWidth(), 9);
        QVERIFY(!grid2->DrawFrame3D());
        QCOMPARE(grid1->ThumbWidth(), 100);
        QCOMPARE(grid1->GridLineWidth(), 3);
        QVERIFY(grid1->DrawFrame3D());

        QVERIFY(openInGrid(grid2, album2));
        form->UpdateControlsEnabled();
        child<QAction>(*form, "MenuItemDescendingSort")->trigger();
        // Both albums hold the same three pictures, so different lists can only come from the
        // sort: c, b, a in the active grid, and still the file order c, a, b in the other.
        form->findChild<QAction *>(QStringLiteral("MenuItemSortName"))->trigger();
        QCOMPARE(names(grid2), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
        QCOMPARE(names(grid1), (QStringList{"c.jpg", "a.jpg", "b.jpg"}));
        child<QAction>(*form, "MenuItemSelectAll")->trigger();
        QCOMPARE(grid2->SelCount(), 3);
        QCOMPARE(grid1->SelCount(), 0);

        // This is the way in by keyboard; the click above was the way in by mouse.
        grid1->setFocus(Qt::TabFocusReason);
        QCOMPARE(form->ActiveGrid(), grid1);
        child<QListWidget>(*form, "FileListBoxNames")->setFocus();
        QCOMPARE(QApplication::focusWidget(), child<QListWidget>(*form, "FileListBoxNames"));
        QCOMPARE(form->ActiveGrid(), grid1);
        // The focus is in the file list, yet the slider must still reach the grid entered last.
        // The second grid keeps the 48 it was given earlier.
        child<QSlider>(*form, "TrackBarThumbsSize")->setValue(60);
        QCOMPARE(grid1->ThumbWidth(), 60);
        QCOMPARE(grid2->ThumbWidth(), 48);
    }

    // During a long operation Escape goes to the grid running the loop, and
    // a grid entered meanwhile becomes active only when the operation ends;
    // a second operation is refused; the end clears the stop request.
    void longOperationKeepsItsGrid()
    {
        QTemporaryDir folder;
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        child<QWidget>(*form, "SplitterPanel3")->show();
        auto *grid1 = child<TStorageThumbGrid>(*form, "StorageThumbGrid1");
        auto *grid2 = child<TStorageThumbGrid>(*form, "StorageThumbGrid2");
        grid2->SetUserAbort(true); // an Escape pressed while nothing ran stops nothing later
        {
            // A loop over the lower grid while the main one is active.
            const LongOperation loop(form->Operations(), LongOperations::BatchUpdate, grid2);
            QVERIFY(loop.started());
            // The stop request raised before the operation has been dropped by its start, so an
            // old Escape cannot end the new loop at once.
            QVERIFY(!grid2->UserAbort());
            // Each of these operations is a temporary that ends with its own line. A batch or a
            // search is refused while the batch runs, but a working step may start inside it.
            // Their ending must not end the outer operation, which the checks below still rely on.
            QVERIFY(!LongOperation(form->Operations(), LongOperations::BatchUpdate).started());
            QVERIFY(!LongOperation(form->Operations(), LongOperations::Searching).started());
            QVERIFY(LongOperation(form->Operations(), LongOperations::Working).started());
            QTest::mouseClick(grid2->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
            QCOMPARE(QApplication::focusWidget(), grid2);
            // The keyboard focus has already moved to the lower grid, but the active grid must not
            // change under a running operation.
            QCOMPARE(form->ActiveGrid(), grid1);
            QTest::keyClick(grid2, Qt::Key_Escape);
            QVERIFY(grid2->UserAbort());
            // The request is raised on the grid the operation was started for, and the active
            // grid, which runs nothing, is left alone.
            QVERIFY(!grid1->UserAbort());
            QVERIFY(form->KeyRequest());
            QVERIFY(!child<QSlider>(*form, "TrackBarThumbsSize")->isEnabled());
            QVERIFY(!child<QCheckBox>(*form, "CheckBoxDrawFrame3D")->isEnabled());
        }
        // The operation ended with the block above, and the grid entered meanwhile takes over now,
        // without another click.
        QCOMPARE(form->ActiveGrid(), grid2);
        QVERIFY(!form->KeyRequest());
        QVERIFY(!form->BatchUpdate());
        QVERIFY(child<QSlider>(*form, "TrackBarThumbsSize")->isEnabled());
    }

    // The shortcuts of the command table reach their commands from the grid.
    void shortcutsOfTheTable()
    {
        QTemporaryDir folder;
        const QString album = folder.filePath(QStringLiteral("album.lta"));
        QVERIFY(writeAlbum(album));
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        // Shortcuts of a window fire only while it is active, so the activation has to be complete
        // before the first key is sent.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto *grid = child<TStorageThumbGrid>(*form, "StorageThumbGrid1");
        // F6 shows and hides the folder pane before anything is open, as the Explorer button does.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F6);
        QVERIFY(child<QWidget>(*form, "SplitterPanelDirectory")->isHidden());
        // The second press restores the pane, which shows that the key toggles it and does not
        // merely hide it.
        QTest::keyClick(grid, Qt::Key_F6);
        QVERIFY(!child<QWidget>(*form, "SplitterPanelDirectory")->isHidden());
        QVERIFY(openInGrid(grid, album));
        form->UpdateControlsEnabled();
        grid->setFocus();
        QCOMPARE(child<QAction>(*form, "MenuItemViewImage")->shortcut(), QKeySequence(Qt::Key_F7));
        // Three selected thumbnails are the whole album, so the key has reached the command and
        // not just moved the selection within the grid.
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(grid->SelCount(), 3);
        QTest::keyClick(grid, Qt::Key_F7);
        QVERIFY(!child<QWidget>(*form, "SplitterPanelPgImage")->isHidden());
        // The same key must still work now that a storage is open and the image pane is shown.
        QTest::keyClick(grid, Qt::Key_F6);
        QVERIFY(child<QWidget>(*form, "SplitterPanelDirectory")->isHidden());
    }

    // The "Fonctions" button is drawn as the pointer left it once its menu
    // has closed elsewhere (the menu held the pointer while it was open).
    void functionsButtonLetGoByItsMenu()
    {
        QTemporaryDir folder;
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        auto *toolbar = child<QToolBar>(*form, "ToolbarMain");
        // widgetForAction returns null when the action is not on the toolbar, so the pointer is
        // checked before use.
        QWidget *button = toolbar->widgetForAction(child<QAction>(*form, "ToolbarButtonFunctions"));
        QVERIFY(button);
        QMenu *menu = child<QMenu>(*form, "PopupMenuStgGrid");
        // The real pointer is parked inside the window's lower right corner, 5 pixels from the
        // edges and away from the button, because the button should end up drawn according to
        // where the pointer is.
        QCursor::setPos(form->mapToGlobal(form->rect().bottomRight() - QPoint(5, 5)));
        button->setAttribute(Qt::WA_UnderMouse, true); // as the click that opened the menu left it
        // popup returns at once, unlike exec, so the test can go on and close the menu itself. The
        // point is the lower left corner of the button in screen coordinates.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        // The flag may be cleared only after the menu's closing events have been handled, so the
        // check is repeated while the event loop runs.
        QTRY_VERIFY(!button->testAttribute(Qt::WA_UnderMouse));
    }

    // Tout sélectionner and Tout déselectionner; in the main grid, Escape
    // deselects only a multiple selection.
    void selectionCommands()
    {
        QTemporaryDir folder;
        const QString album = folder.filePath(QStringLiteral("album.lta"));
        QVERIFY(writeAlbum(album));
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        TStorageThumbGrid *grid = child<TStorageThumbGrid>(*form, "StorageThumbGrid1");
        QVERIFY(openInGrid(grid, album));
        form->UpdateControlsEnabled();
        grid->setFocus();

        child<QAction>(*form, "MenuItemSelectAll")->trigger();
        QCOMPARE(grid->SelCount(), 3);
        QTest::keyClick(grid, Qt::Key_Escape);
        // Deselecting leaves one thumbnail selected, the first, and not an empty selection.
        QCOMPARE(grid->SelCount(), 1);
        QVERIFY(grid->Selected(0));

        // A single selection must survive Escape. The third thumbnail is used because a fall back
        // to the first would then be visible.
        grid->SelectThumb(2);
        QCOMPARE(grid->SelCount(), 1);
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(grid->Selected(2));

        // The menu command differs from Escape here: it also acts on a single selection and moves
        // it from the third thumbnail to the first.
        child<QAction>(*form, "MenuItemUnSelectAll")->trigger();
        QCOMPARE(grid->SelCount(), 1);
        QVERIFY(grid->Selected(0));
        // While a long command works, Escape only asks it to stop.
        child<QAction>(*form, "MenuItemSelectAll")->trigger();
        // Starting the operation before the key gives Escape its other meaning, so all three
        // thumbnails stay selected. The object is declared after the form and therefore ends
        // before it.
        const LongOperation working(form->Operations(), LongOperations::Working, grid);
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(grid->SelCount(), 3);
        QVERIFY(grid->UserAbort());
    }

    // Escape and keypad minus are seen by the window whatever control has the
    // focus; the main keyboard's minus asks nothing.
    void keyPreview()
    {
        QTemporaryDir folder;
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The focus is put in a list that is not a grid, so the requests below can only come from
        // keys the window sees ahead of its controls.
        child<QListWidget>(*form, "FileListBoxNames")->setFocus();
        QCOMPARE(QApplication::focusWidget(), child<QListWidget>(*form, "FileListBoxNames"));

        QTest::keyClick(child<QListWidget>(*form, "FileListBoxNames"), Qt::Key_Minus);
        QVERIFY(!form->KeyRequest());
        QVERIFY(!form->ActiveGrid()->UserAbort());

        // The two minus keys share one key code and differ only in the keypad modifier. This one
        // asks to skip the folder, and it raises the stop flag of the active grid too.
        QTest::keyClick(child<QListWidget>(*form, "FileListBoxNames"), Qt::Key_Minus, Qt::KeypadModifier);
        QVERIFY(form->KeyRequest());
        QVERIFY(form->SkipFolder());
        QVERIFY(form->ActiveGrid()->UserAbort());

        // The pending request is taken and the grid's flag lowered first; otherwise the checks
        // after Escape could pass on what the keypad key had left behind.
        QVERIFY(form->Operations().takeKeyRequest());
        form->ActiveGrid()->SetUserAbort(false);
        QTest::keyClick(child<QListWidget>(*form, "FileListBoxNames"), Qt::Key_Escape);
        QVERIFY(form->KeyRequest());
        // Escape asks for a stop as well but must not count as a request to skip the folder, which
        // is what separates it from the keypad minus.
        QVERIFY(!form->SkipFolder());
        QVERIFY(form->ActiveGrid()->UserAbort());
    }

    void closingRefusedWhileBusy()
    {
        QTemporaryDir folder;
        auto form = makeForm(folder.path(), false);
        QVERIFY(showForm(*form));
        {
            // The operation lasts until the end of this block, so the first attempt to quit meets
            // a busy window and the second does not.
            const LongOperation busy(form->Operations(), LongOperations::Busy);
            child<QAction>(*form, "Quitter1")->trigger();
            QVERIFY(form->isVisible());
        }
        child<QAction>(*form, "Quitter1")->trigger();
        // Closing only hides the window; the pointer still owns the form, so it can be asked for
        // its state afterwards.
        QVERIFY(!form->isVisible());
    }

    // Settings written when the window goes and read when it is next shown.
    // ColCount is stored as the grid's layout made it, and never set back: the
    // layout derives it from the grid's width.
    void settingsRoundTrip()
    {
        QTemporaryDir folder;
        // Kept outside the block because the first window is gone by the time the stored number is
        // compared.
        int columns = 0;
        {
            // The folder is writable this time, and the end of the block destroys the window,
            // which is the moment the settings are written. The choices made here differ from the
            // defaults, so a setting that was not stored cannot go unnoticed by falling back to
            // its default.
            auto form = makeForm(folder.path(), true);
            QVERIFY(showForm(*form));
            form->findChild<QAction *>(QStringLiteral("MenuItemSize120"))->trigger();
            child<QSlider>(*form, "TrackBarThumbInterval")->setValue(7);
            child<QCheckBox>(*form, "CheckBoxDrawFrame3D")->click();
            child<QCheckBox>(*form, "CheckBoxDrawTransparent")->click();
            child<QAction>(*form, "ToolbarButtonExplorer")->trigger();
            child<QAction>(*form, "MenuItemLanguageEnglish")->trigger();
            form->setGeometry(QRect(30, 40, 900, 650));
            // The columns follow from the grid's width, and the layout may come only after the
            // resize has been handled, so the test waits before it records their number.
            QTRY_VERIFY(child<TStorageThumbGrid>(*form, "StorageThumbGrid1")->ColCount() > 2);
            columns = child<TStorageThumbGrid>(*form, "StorageThumbGrid1")->ColCount();
        }
        const QString ini = folder.filePath(QStringLiteral("vistello.ini"));
        // Opened only now that the window is destroyed, since the values read here are the ones
        // written at that moment.
        QSettings settings(ini, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("TMainBrowserForm"));
        QCOMPARE(settings.value(QStringLiteral("StorageThumbGrid1.ThumbWidth")).toInt(), 120);
        QCOMPARE(settings.value(QStringLiteral("StorageThumbGrid1.GridLineWidth")).toInt(), 7);
        // Truth values are stored as the words True and False, so they are compared as text.
        QCOMPARE(settings.value(QStringLiteral("StorageThumbGrid1.DrawFrame3D")).toString(), QStringLiteral("False"));
        // The colour is stored as one number with red in the lowest byte: 15780518 is F0CAA6 in
        // hexadecimal, which reads back below as red A6, green CA and blue F0.
        QCOMPARE(settings.value(QStringLiteral("StorageThumbGrid1.Color")).toInt(), 15780518);
        QCOMPARE(settings.value(QStringLiteral("SplitterPanelDirectory.Visible")).toString(), QStringLiteral("False"));
        QCOMPARE(settings.value(QStringLiteral("StorageThumbGrid1.ThumbStoreExt")).toString(), QStringLiteral(".bmp"));
        QCOMPARE(settings.value(QStringLiteral("StorageThumbGrid1.ColCount")).toInt(), columns);
        QCOMPARE(settings.value(QStringLiteral("MultLang1.Language")).toString(), QStringLiteral("English"));

        // The window starts French on a French system, then takes the language chosen last.
        auto form = makeForm(folder.path(), true);
        // Showing the window is what makes it read the settings, so the checks below would still
        // meet the defaults before this step.
        QVERIFY(showForm(*form));
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::English);
        QCOMPARE(child<QAction>(*form, "Quitter1")->text(), QStringLiteral("Quit"));
        QVERIFY(child<QAction>(*form, "MenuItemLanguageEnglish")->isChecked());
        child<QAction>(*form, "MenuItemLanguageFrench")->trigger();
        QCOMPARE(child<QSlider>(*form, "TrackBarThumbsSize")->value(), 120);
        QCOMPARE(child<QToolButton>(*form, "ToolbarButtonThumbSize")->text(), QStringLiteral("120"));
        QCOMPARE(child<QSlider>(*form, "TrackBarThumbInterval")->value(), 7);
        QVERIFY(!child<QCheckBox>(*form, "CheckBoxDrawFrame3D")->isChecked());
        QVERIFY(child<QCheckBox>(*form, "CheckBoxDrawTransparent")->isChecked());
        QVERIFY(child<QWidget>(*form, "SplitterPanelDirectory")->isHidden());
        // Only the size is compared, although the rectangle set earlier also had a position.
        QCOMPARE(form->geometry().size(), QSize(900, 650));
        TStorageThumbGrid *grid = child<TStorageThumbGrid>(*form, "StorageThumbGrid1");
        QCOMPARE(grid->ThumbWidth(), 120);
        QCOMPARE(grid->ThumbHeight(), 120);
        // With the restored size of 120 the cell is 124 plus twice the frame width, so the grid
        // has laid itself out again and not merely stored the number.
        QCOMPARE(grid->StandardColWidth(), 120 + 4 + 2 * grid->FrameWidth());
        QCOMPARE(grid->GridLineWidth(), 7);
        QVERIFY(!grid->DrawFrame3D());
        QVERIFY(grid->DrawTransparent());
        QCOMPARE(grid->Color(), QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(grid->ThumbStoreExt(), QStringLiteral(".bmp"));
        // The second window has the same size and cell width as the first, so its layout must
        // arrive at the same number of columns, once pending events are handled.
        QTRY_COMPARE(grid->ColCount(), columns);
    }

    // A window destroyed before it was ever shown has not read the settings
    // and must not overwrite them with its defaults.
    void unshownWindowKeepsSettings()
    {
        QTemporaryDir folder;
        const QString ini = folder.filePath(QStringLiteral("vistello.ini"));
        {
            // The block closes the file, so its text is on disk before it is read back and before
            // a window looks at it.
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[TMainBrowserForm]\nStorageThumbGrid1.ThumbWidth=50\n");
        }
        const QByteArray before = fileBytes(ini);
        // The window is built and destroyed in one statement without being shown, and the folder
        // is writable, so only the fact that it was not shown can keep the file unchanged.
        makeForm(folder.path(), true).reset();
        QCOMPARE(fileBytes(ini), before);
        auto form = makeForm(folder.path(), true);
        QVERIFY(showForm(*form));
        // The stored 50 differs from the starting value of 100, which shows that the kept settings
        // are still readable and are used once a window is shown.
        QCOMPARE(child<QSlider>(*form, "TrackBarThumbsSize")->value(), 50);
    }

    // A read-only program folder: the settings file is neither read nor
    // written, no data folder appears, and there is no message.
    void readOnlyProgramFolder()
    {
        QTemporaryDir folder;
        const QString ini = folder.filePath(QStringLiteral("vistello.ini"));
        {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[TMainBrowserForm]\nStorageThumbGrid1.ThumbWidth=50\n");
        }
        const QByteArray before = fileBytes(ini);
        {
            // Only the flag says read-only; the temporary folder itself accepts files. Nothing may
            // therefore be written because the program holds back, not because the system refuses.
            auto form = makeForm(folder.path(), false);
            QVERIFY(showForm(*form));
            // The file says 50, so 100 shows that it was not read.
            QCOMPARE(child<QSlider>(*form, "TrackBarThumbsSize")->value(), 100);
            // The size and a keyword are changed and the lists are saved explicitly, so there is
            // something to write both now and when the window goes.
            form->findChild<QAction *>(QStringLiteral("MenuItemSize32"))->trigger();
            form->Lists().Tags.add(Catalogue::TagKind::Keyword, QStringLiteral("mer"));
            form->SaveListFiles();
        }
        QCOMPARE(fileBytes(ini), before);
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Data"))));
        // The listing also catches files or folders with names other than the Data folder checked
        // above.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"vistello.ini"});
    }

    // The lists are read at start and written back at shutdown, the data
    // folder made when it is missing.
    void listFilesAtStartAndShutdown()
    {
        QTemporaryDir folder;
        {
            // This window is not shown, so the lists, unlike the settings, must be read and
            // written without a first show.
            auto form = makeForm(folder.path(), true);
            QVERIFY(form->Lists().StrHolderPaths.isEmpty());
            form->Lists().StrHolderPaths.addEntry(
                Browse::CatalogueEntry::fromLine(QStringLiteral("/photos/|ZZBrwse.ltb|DATA|3|0A1B2C3D||False")));
            form->Lists().Tags.add(Catalogue::TagKind::Category, QStringLiteral("Mer"));
        }
        const QString data = folder.filePath(QStringLiteral("Data/"));
        // Each entry is one line ended by CR LF, and its text must come out exactly as it was
        // read, including the empty field between two bars.
        QCOMPARE(fileBytes(data + QStringLiteral("Vistello.dat")),
                 QByteArray("/photos/|ZZBrwse.ltb|DATA|3|0A1B2C3D||False\r\n"));
        QCOMPARE(fileBytes(data + QStringLiteral("CData.Dat")), QByteArray("Mer\r\n"));
        // No keyword was added, but the file must be there all the same. Reading it would not tell
        // an empty file from a missing one, so its existence is checked directly.
        QVERIFY(QFileInfo::exists(data + QStringLiteral("KWData.Dat")));

        // A second window reads what the first one left; the line endings belong to the file and
        // must not appear in the entries.
        auto form = makeForm(folder.path(), true);
        QCOMPARE(form->Lists().StrHolderPaths.lines(), QStringList{"/photos/|ZZBrwse.ltb|DATA|3|0A1B2C3D||False"});
        QCOMPARE(form->Lists().StrHolderCategory(), QStringList{"Mer"});
        QVERIFY(form->Lists().StrHolderKeyword().isEmpty());
    }

    // The first activation writes the folder verb (or removes it when the
    // choice is off) and selects the folder named on the command line.
    void firstActivation()
    {
        QTemporaryDir folder;
        const QString photos = folder.filePath(QStringLiteral("Mes photos"));
        QVERIFY(QDir().mkpath(photos));
        // The verb file lies in the sandbox shared by the whole run, and windows of earlier tests
        // may have written it. Removing it first makes its appearance the work of the window
        // below.
        QFile::remove(Platform::explorerVerbFile());
        {
            auto form = makeForm(folder.path(), true, French, photos);
            QVERIFY(showForm(*form));
            // Activation follows the show with a delay, so both the file and the selected folder
            // are waited for.
            QTRY_VERIFY(QFileInfo::exists(Platform::explorerVerbFile()));
            QTRY_COMPARE(child<FolderTreeModel>(*form, "ShellModel")
                             ->filePath(child<QTreeView>(*form, "PTShellTree1")->currentIndex()),
                         photos);
            // The change is made just before the block ends, so that destroying the window stores
            // it for the next start.
            child<QAction>(*form, "MenuItemAddExplorer")->setChecked(false);
        }
        // The choice is stored; the next start removes the entry.
        {
            // The settings file serves as the wrong argument: the first window has written it by
            // now, so it exists and is neither a folder nor an image.
            const QString ini = folder.filePath(QStringLiteral("vistello.ini"));
            auto form = makeForm(folder.path(), true, French, ini);
            QStringList said;
            // The hook collects the message texts for comparison. It is set before the window is
            // shown because the message comes with the first activation.
            form->messageHook = [&said](QMessageBox::Icon, const QString &text) { said.append(text); };
            QVERIFY(showForm(*form));
            QTRY_VERIFY(!QFileInfo::exists(Platform::explorerVerbFile()));
            // A file on the command line that is no picture: said, and nothing is selected.
            QTRY_COMPARE(said, QStringList{QStringLiteral("Ni un dossier ni une image : ") + ini});
            // An invalid index means that no folder in the tree is current, so the refused
            // argument has not led to a folder chosen in its place.
            QVERIFY(!child<QTreeView>(*form, "PTShellTree1")->currentIndex().isValid());
        }
    }
};

// The macro supplies main with a QApplication, which widgets need. The moc output is included
// below it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainBrowser)
#include "tst_mainbrowser.moc"
