#include "imaging/colorreduce.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <climits>
#include <tuple>
#include <vector>

namespace Imaging
{

namespace
{

constexpr int binCount = 1 << 15;

int binOf(QRgb c)
{
    return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
}

int channelOf(int bin, int channel)
{
    return (bin >> (10 - 5 * channel)) & 31;
}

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
        if (high - low > widestRange) {
            widestRange = high - low;
            widest = channel;
        }
    }
    std::sort(box.bins.begin(), box.bins.end(), [widest](int a, int b) {
        const int ca = channelOf(a, widest), cb = channelOf(b, widest);
        return ca != cb ? ca < cb : a < b;
    });
    quint64 seen = 0;
    size_t cut = 1;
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
    QImage result(rgb.size(), QImage::Format_Indexed8);
    if (rgb.isNull() || result.isNull())
        return {};
    QHash<QRgb, int> indexOf;
    QList<QRgb> palette;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = in[x] | 0xFF000000u;
            auto it = indexOf.constFind(c);
            if (it == indexOf.constEnd()) {
                if (palette.size() >= maxColors || palette.size() >= 256)
                    return {};
                it = indexOf.insert(c, int(palette.size()));
                palette.append(c);
            }
            out[x] = uchar(*it);
        }
    }
    result.setColorTable(palette);
    return result;
}

QImage reduceColors(const QImage &image, int maxColors)
{
    maxColors = std::clamp(maxColors, 2, 256);
    QImage exact = indexExactly(image, maxColors);
    if (!exact.isNull() || image.isNull())
        return exact;

    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Histogram h;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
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
        if (chosen < 0)
            break;
        Box other;
        split(boxes[chosen], h, &other);
        boxes.push_back(std::move(other));
    }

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
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            out[x] = indexOfBin[binOf(in[x])];
    }
    return result;
}

} // namespace Imaging

namespace Imaging
{

namespace
{

// Nearest-colour search over a palette sorted by green: the search walks
// outwards from the entry nearest in green and stops once the green
// distance alone exceeds the best match, so it looks at a handful of entries.
class NearestColour
{
public:
    explicit NearestColour(const QList<QRgb> &palette)
    {
        m_entries.reserve(palette.size());
        for (int i = 0; i < int(palette.size()); ++i)
            m_entries.push_back({qRed(palette[i]), qGreen(palette[i]), qBlue(palette[i]), i});
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry &a, const Entry &b) { return a.g != b.g ? a.g < b.g : a.index < b.index; });
    }

    // hint: an entry likely to be near (its distance bounds the search from the start), or -1.
    int indexOf(int r, int g, int b, int hint = -1) const
    {
        const int count = int(m_entries.size());
        int start = int(std::lower_bound(m_entries.begin(), m_entries.end(), g,
                                         [](const Entry &e, int green) { return e.g < green; })
                        - m_entries.begin());
        int best = -1;
        int bestDistance = INT_MAX;
        if (hint >= 0) {
            const Entry &e = m_entries[m_positionOf[hint]];
            best = e.index;
            bestDistance = (e.r - r) * (e.r - r) + (e.g - g) * (e.g - g) + (e.b - b) * (e.b - b);
        }
        auto consider = [&](const Entry &e) {
            const int dr = e.r - r, dg = e.g - g, db = e.b - b;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance || (distance == bestDistance && e.index < best)) {
                bestDistance = distance;
                best = e.index;
            }
        };
        for (int up = start, down = start - 1; up < count || down >= 0;) {
            if (up < count) {
                const int dg = m_entries[up].g - g;
                if (dg * dg > bestDistance)
                    up = count;
                else
                    consider(m_entries[up++]);
            }
            if (down >= 0) {
                const int dg = g - m_entries[down].g;
                if (dg * dg > bestDistance)
                    down = -1;
                else
                    consider(m_entries[down--]);
            }
        }
        return best;
    }

private:
    struct Entry {
        int r, g, b, index;
    };
    std::vector<Entry> m_entries;
    std::vector<int> m_positionOf; // palette index -> position in m_entries
};

// One occupied cell of the 5-6-5 histogram.
struct Cell {
    int r5, g6, b5;
    quint32 count = 0;
    quint64 sumR = 0, sumG = 0, sumB = 0;
    int paletteIndex = 0;
};

struct CellBox {
    int begin = 0, end = 0; // a range of the cell array
    quint64 pixels = 0;
};

// The widest channel of a box in 8-bit units (red and blue cells span 8 levels, green 4).
int widestChannel(const std::vector<Cell> &cells, const CellBox &box, int *range)
{
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int i = box.begin; i < box.end; ++i) {
        const int v[3] = {cells[i].r5 * 8, cells[i].g6 * 4, cells[i].b5 * 8};
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], v[c]);
            high[c] = std::max(high[c], v[c]);
        }
    }
    int widest = 1; // green first when equal: the eye is most sensitive to it
    for (int c : {0, 2}) {
        if (high[c] - low[c] > high[widest] - low[widest])
            widest = c;
    }
    *range = high[widest] - low[widest];
    return widest;
}

} // namespace

QImage mapToPalette(const QImage &image, const QList<QRgb> &palette)
{
    if (image.isNull() || palette.isEmpty() || palette.size() > 256)
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage result(rgb.size(), QImage::Format_Indexed8);
    if (rgb.isNull() || result.isNull())
        return {};
    result.setColorTable(palette);
    const NearestColour nearest(palette);
    QHash<QRgb, uchar> cache;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = in[x] | 0xFF000000u;
            auto it = cache.constFind(c);
            if (it == cache.constEnd())
                it = cache.insert(c, uchar(nearest.indexOf(qRed(c), qGreen(c), qBlue(c))));
            out[x] = *it;
        }
    }
    return result;
}

QImage reduceMedianCut565(const QImage &image, int maxColors)
{
    maxColors = std::clamp(maxColors, 2, 256);
    if (image.isNull())
        return {};
    QImage exact = indexExactly(image, maxColors);
    if (!exact.isNull())
        return exact;

    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage result(rgb.size(), QImage::Format_Indexed8);
    if (rgb.isNull() || result.isNull())
        return {};

    // The histogram, kept as the list of occupied cells: a thumbnail has a
    // few thousand pixels, far fewer than the 65536 cells.
    std::vector<int> cellOf(1 << 16, -1);
    std::vector<Cell> cells;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            const int key = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            int &slot = cellOf[key];
            if (slot < 0) {
                slot = int(cells.size());
                cells.push_back({r >> 3, g >> 2, b >> 3});
            }
            Cell &cell = cells[slot];
            ++cell.count;
            cell.sumR += r;
            cell.sumG += g;
            cell.sumB += b;
        }
    }

    std::vector<CellBox> boxes{{0, int(cells.size()), quint64(rgb.width()) * quint64(rgb.height())}};
    while (int(boxes.size()) < maxColors) {
        int chosen = -1;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].end - boxes[i].begin > 1 && (chosen < 0 || boxes[i].pixels > boxes[chosen].pixels))
                chosen = i;
        }
        if (chosen < 0)
            break;
        CellBox &box = boxes[chosen];
        int range = 0;
        const int channel = widestChannel(cells, box, &range);
        auto value = [channel](const Cell &c) { return channel == 0 ? c.r5 : channel == 1 ? c.g6 : c.b5; };
        // The pixel median of that channel from a histogram of its (at most
        // 64) levels, then one partition: linear, where sorting the cells of
        // every box was the cost of the whole reduction.
        quint64 perLevel[64] = {};
        int low = 63, high = 0;
        for (int i = box.begin; i < box.end; ++i) {
            const int v = value(cells[i]);
            perLevel[v] += cells[i].count;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        quint64 seen = 0;
        int median = low;
        for (int level = low; level < high; ++level) {
            seen += perLevel[level];
            median = level;
            if (seen * 2 >= box.pixels)
                break;
        }
        // Both halves hold cells: low <= median < high.
        const auto middle = std::partition(cells.begin() + box.begin, cells.begin() + box.end,
                                           [&](const Cell &c) { return value(c) <= median; });
        const int cut = int(middle - cells.begin());
        CellBox upper{cut, box.end, box.pixels - seen};
        box.end = cut;
        box.pixels = seen;
        boxes.push_back(upper);
    }

    QList<QRgb> palette;
    palette.reserve(qsizetype(boxes.size()));
    for (int boxIndex = 0; boxIndex < int(boxes.size()); ++boxIndex) {
        const CellBox &box = boxes[boxIndex];
        quint64 r = 0, g = 0, b = 0, n = 0;
        for (int i = box.begin; i < box.end; ++i) {
            cells[i].paletteIndex = boxIndex; // its own box: the first guess of the nearest entry
            r += cells[i].sumR;
            g += cells[i].sumG;
            b += cells[i].sumB;
            n += cells[i].count;
        }
        n = qMax<quint64>(1, n);
        palette.append(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }

    // Each cell goes to the palette entry nearest to its mean colour.
    const NearestColour nearest(palette);
    for (int i = 0; i < int(cells.size()); ++i) {
        Cell &cell = cells[i];
        const quint64 n = cell.count;
        cell.paletteIndex
            = nearest.indexOf(int((cell.sumR + n / 2) / n), int((cell.sumG + n / 2) / n), int((cell.sumB + n / 2) / n));
        cellOf[(cell.r5 << 11) | (cell.g6 << 5) | cell.b5] = i;
    }
    result.setColorTable(palette);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const int key = ((qRed(in[x]) >> 3) << 11) | ((qGreen(in[x]) >> 2) << 5) | (qBlue(in[x]) >> 3);
            out[x] = uchar(cells[cellOf[key]].paletteIndex);
        }
    }
    return result;
}

} // namespace Imaging
