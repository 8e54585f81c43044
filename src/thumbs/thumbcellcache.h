#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <vector>

class QPainter;

/** How the storage grid draws the parts of a cell that repeat from cell to cell. */
namespace ThumbCell
{

/** Three rings of one pixel, the outermost on rect's edge; the corners top-right and bottom-left take bottomRight. */
void drawBevel(QPainter &painter, const QRect &rect, const QColor &topLeft, const QColor &bottomRight);

/**
 * Qt's raster engine hands a copy of 96 rows or more to its worker threads
 * and waits until each has done its part: on a busy machine that wait, not
 * the copy, was most of a page's time. Images are copied in bands short
 * enough to stay on the painting thread.
 */
inline constexpr int BandRows = 64;

/** Draws image unscaled at topLeft, in bands of at most BandRows rows (whole at a fractional pixel ratio). */
void drawImageInBands(QPainter &painter, const QPoint &topLeft, const QImage &image);

} // namespace ThumbCell

/**
 * The storage grid's empty cells ready-painted, its brush and bevel for
 * each look, so that a cell is one copy instead of a dozen fills. Each is
 * made at the device pixel ratio it is drawn at, so that it gives the
 * pixels a direct paint would. (Captions are not kept: scrolling on shows
 * new names, and painting one into a picture first costs more than
 * writing it where it goes.)
 */
class ThumbCellCache
{
public:
    struct Look {
        QSize size; // device-independent pixels
        qreal devicePixelRatio = 1;
        bool operator==(const Look &) const = default;
    };

    /** A cell of look filled with brush, with a bevel of light and dark (dark at the top left when sunken). */
    const QImage &emptyCell(const Look &look, const QColor &brush, const QColor &light, const QColor &dark,
                            bool sunken);
    void clear() { m_empty.clear(); }

private:
    QImage blank(const Look &look, const QColor &brush) const;

    struct EmptyCell {
        Look look;
        QRgb brush;
        QRgb light;
        QRgb dark;
        bool sunken;
        QImage image;
    };
    std::vector<EmptyCell> m_empty; // a handful: one per look and brush
};
