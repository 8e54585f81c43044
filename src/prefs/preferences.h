#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <array>

namespace Prefs
{

/// The thumbnail sizes offered by the dialog, in the order of its items.
inline constexpr std::array<int, 6> ThumbSizes{64, 84, 100, 120, 160, 200};

/// What the preferences dialog can change, as the window currently holds it:
/// the active grid's properties and the window's own controls.
struct PreferenceState {
    bool thumb256Colors = true;
    QString thumbStoreExt = QStringLiteral(".bmp");
    int thumbSizeCreation = 100;
    QColor gridColor{0xA6, 0xCA, 0xF0}; // 15780518
    QColor selColor{Qt::blue};
    bool drawTransparent = false;
    bool embeddedPreviews = true; // thumbnails from a file's own preview when it fits
    bool buttonCaptions = true; // toolbar with glyph and caption
    bool forceNoUpdate = true;
    QString defaultEditor;
    bool explorerVerb = true;

    bool operator==(const PreferenceState &) const = default;
};

/**
 * The dialog's copy of the preferences. It is filled from the window's
 * state, edited freely, and changes that state only through apply() (OK);
 * a dialog closed any other way leaves the window as it was.
 */
class Preferences
{
public:
    /// Size items are chosen by index; NoSize when the size is none of them.
    static constexpr int NoSize = -1;
    enum StoreExt { Bmp = 0, Jpg = 1 };

    static Preferences fill(const PreferenceState &state);
    /// The state after OK: every value of the dialog, except that a size
    /// with no item chosen keeps the current one.
    [[nodiscard]] PreferenceState apply(const PreferenceState &current) const;

    /// "Défaut": the thumbnails page back to its defaults; the general page is kept.
    void resetThumbnailPage();

    /// The 256-colour reduction applies to bitmaps only.
    [[nodiscard]] bool thumb256ColorsEnabled() const { return storeExt == Bmp; }

    static int sizeIndexOf(int size);
    /// The item text of a size, e.g. "100x100 pixels".
    static QString sizeItemText(int size);

    static QColor defaultGridColor();
    static QColor defaultSelColor();
    /// The colour buttons' palette: 4 rows of 5, row by row.
    static QList<QColor> paletteColours();
    /// The 16 custom colours of the colour dialog.
    static QList<QColor> customColours();
    /// A colour from its stored value: red in the low byte, then green, then blue.
    static QColor fromValue(quint32 value);

    bool thumb256Colors = true;
    StoreExt storeExt = Bmp;
    int sizeIndex = 2;
    QColor gridColor = defaultGridColor();
    QColor selColor = defaultSelColor();
    bool drawTransparent = false;
    bool embeddedPreviews = true;
    bool buttonCaptions = true;
    bool forceNoUpdate = true;
    QString defaultEditor;
    bool explorerVerb = true;
};

} // namespace Prefs
