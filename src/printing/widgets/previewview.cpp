/*
 * Paints the current page at the state's zoom inside a scroll area and turns mouse, wheel and keys
 * into changes of the shared state. A change of page or zoom leads to refresh, which first fits
 * the zoom, then sets the scroll ranges from the resulting page size, then schedules a repaint;
 * the page image itself is drawn later, from paintEvent. The owner calls refresh for the changes
 * it makes, while those made here are announced with stateChanged.
 */
#include "printing/widgets/previewview.h"

#include "printing/pageprinter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int PageGap = 10; // grey around the page, in screen pixels
}

PreviewView::PreviewView(PagePrinter &printer, PrintPreviewState &state, QWidget *parent)
    : QAbstractScrollArea(parent), m_printer(printer), m_state(state)
{
    setObjectName(QStringLiteral("Prn"));
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

double PreviewView::screenPpi() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96.0;
}

QSize PreviewView::pageSizeOnScreen() const
{
    const QSize pixels = m_printer.PagePixels();
    // A page 4800 printer pixels wide at 600 dpi is 8 inches; at 50% on a 96 ppi screen that is
    // 384 pixels. The size never falls below 1 x 1, so an image can be made of it.
    const double scale = m_state.ZoomPercent() / 100.0 * screenPpi() / m_printer.Resolution();
    return QSize(std::max(1, int(std::lround(pixels.width() * scale))),
                 std::max(1, int(std::lround(pixels.height() * scale))));
}

void PreviewView::fit()
{
    const QSize pixels = m_printer.PagePixels();
    const QSizeF inches(double(pixels.width()) / m_printer.Resolution(),
                        double(pixels.height()) / m_printer.Resolution());
    // Leaves the grey margin on both sides; in a tiny window the room is raised to 1 pixel rather
    // than turning negative. With a custom zoom Fit changes nothing.
    const QSize room = viewport()->size() - QSize(2 * PageGap, 2 * PageGap);
    m_state.Fit(room.expandedTo(QSize(1, 1)), inches, screenPpi());
}

void PreviewView::refresh()
{
    fit();
    updateScrollBars();
    viewport()->update();
}

void PreviewView::updateScrollBars()
{
    const QSize page = pageSizeOnScreen() + QSize(2 * PageGap, 2 * PageGap);
    const QSize view = viewport()->size();
    // A page 800 pixels wide takes 820 with its margins; in a view of 500 the range is 0 to 320. A
    // page that fits gets an empty range.
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, page.height() - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

QPoint PreviewView::pageOrigin() const
{
    const QSize page = pageSizeOnScreen();
    const QSize view = viewport()->size();
    // Centred when the page and its margins fit, else moved by the scroll bar: scrolled to 320, an
    // 800 pixel page in a 500 pixel view starts at -310 and ends at 490, which leaves the margin
    // visible.
    const int x = page.width() + 2 * PageGap <= view.width() ? (view.width() - page.width()) / 2
                                                             : PageGap - horizontalScrollBar()->value();
    const int y = page.height() + 2 * PageGap <= view.height() ? (view.height() - page.height()) / 2
                                                               : PageGap - verticalScrollBar()->value();
    return QPoint(x, y);
}

void PreviewView::renderPage()
{
    const int page = m_state.CurrentPage();
    const int zoom = m_state.ZoomPercent();
    // Scrolling repaints from the image at hand; the page is drawn again when its number or the
    // percentage differs from the last drawing.
    if (page == m_pageDrawn && zoom == m_zoomDrawn && !m_page.isNull())
        return;
    const QSize size = pageSizeOnScreen();
    m_page = QImage(size, QImage::Format_RGB32);
    m_page.fill(Qt::white);
    if (page >= 1 && page <= m_printer.PageCount()) {
        QPainter painter(&m_page);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const QSize pixels = m_printer.PagePixels();
        // DrawPage works in printer pixels and counts pages from 0. Each direction has its own
        // factor because width and height were rounded separately.
        painter.scale(double(size.width()) / pixels.width(), double(size.height()) / pixels.height());
        m_printer.DrawPage(painter, page - 1);
    }
    m_pageDrawn = page;
    m_zoomDrawn = zoom;
}

void PreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::gray);
    if (m_printer.PageCount() == 0)
        return;
    renderPage();
    const QPoint origin = pageOrigin();
    painter.fillRect(QRect(origin + QPoint(4, 4), m_page.size()), Qt::darkGray);
    painter.drawImage(origin, m_page);
    painter.setPen(Qt::black);
    // One pixel outside the image on each side, so the frame does not cover the page's edge.
    painter.drawRect(QRect(origin, m_page.size()).adjusted(-1, -1, 0, 0));
}

void PreviewView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize alters the percentage only under a fitting zoom; with a custom one the owner has
    // nothing new to show and no signal goes out.
    const int before = m_state.ZoomPercent();
    refresh();
    if (m_state.ZoomPercent() != before)
        emit stateChanged();
}

void PreviewView::mousePressEvent(QMouseEvent *event)
{
    if (m_state.MouseAction() == TMouseAction::maMove && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragStart = event->position().toPoint();
        m_scrollStart = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (m_state.MouseAction() != TMouseAction::maZoom)
        return;
    if (event->button() == Qt::LeftButton)
        m_state.ZoomIn();
    else if (event->button() == Qt::RightButton)
        m_state.ZoomOut();
    else
        return;
    // Keep the point clicked under the mouse.
    const QPointF before = event->position() - pageOrigin();
    const QSize oldSize = m_page.size();
    refresh();
    const QSize newSize = pageSizeOnScreen();
    if (oldSize.width() > 0 && oldSize.height() > 0) {
        const QPointF after(before.x() * newSize.width() / oldSize.width(),
                            before.y() * newSize.height() / oldSize.height());
        horizontalScrollBar()->setValue(int(after.x() + PageGap - event->position().x()));
        verticalScrollBar()->setValue(int(after.y() + PageGap - event->position().y()));
    }
    emit stateChanged();
}

void PreviewView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // Measured from the press, not from the last move: 30 pixels to the right from a scroll value
    // of 100 gives 70, so the page follows the hand.
    const QPoint moved = event->position().toPoint() - m_dragStart;
    horizontalScrollBar()->setValue(m_scrollStart.x() - moved.x());
    verticalScrollBar()->setValue(m_scrollStart.y() - moved.y());
}

void PreviewView::mouseReleaseEvent(QMouseEvent *)
{
    if (m_dragging) {
        m_dragging = false;
        viewport()->setCursor(Qt::OpenHandCursor);
    }
}

void PreviewView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            m_state.ZoomIn();
        else if (event->angleDelta().y() < 0)
            m_state.ZoomOut();
        refresh();
        emit stateChanged();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PreviewView::keyPressEvent(QKeyEvent *event)
{
    // Stays false when Page Up or Page Down finds no further page: the key is used up but nothing
    // is redrawn. Home and End count as a turn whenever there are pages; without pages they go to
    // the base class.
    bool turned = false;
    if (event->key() == Qt::Key_PageDown)
        turned = m_state.NextPage();
    else if (event->key() == Qt::Key_PageUp)
        turned = m_state.PreviousPage();
    else if (event->key() == Qt::Key_Home && m_state.PageCount() > 0)
        turned = (m_state.SetCurrentPage(1), true);
    else if (event->key() == Qt::Key_End && m_state.PageCount() > 0)
        turned = (m_state.SetCurrentPage(m_state.PageCount()), true);
    else
        return QAbstractScrollArea::keyPressEvent(event);
    if (turned) {
        refresh();
        emit stateChanged();
    }
}
