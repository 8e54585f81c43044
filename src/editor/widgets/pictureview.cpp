/*
 * Shows a document's picture in a scrollable view and turns mouse drags into scrolling or
 * selection changes. Painting uses m_display, a 32-bit image taken from the document or replaced
 * for a while by a preview. Conversions between widget and picture points go through a mapping
 * built afresh from the current zoom, mode and scroll bars. A press stores the starting state and
 * chooses the kind of drag, moves compute from that state and write to the document, and the
 * release ends it. After changing the document elsewhere, call pictureChanged or selectionChanged.
 */
#include "editor/widgets/pictureview.h"

#include "editor/calbrundocument.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <array>
#include <cmath>

namespace Calbrun
{

namespace
{

// In widget pixels, so handles keep their size at any zoom. It is also the distance within which a
// handle is hit.
constexpr int handleSize = 6;

// Handles clockwise from the top-left corner; the edges a handle moves.
struct HandleEdges {
    bool left, top, right, bottom;
};
// The index is shared with handlePoints and with the cursor shapes in updateCursor, so the three
// orders must stay the same. Index 2, for example, is the top right corner and moves the top and
// right edges.
constexpr std::array<HandleEdges, 8> handleEdges{{
    {true, true, false, false},
    {false, true, false, false},
    {false, true, true, false},
    {false, false, true, false},
    {false, false, true, true},
    {false, false, false, true},
    {true, false, false, true},
    {true, false, false, false},
}};

std::array<QPoint, 8> handlePoints(const QRect &r)
{
    const int cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
    return {QPoint(r.left(), r.top()),     QPoint(cx, r.top()),    QPoint(r.right(), r.top()),   QPoint(r.right(), cy),
            QPoint(r.right(), r.bottom()), QPoint(cx, r.bottom()), QPoint(r.left(), r.bottom()), QPoint(r.left(), cy)};
}

} // namespace

PictureView::PictureView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PGImage1"));
    // Moves must arrive without a pressed button too, for the cursor over handles and for
    // reporting the position.
    viewport()->setMouseTracking(true);
    // Qt does not clear the viewport before painting, so paintEvent has to fill the whole exposed
    // area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void PictureView::dragEnterEvent(QDragEnterEvent *event)
{
    // Any URLs are accepted here. Whether they are local files is checked at the drop, which emits
    // nothing if none are.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void PictureView::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    emit filesDropped(files);
}

void PictureView::setDocument(CalbrunDocument *document)
{
    m_document = document;
    pictureChanged();
}

void PictureView::pictureChanged()
{
    // Cleared first, so that a missing document or picture leaves an empty view. This also
    // discards a preview.
    m_display = QImage();
    if (m_document && m_document->hasPicture()) {
        const QImage &image = m_document->picture().image;
        m_display = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    }
    updateScrollBars();
    viewport()->update();
}

void PictureView::showPreview(const QImage &image)
{
    if (image.isNull())
        return;
    // The document is not touched and the scroll ranges are not recomputed, so a preview should
    // have the picture's size. A null image leaves the current display in place.
    m_display = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    viewport()->update();
}

void PictureView::selectionChanged()
{
    viewport()->update();
}

void PictureView::setZoom(double zoom)
{
    // NaN would pass the comparison with zero, so it needs the separate test for finite values.
    if (!std::isfinite(zoom) || zoom <= 0.0)
        return;
    // The picture point at the centre of the view stays there.
    const QPoint centre = viewport()->rect().center();
    // Must be read before the zoom changes, because the mapping uses the current zoom.
    const QPointF at = mapping().toPicture(QPointF(centre));
    m_zoom = zoom;
    // The new ranges come before scrolling, since a scroll bar limits its value to the range it
    // has at that moment.
    updateScrollBars();
    if (!m_display.isNull())
        scrollTo(QPoint(int(at.x()), int(at.y())), centre);
    viewport()->update();
    emit zoomChanged();
}

void PictureView::setStretchMode(TStretchMode mode)
{
    m_mode = mode;
    updateScrollBars();
    viewport()->update();
}

void PictureView::setCentred(bool centred)
{
    m_centred = centred;
    viewport()->update();
}

void PictureView::setBackground(const QColor &colour)
{
    m_background = colour;
    viewport()->update();
}

void PictureView::setStretchQuality(PictureTools::StretchQuality quality)
{
    m_quality = quality;
    viewport()->update();
}

void PictureView::setActionMode(TActionMode mode)
{
    m_actionMode = mode;
    // Changing the mode drops a drag in progress. The selection stays as the drag left it.
    m_drag = Drag::None;
    viewport()->unsetCursor();
}

void PictureView::setSelectionColour(const QColor &colour)
{
    m_selectionColour = colour;
    viewport()->update();
}

ViewMapping PictureView::mapping() const
{
    ViewMapping view;
    // The size comes from the displayed image, so without a picture it is empty.
    view.picture = m_display.size();
    view.viewport = viewport()->size();
    view.mode = m_mode;
    view.zoom = m_zoom;
    view.centred = m_centred;
    view.scroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return view;
}

void PictureView::scrollTo(QPoint picturePixel, QPoint viewportPoint)
{
    ViewMapping view = mapping();
    // With no scroll offset the mapping gives the position in the whole content. If the pixel lies
    // at 900 there and should appear at 300 in the viewport, the bar goes to 600, or to the
    // nearest value it allows.
    view.scroll = {};
    const QPointF at = view.toWidget(QPointF(picturePixel));
    horizontalScrollBar()->setValue(int(std::lround(at.x())) - viewportPoint.x());
    verticalScrollBar()->setValue(int(std::lround(at.y())) - viewportPoint.y());
}

void PictureView::updateScrollBars()
{
    const ViewMapping view = mapping();
    const QSize range = view.scrollRange();
    horizontalScrollBar()->setRange(0, range.width());
    verticalScrollBar()->setRange(0, range.height());
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport size is part of the mapping, so the ranges have to follow each resize.
    updateScrollBars();
}

void PictureView::scrollContentsBy(int, int)
{
    // The offset is read from the scroll bars when painting, so the view is repainted instead of
    // having its old pixels shifted.
    viewport()->update();
}

// Gives an empty rectangle when there is no selection, which the callers rely on instead of
// checking the document.
QRect PictureView::selectionInWidget() const
{
    if (!m_document || !m_document->hasSelection())
        return {};
    return mapping().toWidget(m_document->selection());
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_background);
    if (m_display.isNull())
        return;
    const ViewMapping view = mapping();
    const QRect shown = view.displayedRect();
    const QRect exposed = event->rect().intersected(shown);
    if (!exposed.isEmpty()) {
        // The picture pixels behind the exposed part, whole, and exactly where they go.
        const QPointF from = view.toPicture(QPointF(exposed.topLeft()));
        // QRect's right and bottom are the last pixels inside, so 1 is added to get the far edge.
        // At zoom 4, unscrolled and not centred, exposed columns 10 to 13 span 2.5 to 3.5 in the
        // picture, so source columns 2 and 3 are drawn.
        const QPointF to = view.toPicture(QPointF(exposed.right() + 1, exposed.bottom() + 1));
        const QRect source = QRect(QPoint(int(std::floor(from.x())), int(std::floor(from.y()))),
                                   QPoint(int(std::ceil(to.x())) - 1, int(std::ceil(to.y())) - 1))
                                 .intersected(m_display.rect());
        // The target is computed back from whole source pixels, 8 to 16 in that example, so a
        // partial repaint lines up with what is already on screen. The clip keeps the excess off
        // the neighbouring area.
        const QPointF targetTopLeft = view.toWidget(QPointF(source.topLeft()));
        const QPointF targetBottomRight = view.toWidget(QPointF(source.right() + 1, source.bottom() + 1));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_quality != PictureTools::StretchQuality::Fast);
        painter.setClipRect(exposed);
        painter.drawImage(QRectF(targetTopLeft, targetBottomRight), m_display, QRectF(source));
        painter.setClipping(false);
    }
    if (overlay) {
        painter.save();
        painter.setClipRect(shown);
        // The overlay draws in picture coordinates: the origin moves to the picture's corner and
        // one unit becomes one picture pixel. The null check above keeps the divisors from being
        // zero.
        painter.translate(shown.topLeft());
        painter.scale(double(shown.width()) / m_display.width(), double(shown.height()) / m_display.height());
        overlay(painter);
        painter.restore();
    }
    const QRect selection = selectionInWidget();
    if (!selection.isEmpty()) {
        painter.setBrush(Qt::NoBrush);
        // A solid white frame goes under the dashed one, so the gaps between the dashes show white
        // over a dark picture.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(selection);
        painter.setPen(QPen(m_selectionColour, 1, Qt::DashLine));
        painter.drawRect(selection);
        if (m_actionMode == TActionMode::amMoveResizeOrCreateSelection) {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::white);
            for (const QPoint &point : handlePoints(selection))
                painter.drawRect(QRect(point - QPoint(handleSize / 2, handleSize / 2), QSize(handleSize, handleSize)));
        }
    }
}

int PictureView::handleAt(QPoint widgetPoint) const
{
    const QRect selection = selectionInWidget();
    if (selection.isEmpty())
        return -1;
    const auto points = handlePoints(selection);
    // The distance is the sum of both offsets, so 3 and 3 is a hit and 4 and 3 is not. Where
    // handles of a small selection overlap, the lowest index wins.
    for (int i = 0; i < 8; ++i)
        if ((points[size_t(i)] - widgetPoint).manhattanLength() <= handleSize)
            return i;
    return -1;
}

void PictureView::updateCursor(QPoint widgetPoint)
{
    // In this mode the cursor is left as it is, so one set from outside stays.
    if (m_actionMode == TActionMode::amNone)
        return;
    if (m_actionMode == TActionMode::amMoveImage) {
        viewport()->setCursor(m_drag == Drag::Scroll ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        return;
    }
    const int handle = m_actionMode == TActionMode::amMoveResizeOrCreateSelection ? handleAt(widgetPoint) : -1;
    // Opposite handles share a shape because they stretch along the same line.
    static constexpr std::array<Qt::CursorShape, 8> shapes{
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    if (handle >= 0)
        viewport()->setCursor(shapes[size_t(handle)]);
    else if (selectionInWidget().contains(widgetPoint))
        viewport()->setCursor(Qt::SizeAllCursor);
    else
        viewport()->setCursor(m_actionMode == TActionMode::amMoveSelection ? Qt::ArrowCursor : Qt::CrossCursor);
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    if (!m_document || m_display.isNull()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const QPoint pixel = mapping().pixelAt(point);
    // Moves are computed from these starting values and not from the previous event, so rounding
    // and limits do not add up during a drag.
    m_pressWidget = point;
    m_pressPixel = pixel;
    m_pressScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_pressSelection = m_document->selection();
    switch (m_actionMode) {
    // No drag starts here. The press, moves and release are passed on as signals in picture
    // pixels.
    case TActionMode::amNone:
        emit pictureMousePressed(pixel, event->button());
        return;
    case TActionMode::amMoveImage:
        m_drag = Drag::Scroll;
        break;
    case TActionMode::amMoveSelection:
        m_drag = selectionInWidget().contains(point) ? Drag::Move : Drag::None;
        break;
    case TActionMode::amMoveResizeOrCreateSelection:
        if (event->button() != Qt::LeftButton)
            return;
        // Handles are tested before the inside of the selection, because they overlap it and a
        // press there would otherwise move it.
        m_handle = handleAt(point);
        if (m_handle >= 0)
            m_drag = Drag::Resize;
        else if (selectionInWidget().contains(point))
            m_drag = Drag::Move;
        else {
            m_drag = Drag::Create;
            // The old selection goes at the press, so a click without movement leaves none.
            m_document->cancelSelection();
            viewport()->update();
        }
        break;
    }
    updateCursor(point);
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!m_document || m_display.isNull())
        return;
    const QPoint pixel = mapping().pixelAt(point);
    const QRect bounds = m_display.rect();
    // The limits include the width and height themselves, because the results are used as edges
    // between pixels: in a picture 1200 wide, edge 1200 is the far side of the last column.
    auto clampPixel
        = [&](QPoint p) { return QPoint(std::clamp(p.x(), 0, bounds.width()), std::clamp(p.y(), 0, bounds.height())); };
    switch (m_drag) {
    case Drag::None:
        if (m_actionMode == TActionMode::amNone && (event->buttons() & Qt::LeftButton))
            emit pictureMouseMoved(pixel);
        else if (m_actionMode == TActionMode::amNone)
            emit pictureMouseMoved(pixel);
        updateCursor(point);
        return;
    case Drag::Scroll: {
        const QPoint moved = point - m_pressWidget;
        // Subtracting makes the picture follow the pointer: dragging 30 to the right lowers the
        // scroll value by 30.
        horizontalScrollBar()->setValue(m_pressScroll.x() - moved.x());
        verticalScrollBar()->setValue(m_pressScroll.y() - moved.y());
        return;
    }
    case Drag::Create: {
        // The smaller edge comes first whichever way the drag goes. Edges 10 and 15 give columns
        // 10 to 14, five wide, and equal edges give an empty rectangle.
        const QPoint a = clampPixel(m_pressPixel), b = clampPixel(pixel);
        m_document->setSelection(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                       QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1)));
        break;
    }
    case Drag::Move: {
        QRect moved = m_pressSelection.translated(pixel - m_pressPixel);
        // A pasted picture may be placed partly outside; a selection stays inside.
        if (m_actionMode == TActionMode::amMoveResizeOrCreateSelection) {
            // A selection 320 wide in a picture 1200 wide can start at 880 at most. The inner
            // maximum keeps the upper limit from going negative when the selection is larger than
            // the picture, and pins it to 0.
            moved.moveLeft(std::clamp(moved.left(), 0, std::max(0, bounds.width() - moved.width())));
            moved.moveTop(std::clamp(moved.top(), 0, std::max(0, bounds.height() - moved.height())));
        }
        m_document->setSelection(moved);
        break;
    }
    case Drag::Resize: {
        const HandleEdges edges = handleEdges[size_t(m_handle)];
        const QPoint at = clampPixel(pixel);
        int left = m_pressSelection.left(), top = m_pressSelection.top();
        // Left plus width is the edge after the last column, unlike QRect's right(). A selection
        // from 560 with width 320 has its edge at 880. Dragging the left handle to 900 crosses it
        // and gives columns 880 to 899.
        int right = m_pressSelection.left() + m_pressSelection.width();
        int bottom = m_pressSelection.top() + m_pressSelection.height();
        if (edges.left)
            left = at.x();
        if (edges.right)
            right = at.x();
        if (edges.top)
            top = at.y();
        if (edges.bottom)
            bottom = at.y();
        m_document->setSelection(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                                       QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1)));
        break;
    }
    }
    // Scrolling and moves without a drag have returned by now, so the signal reports selection
    // changes, once per mouse move.
    viewport()->update();
    emit selectionEdited();
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_actionMode == TActionMode::amNone && m_document && !m_display.isNull()) {
        emit pictureMouseReleased(mapping().pixelAt(point));
        return;
    }
    // Noted before the drag is cleared, which in turn has to precede updateCursor so that the
    // closed hand opens again. The final signal also covers a click that just removed the
    // selection, since the press emitted none.
    const bool edited = m_drag == Drag::Create || m_drag == Drag::Move || m_drag == Drag::Resize;
    m_drag = Drag::None;
    updateCursor(point);
    if (edited)
        emit selectionEdited();
}

} // namespace Calbrun
