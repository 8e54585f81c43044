/*
 * Resizes, rotates, re-frames and crops pictures, returning a new Bitmap and leaving the input as
 * it was. Smooth resizing computes integer weights for each axis once, then filters across and
 * down in two passes on 32-bit pixels; a paletted picture is afterwards matched back to its
 * palette. Fast resizing, rotation, canvas changes and cropping keep palette indexes as they are,
 * since indexes cannot be averaged like colours. The resampling and rotation loops are split into
 * bands of rows, where each band writes only its own output rows.
 */
#include "picturetools/geometry.h"

#include "picturetools/palettes.h"
#include "picturetools/parallel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace PictureTools
{

namespace
{

// The taps of one output position along an axis.
struct Taps {
    // The first source pixel read; the following count - 1 pixels are its direct neighbours.
    int first = 0;
    int count = 0;
    int offset = 0; // into the weight array
};

struct Contributions {
    std::vector<Taps> taps;
    std::vector<int> weights; // fixed point, 14 bits, each output summing to exactly 1 << 14
};

// With 14 bits a full channel weighs 255 * 16384 = 4177920, which leaves ample room in an int for
// the sums, negative weights included.
constexpr int weightBits = 14;

// Linear interpolation: a pixel at distance 0.25 weighs 0.75, and from distance 1 on it weighs
// nothing.
double tent(double x)
{
    x = std::abs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double lanczos3(double x)
{
    x = std::abs(x);
    // The formula below divides by zero at the centre, where its limit is 1.
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = std::numbers::pi * x;
    // The value is negative between distances 1 and 2, so a weighted sum can leave the 0 to 255
    // range; clampChannel() brings it back.
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Builds the weights that map sourceSize pixels onto targetSize, both at least 1. Going from 4 to
// 2 with the tent kernel, output 0 has its centre at 0.5 and reads pixels 0 to 2 with raw weights
// 0.75, 0.75 and 0.25. Scaled to 14 bits these are 7022, 7022 and 2341, one more than 16384, so
// the first becomes 7021.
Contributions contributions(int sourceSize, int targetSize, StretchQuality quality)
{
    Contributions result;
    result.taps.resize(size_t(targetSize));
    const double scale = double(targetSize) / sourceSize;
    // When shrinking, the kernel is stretched by the reduction factor so that the source pixels
    // between two output centres still contribute.
    const double widen = scale < 1.0 ? 1.0 / scale : 1.0;
    const double support = (quality == StretchQuality::Precise ? 3.0 : 1.0) * widen;
    auto kernel = quality == StretchQuality::Precise ? lanczos3 : tent;
    std::vector<double> w;
    for (int i = 0; i < targetSize; ++i) {
        // Pixel centres lie at half positions, hence the two halves: enlarging 2 to 4 puts output
        // 0 at -0.25, not at 0.
        const double centre = (i + 0.5) / scale - 0.5;
        // Pixels at exactly the support distance weigh zero, so the bounds leave them out. They
        // are also cut at the picture's edges, and dividing by total below makes up for the lost
        // taps.
        const int first = std::max(0, int(std::floor(centre - support)) + 1);
        const int last = std::min(sourceSize - 1, int(std::ceil(centre + support)) - 1);
        w.clear();
        double total = 0;
        for (int s = first; s <= last; ++s) {
            const double value = kernel((s - centre) / widen);
            w.push_back(value);
            total += value;
        }
        Taps &taps = result.taps[size_t(i)];
        taps.offset = int(result.weights.size());
        if (w.empty() || total == 0.0) {
            // Past the edges: the nearest source pixel.
            taps.first = std::clamp(int(std::lround(centre)), 0, sourceSize - 1);
            taps.count = 1;
            result.weights.push_back(1 << weightBits);
            continue;
        }
        taps.first = first;
        taps.count = int(w.size());
        int sum = 0, largest = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            const int fixed = int(std::lround(w[k] / total * (1 << weightBits)));
            result.weights.push_back(fixed);
            sum += fixed;
            if (std::abs(fixed) > std::abs(result.weights[size_t(taps.offset) + size_t(largest)]))
                largest = int(k);
        }
        // The rounding error goes to the largest weight, where it matters least. With an exact
        // sum, an area of one flat colour keeps that colour.
        result.weights[size_t(taps.offset + largest)] += (1 << weightBits) - sum;
    }
    return result;
}

inline uint clampChannel(int acc)
{
    // Adding half a unit before the shift rounds to nearest: an accumulator worth 10.5 gives 11.
    const int v = (acc + (1 << (weightBits - 1))) >> weightBits;
    return uint(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Expects a 32-bit source and a size of at least 1 x 1. The first pass changes the width only and
// rounds to bytes; the second reads those rows to change the height.
QImage resampleRgb(const QImage &source, QSize size, StretchQuality quality)
{
    const int sw = source.width(), sh = source.height();
    const int tw = size.width(), th = size.height();
    const Contributions across = contributions(sw, tw, quality);
    const Contributions down = contributions(sh, th, quality);

    // Only the source rows some output row reads are filtered across.
    QImage between(tw, sh, QImage::Format_RGB32);
    std::vector<char> needed(size_t(sh), 0);
    for (const Taps &t : down.taps)
        std::fill_n(needed.begin() + t.first, t.count, 1);
    forEachRowBand(sh, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            // A skipped row stays uninitialised in between, which is harmless only because the
            // second pass reads exactly the rows marked from down.taps.
            if (!needed[size_t(y)])
                continue;
            const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            QRgb *out = reinterpret_cast<QRgb *>(between.scanLine(y));
            for (int x = 0; x < tw; ++x) {
                const Taps &t = across.taps[size_t(x)];
                const int *w = &across.weights[size_t(t.offset)];
                int r = 0, g = 0, b = 0;
                for (int k = 0; k < t.count; ++k) {
                    const QRgb c = in[t.first + k];
                    r += w[k] * int(qRed(c));
                    g += w[k] * int(qGreen(c));
                    b += w[k] * int(qBlue(c));
                }
                out[x] = 0xff000000u | clampChannel(r) << 16 | clampChannel(g) << 8 | clampChannel(b);
            }
        }
    });

    QImage result(tw, th, QImage::Format_RGB32);
    forEachRowBand(th, [&](int first, int last) {
        // Three sums per output pixel. The source rows are added one after another, so memory is
        // read along rows instead of down columns.
        std::vector<int> acc(size_t(tw) * 3);
        for (int y = first; y < last; ++y) {
            std::fill(acc.begin(), acc.end(), 0);
            const Taps &t = down.taps[size_t(y)];
            for (int k = 0; k < t.count; ++k) {
                const int w = down.weights[size_t(t.offset + k)];
                const QRgb *in = reinterpret_cast<const QRgb *>(between.constScanLine(t.first + k));
                int *a = acc.data();
                for (int x = 0; x < tw; ++x, a += 3) {
                    const QRgb c = in[x];
                    a[0] += w * int(qRed(c));
                    a[1] += w * int(qGreen(c));
                    a[2] += w * int(qBlue(c));
                }
            }
            QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
            const int *a = acc.data();
            for (int x = 0; x < tw; ++x, a += 3)
                out[x] = 0xff000000u | clampChannel(a[0]) << 16 | clampChannel(a[1]) << 8 | clampChannel(a[2]);
        }
    });
    return result;
}

QImage resampleNearest(const QImage &source, QSize size)
{
    const int sw = source.width(), sh = source.height();
    const int tw = size.width(), th = size.height();
    // Either 4 for RGB pixels or 1 for palette indexes; the copy loops handle just these two
    // layouts.
    const int bytes = source.depth() / 8;
    std::vector<int> columns(static_cast<size_t>(tw));
    // The column table is shared by all rows. Going from 5 columns to 3 picks 0, 1 and 3. The
    // product is 64-bit because 50000 * 50000 would overflow an int.
    for (int x = 0; x < tw; ++x)
        columns[size_t(x)] = std::min(sw - 1, int((qint64(x) * sw) / tw));
    QImage result(tw, th, source.format());
    result.setColorTable(source.colorTable());
    forEachRowBand(th, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const uchar *in = source.constScanLine(std::min(sh - 1, int((qint64(y) * sh) / th)));
            uchar *out = result.scanLine(y);
            if (bytes == 4) {
                const QRgb *from = reinterpret_cast<const QRgb *>(in);
                QRgb *to = reinterpret_cast<QRgb *>(out);
                for (int x = 0; x < tw; ++x)
                    to[x] = from[columns[size_t(x)]];
            } else {
                for (int x = 0; x < tw; ++x)
                    out[x] = in[columns[size_t(x)]];
            }
        }
    });
    return result;
}

// The picture with image as its pixels, brought back to picture's own palette when it has one.
Bitmap withPixels(const Bitmap &picture, const QImage &rgb)
{
    Bitmap result = picture;
    if (!picture.isPaletted()) {
        result.image = rgb;
        return result;
    }
    Bitmap from = Bitmap::fromImage(rgb);
    result.dithering = false;
    convertCopy(result, from);
    return result;
}

} // namespace

Bitmap resample(const Bitmap &picture, QSize size, StretchQuality quality)
{
    Bitmap result = picture;
    // An unusable size gives an empty image, while the picture's other settings are kept.
    if (picture.isEmpty() || size.width() < 1 || size.height() < 1) {
        result.image = QImage();
        return result;
    }
    if (quality == StretchQuality::Fast) {
        result.image = resampleNearest(picture.isPaletted() ? picture.image : toRgb32(picture.image), size);
        return result;
    }
    return withPixels(picture, resampleRgb(toRgb32(picture.image), size, quality));
}

// Turns the picture counter-clockwise around its centre on a canvas of unchanged size, so corners
// can be cut off and uncovered places take fill. The loop goes over output pixels and looks up
// where each came from, which leaves no holes. In a 3 x 3 picture turned by 90 degrees, output (0,
// 0) reads source (2, 0): the top right corner moves to the top left.
Bitmap rotate(const Bitmap &picture, double degrees, QRgb fill)
{
    Bitmap result = picture;
    if (picture.isEmpty())
        return result;
    const int w = picture.width(), h = picture.height();
    double turns = std::fmod(degrees, 360.0);
    // fmod() keeps the sign of its argument, so -90 becomes 270 here.
    if (turns < 0)
        turns += 360.0;
    double c = std::cos(turns * std::numbers::pi / 180.0), s = std::sin(turns * std::numbers::pi / 180.0);
    const bool square = std::fmod(turns, 90.0) == 0.0;
    if (square) {
        // Exact values, so that two quarter turns are exactly a half turn.
        const int quarter = int(turns / 90.0);
        c = quarter == 0 ? 1 : quarter == 2 ? -1 : 0;
        s = quarter == 1 ? 1 : quarter == 3 ? -1 : 0;
    }
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const bool paletted = picture.isPaletted();
    const QImage source = paletted ? picture.image : toRgb32(picture.image);
    QImage out(w, h, source.format());
    out.setColorTable(source.colorTable());
    int fillIndex = 0;
    // Indexed pixels cannot hold fill itself, so its nearest palette entry is looked up once
    // before the loop.
    if (paletted)
        fillIndex = PaletteMapper(source.colorTable(), false).nearest(fill);
    forEachRowBand(h, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            uchar *line = out.scanLine(y);
            for (int x = 0; x < w; ++x) {
                // The source place of (x, y), screen y pointing down: a counter-clockwise turn on screen.
                const double dx = x - cx, dy = y - cy;
                const double sx = cx + c * dx - s * dy;
                const double sy = cy + s * dx + c * dy;
                // Palette indexes take the nearest source pixel because they cannot be blended.
                // Right angles do the same, which copies pixels without smoothing them.
                if (paletted || square) {
                    const int ix = int(std::floor(sx + 0.5)), iy = int(std::floor(sy + 0.5));
                    const bool inside = ix >= 0 && iy >= 0 && ix < w && iy < h;
                    if (paletted)
                        line[x] = inside ? source.constScanLine(iy)[ix] : uchar(fillIndex);
                    else
                        reinterpret_cast<QRgb *>(line)[x]
                            = inside ? reinterpret_cast<const QRgb *>(source.constScanLine(iy))[ix] : fill;
                    continue;
                }
                // From a full pixel outside, none of the four neighbours lies in the picture.
                if (sx <= -1.0 || sy <= -1.0 || sx >= w || sy >= h) {
                    reinterpret_cast<QRgb *>(line)[x] = fill;
                    continue;
                }
                // floor() is needed for negative places: -0.25 must give column -1 with fraction
                // 0.75, so the edge blends one quarter fill with three quarters of column 0.
                const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
                const double fx = sx - x0, fy = sy - y0;
                auto at = [&](int px, int py) {
                    if (px < 0 || py < 0 || px >= w || py >= h)
                        return fill;
                    return reinterpret_cast<const QRgb *>(source.constScanLine(py))[px];
                };
                const QRgb p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1), p11 = at(x0 + 1, y0 + 1);
                // Blends along x in both rows, then between the rows. With fx 0.25 and fy 0.5 the
                // left pixels weigh 0.375 each and the right ones 0.125.
                auto mix = [&](int (*channel)(QRgb)) {
                    const double top = channel(p00) * (1 - fx) + channel(p10) * fx;
                    const double bottom = channel(p01) * (1 - fx) + channel(p11) * fx;
                    return int(std::lround(top * (1 - fy) + bottom * fy));
                };
                reinterpret_cast<QRgb *>(line)[x] = qRgb(mix(qRed), mix(qGreen), mix(qBlue));
            }
        }
    });
    result.image = out;
    return result;
}

Bitmap resizeCanvas(const Bitmap &picture, QSize size, bool centre)
{
    Bitmap result = Bitmap::make(std::max(1, size.width()), std::max(1, size.height()), picture.bitsPerPixel);
    result.dithering = picture.dithering;
    result.rgbWeighting = picture.rgbWeighting;
    if (picture.isEmpty())
        return result;
    const QImage source = picture.isPaletted() ? picture.image : toRgb32(picture.image);
    // The copied indexes refer to the picture's own palette, so the new canvas must carry it too.
    if (picture.isPaletted())
        result.image.setColorTable(source.colorTable());
    // The offset is negative when the canvas is smaller. From width 100 to 60 left is -20, so
    // source columns 20 to 79 are copied to column 0 onwards; from 60 to 100 it is 20 and the
    // whole row fits.
    const int left = centre ? result.width() / 2 - picture.width() / 2 : 0;
    const int top = centre ? result.height() / 2 - picture.height() / 2 : 0;
    const int bytes = picture.isPaletted() ? 1 : 4;
    for (int y = std::max(0, top); y < std::min(result.height(), top + picture.height()); ++y) {
        const int from = std::max(0, -left);
        const int to = std::min(picture.width(), result.width() - left);
        if (to <= from)
            break;
        std::copy_n(source.constScanLine(y - top) + from * bytes, (to - from) * bytes,
                    result.image.scanLine(y) + (left + from) * bytes);
    }
    return result;
}

Bitmap crop(const Bitmap &picture, const QRect &selection)
{
    Bitmap result = picture;
    // A selection reaching past the edge is cut: on a 100 x 80 picture, a 30 x 30 selection at
    // (90, 70) gives 10 x 10. One lying entirely outside gives an empty image.
    const QRect inside = selection.intersected(picture.image.rect());
    result.image = inside.isEmpty() ? QImage() : picture.image.copy(inside);
    return result;
}

} // namespace PictureTools
