/*
 * Turns images into 8-bit indexed ones in two ways: with a palette derived from the image, or with
 * one supplied by the caller. reduceColors() first tries indexExactly(), and only when that fails
 * gathers a histogram, splits its bins into boxes and makes one palette entry per box.
 * mapToPalette() instead asks a NearestColour object for each pixel, which searches a green-sorted
 * list behind a small cache. Palettes stay within 256 entries throughout, because each pixel is
 * stored as one byte.
 */
#include "imaging/colorreduce.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace Imaging
{

namespace
{

constexpr int binCount = 1 << 15;

// Keeps the top five bits of each channel: (255, 128, 8) gives 31, 16 and 1, so bin 31744 + 512 +
// 1 = 32257. channelOf() undoes this, with channel 0 for red, 1 for green and 2 for blue.
int binOf(QRgb c)
{
    return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
}

int channelOf(int bin, int channel)
{
    return (bin >> (10 - 5 * channel)) & 31;
}

// The sums hold the full 8-bit values, so a box's mean is finer than the 5-bit bins it is made of.
struct Histogram {
    std::vector<quint64> count = std::vector<quint64>(binCount);
    std::vector<std::array<quint64, 3>> sum = std::vector<std::array<quint64, 3>>(binCount);
};

struct Box {
    std::vector<int> bins;
    quint64 pixels = 0;
};

QRgb meanOf(const Box &box, const Histogram &h)
{
    quint64 r = 0, g = 0, b = 0;
    for (const int bin : box.bins) {
        r += h.sum[bin][0];
        g += h.sum[bin][1];
        b += h.sum[bin][2];
    }
    // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4. The minimum of 1 prevents
    // a division by zero.
    const quint64 n = qMax<quint64>(1, box.pixels);
    return qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
}

// Splits box at the pixel median of its widest channel; false when it holds one bin.
bool split(Box &box, const Histogram &h, Box *other)
{
    if (box.bins.size() < 2)
        return false;
    int widest = 0;
    int widestRange = -1;
    for (int channel = 0; channel < 3; ++channel) {
        int low = 31, high = 0;
        for (const int bin : box.bins) {
            low = std::min(low, channelOf(bin, channel));
            high = std::max(high, channelOf(bin, channel));
        }
        // The strict comparison leaves ties with the earlier channel, red before green before
        // blue.
        if (high - low > widestRange) {
            widestRange = high - low;
            widest = channel;
        }
    }
    // Equal channel values are ordered by bin number, so the cut does not depend on how the sort
    // treats equals.
    std::sort(box.bins.begin(), box.bins.end(), [widest](int a, int b) {
        const int ca = channelOf(a, widest), cb = channelOf(b, widest);
        return ca != cb ? ca < cb : a < b;
    });
    quint64 seen = 0;
    size_t cut = 1;
    // Stopping before the last bin leaves both halves non-empty. Counts 10, 50, 40 cut after the
    // second bin, since 60 * 2 >= 100; counts 5, 5, 90 never reach half, and the last bin alone
    // goes to the other box.
    for (size_t i = 0; i + 1 < box.bins.size(); ++i) {
        seen += h.count[box.bins[i]];
        cut = i + 1;
        if (seen * 2 >= box.pixels)
            break;
    }
    other->bins.assign(box.bins.begin() + qsizetype(cut), box.bins.end());
    box.bins.resize(cut);
    box.pixels = 0;
    for (const int bin : box.bins)
        box.pixels += h.count[bin];
    other->pixels = 0;
    for (const int bin : other->bins)
        other->pixels += h.count[bin];
    return true;
}

} // namespace

QImage indexExactly(const QImage &image, int maxColors)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width(), height = rgb.height();
    QImage result(rgb.size(), QImage::Format_Indexed8);
    if (rgb.isNull() || result.isNull())
        return {};
    // The colours seen so far in an open-addressed table of twice the most
    // colours kept: a key is never 0 (its alpha is set), so 0 marks a free slot.
    struct Slot {
        QRgb colour = 0;
        int index = 0;
    };
    std::array<Slot, 512> seen{};
    QList<QRgb> palette;
    // At most 256 of the 512 slots are ever filled, so the probe below always meets a free one.
    const int most = std::min(maxColors, 256);
    QRgb last = 0;
    int lastIndex = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb c = in[x] | 0xFF000000u;
            if (c != last) {
                // Shifting the 32-bit product right by 23 leaves its top nine bits, a slot from 0
                // to 511. Runs of one colour skip the lookup through last, which starts at 0 and
                // so never matches the first pixel.
                quint32 slot = (c * 0x9E3779B1u) >> 23;
                while (seen[slot].colour != c && seen[slot].colour != 0)
                    slot = (slot + 1) & 511;
                if (seen[slot].colour == 0) {
                    if (palette.size() >= most)
                        return {};
                    seen[slot] = {c, int(palette.size())};
                    palette.append(c);
                }
                last = c;
                lastIndex = seen[slot].index;
            }
            out[x] = uchar(lastIndex);
        }
    }
    result.setColorTable(palette);
    return result;
}

QImage reduceColors(const QImage &image, int maxColors)
{
    maxColors = std::clamp(maxColors, 2, 256);
    QImage exact = indexExactly(image, maxColors);
    // A null result usually means too many colours, which the median cut handles; a null input is
    // returned as it is.
    if (!exact.isNull() || image.isNull())
        return exact;

    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width(), height = rgb.height();
    Histogram h;
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int bin = binOf(in[x]);
            ++h.count[bin];
            h.sum[bin][0] += qRed(in[x]);
            h.sum[bin][1] += qGreen(in[x]);
            h.sum[bin][2] += qBlue(in[x]);
        }
    }

    std::vector<Box> boxes(1);
    for (int bin = 0; bin < binCount; ++bin) {
        if (h.count[bin]) {
            boxes[0].bins.push_back(bin);
            boxes[0].pixels += h.count[bin];
        }
    }
    // Split the most populous box that can still be split, until the palette is full.
    while (int(boxes.size()) < maxColors) {
        int chosen = -1;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].bins.size() > 1 && (chosen < 0 || boxes[i].pixels > boxes[chosen].pixels))
                chosen = i;
        }
        // Each remaining box holds one bin, so the palette may end up smaller than asked: 300
        // colours lying in 10 bins give 10 entries.
        if (chosen < 0)
            break;
        Box other;
        // The new box is appended only after the split, because push_back() may move the boxes and
        // invalidate the reference passed here.
        split(boxes[chosen], h, &other);
        boxes.push_back(std::move(other));
    }

    // Pixels follow their bin's box and are not compared with the palette, so colours sharing a
    // bin get the same entry.
    std::vector<uchar> indexOfBin(binCount);
    QList<QRgb> palette;
    for (int i = 0; i < int(boxes.size()); ++i) {
        palette.append(meanOf(boxes[i], h));
        for (const int bin : boxes[i].bins)
            indexOfBin[bin] = uchar(i);
    }

    QImage result(rgb.size(), QImage::Format_Indexed8);
    if (result.isNull())
        return {};
    result.setColorTable(palette);
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = indexOfBin[binOf(in[x])];
    }
    return result;
}

} // namespace Imaging

namespace Imaging
{

NearestColour::NearestColour(const QList<QRgb> &palette, int redWeight, int greenWeight, int blueWeight)
    : m_redWeight(redWeight), m_greenWeight(greenWeight), m_blueWeight(blueWeight)
{
    m_byGreen.reserve(size_t(palette.size()));
    // Each entry carries its palette position, since sorting by green loses the original order.
    for (int i = 0; i < int(palette.size()); ++i)
        m_byGreen.push_back({qGreen(palette[i]), qRed(palette[i]), qBlue(palette[i]), i});
    std::sort(m_byGreen.begin(), m_byGreen.end(), [](const Entry &a, const Entry &b) {
        return a.green != b.green ? a.green < b.green : a.index < b.index;
    });
}

int NearestColour::search(int red, int green, int blue) const
{
    const int count = int(m_byGreen.size());
    if (count == 0)
        return 0;
    int best = 0;
    int bestDistance = INT_MAX;
    auto consider = [&](const Entry &e) {
        const int d = distance(e, red, green, blue);
        if (d < bestDistance || (d == bestDistance && e.index < best)) {
            bestDistance = d;
            best = e.index;
        }
    };
    const int start = int(
        std::lower_bound(m_byGreen.begin(), m_byGreen.end(), green, [](const Entry &e, int g) { return e.green < g; })
        - m_byGreen.begin());
    // Walks up and down from the sought green, ending a side once its green distance alone exceeds
    // the best. With greens 10, 100, 120, a sought 105, unit weights and equal red and blue, 120
    // gives 225, 100 gives 25, and 10 is cut off at 9025. An equal distance does not stop the
    // walk, as that entry may have a lower index.
    for (int up = start, down = start - 1; up < count || down >= 0;) {
        if (up < count) {
            const int dg = m_byGreen[size_t(up)].green - green;
            if (m_greenWeight * dg * dg > bestDistance)
                up = count;
            else
                consider(m_byGreen[size_t(up++)]);
        }
        if (down >= 0) {
            const int dg = green - m_byGreen[size_t(down)].green;
            if (m_greenWeight * dg * dg > bestDistance)
                down = -1;
            else
                consider(m_byGreen[size_t(down--)]);
        }
    }
    return best;
}

int NearestColour::nearest(int red, int green, int blue)
{
    if (m_cache.empty())
        m_cache.resize(16384);
    // Channels must lie in 0 to 255 for the key to be unique to the colour. The table size is a
    // power of two, so size - 1 works as a mask. Colours sharing a slot replace each other, which
    // costs a new search but never gives a wrong index.
    const quint32 key = quint32(red) << 16 | quint32(green) << 8 | quint32(blue);
    Slot &slot = m_cache[(key ^ (key >> 10) ^ (key >> 19)) & (m_cache.size() - 1)];
    if (slot.key != key) {
        slot.key = key;
        slot.index = search(red, green, blue);
    }
    return slot.index;
}

QImage mapToPalette(const QImage &image, const QList<QRgb> &palette)
{
    if (image.isNull() || palette.isEmpty() || palette.size() > 256)
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width(), height = rgb.height();
    QImage result(rgb.size(), QImage::Format_Indexed8);
    if (rgb.isNull() || result.isNull())
        return {};
    result.setColorTable(palette);
    // One object serves the whole image, so a repeated colour can be answered from its cache.
    NearestColour nearest(palette);
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(nearest.nearest(in[x]));
    }
    return result;
}

} // namespace Imaging
