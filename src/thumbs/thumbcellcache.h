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
