/*
 * Scales screen lengths to printer dots and works out how many thumbnails fit a table and how many
 * pages they fill.
 */
#include "printing/printoptions.h"

#include <algorithm>
#include <cmath>

void TPrintOptions::StorageClosed()
{
    PrintOnlySelected = false;
    Copies = 1;
    PageTitle.clear();
    JobTitle.clear();
}

// The product is taken in 64 bits, so a large v does not overflow. From 96 to 300 dots per inch,
// 100 gives 312.5, which the default rounding to even makes 312.
int PrintScale::PrinterScaleX(int v, bool ScreenUnits) const
{
    if (ScreenUnits || screenPpi <= 0)
        return v;
    const qint64 product = qint64(v) * printerDpiX;
    return int(std::nearbyint(double(product) / double(screenPpi)));
}

int PrintScale::PrinterScaleY(int v, bool ScreenUnits) const
{
    if (ScreenUnits || screenPpi <= 0)
        return v;
    return int(std::nearbyint(double(printerDpiY) / double(screenPpi) * double(v)));
}

namespace PrintGeometry
{

namespace
{
// A row of n cells has n - 1 gaps, hence the extra interval: gaps of 10, cells of 100 and a width
// of 430 give 440 / 110 = 4.
int fitCount(int interval, int table, int cell)
{
    const double divisor = double(interval) + double(cell);
    if (divisor <= 0 || cell <= 0)
        return 0;
    const double count = std::trunc((double(interval) + double(table)) / divisor);
    return count > 0 ? int(count) : 0;
}
} // namespace

TableFit FitTable(const TPrintOptions &options)
{
    TableFit fit;
    fit.cols = fitCount(options.PrintThumbInterval, options.PrintTableWidth, options.PrintThumbWidth);
    fit.rows = fitCount(options.PrintThumbInterval, options.PrintTableHeight, options.PrintThumbHeight);
    return fit;
}

int ColumnsPerRow(const TPrintOptions &options, int gridColCount, const TableFit &fit)
{
    if (options.PrintMaxColumns)
        return fit.cols;
    return std::min(gridColCount, fit.cols);
}

// No items still make one page, but items without room give 0. With 12 a page, 25 items give 36 /
// 12 = 3.
int PageCount(qint64 count, qint64 perPage)
{
    if (count <= 0 || perPage >= count)
        return 1;
    if (perPage <= 0)
        return 0;
    return int((count + perPage - 1) / perPage);
}

} // namespace PrintGeometry
