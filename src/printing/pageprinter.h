#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QPageSize>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QSettings;

enum class TMeasureUnit { muInches = 0, muMillimeters = 1 };
enum class TPrinterOrientation { poPortrait = 0, poLandscape = 1 };

/**
 * The page printer under the print preview and the printing commands:
 * holds the page settings (paper, margins in inches or millimetres,
 * orientation, header and footer fonts, title), lays a page out in printer
 * pixels at its own resolution, and keeps a document of pages.
 *
 * A page is kept as what it takes to draw it, not as a picture: drawing
 * steps added with Draw() and text lines added with WriteLine(), each page
 * with the title in force when it began. The preview draws a page when it
 * is shown and printing draws every page onto the device, so a document of
 * hundreds of pages costs no memory for pictures. Every page carries a
 * header (the title, centred, ruled off) and a footer (the date and time
 * the document began, "Page n" at the right).
 *
 * Window-free: the preview and set-up dialogs and vistello-cli drive it.
 */
class PagePrinter
{
    Q_DECLARE_TR_FUNCTIONS(PagePrinter)
public:
    enum class PrintResult { Printed, Cancelled, Failed };
    /** A drawing step of a page, in printer pixels from the paper's top-left corner. */
    using PageDrawing = std::function<void(QPainter &painter)>;

    PagePrinter();

    // Settings kept in the settings file.
    double MarginLeft() const { return m_margins[0]; }
    double MarginTop() const { return m_margins[1]; }
    double MarginRight() const { return m_margins[2]; }
    double MarginBottom() const { return m_margins[3]; }
    void SetMarginLeft(double value) { m_margins[0] = value; }
    void SetMarginTop(double value) { m_margins[1] = value; }
    void SetMarginRight(double value) { m_margins[2] = value; }
    void SetMarginBottom(double value) { m_margins[3] = value; }
    TMeasureUnit MeasureUnit() const { return m_unit; }
    /** Changes the unit of the margins, converting them so that they keep their size on the paper. */
    void SetMeasureUnit(TMeasureUnit unit);
    TPrinterOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TPrinterOrientation value) { m_orientation = value; }
    /** The title's font; a pixel size counts in pixels of a 96-pixel-per-inch screen. */
    QFont HeaderFont() const { return m_headerFont; }
    void SetHeaderFont(const QFont &font) { m_headerFont = font; }
    bool Collate() const { return m_collate; }
    void SetCollate(bool value) { m_collate = value; }
    bool ShowMargins() const { return m_showMargins; }
    void SetShowMargins(bool value) { m_showMargins = value; }

    // Settings of one print.
    QColor HeaderColor() const { return m_headerColor; }
    void SetHeaderColor(const QColor &color) { m_headerColor = color; }
    QFont FooterFont() const { return m_footerFont; }
    void SetFooterFont(const QFont &font) { m_footerFont = font; }
    /** The title of the pages begun from now on. */
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    /** The paper the pages are laid out on; kept in the settings file. */
    QPageSize PageSize() const { return m_pageSize; }
    void SetPageSize(const QPageSize &size);
    /** The paper of a new settings file: Letter where the locale measures in inches the US way, else A4. */
    static QPageSize DefaultPageSize(const QLocale &locale = QLocale());
    /** Printer pixels per inch of the layout; printing scales to the device's own. */
    int Resolution() const { return m_resolution; }
    void SetResolution(int dotsPerInch);
    /** Recomputes the layout after a change of settings. */
    void Refresh();

    // Layout, in printer pixels.
    QSize PagePixels() const;
    /** A length in the margins' unit in printer pixels. */
    double UnitToPixels(double value) const;
    int HeaderHeight() const { return m_headerHeight; }
    int FooterHeight() const { return m_footerHeight; }
    /** The area between the margins, below the header and above the footer: where the pages' content goes. */
    QRect PrintableRect() const;
    /** A font of the settings at the layout's resolution (pixel sizes are a 96-ppi screen's). */
    QFont PrinterFont(const QFont &font) const;
    /** The font of the lines WriteLine() places. */
    QFont LineFont() const;

    // The document.
    /** Forgets every page and begins a document with one empty page. */
    void BeginDoc();
    /** Ends the document; pages on which nothing was drawn or written are dropped. */
    void EndDoc();
    bool Printing() const { return m_printing; }
    void NewPage();
    /** Adds a drawing step to the current page. */
    void Draw(const PageDrawing &drawing);
    /** Writes a line of text below the last one, on a new page when the current one is full. */
    void WriteLine(const QString &line);
    int PageCount() const { return int(m_pages.size()); }
    QString PageTitle(int index) const;
    QDateTime DocumentTime() const { return m_documentTime; }
    /** Draws page index (0-based) with its header and footer; the painter counts in printer pixels. */
    void DrawPage(QPainter &painter, int index) const;

    /** Gives the device this layout's paper, orientation and resolution, with no margin of its own. */
    void SetUpDevice(QPagedPaintDevice &device) const;
    /**
     * Draws pages first to last (1-based, inclusive; 0 for the last page) on
     * the device, one device page each, scaled to its resolution. progress
     * is told (pages done, pages to do) before each page and cancels the
     * print by returning false. Where the device's paper is not the
     * layout's (another paper chosen in the print dialog), each page is
     * scaled to fit the device's paper and centred on it, never cut.
     */
    PrintResult Print(QPagedPaintDevice &device, const std::function<bool(int done, int total)> &progress = {},
                      int first = 1, int last = 0) const;
    QString errorString() const { return m_error; }

    /** The settings of the settings file, in the preview window's group. */
    void SaveSettings(QSettings &settings) const;
    void RestoreSettings(QSettings &settings);

private:
    struct Page {
        QString title;
        QList<PageDrawing> drawings;
        QStringList lines;
    };
    void drawHeaderFooter(QPainter &painter, int index) const;
    int linesPerPage() const;

    double m_margins[4] = {1.0, 1.0, 1.0, 1.0};
    TMeasureUnit m_unit = TMeasureUnit::muInches;
    TPrinterOrientation m_orientation = TPrinterOrientation::poPortrait;
    QFont m_headerFont;
    QColor m_headerColor = Qt::black;
    QFont m_footerFont;
    bool m_collate = false;
    bool m_showMargins = false;
    QString m_title;
    QPageSize m_pageSize = DefaultPageSize();
    int m_resolution = 300;
    int m_headerHeight = 0;
    int m_footerHeight = 0;

    QList<Page> m_pages;
    bool m_printing = false;
    QDateTime m_documentTime;
    mutable QString m_error;
};
