#pragma once

#include <QRect>
#include <QSize>

/**
 * Where the storage thumbnail grid puts things, without a window: the cell
 * size, the number of columns and rows, the picture box and caption strip
 * of a cell, and where a picture goes in its box. Rectangles follow the
 * grid's pixel arithmetic: a cell of width w starting at x covers x .. x + w - 1.
 */
namespace StgThumbGrd
{

/**
 * A SW x SH picture fitted into a BW x BH box at (Left, Top): the size is
 * KovexGraphic::ScaleToFit's (a whole percentage, in extended precision)
 * and the picture is centred with Trunc(Left + BW x 0.5 - w x 0.5) and
 * likewise down. 96 x 72 in a 64-pixel box gives 63 x 47, 8 pixels down.
 */
QRect FitRect(int Left, int Top, int BW, int BH, int SW, int SH);

/** StandardColWidth and StandardRowHeight for a picture box and its caption. */
QSize CellSize(int thumbWidth, int thumbHeight, int frameWidth, int captionHeight);

/**
 * Columns and rows for limit thumbnails in a client area of client pixels
 * (the control without its border and scroll bars): as many columns as
 * cells and the lineWidth gaps between them fit across, fewer by the width
 * of a vertical scroll bar when the rows do not fit down; never below 1
 * column, and 0 rows for no thumbnail. The gap after the last column may be
 * cut off, the cell itself never is.
 */
QSize GridSize(QSize client, int limit, QSize cell, int lineWidth, int scrollBarWidth);

/** The picture box of a cell: 2 + frameWidth in from the left, top and right, and the caption above the bottom. */
QRect PictureBox(const QRect &cell, int frameWidth, int captionHeight);
/** The caption strip under a picture box. */
QRect CaptionStrip(const QRect &pictureBox, int captionHeight);

/**
 * Where a picture is drawn in its box: fitted with FitRect into the
 * thumbWidth x thumbHeight box when the image file (imageSize, from the
 * record) is larger than the box either way; otherwise at the picture's
 * own size, centred on the box.
 */
QRect PictureRect(const QRect &pictureBox, int thumbWidth, int thumbHeight, QSize imageSize, QSize pictureSize);

} // namespace StgThumbGrd
