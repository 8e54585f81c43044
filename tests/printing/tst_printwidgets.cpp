/*
 * Runs the widget side of printing with hooks in place of the user: a callback gets the dialog or
 * preview form, clicks through it and checks it, and a chooser points the printer at a PDF file or
 * a queue. A check that fails inside a hook leaves only that hook, so several tests also record
 * whether it ran. The tests share one storage of 45 thumbnails and one settings file, which
 * setUpDialog changes and then deletes, because the page counts expected later depend on the
 * default margins and orientation.
 */
#include "printing/widgets/gridprintsource.h"
#include "printing/widgets/pageprintpreview.h"
#include "printing/widgets/previewview.h"
#include "printing/widgets/printcommands.h"
#include "printing/widgets/printingcontroller.h"
#include "printing/widgets/printsetuppage.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/longoperation.h"
#include "ui/windowcontext.h"

#include "printfixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace PrintFixtures;

namespace
{
bool open(TStorageThumbGrid &grid, const QString &path)
{
    // Name and operation are set before the activation that does the opening. The result is the
    // grid's own state afterwards, so a storage that did not open comes back as false.
    grid.SetBrowserFileName(path);
    grid.SetPerformOperation(TPerformOperation::poOpen);
    grid.SetActive(true);
    return grid.Active();
}

QAction *zoomEntry(TPagePrintPreviewForm &form, int tag)
{
    const QList<QAction *> actions = form.pmnScale->actions();
    for (QAction *action : actions) {
        // Separators are passed over because unset data converts to 0 and would match tag 0.
        // Callers trigger the result at once, so the tag has to exist in the menu; an unknown one
        // gives null.
        if (!action->isSeparator() && action->data().toInt() == tag)
            return action;
    }
    return nullptr;
}

// The main window as the printing commands see it: texts and messages recorded.
class FakeWindow : public WindowContext
{
public:
    TStorageThumbGrid *grid = nullptr;
    LongOperations ops;
    // One list per status panel, with the texts in the order they were set. The panel number is
    // used as the index unchecked, so it has to be 0, 1 or 2.
    QStringList status[3];
    QStringList messages;
    TStorageThumbGrid *activeGrid() const override { return grid; }
    LongOperations &operations() override { return ops; }
    void updateControlsEnabled() override { }
    void setStatusText(int panel, const QString &text) override { status[panel].append(text); }
    void showPanelInfo(const QString &) override { }
    void hidePanelInfo() override { }
    // Gives the key itself in brackets instead of a translation, so the expected texts do not
    // depend on a language: "Of" becomes "<Of>".
    QString messageText(const QString &key) const override { return u'<' + key + u'>'; }
    void showMessage(QMessageBox::Icon, const QString &text) override { messages.append(text); }
    QWidget *dialogParent() override { return nullptr; }
};

// Chooses a PDF file in place of the print dialog.
std::function<bool(QPrinter &)> toPdf(const QString &path)
{
    // The path is captured by value because the function is kept in the form and called after
    // toPdf has returned. Returning true stands for a dialog that was accepted.
    return [path](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    };
}
} // namespace

class TestPrintWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void setUpDialog();
    void previewWindow();
    void directPrint();
    void nothingToPrint();
    void optionsFollowTheGrid();
    void windowCommands();
    void cupsQueue();

private:
    QTemporaryDir m_dir;
    QString m_storage;
    QString m_ini;
};

void TestPrintWidgets::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_storage = m_dir.filePath(QStringLiteral("sheet.lts"));
    m_ini = m_dir.filePath(QStringLiteral("vistello.ini"));
    QString error;
    // 150-pixel thumbnails on A4 with margins of an inch: 20 a page, three pages.
    QVERIFY2(makeStorage(m_storage, 45, &error), qPrintable(error));
}

void TestPrintWidgets::setUpDialog()
{
    // The dialog shows the storage path as the title, the margins in the
    // locale's notation and the portrait picture; its answer is written back.
    TPrintOptions options;
    bool shown = false;
    PrintCommands::PageSetUp(
        options, QStringLiteral("/photos/ZZBrwse.ltb"), m_ini, nullptr, [&](TPrintSetUpPageForm &form) {
            shown = true;
            form.show();
            // On failure QCOMPARE and QVERIFY return without a value, which a hook returning bool
            // does not allow; the inner lambda gives them a void function to leave. A failed check
            // ends just its own group, and the hook goes on to close the dialog.
            [&] {
                QCOMPARE(form.windowTitle(), QStringLiteral("Mise en page et configuration impression"));
                QCOMPARE(form.HeaderEdit->text(), QStringLiteral("/photos/ZZBrwse.ltb"));
                QCOMPARE(form.LeftEdit->text(), QLocale().toString(1.0));
                QVERIFY(form.RadioInches->isChecked());
                QVERIFY(form.PortShape->isVisible());
                QVERIFY(!form.LandShape->isVisible());
                QVERIFY(form.CheckBoxMaxColumns->isChecked());
            }();
            form.RadioLandscape->click();
            [&] {
                QVERIFY(form.LandShape->isVisible());
                QVERIFY(!form.PortShape->isVisible());
            }();
            // Has to be set before the click on the font button, which calls it.
            form.fontChooser = [](QFont &font) {
                font.setFamily(QStringLiteral("Courier New"));
                return true;
            };
            form.ToolbarButtonFont->click();
            form.HeaderEdit->setText(QStringLiteral("Vacances"));
            // The order matters: the field is read in the unit in force, so this is 25 inches, and
            // the later click on millimetres turns it into 25 * 25.4 = 635.
            form.LeftEdit->setText(QLocale().toString(25.0));
            form.RadioMillimeters->click();
            form.CheckBoxIndex->click();
            return true;
        });
    QVERIFY(shown);
    // The answer comes back by two ways: title and index in options; margins, unit, orientation
    // and font through the settings file, which a new PagePrinter reads below.
    QCOMPARE(options.PageTitle, QStringLiteral("Vacances"));
    QVERIFY(options.PrintIndex);
    PagePrinter printer;
    QSettings settings(m_ini, QSettings::IniFormat);
    printer.RestoreSettings(settings);
    // 25 typed in inches, then the unit changed to millimetres: 635 mm.
    QCOMPARE(printer.MeasureUnit(), TMeasureUnit::muMillimeters);
    QVERIFY(qAbs(printer.MarginLeft() - 635) < 1e-9);
    QCOMPARE(printer.Orientation(), TPrinterOrientation::poLandscape);
    QCOMPARE(printer.HeaderFont().family(), QStringLiteral("Courier New"));
    // Takes landscape and the 635 mm margin away before the next tests use the same file; their
    // three pages of 20 thumbnails need upright A4 and margins of an inch.
    QFile::remove(m_ini);
}

void TestPrintWidgets::previewWindow()
{
    TStorageThumbGrid grid;
    grid.SetThumbSize(150);
    QVERIFY(open(grid, m_storage));
    TPrintOptions options;
    options.PageTitle = QStringLiteral("Planche");
    QList<int> progress;
    QString error;
    bool shown = false;
    const QString pdf = m_dir.filePath(QStringLiteral("preview.pdf"));
    // The fourth argument asks for the preview. The place of the configuring hook is left empty;
    // the last hook gets the form with its pages already built.
    const auto outcome = PrintCommands::PrintThumbs(
        grid, options, m_ini, true, nullptr, [&](int page, int) { progress.append(page); }, &error, {},
        [&](TPagePrintPreviewForm &form) {
            shown = true;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.windowTitle(), QStringLiteral("Prévisualisation impression"));
            QCOMPARE(form.Prn().PageCount(), 3);
            // Page 1: previous disabled; page 3: next disabled.
            QVERIFY(!form.ToolbarButtonPrevPage->isEnabled());
            QVERIFY(form.ToolbarButtonNextPage->isEnabled());
            form.ToolbarButtonNextPage->click();
            form.ToolbarButtonNextPage->click();
            QVERIFY(!form.ToolbarButtonNextPage->isEnabled());
            QVERIFY(form.ToolbarButtonPrevPage->isEnabled());
            QVERIFY(form.StatusBar1->currentMessage().startsWith(QStringLiteral("3 / 3 - Zoom: ")));
            // Back to page 1, which the status texts below expect.
            form.ToolbarButtonPrevPage->click();
            form.ToolbarButtonPrevPage->click();

            // 75% in the zoom menu, then the whole page again.
            zoomEntry(form, 3)->trigger();
            QCOMPARE(form.StatusBar1->currentMessage(), QStringLiteral("1 / 3 - Zoom: 75%"));
            QCOMPARE(form.State().ZoomType(), TZoomType::ztCustom);
            zoomEntry(form, PrintPreviewState::FitAllTag)->trigger();
            QCOMPARE(form.State().ZoomType(), TZoomType::ztFitAll);
            QVERIFY(form.State().ZoomPercent() < 75);

            // The page drawn holds the thumbnails' colours.
            form.PrnView->viewport()->repaint();
            const QImage page = form.PrnView->pageImage();
            QVERIFY(!page.isNull());
            // Every second pixel is looked at in both directions, a quarter of the page, and a
            // coloured one adds 1 through the bool. White paper and black or grey text have
            // saturation 0 and do not count.
            int coloured = 0;
            for (int y = 0; y < page.height(); y += 2)
                for (int x = 0; x < page.width(); x += 2)
                    coloured += page.pixelColor(x, y).saturation() > 150;
            QVERIFY(coloured > 100);

            // The zoom tool zooms in with a click; the hand tool does not.
            const int fitted = form.State().ZoomPercent();
            QTest::mouseClick(form.PrnView->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
            QVERIFY(form.State().ZoomPercent() > fitted);
            form.HandCursorBut->click();
            QCOMPARE(form.State().MouseAction(), TMouseAction::maMove);
            const int zoomed = form.State().ZoomPercent();
            QTest::mouseClick(form.PrnView->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
            QCOMPARE(form.State().ZoomPercent(), zoomed);

            // Printing from the preview: cancelled, then to a PDF file.
            QStringList messages;
            form.messageHandler = [&](const QString &text) { messages.append(text); };
            // Returning false stands for a cancelled dialog and leaves one message. The accepted
            // run after it must add none, so the count stays at 1.
            form.printerChooser = [](QPrinter &) { return false; };
            form.ToolbarButton971->click();
            QCOMPARE(messages, QStringList{QStringLiteral("Vous avez annulé l'impression")});
            form.printerChooser = toPdf(pdf);
            form.ToolbarButton971->click();
            QCOMPARE(messages.size(), 1);
            QVERIFY(form.isVisible()); // the window stays open
        });
    QVERIFY(shown);
    QCOMPARE(outcome, PrintCommands::Outcome::Previewed);
    QCOMPARE(progress, (QList<int>{1, 2, 3}));
    // Only reading the file needs poppler; without it the checks above still count.
    if (havePoppler()) {
        QCOMPARE(pdfPages(pdf), 3);
        QVERIFY(pdfText(pdf, 2).contains(QStringLiteral("Planche")));
    }
}

void TestPrintWidgets::directPrint()
{
    // The print command prints without showing the window; with no title the storage path heads the pages.
    TStorageThumbGrid grid;
    grid.SetThumbSize(150);
    QVERIFY(open(grid, m_storage));
    TPrintOptions options;
    options.PrintIndex = true;
    const QString pdf = m_dir.filePath(QStringLiteral("direct.pdf"));
    QString error;
    // With false as the fourth argument the form is configured but not shown. The first hook
    // replaces the print dialog; the second would get a preview and has to stay uncalled.
    const auto outcome = PrintCommands::PrintThumbs(
        grid, options, m_ini, false, nullptr, {}, &error,
        [&](TPagePrintPreviewForm &form) { form.printerChooser = toPdf(pdf); },
        [](TPagePrintPreviewForm &) { QFAIL("the print command shows no preview"); });
    QCOMPARE(outcome, PrintCommands::Outcome::Printed);
    if (!havePoppler())
        QSKIP("poppler-utils are not installed");
    QCOMPARE(pdfPages(pdf), 4);
    QVERIFY(pdfText(pdf, 1).contains(QDir::toNativeSeparators(m_storage)));
    QVERIFY(pdfText(pdf, 4).contains(QStringLiteral("Index : 45 fichiers")));

    // A cell larger than the page: the reason, and nothing printed.
    grid.SetThumbSize(2000);
    QCOMPARE(PrintCommands::PrintThumbs(grid, options, m_ini, false, nullptr, {}, &error),
             PrintCommands::Outcome::CellTooLarge);
    QVERIFY(error.contains(u"ne tient pas"));
}

void TestPrintWidgets::nothingToPrint()
{
    // A storage without thumbnails is still a valid file that opens, which sets NothingToPrint
    // apart from NoStorage.
    const QString empty = m_dir.filePath(QStringLiteral("empty.lts"));
    QString error;
    QVERIFY(makeStorage(empty, 0, &error));
    TStorageThumbGrid grid;
    TPrintOptions options;
    // No storage open: nothing done.
    QCOMPARE(PrintCommands::PrintThumbs(grid, options, m_ini, true, nullptr, {}, &error),
             PrintCommands::Outcome::NoStorage);
    QVERIFY(open(grid, empty));
    QCOMPARE(PrintCommands::PrintThumbs(grid, options, m_ini, true, nullptr, {}, &error, {},
                                        [](TPagePrintPreviewForm &) { QFAIL("no window for an empty storage"); }),
             PrintCommands::Outcome::NothingToPrint);
}

void TestPrintWidgets::optionsFollowTheGrid()
{
    // Each grid has its options; closing its storage forgets the title, copies and only-selected.
    TStorageThumbGrid grid;
    TStorageThumbGrid other;
    GridPrintOptions all;
    QVERIFY(open(grid, m_storage));
    // Options are looked up by the grid's pointer and kept between calls, so each call reaches the
    // same ones and can change them in place.
    all.PrintOptions(&grid).PageTitle = QStringLiteral("Mer");
    all.PrintOptions(&grid).PrintOnlySelected = true;
    all.PrintOptions(&grid).PrintIndex = true;
    QVERIFY(all.PrintOptions(&other).PageTitle.isEmpty());
    QVERIFY(all.PrintOptions(&other).PrintMaxColumns);
    // Only the grid is told to close; the next lookup then finds title and only-selected reset,
    // while the choice of an index stays.
    grid.SetActive(false);
    QVERIFY(all.PrintOptions(&grid).PageTitle.isEmpty());
    QVERIFY(!all.PrintOptions(&grid).PrintOnlySelected);
    QCOMPARE(all.PrintOptions(&grid).Copies, 1u);
    QVERIFY(all.PrintOptions(&grid).PrintIndex);
}

void TestPrintWidgets::windowCommands()
{
    // The window's commands: the page set-up keeps its title for the grid;
    // the preview runs as a Working operation with the pages' progress in
    // the status bar and the gauge, cleared at the end; an empty storage
    // says "NothingToPrint !".
    FakeWindow window;
    TStorageThumbGrid grid;
    grid.SetThumbSize(150);
    QVERIFY(open(grid, m_storage));
    window.grid = &grid;
    PrintingController controller(window, m_ini);
    QList<QPair<int, int>> gauge;
    controller.gauge = [&](int width, int percent) { gauge.append({width, percent}); };
    controller.setUpHook = [](TPrintSetUpPageForm &form) {
        form.HeaderEdit->setText(QStringLiteral("Mer du Nord"));
        return true;
    };
    controller.MenuItemPageSetUpClick();
    QCOMPARE(controller.PrintOptions(&grid).PageTitle, QStringLiteral("Mer du Nord"));

    bool workingMeanwhile = false;
    QString title;
    controller.previewHook = [&](TPagePrintPreviewForm &form) {
        // Both values are taken while the preview runs, because the operation has ended by the
        // time the command returns.
        workingMeanwhile = window.ops.working();
        title = form.Prn().PageTitle(0);
    };
    controller.MenuItemPrintThumbClick(true);
    QVERIFY(workingMeanwhile);
    QVERIFY(!window.ops.working());
    QCOMPARE(title, QStringLiteral("Mer du Nord"));
    QCOMPARE(
        window.status[1].mid(0, 3),
        (QStringList{QStringLiteral("<BuildingPrintPage>: 1 <Of> 3"), QStringLiteral("<BuildingPrintPage>: 2 <Of> 3"),
                     QStringLiteral("<BuildingPrintPage>: 3 <Of> 3")}));
    QCOMPARE(window.status[1].constLast(), QString());
    QCOMPARE(window.status[2].constFirst(), QStringLiteral("<PleaseWait>..."));
    // Percentages are rounded: 1 of 3 gives 33, 2 of 3 gives 67, 3 of 3 gives 100. The pair of
    // zeros then clears the gauge.
    QCOMPARE(gauge.mid(0, 4), (QList<QPair<int, int>>{{100, 33}, {100, 67}, {100, 100}, {0, 0}}));
    QVERIFY(window.messages.isEmpty());

    // A second print while one runs is refused.
    {
        // The operation runs for as long as this object lives; the end of the block ends it, so
        // that the next print command is not refused as well.
        LongOperation other(window.ops, LongOperations::Working, &grid);
        bool shown = false;
        controller.previewHook = [&](TPagePrintPreviewForm &) { shown = true; };
        controller.MenuItemPrintThumbClick(true);
        QVERIFY(!shown);
    }

    const QString empty = m_dir.filePath(QStringLiteral("empty2.lts"));
    QString error;
    QVERIFY(makeStorage(empty, 0, &error));
    TStorageThumbGrid emptyGrid;
    QVERIFY(open(emptyGrid, empty));
    window.grid = &emptyGrid;
    controller.MenuItemPrintThumbClick(true);
    // One message in all: neither the completed preview nor the refused print left one.
    QCOMPARE(window.messages, QStringList{QStringLiteral("<NothingToPrint> !")});
}

void TestPrintWidgets::cupsQueue()
{
    // Through a real CUPS queue named PDF (cups-pdf), when the test script started one.
    const QString queue = qEnvironmentVariable("VISTELLO_CUPS_QUEUE", QStringLiteral("PDF"));
    const QString outputDir = qEnvironmentVariable("VISTELLO_CUPS_PDF_DIR", QDir::homePath() + QStringLiteral("/PDF"));
    bool found = false;
    {
        QPrinter probe;
        probe.setPrinterName(queue);
        found = probe.isValid() && probe.printerName() == queue;
    }
    if (!found)
        QSKIP("no CUPS queue named PDF: run scripts/cups-pdf-queue.sh to start one");
    if (!havePoppler())
        QSKIP("poppler-utils are not installed");
    TStorageThumbGrid grid;
    grid.SetThumbSize(150);
    QVERIFY(open(grid, m_storage));
    TPrintOptions options;
    // The process number makes the title, and with it the file name, differ between runs. Files
    // left under the same title are removed below, since the wait further down looks only for a
    // matching name.
    const QString title = QStringLiteral("cupstest%1").arg(QCoreApplication::applicationPid());
    options.PageTitle = title;
    const QDir dir(outputDir);
    for (const QString &old : dir.entryList({title + QStringLiteral("*.pdf")}))
        QFile::remove(dir.filePath(old));
    QString error;
    const auto outcome = PrintCommands::PrintThumbs(grid, options, m_ini, false, nullptr, {}, &error,
                                                    [&](TPagePrintPreviewForm &form) {
                                                        form.printerChooser = [&](QPrinter &printer) {
                                                            printer.setOutputFormat(QPrinter::NativeFormat);
                                                            printer.setPrinterName(queue);
                                                            return true;
                                                        };
                                                    });
    // The job has only been handed to the queue at this point; the file arrives later, hence the
    // waits below.
    QCOMPARE(outcome, PrintCommands::Outcome::Printed);
    // cups-pdf names its file after the job's title.
    QTRY_VERIFY_WITH_TIMEOUT(!dir.entryList({title + QStringLiteral("*.pdf")}).isEmpty(), 60000);
    const QString pdf = dir.filePath(dir.entryList({title + QStringLiteral("*.pdf")}).constFirst());
    // The file can appear before it is completely written, so the page count is polled as well.
    QTRY_COMPARE_WITH_TIMEOUT(pdfPages(pdf), 3, 30000);
    // cups-pdf re-encodes the text without its character map, so the pages are looked at rather than read.
    const QString prefix = m_dir.filePath(QStringLiteral("cups"));
    QVERIFY(!poppler(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                      QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf, prefix})
                 .isNull());
    const QImage page(prefix + QStringLiteral("-1.png"));
    QVERIFY(!page.isNull());
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            coloured += page.pixelColor(x, y).saturation() > 150;
    // A picture of 30 x 22 has 660 pixels, 20 of them about 13200; asking for 20 * 500 = 10000
    // leaves room for edges softened by the rendering.
    QVERIFY2(coloured > 20 * 500, qPrintable(QString::number(coloured))); // 20 thumbnails of about 30 x 22
    // The queue's directory lies outside the temporary one, so the file has to be deleted here.
    QFile::remove(pdf);
}

QTEST_MAIN(TestPrintWidgets)
#include "tst_printwidgets.moc"
