#include "printing/contactsheet.h"
#include "printing/pagesetup.h"
#include "printing/printpreview.h"

#include "printfixtures.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// A settings file holding the page printer in the given unit with the given margins.
void storePrinter(const QString &file, TMeasureUnit unit, double margin)
{
    PagePrinter printer;
    printer.SetMeasureUnit(unit);
    printer.SetMarginLeft(margin);
    printer.SetMarginTop(margin);
    printer.SetMarginRight(margin);
    printer.SetMarginBottom(margin);
    QSettings settings(file, QSettings::IniFormat);
    printer.SaveSettings(settings);
}

PagePrinter restored(const QString &file)
{
    PagePrinter printer;
    QSettings settings(file, QSettings::IniFormat);
    printer.RestoreSettings(settings);
    return printer;
}
} // namespace

class TestPageSetUp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void titleDefaultsToStorage();
    void unitChangeKeepsPhysicalSize();
    void badMarginStopsTheWriting();
    void cancelSavesTheRestoredSettings();
    void previewUnitIsNotSaved();
    void printedTitle();
    void previewState();
    void paperIsKept();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;
};

void TestPageSetUp::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ini = m_dir->filePath(QStringLiteral("vistello.ini"));
}

void TestPageSetUp::titleDefaultsToStorage()
{
    // A grid without a page title shows the full storage path; OK stores it.
    TPrintOptions options;
    QString shown;
    PageSetUp::Run(m_ini, options, QStringLiteral("/photos/ZZBrwse.ltb"), [&](PageSetUpValues &values) {
        shown = values.title;
        return true;
    });
    QCOMPARE(shown, QStringLiteral("/photos/ZZBrwse.ltb"));
    QCOMPARE(options.PageTitle, QStringLiteral("/photos/ZZBrwse.ltb"));
    PageSetUp::Run(m_ini, options, QStringLiteral("/other.ltb"), [&](PageSetUpValues &values) {
        shown = values.title;
        return false;
    });
    QCOMPARE(shown, QStringLiteral("/photos/ZZBrwse.ltb"));
}

void TestPageSetUp::unitChangeKeepsPhysicalSize()
{
    // Millimetres with a left margin of 10; switching to inches and pressing
    // OK keeps 10 mm, shown next time as about 0.3937 inches.
    storePrinter(m_ini, TMeasureUnit::muMillimeters, 10);
    TPrintOptions options;
    PageSetUp::Run(m_ini, options, QString(), [](PageSetUpValues &values) {
        values.unit = TMeasureUnit::muInches;
        values.marginLeft = QLocale().toString(10.0);
        values.orientation = TPrinterOrientation::poLandscape;
        values.printIndex = true;
        values.maxColumns = false;
        return true;
    });
    QVERIFY(options.PrintIndex);
    QVERIFY(!options.PrintMaxColumns);
    PagePrinter printer = restored(m_ini);
    QCOMPARE(printer.MeasureUnit(), TMeasureUnit::muInches);
    QCOMPARE(printer.Orientation(), TPrinterOrientation::poLandscape);
    QVERIFY(qAbs(printer.MarginLeft() - 10 / 25.4) < 1e-9);
    QVERIFY(qAbs(printer.UnitToPixels(printer.MarginLeft()) - 10 / 25.4 * printer.Resolution()) < 1e-6);
    QString shown;
    PageSetUp::Run(m_ini, options, QString(), [&shown](PageSetUpValues &values) {
        shown = values.marginLeft;
        return false;
    });
    QVERIFY2(shown.startsWith(QLocale().toString(0.3937)), qPrintable(shown));
}

void TestPageSetUp::badMarginStopsTheWriting()
{
    // A top margin that is no number keeps the title, the font and the left
    // margin of the same use and leaves everything after it as it was.
    PagePrinter printer;
    TPrintOptions options;
    options.PrintIndex = false;
    PageSetUpValues values = PageSetUp::Read(printer, options, QStringLiteral("/s.ltb"));
    values.title = QStringLiteral("Mer");
    values.titleFont.setFamily(QStringLiteral("Courier New"));
    values.marginLeft = QLocale().toString(2.5);
    values.marginTop = QStringLiteral("x");
    values.marginRight = QLocale().toString(3.0);
    values.unit = TMeasureUnit::muMillimeters;
    values.orientation = TPrinterOrientation::poLandscape;
    values.printIndex = true;
    values.maxColumns = false;
    QVERIFY(!PageSetUp::Write(values, printer, options));
    QCOMPARE(options.PageTitle, QStringLiteral("Mer"));
    QCOMPARE(printer.HeaderFont().family(), QStringLiteral("Courier New"));
    QCOMPARE(printer.MarginLeft(), 2.5);
    QCOMPARE(printer.MarginTop(), 1.0);
    QCOMPARE(printer.MarginRight(), 1.0);
    QCOMPARE(printer.MeasureUnit(), TMeasureUnit::muInches);
    QCOMPARE(printer.Orientation(), TPrinterOrientation::poPortrait);
    QVERIFY(!options.PrintIndex);
    QVERIFY(options.PrintMaxColumns);
}

void TestPageSetUp::cancelSavesTheRestoredSettings()
{
    storePrinter(m_ini, TMeasureUnit::muMillimeters, 12.5);
    TPrintOptions options;
    PageSetUp::Run(m_ini, options, QString(), [](PageSetUpValues &values) {
        values.marginLeft = QStringLiteral("40");
        values.unit = TMeasureUnit::muInches;
        return false;
    });
    PagePrinter printer = restored(m_ini);
    QCOMPARE(printer.MeasureUnit(), TMeasureUnit::muMillimeters);
    QCOMPARE(printer.MarginLeft(), 12.5);
    QCOMPARE(printer.MarginBottom(), 12.5);

    // With no settings file at all, Cancel writes the defaults.
    QFile::remove(m_ini);
    PageSetUp::Run(m_ini, options, QString(), [](PageSetUpValues &) { return false; });
    QVERIFY(QFileInfo::exists(m_ini));
    QCOMPARE(restored(m_ini).MarginTop(), 1.0);
}

void TestPageSetUp::previewUnitIsNotSaved()
{
    // Building the pages switches the page printer to millimetres; the
    // command never saves it, so the next set-up still shows inches.
    storePrinter(m_ini, TMeasureUnit::muInches, 0.5);
    PagePrinter printer = restored(m_ini);
    PrintFixtures::MemorySource source;
    source.fill(3);
    TPrintOptions options;
    QString error;
    QVERIFY(BuildPrintPages(source, options, printer, 96, {}, &error));
    QCOMPARE(printer.MeasureUnit(), TMeasureUnit::muMillimeters);
    QVERIFY(qAbs(printer.MarginLeft() - 12.7) < 1e-9);
    PageSetUpValues shown;
    PageSetUp::Run(m_ini, options, QString(), [&shown](PageSetUpValues &values) {
        shown = values;
        return false;
    });
    QCOMPARE(shown.unit, TMeasureUnit::muInches);
    QCOMPARE(shown.marginLeft, QLocale().toString(0.5));
}

void TestPageSetUp::printedTitle()
{
    // The pages carry the grid's page title, else the storage file name, in blue at 12 points.
    PrintFixtures::MemorySource source;
    source.fill(2);
    TPrintOptions options;
    PagePrinter printer;
    QString error;
    QVERIFY(BuildPrintPages(source, options, printer, 96, {}, &error));
    QCOMPARE(printer.PageTitle(0), source.storageName);
    QCOMPARE(printer.HeaderFont().pointSize(), 12);
    QCOMPARE(printer.HeaderColor(), QColor(Qt::blue));
    options.PageTitle = QStringLiteral("Été 2026");
    QVERIFY(BuildPrintPages(source, options, printer, 96, {}, &error));
    QCOMPARE(printer.PageTitle(0), QStringLiteral("Été 2026"));
    // The table fills the printable area and the cells are the screen's, scaled.
    const QRect area = printer.PrintableRect();
    QCOMPARE(options.PrintX, area.left());
    QCOMPARE(options.PrintY, area.top());
    QCOMPARE(options.PrintTableHeight, area.height());
    // 100 screen pixels at 300 dots per inch over 96 are 312.5, which goes to the even 312.
    QCOMPARE(printer.Resolution(), 300);
    QCOMPARE(options.PrintThumbWidth, 312);
    QCOMPARE(options.PrintThumbInterval, 9);
    QCOMPARE(options.ToIndex, 1u);

    // Margins that leave no room for a cell: a message and no page.
    printer.SetMarginLeft(100);
    printer.SetMarginRight(100);
    QVERIFY(!BuildPrintPages(source, options, printer, 96, {}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(printer.PageCount(), 0);
}

void TestPageSetUp::previewState()
{
    PrintPreviewState state;
    state.SetPageCount(3);
    QCOMPARE(state.CurrentPage(), 1);
    QVERIFY(!state.CanGoPrevious());
    QVERIFY(state.CanGoNext());
    QVERIFY(state.NextPage());
    QVERIFY(state.NextPage());
    QVERIFY(!state.CanGoNext());
    QVERIFY(!state.NextPage());
    QCOMPARE(state.CurrentPage(), 3);
    state.SetCurrentPage(1);

    // The zoom menu: 75% shows in the status text; the whole page fits again.
    state.ChooseZoom(3);
    QCOMPARE(state.ZoomType(), TZoomType::ztCustom);
    QCOMPARE(state.StatusText(), QStringLiteral("1 / 3 - Zoom: 75%"));
    state.ChooseZoom(PrintPreviewState::FitAllTag);
    QCOMPARE(state.ZoomType(), TZoomType::ztFitAll);
    // A4 (8.27 x 11.69 in) at 96 ppi in 400 x 600: the width sets the zoom across, the height the whole page.
    state.Fit(QSize(400, 600), QSizeF(8.27, 11.69), 96);
    QCOMPARE(state.ZoomPercent(), 50);
    state.ChooseZoom(PrintPreviewState::FitWidthTag);
    state.Fit(QSize(400, 600), QSizeF(8.27, 11.69), 96);
    QCOMPARE(state.ZoomPercent(), 50);
    state.Fit(QSize(800, 600), QSizeF(8.27, 11.69), 96);
    QCOMPARE(state.ZoomPercent(), 100);
    state.ChooseZoom(PrintPreviewState::FitAllTag);
    state.Fit(QSize(800, 600), QSizeF(8.27, 11.69), 96);
    QCOMPARE(state.ZoomPercent(), 53);
    // The zoom tool steps through the menu's percentages.
    state.ZoomIn();
    QCOMPARE(state.ZoomPercent(), 75);
    state.ZoomOut();
    state.ZoomOut();
    QCOMPARE(state.ZoomPercent(), 25);

    state.SetPageCount(0);
    QCOMPARE(state.CurrentPage(), 0);
    QVERIFY(!state.CanGoNext());
}

void TestPageSetUp::paperIsKept()
{
    // The paper chosen in the printer set-up comes back with the settings
    // and lays the pages out: Letter at 300 dpi is 2550 x 3300 pixels.
    TPrintOptions options;
    PageSetUp::Run(m_ini, options, QString(), [](PageSetUpValues &values) {
        values.paper = QPageSize(QPageSize::Letter);
        return true;
    });
    PagePrinter letter = restored(m_ini);
    QCOMPARE(letter.PageSize().id(), QPageSize::Letter);
    letter.SetResolution(300);
    QCOMPARE(letter.PagePixels(), QSize(2550, 3300));

    // A paper without a name comes back by its size.
    PagePrinter custom;
    custom.SetPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter));
    {
        QSettings settings(m_ini, QSettings::IniFormat);
        custom.SaveSettings(settings);
    }
    QCOMPARE(restored(m_ini).PageSize().sizePoints(), custom.PageSize().sizePoints());

    // An unknown name and a size out of reason keep the default.
    {
        QSettings settings(m_ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("TPagePrintPreviewForm/Prn.PaperSize"), QStringLiteral("Z9"));
        settings.setValue(QStringLiteral("TPagePrintPreviewForm/Prn.PaperWidth"), 3);
    }
    QCOMPARE(restored(m_ini).PageSize().id(), PagePrinter::DefaultPageSize().id());

    // The default follows the locale's measures.
    QCOMPARE(PagePrinter::DefaultPageSize(QLocale(QLocale::English, QLocale::UnitedStates)).id(), QPageSize::Letter);
    QCOMPARE(PagePrinter::DefaultPageSize(QLocale(QLocale::French, QLocale::France)).id(), QPageSize::A4);
    QCOMPARE(PagePrinter::DefaultPageSize(QLocale(QLocale::English, QLocale::UnitedKingdom)).id(), QPageSize::A4);
}

QTEST_MAIN(TestPageSetUp)
#include "tst_pagesetup.moc"
