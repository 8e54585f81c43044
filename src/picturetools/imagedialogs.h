#pragma once

#include "picturetools/bitmap.h"
#include "picturetools/palettes.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace PictureTools
{

/**
 * The rules of the picture dialogs (size, colour depth, new picture),
 * without their windows: what a typed value leads to and what the editor
 * does with the dialog's answer.
 */
namespace ImageDialogs
{

/** The size presets: 320 x 200, 640 x 350, 640 x 480, 800 x 600, 1024 x 768. */
QList<QSize> sizePresets();

/**
 * The ratio text's value, read as the locale writes it (either decimal
 * separator is taken); nothing when it is not a number, not finite or not
 * above 0, since a size divided by it would be meaningless.
 */
std::optional<double> readRatio(const QString &ratioText);
/** The ratio text of a picture: FloatToStr(width / height); "1" for an empty picture. */
QString ratioText(int width, int height);
/** height := Round(width / ratio), ties to even; nothing when the ratio does not read. */
std::optional<int> heightForWidth(int width, const QString &ratioText);
/** width := Round(height x ratio), ties to even. */
std::optional<int> widthForHeight(int height, const QString &ratioText);

/** The colour-depth dialog's answer. */
struct ColorResolution {
    /** 1, 4, 8 or 24. */
    int bitsPerPixel = 24;
    /** The named palette when not optimised. */
    NamedPalette palette = NamedPalette::pSys16;
    bool optimized = false;
    /** The number of colours of an optimised palette (2 ... 16 at 4 bits, 2 ... 256 at 8). */
    int colours = 16;
    /** 8 bits, optimised: the 16 system colours first. */
    bool withSystemColours = false;
    bool dithering = true;
    bool rgbWeighting = true;
};

/** The colour counts as typed: both whole numbers, 2 ... 16 and 2 ... 256 (OK is enabled exactly then). */
bool colourCountsValid(const QString &colours4, const QString &colours8);

/**
 * The picture converted to the chosen depth and palette (an optimised one
 * computed from the picture itself), dithered and weighted as chosen.
 * False, and the picture unchanged, when the choice is not one the dialog
 * allows.
 */
bool changeColorResolution(Bitmap &picture, const ColorResolution &choice);

/** The new-picture dialog's depth list: "2 Couleurs", "16 Couleurs", "256 Couleurs", "16 Millions Couleurs". */
int bitsForDepthIndex(int depthIndex);
/** The palettes offered for a depth index and the one selected at first; none at 24 bits. */
QList<NamedPalette> palettesForDepthIndex(int depthIndex);
int defaultPaletteIndex(int depthIndex);

/**
 * A new picture: sides from 1 to 8000 (a side of 0 would leave nothing to
 * draw on and nothing to divide by), the depth of depthIndex, the named
 * palette when paletted (its first one if the name is not offered), filled
 * with the background colour (its nearest entry on a palette).
 */
Bitmap newPicture(int width, int height, int depthIndex, const QString &paletteName, QColor background);

/** What the information dialog tells of a picture file. */
struct PictureFileInfo {
    bool valid = false;
    /** The reader's format in capitals: "JPEG", "PNG", "BMP", ... */
    QString type;
    /** The file's own depth, "24 bits" and the like. */
    QString subType;
    /** "Progressive" or "Baseline" for JPEG; empty for the other formats. */
    QString options;
    int imageCount = 0;
};

/** The file-information query: whether the file is a picture we read, and what kind. */
PictureFileInfo pictureFileInfo(const QString &fileName);

/** "2", "16", "256" or "16,7 M" for a depth; "1", "4", "8" or "24" as bits. */
QString coloursText(int bitsPerPixel);
QString bitsText(int bitsPerPixel);

} // namespace ImageDialogs

} // namespace PictureTools
