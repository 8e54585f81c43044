/*
 * Computes the pixel layout of thumbnail cells from plain sizes. CellSize and PictureBox share the
 * same margins, so a change to one must be matched in the other; CaptionStrip and PictureRect
 * start from the box that PictureBox returns. GridSize turns the cell size into columns and rows.
 */
#include "thumbs/stgthumbgeometry.h"

#include "imaging/kovexgraphic.h"

#include <algorithm>
#include <cmath>

namespace StgThumbGrd
{

namespace
{
// Trunc(origin + box x 0.5 - extent x 0.5) in extended precision.
int centred(int origin, int box, int extent)
{
    return int(std::trunc(static_cast<long double>(origin) + box * 0.5L - extent * 0.5L));
}
} // namespace

QRect FitRect(int Left, int Top, int BW, int BH, int SW, int SH)
{
    const QSize size = KovexGraphic::ScaleToFit(BW, BH, SW, SH);
    const int x = centred(Left, BW, size.width());
    const int y = centred(Top, BH, size.height());
    return QRect(x, y, size.width(), size.height());
}

QSize CellSize(int thumbWidth, int thumbHeight, int frameWidth, int captionHeight)
{
    return QSize(thumbWidth + 4 + 2 * frameWidth, thumbHeight + 2 + 2 * frameWidth + captionHeight);
}

QSize GridSize(QSize client, int limit, QSize cell, int lineWidth, int scrollBarWidth)
{
    const int gap = std::max(0, lineWidth);
    const int colPitch = std::max(1, cell.width() + gap);
    const int rowPitch = std::max(1, cell.height() + gap);
    // n cells and the n - 1 gaps between them fit in extent when n x pitch <= extent + gap.
    const auto fitting = [gap](int extent, int pitch) { return std::max(0, extent + gap) / pitch; };
    // Rounds up, so a partly filled last row counts: 10 thumbnails in 3 columns need 4 rows.
    const auto rowsFor = [limit](int cols) { return limit / cols + (limit % cols ? 1 : 0); };
    int cols = std::max(1, fitting(client.width(), colPitch));
    int rows = rowsFor(cols);
    // For width 310, cell width 100, gap 3 and 10 thumbnails, 313 / 103 gives 3 columns and 4
    // rows. If fewer rows fit down, a 17-pixel bar leaves 296 / 103 = 2 columns and 5 rows.
    if (rows > fitting(client.height(), rowPitch)) {
        cols = std::max(1, fitting(client.width() - scrollBarWidth, colPitch));
        rows = rowsFor(cols);
    }
    return QSize(cols, rows);
}

QRect PictureBox(const QRect &cell, int frameWidth, int captionHeight)
{
    const int margin = 2 + frameWidth;
    return cell.adjusted(margin, margin, -margin, -(margin + captionHeight));
}

QRect CaptionStrip(const QRect &pictureBox, int captionHeight)
{
    return QRect(pictureBox.left(), pictureBox.top() + pictureBox.height(), pictureBox.width(), captionHeight);
}

QRect PictureRect(const QRect &pictureBox, int thumbWidth, int thumbHeight, QSize imageSize, QSize pictureSize)
{
    // The recorded image size decides whether to fit, while the fitting itself uses the size of
    // the picture at hand.
    if (imageSize.width() > thumbWidth || imageSize.height() > thumbHeight)
        return FitRect(pictureBox.left(), pictureBox.top(), thumbWidth, thumbHeight, pictureSize.width(),
                       pictureSize.height());
    return QRect(centred(pictureBox.left(), thumbWidth, pictureSize.width()),
                 centred(pictureBox.top(), thumbHeight, pictureSize.height()), pictureSize.width(),
                 pictureSize.height());
}

} // namespace StgThumbGrd
