#pragma once

#include "printing/printoptions.h"
#include "printing/thumbprintsource.h"

#include <QCoreApplication>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class PagePrinter;
class QPainter;

/**
 * The contact sheet of a storage grid: its thumbnails laid out on pages as
 * a table of equal cells, each a picture with its file name under it, then
 * optionally an index listing of every record. The geometry comes from the
 * grid's TPrintOptions, filled in printer pixels by the printing command.
 *
 * DrawPrintPages() lays the pages out and hands them to a page printer,
 * which draws a page when it is shown or printed (each cell then reads its
 * picture afresh from the source); without a page printer it draws every
 * page at once on the canvas given, calling newPage between pages.
 *
 * The range FromIndex .. ToIndex is honoured, and with PrintOnlySelected
 * only the selected thumbnails take a slot and count for the pages. A cell
 * that does not fit the table is refused with a message before anything is
 * drawn.
 */
class ContactSheet
{
    Q_DECLARE_TR_FUNCTIONS(ContactSheet)
public:
    /** The source must outlive every page drawn from the sheet. */
    ContactSheet(const ThumbPrintSource &source, const TPrintOptions &options, const PrintScale &scale);

    /** The options, with PrintTextHeight as the drawing set it. */
    const TPrintOptions &PrintOptions() const { return m_options; }
    const PrintScale &Scale() const { return m_scale; }

    int PrinterScaleX(int v, bool ScreenUnits) const { return m_scale.PrinterScaleX(v, ScreenUnits); }
    int PrinterScaleY(int v, bool ScreenUnits) const { return m_scale.PrinterScaleY(v, ScreenUnits); }

    /** Told before each thumbnail page is laid out: its 1-based number and the number of thumbnail pages. */
    std::function<void(int NumPageDrawed, int PageCountToDraw)> OnPageDrawed;

    /**
     * Lays out and draws the pages of FromIndex .. ToIndex (ToIndex + 1 is
     * taken in 32 bits, so 0 - 1 prints nothing), then the index listing
     * when PrintIndex and a page printer is given. False, with nothing drawn
     * and the reason in errorString(), when no cell fits the table.
     */
    [[nodiscard]] bool DrawPrintPages(PagePrinter *pagePrinter, QPainter *Canvas, bool ScreenUnits, quint32 FromIndex,
                                      quint32 ToIndex, const std::function<void()> &newPage = {});
    /** Draws thumbnail Index with its caption in the cell Rect; nothing for an index past the records. */
    void DrawPrintCell(QPainter &Canvas, bool ScreenUnits, const QRect &Rect, int Index) const;
    QString errorString() const { return m_error; }

    /** The pages as planned by the last DrawPrintPages(): the record indexes on each, in slot order. */
    const QList<QList<int>> &Pages() const { return m_pages; }
    int ColumnsPerRow() const { return m_ncols; }
    int RowsPerPage() const { return m_rows; }

    /** "SmallFonts" 6 points under a screen thumbnail width of 100, "Arial" 8 points from 100 on. */
    static QFont CaptionFont(int thumbWidth);
    /** The text of a drive type number in the index listing; empty for a number it does not know. */
    static QString DriveTypeName(qint64 driveType);
    /** The title of the index pages: "Index : " + count + " fichiers". */
    static QString IndexTitle(int recordCount);
    /** File name, folder with its final "/", drive type text and volume name, joined by spaces. */
    static QString IndexLine(const ThumbRecord &record);

private:
    void drawPage(QPainter &canvas, int page, bool screenUnits) const;
    QFont printerCaptionFont(int resolution) const;

    const ThumbPrintSource &m_source;
    TPrintOptions m_options;
    PrintScale m_scale;
    QList<QList<int>> m_pages;
    int m_ncols = 0;
    int m_rows = 0;
    QString m_error;
};

/**
 * The whole print of a grid as the preview and the print command make it:
 * the page printer in millimetres, its title (the page title or the
 * storage file name) in blue at 12 points, the options filled from the
 * grid's look and the printable area, then the pages laid out. False with
 * the reason in *error when no cell fits the page.
 */
[[nodiscard]] bool BuildPrintPages(const ThumbPrintSource &source, TPrintOptions &options, PagePrinter &pagePrinter,
                                   int screenPpi, const std::function<void(int page, int count)> &onPageDrawed,
                                   QString *error);
