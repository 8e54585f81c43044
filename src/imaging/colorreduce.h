#pragma once

#include <QImage>

#include <vector>

namespace Imaging
{

/**
 * An Format_Indexed8 copy of image holding exactly its colours (alpha is
 * ignored), the palette in order of first appearance; a null image when it
 * has more than maxColors colours.
 */
QImage indexExactly(const QImage &image, int maxColors);

/**
 * An Format_Indexed8 copy of image with at most maxColors colours (2 to 256):
 * its own colours when it has no more, otherwise a median cut over a
 * 5-5-5 histogram, each entry the mean of the colours of its box. No dither.
 */
QImage reduceColors(const QImage &image, int maxColors);

/**
 * The palette reduction of thumbnails: an Format_Indexed8 copy of image
 * with at most maxColors colours (2 to 256). An image with no more colours
 * keeps them exactly; otherwise a median cut over a 5-6-5-bit histogram
 * (each box split at the pixel median of its widest channel, the most
 * populous box first, each entry the mean of the colours of its box), every
 * pixel mapped to the nearest palette entry without dithering.
 */
QImage reduceMedianCut565(const QImage &image, int maxColors);

namespace Detail
{
/**
 * Lets reduceMedianCut565() weigh colours with the processor's wide vector
 * instructions where it has them (the default), or not. Both ways give the
 * same pictures; for tests and benchmarks. Not to be called while a
 * reduction runs.
 */
void setWideColourSearch(bool allowed);
} // namespace Detail

/**
 * An Format_Indexed8 copy of image whose pixels are the nearest entries of
 * palette (1 to 256 colours), without dithering.
 */
QImage mapToPalette(const QImage &image, const QList<QRgb> &palette);

/**
 * The nearest entry of a palette to a colour, by squared distance per
 * channel with a weight for each (1, 1, 1; or 30, 59, 11 to weigh them as
 * the eye does), the lowest index among equals: what a scan of the whole
 * palette in order finds. The entries are kept sorted by green, and a search
 * walks outwards from the colour's green until the green distance alone
 * exceeds the best found. nearest() remembers recent answers in a small
 * table, so one object serves one thread. (The median cut maps its cells
 * with a search of its own, bounded box by box.)
 */
class NearestColour
{
public:
    explicit NearestColour(const QList<QRgb> &palette, int redWeight = 1, int greenWeight = 1, int blueWeight = 1);

    /** The nearest entry; 0 for an empty palette. */
    int search(int red, int green, int blue) const;
    int nearest(int red, int green, int blue);
    int nearest(QRgb colour) { return nearest(qRed(colour), qGreen(colour), qBlue(colour)); }

private:
    struct Entry {
        int green, red, blue, index;
    };
    std::vector<Entry> m_byGreen;
    int distance(const Entry &e, int red, int green, int blue) const
    {
        const int dr = e.red - red, dg = e.green - green, db = e.blue - blue;
        return m_redWeight * dr * dr + m_greenWeight * dg * dg + m_blueWeight * db * db;
    }
    int m_redWeight, m_greenWeight, m_blueWeight;
    struct Slot {
        quint32 key = 0xffffffffu; // no colour has this key
        int index = 0;
    };
    std::vector<Slot> m_cache; // made at the first nearest()
};

} // namespace Imaging
