/*
 * Draws the toolbar icons from lines and simple shapes instead of loading image files. For each
 * pixel size a transparent pixmap is made and the painter is scaled so that a grid of 24 by 24
 * units fills it. The glyph chosen by name is then drawn in grid units, so one description serves
 * both sizes. The ink is read from the palette when the icon is made, so an existing icon does not
 * follow a later palette change. An unknown name gives a blank icon.
 */
#include "editor/widgets/editoricons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace Calbrun
{

namespace
{

// Coordinates are grid units from 0 to 24. Most branches leave the pen and brush changed, which
// works because a painter draws a single glyph. Anything added after the branches must set its own
// pen and brush.
void drawGlyph(QPainter &p, const QString &name, const QColor &ink)
{
    const QColor accent(30, 110, 220);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    auto page = [&] { p.drawPolygon(QPolygonF{{6, 3}, {15, 3}, {19, 7}, {19, 21}, {6, 21}}); };
    // The lens is centred on (9.5, 9.5) and the handle starts close to its rim. The horizontal bar
    // is the minus sign, and the vertical one turns it into a plus.
    auto magnifier = [&](bool plus) {
        p.drawEllipse(QRectF(4, 4, 11, 11));
        p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
        p.drawLine(QPointF(7, 9.5), QPointF(12, 9.5));
        if (plus)
            p.drawLine(QPointF(9.5, 7), QPointF(9.5, 12));
    };
    if (name == u"open") {
        p.drawPolyline(QPolygonF{{3, 19}, {3, 6}, {9, 6}, {11, 8}, {18, 8}, {18, 11}});
        // The brush is set after the back of the folder, and the filled front is drawn last so
        // that it lies on top.
        p.setBrush(accent);
        p.drawPolygon(QPolygonF{{3, 19}, {7, 11}, {21, 11}, {17, 19}});
    } else if (name == u"new") {
        page();
        // These two lines meet at (15, 7) and close the triangle left by the page's cut corner.
        p.drawLine(QPointF(15, 3), QPointF(15, 7));
        p.drawLine(QPointF(15, 7), QPointF(19, 7));
    } else if (name == u"save") {
        p.drawRect(QRectF(4, 4, 16, 16));
        p.setBrush(accent);
        p.drawRect(QRectF(8, 4, 8, 6));
        // The brush is cleared again so that the lower rectangle stays an outline.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(7, 13, 10, 7));
    } else if (name == u"batch") {
        // The squares start at 3, 6 and 9, so the last one ends at 20, inside the grid. They are
        // unfilled and show through each other.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(3 + 3 * i, 3 + 3 * i, 11, 11));
    } else if (name == u"source" || name == u"scan") {
        p.drawRect(QRectF(3, 12, 18, 7));
        p.drawLine(QPointF(5, 15.5), QPointF(19, 15.5));
        // Both names share the device body. A plain stroke above it marks the scan, an open
        // arrowhead marks the source.
        p.setPen(QPen(accent, 2));
        if (name == u"scan")
            p.drawLine(QPointF(12, 3), QPointF(12, 10));
        else
            p.drawPolyline(QPolygonF{{8, 6}, {12, 10}, {16, 6}});
    } else if (name == u"quit") {
        p.drawRect(QRectF(4, 3, 10, 18));
        p.setPen(QPen(accent, 2));
        p.drawLine(QPointF(10, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF{{17, 8}, {21, 12}, {17, 16}});
    } else if (name == u"copy") {
        p.drawRect(QRectF(4, 4, 11, 13));
        p.drawRect(QRectF(9, 8, 11, 13));
    } else if (name == u"paste") {
        p.drawRect(QRectF(5, 5, 14, 16));
        p.setBrush(accent);
        p.drawRect(QRectF(9, 3, 6, 4));
    } else if (name == u"undo" || name == u"redo") {
        p.save();
        // Redo is undo mirrored. The scale applies to a point before the translation, so x becomes
        // 24 - x and the arrow's tip at (6, 10) lands on (18, 10).
        if (name == u"redo") {
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        QPainterPath path(QPointF(6, 10));
        path.cubicTo(QPointF(12, 4), QPointF(22, 8), QPointF(18, 19));
        p.drawPath(path);
        // The middle point is the start of the curve, so the arrowhead stays attached to it. Move
        // both together.
        p.drawPolyline(QPolygonF{{5, 4}, {6, 10}, {12, 11}});
        p.restore();
    } else if (name == u"move") {
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF{{9, 6}, {12, 3}, {15, 6}});
        p.drawPolyline(QPolygonF{{9, 18}, {12, 21}, {15, 18}});
        p.drawPolyline(QPolygonF{{6, 9}, {3, 12}, {6, 15}});
        p.drawPolyline(QPolygonF{{18, 9}, {21, 12}, {18, 15}});
    } else if (name == u"select" || name == u"createselection") {
        p.setPen(QPen(ink, 1.5, Qt::DashLine));
        p.drawRect(QRectF(4, 5, 16, 14));
        if (name == u"createselection") {
            // A new solid pen is needed here, otherwise the plus sign would be drawn with the
            // dashes of the frame.
            p.setPen(QPen(accent, 2));
            p.drawLine(QPointF(12, 9), QPointF(12, 15));
            p.drawLine(QPointF(9, 12), QPointF(15, 12));
        }
    } else if (name == u"zoomin" || name == u"zoomout") {
        magnifier(name == u"zoomin");
    } else if (name == u"normal") {
        QFont font = p.font();
        // A pixel size is in painter units, so the text grows with the scale: 10 units become 20
        // pixels in the large icon.
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("1:1"));
    } else if (name == u"fullscreen") {
        p.drawRect(QRectF(3, 5, 18, 14));
        p.drawPolyline(QPolygonF{{6, 11}, {6, 8}, {9, 8}});
        p.drawPolyline(QPolygonF{{15, 16}, {18, 16}, {18, 13}});
    } else if (name == u"tools" || name == u"line") {
        // The two names share one stroke and differ in its colour.
        p.setPen(QPen(name == u"tools" ? accent : ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 19), QPointF(19, 5));
    } else if (name == u"lines") {
        p.drawPolyline(QPolygonF{{3, 19}, {9, 6}, {14, 16}, {21, 5}});
    } else if (name == u"fill") {
        p.drawPolygon(QPolygonF{{5, 11}, {12, 4}, {19, 11}, {12, 18}});
        p.setBrush(accent);
        p.drawEllipse(QRectF(17, 15, 4, 6));
    } else if (name == u"text") {
        QFont font = p.font();
        font.setPixelSize(17);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
    } else if (name == u"rect" || name == u"rectfilled") {
        if (name == u"rectfilled")
            p.setBrush(accent);
        // Without the filled variant the brush is still empty from the start of the function,
        // which leaves an outline.
        p.drawRect(QRectF(4, 6, 16, 12));
    } else if (name == u"ellipse" || name == u"ellipsefilled") {
        if (name == u"ellipsefilled")
            p.setBrush(accent);
        p.drawEllipse(QRectF(3, 6, 18, 12));
    } else if (name == u"assistant") {
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 20), QPointF(14, 10));
        p.setPen(QPen(accent, 1.5));
        p.drawLine(QPointF(17, 3), QPointF(17, 9));
        p.drawLine(QPointF(14, 6), QPointF(20, 6));
        p.drawLine(QPointF(20, 12), QPointF(20, 16));
        p.drawLine(QPointF(18, 14), QPointF(22, 14));
    }
}

} // namespace

QIcon editorIcon(const QString &name)
{
    QIcon icon;
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    // The larger pixmap is drawn at its own size, not enlarged from the small one, so its edges
    // stay sharp. The 1.6 unit pen becomes 3.2 pixels wide there.
    for (const int size : {24, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        drawGlyph(painter, name, ink);
        // The painter would otherwise still be active on the pixmap while the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace Calbrun
