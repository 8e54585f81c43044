/*
 * Plans a contact sheet as lists of record indexes, one list per page, then draws each as a table
 * of pictures with captions. BuildPrintPages() prepares the page printer, converts the grid's look
 * to printer pixels and runs a ContactSheet on the result. DrawPrintPages() settles rows, columns,
 * pages and caption height before any drawing, because drawPage() and DrawPrintCell() depend on
 * all of them. With a page printer, the drawing is deferred to callbacks that share a copy of the
 * sheet but still read records and pictures from the original source.
 */
#include "printing/contactsheet.h"

#include "printing/pageprinter.h"
#include "thumbs/stgthumbgeometry.h"
#include "thumbs/thumbpicture.h"
#include "util/pathparts.h"

#include <QFontMetrics>
#include <QPainter>

#include <climits>
#include <cmath>
#include <memory>

namespace
{
using PathParts::fileNamePart;
using PathParts::folderPart;
} // namespace

ContactSheet::ContactSheet(const ThumbPrintSource &source, const TPrintOptions &options, const PrintScale &scale)
    : m_source(source), m_options(options), m_scale(scale)
{
}

QFont ContactSheet::CaptionFont(int thumbWidth)
{
    QFont font;
    if (thumbWidth < 100) {
        font.setFamily(QStringLiteral("SmallFonts"));
        font.setPointSize(6);
    } else {
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSize(8);
    }
    return font;
}

// At 600 pixels per inch, 8 points give 8 * 600 / 72 = 66.7, rounded to 67 pixels. The minimum of
// 1 is there because QFont does not accept a pixel size of zero. The face is chosen by the grid's
// thumbnail width, not by the width in printer pixels.
QFont ContactSheet::printerCaptionFont(int resolution) const
{
    QFont font = CaptionFont(m_source.Look().ThumbWidth);
    // Points on the canvas's own resolution, so that a page drawn on a
    // picture of any resolution keeps its proportions.
    font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * resolution / 72.0))));
    return font;
}

QString ContactSheet::DriveTypeName(qint64 driveType)
{
    switch (driveType) {
    case 0:
        return QStringLiteral("Disk unknown");
    case 1:
        return QStringLiteral("Disk do not exists");
    case 2:
        return QStringLiteral("Removable disk");
    case 3:
        return QStringLiteral("Hard disk");
    case 4:
        return QStringLiteral("Disk network");
    case 5:
        return QStringLiteral("CdRom");
    case 6:
        return QStringLiteral("Ram disk");
    default:
        return QString();
    }
}

QString ContactSheet::IndexTitle(int recordCount)
{
    return QStringLiteral("Index : %1 fichiers").arg(recordCount);
}

QString ContactSheet::IndexLine(const ThumbRecord &record)
{
    const QString path = record.imagePath();
    bool ok = false;
    const qint64 driveType = record.driveType(&ok);
    // An unreadable drive type and an unknown number both give an empty text. The separators
    // remain, so the line then has two spaces before the volume name.
    const QString drive = ok ? DriveTypeName(driveType) : QString();
    return fileNamePart(path) + u' ' + folderPart(path) + u' ' + drive + u' ' + record.field(ThumbRecord::VolumeName);
}

bool ContactSheet::DrawPrintPages(PagePrinter *pagePrinter, QPainter *Canvas, bool ScreenUnits, quint32 FromIndex,
                                  quint32 ToIndex, const std::function<void()> &newPage)
{
    // Results of an earlier call are dropped first, so Pages() and errorString() describe this
    // call even when it fails.
    m_error.clear();
    m_pages.clear();
    const PrintGeometry::TableFit fit = PrintGeometry::FitTable(m_options);
    m_rows = fit.rows;
    m_ncols = PrintGeometry::ColumnsPerRow(m_options, m_source.Look().ColCount, fit);

    // The thumbnails that take a slot: the range, clipped to the records,
    // less the unselected ones when only the selection prints.
    const quint32 end = std::min<quint32>(ToIndex + 1, quint32(std::max(0, m_source.RecordCount())));
    QList<int> printed;
    for (quint32 index = FromIndex; index < end; ++index) {
        if (!m_options.PrintOnlySelected || m_source.Selected(int(index)))
            printed.append(int(index));
    }
    // The product is taken in 64 bits so that it cannot overflow, and is zero when not even one
    // row or column fits. An empty list of thumbnails is not refused, whatever the cell size.
    const qint64 perPage = qint64(m_rows) * m_ncols;
    if (!printed.isEmpty() && perPage <= 0) {
        m_error = tr("Une vignette de %1 × %2 points ne tient pas dans la page (surface imprimable %3 × %4)")
                      .arg(m_options.PrintThumbWidth)
                      .arg(m_options.PrintThumbHeight)
                      .arg(m_options.PrintTableWidth)
                      .arg(m_options.PrintTableHeight);
        return false;
    }
    const int pageCount = PrintGeometry::PageCount(printed.size(), perPage);
    // With 3 rows of 4 columns and 25 thumbnails, the slices start at 0, 12 and 24, and mid() cuts
    // the last one to a single index.
    for (int page = 0; page < pageCount; ++page)
        m_pages.append(printed.mid(qsizetype(page * perPage), qsizetype(perPage)));

    const int resolution = ScreenUnits ? m_scale.screenPpi : m_scale.printerDpiY;
    // Each cell reserves this height for its caption, so it is measured at the drawing resolution
    // and before the sheet is copied below.
    m_options.PrintTextHeight = QFontMetrics(printerCaptionFont(resolution)).height();

    // Pages kept by the page printer are drawn later from this copy of the
    // sheet; the source itself is shared by reference.
    std::shared_ptr<const ContactSheet> kept;
    // Copied only now, when pages, columns and text height are final. All page callbacks share
    // this one copy, which lives as long as any of them and is unaffected by later calls on this
    // sheet.
    if (pagePrinter)
        kept = std::make_shared<const ContactSheet>(*this);
    for (int page = 0; page < pageCount; ++page) {
        if (OnPageDrawed)
            OnPageDrawed(page + 1, pageCount);
        if (pagePrinter) {
            // The first table goes on the page already open; only later ones start a new page. The
            // canvas branch follows the same rule.
            if (page > 0)
                pagePrinter->NewPage();
            if (!m_pages.at(page).isEmpty()) {
                pagePrinter->Draw(
                    [kept, page, ScreenUnits](QPainter &painter) { kept->drawPage(painter, page, ScreenUnits); });
            }
        } else if (Canvas) {
            if (page > 0 && newPage)
                newPage();
            drawPage(*Canvas, page, ScreenUnits);
        }
    }

    if (m_options.PrintIndex && pagePrinter) {
        // The count comes from the source, so neither the range nor PrintOnlySelected shortens the
        // listing.
        const int count = m_source.RecordCount();
        pagePrinter->SetTitle(IndexTitle(count));
        pagePrinter->NewPage();
        for (int index = 0; index < count; ++index)
            pagePrinter->WriteLine(IndexLine(m_source.Record(index)));
    }
    return true;
}

void ContactSheet::drawPage(QPainter &canvas, int page, bool screenUnits) const
{
    const int resolution = screenUnits ? m_scale.screenPpi : m_scale.printerDpiY;
    canvas.setFont(printerCaptionFont(resolution));
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    const int W = m_options.PrintThumbWidth;
    const int H = m_options.PrintThumbHeight;
    const int I = m_options.PrintThumbInterval;
    const QList<int> &indexes = m_pages.at(page);
    for (qsizetype slot = 0; slot < indexes.size(); ++slot) {
        // Slots fill row by row. With 4 columns, slot 5 is row 1, column 1; for W = 200 and I = 3
        // its left edge is PrintX + 204.
        const int row = int(slot / m_ncols);
        const int col = int(slot % m_ncols);
        const QRect cell(m_options.PrintX + col * (W + I + 1), m_options.PrintY + row * (H + I + 1), W, H);
        DrawPrintCell(canvas, screenUnits, cell, indexes.at(slot));
    }
}

void ContactSheet::DrawPrintCell(QPainter &Canvas, bool ScreenUnits, const QRect &Rect, int Index) const
{
    // A kept page may be drawn after the source has lost records, so the planned index is checked
    // again.
    if (Index < 0 || Index >= m_source.RecordCount())
        return;
    const ThumbRecord record = m_source.Record(Index);
    const int textHeight = m_options.PrintTextHeight;
    // The bottom of the cell is set aside for the caption: a cell 200 high with text 20 high
    // leaves 178 for the box and 22 for the strip.
    const QRect box(Rect.left(), Rect.top(), Rect.width(), Rect.height() - (textHeight + 2));

    const QImage picture = m_source.Picture(Index);
    bool widthOk = false;
    bool heightOk = false;
    const qint64 imageWidth = record.imageWidth(&widthOk);
    const qint64 imageHeight = record.imageHeight(&heightOk);
    // A record whose sizes cannot be read prints its caption alone.
    if (!picture.isNull() && record.streamName() != ThumbRecord::invalidFileName() && widthOk && heightOk
        && imageWidth > 0 && imageHeight > 0 && imageWidth <= INT_MAX && imageHeight <= INT_MAX) {
        // The printed size comes from the image dimensions in the record, not from the stored
        // thumbnail, whose own size only supplies the proportions when the image has to be shrunk.
        const int w = PrinterScaleX(int(imageWidth), ScreenUnits);
        const int h = PrinterScaleY(int(imageHeight), ScreenUnits);
        QRect destination;
        // An image larger than the cell in either direction is fitted into the box; a smaller one
        // is not enlarged. In a cell 200 wide, an image 80 wide starts 100 - 40 = 60 from the
        // left.
        if (w > Rect.width() || h > Rect.height()) {
            destination = StgThumbGrd::FitRect(box.left(), box.top(), box.width(), box.height(), picture.width(),
                                               picture.height());
        } else {
            // Centred on the whole cell height, as the screen centres a picture in its cell.
            destination = QRect(int(std::trunc(box.left() + Rect.width() * 0.5 - w * 0.5)),
                                int(std::trunc(box.top() + Rect.height() * 0.5 - h * 0.5)), w, h);
        }
        Canvas.drawImage(destination, ThumbPicture::forPainting(picture, m_source.Look().DrawTransparent));
    }

    const QRect strip(Rect.left(), box.top() + box.height(), Rect.width(), textHeight + 2);
    const QString caption = fileNamePart(record.imagePath());
    const QFontMetrics metrics(Canvas.font());
    const int textWidth = metrics.horizontalAdvance(caption);
    // The pen and the clip belong to this caption alone; without save() and restore() a clip set
    // here would hide the cells drawn next.
    Canvas.save();
    Canvas.setPen(Qt::black);
    int x = strip.left();
    // A name too long for the strip starts at its left edge and is cut on the right, so its
    // beginning stays readable. In a strip 200 wide, a name 120 wide starts at 40.
    if (textWidth > strip.width())
        Canvas.setClipRect(strip, Qt::IntersectClip);
    else
        x = int(std::trunc(strip.left() + strip.width() * 0.5 - textWidth * 0.5));
    // drawText() places the baseline at this point, hence the ascent added to the top of the
    // strip.
    Canvas.drawText(QPoint(x, strip.top() + metrics.ascent()), caption);
    Canvas.restore();
}

// options is both input and output: its title and print choices are used, while its geometry and
// range are overwritten. The header is set up and Refresh() called before the printable area and
// header height are read.
bool BuildPrintPages(const ThumbPrintSource &source, TPrintOptions &options, PagePrinter &pagePrinter, int screenPpi,
                     const std::function<void(int page, int count)> &onPageDrawed, QString *error)
{
    pagePrinter.SetMeasureUnit(TMeasureUnit::muMillimeters);
    pagePrinter.SetTitle(options.PageTitle.isEmpty() ? source.StorageFileName() : options.PageTitle);
    QFont titleFont = pagePrinter.HeaderFont();
    titleFont.setPointSize(12);
    pagePrinter.SetHeaderFont(titleFont);
    pagePrinter.SetHeaderColor(Qt::blue);
    pagePrinter.Refresh();

    const PrintScale scale{pagePrinter.Resolution(), pagePrinter.Resolution(), screenPpi};
    const ThumbPrintLook look = source.Look();
    const QRect area = pagePrinter.PrintableRect();
    options.PrintX = area.left();
    options.PrintY = area.top();
    options.PrintThumbWidth = scale.PrinterScaleX(look.ThumbWidth, false);
    options.PrintThumbHeight = scale.PrinterScaleY(look.ThumbHeight, false);
    options.PrintThumbInterval = scale.PrinterScaleY(look.GridLineWidth, false);
    options.PrintTableWidth = area.width();
    options.PrintTableHeight = area.height();
    options.PageWidth = pagePrinter.PagePixels().width();
    options.PageHeight = pagePrinter.PagePixels().height();
    options.HeaderHeight = pagePrinter.HeaderHeight();
    options.FooterHeight = pagePrinter.FooterHeight();
    options.FromIndex = 0;
    // With no records the subtraction wraps to 4294967295, which DrawPrintPages() takes as an
    // empty range.
    options.ToIndex = quint32(source.RecordCount()) - 1;

    // The sheet is local, but pages kept by the printer hold their own copy. That copy still
    // refers to source, which must outlive them.
    ContactSheet sheet(source, options, scale);
    sheet.OnPageDrawed = onPageDrawed;
    pagePrinter.BeginDoc();
    const bool drawn = sheet.DrawPrintPages(&pagePrinter, nullptr, false, options.FromIndex, options.ToIndex);
    if (!drawn)
        pagePrinter.BeginDoc(); // nothing of a refused print is kept
    pagePrinter.EndDoc();
    // The sheet worked on its own copy of the options, so the measured text height has to be
    // brought back to the caller.
    options.PrintTextHeight = sheet.PrintOptions().PrintTextHeight;
    if (!drawn && error)
        *error = sheet.errorString();
    return drawn;
}
