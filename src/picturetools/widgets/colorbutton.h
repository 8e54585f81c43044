#pragma once

#include <QColor>
#include <QToolButton>

namespace PictureTools
{

/**
 * A button showing a colour; it drops down a palette of 4 x 5 colours with
 * an "Autres..." button that opens the system colour dialog.
 */
class ColorButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    /** The 20 colours of the drop-down palette, row by row. */
    void setPaletteColors(const QList<QColor> &colors);

    /** Colour values as the settings store them: red in the low byte. */
    static int toColorValue(const QColor &color);
    static QColor fromColorValue(int value);

signals:
    void colorChanged(const QColor &color);

private:
    void rebuildMenu();
    void updateIcon();

    QColor m_color = Qt::black;
    QList<QColor> m_palette;
};

} // namespace PictureTools
