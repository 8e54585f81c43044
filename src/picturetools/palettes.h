#pragma once

#include "imaging/colorreduce.h"
#include "picturetools/bitmap.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace PictureTools
{

/** The named palettes a paletted picture can be given; the enumerators are the names the dialogs show. */
enum class NamedPalette {
    pBlackWhite,
    pSysGray4,
    pSys16,
    pGray4,
    pGray16,
    pGray236,
    pGray256,
    pSpecial125,
    pSpecial216,
    pSpecial252,
};

/** "pBlackWhite", "pSys16", ... */
QString paletteName(NamedPalette palette);
std::optional<NamedPalette> paletteFromName(const QString &name);

/**
 * The entries of a named palette. Black and white; the four system greys
 * 0, 128, 192, 255; the 16 standard VGA colours in their usual order; even
 * grey ramps of 4, 16, 236 and 256 levels; colour cubes of 5 x 5 x 5,
 * 6 x 6 x 6 and 6 x 7 x 6 levels (red, green, blue; blue varies fastest).
 */
QList<QRgb> namedPalette(NamedPalette palette);

/**
 * An optimised palette of at most colours entries (2 to 256) for source:
 * a median cut of its colours. With the 16 system colours, they come first
 * and the cut fills the remaining colours - 16 entries.
 */
QList<QRgb> optimizedPalette(const QImage &source, int colours, bool withSystemColours);

/**
 * The nearest palette entry of a colour, by squared distance per channel
 * (weighted 30, 59 and 11 for red, green and blue with RGB weighting), the
 * lowest index among equals. Remembers recent answers; one mapper per thread.
 */
class PaletteMapper : public Imaging::NearestColour
{
public:
    PaletteMapper(const QList<QRgb> &palette, bool rgbWeighting)
        : Imaging::NearestColour(palette, rgbWeighting ? 30 : 1, rgbWeighting ? 59 : 1, rgbWeighting ? 11 : 1)
    {
    }
};

/**
 * Brings rows of true colour down to a palette, one row after the other.
 * With dithering the error of each pixel is spread over its unvisited
 * neighbours (Floyd-Steinberg), each row in the direction given, so rows
 * must come in order; without it each pixel takes its nearest entry.
 */
class RowQuantizer
{
public:
    RowQuantizer(const QList<QRgb> &palette, int width, bool dithering, bool rgbWeighting);
    void quantize(const QRgb *in, uchar *out, bool leftToRight);

private:
    PaletteMapper m_mapper;
    QList<QRgb> m_palette;
    int m_width;
    bool m_dithering;
    // Errors carried to the current and the next row, three channels a pixel, one pixel of margin each side.
    std::vector<int> m_current;
    std::vector<int> m_next;
};

/**
 * The converting copy: destination takes source's size and its pixels at
 * its own depth and palette (source's palette resolved first), dithered
 * when destination.dithering is on. A paletted source whose palette is the
 * destination's keeps its indices.
 */
void convertCopy(Bitmap &destination, const Bitmap &source);

} // namespace PictureTools
