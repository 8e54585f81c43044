/*
 * Shows the current colour as the button's icon and drops down a grid of swatches with a button
 * for the system colour dialog. Both routes end in setColor(), which redraws the icon and emits
 * colorChanged() only when the colour differs. The drop-down is built from m_palette, so a new
 * palette means a new menu.
 */
#include "picturetools/widgets/colorbutton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace PictureTools
{

namespace
{

// The values carry red in the low byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
QList<QColor> standardPalette()
{
    QList<QColor> colors;
    for (int value :
         {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xBFD7BF, 0x000000, 0x00007F, 0x007F00, 0x7F0000, 0xEFBF9F,
          0xBFBFBF, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0xEFF7FF, 0x7F7F7F, 0x007F7F, 0x7F7F00, 0x7F007F, 0x9F9F9F})
        colors << ColorButton::fromColorValue(value);
    return colors;
}

} // namespace

ColorButton::ColorButton(QWidget *parent) : QToolButton(parent), m_palette(standardPalette())
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(24, 14));
    rebuildMenu();
    updateIcon();
}

void ColorButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    updateIcon();
    emit colorChanged(m_color);
}

void ColorButton::setPaletteColors(const QList<QColor> &colors)
{
    m_palette = colors;
    rebuildMenu();
}

// Alpha is dropped: QColor(255, 128, 0) gives 0x0080FF whatever its opacity.
int ColorButton::toColorValue(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor ColorButton::fromColorValue(int value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

void ColorButton::rebuildMenu()
{
    auto *menu = new QMenu(this);
    auto *panel = new QWidget(menu);
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    for (qsizetype i = 0; i < m_palette.size(); ++i) {
        auto *swatch = new QToolButton(panel);
        QPixmap pixmap(16, 16);
        pixmap.fill(m_palette[i]);
        swatch->setIcon(pixmap);
        swatch->setAutoRaise(true);
        const QColor color = m_palette[i];
        // A click in a widget held by a QWidgetAction leaves the menu open, so it is closed by
        // hand.
        connect(swatch, &QToolButton::clicked, this, [this, menu, color] {
            menu->close();
            setColor(color);
        });
        grid->addWidget(swatch, int(i / 4), int(i % 4));
    }
    auto *others = new QPushButton(tr("&Autres..."), panel);
    connect(others, &QPushButton::clicked, this, [this, menu] {
        menu->close();
        const QColor chosen = QColorDialog::getColor(m_color, this);
        // Cancel returns an invalid colour; the current one then stays.
        if (chosen.isValid())
            setColor(chosen);
    });
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(grid);
    layout->addWidget(others);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(panel);
    menu->addAction(action);
    // Null on the first call, from the constructor. setMenu() takes no ownership, so a replaced
    // menu would otherwise live as long as the button.
    delete this->menu();
    setMenu(menu);
}

void ColorButton::updateIcon()
{
    QPixmap pixmap(iconSize());
    pixmap.fill(m_color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    setIcon(pixmap);
}

} // namespace PictureTools
