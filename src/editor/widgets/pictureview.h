#pragma once

#include "editor/viewmapping.h"
#include "picturetools/geometry.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>

#include <functional>

namespace Calbrun
{

class CalbrunDocument;

/** What a drag on the editor's view does. */
enum class TActionMode {
    /** The mouse goes to the drawing tools (pictureMouse* signals). */
    amNone,
    /** A drag scrolls the picture. */
    amMoveImage,
    /** A drag moves or resizes the selection, or draws a new one outside it. */
    amMoveResizeOrCreateSelection,
    /** A drag only moves the selection (placing a pasted picture). */
    amMoveSelection,
};

/**
 * The editor's picture view (PGImage1): the document's picture at a zoom or
 * fitted to the frame, centred when smaller than the frame, on a background
 * colour, with scroll bars, the selection rectangle and its eight handles,
 * and what the mouse does by action mode. Every mouse position goes through
 * ViewMapping, so the selection and the drawing tools see picture pixels at
 * any zoom and scroll. Paletted pictures are converted once for display
 * when they change, and only the exposed part is drawn, so a large picture
 * scrolls and zooms without redrawing it whole.
 */
class PictureView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PictureView(QWidget *parent = nullptr);

    void setDocument(CalbrunDocument *document);
    /** The document's picture was replaced or changed: refreshes the display and the scroll bars. */
    void pictureChanged();
    /** Shows image (of the picture's size) in the picture's place until pictureChanged(): a filter's preview. */
    void showPreview(const QImage &image);
    /** The document's selection changed outside the view. */
    void selectionChanged();

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    TStretchMode stretchMode() const { return m_mode; }
    void setStretchMode(TStretchMode mode);
    bool centred() const { return m_centred; }
    void setCentred(bool centred);
    QColor background() const { return m_background; }
    void setBackground(const QColor &colour);
    PictureTools::StretchQuality stretchQuality() const { return m_quality; }
    void setStretchQuality(PictureTools::StretchQuality quality);
    TActionMode actionMode() const { return m_actionMode; }
    void setActionMode(TActionMode mode);
    /** The colour of the selection's second dashes: red normally, blue while a pasted picture is placed. */
    void setSelectionColour(const QColor &colour);

    /** Where the picture lies now. */
    ViewMapping mapping() const;
    /** Scrolls so that the picture pixel lies under the widget point, as far as the scroll bars go. */
    void scrollTo(QPoint picturePixel, QPoint viewportPoint);

    /** Drawn over the picture in picture coordinates (the drawing tools' preview). */
    std::function<void(QPainter &)> overlay;

signals:
    void zoomChanged();
    /** The user made, moved or resized the selection. */
    void selectionEdited();
    /** Mouse events in action mode amNone, in picture pixels. */
    void pictureMousePressed(QPoint pixel, Qt::MouseButton button);
    void pictureMouseMoved(QPoint pixel);
    void pictureMouseReleased(QPoint pixel);
    /** Files dropped onto the picture (local paths, in the order given). */
    void filesDropped(const QStringList &files);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Drag { None, Scroll, Create, Move, Resize };
    void updateScrollBars();
    int handleAt(QPoint widgetPoint) const;
    QRect selectionInWidget() const;
    void updateCursor(QPoint widgetPoint);

    CalbrunDocument *m_document = nullptr;
    QImage m_display;
    double m_zoom = 1.0;
    TStretchMode m_mode = TStretchMode::sNone;
    bool m_centred = true;
    QColor m_background = Qt::gray;
    PictureTools::StretchQuality m_quality = PictureTools::StretchQuality::Fast;
    TActionMode m_actionMode = TActionMode::amMoveResizeOrCreateSelection;
    QColor m_selectionColour = Qt::red;

    Drag m_drag = Drag::None;
    QPoint m_pressWidget;
    QPoint m_pressPixel;
    QPoint m_pressScroll;
    QRect m_pressSelection;
    int m_handle = -1;
};

} // namespace Calbrun
