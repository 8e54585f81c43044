/*
 * Shows the current colour as the button's icon and offers others in a menu that holds a grid of
 * swatches and a button for the colour dialog. Both routes end in pick(), which stores the colour
 * through setColour() and emits colourChanged(). Calling setColour() directly redraws the icon
 * without the signal, so a form can be filled without announcing a choice.
 */
#include "prefs/widgets/colourbutton.h"

#include "prefs/preferences.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace Prefs
{

namespace
{
QIcon swatch(const QColor &colour, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    // drawRect() reaches one pixel beyond the width and height it is given, so a 16x16 swatch
    // needs 15x15 to keep its right and bottom edges visible.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(pixmap);
}
} // namespace

ColourButton::ColourButton(QWidget *parent) : QToolButton(parent), m_palette(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_palette);
    setMinimumWidth(64);

    auto *panel = new QWidget(m_palette);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    const QList<QColor> colours = Preferences::paletteColours();
    for (int i = 0; i < colours.size(); ++i) {
        auto *cell = new QToolButton(panel);
        const QColor colour = colours.at(i);
        cell->setObjectName(QStringLiteral("Swatch%1").arg(i));
        cell->setIcon(swatch(colour, QSize(16, 16)));
        cell->setAutoRaise(true);
        cell->setToolTip(colour.name());
        // A click inside an embedded widget does not close the menu, so it is hidden by hand.
        connect(cell, &QToolButton::clicked, this, [this, colour] {
            m_palette->hide();
            pick(colour);
        });
        grid->addWidget(cell, i / 5, i % 5);
    }
    column->addLayout(grid);
    auto *other = new QPushButton(tr("&Autres"), panel);
    other->setObjectName(QStringLiteral("ButtonOther"));
    connect(other, &QPushButton::clicked, this, [this] {
        m_palette->hide();
        chooseOther();
    });
    column->addWidget(other);
    auto *action = new QWidgetAction(m_palette);
    action->setDefaultWidget(panel);
    m_palette->addAction(action);
}

void ColourButton::setColour(const QColor &colour)
{
    m_colour = colour;
    setIcon(swatch(colour, QSize(40, 14)));
    setIconSize(QSize(40, 14));
}

void ColourButton::pick(const QColor &colour)
{
    // Cancelling the colour dialog gives an invalid colour; that and the present colour end here
    // without a signal.
    if (!colour.isValid() || colour == m_colour)
        return;
    setColour(colour);
    emit colourChanged(colour);
}

void ColourButton::chooseOther()
{
    const QList<QColor> custom = Preferences::customColours();
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, custom.at(i));
    pick(QColorDialog::getColor(m_colour, this));
}

} // namespace Prefs
