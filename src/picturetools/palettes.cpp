/*
 * Supplies fixed and computed palettes and converts bitmaps to them. convertCopy reads the wanted
 * depth, palette and matching settings from the destination, then replaces its image. Indexed rows
 * come from RowQuantizer, which either maps each pixel by itself or carries colour errors on to
 * later pixels and rows. That decides the threading: dithered rows pass through one quantizer from
 * top to bottom, plain ones run in parallel bands.
 */
#include "picturetools/palettes.h"

#include "imaging/colorreduce.h"
#include "picturetools/parallel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PictureTools
{

namespace
{

// The order must follow the values of NamedPalette, which are used as indices here and converted
// back in paletteFromName.
const std::array<const char *, 10> paletteNames{
    "pBlackWhite", "pSysGray4", "pSys16",      "pGray4",      "pGray16",
    "pGray236",    "pGray256",  "pSpecial125", "pSpecial216", "pSpecial252",
};

QList<QRgb> greyRamp(int levels)
{
    QList<QRgb> ramp;
    for (int i = 0; i < levels; ++i) {
        // Needs at least 2 levels, or the divisor is 0. Both ends are included: 4 levels give 0,
        // 85, 170 and 255.
        const int level = int(std::nearbyint(255.0 * i / (levels - 1)));
        ramp.append(qRgb(level, level, level));
    }
    return ramp;
}

QList<QRgb> cube(int reds, int greens, int blues)
{
    QList<QRgb> entries;
    auto level = [](int i, int count) { return int(std::nearbyint(255.0 * i / (count - 1))); };
    // Blue changes fastest, so an entry's index is (r * greens + g) * blues + b. Five levels a
    // channel are 0, 64, 128, 191 and 255.
    for (int r = 0; r < reds; ++r) {
        for (int g = 0; g < greens; ++g) {
            for (int b = 0; b < blues; ++b)
                entries.append(qRgb(level(r, reds), level(g, greens), level(b, blues)));
        }
    }
    return entries;
}

const QList<QRgb> &systemColours()
{
    static const QList<QRgb> colours{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return colours;
}

int clampByte(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

} // namespace

QString paletteName(NamedPalette palette)
{
    return QString::fromLatin1(paletteNames[size_t(palette)]);
}

std::optional<NamedPalette> paletteFromName(const QString &name)
{
    for (size_t i = 0; i < paletteNames.size(); ++i) {
        if (name == QLatin1String(paletteNames[i]))
            return NamedPalette(i);
    }
    return std::nullopt;
}

QList<QRgb> namedPalette(NamedPalette palette)
{
    switch (palette) {
    case NamedPalette::pBlackWhite:
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    case NamedPalette::pSysGray4:
        return {qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 255, 255)};
    case NamedPalette::pSys16:
        return systemColours();
    case NamedPalette::pGray4:
        return greyRamp(4);
    case NamedPalette::pGray16:
        return greyRamp(16);
    case NamedPalette::pGray236:
        return greyRamp(236);
    case NamedPalette::pGray256:
        return greyRamp(256);
    case NamedPalette::pSpecial125:
        return cube(5, 5, 5);
    case NamedPalette::pSpecial216:
        return cube(6, 6, 6);
    case NamedPalette::pSpecial252:
        return cube(6, 7, 6);
    }
    return {};
}

QList<QRgb> optimizedPalette(const QImage &source, int colours, bool withSystemColours)
{
    colours = std::clamp(colours, 2, 256);
    QList<QRgb> palette;
    if (withSystemColours) {
        // The system colours come first and count towards the total: 256 leaves 240 places for the
        // picture's own colours, and 16 or fewer leaves none, which skips the reduction.
        palette = systemColours().mid(0, colours);
        colours -= int(palette.size());
    }
    if (colours > 0 && !source.isNull()) {
        // The reduction is asked for at least 2 colours even when one place is left, as with 17
        // including the system colours; mid then cuts the surplus.
        const QImage reduced = Imaging::reduceMedianCut565(toRgb32(source), std::max(colours, 2));
        palette += reduced.colorTable().mid(0, colours);
    }
    // Reached, for example, with a null source and no system colours; one entry is kept so that
    // the palette is never empty.
    if (palette.isEmpty())
        palette = {qRgb(0, 0, 0)};
    return palette;
}

// Each error buffer has three values a pixel and a spare cell at either end, with pixel x at (x +
// 1) * 3. The first and last pixels can thus pass errors outwards without bounds tests. Without
// dithering the buffers stay empty.
RowQuantizer::RowQuantizer(const QList<QRgb> &palette, int width, bool dithering, bool rgbWeighting)
    : m_mapper(palette, rgbWeighting)
    , m_palette(palette)
    , m_width(width)
    , m_dithering(dithering)
    , m_current(dithering ? size_t(width + 2) * 3 : 0, 0)
    , m_next(dithering ? size_t(width + 2) * 3 : 0, 0)
{
}

// With dithering, each call uses the errors left by the one before, so rows must come in order
// from the top and one object must not serve several threads.
void RowQuantizer::quantize(const QRgb *in, uchar *out, bool leftToRight)
{
    if (!m_dithering) {
        for (int x = 0; x < m_width; ++x)
            out[x] = uchar(m_mapper.nearest(in[x]));
        return;
    }
    // What the previous row passed down becomes the current errors, and the other buffer is
    // cleared to collect those for the row below.
    std::swap(m_current, m_next);
    std::fill(m_next.begin(), m_next.end(), 0);
    const int step = leftToRight ? 1 : -1;
    for (int i = 0; i < m_width; ++i) {
        const int x = leftToRight ? i : m_width - 1 - i;
        int *here = &m_current[size_t(x + 1) * 3];
        const QRgb c = in[x];
        // Errors are kept in sixteenths.
        const int want[3] = {clampByte(qRed(c) + here[0] / 16), clampByte(qGreen(c) + here[1] / 16),
                             clampByte(qBlue(c) + here[2] / 16)};
        const int index = m_mapper.nearest(want[0], want[1], want[2]);
        out[x] = uchar(index);
        const QRgb got = m_palette[index];
        // Measured from the clamped colour, so any excess beyond 0 ... 255 is dropped instead of
        // building up along the row.
        const int error[3] = {want[0] - qRed(got), want[1] - qGreen(got), want[2] - qBlue(got)};
        int *ahead = &m_current[size_t(x + 1 + step) * 3];
        int *below = &m_next[size_t(x + 1) * 3];
        int *belowAhead = &m_next[size_t(x + 1 + step) * 3];
        int *belowBehind = &m_next[size_t(x + 1 - step) * 3];
        // The Floyd-Steinberg weights 7, 3, 5 and 1 add up to 16, which passes on the whole error.
        // An error of 100 puts 700 ahead, and the next pixel gets 700 / 16 = 43 from it. Ahead and
        // behind follow the row's direction.
        for (int k = 0; k < 3; ++k) {
            ahead[k] += error[k] * 7;
            belowBehind[k] += error[k] * 3;
            below[k] += error[k] * 5;
            belowAhead[k] += error[k];
        }
    }
}

void convertCopy(Bitmap &destination, const Bitmap &source)
{
    if (source.isEmpty()) {
        // Only the image is cleared; the destination keeps its depth and settings.
        destination.image = QImage();
        return;
    }
    if (!destination.isPaletted()) {
        destination.image = toRgb32(source.image);
        return;
    }
    // A destination without a colour table gets the one Bitmap::make gives its depth.
    QList<QRgb> palette = destination.image.colorTable();
    if (palette.isEmpty())
        palette = Bitmap::make(1, 1, destination.bitsPerPixel).image.colorTable();
    // With equal palettes the indices already fit, so the image is taken over exactly, without
    // matching or dithering.
    if (source.isPaletted() && source.image.colorTable() == palette) {
        destination.image = source.image;
        return;
    }
    const QImage rgb = toRgb32(source.image);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    const int width = rgb.width();
    if (destination.dithering) {
        // One quantizer serves all rows because it holds the errors between them. Even rows run
        // left to right and odd rows back, so that errors do not always drift to the same side.
        RowQuantizer quantizer(palette, width, true, destination.rgbWeighting);
        for (int y = 0; y < rgb.height(); ++y)
            quantizer.quantize(reinterpret_cast<const QRgb *>(rgb.constScanLine(y)), out.scanLine(y), y % 2 == 0);
    } else {
        forEachRowBand(rgb.height(), [&](int first, int last) {
            // Each band builds its own quantizer, so no mapper is shared between threads; without
            // dithering no row depends on another.
            RowQuantizer quantizer(palette, width, false, destination.rgbWeighting);
            for (int y = first; y < last; ++y)
                quantizer.quantize(reinterpret_cast<const QRgb *>(rgb.constScanLine(y)), out.scanLine(y), true);
        });
    }
    destination.image = out;
}

} // namespace PictureTools
