/*
 * Paints the repeating parts of a grid cell: a bevel, an image copied in short bands, and a
 * filled, bevelled background kept for reuse. A request for an empty cell searches the kept ones
 * first; a miss fills a new image, bevels it and stores it.
 */
#include "thumbs/thumbcellcache.h"

#include <QPainter>

#include <algorithm>

namespace ThumbCell
{

void drawBevel(QPainter &painter, const QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    QRect ring = rect;
    // A small rect runs out of rings early: a width of 4 gives rings of 4 and 2, then 0 ends the
    // loop.
    for (int i = 0; i < 3 && ring.width() > 0 && ring.height() > 0; ++i) {
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width() - 1, 1), topLeft);
        painter.fillRect(QRect(ring.left(), ring.top(), 1, ring.height() - 1), topLeft);
        painter.fillRect(QRect(ring.right(), ring.top(), 1, ring.height()), bottomRight);
        painter.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), bottomRight);
        ring.adjust(1, 1, -1, -1);
    }
}

void drawImageInBands(QPainter &painter, const QPoint &topLeft, const QImage &image)
{
    // The source rectangle counts image pixels and the offset painter units, so both can share y
    // only at a ratio of 1.
    if (image.height() <= BandRows || image.devicePixelRatio() != 1) {
        painter.drawImage(topLeft, image);
        return;
    }
    // An image of 150 rows goes as bands of 64, 64 and 22.
    for (int y = 0; y < image.height(); y += BandRows)
        painter.drawImage(topLeft + QPoint(0, y), image,
                          QRect(0, y, image.width(), std::min(BandRows, image.height() - y)));
}

} // namespace ThumbCell

QImage ThumbCellCache::blank(const Look &look, const QColor &brush) const
{
    const QSize pixels = (QSizeF(look.size) * look.devicePixelRatio).toSize();
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.setDevicePixelRatio(look.devicePixelRatio);
    image.fill(brush);
    return image;
}

const QImage &ThumbCellCache::emptyCell(const Look &look, const QColor &brush, const QColor &light, const QColor &dark,
                                        bool sunken)
{
    for (const EmptyCell &cell : m_empty) {
        if (cell.look == look && cell.brush == brush.rgba() && cell.light == light.rgba() && cell.dark == dark.rgba()
            && cell.sunken == sunken)
            return cell.image;
    }
    // The looks of one grid: normal and selected, raised and sunken. More
    // means the look changed; the old ones go.
    if (m_empty.size() >= 8)
        m_empty.clear();
    QImage image = blank(look, brush);
    {
        // The painter must end with this block, before image is moved into the cache.
        QPainter painter(&image);
        ThumbCell::drawBevel(painter, QRect(QPoint(0, 0), look.size), sunken ? dark : light, sunken ? light : dark);
    }
    m_empty.push_back(EmptyCell{look, brush.rgba(), light.rgba(), dark.rgba(), sunken, std::move(image)});
    // The reference holds only until the next miss or clear(), as either can move or destroy the
    // stored cells.
    return m_empty.back().image;
}
