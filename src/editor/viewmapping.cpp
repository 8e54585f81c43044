/*
 * Computes where the picture lies in the view and converts points between the two. displayedSize
 * applies the stretch mode, scrollRange derives the hidden part from it, and displayedRect
 * combines both with centring and scrolling. The point mappings start from displayedRect, so they
 * agree with one another for the same field values. Nothing is cached: a changed field takes
 * effect on the next call.
 */
#include "editor/viewmapping.h"

#include <algorithm>
#include <cmath>

namespace Calbrun
{

namespace
{

// Whole numbers are rounded half to even, as the zoom steps were designed with.
double roundEven(double value)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

QSize fitted(QSize picture, QSize frame)
{
    return picture.scaled(frame, Qt::KeepAspectRatio);
}

} // namespace

double zoomIn(double zoom)
{
    // Compared once rounded, so that 15.4 still steps to 16 while 16 stays.
    if (zoom >= 1.0 && roundEven(zoom) <= 15.0)
        return roundEven(zoom) + 1.0;
    if (zoom < 1.0)
        return zoom * 1.2;
    return zoom;
}

double zoomOut(double zoom)
{
    if (zoom >= 2.0 && zoom <= 16.0)
        return roundEven(zoom) - 1.0;
    if (zoom <= 1.0)
        return zoom * 0.8;
    return zoom;
}

QSize ViewMapping::displayedSize() const
{
    if (picture.isEmpty())
        return {0, 0};
    // At least 1 x 1, so that a collapsed viewport still gives a usable frame.
    const QSize frame = viewport.expandedTo({1, 1});
    const bool larger = picture.width() > frame.width() || picture.height() > frame.height();
    // Larger needs one side to exceed the frame, smaller needs both to be below it; a picture
    // matching one side is never enlarged with proportions.
    const bool smaller = picture.width() < frame.width() && picture.height() < frame.height();
    switch (mode) {
    case TStretchMode::sNone:
    case TStretchMode::sZoomKAR:
        // At zoom 0.1 a 3 pixel side rounds to 0; the minimum of 1 keeps it visible.
        return {std::max(1, int(std::lround(picture.width() * zoom))),
                std::max(1, int(std::lround(picture.height() * zoom)))};
    case TStretchMode::sAlways:
        return frame;
    case TStretchMode::sAlwaysKAR:
        return fitted(picture, frame);
    case TStretchMode::sShrink:
        return picture.boundedTo(frame);
    case TStretchMode::sShrinkKAR:
        return larger ? fitted(picture, frame) : picture;
    case TStretchMode::sEnlarge:
        return picture.expandedTo(frame);
    case TStretchMode::sEnlargeKAR:
        return smaller ? fitted(picture, frame) : picture;
    }
    return picture;
}

QSize ViewMapping::scrollRange() const
{
    const QSize shown = displayedSize();
    return {std::max(0, shown.width() - viewport.width()), std::max(0, shown.height() - viewport.height())};
}

QRect ViewMapping::displayedRect() const
{
    const QSize shown = displayedSize();
    const QSize range = scrollRange();
    // A 640 wide picture in an 800 wide view starts at 80. One 1000 wide has a range of 200, so a
    // scroll of 250 is held to -200.
    const int left = centred && shown.width() < viewport.width() ? (viewport.width() - shown.width()) / 2
                                                                 : -std::clamp(scroll.x(), 0, range.width());
    const int top = centred && shown.height() < viewport.height() ? (viewport.height() - shown.height()) / 2
                                                                  : -std::clamp(scroll.y(), 0, range.height());
    return {QPoint(left, top), shown};
}

QPointF ViewMapping::toPicture(QPointF widgetPoint) const
{
    const QRect shown = displayedRect();
    if (shown.isEmpty())
        return {};
    return {(widgetPoint.x() - shown.left()) * picture.width() / shown.width(),
            (widgetPoint.y() - shown.top()) * picture.height() / shown.height()};
}

QPoint ViewMapping::pixelAt(QPoint widgetPoint) const
{
    // The centre of the widget pixel decides which picture pixel it shows.
    const QPointF at = toPicture(QPointF(widgetPoint) + QPointF(0.5, 0.5));
    // Floor, not truncation: -0.3 must give -1, outside the picture, instead of pixel 0.
    return {int(std::floor(at.x())), int(std::floor(at.y()))};
}

QPointF ViewMapping::toWidget(QPointF picturePoint) const
{
    const QRect shown = displayedRect();
    if (picture.isEmpty())
        return {};
    return {shown.left() + picturePoint.x() * shown.width() / picture.width(),
            shown.top() + picturePoint.y() * shown.height() / picture.height()};
}

QRect ViewMapping::toWidget(const QRect &pictureRect) const
{
    const QPointF topLeft = toWidget(QPointF(pictureRect.topLeft()));
    // Left plus width is the outer edge; QRect::right() would lie one pixel short of it.
    const QPointF bottomRight
        = toWidget(QPointF(pictureRect.left() + pictureRect.width(), pictureRect.top() + pictureRect.height()));
    // QRect's corner is inclusive, hence the - 1: pixels 2 to 4 at zoom 2, unscrolled from 0,
    // cover 4 to 9.
    return QRect(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y()))),
                 QPoint(int(std::lround(bottomRight.x())) - 1, int(std::lround(bottomRight.y())) - 1));
}

} // namespace Calbrun
