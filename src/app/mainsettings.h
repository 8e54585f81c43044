#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>

class QSettings;

/// Colour values as the settings file and the palettes hold them: a 32-bit
/// number with red in the low byte, green in the next and blue in the third.
namespace ColourValue
{
QColor toColor(quint32 value);
quint32 fromColor(const QColor &color);
} // namespace ColourValue

/// How the main toolbar shows its buttons: glyph and caption, or glyph only.
enum class TButtonDisplayMode { dmBoth, dmGlyphOnly };

/**
 * The stored properties of the main window (its form-state storage): the
 * grid's look and thumbnail settings, the toolbar mode, the folder pane, the
 * default image editor, the Explorer verb choice and the window placement.
 * The member initialisers are the defaults; each property's settings key is
 * listed once, in mainsettings.cpp. The window copies the values into its
 * controls after load() and back before save().
 */
class MainBrowserSettings
{
public:
    // Keys in the "TMainBrowserForm" section of the settings file.
    QColor gridColor = ColourValue::toColor(15780518); // StorageThumbGrid1.Color
    bool drawFrame3D = true; // StorageThumbGrid1.DrawFrame3D
    QColor selColor = ColourValue::toColor(0xFF0000); // StorageThumbGrid1.SelColor (blue)
    bool thumb256Colors = true; // StorageThumbGrid1.Thumb256Colors
    int thumbWidth = 100; // StorageThumbGrid1.ThumbWidth
    QString thumbStoreExt = QStringLiteral(".bmp"); // StorageThumbGrid1.ThumbStoreExt
    int thumbSizeCreation = 100; // StorageThumbGrid1.ThumbSizeCreation
    int colCount = 2; // StorageThumbGrid1.ColCount
    int gridLineWidth = 3; // StorageThumbGrid1.GridLineWidth
    int thumbHeight = 100; // StorageThumbGrid1.ThumbHeight
    bool drawTransparent = false; // StorageThumbGrid1.DrawTransparent
    TButtonDisplayMode toolbarDisplayMode = TButtonDisplayMode::dmBoth; // ToolbarButtonExplorer.DisplayMode
    bool folderPaneVisible = true; // SplitterPanelDirectory.Visible
    bool windowDirectoryButtonVisible = false; // ToolbarButtonWindowDirectory.Visible
    bool forceNoUpdate = true; // StorageThumbGrid1.ForceNoUpdate
    QString defaultImageEditor; // EditDefaultImageEditor.Text
    bool addExplorerVerb = true; // MenuItemAddExplorer.Checked
    bool embeddedPreviews = true; // Thumbnails.EmbeddedPreviews: thumbnails from a file's own preview when it fits
    /// The language chosen in Options › Langue, by its menu name ("Français",
    /// "English"); empty: never chosen, the system's language is taken.
    QString language; // MultLang1.Language

    // Window placement; an empty rectangle means "not stored".
    QRect placement;
    bool maximized = false;
    QByteArray toolbarState;

    static const QString Section;

    /// Reads every stored property present in File; absent or unreadable
    /// values keep their current (default) value.
    void load(const QString &fileName);
    /// Writes every property; false with the reason when the file cannot be written.
    [[nodiscard]] bool save(const QString &fileName, QString *errorString = nullptr) const;

    void load(QSettings &settings);
    void save(QSettings &settings) const;
};
