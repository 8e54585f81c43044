/*
 * Computes picture effects pixel by pixel from a source image. Tables and random draw numbers that
 * depend on the picture's size are prepared in setSource, which must run before any pixel is asked
 * for; the pixel methods then only read them. Where a filter also has filterRow, it has to produce
 * the same colours as its filterPixel.
 */
#include "picturetools/ownfilters.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace PictureTools
{

namespace
{

int clampTo(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

int roundEven(double v)
{
    return int(std::nearbyint(v));
}

std::atomic<quint64> &randomSeed()
{
    static std::atomic<quint64> seed{quint64(QDateTime::currentMSecsSinceEpoch())};
    return seed;
}

std::atomic<quint64> nextDraw{0};

int sumOf(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c);
}

} // namespace

void RandomDraws::setSeed(quint64 seed)
{
    // Each draw reads the seed afresh, so set it before a filter's setSource: a change while rows
    // are computed would alter the rest of that picture.
    randomSeed().store(seed);
    nextDraw.store(0);
}

quint64 RandomDraws::reserve(quint64 count)
{
    // The atomic add returns the old count, so filters reserving at the same time get separate
    // runs: after a reset, reserving 200 gives 0 and the next call gives 200.
    return nextDraw.fetch_add(count);
}

int RandomDraws::draw(quint64 n)
{
    // SplitMix64 of the seed and the draw number; the top bits are the best mixed.
    quint64 z = randomSeed().load() + (n + 1) * 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // Scales the upper 32 bits to 0 ... 4 by multiplication: 0x80000000 gives 2.
    return int(((z >> 32) * 5) >> 32);
}

void TRandomFilter::setSource(const QImage &image)
{
    Filter::setSource(image);
    m_firstDraw = RandomDraws::reserve(quint64(width()) * quint64(height()) * 2);
}

QRgb TRandomFilter::filterPixel(int x, int y)
{
    // The draw for X comes before the draw for Y.
    const quint64 n = m_firstDraw + quint64(visitIndex(x, y)) * 2;
    // Taking 2 off turns a draw into -2 ... 2. In column 0 the draws 0, 1 and 2 all clamp to
    // column 0.
    const int sx = clampTo(x + RandomDraws::draw(n) - 2, 0, width() - 1);
    const int sy = clampTo(y + RandomDraws::draw(n + 1) - 2, 0, height() - 1);
    return source(sx, sy);
}

QRgb TContrastFilter::filterPixel(int x, int y)
{
    return filterColor(source(x, y));
}

QRgb TContrastFilter::filterColor(QRgb c) const
{
    // The result runs from 128 for 0 to 127 + 128 = 255 for 255, so no clamping is needed.
    return qRgb(qRed(c) / 2 + 128, qGreen(c) / 2 + 128, qBlue(c) / 2 + 128);
}

void TSineLocationFilter::setSource(const QImage &image)
{
    Filter::setSource(image);
    m_rowShift.resize(size_t(height()));
    for (int y = 0; y < height(); ++y)
        m_rowShift[size_t(y)] = roundEven(3.0 * std::sin(0.2 * y));
    m_columnShift.resize(size_t(width()));
    for (int x = 0; x < width(); ++x)
        m_columnShift[size_t(x)] = roundEven(3.0 * std::sin(0.2 * x));
}

QRgb TSineLocationFilter::filterPixel(int x, int y)
{
    // 3 sin(0.2 Y) is never a half, so Round(X + s) = X + Round(s) for a whole X.
    const int sx = clampTo(x + m_rowShift[size_t(y)], 0, width() - 1);
    const int sy = clampTo(y + m_columnShift[size_t(x)], 0, height() - 1);
    return source(sx, sy);
}

void TSineLocationFilter::filterRow(int y, QRgb *out)
{
    // The sideways shift is the same along the whole row, but the source row changes with x and is
    // looked up for each pixel.
    const int shift = m_rowShift[size_t(y)];
    for (int x = 0; x < width(); ++x) {
        const int sy = clampTo(y + m_columnShift[size_t(x)], 0, height() - 1);
        out[x] = sourceRow(sy)[clampTo(x + shift, 0, width() - 1)];
    }
}

void TSineIntensityFilter::setSource(const QImage &image)
{
    Filter::setSource(image);
    m_sinX.resize(size_t(width()));
    for (int x = 0; x < width(); ++x)
        m_sinX[size_t(x)] = std::sin(0.1 * x);
    m_sinY.resize(size_t(height()));
    for (int y = 0; y < height(); ++y)
        m_sinY[size_t(y)] = std::sin(0.1 * y);
}

QRgb TSineIntensityFilter::filterPixel(int x, int y)
{
    // The factor stays within 0 ... 1, so no channel can leave its range. In row 0 and column 0 it
    // is 0.5, which turns 200 into 100.
    const double f = (m_sinX[size_t(x)] * m_sinY[size_t(y)] + 1.0) * 0.5;
    const QRgb c = source(x, y);
    return qRgb(roundEven(qRed(c) * f), roundEven(qGreen(c) * f), roundEven(qBlue(c) * f));
}

QRgb TStripesFilter::filterPixel(int x, int y)
{
    return y % 2 == 0 ? qRgb(255, 255, 255) : source(x, y);
}

void TStripesFilter::filterRow(int y, QRgb *out)
{
    if (y % 2 == 0)
        std::fill_n(out, width(), qRgb(255, 255, 255));
    else
        std::copy_n(sourceRow(y), width(), out);
}

QRgb TEmbossFilter::filterPixel(int x, int y)
{
    const QRgb c = source(x, y);
    // A neighbour outside the picture is replaced by the pixel itself, so border pixels show only
    // half the step.
    const QRgb before = x - 1 >= 0 && y - 1 >= 0 ? source(x - 1, y - 1) : c;
    const QRgb after = x + 1 < width() && y + 1 < height() ? source(x + 1, y + 1) : c;
    const int d = sumOf(before) - sumOf(after);
    // Sums of 600 and 200 give 400 / 4 + 127 = 227. The step can reach 765 either way, so the
    // value could run from -64 to 318 without the clamp.
    const int v = clampTo(d / 4 + 127, 0, 255);
    return qRgb(v, v, v);
}

} // namespace PictureTools
