#pragma once

#include <QString>
#include <QtGlobal>

/**
 * The print settings of one storage grid: where the table of thumbnail
 * cells lies on a page and how large a cell is, in printer pixels, plus the
 * choices of the page set-up (title, index, columns) and the range to
 * print. The printing commands fill the geometry before every print; the
 * contact sheet drawing (ContactSheet) reads it and writes PrintTextHeight.
 * The first six values are settings kept with the window; the rest are
 * recomputed for every print.
 */
class TPrintOptions
{
public:
    QString JobTitle;
    QString PageTitle;
    quint32 Copies = 0;
    quint32 PreviewPage = 0;
    quint32 FromIndex = 0;
    quint32 ToIndex = 0;
    int PageWidth = 0;
    int PageHeight = 0;
    int PrintTableWidth = 0;
    int PrintTableHeight = 0;
    int HeaderHeight = 0;
    int FooterHeight = 0;
    int PrintThumbInterval = 0;
    int PrintThumbWidth = 0;
    int PrintThumbHeight = 0;
    int PrintY = 0;
    int PrintX = 0;
    int PrintTextHeight = 0;
    bool PrintOnlySelected = false;
    bool PrintIndex = false;
    bool PrintMaxColumns = true;

    /** What closing the grid's storage forgets: the title, the job title, the copies and only-selected. */
    void StorageClosed();
};

/**
 * Converting screen lengths to printer pixels: the printer's resolution in
 * dots per inch across and down, over the screen's pixels per inch.
 */
struct PrintScale {
    int printerDpiX = 600;
    int printerDpiY = 600;
    int screenPpi = 96;

    /** v screen pixels across in printer pixels: the integer product v x PX over PPI, rounded half to even. */
    int PrinterScaleX(int v, bool ScreenUnits) const;
    /** v screen pixels down in printer pixels: (PY / PPI) x v in floating point, rounded half to even. */
    int PrinterScaleY(int v, bool ScreenUnits) const;
};

/** How many cells a table of the options holds. */
namespace PrintGeometry
{
struct TableFit {
    int cols = 0; // cells across the table
    int rows = 0; // cells down the table
};

/**
 * Trunc((I + table) / (I + cell)) across and down. The fit counts one
 * interval per cell though cells are placed cell + I + 1 apart, so the last
 * column may reach up to cols - 1 pixels past the table; a cell or interval
 * that leaves the divisor at 0 or below fits no cell.
 */
TableFit FitTable(const TPrintOptions &options);
/** Columns printed per row: all that fit when PrintMaxColumns, else no more than the grid shows. */
int ColumnsPerRow(const TPrintOptions &options, int gridColCount, const TableFit &fit);
/** Pages for count cells at perPage a page: 1 when they all fit (or none is printed), else the ceiling. */
int PageCount(qint64 count, qint64 perPage);
} // namespace PrintGeometry
