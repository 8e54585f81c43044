/*
 * Changes a picture's brightness, contrast, gamma, channel balance or local detail and leaves it
 * as 24-bit pixels. Each Apply function builds a filter, whose constructor prepares its table,
 * offsets or blur weights once, and hands it to replaceBy24Bits, which runs it into a separate
 * bitmap. The point filters work from a pixel's colour alone through filterColor. DetailFilter
 * also reads the neighbours; its separable form fills byte planes in setSource, reads them in
 * filterRow and empties them in endFilter, so the calls must come in that order.
 */
#include "picturetools/adjustfilters.h"

#include <algorithm>
#include <cmath>

namespace PictureTools
{

namespace
{

int clampByte(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Halves round up here: the filter's own rounding is ours to choose, and
// this keeps the inner loop free of a library call.
int clampByte(float v)
{
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : int(v + 0.5f);
}

FilterResult replaceBy24Bits(Bitmap &picture, Filter &filter, const ProgressHooks &progress)
{
    Bitmap result;
    result.bitsPerPixel = 24;
    const FilterResult done = applyFilter(result, filter, picture, progress);
    // The picture is assigned only on Done, so any other outcome does not replace its image or
    // depth. Its dithering and rgbWeighting switches are kept either way.
    if (done == FilterResult::Done) {
        picture.image = result.image;
        picture.bitsPerPixel = 24;
    }
    return done;
}

} // namespace

BCGFilter::BCGFilter(int brightness, bool useY, double contrast, double gamma) : m_useY(useY)
{
    // A gamma that is zero, negative or not finite counts as 1, which leaves the levels as they
    // are.
    const double exponent = gamma > 0.0 && std::isfinite(gamma) ? 1.0 / gamma : 1.0;
    if (!std::isfinite(contrast))
        contrast = 1.0;
    for (int v = 0; v < 256; ++v) {
        double level = (v + brightness - 128.0) * contrast + 128.0;
        // Clamping must come before the power: a negative base with a fractional exponent gives
        // NaN. With brightness 10, contrast 2 and gamma 1, level 100 becomes (110 - 128) x 2 + 128
        // = 92.
        level = std::clamp(level, 0.0, 255.0);
        level = 255.0 * std::pow(level / 255.0, exponent);
        m_table[size_t(v)] = clampByte(int(std::nearbyint(level)));
    }
}

QRgb BCGFilter::filterColor(QRgb c) const
{
    if (!m_useY)
        return qRgb(m_table[size_t(qRed(c))], m_table[size_t(qGreen(c))], m_table[size_t(qBlue(c))]);
    // The weights add up to 1000 and the 500 rounds to the nearest, so y stays within 0 to 255 and
    // is a valid table index.
    const int y = (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000;
    const int change = m_table[size_t(y)] - y;
    // Adding one change to all three channels keeps their differences, except where a channel is
    // clamped at 0 or 255.
    return qRgb(clampByte(qRed(c) + change), clampByte(qGreen(c) + change), clampByte(qBlue(c) + change));
}

QRgb BCGFilter::filterPixel(int x, int y)
{
    return filterColor(source(x, y));
}

void BCGFilter::filterRow(int y, QRgb *out)
{
    const QRgb *in = sourceRow(y);
    for (int x = 0; x < width(); ++x)
        out[x] = filterColor(in[x]);
}

RGBFilter::RGBFilter(int red, int green, int blue) : m_red(red), m_green(green), m_blue(blue)
{
}

QRgb RGBFilter::filterColor(QRgb c) const
{
    return qRgb(clampByte(qRed(c) + m_red), clampByte(qGreen(c) + m_green), clampByte(qBlue(c) + m_blue));
}

QRgb RGBFilter::filterPixel(int x, int y)
{
    return filterColor(source(x, y));
}

DetailFilter::DetailFilter(TDistributionShape, bool useDistance, double stdDeviation, double percent)
    : m_useDistance(useDistance)
{
    // Written as a negated comparison so that NaN is caught too. The radius then stays 0, which
    // the other methods take as the sign to copy pixels unchanged.
    if (!(stdDeviation > 0.0) || !std::isfinite(stdDeviation) || !std::isfinite(percent))
        return; // no blur, so no change
    // Any deviation that gets here gives a radius of at least 1. A deviation of 1 gives 3; one of
    // 20 would give 60 and is cut to 50, which bounds the cost per pixel.
    m_radius = std::min(50, int(std::ceil(3.0 * stdDeviation)));
    m_amount = float(percent / 100.0);
    m_weights.resize(size_t(m_radius) + 1);
    for (int d = 0; d <= m_radius; ++d)
        m_weights[size_t(d)] = float(std::exp(-(d * d) / (2.0 * stdDeviation * stdDeviation)));
    float total = 0;
    if (m_useDistance) {
        // Separable: the one-dimensional weights are normalised, the product is then too.
        for (int d = -m_radius; d <= m_radius; ++d)
            total += m_weights[size_t(std::abs(d))];
    } else {
        // A square ring at offset d holds 8d pixels, and the centre is one. For radius 3 that is 1
        // + 8 + 16 + 24 = 49, the whole 7 x 7 kernel.
        for (int d = 0; d <= m_radius; ++d)
            total += m_weights[size_t(d)] * float(d == 0 ? 1 : 8 * d);
    }
    // With weights that sum to 1 an even area blurs to itself, up to float rounding, and so is not
    // changed by the sharpening.
    for (float &w : m_weights)
        w /= total;
}

QRgb DetailFilter::sharpen(QRgb centre, float red, float green, float blue) const
{
    // A channel of 100 whose blur is 90 becomes 105 at 50 percent. A negative percentage softens
    // instead, and -100 gives the blur itself.
    const float r = float(qRed(centre)), g = float(qGreen(centre)), b = float(qBlue(centre));
    return qRgb(clampByte(r + (r - red) * m_amount), clampByte(g + (g - green) * m_amount),
                clampByte(b + (b - blue) * m_amount));
}

QRgb DetailFilter::filterPixel(int x, int y)
{
    if (m_radius == 0)
        return source(x, y);
    float sum[3] = {0, 0, 0};
    for (int dy = -m_radius; dy <= m_radius; ++dy) {
        const QRgb *row = sourceRow(std::clamp(y + dy, 0, height() - 1));
        for (int dx = -m_radius; dx <= m_radius; ++dx) {
            // The product of the two one-dimensional Gaussians equals the Gaussian of the
            // distance, which is what lets filterRow split the blur into two passes. The
            // square-ring weights do not factor this way.
            const float w = m_useDistance ? m_weights[size_t(std::abs(dx))] * m_weights[size_t(std::abs(dy))]
                                          : m_weights[size_t(std::max(std::abs(dx), std::abs(dy)))];
            const QRgb c = row[std::clamp(x + dx, 0, width() - 1)];
            sum[0] += w * float(qRed(c));
            sum[1] += w * float(qGreen(c));
            sum[2] += w * float(qBlue(c));
        }
    }
    return sharpen(source(x, y), sum[0], sum[1], sum[2]);
}

void DetailFilter::setSource(const QImage &image)
{
    Filter::setSource(image);
    // The planes serve the separable passes of filterRow alone; the other paths read the source
    // rows directly.
    if (m_radius == 0 || !m_useDistance)
        return;
    const size_t count = size_t(width()) * size_t(height());
    for (auto &plane : m_planes)
        plane.resize(count);
    for (int y = 0; y < height(); ++y) {
        const QRgb *row = sourceRow(y);
        const size_t at = size_t(y) * size_t(width());
        for (int x = 0; x < width(); ++x) {
            m_planes[0][at + size_t(x)] = uchar(qRed(row[x]));
            m_planes[1][at + size_t(x)] = uchar(qGreen(row[x]));
            m_planes[2][at + size_t(x)] = uchar(qBlue(row[x]));
        }
    }
}

void DetailFilter::endFilter()
{
    for (auto &plane : m_planes)
        plane = {};
    Filter::endFilter();
}

void DetailFilter::filterRow(int y, QRgb *out)
{
    const int w = width();
    if (m_radius == 0) {
        std::copy_n(sourceRow(y), w, out);
        return;
    }
    if (!m_useDistance) {
        for (int x = 0; x < w; ++x)
            out[x] = filterPixel(x, y);
        return;
    }
    // Per channel: the vertical pass into a row with the edges repeated, then the horizontal pass.
    const int r = m_radius;
    const float *weights = m_weights.data();
    // There are r spare cells on each side, so acc can be indexed from -r to w - 1 + r without a
    // bounds test in the inner loop.
    std::vector<float> column(size_t(w + 2 * r));
    std::vector<float> blurred[3];
    for (int channel = 0; channel < 3; ++channel) {
        const uchar *plane = m_planes[channel].data();
        float *acc = column.data() + r;
        const uchar *centreRow = plane + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            acc[x] = weights[0] * float(centreRow[x]);
        // The weights are symmetric, so the rows above and below share one multiplication. Row
        // numbers are clamped, which repeats the top and bottom rows.
        for (int d = 1; d <= r; ++d) {
            const uchar *above = plane + size_t(std::max(0, y - d)) * size_t(w);
            const uchar *below = plane + size_t(std::min(height() - 1, y + d)) * size_t(w);
            const float wd = weights[d];
            for (int x = 0; x < w; ++x)
                acc[x] += wd * float(int(above[x]) + int(below[x]));
        }
        // Blurring a repeated edge column vertically gives the edge column's own blur, so copying
        // the end values matches the clamped reads in filterPixel.
        for (int i = 1; i <= r; ++i) {
            acc[-i] = acc[0];
            acc[w - 1 + i] = acc[w - 1];
        }
        std::vector<float> &result = blurred[channel];
        result.resize(size_t(w));
        for (int x = 0; x < w; ++x) {
            float sum = weights[0] * acc[x];
            for (int d = 1; d <= r; ++d)
                sum += weights[d] * (acc[x - d] + acc[x + d]);
            result[size_t(x)] = sum;
        }
    }
    const QRgb *centre = sourceRow(y);
    const float amount = m_amount;
    const float *red = blurred[0].data(), *green = blurred[1].data(), *blue = blurred[2].data();
    for (int x = 0; x < w; ++x) {
        // The same formula as sharpen, and it must stay the same for filterRow and filterPixel to
        // agree.
        const float cr = float(qRed(centre[x])), cg = float(qGreen(centre[x])), cb = float(qBlue(centre[x]));
        out[x] = qRgb(clampByte(cr + (cr - red[x]) * amount), clampByte(cg + (cg - green[x]) * amount),
                      clampByte(cb + (cb - blue[x]) * amount));
    }
}

FilterResult ApplyDetailFilter(Bitmap &picture, TDistributionShape, bool useDistance, double stdDeviation,
                               double percent, const ProgressHooks &progress)
{
    DetailFilter filter(TDistributionShape::dsGaussian, useDistance, stdDeviation, percent);
    return replaceBy24Bits(picture, filter, progress);
}

FilterResult ApplyBCGFilter(Bitmap &picture, int brightness, bool useY, double contrast, double gamma,
                            const ProgressHooks &progress)
{
    BCGFilter filter(brightness, useY, contrast, gamma);
    return replaceBy24Bits(picture, filter, progress);
}

FilterResult ApplyRGBFilter(Bitmap &picture, int red, int green, int blue, const ProgressHooks &progress)
{
    RGBFilter filter(red, green, blue);
    return replaceBy24Bits(picture, filter, progress);
}

} // namespace PictureTools
