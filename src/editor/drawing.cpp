/*
 * Draws shapes with a QPainter, puts them onto a picture of either depth, and flood-fills areas.
 * DrawShape() does the painting for a view or for a picture; drawShapeOn() wraps it so that a
 * paletted picture, drawn through a true-colour copy, gets back only the pixels that changed. The
 * fill works on the pixels directly, comparing palette indices or opaque colours. Nothing is kept
 * between calls: the picture passed in is changed in place.
 */
#include "editor/drawing.h"

#include "picturetools/palettes.h"

#include <QPainter>

#include <vector>

namespace Calbrun
{

namespace
{

// Dragging up or to the left puts current before start, which gives a rectangle of negative size;
// normalized() turns it round so that the drag direction does not matter.
QRect shapeRect(const Shape &shape)
{
    return QRect(shape.start, shape.current).normalized();
}

} // namespace

void DrawShape(QPainter &painter, const Shape &shape, bool preview)
{
    // Paired with the restore() at the end, so that the caller's pen, brush and font come back
    // unchanged.
    painter.save();
    QPen pen(shape.penColour);
    // A width of 0 would be Qt's cosmetic pen, which stays one device pixel wide at any zoom, so 1
    // is the lowest width let through.
    pen.setWidth(std::clamp(shape.penWidth, 1, 480));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setFont(shape.font);
    const QBrush fill(shape.fillColour);
    switch (shape.tool) {
    // Neither tool has an outline to paint; an area is filled through floodFill() instead.
    case DrawTool::Move:
    case DrawTool::Fill:
        break;
    case DrawTool::Line:
        painter.drawLine(shape.start, shape.current);
        break;
    case DrawTool::Lines:
        // A polyline needs two points to show anything, so a single click is drawn as a dot and an
        // empty list draws nothing.
        if (shape.points.size() > 1)
            painter.drawPolyline(shape.points.constData(), int(shape.points.size()));
        else if (!shape.points.isEmpty())
            painter.drawPoint(shape.points.first());
        break;
    case DrawTool::Rect:
    case DrawTool::RectFilled:
    case DrawTool::Ellipse:
    case DrawTool::EllipseFilled: {
        // In a preview, a filled kind keeps its fill only while start equals current. From (10,
        // 10) to (40, 30) it is previewed as an outline, but drawn filled when preview is false.
        const bool filled = (shape.tool == DrawTool::RectFilled || shape.tool == DrawTool::EllipseFilled)
            && !(preview && shape.start != shape.current);
        // Set in both cases, because a brush already on the painter would otherwise fill the
        // outlined kinds.
        painter.setBrush(filled ? fill : QBrush(Qt::NoBrush));
        if (shape.tool == DrawTool::Rect || shape.tool == DrawTool::RectFilled)
            painter.drawRect(shapeRect(shape));
        else
            painter.drawEllipse(shapeRect(shape));
        break;
    }
    case DrawTool::Text:
        painter.setBrush(Qt::NoBrush);
        // The box of 65536 by 65536 pixels only anchors the text at its top-left corner; without a
        // word-wrap flag, lines break only where the text itself does.
        painter.drawText(QRect(shape.current, QSize(1 << 16, 1 << 16)), Qt::AlignLeft | Qt::AlignTop, shape.text);
        break;
    }
    painter.restore();
}

void drawShapeOn(PictureTools::Bitmap &picture, const Shape &shape)
{
    if (picture.isEmpty())
        return;
    if (!picture.isPaletted()) {
        QPainter painter(&picture.image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        DrawShape(painter, shape, false);
        return;
    }
    const QImage before = PictureTools::toRgb32(picture.image);
    // Shares its pixels with before until the painter first writes, when QImage makes a separate
    // copy; before thus keeps the untouched state for the comparison below.
    QImage drawn = before;
    {
        // The inner block ends the painter before the rows of the image are read.
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        DrawShape(painter, shape, false);
    }
    PictureTools::PaletteMapper mapper(picture.image.colorTable(), picture.rgbWeighting);
    for (int y = 0; y < drawn.height(); ++y) {
        // Comparing colours tells which pixels the shape touched. A pixel painted in the colour it
        // already had counts as untouched and keeps its index, even if another palette entry has
        // the same colour.
        const auto *was = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *now = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        uchar *out = picture.image.scanLine(y);
        for (int x = 0; x < drawn.width(); ++x)
            if (was[x] != now[x])
                out[x] = uchar(mapper.nearest(now[x]));
    }
}

bool floodFill(PictureTools::Bitmap &picture, QPoint seed, QColor colour)
{
    QImage &image = picture.image;
    if (image.isNull() || !image.rect().contains(seed))
        return false;
    const bool paletted = picture.isPaletted();
    quint32 replacement = colour.rgb();
    if (paletted) {
        PictureTools::PaletteMapper mapper(image.colorTable(), picture.rgbWeighting);
        // From here on replacement is in the same unit as get() returns: an index for a palette,
        // an opaque colour otherwise.
        replacement = quint32(mapper.nearest(colour.rgb()));
    }
    const int width = image.width();
    const int height = image.height();
    auto get = [&](int x, int y) -> quint32 {
        if (paletted)
            return image.constScanLine(y)[x];
        // The top byte of a 32-bit pixel need not be 255, while QColor::rgb() is opaque. Forcing
        // it makes a stored 0x00ff0000 equal to 0xffff0000.
        return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] | 0xff000000u;
    };
    auto set = [&](int x, int y) {
        if (paletted)
            image.scanLine(y)[x] = uchar(replacement);
        else
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = replacement;
    };
    const quint32 target = get(seed.x(), seed.y());
    // Besides reporting that nothing changes, this keeps the loop finite: a filled pixel is
    // recognised by no longer having the target colour.
    if (target == replacement)
        return false;
    // Scanline fill: each span of the target colour is filled whole, and the
    // rows above and below are searched for spans that touch it.
    std::vector<QPoint> stack{seed};
    while (!stack.empty()) {
        const QPoint at = stack.back();
        stack.pop_back();
        // A span can be pushed from the row above and from the row below; whichever entry comes
        // later finds it already filled.
        if (get(at.x(), at.y()) != target)
            continue;
        int left = at.x();
        while (left > 0 && get(left - 1, at.y()) == target)
            --left;
        int right = at.x();
        while (right + 1 < width && get(right + 1, at.y()) == target)
            ++right;
        for (int x = left; x <= right; ++x)
            set(x, at.y());
        for (const int y : {at.y() - 1, at.y() + 1}) {
            if (y < 0 || y >= height)
                continue;
            // Pushes one point for each run of matching pixels: matches at x = 2, 3, 4 and 7 push
            // 2 and 7. A run reaching beyond left or right is widened when its point is popped.
            bool inSpan = false;
            for (int x = left; x <= right; ++x) {
                const bool match = get(x, y) == target;
                if (match && !inSpan)
                    stack.emplace_back(x, y);
                inSpan = match;
            }
        }
    }
    return true;
}

} // namespace Calbrun
