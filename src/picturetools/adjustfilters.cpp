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

int clampByte(float v)
{
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : int(std::nearbyint(v));
}

FilterResult replaceBy24Bits(Bitmap &picture, Filter &filter, const ProgressHooks &progress)
{
    Bitmap result;
    result.bitsPerPixel = 24;
    const FilterResult done = applyFilter(result, filter, picture, progress);
    if (done == FilterResult::Done) {
        picture.image = result.image;
        picture.bitsPerPixel = 24;
    }
    return done;
}

} // namespace

BCGFilter::BCGFilter(int brightness, bool useY, double contrast, double gamma) : m_useY(useY)
{
    const double exponent = gamma > 0.0 && std::isfinite(gamma) ? 1.0 / gamma : 1.0;
    if (!std::isfinite(contrast))
        contrast = 1.0;
    for (int v = 0; v < 256; ++v) {
        double level = (v + brightness - 128.0) * contrast + 128.0;
        level = std::clamp(level, 0.0, 255.0);
        level = 255.0 * std::pow(level / 255.0, exponent);
        m_table[size_t(v)] = clampByte(int(std::nearbyint(level)));
    }
}

QRgb BCGFilter::filterColor(QRgb c) const
{
    if (!m_useY)
        return qRgb(m_table[size_t(qRed(c))], m_table[size_t(qGreen(c))], m_table[size_t(qBlue(c))]);
    const int y = (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000;
    const int change = m_table[size_t(y)] - y;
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
    if (!(stdDeviation > 0.0) || !std::isfinite(stdDeviation) || !std::isfinite(percent))
        return; // no blur, so no change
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
        for (int d = 0; d <= m_radius; ++d)
            total += m_weights[size_t(d)] * float(d == 0 ? 1 : 8 * d);
    }
    for (float &w : m_weights)
        w /= total;
}

QRgb DetailFilter::sharpen(QRgb centre, float red, float green, float blue) const
{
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
    // Vertical pass into three planes with the edges repeated, then the horizontal pass.
    const int r = m_radius;
    std::vector<float> planes(size_t(w + 2 * r) * 3, 0.0f);
    float *red = planes.data() + r;
    float *green = red + (w + 2 * r);
    float *blue = green + (w + 2 * r);
    for (int dy = -r; dy <= r; ++dy) {
        const float weight = m_weights[size_t(std::abs(dy))];
        const QRgb *row = sourceRow(std::clamp(y + dy, 0, height() - 1));
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x];
            red[x] += weight * float(qRed(c));
            green[x] += weight * float(qGreen(c));
            blue[x] += weight * float(qBlue(c));
        }
    }
    for (float *plane : {red, green, blue}) {
        for (int i = 1; i <= r; ++i) {
            plane[-i] = plane[0];
            plane[w - 1 + i] = plane[w - 1];
        }
    }
    const QRgb *centre = sourceRow(y);
    const float *weights = m_weights.data();
    for (int x = 0; x < w; ++x) {
        float sum[3] = {weights[0] * red[x], weights[0] * green[x], weights[0] * blue[x]};
        for (int d = 1; d <= r; ++d) {
            sum[0] += weights[d] * (red[x - d] + red[x + d]);
            sum[1] += weights[d] * (green[x - d] + green[x + d]);
            sum[2] += weights[d] * (blue[x - d] + blue[x + d]);
        }
        out[x] = sharpen(centre[x], sum[0], sum[1], sum[2]);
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
