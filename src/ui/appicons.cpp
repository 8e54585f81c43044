/*
 * Draws the program's icons with QPainter instead of loading image files. A QIcon made here
 * carries only a name; when Qt asks for a picture, the engine scales the painter to a 24-unit
 * grid, takes colours from the current palette and lets drawIcon() choose the shapes by that name.
 * The application icon and the drag cursor use fixed colours and can also be painted straight into
 * an image or pixmap. The folder icon provider at the end merely maps file information to two of
 * the names.
 */
#include "ui/appicons.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QtMath>

#include <cmath>

namespace
{

// Every icon is drawn on a 24 x 24 grid and scaled to the target rectangle.
constexpr qreal Grid = 24.0;

// Colours by role: ink for outlines, accent for the emphasised part, paper for filled surfaces.
struct Colours {
    QColor ink;
    QColor accent;
    QColor paper;
};

// The palette is read on each call, so an icon painted after a palette change takes the new
// colours. Normal and Active give the same result, and paper does not depend on the mode.
Colours coloursFor(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    Colours colours{palette.color(QPalette::ButtonText), QColor(0x2f, 0x80, 0xed), palette.color(QPalette::Base)};
    if (mode == QIcon::Disabled) {
        colours.ink = palette.color(QPalette::Disabled, QPalette::ButtonText);
        colours.accent = colours.ink;
    } else if (mode == QIcon::Selected) {
        // On the highlight the accent blue would vanish: the whole glyph takes the highlighted text's colour.
        colours.ink = palette.color(QPalette::HighlightedText);
        colours.accent = colours.ink;
    }
    return colours;
}

// The width is in grid units and scales with the painter: 1.7 becomes 3.4 pixels in an icon 48
// pixels wide. Round caps let separate lines meet cleanly at corners, and turn drawPoint() into a
// round dot.
QPen stroke(const QColor &colour, qreal width = 1.7)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Draws a framed landscape. Peaks and sun are placed as fractions of frame, so the same code
// serves frames of different sizes; in the frame (3, 5, 18, 14) the first peak is at about (9.8,
// 11.7). The painter is left without a pen and with the sun's brush, so callers must set both
// before drawing on.
void drawPicture(QPainter &p, const QRectF &frame, const Colours &c)
{
    p.setPen(stroke(c.ink));
    p.setBrush(c.paper);
    p.drawRoundedRect(frame, 2, 2);
    QPainterPath hills;
    // The inset of 1.5 keeps the hills off the frame's outline, which is already drawn.
    hills.moveTo(frame.left() + 1.5, frame.bottom() - 1.5);
    hills.lineTo(frame.left() + frame.width() * 0.38, frame.top() + frame.height() * 0.48);
    hills.lineTo(frame.left() + frame.width() * 0.58, frame.top() + frame.height() * 0.70);
    hills.lineTo(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.56);
    hills.lineTo(frame.right() - 1.5, frame.bottom() - 1.5);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    p.drawPath(hills);
    p.setBrush(QColor(0xf2, 0xb7, 0x05));
    const qreal r = frame.width() * 0.09;
    p.drawEllipse(QPointF(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.3), r, r);
}

// Draws two barbs from tip with the current pen. The angle is counted counter-clockwise from the
// right, and the sines change sign because y grows downwards. back points against the arrow's
// direction and side across it: at size 3.6 the barbs end 3.6 units behind the tip and 2.16 to
// either side.
void drawArrowHead(QPainter &p, QPointF tip, qreal angleDegrees, qreal size)
{
    const qreal a = qDegreesToRadians(angleDegrees);
    const QPointF back(-std::cos(a) * size, std::sin(a) * size);
    const QPointF side(std::sin(a) * size * 0.6, std::cos(a) * size * 0.6);
    p.drawLine(tip, tip + back + side);
    p.drawLine(tip, tip + back - side);
}

// Draws the glyph called name on the 24-unit grid; a name that matches no branch draws nothing.
// Each branch starts with an ink pen and no brush and may leave others behind, so the caller has
// to save and restore the painter. Later shapes cover earlier ones, which makes the order within a
// branch matter.
void drawIcon(QPainter &p, const QString &name, const Colours &c)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(c.ink));
    if (name == QLatin1String("explorer")) {
        p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 2, 2);
        p.drawLine(QPointF(9.5, 4.5), QPointF(9.5, 19.5));
        p.setPen(stroke(c.accent));
        p.drawLine(QPointF(5.5, 8.5), QPointF(7.5, 8.5));
        p.drawLine(QPointF(5.5, 11.5), QPointF(7.5, 11.5));
        p.drawLine(QPointF(5.5, 14.5), QPointF(7.5, 14.5));
    } else if (name == QLatin1String("refresh")) {
        // drawArc() takes sixteenths of a degree, counter-clockwise from three o'clock: the arc
        // starts at 60 degrees and covers 290, leaving a gap of 70.
        p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 290 * 16);
        p.setPen(stroke(c.accent, 1.9));
        // The point of the arc at 60 degrees: centre 12, radius 7, hence about (15.5, 5.9). The
        // 150 degrees given to the arrowhead are the tangent there, 60 + 90.
        const QPointF tip(12 + 7 * std::cos(qDegreesToRadians(60.0)), 12 - 7 * std::sin(qDegreesToRadians(60.0)));
        drawArrowHead(p, tip, 150, 3.6);
    } else if (name == QLatin1String("copy")) {
        p.drawRoundedRect(QRectF(4, 3.5, 11, 13), 1.8, 1.8);
        // The front sheet is filled so that it hides the corner of the back sheet beneath it.
        p.setBrush(c.paper);
        p.setPen(stroke(c.accent));
        p.drawRoundedRect(QRectF(9, 7.5, 11, 13), 1.8, 1.8);
        p.drawLine(QPointF(12, 12), QPointF(17, 12));
        p.drawLine(QPointF(12, 15), QPointF(17, 15));
    } else if (name == QLatin1String("viewimage")) {
        drawPicture(p, QRectF(3, 5, 18, 14), c);
    } else if (name == QLatin1String("fullscreen")) {
        p.drawLine(QPointF(4, 9), QPointF(4, 4));
        p.drawLine(QPointF(4, 4), QPointF(9, 4));
        p.drawLine(QPointF(15, 4), QPointF(20, 4));
        p.drawLine(QPointF(20, 4), QPointF(20, 9));
        p.drawLine(QPointF(20, 15), QPointF(20, 20));
        p.drawLine(QPointF(20, 20), QPointF(15, 20));
        p.drawLine(QPointF(9, 20), QPointF(4, 20));
        p.drawLine(QPointF(4, 20), QPointF(4, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(c.accent);
        p.drawRoundedRect(QRectF(8, 8, 8, 8), 1.5, 1.5);
    } else if (name == QLatin1String("functions")) {
        for (int row = 0; row < 3; ++row) {
            // Rows at 6.5, 11.5 and 16.5.
            const qreal y = 6.5 + row * 5.0;
            p.setPen(Qt::NoPen);
            p.setBrush(c.accent);
            p.drawEllipse(QPointF(5.5, y), 1.4, 1.4);
            p.setPen(stroke(c.ink));
            p.drawLine(QPointF(9, y), QPointF(19.5, y));
        }
    } else if (name == QLatin1String("info")) {
        p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
        p.setPen(stroke(c.accent, 2.2));
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        // The dot of the i: a point drawn with the round pen has the pen's width, 2.2, as its
        // diameter.
        p.drawPoint(QPointF(12, 7.6));
    } else if (name == QLatin1String("media")) {
        p.setPen(stroke(c.ink));
        p.drawLine(QPointF(9.5, 17), QPointF(9.5, 5.5));
        p.drawLine(QPointF(18.5, 15), QPointF(18.5, 3.5));
        p.drawLine(QPointF(9.5, 5.5), QPointF(18.5, 3.5));
        p.drawLine(QPointF(9.5, 8.5), QPointF(18.5, 6.5));
        p.setPen(Qt::NoPen);
        p.setBrush(c.accent);
        // The note heads come after the stems and reach past them, to x = 10 over the stem at 9.5
        // and to 19 over the one at 18.5, so the joints are covered.
        p.drawEllipse(QPointF(7, 17.5), 3, 2.4);
        p.drawEllipse(QPointF(16, 15.5), 3, 2.4);
    } else if (name == QLatin1String("trash")) {
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.8));
        p.drawLine(QPointF(10, 3.8), QPointF(14, 3.8));
        p.drawLine(QPointF(14, 3.8), QPointF(14.5, 6.5));
        QPainterPath bin;
        bin.moveTo(6, 6.5);
        bin.lineTo(7.2, 20);
        bin.lineTo(16.8, 20);
        bin.lineTo(18, 6.5);
        // The path stays open at the top, where the lid line at y = 6.5 already closes the shape.
        p.drawPath(bin);
        p.setPen(stroke(c.accent, 1.5));
        p.drawLine(QPointF(10, 10), QPointF(10.3, 16.5));
        p.drawLine(QPointF(14, 10), QPointF(13.7, 16.5));
    } else if (name == QLatin1String("thumbsize")) {
        p.drawRoundedRect(QRectF(4, 4, 7, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13, 4, 7, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(4, 13, 7, 7), 1.5, 1.5);
        p.setBrush(c.accent);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(13, 13, 7, 7), 1.5, 1.5);
    } else if (name == QLatin1String("windowdirectory")) {
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        p.drawLine(QPointF(3, 8), QPointF(21, 8));
        p.setPen(stroke(c.accent, 1.5));
        p.drawLine(QPointF(7, 11), QPointF(7, 17));
        p.drawLine(QPointF(7, 13.5), QPointF(11, 13.5));
        p.drawLine(QPointF(7, 17), QPointF(11, 17));
    } else if (name == QLatin1String("rename")) {
        QPainterPath pencil;
        pencil.moveTo(5, 19);
        pencil.lineTo(6, 15);
        pencil.lineTo(15.5, 5.5);
        pencil.lineTo(18.5, 8.5);
        pencil.lineTo(9, 18);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.setPen(stroke(c.accent));
        p.drawLine(QPointF(13.5, 7.5), QPointF(16.5, 10.5));
    } else if (name == QLatin1String("plus") || name == QLatin1String("minus")) {
        // Both signs share the horizontal bar; plus adds the vertical one.
        p.setPen(stroke(c.accent, 2.2));
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        if (name == QLatin1String("plus"))
            p.drawLine(QPointF(12, 6), QPointF(12, 18));
    } else if (name == QLatin1String("check")) {
        // This green is fixed: neither the palette nor the icon mode changes it.
        p.setPen(stroke(QColor(0x27, 0xae, 0x60), 2.4));
        p.drawLine(QPointF(5, 12.5), QPointF(10, 17.5));
        p.drawLine(QPointF(10, 17.5), QPointF(19, 7));
    } else if (name == QLatin1String("folder") || name == QLatin1String("drive")) {
        if (name == QLatin1String("folder")) {
            QPainterPath folder;
            folder.moveTo(3, 18.5);
            folder.lineTo(3, 6.5);
            // The curves round the corners, each with its control point where the sharp corner
            // would be.
            folder.quadTo(3, 5, 4.5, 5);
            folder.lineTo(9, 5);
            folder.lineTo(11, 7.5);
            folder.lineTo(19.5, 7.5);
            folder.quadTo(21, 7.5, 21, 9);
            folder.lineTo(21, 18.5);
            folder.quadTo(21, 20, 19.5, 20);
            folder.lineTo(4.5, 20);
            folder.quadTo(3, 20, 3, 18.5);
            QColor fill = c.accent;
            // About 27 percent opaque, so the background shows through the folder while its
            // outline stays solid. The alpha is set on a copy, as the outline needs the full
            // accent.
            fill.setAlpha(70);
            p.setBrush(fill);
            p.setPen(stroke(c.accent, 1.4));
            p.drawPath(folder);
        } else {
            p.setBrush(c.paper);
            p.drawRoundedRect(QRectF(3, 7, 18, 10), 2, 2);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x27, 0xae, 0x60));
            p.drawEllipse(QPointF(17, 12), 1.3, 1.3);
        }
    } else if (name == QLatin1String("rollup") || name == QLatin1String("rolldown")) {
        const bool up = name == QLatin1String("rollup");
        p.setPen(stroke(c.ink, 2.0));
        // y0 is the height of the two ends and y1 that of the tip. As y grows downwards, the tip
        // at 9.5 points up and the one at 14.5 points down.
        const qreal y0 = up ? 14.5 : 9.5;
        const qreal y1 = up ? 9.5 : 14.5;
        p.drawLine(QPointF(7, y0), QPointF(12, y1));
        p.drawLine(QPointF(12, y1), QPointF(17, y0));
    }
}

// Takes no colours from the palette, so it looks the same in each mode and theme. It expects a
// painter already scaled to the grid.
void drawApplicationIcon(QPainter &p)
{
    QLinearGradient background(0, 0, Grid, Grid);
    background.setColorAt(0, QColor(0x3a, 0x8d, 0xf2));
    background.setColorAt(1, QColor(0x16, 0xb5, 0xa3));
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    // Two stacked prints, the front one tilted.
    p.save();
    // Moving the origin first makes the rotation turn the print about a point near its own middle
    // instead of the corner of the icon. Positive angles turn clockwise, so this print leans left
    // and the front one right.
    p.translate(12, 12.5);
    p.rotate(-8);
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawRoundedRect(QRectF(-7.5, -6.5, 15, 12), 1.2, 1.2);
    p.restore();
    p.save();
    p.translate(12.5, 13);
    p.rotate(6);
    const QRectF print(-7.5, -6, 15, 12);
    p.setBrush(Qt::white);
    p.drawRoundedRect(print, 1.2, 1.2);
    // Leaves a white border of 1.3 around a picture of 12.4 by 9.4 units. The hills and the sun
    // are placed as fractions of it.
    const QRectF picture = print.adjusted(1.3, 1.3, -1.3, -1.3);
    p.setBrush(QColor(0xd6, 0xec, 0xff));
    p.drawRect(picture);
    QPainterPath hills;
    hills.moveTo(picture.bottomLeft());
    hills.lineTo(picture.left() + picture.width() * 0.35, picture.top() + picture.height() * 0.42);
    hills.lineTo(picture.left() + picture.width() * 0.6, picture.top() + picture.height() * 0.72);
    hills.lineTo(picture.left() + picture.width() * 0.75, picture.top() + picture.height() * 0.55);
    hills.lineTo(picture.bottomRight());
    hills.closeSubpath();
    p.setBrush(QColor(0x1f, 0x7a, 0x5a));
    p.drawPath(hills);
    p.setBrush(QColor(0xf2, 0xb7, 0x05));
    p.drawEllipse(QPointF(picture.left() + picture.width() * 0.75, picture.top() + picture.height() * 0.28), 1.1, 1.1);
    p.restore();
}

// The name is the engine's whole state. Nothing is cached here: each request paints the glyph anew
// for its size and mode.
class PaintedIconEngine : public QIconEngine
{
public:
    explicit PaintedIconEngine(const QString &name) : m_name(name) { }

    // The on/off state is ignored. Save and restore keep the scaling, pens and brushes set here
    // from reaching the caller's further drawing.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(rect.width(), rect.height());
        // Centres the largest square that fits: in a rectangle of 32 by 24 the side is 24, so the
        // glyph moves 4 to the right and is drawn at scale 1.
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / Grid, side / Grid);
        if (m_name == QLatin1String("vistello"))
            drawApplicationIcon(*painter);
        else
            drawIcon(*painter, m_name, coloursFor(mode));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The pixmap gets size times scale pixels, but its device pixel ratio lets the painter work in
    // units of size. For 16 by 16 at scale 2, the glyph is painted into a 16-unit square and fills
    // 32 pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap has undefined content, and the glyphs do not cover the whole square.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // The caller owns the copy; Qt asks for one when an icon that shares its engine is about to be
    // changed.
    QIconEngine *clone() const override { return new PaintedIconEngine(m_name); }
    QString key() const override { return QStringLiteral("VistelloPainted"); }
    QString iconName() override { return m_name; }

private:
    QString m_name;
};

} // namespace

namespace AppIcons
{

// The QIcon takes ownership of the engine. The name is not checked, so a misspelt one gives an
// icon that is not null but paints nothing.
QIcon icon(const QString &name)
{
    return QIcon(new PaintedIconEngine(name));
}

// Paints directly, without an engine, and therefore sets up antialiasing and the grid scale
// itself. Grid is a floating-point number, so size / Grid is not cut to an integer: 36 gives 1.5.
QImage applicationImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / Grid, size / Grid);
    drawApplicationIcon(painter);
    return image;
}

// Builds a 32-pixel picture with a plus badge, and a second sheet behind it when multiple is set.
// Its colours are fixed instead of coming from coloursFor(), so the palette has no effect on it.
QPixmap dragCursor(bool multiple)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colours colours{Qt::black, QColor(0x2f, 0x80, 0xed), Qt::white};
    // The grid is mapped to the pixels from 8 to 28 in both directions, which leaves a strip of 8
    // pixels free at the top and left.
    painter.translate(8, 8);
    painter.scale(20 / Grid, 20 / Grid);
    if (multiple) {
        // The sheet for further items is drawn first, so the picture covers the part where they
        // overlap.
        painter.setPen(stroke(Qt::black));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(7, 1, 16, 12), 2, 2);
    }
    drawPicture(painter, QRectF(2, 6, 16, 12), colours);
    // drawPicture() has left no pen, so the badge needs its own. It comes last in order to lie
    // over the picture's lower right corner.
    painter.setPen(stroke(Qt::black, 1.4));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(18, 19), 4.5, 4.5);
    painter.drawLine(QPointF(18, 16.8), QPointF(18, 21.2));
    painter.drawLine(QPointF(15.8, 19), QPointF(20.2, 19));
    return pixmap;
}

} // namespace AppIcons

// Drive is the only type told apart; the others, File included, get the folder icon.
QIcon FolderIconProvider::icon(IconType type) const
{
    return AppIcons::icon(type == Drive ? QStringLiteral("drive") : QStringLiteral("folder"));
}

// Only a root directory counts as a drive. Other entries get the folder icon without a check
// whether they are directories.
QIcon FolderIconProvider::icon(const QFileInfo &info) const
{
    return AppIcons::icon(info.isRoot() ? QStringLiteral("drive") : QStringLiteral("folder"));
}

// isDir() is also false for a path that does not exist, which is thus called a file.
QString FolderIconProvider::type(const QFileInfo &info) const
{
    return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
}
