#pragma once

#include "printing/printpreview.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>

class PagePrinter;

/**
 * The page area of the print preview: the current page of a page printer
 * drawn at the zoom of a PrintPreviewState on a grey background, with
 * scroll bars when it is larger than the view. The zoom tool zooms in with
 * the left button and out with the right one; the hand drags the page.
 * Ctrl and the wheel zoom, Page Up and Page Down turn the pages. Only the
 * page shown is drawn, when it is shown.
 */
class PreviewView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    PreviewView(PagePrinter &printer, PrintPreviewState &state, QWidget *parent = nullptr);

    /** Call after the state's page, zoom or page count changed. */
    void refresh();
    /** The page as last drawn, for tests. */
    const QImage &pageImage() const { return m_page; }

signals:
    /** The page or the zoom changed from inside the view (mouse, wheel, keys, a fitting zoom on resize). */
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double screenPpi() const;
    QSize pageSizeOnScreen() const;
    QPoint pageOrigin() const;
    void fit();
    void updateScrollBars();
    void renderPage();

    PagePrinter &m_printer;
    PrintPreviewState &m_state;
    QImage m_page;
    int m_pageDrawn = -1;
    int m_zoomDrawn = -1;
    QPoint m_dragStart;
    QPoint m_scrollStart;
    bool m_dragging = false;
};
