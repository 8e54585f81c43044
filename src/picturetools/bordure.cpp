/*
 * Draws soft coloured borders by blending a colour into the picture's edges, with no change to its
 * size. gradientFrames and colourFrames turn settings into a list of frames, and AddFrames passes
 * the picture through MakeFrame once per frame, each time over the previous result. MakeFrame
 * works on its own copy, whose rows frameInPlace blends in bands with weights from fadeWeight.
 */
#include "picturetools/bordure.h"

#include "picturetools/bitmap.h"
#include "picturetools/parallel.h"

#include <algorithm>
#include <cmath>

namespace Bordure
{

namespace
{

/** MulDiv: a x b / c rounded to the nearest, halves away from zero. */
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, where two ints cannot overflow it.
    const long long p = static_cast<long long>(a) * b;
    const long long q = c;
    const bool negative = (p < 0) != (q < 0);
    const long long ap = p < 0 ? -p : p, aq = q < 0 ? -q : q;
    // Adding half the divisor to the absolute values rounds halves away from zero: 5 / 2 gives (10
    // + 2) / 4 = 3, and -5 / 2 gives -3.
    const long long r = (2 * ap + aq) / (2 * aq);
    return static_cast<int>(negative ? -r : r);
}

QImage rgb32(const QImage &picture)
{
    if (picture.format() == QImage::Format_RGB32)
        return picture;
    return PictureTools::toRgb32(picture);
}

} // namespace

int fadeWeight(double distance, int width)
{
    if (width <= 0 || distance >= width)
        return 0;
    if (distance <= 0)
        return 1024;
    // A smooth fade: quick near the edge, flat where it meets the picture.
    const double t = 1.0 - distance / width;
    // At distance 5 in a frame of width 10, t is 0.5 and the weight 256, a quarter of the full
    // 1024.
    return static_cast<int>(std::lround(1024.0 * t * t));
}

namespace
{

/** The frame laid over out itself; out is 24-bit and not shared. */
void frameInPlace(QImage &out, bool elliptic, int width, QRgb colour)
{
    const int w = out.width(), h = out.height();
    if (width < 2 || w <= 2 || h <= 2) {
        out.fill(colour | 0xff000000u);
        return;
    }
    std::vector<int> weights(static_cast<size_t>(width) + 1);
    for (int d = 0; d <= width; ++d)
        weights[static_cast<size_t>(d)] = fadeWeight(d, width);
    const int cr = qRed(colour), cg = qGreen(colour), cb = qBlue(colour);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const double ax = std::max(cx, 0.5), ay = std::max(cy, 0.5);
    const auto blend = [&](QRgb &p, int k) {
        // The two weights add up to 1024, so the shift by 10 divides by their sum and 512 rounds.
        // With k = 256, 100 blended toward 200 gives 125.
        const int j = 1024 - k;
        p = qRgb((qRed(p) * j + cr * k + 512) >> 10, (qGreen(p) * j + cg * k + 512) >> 10,
                 (qBlue(p) * j + cb * k + 512) >> 10);
    };
    const auto ellipticWeight = [&](int x, double v) {
        const double u = (x - cx) / ax;
        const double r = std::sqrt(u * u + v * v);
        if (r >= 1.0)
            return 1024;
        // Distance to the ellipse along its normal, to first order: (1 - r) / |grad r|.
        const double gx = u / ax, gy = v / ay;
        // On a circle of radius 50, r = 0.8 gives a gradient of 0.02 and so a distance of 0.2 /
        // 0.02 = 10 pixels. At the exact centre the gradient is 0, and the shorter half-axis
        // stands in for the distance.
        const double grad = r > 0 ? std::sqrt(gx * gx + gy * gy) / r : 0;
        return fadeWeight(grad > 0 ? (1.0 - r) / grad : std::min(ax, ay), width);
    };
    PictureTools::forEachRowBand(h, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            if (elliptic) {
                // The weights fall from each end of the row toward the middle: only the two ends are touched.
                const double v = (y - cy) / ay;
                int left = 0;
                for (; left < w; ++left) {
                    const int k = ellipticWeight(left, v);
                    if (k == 0)
                        break;
                    blend(line[left], k);
                }
                // Stopping at left keeps a pixel from being blended twice when the first scan has
                // crossed the whole row.
                for (int x = w - 1; x >= left; --x) {
                    const int k = ellipticWeight(x, v);
                    if (k == 0)
                        break;
                    blend(line[x], k);
                }
            } else {
                const int dyEdge = std::min(y, h - 1 - y);
                // Rows near the top or bottom are blended across their full width, others only at
                // the ends. With w = 10 and width = 8 the left part stops at 5 and the right part
                // starts there, so no pixel is blended twice.
                const int band = dyEdge < width ? w : std::min(width, (w + 1) / 2);
                for (int x = 0; x < band; ++x) {
                    const int d = std::min({x, w - 1 - x, dyEdge});
                    if (d < width)
                        blend(line[x], weights[static_cast<size_t>(d)]);
                }
                for (int x = std::max(band, w - width); x < w; ++x) {
                    const int d = std::min(w - 1 - x, dyEdge);
                    if (d < width)
                        blend(line[x], weights[static_cast<size_t>(d)]);
                }
            }
        }
    });
}

} // namespace

QImage MakeFrame(bool elliptic, int width, QRgb colour, const QImage &source)
{
    QImage out = rgb32(source);
    if (out.isNull())
        return out;
    // out may still share its pixels with source, which must not change.
    out.detach(); // before the rows are written from several threads
    frameInPlace(out, elliptic, width, colour);
    return out;
}

QRgb GetNextColor(QRgb c1, QRgb c2, int index, int count)
{
    // For index 1 of 4, 100 toward 200 gives 125. An index beyond count can pass 255 and wrap to
    // the low byte.
    const auto channel = [&](int a, int b) { return (a + mulDiv(index, b - a, count)) & 0xff; };
    return qRgb(channel(qRed(c1), qRed(c2)), channel(qGreen(c1), qGreen(c2)), channel(qBlue(c1), qBlue(c2)));
}

std::vector<Frame> gradientFrames(QRgb start, QRgb end, int w, int steps, int n)
{
    std::vector<Frame> frames;
    QRgb c = start | 0xff000000u;
    // Each step starts from the colour already advanced, so the change is not linear: from 100
    // toward 200 in 10 steps the frames have 100, 100, 110, 128.
    for (int i = 0; i <= n; ++i) {
        frames.push_back({c, w});
        // Black is the colour value 0, which never advances.
        if ((c & 0xffffffu) != 0)
            c = GetNextColor(c, end, i, steps);
    }
    // Width 2 is the narrowest that does not fill the whole picture. It covers the outermost pixel
    // fully and moves the next one a quarter of the way per frame.
    for (int i = 0; i <= n; ++i)
        frames.push_back({end | 0xff000000u, 2});
    return frames;
}

std::vector<Frame> colourFrames(const QRgb (&colours)[5], const int (&widths)[5], int colourCount, double scale)
{
    std::vector<Frame> frames;
    // At least one frame is made, even for a count of 0. A scaled width that rounds below 2 makes
    // MakeFrame fill the picture with that colour.
    for (int i = 0; i < std::clamp(colourCount, 1, 5); ++i)
        frames.push_back({colours[i] | 0xff000000u, static_cast<int>(std::lround(scale * widths[i]))});
    return frames;
}

QImage AddFrames(const QImage &picture, bool elliptic, const std::vector<Frame> &frames,
                 const std::function<void(int, int)> &progress)
{
    QImage current = rgb32(picture);
    const int total = static_cast<int>(frames.size());
    // Order matters: every frame starts at the same outer edge, so a later one covers the earlier
    // ones there.
    for (int i = 0; i < total; ++i) {
        current
            = MakeFrame(elliptic, frames[static_cast<size_t>(i)].width, frames[static_cast<size_t>(i)].colour, current);
        if (progress)
            progress(i + 1, total);
    }
    return current;
}

} // namespace Bordure
