#include "printing/contactsheet.h"
#include "printing/pageprinter.h"
#include "thumbs/stgthumbgeometry.h"

#include "printfixtures.h"

#include <QPainter>
#include <QTest>

using PrintFixtures::MemorySource;

namespace
{
// Cells of size x size in a table of tableWidth x tableHeight with interval 0.
TPrintOptions table(int cell, int tableWidth, int tableHeight, int interval = 0)
{
    TPrintOptions options;
    options.PrintThumbWidth = cell;
    options.PrintThumbHeight = cell;
    options.PrintThumbInterval = interval;
    options.PrintTableWidth = tableWidth;
    options.PrintTableHeight = tableHeight;
    return options;
}

// The bounding box of the pixels of a colour far from white and black.
QRect colouredBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(line[x]) > 200 && qGreen(line[x]) < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The leftmost column holding a dark pixel within rows top .. bottom.
int leftmostDark(const QImage &image, int top, int bottom)
{
    for (int x = 0; x < image.width(); ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}
} // namespace

class TestContactSheet : public QObject
{
    Q_OBJECT
private slots:
    void tableFit_data();
    void tableFit();
    void scaling();
    void pageAnnouncements_data();
    void pageAnnouncements();
    void onlySelectedTakesNoSlot();
    void rangeIsHonoured();
    void cellThatCannotFit();
    void indexListing();
    void captionFont();
    void pictureSizes();
    void captions();
};

void TestContactSheet::tableFit_data()
{
    QTest::addColumn<bool>("maxColumns");
    QTest::addColumn<int>("gridColumns");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // 500-pixel cells 25 apart in 3000 x 4000: Trunc(3025 / 525) = 5, Trunc(4025 / 525) = 7.
    QTest::newRow("as many as fit") << true << 4 << 5 << 7;
    QTest::newRow("as the grid shows") << false << 4 << 4 << 7;
    QTest::newRow("grid wider than the page") << false << 9 << 5 << 7;
}

void TestContactSheet::tableFit()
{
    QFETCH(bool, maxColumns);
    QFETCH(int, gridColumns);
    TPrintOptions options = table(500, 3000, 4000, 25);
    options.PrintMaxColumns = maxColumns;
    MemorySource source;
    source.look.ColCount = gridColumns;
    source.fill(80);
    ContactSheet sheet(source, options, PrintScale{});
    QVERIFY(sheet.DrawPrintPages(nullptr, nullptr, false, 0, 79));
    QTEST(sheet.ColumnsPerRow(), "columns");
    QTEST(sheet.RowsPerPage(), "rows");
    // Every page but the last is full, slot after slot.
    QCOMPARE(sheet.Pages().first().size(), sheet.ColumnsPerRow() * sheet.RowsPerPage());
}

void TestContactSheet::scaling()
{
    // 600 dots per inch over a screen of 96: 100 screen pixels are 625 printer pixels both ways.
    const PrintScale scale{600, 600, 96};
    QCOMPARE(scale.PrinterScaleX(100, false), 625);
    QCOMPARE(scale.PrinterScaleY(100, false), 625);
    QCOMPARE(scale.PrinterScaleX(100, true), 100);
    QCOMPARE(scale.PrinterScaleY(100, true), 100);
    // Halfway values go to the even neighbour: 1 x 48 / 96 = 0.5 -> 0, 3 x 48 / 96 = 1.5 -> 2.
    const PrintScale half{48, 48, 96};
    QCOMPARE(half.PrinterScaleX(1, false), 0);
    QCOMPARE(half.PrinterScaleX(3, false), 2);
    QCOMPARE(half.PrinterScaleY(5, false), 2);
}

void TestContactSheet::pageAnnouncements_data()
{
    QTest::addColumn<int>("thumbnails");
    QTest::addColumn<int>("perPage"); // one row of perPage columns
    QTest::addColumn<QList<int>>("announced"); // the page numbers told, each with the count
    QTest::addColumn<int>("count");
    QTest::newRow("5 at 2 a page") << 5 << 2 << QList<int>{1, 2, 3} << 3;
    QTest::newRow("6 at 2 a page") << 6 << 2 << QList<int>{1, 2, 3} << 3;
    QTest::newRow("4 at 6 a page") << 4 << 6 << QList<int>{1} << 1;
    QTest::newRow("empty storage") << 0 << 6 << QList<int>{1} << 1;
}

void TestContactSheet::pageAnnouncements()
{
    QFETCH(int, thumbnails);
    QFETCH(int, perPage);
    QFETCH(QList<int>, announced);
    QFETCH(int, count);
    MemorySource source;
    source.fill(thumbnails);
    ContactSheet sheet(source, table(100, perPage * 101 - 1, 100), PrintScale{});
    QList<int> pages;
    sheet.OnPageDrawed = [&](int page, int pageCount) {
        pages.append(page);
        QCOMPARE(pageCount, count);
    };
    QImage canvas(800, 200, QImage::Format_RGB32);
    QPainter painter(&canvas);
    int newPages = 0;
    // The empty grid passes ToIndex 0 - 1, which wraps round to nothing to print.
    QVERIFY(sheet.DrawPrintPages(nullptr, &painter, true, 0, quint32(thumbnails) - 1, [&] { ++newPages; }));
    QCOMPARE(pages, announced);
    QCOMPARE(newPages, count - 1);

    // A page printer keeps the pages that hold something: none for an empty storage.
    PagePrinter printer;
    printer.BeginDoc();
    QVERIFY(sheet.DrawPrintPages(&printer, nullptr, true, 0, quint32(thumbnails) - 1));
    printer.EndDoc();
    QCOMPARE(printer.PageCount(), thumbnails ? count : 0);
}

void TestContactSheet::onlySelectedTakesNoSlot()
{
    MemorySource source;
    source.fill(5);
    source.selected[1] = true;
    source.selected[3] = true;
    TPrintOptions options = table(100, 202, 100);
    options.PrintOnlySelected = true;
    ContactSheet sheet(source, options, PrintScale{});
    int announcedCount = 0;
    sheet.OnPageDrawed = [&](int, int pageCount) { announcedCount = pageCount; };
    QVERIFY(sheet.DrawPrintPages(nullptr, nullptr, true, 0, 4));
    // Thumbnail 1 takes the first slot and 3 the second; the count follows what prints.
    QCOMPARE(sheet.Pages(), (QList<QList<int>>{{1, 3}}));
    QCOMPARE(announcedCount, 1);
}

void TestContactSheet::rangeIsHonoured()
{
    MemorySource source;
    source.fill(10);
    ContactSheet sheet(source, table(100, 302, 100), PrintScale{});
    QVERIFY(sheet.DrawPrintPages(nullptr, nullptr, true, 2, 6));
    QCOMPARE(sheet.Pages(), (QList<QList<int>>{{2, 3, 4}, {5, 6}}));
    // A range past the records stops at the last record.
    QVERIFY(sheet.DrawPrintPages(nullptr, nullptr, true, 8, 40));
    QCOMPARE(sheet.Pages(), (QList<QList<int>>{{8, 9}}));
}

void TestContactSheet::cellThatCannotFit()
{
    MemorySource source;
    source.fill(3);
    PagePrinter printer;
    printer.BeginDoc();
    for (const TPrintOptions &options : {table(700, 600, 4000), table(500, 3000, 400), table(500, 3000, 4000, -500)}) {
        ContactSheet sheet(source, options, PrintScale{});
        int announced = 0;
        sheet.OnPageDrawed = [&](int, int) { ++announced; };
        QVERIFY(!sheet.DrawPrintPages(&printer, nullptr, false, 0, 2));
        QVERIFY(sheet.errorString().contains(u"ne tient pas"));
        QCOMPARE(announced, 0);
    }
    printer.EndDoc();
    QCOMPARE(printer.PageCount(), 0);

    // Nothing to print: one empty page, whatever the cell.
    MemorySource empty;
    ContactSheet sheet(empty, table(700, 600, 4000), PrintScale{});
    QVERIFY(sheet.DrawPrintPages(nullptr, nullptr, false, 0, quint32(0) - 1));
    QCOMPARE(sheet.Pages().size(), 1);
}

void TestContactSheet::indexListing()
{
    MemorySource source;
    source.add(PrintFixtures::record(QStringLiteral("/media/cd/trip/beach.jpg"), 10, 10, 5, QStringLiteral("HOLIDAY")));
    source.add(PrintFixtures::record(QStringLiteral("/data/x.png"), 10, 10, -1, QStringLiteral("VOL")));
    source.add(PrintFixtures::record(QStringLiteral("/data/y.png"), 10, 10, 3, QString()));
    source.selected = {true, false, false};
    TPrintOptions options = table(100, 1000, 1000);
    options.PrintIndex = true;
    options.PrintOnlySelected = true;
    PagePrinter printer;
    printer.SetTitle(QStringLiteral("Vacances"));
    printer.BeginDoc();
    ContactSheet sheet(source, options, PrintScale{});
    QVERIFY(sheet.DrawPrintPages(&printer, nullptr, false, 0, 0));
    printer.EndDoc();

    QCOMPARE(printer.PageCount(), 2);
    QCOMPARE(printer.PageTitle(0), QStringLiteral("Vacances"));
    // The index lists every record whatever the range and the selection.
    QCOMPARE(printer.PageTitle(1), QStringLiteral("Index : 3 fichiers"));
    QCOMPARE(ContactSheet::IndexLine(source.records.at(0)), QStringLiteral("beach.jpg /media/cd/trip/ CdRom HOLIDAY"));
    QCOMPARE(ContactSheet::IndexLine(source.records.at(1)), QStringLiteral("x.png /data/  VOL"));
    QCOMPARE(ContactSheet::IndexLine(source.records.at(2)), QStringLiteral("y.png /data/ Hard disk "));
    QCOMPARE(ContactSheet::DriveTypeName(7), QString());

    // Without a page printer there is no index.
    ContactSheet alone(source, options, PrintScale{});
    QImage canvas(200, 200, QImage::Format_RGB32);
    QPainter painter(&canvas);
    int newPages = 0;
    QVERIFY(alone.DrawPrintPages(nullptr, &painter, false, 0, 2, [&] { ++newPages; }));
    QCOMPARE(newPages, 0);
}

void TestContactSheet::captionFont()
{
    QCOMPARE(ContactSheet::CaptionFont(99).family(), QStringLiteral("SmallFonts"));
    QCOMPARE(ContactSheet::CaptionFont(99).pointSize(), 6);
    QCOMPARE(ContactSheet::CaptionFont(100).family(), QStringLiteral("Arial"));
    QCOMPARE(ContactSheet::CaptionFont(100).pointSize(), 8);
}

void TestContactSheet::pictureSizes()
{
    // 625 x 625 cells at 600 dots per inch over 96: an 80 x 60 image is
    // stretched to 500 x 375 centred on the whole cell; a 1600 x 1200 one is
    // fitted into the picture box with its proportions.
    MemorySource source;
    source.add(PrintFixtures::record(QStringLiteral("/p/small.jpg"), 80, 60), PrintFixtures::plain({80, 60}, Qt::red));
    source.add(PrintFixtures::record(QStringLiteral("/p/large.jpg"), 1600, 1200),
               PrintFixtures::plain({100, 75}, Qt::red));
    source.add(
        PrintFixtures::record(QStringLiteral("/p/broken.jpg"), 80, 60, 3, QString(), QStringLiteral("InvalidFile")),
        PrintFixtures::plain({80, 60}, Qt::red));
    const TPrintOptions options = table(625, 625, 625);
    ContactSheet sheet(source, options, PrintScale{600, 600, 96});
    QVERIFY(sheet.DrawPrintPages(nullptr, nullptr, false, 0, 2)); // sets the caption height
    const int textHeight = sheet.PrintOptions().PrintTextHeight;
    QVERIFY(textHeight > 0);

    const QRect cell(10, 10, 625, 625);
    const auto draw = [&](int index) {
        QImage canvas(660, 660, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setFont(ContactSheet::CaptionFont(100));
        sheet.DrawPrintCell(painter, false, cell, index);
        painter.end();
        return canvas;
    };
    QCOMPARE(colouredBox(draw(0)), QRect(10 + 62, 10 + 125, 500, 375));

    const QRect box(cell.left(), cell.top(), cell.width(), cell.height() - textHeight - 2);
    const QRect fitted = colouredBox(draw(1));
    QCOMPARE(fitted, StgThumbGrd::FitRect(box.left(), box.top(), box.width(), box.height(), 100, 75));
    QVERIFY(box.contains(fitted));
    QVERIFY(std::abs(fitted.width() * 3 - fitted.height() * 4) <= 4 * 3); // a whole percentage of 100 x 75

    // An "InvalidFile" record prints its caption alone, and an index past the records nothing.
    QVERIFY(colouredBox(draw(2)).isEmpty());
    const QImage past = draw(3);
    QCOMPARE(past.pixel(300, 300), qRgb(255, 255, 255));
    QCOMPARE(leftmostDark(past, 0, 659), -1);
}

void TestContactSheet::captions()
{
    MemorySource source;
    source.add(PrintFixtures::record(QStringLiteral("/p/a.jpg"), 80, 60));
    source.add(PrintFixtures::record(QStringLiteral("/p/a_caption_much_wider_than_its_cell_of_a_hundred.jpg"), 80, 60));
    ContactSheet sheet(source, table(100, 100, 100), PrintScale{96, 96, 96});
    QVERIFY(sheet.DrawPrintPages(nullptr, nullptr, true, 0, 1));
    const int textHeight = sheet.PrintOptions().PrintTextHeight;
    const QRect cell(50, 20, 100, 100);
    const auto draw = [&](int index) {
        QImage canvas(250, 140, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        QFont font = ContactSheet::CaptionFont(100);
        font.setPixelSize(11);
        painter.setFont(font);
        sheet.DrawPrintCell(painter, true, cell, index);
        return canvas;
    };
    const int stripTop = cell.bottom() + 1 - textHeight - 2;
    // A short caption is centred in the strip; a long one starts at the cell's left edge and is clipped to it.
    const QImage shortCaption = draw(0);
    const int shortLeft = leftmostDark(shortCaption, stripTop, cell.bottom());
    QVERIFY2(shortLeft > cell.left() + 30, qPrintable(QString::number(shortLeft)));
    const QImage longCaption = draw(1);
    QVERIFY(leftmostDark(longCaption, stripTop, cell.bottom()) <= cell.left() + 2);
    for (int y = 0; y < longCaption.height(); ++y) {
        for (int x = cell.right() + 1; x < longCaption.width(); ++x)
            QVERIFY(qGray(longCaption.pixel(x, y)) > 128);
    }
}

QTEST_MAIN(TestContactSheet)
#include "tst_contactsheet.moc"
