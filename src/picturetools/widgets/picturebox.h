#pragma once

#include "picturetools/bitmap.h"

#include <QWidget>

namespace PictureTools
{

/**
 * A picture view of the picture dialogs: the picture shrunk (or enlarged)
 * to fit keeping its proportions, smoothly, centred on the background;
 * optionally a selection rectangle that the mouse moves, and a highlight
 * frame. Coordinates of the selection are the picture's.
 */
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const Bitmap &picture);
    const Bitmap &picture() const { return m_picture; }
    /** Shown at its own size (zoom 1) rather than fitted. */
    void setActualSize(bool actual);

    void setSelectionEnabled(bool enabled);
    QRect selection() const { return m_selection; }
    void setSelection(const QRect &selection);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    QSize sizeHint() const override;

signals:
    void clicked();
    /** The user moved the selection. */
    void selectionMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect pictureRect() const;
    QPoint toPicture(QPoint widgetPoint) const;
    void moveSelectionTo(QPoint picturePoint);

    Bitmap m_picture;
    QImage m_shown;
    bool m_actualSize = false;
    bool m_selectionEnabled = false;
    QRect m_selection;
    bool m_dragging = false;
    QPoint m_grab;
    bool m_highlighted = false;
};

} // namespace PictureTools
