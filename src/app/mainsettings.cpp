/*
 * Loads and saves the main window's settings as text values in one group of a QSettings store. A
 * table pairs each key with a pointer to a member, and std::visit picks the Reader or Writer
 * overload for that member's type, so both directions run through the same list. Window placement
 * and toolbar state are handled apart from the table because they have conditions of their own.
 * Values that are missing or cannot be parsed mostly leave the member as it was, so load is meant
 * to run on an object that already holds its defaults. The overloads taking a file name open an
 * INI file and pass it on.
 */
#include "app/mainsettings.h"

#include <QSettings>

#include <iterator>
#include <variant>

namespace ColourValue
{

// Red is in the low byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255. Bits
// above the third byte are ignored.
QColor toColor(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The inverse of toColor for opaque colours; alpha is not stored.
quint32 fromColor(const QColor &color)
{
    // Converts first, since a QColor may hold another model such as HSV.
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

} // namespace ColourValue

namespace
{

using S = MainBrowserSettings;
using Member = std::variant<bool S::*, int S::*, QString S::*, QColor S::*, TButtonDisplayMode S::*>;

// One row of the table. The key is what stands in the file, so changing it orphans values already
// saved. A member of a new type needs a new alternative in Member and an overload in both Reader
// and Writer, or std::visit does not compile.
struct StoredProperty {
    const char *key;
    Member member;
};

// The stored properties, in the order of the window's form-state storage.
const StoredProperty StoredProperties[] = {
    {"StorageThumbGrid1.Color", &S::gridColor},
    {"StorageThumbGrid1.DrawFrame3D", &S::drawFrame3D},
    {"StorageThumbGrid1.SelColor", &S::selColor},
    {"StorageThumbGrid1.Thumb256Colors", &S::thumb256Colors},
    {"StorageThumbGrid1.ThumbWidth", &S::thumbWidth},
    {"StorageThumbGrid1.ThumbStoreExt", &S::thumbStoreExt},
    {"StorageThumbGrid1.ThumbSizeCreation", &S::thumbSizeCreation},
    {"StorageThumbGrid1.ColCount", &S::colCount},
    {"StorageThumbGrid1.GridLineWidth", &S::gridLineWidth},
    {"StorageThumbGrid1.ThumbHeight", &S::thumbHeight},
    {"StorageThumbGrid1.DrawTransparent", &S::drawTransparent},
    {"ToolbarButtonExplorer.DisplayMode", &S::toolbarDisplayMode},
    {"SplitterPanelDirectory.Visible", &S::folderPaneVisible},
    {"ToolbarButtonWindowDirectory.Visible", &S::windowDirectoryButtonVisible},
    {"StorageThumbGrid1.ForceNoUpdate", &S::forceNoUpdate},
    {"EditDefaultImageEditor.Text", &S::defaultImageEditor},
    {"MenuItemAddExplorer.Checked", &S::addExplorerVerb},
    {"Thumbnails.EmbeddedPreviews", &S::embeddedPreviews},
    {"MultLang1.Language", &S::language},
};

const QString PlacementLeft = QStringLiteral("Placement.Left");
const QString PlacementTop = QStringLiteral("Placement.Top");
const QString PlacementWidth = QStringLiteral("Placement.Width");
const QString PlacementHeight = QStringLiteral("Placement.Height");
const QString PlacementMaximized = QStringLiteral("Placement.Maximized");
const QString PlacementToolbars = QStringLiteral("Placement.Toolbars");

// Booleans are written "True" and "False"; those, any other case and 1 and 0 read back.
bool readBool(const QVariant &value, bool fallback)
{
    // An absent value becomes an empty string, matches neither form and so ends at the fallback,
    // as does a word like "yes".
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return false;
    return fallback;
}

// Accepts surrounding blanks, but the rest must be a complete number: " 12 " gives 12, while
// "12px", an empty text or a number too large for int gives the fallback.
int readInt(const QVariant &value, int fallback)
{
    bool ok = false;
    const int result = value.toString().trimmed().toInt(&ok);
    return ok ? result : fallback;
}

// Writes one stored value into the member it is called with, passing the member's present value as
// fallback. Both fields are references, so a Reader must not outlive the call it is made for.
struct Reader {
    S &settings;
    const QVariant &value;
    void operator()(bool S::*m) const { settings.*m = readBool(value, settings.*m); }
    void operator()(int S::*m) const { settings.*m = readInt(value, settings.*m); }
    // Takes the text as it is, blanks and emptiness included; load must therefore check that the
    // key exists.
    void operator()(QString S::*m) const { settings.*m = value.toString(); }
    void operator()(QColor S::*m) const
    {
        bool ok = false;
        // Parsed in 64 bits so that negative or oversized numbers are recognised and refused below
        // instead of being cut down to some other colour.
        const qlonglong number = value.toString().trimmed().toLongLong(&ok);
        // Only 0 to 0xFFFFFF name a colour (red in the low byte); any other value keeps the default.
        if (ok && number >= 0 && number <= 0xFFFFFF)
            settings.*m = ColourValue::toColor(quint32(number));
    }
    void operator()(TButtonDisplayMode S::*m) const
    {
        // Compared with case, unlike the booleans; an unknown word leaves the mode unchanged.
        const QString text = value.toString().trimmed();
        if (text == QLatin1String("dmBoth"))
            settings.*m = TButtonDisplayMode::dmBoth;
        else if (text == QLatin1String("dmGlyphOnly"))
            settings.*m = TButtonDisplayMode::dmGlyphOnly;
    }
};

// The counterpart of Reader: each overload must produce a form that Reader accepts.
struct Writer {
    const S &settings;
    QVariant operator()(bool S::*m) const { return settings.*m ? QStringLiteral("True") : QStringLiteral("False"); }
    QVariant operator()(int S::*m) const { return settings.*m; }
    QVariant operator()(QString S::*m) const { return settings.*m; }
    // Stored as a plain decimal number; pure blue, 0xFF0000, is written as 16711680.
    QVariant operator()(QColor S::*m) const { return qlonglong(ColourValue::fromColor(settings.*m)); }
    QVariant operator()(TButtonDisplayMode S::*m) const
    {
        return settings.*m == TButtonDisplayMode::dmBoth ? QStringLiteral("dmBoth") : QStringLiteral("dmGlyphOnly");
    }
};

} // namespace

const QString MainBrowserSettings::Section = QStringLiteral("TMainBrowserForm");

void MainBrowserSettings::load(QSettings &settings)
{
    settings.beginGroup(Section);
    for (const StoredProperty &property : StoredProperties) {
        const QString key = QLatin1String(property.key);
        // Without this check a missing key would replace a default text with an empty string.
        if (settings.contains(key)) {
            const QVariant value = settings.value(key);
            std::visit(Reader{*this, value}, property.member);
        }
    }
    // The rectangle is taken as a whole or not at all. Both sizes must be present and positive,
    // while a missing or unreadable left or top counts as 0; an unreadable width also becomes 0
    // and so rejects the rectangle.
    if (settings.contains(PlacementWidth) && settings.contains(PlacementHeight)) {
        const QRect stored(readInt(settings.value(PlacementLeft), 0), readInt(settings.value(PlacementTop), 0),
                           readInt(settings.value(PlacementWidth), 0), readInt(settings.value(PlacementHeight), 0));
        if (stored.width() > 0 && stored.height() > 0)
            placement = stored;
    }
    maximized = readBool(settings.value(PlacementMaximized), maximized);
    // Unlike the other values this one has no fallback: if the key is missing, the member becomes
    // empty.
    toolbarState = QByteArray::fromBase64(settings.value(PlacementToolbars).toString().toLatin1());
    settings.endGroup();
}

// Writes every row of the table, defaults included, but leaves placement and toolbar entries
// already in the store untouched when this object has none to offer.
void MainBrowserSettings::save(QSettings &settings) const
{
    settings.beginGroup(Section);
    for (const StoredProperty &property : StoredProperties)
        settings.setValue(QLatin1String(property.key), std::visit(Writer{*this}, property.member));
    // isValid means width and height above zero, the same condition load applies.
    if (placement.isValid()) {
        settings.setValue(PlacementLeft, placement.left());
        settings.setValue(PlacementTop, placement.top());
        settings.setValue(PlacementWidth, placement.width());
        settings.setValue(PlacementHeight, placement.height());
    }
    settings.setValue(PlacementMaximized, maximized ? QStringLiteral("True") : QStringLiteral("False"));
    // The state is binary, so Base64 turns it into text that an INI file can hold.
    if (!toolbarState.isEmpty())
        settings.setValue(PlacementToolbars, QString::fromLatin1(toolbarState.toBase64()));
    settings.endGroup();
}

// A file that does not exist simply has no keys, so the table's members keep their values.
void MainBrowserSettings::load(const QString &fileName)
{
    QSettings settings(fileName, QSettings::IniFormat);
    load(settings);
}

// Returns false if the file could not be written. errorString may be null and is set only on
// failure.
bool MainBrowserSettings::save(const QString &fileName, QString *errorString) const
{
    // QSettings writes through a temporary file renamed over the old one.
    QSettings settings(fileName, QSettings::IniFormat);
    save(settings);
    // setValue only changes the copy in memory. sync() forces the write, and only after it does
    // status() tell whether the write worked.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (errorString)
            *errorString = QStringLiteral("Cannot write the settings file %1").arg(fileName);
        return false;
    }
    return true;
}
