#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace Calbrun
{

/**
 * How the editor's view fits the picture into its frame. The zoom modes
 * (None, ZoomKAR) show the picture at the zoom factor; the others ignore the
 * zoom: Always stretches to the frame, the KAR variants keep the picture's
 * proportions, Shrink only reduces a picture larger than the frame and
 * Enlarge only enlarges a smaller one.
 */
enum class TStretchMode { sNone, sZoomKAR, sAlways, sAlwaysKAR, sShrink, sShrinkKAR, sEnlarge, sEnlargeKAR };

/** Zoom in: z >= 1 with Round(z) <= 15 gives Round(z) + 1 (15.4 gives 16), z < 1 gives z x 1.2, above that nothing. */
double zoomIn(double zoom);
/** Zoom out: 2 <= z <= 16 gives Round(z) - 1, z <= 1 gives z x 0.8, between 1 and 2 (and above 16) nothing. */
double zoomOut(double zoom);

/**
 * The geometry of the editor's view: where the picture lies in the widget
 * for a picture size, a viewport size, the stretch mode, the zoom, centring
 * and the scroll position, and the mapping between widget points and
 * picture pixels both ways. Every mouse tool of the editor goes through it,
 * so a shape lands on the pixels under the mouse at any zoom, centred or
 * scrolled.
 */
struct ViewMapping {
    QSize picture;
    QSize viewport;
    TStretchMode mode = TStretchMode::sNone;
    double zoom = 1.0;
    bool centred = true;
    /** The scroll bars' values (pixels of the displayed picture hidden at the left and top). */
    QPoint scroll;

    /** The size of the picture as displayed. */
    QSize displayedSize() const;
    /** The displayed picture's rectangle in widget coordinates. */
    QRect displayedRect() const;
    /** The scroll bars' maxima. */
    QSize scrollRange() const;

    /** The picture position under a widget point (fractional; floor it for the pixel). */
    QPointF toPicture(QPointF widgetPoint) const;
    /** The picture pixel under a widget point (possibly outside the picture). */
    QPoint pixelAt(QPoint widgetPoint) const;
    /** The widget position of a picture position. */
    QPointF toWidget(QPointF picturePoint) const;
    /** The widget rectangle covered by a rectangle of picture pixels. */
    QRect toWidget(const QRect &pictureRect) const;
};

} // namespace Calbrun
