/*
 * Prints the fixture's 45 thumbnails to PDF and reads the result back with poppler: page count and
 * text from the file itself, colours from pages rendered to PNG. Two tests call the layout and
 * printing classes directly; the others run the command-line program as a separate process and
 * judge it by exit code, output and file. initTestCase makes the storage they use, so it has to
 * succeed first. Each PDF writer lives in its own block, because the file is complete only once
 * the writer is destroyed.
 */
#include "printing/contactsheet.h"
#include "printing/pageprinter.h"
#include "thumbs/thumbstorage.h"

#include "printfixtures.h"

#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace PrintFixtures;

namespace
{
// Thumbnails of 150 screen pixels on A4 with margins of an inch: three pages. The
// figures below are read from the layout itself, so that a font change moves nothing.
constexpr int Thumbnails = 45;

// The hue of the picture under a point of a page rendered at the layout's resolution.
bool colouredAt(const QImage &page, QPoint point)
{
    // White paper has saturation 0 and black text value 0, so both fail; a strong colour passes
    // both thresholds on Qt's scale of 0 to 255. A point outside the image gives an invalid colour
    // and hence false.
    const QColor colour = page.pixelColor(point);
    return colour.saturation() > 150 && colour.value() > 150;
}
// The fixture's storage, its thumbnails of 150 screen pixels, and a page
// printer laid out on A4 at 150 dpi.
struct A4Sheet {
    // Members are destroyed in reverse order, so source goes before the storage it was built on.
    // Keep storage declared first.
    ThumbStorage storage;
    std::unique_ptr<StoragePrintSource> source;
    PagePrinter printer;

    // Returns false and leaves source null when the storage cannot be opened, so callers check the
    // result before they dereference source. On success the layout is fixed at 150 dpi; the tests
    // render pages at that same resolution, so layout positions can be used as pixel positions.
    bool open(const QString &path)
    {
        if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly))
            return false;
        ThumbPrintLook look;
        look.ThumbWidth = 150;
        look.ThumbHeight = 150;
        source = std::make_unique<StoragePrintSource>(storage, look);
        printer.SetPageSize(QPageSize(QPageSize::A4));
        printer.SetResolution(150);
        return true;
    }
};
} // namespace

class TestPrintPdf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void contactSheetToPdf();
    void otherPaperIsFitted();
    void commandLine();
    void commandLineErrors_data();
    void commandLineErrors();

private:
    QTemporaryDir m_dir;
    QString m_storage;
};

void TestPrintPdf::initTestCase()
{
    // QSKIP in initTestCase skips the tests of the whole class, the command-line ones included.
    if (!havePoppler())
        QSKIP("poppler-utils (pdfinfo, pdftotext, pdftoppm) are not installed");
    QVERIFY(m_dir.isValid());
    m_storage = m_dir.filePath(QStringLiteral("contact.lts"));
    QString error;
    QVERIFY2(makeStorage(m_storage, Thumbnails, &error), qPrintable(error));
}

void TestPrintPdf::contactSheetToPdf()
{
    // A storage of 45 thumbnails prints as three pages of thumbnails and an
    // index page: the title heads every thumbnail page, the index title and
    // every file name the last one, and each cell shows its picture.
    A4Sheet sheetFile;
    QVERIFY2(sheetFile.open(m_storage), qPrintable(sheetFile.storage.errorString()));
    StoragePrintSource &source = *sheetFile.source;
    PagePrinter &printer = sheetFile.printer;
    TPrintOptions options;
    options.PageTitle = QStringLiteral("Planche de contact");
    options.PrintIndex = true;
    QList<int> announced;
    QString error;
    // The callback hears of pages as they are laid out. Its list ends at 3 below although the
    // printer then holds 4 pages: the index page is not announced.
    QVERIFY2(BuildPrintPages(
                 source, options, printer, 96, [&](int page, int) { announced.append(page); }, &error),
             qPrintable(error));
    // A second sheet, run with the same scale over thumbnails 0 to 44, serves as the reference:
    // its columns and rows per page, read after the run, give the figures expected of the PDF.
    ContactSheet sheet(source, options, PrintScale{150, 150, 96});
    QVERIFY(sheet.DrawPrintPages(nullptr, nullptr, false, 0, Thumbnails - 1));
    const int perPage = sheet.ColumnsPerRow() * sheet.RowsPerPage();
    // Division rounded up: with 20 a page, (45 + 19) / 20 = 3, where a plain 45 / 20 would give 2
    // and lose the last five thumbnails.
    const int thumbPages = (Thumbnails + perPage - 1) / perPage;
    QCOMPARE(thumbPages, 3); // the fixture is sized for three pages at 150-pixel thumbnails on A4
    QCOMPARE(announced, (QList<int>{1, 2, 3}));
    QCOMPARE(printer.PageCount(), thumbPages + 1);

    const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(printer.Resolution());
        printer.SetUpDevice(writer);
        int progressCalls = 0;
        // The callback answers true on each call, as the counter is incremented before it is
        // compared. It is called once more than there are pages: 5 calls for 4 pages.
        QCOMPARE(printer.Print(writer, [&](int, int) { return ++progressCalls > 0; }),
                 PagePrinter::PrintResult::Printed);
        QCOMPARE(progressCalls, printer.PageCount() + 1);
    }
    QCOMPARE(pdfPages(pdf), thumbPages + 1);
    for (int page = 1; page <= thumbPages; ++page) {
        const QString text = pdfText(pdf, page);
        QVERIFY2(text.contains(QStringLiteral("Planche de contact")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Page %1").arg(page)));
        // First thumbnail of each page, numbered from 0 and padded to three digits: with 20 a
        // page, page 3 begins with (3 - 1) * 20, image040.png.
        QVERIFY(text.contains(QStringLiteral("image%1.png").arg((page - 1) * perPage, 3, 10, QLatin1Char('0'))));
    }
    const QString index = pdfText(pdf, thumbPages + 1);
    QVERIFY2(index.contains(QStringLiteral("Index : %1 fichiers").arg(Thumbnails)), qPrintable(index));
    QVERIFY(index.contains(QStringLiteral("image000.png /photos/ Hard disk DISC0")));
    QVERIFY(index.contains(QStringLiteral("image001.png /photos/ CdRom DISC1")));

    // Page 1 rendered at the layout's resolution: a picture in the middle of each cell of the first row.
    QVERIFY(!poppler(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                      QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdf,
                      m_dir.filePath(QStringLiteral("page"))})
                 .isNull());
    // pdftoppm adds the page number to the prefix, padded to the width of the document's last page
    // number; four pages need one digit, hence page-1.png.
    QImage page1(m_dir.filePath(QStringLiteral("page-1.png")));
    QVERIFY(!page1.isNull());
    // The renderer rounds the paper's points its own way.
    QVERIFY(qAbs(page1.width() - printer.PagePixels().width()) <= 1);
    QVERIFY(qAbs(page1.height() - printer.PagePixels().height()) <= 1);
    const int W = options.PrintThumbWidth;
    const int I = options.PrintThumbInterval;
    // A column starts W + I + 1 pixels after the one before it, so column 2 is centred at PrintX +
    // 2 * (W + I + 1) + W / 2. Without the extra pixel the point would drift by one more at each
    // column.
    for (int col = 0; col < sheet.ColumnsPerRow(); ++col) {
        const QPoint centre(options.PrintX + col * (W + I + 1) + W / 2,
                            options.PrintY + options.PrintThumbHeight / 2 - 5);
        QVERIFY2(colouredAt(page1, centre), qPrintable(QStringLiteral("column %1").arg(col)));
    }
    // Between two cells the paper stays white.
    QCOMPARE(page1.pixelColor(options.PrintX + W + I / 2, options.PrintY + W / 2), QColor(Qt::white));
}

void TestPrintPdf::otherPaperIsFitted()
{
    // Pages laid out on A4 and printed on A5 (another paper chosen in the
    // print dialog) are scaled down to the paper and centred: the last
    // column and the footer stay on the paper.
    A4Sheet sheetFile;
    QVERIFY2(sheetFile.open(m_storage), qPrintable(sheetFile.storage.errorString()));
    StoragePrintSource &source = *sheetFile.source;
    PagePrinter &printer = sheetFile.printer;
    TPrintOptions options;
    QString error;
    QVERIFY2(BuildPrintPages(source, options, printer, 96, {}, &error), qPrintable(error));
    ContactSheet sheet(source, options, PrintScale{150, 150, 96});
    QVERIFY(sheet.DrawPrintPages(nullptr, nullptr, false, 0, Thumbnails - 1));

    const QString pdf = m_dir.filePath(QStringLiteral("a5.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(printer.Resolution());
        // A5 is set by hand and without margins. SetUpDevice is not called here, so the paper
        // stays different from the one the pages were laid out for.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
        QCOMPARE(printer.Print(writer, {}, 1, 1), PagePrinter::PrintResult::Printed);
    }
    QVERIFY(!poppler(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdf,
                      m_dir.filePath(QStringLiteral("a5"))})
                 .isNull());
    QImage page(m_dir.filePath(QStringLiteral("a5-1.png")));
    QVERIFY(!page.isNull());
    const QSize a4 = printer.PagePixels();
    // The smaller ratio keeps the whole page on the paper. A4 at 150 dpi is about 1240 x 1754
    // pixels and A5 about 874 x 1240: 0.705 by width, 0.707 by height. The width decides, and the
    // little height left over is split between top and bottom.
    const double fit = std::min(double(page.width()) / a4.width(), double(page.height()) / a4.height());
    // A page that came out on A4 after all would give a ratio of 1, and the column checks below
    // would pass without any scaling.
    QVERIFY(fit < 0.75);
    const QPointF offset((page.width() - a4.width() * fit) / 2, (page.height() - a4.height() * fit) / 2);
    const int W = options.PrintThumbWidth;
    const int I = options.PrintThumbInterval;
    // The last column is the one that would run off the A5 paper if the page were not scaled.
    for (int col : {0, sheet.ColumnsPerRow() - 1}) {
        const QPointF centre(options.PrintX + col * (W + I + 1) + W / 2.0,
                             options.PrintY + options.PrintThumbHeight / 2.0 - 5);
        QVERIFY2(colouredAt(page, (centre * fit + offset).toPoint()), qPrintable(QStringLiteral("column %1").arg(col)));
    }
    QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("Page 1")));
}

void TestPrintPdf::commandLine()
{
    // vistello-cli print writes the same contact sheet without a window.
    const QString pdf = m_dir.filePath(QStringLiteral("cli.pdf"));
    const QString settings = m_dir.filePath(QStringLiteral("empty.ini"));
    // The temporary QFile creates an empty file and closes it at the end of the statement, before
    // the program is given it as its settings.
    QFile(settings).open(QIODevice::WriteOnly);
    QProcess cli;
    cli.start(qEnvironmentVariable("VISTELLO_BINARY_DIR") + QStringLiteral("/cli/vistello-cli"),
              {QStringLiteral("print"), m_storage, QStringLiteral("--pdf"), pdf, QStringLiteral("--title"),
               QStringLiteral("Été à la mer"), QStringLiteral("--index"), QStringLiteral("--thumb-size"),
               QStringLiteral("150"), QStringLiteral("--paper"), QStringLiteral("a4"), QStringLiteral("--settings"),
               settings});
    // False also when the program could not be started, for instance with VISTELLO_BINARY_DIR
    // unset, so the exit code is read only from a run that ended.
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY(cli.readAllStandardOutput().contains("4 pages written"));
    QCOMPARE(pdfPages(pdf), 4);
    for (int page = 1; page <= 3; ++page)
        QVERIFY(pdfText(pdf, page).contains(QStringLiteral("Été à la mer")));
    QVERIFY(pdfText(pdf, 4).contains(QStringLiteral("Index : 45 fichiers")));

    // Only the selected thumbnails, at most 2 columns: one page, the others left out.
    cli.start(qEnvironmentVariable("VISTELLO_BINARY_DIR") + QStringLiteral("/cli/vistello-cli"),
              {QStringLiteral("print"), m_storage, QStringLiteral("--pdf"), pdf, QStringLiteral("--selected-only"),
               QStringLiteral("--select"), QStringLiteral("4,7,30"), QStringLiteral("--columns"), QStringLiteral("2"),
               QStringLiteral("--settings"), settings});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    // The same path is written again, so a count of 1 also shows that the four-page file was
    // replaced. The selection counts from 0: 4 stands for image004.png.
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfText(pdf, 1);
    QVERIFY(text.contains(QStringLiteral("image004.png")));
    QVERIFY(text.contains(QStringLiteral("image030.png")));
    QVERIFY(!text.contains(QStringLiteral("image005.png")));
    QVERIFY2(text.contains(m_storage), qPrintable(text)); // no title: the storage file's path
}

// Rows pair arguments with the exit code and a part of the message on standard error. Code 2 goes
// with options that are missing or refused, code 1 with runs that fail on their content: a missing
// storage, a cell that does not fit, an empty selection. STORAGE, MISSING and OUT are placeholders
// that commandLineErrors replaces with paths.
void TestPrintPdf::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no pdf") << QStringList{QStringLiteral("STORAGE")} << 2 << QStringLiteral("--pdf");
    QTest::newRow("bad columns") << QStringList{QStringLiteral("STORAGE"), QStringLiteral("--pdf"),
                                                QStringLiteral("OUT"), QStringLiteral("--columns"), QStringLiteral("0")}
                                 << 2 << QStringLiteral("--columns");
    QTest::newRow("unknown paper") << QStringList{
        QStringLiteral("STORAGE"), QStringLiteral("--pdf"), QStringLiteral("OUT"), QStringLiteral("--paper"),
        QStringLiteral("A13")} << 2 << QStringLiteral("--paper");
    QTest::newRow("no storage") << QStringList{QStringLiteral("MISSING"), QStringLiteral("--pdf"),
                                               QStringLiteral("OUT")}
                                << 1 << QStringLiteral("missing.lts");
    // A thumbnail larger than the paper: a message and no file.
    QTest::newRow("cell too large") << QStringList{
        QStringLiteral("STORAGE"), QStringLiteral("--pdf"), QStringLiteral("OUT"), QStringLiteral("--thumb-size"),
        QStringLiteral("2000")} << 1 << QStringLiteral("ne tient pas");
    QTest::newRow("nothing selected") << QStringList{QStringLiteral("STORAGE"),  QStringLiteral("--pdf"),
                                                     QStringLiteral("OUT"),      QStringLiteral("--selected-only"),
                                                     QStringLiteral("--select"), QStringLiteral("99")}
                                      << 1 << QStringLiteral("nothing to print");
}

void TestPrintPdf::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    const QString out = m_dir.filePath(QStringLiteral("error.pdf"));
    // QFETCH makes a local copy, so the replacements leave the table as it is. The match is
    // case-sensitive, which keeps the lower-case options out of it.
    arguments.replaceInStrings(QStringLiteral("STORAGE"), m_storage);
    arguments.replaceInStrings(QStringLiteral("MISSING"), m_dir.filePath(QStringLiteral("missing.lts")));
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    QProcess cli;
    cli.start(qEnvironmentVariable("VISTELLO_BINARY_DIR") + QStringLiteral("/cli/vistello-cli"),
              QStringList{QStringLiteral("print")} + arguments);
    QVERIFY(cli.waitForFinished(60000));
    QTEST(cli.exitCode(), "exitCode");
    QFETCH(QString, message);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    // The rows share this path and none may create it; a file left by one row would make the later
    // ones fail too.
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_MAIN(TestPrintPdf)
#include "tst_printpdf.moc"
