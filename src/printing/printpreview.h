#pragma once

#include <QCoreApplication>
#include <QSize>
#include <QSizeF>
#include <QString>

enum class TZoomType { ztFitAll, ztFitWidth, ztCustom };
enum class TMouseAction { maNone, maMove, maZoom };

/**
 * The state of the print preview without its window: the page shown and
 * the number of pages, the zoom (a percentage of the paper's real size on
 * the screen, or following the window's whole page or page width), the
 * mouse tool, and the status text "2 / 3 - Zoom: 75%". The preview window
 * shows it and routes its buttons, menu and mouse here.
 */
class PrintPreviewState
{
    Q_DECLARE_TR_FUNCTIONS(PrintPreviewState)
public:
    /** The percentages of the zoom menu's entries 0 to 6; entry 7 fits the width, entry 8 the whole page. */
    static constexpr int ZoomPercents[] = {200, 150, 100, 75, 50, 25, 10};
    static constexpr int FitWidthTag = 7;
    static constexpr int FitAllTag = 8;
    static constexpr int MinZoom = 5;
    static constexpr int MaxZoom = 800;

    int PageCount() const { return m_pageCount; }
    /** Sets the number of pages and shows the first (0 for none). */
    void SetPageCount(int count);
    /** 1-based; 0 when there is no page. */
    int CurrentPage() const { return m_currentPage; }
    void SetCurrentPage(int page);
    bool CanGoPrevious() const { return m_currentPage > 1; }
    bool CanGoNext() const { return m_currentPage < m_pageCount; }
    /** Steps back or on one page; false at the first or last page. */
    bool PreviousPage();
    bool NextPage();

    TZoomType ZoomType() const { return m_zoomType; }
    int ZoomPercent() const { return m_zoomPercent; }
    /** The zoom menu's entry tag: 0-6 a percentage, 7 the page width, 8 the whole page; other tags do nothing. */
    void ChooseZoom(int tag);
    /** A percentage of its own, as the zoom tool gives (kept within MinZoom .. MaxZoom). */
    void SetCustomZoom(int percent);
    /** The zoom tool's steps: the next menu percentage above or below the present zoom. */
    void ZoomIn();
    void ZoomOut();
    /**
     * For the two fitting zooms, the percentage that shows the whole page
     * (or its width) of paperInches in a viewport of viewport pixels on a
     * screen of screenPpi pixels per inch.
     */
    void Fit(QSize viewport, QSizeF paperInches, double screenPpi);

    TMouseAction MouseAction() const { return m_mouseAction; }
    void SetMouseAction(TMouseAction action) { m_mouseAction = action; }

    /** Current page + " / " + page count + " - Zoom: " + percent + "%". */
    QString StatusText() const;

private:
    int m_pageCount = 0;
    int m_currentPage = 0;
    TZoomType m_zoomType = TZoomType::ztFitAll;
    int m_zoomPercent = 100;
    TMouseAction m_mouseAction = TMouseAction::maZoom;
};
