#pragma once

#include <QColor>
#include <QList>
#include <QToolButton>

class QMenu;

namespace Prefs
{

/**
 * A button showing a colour that drops down a palette of swatches and an
 * "Autres" entry for the desktop's colour dialog.
 */
class ColourButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ColourButton(QWidget *parent = nullptr);

    [[nodiscard]] QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

    /// The palette's menu (tests pick swatches through it).
    [[nodiscard]] QMenu *palette() const { return m_palette; }

signals:
    void colourChanged(const QColor &colour);

private:
    void chooseOther();
    void pick(const QColor &colour);

    QColor m_colour;
    QMenu *m_palette = nullptr;
};

} // namespace Prefs
