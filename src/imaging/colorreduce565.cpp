// The thumbnails' palette reduction: a median cut over a 5-6-5-bit colour
// histogram, each cell then mapped to its nearest palette entry. A
// thumbnail has a few thousand pixels and cells, so every step works on the
// occupied cells only and no step sorts them.

#include "imaging/colorreduce.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <queue>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VISTELLO_NEAREST_AVX2 1
#endif

namespace Imaging
{

namespace
{

// The cell of a colour: 5 bits of red, 6 of green, 5 of blue.
inline quint32 cellKey(QRgb c)
{
    return ((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu);
}

// A cell's pixels and the sums of their channels. Sum is 32 bits where no
// cell can overflow it (fewer than 2^24 pixels), 64 otherwise.
template <typename Sum>
struct CellSums {
    quint32 count;
    Sum red, green, blue;
};

// The reciprocals of small counts: for a count n <= 256 and a sum s of n
// channel values, (s + n / 2) * reciprocal[n] >> 40 is the rounded mean
// (s + n / 2) / n exactly, since the numerator stays below 256 n and the
// rounding error of the reciprocal below n / 2^40 of it.
struct Reciprocals {
    std::array<quint64, 257> of{};
    Reciprocals()
    {
        for (quint64 n = 1; n <= 256; ++n)
            of[n] = ((quint64(1) << 40) + n - 1) / n;
    }
};

inline int roundedMean(quint64 sum, quint32 count, const Reciprocals &reciprocals)
{
    const quint64 total = sum + count / 2;
    if (count <= 256)
        return int((total * reciprocals.of[count]) >> 40);
    return int(total / count);
}

// A palette colour as the nearest-entry search weighs it: red and green as
// two 16-bit halves of one word, blue alone, so that one multiply-add of
// the differences gives two squared channel distances.
inline qint32 packRedGreen(int red, int green)
{
    return qint32(quint32(red) | quint32(green) << 16);
}

// Far from every colour, so never the nearest, yet its squared distance
// times 256 stays an int: fills the unused places of a row of candidates.
constexpr int farChannel = 1023;

// A row of candidate entries, in groups of eight.
struct Candidates {
    alignas(32) std::array<qint32, 264> redGreen;
    alignas(32) std::array<qint32, 264> blue;
    alignas(32) std::array<qint32, 264> index;
    int count = 0; // rounded up to a multiple of eight with copies of the first
};

inline int squaredDistance(qint32 redGreenA, qint32 blueA, qint32 redGreenB, qint32 blueB)
{
    const int dr = int(redGreenA & 0xffff) - int(redGreenB & 0xffff);
    const int dg = int(quint32(redGreenA) >> 16) - int(quint32(redGreenB) >> 16);
    const int db = blueA - blueB;
    return dr * dr + dg * dg + db * db;
}

#ifdef VISTELLO_NEAREST_AVX2
// The nearest candidate of a row to a colour, as its squared distance
// times 256 plus its index: the least such key is the lowest index among
// the nearest.
__attribute__((target("avx2"))) int nearestKeyWide(const Candidates &row, qint32 redGreen, qint32 blue)
{
    const __m256i rg = _mm256_set1_epi32(redGreen), b = _mm256_set1_epi32(blue);
    __m256i best = _mm256_set1_epi32(INT_MAX);
    for (int k = 0; k < row.count; k += 8) {
        const __m256i drg
            = _mm256_sub_epi16(_mm256_load_si256(reinterpret_cast<const __m256i *>(&row.redGreen[k])), rg);
        const __m256i db = _mm256_sub_epi16(_mm256_load_si256(reinterpret_cast<const __m256i *>(&row.blue[k])), b);
        const __m256i d = _mm256_add_epi32(_mm256_madd_epi16(drg, drg), _mm256_madd_epi16(db, db));
        const __m256i key = _mm256_or_si256(_mm256_slli_epi32(d, 8),
                                            _mm256_load_si256(reinterpret_cast<const __m256i *>(&row.index[k])));
        best = _mm256_min_epi32(best, key);
    }
    __m128i m = _mm_min_epi32(_mm256_castsi256_si128(best), _mm256_extracti128_si256(best, 1));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
}

// For each set of eight lanes (a bit each), the places of the set ones in
// order, a byte each: how a group of candidates is packed without a branch.
constexpr std::array<quint64, 256> packOrder = [] {
    std::array<quint64, 256> order{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        int at = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if (mask & (1u << lane))
                order[mask] |= quint64(lane) << (8 * at++);
        }
    }
    return order;
}();

// Appends to row (after its first place) the entries of all[begin, end)
// (in groups of eight) whose squared distance from the colour of entry own
// is at most limit, own left out; nearest becomes the least squared
// distance of the others.
__attribute__((target("avx2,popcnt"))) int gatherWide(const Candidates &all, int begin, int end, qint32 ownRedGreen,
                                                      qint32 ownBlue, int own, int limit, Candidates *row, int *nearest)
{
    const __m256i rg = _mm256_set1_epi32(ownRedGreen), b = _mm256_set1_epi32(ownBlue);
    const __m256i bound = _mm256_set1_epi32(limit), ownIndex = _mm256_set1_epi32(own);
    __m256i least = _mm256_set1_epi32(-1); // weighed unsigned
    int count = 0;
    for (int k = begin; k < end; k += 8) {
        const __m256i redGreen = _mm256_load_si256(reinterpret_cast<const __m256i *>(&all.redGreen[size_t(k)]));
        const __m256i blue = _mm256_load_si256(reinterpret_cast<const __m256i *>(&all.blue[size_t(k)]));
        const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i *>(&all.index[size_t(k)]));
        const __m256i drg = _mm256_sub_epi16(redGreen, rg), db = _mm256_sub_epi16(blue, b);
        const __m256i d = _mm256_add_epi32(_mm256_madd_epi16(drg, drg), _mm256_madd_epi16(db, db));
        const __m256i isOwn = _mm256_cmpeq_epi32(index, ownIndex);
        least = _mm256_min_epu32(least, _mm256_or_si256(d, isOwn)); // its own entry reads as all ones: never least
        const __m256i refused = _mm256_or_si256(_mm256_cmpgt_epi32(d, bound), isOwn);
        const unsigned mask = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(refused))) ^ 0xffu;
        const __m256i order
            = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(&packOrder[mask])));
        const size_t at = size_t(count) + 1;
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(&row->redGreen[at]),
                            _mm256_permutevar8x32_epi32(redGreen, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(&row->blue[at]), _mm256_permutevar8x32_epi32(blue, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(&row->index[at]), _mm256_permutevar8x32_epi32(index, order));
        count += _mm_popcnt_u32(mask);
    }
    __m128i m = _mm_min_epu32(_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1));
    m = _mm_min_epu32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epu32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    *nearest = int(std::min<quint32>(quint32(_mm_cvtsi128_si32(m)), INT_MAX));
    return count;
}

bool wideAllowed = true;

bool wideSearch()
{
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return supported && wideAllowed;
}
#else
bool wideAllowed = true;

bool wideSearch()
{
    return false;
}
#endif

int gatherPlain(const Candidates &all, int begin, int end, qint32 ownRedGreen, qint32 ownBlue, int own, int limit,
                Candidates *row, int *nearest)
{
    int count = 0;
    for (int q = begin; q < end; ++q) {
        if (all.index[size_t(q)] == own)
            continue;
        const int d = squaredDistance(all.redGreen[size_t(q)], all.blue[size_t(q)], ownRedGreen, ownBlue);
        *nearest = std::min(*nearest, d);
        if (d > limit)
            continue;
        ++count;
        row->redGreen[size_t(count)] = all.redGreen[size_t(q)];
        row->blue[size_t(count)] = all.blue[size_t(q)];
        row->index[size_t(count)] = all.index[size_t(q)];
    }
    return count;
}

// A box of the median cut: a range of the cell array and its pixels.
struct CellBox {
    int begin = 0, end = 0;
    quint64 pixels = 0;
};

// A cell being cut is one word: its blue, green and red levels in the low
// three bytes, its number in the next 16 bits and (where the picture has
// fewer than 2^24 pixels) its pixels in the top 24. The byte of each
// channel:
constexpr int channelShift[3] = {16, 8, 0};

inline quint32 cellNumber(quint64 cell)
{
    return quint32(cell >> 24) & 0xffffu;
}

// Moves the cells whose level of the channel at shift is at most median to
// the front, keeping their order, and the others after them; returns how
// many went to the front. spill holds n cells.
int partitionPlain(quint64 *cells, int n, int shift, int median, quint64 *spill)
{
    int lower = 0, upper = 0;
    for (int i = 0; i < n; ++i) {
        const quint64 c = cells[i];
        const int below = int(((quint32(c) >> shift) & 255) <= quint32(median));
        cells[lower] = c; // lower <= i: a place already read
        spill[upper] = c;
        lower += below;
        upper += 1 - below;
    }
    std::memcpy(cells + lower, spill, size_t(upper) * sizeof(quint64));
    return lower;
}

#ifdef VISTELLO_NEAREST_AVX2
// The lowest and highest level of each channel among n cells.
void extentsPlain(const quint64 *cells, int n, int *low, int *high)
{
    quint32 least = 0xffffffu, most = 0;
    for (int i = 0; i < n; ++i) {
        const quint32 c = quint32(cells[i]);
        for (int ch = 0; ch < 3; ++ch) {
            const quint32 level = (c >> channelShift[ch]) & 255;
            least = (least & ~(255u << channelShift[ch]))
                | std::min((least >> channelShift[ch]) & 255, level) << channelShift[ch];
            most = (most & ~(255u << channelShift[ch]))
                | std::max((most >> channelShift[ch]) & 255, level) << channelShift[ch];
        }
    }
    for (int ch = 0; ch < 3; ++ch) {
        low[ch] = int((least >> channelShift[ch]) & 255);
        high[ch] = int((most >> channelShift[ch]) & 255);
    }
}

__attribute__((target("avx2"))) void extentsWide(const quint64 *cells, int n, int *low, int *high)
{
    if (n < 4) {
        extentsPlain(cells, n, low, high);
        return;
    }
    const __m256i fields = _mm256_set1_epi64x(0xffffff), others = _mm256_set1_epi64x(~qint64(0xffffff));
    __m256i least = _mm256_set1_epi8(-1), most = _mm256_setzero_si256();
    // Groups of four, the last one ending at the last cell: a cell seen
    // twice changes no extent.
    for (int i = 0;; i = std::min(i + 4, n - 4)) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(cells + i));
        least = _mm256_min_epu8(least, _mm256_or_si256(v, others));
        most = _mm256_max_epu8(most, _mm256_and_si256(v, fields));
        if (i == n - 4)
            break;
    }
    __m128i l = _mm_min_epu8(_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1));
    __m128i h = _mm_max_epu8(_mm256_castsi256_si128(most), _mm256_extracti128_si256(most, 1));
    l = _mm_min_epu8(l, _mm_unpackhi_epi64(l, l));
    h = _mm_max_epu8(h, _mm_unpackhi_epi64(h, h));
    const quint32 lows = quint32(_mm_cvtsi128_si32(l)), highs = quint32(_mm_cvtsi128_si32(h));
    for (int ch = 0; ch < 3; ++ch) {
        low[ch] = int((lows >> channelShift[ch]) & 255);
        high[ch] = int((highs >> channelShift[ch]) & 255);
    }
}

// For each set of four 64-bit lanes (a bit each), the 32-bit halves of the
// set ones in order, a byte each.
constexpr std::array<quint64, 16> packOrderWide = [] {
    std::array<quint64, 16> order{};
    for (unsigned mask = 0; mask < 16; ++mask) {
        int at = 0;
        for (unsigned lane = 0; lane < 4; ++lane) {
            if (mask & (1u << lane)) {
                order[mask] |= quint64(2 * lane) << (8 * at++);
                order[mask] |= quint64(2 * lane + 1) << (8 * at++);
            }
        }
    }
    return order;
}();

__attribute__((target("avx2,popcnt"))) int partitionWide(quint64 *cells, int n, int shift, int median, quint64 *spill)
{
    const __m256i limit = _mm256_set1_epi64x(median), level = _mm256_set1_epi64x(255);
    const __m128i by = _mm_cvtsi32_si128(shift);
    int lower = 0, upper = 0, i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(cells + i));
        const __m256i above = _mm256_cmpgt_epi64(_mm256_and_si256(_mm256_srl_epi64(v, by), level), limit);
        const unsigned mask = unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(above)));
        const __m256i lowOrder
            = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(&packOrderWide[mask ^ 15u])));
        const __m256i highOrder
            = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(&packOrderWide[mask])));
        // Four places from lower on, all read already (lower <= i).
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(cells + lower), _mm256_permutevar8x32_epi32(v, lowOrder));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(spill + upper), _mm256_permutevar8x32_epi32(v, highOrder));
        const int high = _mm_popcnt_u32(mask);
        lower += 4 - high;
        upper += high;
    }
    for (; i < n; ++i) {
        const quint64 c = cells[i];
        const int below = int(((quint32(c) >> shift) & 255) <= quint32(median));
        cells[lower] = c;
        spill[upper] = c;
        lower += below;
        upper += 1 - below;
    }
    std::memcpy(cells + lower, spill, size_t(upper) * sizeof(quint64));
    return lower;
}
#endif

// What a thread keeps from one picture to the next. cellOf maps a colour's
// key to its cell's number and is never cleared: an entry counts only when
// it names a cell of this picture that has the same key. The sums of the
// cells are zero again after each picture.
template <typename Sum>
struct Tables {
    std::vector<quint16> cellOf = std::vector<quint16>(1 << 16);
    std::vector<quint32> hashed; // the hash table of small pictures
    std::vector<quint16> keys = std::vector<quint16>(1 << 16);
    std::vector<CellSums<Sum>> sums;
    std::vector<quint64> cut, spill; // the cells being cut, and room for a partition
    std::vector<qint32> meanRedGreen, meanBlue, ownDistance;
    std::vector<uchar> entryOf, chosen;
};

// The entries of a box's cells: p for a cell nearer to p than half the
// distance to the nearest other candidate, otherwise the nearest of the row.
// Without wide instructions: the candidates (row places 1 to count) in
// order of their distance from p, so that each cell stops at the first one
// beyond twice its own distance from p.
void chooseEntriesPlain(const Candidates &row, int count, const qint32 *redGreen, const qint32 *blue,
                        const qint32 *ownDistance, int cells, uchar *out)
{
    std::array<int, 256> order; // distance from p times 256, plus the row place
    for (int k = 1; k <= count; ++k)
        order[size_t(k) - 1]
            = squaredDistance(row.redGreen[size_t(k)], row.blue[size_t(k)], row.redGreen[0], row.blue[0]) << 8 | k;
    std::sort(order.begin(), order.begin() + count);
    const int own = row.index[0];
    for (int i = 0; i < cells; ++i) {
        int best = own, bestDistance = ownDistance[i];
        const int reach = 4 * ownDistance[i];
        for (int k = 0; k < count && (order[size_t(k)] >> 8) <= reach; ++k) {
            const int at = order[size_t(k)] & 255;
            const int d = squaredDistance(row.redGreen[size_t(at)], row.blue[size_t(at)], redGreen[i], blue[i]);
            const int q = row.index[size_t(at)];
            if (d < bestDistance || (d == bestDistance && q < best)) {
                bestDistance = d;
                best = q;
            }
        }
        out[i] = uchar(best);
    }
}

#ifdef VISTELLO_NEAREST_AVX2
__attribute__((target("avx2"))) void chooseEntriesWide(const Candidates &row, const qint32 *redGreen,
                                                       const qint32 *blue, const qint32 *ownDistance, int cells,
                                                       int nearestOther, uchar *out)
{
    for (int i = 0; i < cells; ++i)
        out[i] = uchar(4 * ownDistance[i] >= nearestOther ? nearestKeyWide(row, redGreen[i], blue[i]) & 255
                                                          : row.index[0]);
}
#endif

template <typename Sum>
QImage reduce(const QImage &rgb, int maxColors)
{
    const int width = rgb.width(), height = rgb.height();
    QImage result(rgb.size(), QImage::Format_Indexed8);
    if (result.isNull())
        return {};
    thread_local Tables<Sum> tables;
    static const Reciprocals reciprocals;
    const qint64 pixels = qint64(width) * height;
    const size_t most = size_t(std::min<qint64>(pixels, 1 << 16));
    if (tables.sums.size() < most)
        tables.sums.resize(most);
    quint16 *cellOf = tables.cellOf.data();
    quint16 *keys = tables.keys.data();
    CellSums<Sum> *sums = tables.sums.data();
    // A small picture keeps each pixel's cell for the mapping at the end; a
    // larger one (a whole photo in the picture tools) looks its cells up
    // again rather than hold two bytes more a pixel.
    const bool small = pixels < 0xffff;
    const std::unique_ptr<quint16[]> cellOfPixel(small ? new quint16[size_t(pixels)] : nullptr);

    // The histogram: the cells numbered in the order their colours first
    // appear. A picture of fewer than 65535 pixels finds its cells through
    // a hash table of its own size, cleared for each picture: small enough
    // to stay in the processor's nearest cache, where the table of every
    // key is mostly elsewhere by the time the next picture comes. Its
    // entries hold a key (high half) and a cell number; no entry is all
    // ones, since no cell number reaches 65535.
    quint32 cells = 0;
    quint16 *pixelCell = cellOfPixel.get();
    auto add = [&](QRgb c, quint32 cell) {
        if (small)
            *pixelCell++ = quint16(cell);
        CellSums<Sum> &s = sums[cell];
        ++s.count;
        s.red += (c >> 16) & 255;
        s.green += (c >> 8) & 255;
        s.blue += c & 255;
    };
    if (small) {
        int bits = 10;
        while ((qint64(1) << bits) < pixels + pixels / 4)
            ++bits;
        const quint32 slotMask = (1u << bits) - 1;
        std::vector<quint32> &hashed = tables.hashed;
        if (hashed.size() < size_t(slotMask) + 1)
            hashed.resize(size_t(slotMask) + 1);
        std::memset(hashed.data(), 0xff, (size_t(slotMask) + 1) * sizeof(quint32));
        for (int y = 0; y < height; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb c = in[x];
                const quint32 key = cellKey(c);
                quint32 slot = (key * 0x9E3779B1u) >> (32 - bits);
                quint32 cell;
                for (;;) {
                    const quint32 entry = hashed[slot];
                    if (entry == 0xffffffffu) { // free (the key of white, 0xffff, in it is no match)
                        cell = cells++;
                        hashed[slot] = key << 16 | cell;
                        keys[cell] = quint16(key);
                        break;
                    }
                    if ((entry >> 16) == key) {
                        cell = entry & 0xffffu;
                        break;
                    }
                    slot = (slot + 1) & slotMask;
                }
                add(c, cell);
            }
        }
    } else {
        for (int y = 0; y < height; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb c = in[x];
                const quint32 key = cellKey(c);
                quint32 cell = cellOf[key];
                if (cell >= cells || keys[cell] != key) {
                    cell = cells++;
                    cellOf[key] = quint16(cell);
                    keys[cell] = quint16(key);
                }
                add(c, cell);
            }
        }
    }
    struct SumsCleaner {
        CellSums<Sum> *sums;
        quint32 cells;
        ~SumsCleaner() { std::memset(static_cast<void *>(sums), 0, cells * sizeof(CellSums<Sum>)); }
    } const cleaner{sums, cells};

    std::vector<quint64> &cut = tables.cut;
    cut.resize(cells);
    tables.spill.resize(size_t(cells) + 4);
    for (quint32 cell = 0; cell < cells; ++cell) {
        const quint32 key = keys[cell];
        const quint64 levels = quint64(key >> 11) << 16 | quint64((key >> 5) & 63) << 8 | (key & 31);
        const quint64 count = sizeof(Sum) == 4 ? quint64(sums[cell].count) << 40 : 0;
        cut[cell] = count | quint64(cell) << 24 | levels;
    }
    // The pixels of a cell: in its word where they fit.
    auto pixelsOf = [sums](quint64 cell) -> quint32 {
        if constexpr (sizeof(Sum) == 4)
            return quint32(cell >> 40);
        else
            return sums[cellNumber(cell)].count;
    };
    const bool wide = wideSearch();

    // Split the most populous box (the first made among equals) at the
    // pixel median of its widest channel, until the palette is full. The
    // channels' extents are weighed in 8-bit units (red and blue cells span
    // 8 levels, green 4), green first when equal, the eye being most
    // sensitive to it. The boxes that can still be split wait in a heap of
    // their pixels (high bits) and their numbers, the lowest first.
    std::vector<CellBox> boxes{{0, int(cells), quint64(pixels)}};
    boxes.reserve(size_t(maxColors));
    auto rank = [&boxes](int box) { return boxes[size_t(box)].pixels << 9 | quint64(511 - box); };
    std::priority_queue<quint64> splittable;
    if (cells > 1)
        splittable.push(rank(0));
    while (int(boxes.size()) < maxColors && !splittable.empty()) {
        const int chosen = 511 - int(splittable.top() & 511);
        splittable.pop();
        CellBox &box = boxes[size_t(chosen)];
        quint64 *base = cut.data() + box.begin;
        const int n = box.end - box.begin;
        int low[3], high[3];
        quint32 levels[3][64];
        if (wide) {
#ifdef VISTELLO_NEAREST_AVX2
            extentsWide(base, n, low, high);
#endif
        } else {
            // Without wide instructions, the levels of all three channels
            // in one pass give both the extents and the median.
            std::memset(levels, 0, sizeof levels);
            for (int i = 0; i < n; ++i) {
                const quint32 c = quint32(base[i]), count = pixelsOf(base[i]);
                levels[0][(c >> 16) & 255] += count;
                levels[1][(c >> 8) & 255] += count;
                levels[2][c & 255] += count;
            }
            for (int ch = 0; ch < 3; ++ch) {
                low[ch] = 0;
                while (!levels[ch][low[ch]])
                    ++low[ch];
                high[ch] = 63;
                while (!levels[ch][high[ch]])
                    --high[ch];
            }
        }
        const int span[3] = {(high[0] - low[0]) * 8, (high[1] - low[1]) * 4, (high[2] - low[2]) * 8};
        int channel = 1;
        for (int ch : {0, 2}) {
            if (span[ch] > span[channel])
                channel = ch;
        }
        // The pixels per level of that channel give its median.
        const int by = channelShift[channel];
        quint32 *perLevel = levels[channel];
        if (wide) {
            std::fill(perLevel + low[channel], perLevel + high[channel] + 1, 0u);
            for (int i = 0; i < n; ++i)
                perLevel[(base[i] >> by) & 255] += pixelsOf(base[i]);
        }
        quint64 seen = 0;
        int median = low[channel];
        for (int level = low[channel]; level < high[channel]; ++level) {
            seen += perLevel[level];
            median = level;
            if (seen * 2 >= box.pixels)
                break;
        }
        // Both halves hold cells (low <= median < high), parted without a
        // branch on each cell's side.
#ifdef VISTELLO_NEAREST_AVX2
        const int lower = wide ? partitionWide(base, n, by, median, tables.spill.data())
                               : partitionPlain(base, n, by, median, tables.spill.data());
#else
        const int lower = partitionPlain(base, n, by, median, tables.spill.data());
#endif
        const CellBox upperBox{box.begin + lower, box.end, box.pixels - seen};
        box.end = box.begin + lower;
        box.pixels = seen;
        const bool lowerSplits = box.end - box.begin > 1;
        boxes.push_back(upperBox); // box is not to be used after this
        if (lowerSplits)
            splittable.push(rank(chosen));
        if (upperBox.end - upperBox.begin > 1)
            splittable.push(rank(int(boxes.size()) - 1));
    }

    // Each entry the rounded mean of its box's pixels.
    const int entries = int(boxes.size());
    QList<QRgb> palette;
    palette.reserve(entries);
    Candidates all;
    for (int p = 0; p < entries; ++p) {
        quint64 r = 0, g = 0, b = 0, n = 0;
        for (int i = boxes[size_t(p)].begin; i < boxes[size_t(p)].end; ++i) {
            const CellSums<Sum> &s = sums[cellNumber(cut[size_t(i)])];
            r += s.red;
            g += s.green;
            b += s.blue;
            n += s.count;
        }
        n = std::max<quint64>(1, n);
        const int red = int((r + n / 2) / n), green = int((g + n / 2) / n), blue = int((b + n / 2) / n);
        palette.append(qRgb(red, green, blue));
    }
    // The entries in order of green: those that can be candidates of a box
    // lie in a band of green around its entry.
    std::array<quint32, 256> byGreen; // green, then index
    for (int p = 0; p < entries; ++p)
        byGreen[size_t(p)] = quint32(qGreen(palette[p])) << 8 | quint32(p);
    std::sort(byGreen.begin(), byGreen.begin() + entries);
    std::array<int, 256> greenOf;
    for (int k = 0; k < entries; ++k) {
        const int p = int(byGreen[size_t(k)] & 255);
        all.redGreen[size_t(k)] = packRedGreen(qRed(palette[p]), qGreen(palette[p]));
        all.blue[size_t(k)] = qBlue(palette[p]);
        all.index[size_t(k)] = p;
        greenOf[size_t(k)] = qGreen(palette[p]);
    }
    all.count = (entries + 7) & ~7;
    for (int k = entries; k < all.count; ++k) {
        all.redGreen[size_t(k)] = packRedGreen(farChannel, farChannel);
        all.blue[size_t(k)] = farChannel;
        all.index[size_t(k)] = 255;
    }

    // Each cell goes to the palette entry nearest to its mean colour (the
    // lowest index among equals). The entry p of a cell's own box is the
    // first guess, and the triangle inequality bounds the others: an entry q
    // as near to the cell's mean c as p has |p - q| <= |p - c| + |c - q| <=
    // 2 |p - c|. So a box weighs only the entries within twice the distance
    // of its farthest cell, and a cell nearer to p than half the distance
    // to the nearest of them keeps p: a local inverse colour map, made box
    // by box over the cells the picture has.
    tables.meanRedGreen.resize(cells);
    tables.meanBlue.resize(cells);
    tables.ownDistance.resize(cells);
    tables.entryOf.resize(cells);
    tables.chosen.resize(cells);
    qint32 *meanRedGreen = tables.meanRedGreen.data(), *meanBlue = tables.meanBlue.data();
    qint32 *ownDistance = tables.ownDistance.data();
    uchar *entryOf = tables.entryOf.data(), *chosenEntry = tables.chosen.data();
    Candidates row;
    for (int p = 0; p < entries; ++p) {
        const CellBox &box = boxes[size_t(p)];
        const QRgb own = palette[p];
        const qint32 ownRedGreen = packRedGreen(qRed(own), qGreen(own)), ownBlue = qBlue(own);
        int farthest = 0;
        for (int i = box.begin; i < box.end; ++i) {
            const CellSums<Sum> &s = sums[cellNumber(cut[size_t(i)])];
            const qint32 rg
                = packRedGreen(roundedMean(s.red, s.count, reciprocals), roundedMean(s.green, s.count, reciprocals));
            const qint32 b = roundedMean(s.blue, s.count, reciprocals);
            const int d = squaredDistance(rg, b, ownRedGreen, ownBlue);
            meanRedGreen[i] = rg;
            meanBlue[i] = b;
            ownDistance[i] = d;
            farthest = std::max(farthest, d);
        }
        const int limit = 4 * farthest;
        int nearestOther = INT_MAX;
        // The band of green the candidates lie in, widened to whole groups
        // of eight: a wider band only weighs a few more entries.
        int radius = int(std::sqrt(double(limit)));
        while (radius * radius > limit)
            --radius;
        while ((radius + 1) * (radius + 1) <= limit)
            ++radius;
        const int bandBegin
            = int(std::lower_bound(greenOf.begin(), greenOf.begin() + entries, qGreen(own) - radius) - greenOf.begin())
            & ~7;
        const int bandEnd = std::min(
            all.count,
            (int(std::upper_bound(greenOf.begin(), greenOf.begin() + entries, qGreen(own) + radius) - greenOf.begin())
             + 7)
                & ~7);
#ifdef VISTELLO_NEAREST_AVX2
        const int count = wide
            ? gatherWide(all, bandBegin, bandEnd, ownRedGreen, ownBlue, p, limit, &row, &nearestOther)
            : gatherPlain(all, bandBegin, bandEnd, ownRedGreen, ownBlue, p, limit, &row, &nearestOther);
#else
        const int count = gatherPlain(all, bandBegin, bandEnd, ownRedGreen, ownBlue, p, limit, &row, &nearestOther);
#endif
        const int n = box.end - box.begin;
        if (count == 0) {
            std::fill(chosenEntry + box.begin, chosenEntry + box.end, uchar(p));
        } else {
            // The row: p, then its candidates, filled up with p.
            row.redGreen[0] = ownRedGreen;
            row.blue[0] = ownBlue;
            row.index[0] = p;
            row.count = (count + 1 + 7) & ~7;
            for (int k = count + 1; k < row.count; ++k) {
                row.redGreen[size_t(k)] = ownRedGreen;
                row.blue[size_t(k)] = ownBlue;
                row.index[size_t(k)] = p;
            }
#ifdef VISTELLO_NEAREST_AVX2
            if (wide)
                chooseEntriesWide(row, meanRedGreen + box.begin, meanBlue + box.begin, ownDistance + box.begin, n,
                                  nearestOther, chosenEntry + box.begin);
            else
#endif
                chooseEntriesPlain(row, count, meanRedGreen + box.begin, meanBlue + box.begin, ownDistance + box.begin,
                                   n, chosenEntry + box.begin);
        }
        for (int i = box.begin; i < box.end; ++i)
            entryOf[cellNumber(cut[size_t(i)])] = chosenEntry[i];
    }

    result.setColorTable(palette);
    pixelCell = cellOfPixel.get();
    for (int y = 0; y < height; ++y) {
        uchar *out = result.scanLine(y);
        if (small) {
            for (int x = 0; x < width; ++x)
                out[x] = entryOf[*pixelCell++];
        } else {
            const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = entryOf[cellOf[cellKey(in[x])]];
        }
    }
    return result;
}

} // namespace

void Detail::setWideColourSearch(bool allowed)
{
    wideAllowed = allowed;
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
    if (rgb.isNull())
        return {};
    if (qint64(rgb.width()) * rgb.height() < (qint64(1) << 24))
        return reduce<quint32>(rgb, maxColors);
    return reduce<quint64>(rgb, maxColors);
}

} // namespace Imaging
