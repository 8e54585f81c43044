/*
 * Runs a filter over a picture, either by remapping palette entries alone or by computing the
 * pixels into a new image. applyFilter() settles the special cases first and hands the rest to
 * filterPixels(), which brackets the row calls with setSource() and endFilter(). Rows are computed
 * in chunks, and between chunks the calling thread reports progress and can stop the work. The
 * destination receives the new image only after the last row, so an aborted run leaves it
 * unchanged.
 */
#include "picturetools/filter.h"

#include "picturetools/palettes.h"
#include "picturetools/parallel.h"

#include <algorithm>
#include <optional>

namespace PictureTools
{

Filter::~Filter() = default;

void Filter::setSource(const QImage &source)
{
    m_source = toRgb32(source);
    m_rows.resize(size_t(m_source.height()));
    // constScanLine() does not detach the image, so these pointers stay valid only while m_source
    // is neither modified nor replaced. endFilter() therefore drops them together with it.
    for (int y = 0; y < m_source.height(); ++y)
        m_rows[size_t(y)] = reinterpret_cast<const QRgb *>(m_source.constScanLine(y));
}

void Filter::filterRow(int y, QRgb *out)
{
    for (int x = 0; x < width(); ++x)
        out[x] = filterPixel(x, y);
}

void Filter::endFilter()
{
    m_rows.clear();
    m_source = QImage();
}

namespace
{

// Runs every pixel of source through filter into destination (the source's size).
FilterResult filterPixels(Bitmap &destination, Filter &filter, const Bitmap &source, const ProgressHooks &progress)
{
    const int width = source.width();
    const int height = source.height();
    const bool paletted = destination.isPaletted();
    QImage out;
    QList<QRgb> palette;
    if (paletted) {
        palette = destination.image.colorTable();
        // A destination without a colour table borrows the one Bitmap::make() gives a picture of
        // the same depth.
        if (palette.isEmpty())
            palette = Bitmap::make(1, 1, destination.bitsPerPixel).image.colorTable();
        out = QImage(width, height, QImage::Format_Indexed8);
        out.setColorTable(palette);
    } else {
        out = QImage(width, height, QImage::Format_RGB32); // every pixel is written below
    }

    filter.setSource(source.image);
    if (progress.start)
        progress.start();
    // Error diffusion carries from pixel to pixel along the visiting order;
    // everything else is computed a band of rows at a time on all threads.
    const bool serial = paletted && destination.dithering;
    std::optional<RowQuantizer> ditherer;
    if (serial)
        ditherer.emplace(palette, width, true, destination.rgbWeighting);
    std::vector<QRgb> serialRow(serial ? size_t(width) : 0);
    // A chunk is also the delay before a stop request is noticed: with 8 threads it is 128 rows,
    // with 2 threads 64, and with error diffusion a single row.
    const int chunk = serial ? 1 : std::max(64, threadCount() * 16);
    FilterResult result = FilterResult::Done;
    for (int first = 0; first < height && result == FilterResult::Done; first += chunk) {
        const int last = std::min(height, first + chunk);
        if (serial) {
            filter.filterRow(first, serialRow.data());
            // Even rows run left to right and odd rows right to left, the same order as
            // visitIndex().
            ditherer->quantize(serialRow.data(), out.scanLine(first), first % 2 == 0);
        } else {
            forEachRowBand(last - first, [&](int bandFirst, int bandLast) {
                // The row buffer and quantizer belong to one band, so the threads share neither.
                std::vector<QRgb> row(paletted ? size_t(width) : 0);
                std::optional<RowQuantizer> quantizer;
                if (paletted)
                    quantizer.emplace(palette, width, false, destination.rgbWeighting);
                for (int y = first + bandFirst; y < first + bandLast; ++y) {
                    if (paletted) {
                        filter.filterRow(y, row.data());
                        quantizer->quantize(row.data(), out.scanLine(y), true);
                    } else {
                        filter.filterRow(y, reinterpret_cast<QRgb *>(out.scanLine(y)));
                    }
                }
            });
        }
        for (int y = first; y < last; ++y) {
            // The last row reports y equal to max, and a picture one row high reports step 0 of 0.
            if (progress.step && !progress.step(y, height - 1)) {
                result = FilterResult::Aborted;
                break;
            }
        }
    }
    if (progress.end)
        progress.end();
    // This also runs after an abort, so the filter does not hold on to the source.
    filter.endFilter();
    if (result == FilterResult::Done)
        destination.image = out;
    return result;
}

} // namespace

FilterResult applyFilter(Bitmap &destination, Filter &filter, const Bitmap &source, const ProgressHooks &progress)
{
    const bool sameBitmap = &destination == &source;
    if (sameBitmap && !filter.isPointFilter())
        return FilterResult::SameSource;
    if (source.isEmpty()) {
        destination.image = QImage();
        return FilterResult::Done;
    }
    // The indexes are copied unchanged, so the destination's depth must have room for them: an
    // 8-bit source going to a 4-bit destination takes the pixel path instead. The progress hooks
    // are not called here.
    if (filter.isPointFilter() && destination.isPaletted() && source.isPaletted()
        && destination.bitsPerPixel >= source.bitsPerPixel) {
        QImage copy = source.image.copy();
        QList<QRgb> palette = copy.colorTable();
        for (QRgb &entry : palette)
            entry = filter.filterColor(entry | 0xff000000u) | 0xff000000u;
        copy.setColorTable(palette);
        destination.image = copy;
        return FilterResult::Done;
    }
    if (sameBitmap) {
        const Bitmap original = source;
        return filterPixels(destination, filter, original, progress);
    }
    return filterPixels(destination, filter, source, progress);
}

QString filterResultText(FilterResult result)
{
    switch (result) {
    case FilterResult::Done:
        return {};
    case FilterResult::Aborted:
        return QCoreApplication::translate("PictureTools", "Le filtre a été arrêté.");
    case FilterResult::SameSource:
        return QCoreApplication::translate(
            "PictureTools", "Ce filtre ne peut pas écrire dans l'image qu'il lit : utilisez une nouvelle image.");
    }
    return {};
}

} // namespace PictureTools
