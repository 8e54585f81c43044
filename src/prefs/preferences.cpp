/*
 * Converts between the stored preference state and the values a preferences dialog edits. fill()
 * turns the extension and size into choices, and apply() writes them back over a copy of the
 * current state, so fields not edited here survive. Colours are stored as numbers with red in the
 * lowest byte.
 */
#include "prefs/preferences.h"

#include <algorithm>

namespace Prefs
{

Preferences Preferences::fill(const PreferenceState &state)
{
    Preferences p;
    p.thumb256Colors = state.thumb256Colors;
    // Any extension but .bmp, in either case, counts as JPEG.
    p.storeExt = state.thumbStoreExt.toLower() == QLatin1String(".bmp") ? Bmp : Jpg;
    p.sizeIndex = sizeIndexOf(state.thumbSizeCreation);
    p.gridColor = state.gridColor;
    p.selColor = state.selColor;
    p.drawTransparent = state.drawTransparent;
    p.embeddedPreviews = state.embeddedPreviews;
    p.buttonCaptions = state.buttonCaptions;
    p.forceNoUpdate = state.forceNoUpdate;
    p.defaultEditor = state.defaultEditor;
    p.explorerVerb = state.explorerVerb;
    return p;
}

PreferenceState Preferences::apply(const PreferenceState &current) const
{
    PreferenceState s = current;
    s.thumb256Colors = thumb256Colors;
    s.thumbStoreExt = storeExt == Bmp ? QStringLiteral(".bmp") : QStringLiteral(".jpg");
    // An index outside the list, as for a size not offered, keeps the current size.
    if (sizeIndex >= 0 && sizeIndex < int(ThumbSizes.size()))
        s.thumbSizeCreation = ThumbSizes[std::size_t(sizeIndex)];
    s.gridColor = gridColor;
    s.selColor = selColor;
    s.drawTransparent = drawTransparent;
    s.embeddedPreviews = embeddedPreviews;
    s.buttonCaptions = buttonCaptions;
    s.forceNoUpdate = forceNoUpdate;
    s.defaultEditor = defaultEditor;
    s.explorerVerb = explorerVerb;
    return s;
}

// Changes only these members; nothing reaches the stored state before apply().
void Preferences::resetThumbnailPage()
{
    thumb256Colors = true;
    storeExt = Bmp;
    sizeIndex = sizeIndexOf(100);
    gridColor = defaultGridColor();
    selColor = defaultSelColor();
    embeddedPreviews = true;
}

int Preferences::sizeIndexOf(int size)
{
    const auto *found = std::find(ThumbSizes.begin(), ThumbSizes.end(), size);
    return found == ThumbSizes.end() ? NoSize : int(found - ThumbSizes.begin());
}

QString Preferences::sizeItemText(int size)
{
    return QStringLiteral("%1x%1 pixels").arg(size);
}

// 15780518 is 0xF0CAA6, which gives red 166, green 202 and blue 240.
QColor Preferences::fromValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor Preferences::defaultGridColor()
{
    return fromValue(15780518);
}

QColor Preferences::defaultSelColor()
{
    // Pure blue, as the highest byte used is blue.
    return fromValue(0xFF0000);
}

QList<QColor> Preferences::paletteColours()
{
    static constexpr quint32 values[]
        = {16777215, 255,   65280,    16711680, 12572607, 0,       127,   32512,   8323072, 15712159,
           12566463, 65535, 16776960, 16711935, 15726591, 8355711, 32639, 8355584, 8323199, 10461087};
    QList<QColor> colours;
    for (const quint32 v : values)
        colours.append(fromValue(v));
    return colours;
}

QList<QColor> Preferences::customColours()
{
    // One mid grey (128, 128, 128), then white up to 16 entries.
    QList<QColor> colours{fromValue(8421504)};
    while (colours.size() < 16)
        colours.append(fromValue(16777215));
    return colours;
}

} // namespace Prefs
