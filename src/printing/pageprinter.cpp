/*
 * Keeps page settings and a document of pages, and lays both out in pixels at its own resolution,
 * which Print() scales to the device. Refresh() measures the header and footer heights that
 * PrintableRect() and the drawing rely on, so it has to follow a change of font. BeginDoc() starts
 * a document, Draw(), WriteLine() and NewPage() fill it, EndDoc() drops blank pages, and
 * DrawPage() replays a page through a painter. Text lines hold no positions: they are placed by
 * the settings in force when they are drawn.
 */
#include "printing/pageprinter.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace
{
// The pixel sizes of the settings are those of the screen they were chosen on.
constexpr double SettingsScreenPpi = 96.0;
// The rules under the header and over the footer sit this far from the text, in inches.
constexpr double BorderOffset = 0.0625;
constexpr double MillimetresPerInch = 25.4;

const QString settingsGroup = QStringLiteral("TPagePrintPreviewForm");

QString key(const char *name)
{
    return QStringLiteral("Prn.") + QLatin1String(name);
}

// The paper of the settings' group: by its name, else by its size in
// points; an unknown name or a size out of reason keeps fallback.
QPageSize storedPageSize(const QSettings &settings, const QPageSize &fallback)
{
    const QString name = settings.value(key("PaperSize")).toString();
    // SaveSettings() writes an empty name for a custom paper; that, and a name no id matches, both
    // go on to the size in points.
    if (!name.isEmpty()) {
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
            if (QPageSize::key(QPageSize::PageSizeId(id)) == name)
                return QPageSize(QPageSize::PageSizeId(id));
        }
    }
    bool okWidth = false;
    bool okHeight = false;
    const int width = settings.value(key("PaperWidth")).toInt(&okWidth);
    const int height = settings.value(key("PaperHeight")).toInt(&okHeight);
    // Between a stamp (72 pt) and a poster of two metres (5670 pt).
    const auto reasonable = [](int points) { return points >= 72 && points <= 5670; };
    // ExactMatch keeps a size as it was stored: 594 x 842 points stays custom, where fuzzy
    // matching could turn it into A4, 595 x 842.
    if (okWidth && okHeight && reasonable(width) && reasonable(height))
        return QPageSize(QSize(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch);
    return fallback;
}
} // namespace

PagePrinter::PagePrinter()
{
    m_headerFont.setFamily(QStringLiteral("Arial"));
    m_headerFont.setPixelSize(21);
    m_headerFont.setBold(true);
    m_headerFont.setItalic(true);
    m_headerFont.setUnderline(true);
    m_footerFont.setFamily(QStringLiteral("Courier New"));
    m_footerFont.setPixelSize(13);
    Refresh();
}

// Inches to millimetres turns 1 into 25.4, and the way back turns 12.7 into 0.5. Without the early
// return, setting the same unit twice would scale the margins again.
void PagePrinter::SetMeasureUnit(TMeasureUnit unit)
{
    if (unit == m_unit)
        return;
    const double factor = unit == TMeasureUnit::muMillimeters ? MillimetresPerInch : 1.0 / MillimetresPerInch;
    for (double &margin : m_margins)
        margin *= factor;
    m_unit = unit;
}

void PagePrinter::SetResolution(int dotsPerInch)
{
    // At least 1, because Print() divides by the resolution.
    m_resolution = std::max(1, dotsPerInch);
    Refresh();
}

// Each height is the scaled font's height plus an offset on either side of the rule. At 300 dots
// per inch an offset is 18.75, rounded to 19, so 38 pixels are added. Margins and paper play no
// part; PrintableRect() reads them afresh.
void PagePrinter::Refresh()
{
    const int offset = int(std::lround(BorderOffset * m_resolution));
    m_headerHeight = QFontMetrics(PrinterFont(m_headerFont)).height() + 2 * offset;
    m_footerHeight = QFontMetrics(PrinterFont(m_footerFont)).height() + 2 * offset;
}

void PagePrinter::SetPageSize(const QPageSize &size)
{
    if (size.isValid())
        m_pageSize = size;
}

QPageSize PagePrinter::DefaultPageSize(const QLocale &locale)
{
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

QSize PagePrinter::PagePixels() const
{
    // The stored paper is never turned; landscape swaps the sides here, so Letter at 300 dots per
    // inch becomes 3300 x 2550.
    QSize size = m_pageSize.sizePixels(m_resolution);
    if (m_orientation == TPrinterOrientation::poLandscape)
        size.transpose();
    return size;
}

double PagePrinter::UnitToPixels(double value) const
{
    const double inches = m_unit == TMeasureUnit::muInches ? value : value / MillimetresPerInch;
    return inches * m_resolution;
}

// For portrait Letter at 300 dots per inch with 1 inch margins, left is 300, width is 2550 - 600 =
// 1950, and height is 3300 - 600 = 2700 less the header and footer heights.
QRect PagePrinter::PrintableRect() const
{
    const QSize page = PagePixels();
    const int left = int(std::lround(UnitToPixels(MarginLeft())));
    const int top = int(std::lround(UnitToPixels(MarginTop()))) + m_headerHeight;
    const int width = int(std::lround(page.width() - UnitToPixels(MarginLeft()) - UnitToPixels(MarginRight())));
    const int height = int(std::lround(page.height() - UnitToPixels(MarginTop()) - UnitToPixels(MarginBottom())))
        - m_headerHeight - m_footerHeight;
    return QRect(left, top, width, height);
}

// Pixel sizes scale from 96 per inch, point sizes from 72: at 300 dots per inch a 21 pixel font
// becomes 65.6, rounded to 66, and a 10 point font 41.7, rounded to 42. A font set in points
// reports a pixelSize() of -1 and so takes the second branch.
QFont PagePrinter::PrinterFont(const QFont &font) const
{
    QFont scaled = font;
    if (font.pixelSize() > 0)
        scaled.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * m_resolution / SettingsScreenPpi))));
    else
        scaled.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * m_resolution / 72.0))));
    return scaled;
}

QFont PagePrinter::LineFont() const
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    return PrinterFont(font);
}

void PagePrinter::BeginDoc()
{
    Refresh();
    m_pages.clear();
    // The page takes the title now, so SetTitle() has to be called before the page it is meant for
    // begins.
    m_pages.append(Page{m_title, {}, {}});
    m_printing = true;
    m_documentTime = QDateTime::currentDateTime();
}

// Page numbers come from the index, so dropping a blank page renumbers those after it. If nothing
// was drawn or written, no page is left and Print() fails.
void PagePrinter::EndDoc()
{
    m_pages.removeIf([](const Page &page) { return page.drawings.isEmpty() && page.lines.isEmpty(); });
    m_printing = false;
}

void PagePrinter::NewPage()
{
    m_pages.append(Page{m_title, {}, {}});
}

void PagePrinter::Draw(const PageDrawing &drawing)
{
    if (m_pages.isEmpty())
        NewPage();
    m_pages.last().drawings.append(drawing);
}

// Counts whole lines: 2500 pixels at 47 a line hold 53. The minimum of 1 lets a page too small for
// a line still take one. DrawPage() has to use the same line height.
int PagePrinter::linesPerPage() const
{
    const int lineHeight = std::max(1, QFontMetrics(LineFont()).height());
    return std::max(1, PrintableRect().height() / lineHeight);
}

// Only text lines count towards a full page; drawing steps neither push the text down nor bring on
// a new page.
void PagePrinter::WriteLine(const QString &line)
{
    if (m_pages.isEmpty() || m_pages.last().lines.size() >= linesPerPage())
        NewPage();
    m_pages.last().lines.append(line);
}

QString PagePrinter::PageTitle(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index).title : QString();
}

void PagePrinter::drawHeaderFooter(QPainter &painter, int index) const
{
    const QSize page = PagePixels();
    const int offset = int(std::lround(BorderOffset * m_resolution));
    const int left = int(std::lround(UnitToPixels(MarginLeft())));
    const int right = page.width() - int(std::lround(UnitToPixels(MarginRight())));
    const int top = int(std::lround(UnitToPixels(MarginTop())));
    const int bottom = page.height() - int(std::lround(UnitToPixels(MarginBottom())));
    QPen rule(Qt::black);
    rule.setWidth(std::max(1, m_resolution / 150));

    const QRect header(left, top, right - left, m_headerHeight - offset);
    painter.setFont(PrinterFont(m_headerFont));
    painter.setPen(m_headerColor);
    painter.drawText(header, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_pages.at(index).title);
    painter.setPen(rule);
    painter.drawLine(left, top + m_headerHeight - offset, right, top + m_headerHeight - offset);

    // The footer ends at the bottom margin. Below its top come one offset, the rule, another
    // offset and the text, whose box is exactly the font's height.
    const QRect footer(left, bottom - m_footerHeight + 2 * offset, right - left, m_footerHeight - 2 * offset);
    painter.drawLine(left, bottom - m_footerHeight + offset, right, bottom - m_footerHeight + offset);
    painter.setFont(PrinterFont(m_footerFont));
    painter.setPen(Qt::black);
    const QLocale locale;
    const QString stamp = locale.toString(m_documentTime.date(), QLocale::ShortFormat) + u' '
        + locale.toString(m_documentTime.time(), QLocale::ShortFormat);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, stamp);
    // The number is the place in the document, so a print starting at page 3 shows "Page 3" first.
    painter.drawText(footer, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, tr("Page %1").arg(index + 1));
}

void PagePrinter::DrawPage(QPainter &painter, int index) const
{
    if (index < 0 || index >= m_pages.size())
        return;
    const Page &page = m_pages.at(index);
    // Each part is drawn between save and restore, so a pen, clip or transform set by one drawing
    // step does not reach the next.
    painter.save();
    drawHeaderFooter(painter, index);
    painter.restore();
    for (const PageDrawing &drawing : page.drawings) {
        painter.save();
        drawing(painter);
        painter.restore();
    }
    if (!page.lines.isEmpty()) {
        painter.save();
        const QFont font = LineFont();
        const QFontMetrics metrics(font);
        const QRect area = PrintableRect();
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Lines were counted when written; if the printable area has shrunk since, the clip keeps
        // the surplus out of the footer.
        painter.setClipRect(area);
        int y = area.top();
        for (const QString &line : page.lines) {
            painter.drawText(QRect(area.left(), y, area.width(), metrics.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
            y += metrics.height();
        }
        painter.restore();
    }
}

void PagePrinter::SetUpDevice(QPagedPaintDevice &device) const
{
    const QPageLayout::Orientation orientation
        = m_orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The device gets zero margins because DrawPage() applies the margins itself. The orientation
    // turns the paper, so the size is passed unturned.
    device.setPageLayout(QPageLayout(m_pageSize, orientation, QMarginsF(0, 0, 0, 0)));
}

PagePrinter::PrintResult PagePrinter::Print(QPagedPaintDevice &device,
                                            const std::function<bool(int done, int total)> &progress, int first,
                                            int last) const
{
    m_error.clear();
    // With 5 pages, first 3 and last 0 print pages 3 to 5. An empty document leaves last at 0,
    // below first, and fails.
    if (last <= 0 || last > PageCount())
        last = PageCount();
    first = std::max(1, first);
    if (first > last) {
        m_error = tr("Il n'y a aucune page à imprimer");
        return PrintResult::Failed;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        m_error = tr("L'impression ne peut pas commencer");
        return PrintResult::Failed;
    }
    // Our pixels to the device's: the paper's corner is the origin of both.
    // Another paper than the layout's gets the page scaled to fit it, centred.
    const double scaleX = double(device.logicalDpiX()) / m_resolution;
    const double scaleY = double(device.logicalDpiY()) / m_resolution;
    const QSizeF layout(PagePixels().width() * scaleX, PagePixels().height() * scaleY);
    const QSizeF paper = device.pageLayout().fullRectPixels(device.logicalDpiX()).size();
    // Portrait Letter on A4 at 600 dots per inch is 5100 x 6600 against about 4958 x 7017, so fit
    // is 0.972 and the page moves down about 300 pixels.
    const double fit = std::min(paper.width() / layout.width(), paper.height() / layout.height());
    // The width is compared too, because fit is 1 when the heights agree and the paper is merely
    // wider, and the page must still be centred.
    if (std::abs(fit - 1.0) > 0.01 || std::abs(paper.width() - layout.width()) > 0.01 * paper.width()) {
        painter.translate((paper.width() - layout.width() * fit) / 2, (paper.height() - layout.height() * fit) / 2);
        painter.scale(fit, fit);
    }
    // QPainter applies the latest transform first: layout pixels become device pixels here, and
    // are then fitted and shifted.
    painter.scale(scaleX, scaleY);
    const int total = last - first + 1;
    for (int page = first; page <= last; ++page) {
        // Asked before newPage(), so cancelling does not begin another sheet; the error text stays
        // empty.
        if (progress && !progress(page - first, total)) {
            painter.end();
            return PrintResult::Cancelled;
        }
        if (page > first && !device.newPage()) {
            m_error = tr("Une nouvelle page ne peut pas commencer");
            painter.end();
            return PrintResult::Failed;
        }
        DrawPage(painter, page - 1);
    }
    if (progress)
        progress(total, total);
    if (!painter.end()) {
        m_error = tr("L'impression n'a pas pu être terminée");
        return PrintResult::Failed;
    }
    return PrintResult::Printed;
}

// Margins are stored as numbers in the current unit, so they mean nothing without the MeasureUnit
// value saved beside them.
void PagePrinter::SaveSettings(QSettings &settings) const
{
    settings.beginGroup(settingsGroup);
    settings.setValue(key("Collate"), m_collate);
    settings.setValue(key("HeaderFont"), m_headerFont.toString());
    settings.setValue(key("ShowMargins"), m_showMargins);
    settings.setValue(key("Orientation"), int(m_orientation));
    // The paper by its name where it has one (A4, Letter, ...), else by its size in points.
    settings.setValue(key("PaperSize"), m_pageSize.id() == QPageSize::Custom ? QString() : m_pageSize.key());
    settings.setValue(key("PaperWidth"), m_pageSize.sizePoints().width());
    settings.setValue(key("PaperHeight"), m_pageSize.sizePoints().height());
    settings.setValue(key("MeasureUnit"), int(m_unit));
    settings.setValue(key("MarginTop"), MarginTop());
    settings.setValue(key("MarginRight"), MarginRight());
    settings.setValue(key("MarginLeft"), MarginLeft());
    settings.setValue(key("MarginBottom"), MarginBottom());
    settings.endGroup();
}

// A missing or unreadable value leaves the current setting alone. The header height is not
// measured again here, so Refresh() has to follow, as in PageSetUp::Run().
void PagePrinter::RestoreSettings(QSettings &settings)
{
    settings.beginGroup(settingsGroup);
    const auto readBool = [&settings](const QString &name, bool *value) {
        if (settings.contains(name))
            *value = settings.value(name).toBool();
    };
    const auto readDouble = [&settings](const QString &name, double *value) {
        bool ok = false;
        const double read = settings.value(name).toDouble(&ok);
        // Texts such as "nan" and "inf" convert successfully, so they are turned away here.
        if (ok && std::isfinite(read))
            *value = read;
    };
    const auto readInt = [&settings](const QString &name, int low, int high, int *value) {
        bool ok = false;
        const int read = settings.value(name).toInt(&ok);
        if (ok && read >= low && read <= high)
            *value = read;
    };
    readBool(key("Collate"), &m_collate);
    readBool(key("ShowMargins"), &m_showMargins);
    QFont font;
    if (settings.contains(key("HeaderFont")) && font.fromString(settings.value(key("HeaderFont")).toString()))
        m_headerFont = font;
    int orientation = int(m_orientation);
    readInt(key("Orientation"), 0, 1, &orientation);
    m_orientation = TPrinterOrientation(orientation);
    // The stored margins count in the stored unit: nothing is converted here.
    int unit = int(m_unit);
    readInt(key("MeasureUnit"), 0, 1, &unit);
    m_unit = TMeasureUnit(unit);
    readDouble(key("MarginTop"), &m_margins[1]);
    readDouble(key("MarginRight"), &m_margins[2]);
    readDouble(key("MarginLeft"), &m_margins[0]);
    readDouble(key("MarginBottom"), &m_margins[3]);
    m_pageSize = storedPageSize(settings, m_pageSize);
    settings.endGroup();
}
