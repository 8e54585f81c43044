// The print preview of a large storage: 10 000 thumbnails at 20 a page
// (500 pages). Measures the laying out of every page, the drawing of the
// first page in the preview window, turning to the last page, and the
// process's memory; with --pdf, the printing of every page to a PDF file.
// Run a Release build:
//   build/bench/bench_printpreview [--count N] [--pdf OUT.pdf] [--keep DIR]
// Aims: first page shown under 200 ms, peak memory under 200 MB.

#include "bench_gridfixture.h"

#include "printing/contactsheet.h"
#include "printing/pageprinter.h"
#include "printing/widgets/pageprintpreview.h"
#include "printing/widgets/previewview.h"
#include "thumbs/thumbstorage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
// Resident memory comes from the second field of statm, which counts pages, so it is multiplied by
// the page size: 25 000 pages of 4096 bytes give 102.4 MB (millions of bytes, not MiB). A file
// that cannot be opened gives 0, as does a missing or unreadable field.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return double(fields.value(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1e6;
    }
    return 0;
}

double peakMegabytes()
{
    // Linux reports ru_maxrss in units of 1024 bytes, hence the factor. It is a high-water mark
    // for the whole life of the process and never falls.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024 / 1e6;
}

const char *verdict(bool ok)
{
    return ok ? "met" : "MISSED";
}
} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QApplication is constructed, since that is when Qt picks its platform
    // plugin. A value already in the environment wins, so the bench can still be run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int count = 10000;
    QString pdf;
    QString keep;
    // Stops one short of the end because each option reads the argument after it; an option given
    // last without a value is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--count"))
            count = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--pdf"))
            pdf = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--keep"))
            keep = args.at(i + 1);
    }
    QTemporaryDir temporary;
    const QString folder = keep.isEmpty() ? temporary.path() : keep;
    const QString path = folder + QStringLiteral("/bench_print.lta");
    // A storage kept from an earlier run is used as it stands, so --count shapes the contents only
    // when the file is made here.
    if (!QFile::exists(path)) {
        BenchGridFixture::Options options;
        options.count = count;
        QString error;
        if (!BenchGridFixture::writeStorage(path, options, &error)) {
            std::fprintf(stderr, "bench_printpreview: %s\n", qPrintable(error));
            return 1;
        }
    }
    // Taken after any writing of the storage and before it is opened, so the later resident figure
    // can be compared with it.
    const double baseline = residentMegabytes();

    ThumbStorage storage;
    if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly)) {
        std::fprintf(stderr, "bench_printpreview: %s\n", qPrintable(storage.errorString()));
        return 1;
    }
    // 145-pixel cells on A4 with margins of an inch: 4 columns of 5 rows.
    ThumbPrintLook look;
    look.ThumbWidth = 145;
    look.ThumbHeight = 145;
    StoragePrintSource source(storage, look);

    QElapsedTimer clock;
    // Started before the form is built, so its construction counts towards the first page.
    clock.start();
    TPagePrintPreviewForm form;
    TPrintOptions options;
    QString error;
    if (!BuildPrintPages(source, options, form.Prn(), 96, {}, &error)) {
        std::fprintf(stderr, "bench_printpreview: %s\n", qPrintable(error));
        return 1;
    }
    // A split time: the clock runs on, so firstPage below includes the laying out.
    const double laidOut = double(clock.nsecsElapsed()) / 1e6;
    form.pagesChanged();
    form.show();
    QApplication::processEvents();
    // repaint() draws before it returns, whereas update() would only queue the drawing and leave
    // it out of the time.
    form.PrnView->viewport()->repaint();
    const double firstPage = double(clock.nsecsElapsed()) / 1e6;
    const double afterFirst = residentMegabytes();
    // Zoom and image size are read now because the steps below change the page and the zoom.
    const int fitZoom = form.State().ZoomPercent();
    const QSize firstSize = form.PrnView->pageImage().size();

    clock.restart();
    form.State().SetCurrentPage(form.Prn().PageCount());
    form.PrnView->refresh();
    form.PrnView->viewport()->repaint();
    const double lastPage = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    // The last page is still current, so this times a change of zoom alone.
    form.State().ChooseZoom(2); // 100 %
    form.PrnView->refresh();
    form.PrnView->viewport()->repaint();
    const double fullSize = double(clock.nsecsElapsed()) / 1e6;

    ContactSheet sheet(source, options, PrintScale{form.Prn().Resolution(), form.Prn().Resolution(), 96});
    // This sheet serves only the columns and rows in the summary, outside every timing.
    static_cast<void>(sheet.DrawPrintPages(nullptr, nullptr, false, options.FromIndex, options.ToIndex));
    std::printf("%d thumbnails, %d pages (%d x %d a page at %d dpi); pages drawn %dx%d on screen\n", count,
                form.Prn().PageCount(), sheet.ColumnsPerRow(), sheet.RowsPerPage(), form.Prn().Resolution(),
                firstSize.width(), firstSize.height());
    std::printf("laying out every page: %.1f ms\n", laidOut);
    std::printf("first page shown (fit all, %d %%): %.1f ms   (aim < 200 ms: %s)\n", fitZoom, firstPage,
                verdict(firstPage < 200));
    std::printf("turning to the last page: %.1f ms; the same page at 100 %%: %.1f ms\n", lastPage, fullSize);

    if (!pdf.isEmpty()) {
        clock.restart();
        QPdfWriter writer(pdf);
        writer.setResolution(form.Prn().Resolution());
        form.Prn().SetUpDevice(writer);
        if (form.Prn().Print(writer) != PagePrinter::PrintResult::Printed) {
            std::fprintf(stderr, "bench_printpreview: %s\n", qPrintable(form.Prn().errorString()));
            return 1;
        }
        std::printf("printing every page to PDF: %.1f s (%.1f MB)\n", double(clock.nsecsElapsed()) / 1e9,
                    double(QFile(pdf).size()) / 1e6);
    }
    // Read last, so with --pdf the peak also covers the printing.
    const double peak = peakMegabytes();
    std::printf("memory: resident %.1f MB before, %.1f MB with the first page shown; peak %.1f MB   "
                "(aim < 200 MB: %s)\n",
                baseline, afterFirst, peak, verdict(peak < 200));
    // A missed aim shows only in the text; the exit status is 1 just for failures to write, open,
    // lay out or print.
    return 0;
}
