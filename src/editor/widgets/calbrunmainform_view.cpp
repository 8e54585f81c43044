// The editor's view commands (zoom, fitting, full screen), the move and
// selection tools, the drawing tool window and the drawing itself.

#include "editor/widgets/calbrunmainform.h"

#include "editor/widgets/pictureview.h"
#include "picturetools/widgets/colorbutton.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

namespace Calbrun
{

// Controls how the picture is shown and how the mouse draws on it. The zoom commands call
// ZoomNormal1Click to set the stretch mode before setZoomFactor changes the factor and the status
// bar. Drawing rests on two shared states, the view's action mode and m_tool with its drag fields,
// which setDrawTool and setToolWindowShown keep in step. A press starts a drag, moves extend it,
// and the release hands the shape from currentShape to the document, which is not changed while
// the drag lasts.
void TCalbrunMainForm::ZoomNormal1Click()
{
    PGImage1->setStretchMode(TStretchMode::sZoomKAR);
    command("sNeverKAR1")->setChecked(true);
}

void TCalbrunMainForm::setZoomFactor(double zoom)
{
    PGImage1->setZoom(zoom);
    UpdateStatusbarPanelInfoImage();
}

void TCalbrunMainForm::VueNormale111Click()
{
    setFitMode(TStretchMode::sNone);
    command("sNeverKAR1")->setChecked(true);
}

void TCalbrunMainForm::ZoomFactor1Click()
{
    ZoomNormal1Click();
    const auto text = askText(message("NewZoomFactor"), message("NewZoomFactor") + u':', zoomText(PGImage1->zoom()));
    // Cancelled or unreadable input leaves the factor as it is, but the stretch mode has already
    // been switched above.
    if (!text)
        return;
    if (const auto zoom = readZoom(*text))
        setZoomFactor(*zoom);
}

void TCalbrunMainForm::ToolbarButtonZoomInClick()
{
    ZoomNormal1Click();
    setZoomFactor(zoomIn(PGImage1->zoom()));
}

void TCalbrunMainForm::ToolbarButtonZoomOutClick()
{
    ZoomNormal1Click();
    setZoomFactor(zoomOut(PGImage1->zoom()));
}

void TCalbrunMainForm::setFitMode(TStretchMode mode)
{
    PGImage1->setStretchMode(mode);
    // A fit mode starts from factor 1.0, so a zoom chosen earlier does not carry over into it.
    setZoomFactor(1.0);
}

void TCalbrunMainForm::PleinEcran1Click()
{
    const bool entering = command("PleinEcran1")->isChecked();
    // The check mark is the wish and isFullScreen() the real state. Stopping when they agree keeps
    // a second call from saving the full-screen geometry and the black background over the normal
    // ones.
    if (entering == isFullScreen())
        return;
    if (entering) {
        m_fullScreen.geometry = geometry();
        m_fullScreen.viewColour = PGImage1->background();
        PGImage1->setBackground(Qt::black);
        statusBar()->hide();
        PGImage1->setFrameShape(QFrame::NoFrame);
        showFullScreen();
    } else {
        showNormal();
        // Set after showNormal, so that the saved geometry applies to the normal window.
        setGeometry(m_fullScreen.geometry);
        PGImage1->setFrameShape(QFrame::StyledPanel);
        PGImage1->setBackground(m_fullScreen.viewColour);
        statusBar()->show();
    }
    EnableMenuItemButtons();
}

void TCalbrunMainForm::ToolbarButtonMoveClick()
{
    PGImage1->setActionMode(TActionMode::amMoveImage);
    m_document.cancelSelection();
    refresh();
}

void TCalbrunMainForm::ToolbarButtonSelectClick()
{
    PGImage1->setActionMode(TActionMode::amMoveResizeOrCreateSelection);
    command("ToolbarButtonSelect")->setChecked(true);
}

void TCalbrunMainForm::ToolWinButtonClick()
{
    setToolWindowShown(command("ToolWinButton")->isChecked());
}

void TCalbrunMainForm::setToolWindowShown(bool shown)
{
    // Without a picture, a request to show becomes a request to hide, so the tool, the drag and
    // the view's mode are reset too.
    if (shown && !m_document.hasPicture())
        shown = false;
    if (shown) {
        // Placed only when hidden, so a window the user has moved stays put. With the main
        // window's right edge at 1200 and a tool window 200 wide, x is 1200 - 200 - 10 = 990.
        if (!ToolWindowPaint->isVisible()) {
            ToolWindowPaint->move(geometry().right() - ToolWindowPaint->width() - 10, geometry().top() + 100);
            ToolWindowPaint->show();
        }
        m_actions.value(QStringLiteral("MoveSpeedButton"))->setChecked(true);
        setDrawTool(DrawTool::Move);
    } else {
        ToolWindowPaint->hide();
        m_dragging = false;
        m_tool = DrawTool::Move;
        PGImage1->setActionMode(command("ToolbarButtonMove")->isChecked() ? TActionMode::amMoveImage
                                                                          : TActionMode::amMoveResizeOrCreateSelection);
        PGImage1->viewport()->unsetCursor();
    }
    EnableMenuItemButtons();
}

void TCalbrunMainForm::setDrawTool(DrawTool tool)
{
    m_tool = tool;
    m_dragging = false;
    // The enum value serves as index, so the actions must be in the group in the order of
    // DrawTool. value() returns null for an index out of range, hence the test.
    if (QAction *button = m_toolGroup->actions().value(int(tool)))
        button->setChecked(true);
    if (tool == DrawTool::Move) {
        PGImage1->setActionMode(TActionMode::amMoveImage);
        return;
    }
    m_document.cancelSelection();
    PGImage1->setActionMode(TActionMode::amNone);
    PGImage1->viewport()->setCursor(tool == DrawTool::Text       ? Qt::IBeamCursor
                                        : tool == DrawTool::Fill ? Qt::PointingHandCursor
                                                                 : Qt::CrossCursor);
    PGImage1->viewport()->update();
}

void TCalbrunMainForm::chooseTextToDraw()
{
    if (const auto font = chooseFont(m_font))
        m_font = *font;
    else
        return;
    if (const auto text = askText(message("Text") + u' ', message("Entertext"), TextToDraw))
        TextToDraw = *text;
}

Shape TCalbrunMainForm::currentShape() const
{
    Shape shape;
    shape.tool = m_tool;
    shape.start = m_start;
    shape.current = m_current;
    shape.points = m_points;
    shape.penColour = m_penColour->color();
    shape.fillColour = m_fillColour->color();
    shape.penWidth = m_penWidth->value();
    shape.font = m_font;
    shape.text = TextToDraw;
    return shape;
}

void TCalbrunMainForm::pictureMousePressed(QPoint pixel, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || m_tool == DrawTool::Move || !m_document.hasPicture())
        return;
    // Fill acts on the press and starts no drag, so the move and release that follow are ignored.
    if (m_tool == DrawTool::Fill) {
        if (m_document.fill(pixel, m_fillColour->color()))
            refresh();
        return;
    }
    // Both ends start on the same pixel. With the Lines tool, a click at (5,5) without movement
    // gives two equal points, one from the press and one from the release.
    m_start = m_current = pixel;
    m_points.clear();
    if (m_tool == DrawTool::Lines)
        m_points.append(pixel);
    m_dragging = true;
    PGImage1->viewport()->update();
}

void TCalbrunMainForm::pictureMouseMoved(QPoint pixel)
{
    if (!m_dragging)
        return;
    m_current = pixel;
    m_moved = true;
    if (m_tool == DrawTool::Lines)
        m_points.append(pixel);
    PGImage1->viewport()->update();
}

void TCalbrunMainForm::pictureMouseReleased(QPoint pixel)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_current = pixel;
    if (m_tool == DrawTool::Lines)
        m_points.append(pixel);
    // The finished shape goes onto the picture in one step.
    PGImage1->setUpdatesEnabled(false);
    // The shape must be read before m_points is cleared. Updates are off meanwhile, so the view
    // does not paint between the end of the drag and the changed picture.
    m_document.draw(currentShape());
    PGImage1->setUpdatesEnabled(true);
    m_points.clear();
    refresh();
}

} // namespace Calbrun
