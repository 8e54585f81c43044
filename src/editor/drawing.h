#pragma once

#include "picturetools/bitmap.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>

class QPainter;

namespace Calbrun
{

/** The tools of the drawing window; Move scrolls the picture and draws nothing. */
enum class DrawTool { Move, Line, Lines, Fill, Text, Rect, RectFilled, Ellipse, EllipseFilled };

/** One shape as the drawing tools make it, in picture pixels. */
struct Shape {
    DrawTool tool = DrawTool::Line;
    QPoint start;
    QPoint current;
    /** The points of the lines tool, in order. */
    QList<QPoint> points;
    QColor penColour = Qt::black;
    QColor fillColour = Qt::blue;
    /** 1 to 480 pixels. */
    int penWidth = 1;
    QFont font;
    QString text;
};

/**
 * Draws shape with painter, whose coordinates are picture pixels: the line
 * from start to current, the polyline through the stored points, rectangles
 * and ellipses outlined (the filled kinds also filled with the fill colour)
 * from start to current, the text with its top-left corner at current.
 * preview draws the filled kinds as outlines once the mouse has moved, as
 * the view shows them while dragging.
 */
void DrawShape(QPainter &painter, const Shape &shape, bool preview);

/**
 * Draws shape onto picture at its own depth: a paletted picture is drawn in
 * true colour and the touched pixels brought back to their nearest palette
 * entries, the others keep their indices. Pixels are drawn without
 * antialiasing, so a one-pixel line covers exactly the pixels it passes.
 */
void drawShapeOn(PictureTools::Bitmap &picture, const Shape &shape);

/**
 * Flood fill from seed: the area of the seed's colour (its palette index on a
 * paletted picture) connected to it through its four neighbours takes
 * colour (its nearest entry on a palette). A seed outside the picture
 * changes nothing. Returns whether a pixel changed.
 */
bool floodFill(PictureTools::Bitmap &picture, QPoint seed, QColor colour);

} // namespace Calbrun
