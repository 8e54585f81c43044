#include "imaging/colorreduce.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <queue>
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
    const int most = std::min(maxColors, 256);
    QRgb last = 0;
    int lastIndex = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb c = in[x] | 0xFF000000u;
            if (c != last) {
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

namespace
{

// One occupied cell of the 5-6-5 histogram.
struct Cell {
    int r5, g6, b5;
    quint32 count = 0;
    quint64 sumR = 0, sumG = 0, sumB = 0;
};

// The rounded mean of count values summing to sum. Most cells of a
// thumbnail hold one or two pixels, and a 64-bit division costs more than
// the rest of a cell's work: the common cases go without one.
inline int meanOf(quint64 sum, quint32 count)
{
    if (count == 1)
        return int(sum);
    const quint64 total = sum + count / 2;
    return int(total <= 0xffffffffu ? quint32(total) / count : total / count);
}

// The histogram's tables, kept by each thread from one picture to the next;
// cellOf is -1 wherever no cell of the current picture lies.
struct HistogramTables {
    std::vector<int> cellOf = std::vector<int>(1 << 16, -1);
    std::vector<Cell> cells;
    std::vector<int> means; // per cell: its mean red, green, blue and distance to its box's entry
};

struct TablesCleaner {
    HistogramTables &tables;
    ~TablesCleaner()
    {
        for (const Cell &cell : tables.cells)
            tables.cellOf[size_t((cell.r5 << 11) | (cell.g6 << 5) | cell.b5)] = -1;
        tables.cells.clear();
    }
};

struct CellBox {
    int begin = 0, end = 0; // a range of the cell array
    quint64 pixels = 0;
};

} // namespace

NearestColour::NearestColour(const QList<QRgb> &palette, int redWeight, int greenWeight, int blueWeight)
    : m_redWeight(redWeight), m_greenWeight(greenWeight), m_blueWeight(blueWeight)
{
    m_byGreen.reserve(size_t(palette.size()));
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
    NearestColour nearest(palette);
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(nearest.nearest(in[x]));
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
    const int width = rgb.width(), height = rgb.height();
    QImage result(rgb.size(), QImage::Format_Indexed8);
    if (rgb.isNull() || result.isNull())
        return {};

    // The histogram, kept as the list of occupied cells: a thumbnail has a
    // few thousand pixels, far fewer than the 65536 cells. The table from a
    // cell's key to its place in the list stays with the thread, and only
    // the entries this picture used are cleared again, so making a
    // histogram costs its pixels, not the whole table.
    thread_local HistogramTables tables;
    std::vector<int> &cellOf = tables.cellOf;
    std::vector<Cell> &cells = tables.cells;
    const TablesCleaner cleaner{tables};
    cells.clear();
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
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

    std::vector<CellBox> boxes{{0, int(cells.size()), quint64(width) * quint64(height)}};
    boxes.reserve(size_t(maxColors));
    // The boxes that can still be split, the most populous first and the
    // first made among equals; a box changes only when it is taken out.
    auto later = [&boxes](int a, int b) {
        return boxes[a].pixels != boxes[b].pixels ? boxes[a].pixels < boxes[b].pixels : a > b;
    };
    std::priority_queue<int, std::vector<int>, decltype(later)> splittable(later);
    if (cells.size() > 1)
        splittable.push(0);
    while (int(boxes.size()) < maxColors && !splittable.empty()) {
        const int chosen = splittable.top();
        splittable.pop();
        CellBox &box = boxes[chosen];
        // One pass gives each channel's levels: their extent picks the widest
        // channel (in 8-bit units: red and blue cells span 8 levels, green
        // 4; green first when equal, the eye being most sensitive to it),
        // and the pixels per level its median. Then one partition: linear,
        // where sorting the cells of every box was the cost of the whole
        // reduction.
        quint64 red[32] = {}, green[64] = {}, blue[32] = {};
        for (int i = box.begin; i < box.end; ++i) {
            const Cell &c = cells[i];
            red[c.r5] += c.count;
            green[c.g6] += c.count;
            blue[c.b5] += c.count;
        }
        auto extent = [](const quint64 *levels, int count, int *low, int *high) {
            *low = 0;
            while (!levels[*low])
                ++*low;
            *high = count - 1;
            while (!levels[*high])
                --*high;
        };
        int low[3], high[3];
        extent(red, 32, &low[0], &high[0]);
        extent(green, 64, &low[1], &high[1]);
        extent(blue, 32, &low[2], &high[2]);
        const int span[3] = {(high[0] - low[0]) * 8, (high[1] - low[1]) * 4, (high[2] - low[2]) * 8};
        int channel = 1;
        for (int c : {0, 2}) {
            if (span[c] > span[channel])
                channel = c;
        }
        const quint64 *perLevel = channel == 0 ? red : channel == 1 ? green : blue;
        quint64 seen = 0;
        int median = low[channel];
        for (int level = low[channel]; level < high[channel]; ++level) {
            seen += perLevel[level];
            median = level;
            if (seen * 2 >= box.pixels)
                break;
        }
        auto value = [channel](const Cell &c) { return channel == 0 ? c.r5 : channel == 1 ? c.g6 : c.b5; };
        // Both halves hold cells: low <= median < high.
        const auto middle = std::partition(cells.begin() + box.begin, cells.begin() + box.end,
                                           [&](const Cell &c) { return value(c) <= median; });
        const int cut = int(middle - cells.begin());
        const CellBox upper{cut, box.end, box.pixels - seen};
        box.end = cut;
        box.pixels = seen;
        boxes.push_back(upper);
        if (box.end - box.begin > 1)
            splittable.push(chosen);
        if (upper.end - upper.begin > 1)
            splittable.push(int(boxes.size()) - 1);
    }

    QList<QRgb> palette;
    palette.reserve(qsizetype(boxes.size()));
    for (int boxIndex = 0; boxIndex < int(boxes.size()); ++boxIndex) {
        const CellBox &box = boxes[boxIndex];
        quint64 r = 0, g = 0, b = 0, n = 0;
        for (int i = box.begin; i < box.end; ++i) {
            r += cells[i].sumR;
            g += cells[i].sumG;
            b += cells[i].sumB;
            n += cells[i].count;
        }
        n = qMax<quint64>(1, n);
        palette.append(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }

    // Each cell goes to the palette entry nearest to its mean colour (the
    // lowest index among equals). The entry p of a cell's own box is the
    // first guess, and the triangle inequality bounds the others: an entry q
    // as near to the cell's mean c as p has |p - q| <= |p - c| + |c - q| <=
    // 2 |p - c|. So each box looks only at the entries within twice the
    // distance of its farthest cell (and none when even that cell is within
    // half the distance from p to its nearest other entry): a local inverse
    // colour map, made box by box over the cells the picture has.
    const int entries = int(palette.size());
    // The entries in order of green: those that can be candidates of a box
    // lie in a band of green around its entry.
    struct Entry {
        int green, red, blue, index;
    };
    std::array<Entry, 256> byGreen;
    std::array<int, 256> placeOf;
    for (int q = 0; q < entries; ++q)
        byGreen[q] = {qGreen(palette[q]), qRed(palette[q]), qBlue(palette[q]), q};
    std::sort(byGreen.begin(), byGreen.begin() + entries, [](const Entry &a, const Entry &b) {
        return a.green != b.green ? a.green < b.green : a.index < b.index;
    });
    // The same in three rows, for loops the compiler runs several entries at a time.
    std::array<int, 256> red, green, blue;
    for (int k = 0; k < entries; ++k) {
        placeOf[byGreen[k].index] = k;
        red[k] = byGreen[k].red;
        green[k] = byGreen[k].green;
        blue[k] = byGreen[k].blue;
    }
    std::vector<int> &means = tables.means;
    means.resize(cells.size() * 4);
    // A box's candidates: their keys (below), then their colours in the same order.
    std::array<int, 256> candidates, candidateRed, candidateGreen, candidateBlue;
    for (int p = 0; p < entries; ++p) {
        const CellBox &box = boxes[p];
        const Entry own = byGreen[placeOf[p]];
        int farthest = 0;
        for (int i = box.begin; i < box.end; ++i) {
            const Cell &cell = cells[i];
            int *m = &means[size_t(i) * 4];
            m[0] = meanOf(cell.sumR, cell.count);
            m[1] = meanOf(cell.sumG, cell.count);
            m[2] = meanOf(cell.sumB, cell.count);
            const int dr = m[0] - own.red, dg = m[1] - own.green, db = m[2] - own.blue;
            m[3] = dr * dr + dg * dg + db * db;
            farthest = std::max(farthest, m[3]);
        }
        // The candidates nearest to p first: a cell stops at the first one
        // beyond twice its own distance. (A candidate is kept as its
        // distance from p times 256 plus its index: one integer sort orders
        // them.) The band of green they lie in is found by halving, then
        // every entry of it weighed in one straight pass.
        const int limit = 4 * farthest;
        int radius = int(std::sqrt(double(limit)));
        while (radius * radius > limit)
            --radius;
        while ((radius + 1) * (radius + 1) <= limit)
            ++radius;
        const int bandBegin
            = int(std::lower_bound(green.begin(), green.begin() + entries, own.green - radius) - green.begin());
        const int bandEnd
            = int(std::upper_bound(green.begin(), green.begin() + entries, own.green + radius) - green.begin());
        std::array<int, 256> distance;
        for (int k = bandBegin; k < bandEnd; ++k) {
            const int dr = red[k] - own.red, dg = green[k] - own.green, db = blue[k] - own.blue;
            distance[k] = dr * dr + dg * dg + db * db;
        }
        distance[placeOf[p]] = limit + 1; // not a candidate of its own
        int count = 0;
        for (int k = bandBegin; k < bandEnd; ++k) {
            candidates[count] = distance[k] * 256 + byGreen[k].index;
            count += int(distance[k] <= limit);
        }
        if (count > 32) {
            std::sort(candidates.begin(), candidates.begin() + count);
        } else {
            for (int k = 1; k < count; ++k) {
                const int key = candidates[k];
                int j = k;
                for (; j > 0 && candidates[j - 1] > key; --j)
                    candidates[j] = candidates[j - 1];
                candidates[j] = key;
            }
        }
        for (int k = 0; k < count; ++k) {
            const Entry &e = byGreen[placeOf[candidates[k] & 255]];
            candidateRed[k] = e.red;
            candidateGreen[k] = e.green;
            candidateBlue[k] = e.blue;
        }
        for (int i = box.begin; i < box.end; ++i) {
            const int *m = &means[size_t(i) * 4];
            const int meanRed = m[0], meanGreen = m[1], meanBlue = m[2];
            int best = p;
            int bestDistance = m[3];
            const int reach = 4 * m[3] * 256 + 255;
            for (int k = 0; k < count && candidates[k] <= reach; ++k) {
                const int dr = candidateRed[k] - meanRed, dg = candidateGreen[k] - meanGreen,
                          db = candidateBlue[k] - meanBlue;
                const int d = dr * dr + dg * dg + db * db;
                if (d <= bestDistance) {
                    const int q = candidates[k] & 255;
                    if (d < bestDistance || q < best) {
                        bestDistance = d;
                        best = q;
                    }
                }
            }
            const Cell &cell = cells[i];
            cellOf[size_t((cell.r5 << 11) | (cell.g6 << 5) | cell.b5)] = best;
        }
    }
    result.setColorTable(palette);
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int key = ((qRed(in[x]) >> 3) << 11) | ((qGreen(in[x]) >> 2) << 5) | (qBlue(in[x]) >> 3);
            out[x] = uchar(cellOf[size_t(key)]);
        }
    }
    return result;
}

} // namespace Imaging
