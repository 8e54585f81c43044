/*
 * Keeps the preview's page number and zoom within their limits, apart from any drawing. Page steps
 * report whether the page changed, so a caller knows when to redraw. A zoom is either a custom
 * percentage, set at once, or a fitting type whose percentage stays as it was until Fit is given a
 * viewport and a paper size.
 */
#include "printing/printpreview.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void PrintPreviewState::SetPageCount(int count)
{
    m_pageCount = std::max(0, count);
    m_currentPage = m_pageCount > 0 ? 1 : 0;
}

void PrintPreviewState::SetCurrentPage(int page)
{
    if (m_pageCount > 0)
        m_currentPage = std::clamp(page, 1, m_pageCount);
}

bool PrintPreviewState::PreviousPage()
{
    if (!CanGoPrevious())
        return false;
    --m_currentPage;
    return true;
}

bool PrintPreviewState::NextPage()
{
    if (!CanGoNext())
        return false;
    ++m_currentPage;
    return true;
}

void PrintPreviewState::ChooseZoom(int tag)
{
    if (tag >= 0 && tag < int(std::size(ZoomPercents))) {
        m_zoomType = TZoomType::ztCustom;
        m_zoomPercent = ZoomPercents[tag];
    } else if (tag == FitWidthTag) {
        m_zoomType = TZoomType::ztFitWidth;
    } else if (tag == FitAllTag) {
        m_zoomType = TZoomType::ztFitAll;
    }
}

void PrintPreviewState::SetCustomZoom(int percent)
{
    m_zoomType = TZoomType::ztCustom;
    m_zoomPercent = std::clamp(percent, int(MinZoom), int(MaxZoom));
}

// The first entry above the present zoom wins: 75 gives 100. From 200 on no entry is larger and
// the zoom doubles, 200 to 400 to 800.
void PrintPreviewState::ZoomIn()
{
    // The menu lists the percentages from the largest down.
    for (auto it = std::rbegin(ZoomPercents); it != std::rend(ZoomPercents); ++it) {
        if (*it > m_zoomPercent) {
            SetCustomZoom(*it);
            return;
        }
    }
    SetCustomZoom(std::min(int(MaxZoom), m_zoomPercent * 2));
}

void PrintPreviewState::ZoomOut()
{
    for (int percent : ZoomPercents) {
        if (percent < m_zoomPercent) {
            SetCustomZoom(percent);
            return;
        }
    }
    // Below the menu the zoom halves: 10 gives 5, where it stays.
    SetCustomZoom(std::max(int(MinZoom), m_zoomPercent / 2));
}

void PrintPreviewState::Fit(QSize viewport, QSizeF paperInches, double screenPpi)
{
    if (m_zoomType == TZoomType::ztCustom || paperInches.isEmpty() || screenPpi <= 0)
        return;
    const double across = viewport.width() / (paperInches.width() * screenPpi);
    const double down = viewport.height() / (paperInches.height() * screenPpi);
    // At 100 pixels per inch, 8 x 10 inch paper in 600 x 500 pixels gives 0.75 across and 0.5
    // down: 75% for the width, 50% for the whole page. Rounding down keeps the fitted side inside
    // the viewport unless the lower limit applies.
    const double scale = m_zoomType == TZoomType::ztFitWidth ? across : std::min(across, down);
    m_zoomPercent = std::clamp(int(std::floor(scale * 100)), int(MinZoom), int(MaxZoom));
}

QString PrintPreviewState::StatusText() const
{
    return QStringLiteral("%1 / %2 - Zoom: %3%").arg(m_currentPage).arg(m_pageCount).arg(m_zoomPercent);
}
