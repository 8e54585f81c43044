#pragma once

#include <QPointer>
#include <QWidget>

namespace PictureTools
{

/**
 * Moves and resizes the widget it is attached to: a frame around it with
 * eight square handles. Dragging inside moves the widget, dragging a handle
 * moves that side or corner, on a 1-pixel grid; the widget stays at least
 * 1 x 1. Hidden and inactive while detached.
 */
class StretchHandle : public QWidget
{
    Q_OBJECT

public:
    explicit StretchHandle(QWidget *parent = nullptr);

    void attach(QWidget *target);
    void detach();
    QWidget *target() const { return m_target; }

signals:
    /** The attached widget moved or changed size. */
    void moved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int Margin = 4;
    void follow();
    /** Which sides a press at p takes: bits 1 left, 2 top, 4 right, 8 bottom; 15 = move. */
    int sidesAt(QPoint p) const;
    QList<QRect> handleRects() const;

    QPointer<QWidget> m_target;
    int m_sides = 0;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};

} // namespace PictureTools
