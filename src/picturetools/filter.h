#pragma once

#include "picturetools/bitmap.h"

#include <QCoreApplication>

#include <functional>

namespace PictureTools
{

/**
 * A pixel filter: the output colour of each pixel computed from a source
 * picture. applyFilter() calls setSource(), then filterPixel() (through
 * filterRow()) for every pixel, then endFilter(). A point filter's output
 * depends only on the same pixel's colour, through filterColor(); only a
 * point filter may write into its own source or act on a palette alone.
 *
 * filterPixel() must not depend on the order the pixels are asked in, nor
 * change state other filter calls read: rows are computed on several
 * threads at once. A filter that draws random numbers takes them from the
 * position of the pixel in the visiting order (see visitIndex()).
 */
class Filter
{
public:
    virtual ~Filter();

    /** Keeps the source's pixels (palette resolved) for the filter calls. */
    virtual void setSource(const QImage &source);
    virtual QRgb filterPixel(int x, int y) = 0;
    /** Computes row y into out (width() pixels); the base asks filterPixel() for each. */
    virtual void filterRow(int y, QRgb *out);
    /** Forgets the source. */
    virtual void endFilter();
    virtual bool isPointFilter() const { return false; }
    /** The colour mapping of a point filter, used for palettes; the identity here. */
    virtual QRgb filterColor(QRgb colour) const { return colour; }

protected:
    int width() const { return m_source.width(); }
    int height() const { return m_source.height(); }
    QRgb source(int x, int y) const { return m_rows[y][x]; }
    const QRgb *sourceRow(int y) const { return m_rows[y]; }
    /**
     * The position of (x, y) in the order the pixels are visited: rows top
     * to bottom, columns left to right on even rows and right to left on
     * odd rows.
     */
    qint64 visitIndex(int x, int y) const { return qint64(y) * width() + (y % 2 == 0 ? x : width() - 1 - x); }

private:
    QImage m_source;
    std::vector<const QRgb *> m_rows;
};

/** The progress of a long picture operation; step() answers false to stop it. */
struct ProgressHooks {
    std::function<void()> start;
    std::function<bool(int step, int max)> step;
    std::function<void()> end;
};

enum class FilterResult {
    Done,
    /** Stopped through the progress hooks; the destination is left as it was. */
    Aborted,
    /** A filter that is not a point filter cannot write into its own source; nothing was written. */
    SameSource,
};

/**
 * Applies filter from source into destination (which may be source itself
 * for a point filter):
 * - a point filter with a paletted destination of at least the source's
 *   depth copies the source and maps each palette entry through
 *   filterColor();
 * - otherwise the destination takes the source's size and keeps its own
 *   depth, and every pixel is computed; a paletted destination takes the
 *   nearest entries of its palette, with error diffusion along the visiting
 *   order when its dithering is on. Progress is reported after each row
 *   (step y, max height - 1), with a chance to stop.
 */
FilterResult applyFilter(Bitmap &destination, Filter &filter, const Bitmap &source, const ProgressHooks &progress = {});

/** The text of a filter error that is not Done. */
QString filterResultText(FilterResult result);

} // namespace PictureTools
