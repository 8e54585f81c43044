#pragma once

#include "picturetools/filter.h"

#include <vector>

namespace PictureTools
{

/**
 * The process-wide pseudo-random generator of the effects: seeded once from
 * the clock, each draw an integer 0 ... 4. Draws are numbered; a filter
 * reserves a run of numbers and computes the draw of any number directly,
 * so that rows computed on several threads give the same picture as rows
 * computed one after the other.
 */
namespace RandomDraws
{
/** Starts the sequence again from seed (tests, reproducible runs). */
void setSeed(quint64 seed);
/** Reserves count draws; returns the number of the first. */
quint64 reserve(quint64 count);
/** Draw number n: 0 ... 4. */
int draw(quint64 n);
} // namespace RandomDraws

/** Each pixel taken from a random place at most two pixels away in each direction (clamped to the picture). */
class TRandomFilter : public Filter
{
public:
    void setSource(const QImage &source) override;
    QRgb filterPixel(int x, int y) override;

private:
    quint64 m_firstDraw = 0;
};

/** Halves the contrast towards white: each channel c becomes c div 2 + 128. A point filter. */
class TContrastFilter : public Filter
{
public:
    QRgb filterPixel(int x, int y) override;
    bool isPointFilter() const override { return true; }
    QRgb filterColor(QRgb colour) const override;
};

/** Waves: rows shifted sideways by 3 sin(0.2 y), columns up and down by 3 sin(0.2 x). */
class TSineLocationFilter : public Filter
{
public:
    void setSource(const QImage &source) override;
    QRgb filterPixel(int x, int y) override;
    void filterRow(int y, QRgb *out) override;

private:
    std::vector<int> m_rowShift; // per y: the horizontal shift
    std::vector<int> m_columnShift; // per x: the vertical shift
};

/** A sieve: each pixel darkened by (sin(0.1 x) sin(0.1 y) + 1) / 2. */
class TSineIntensityFilter : public Filter
{
public:
    void setSource(const QImage &source) override;
    QRgb filterPixel(int x, int y) override;

private:
    std::vector<double> m_sinX;
    std::vector<double> m_sinY;
};

/** Lines: even rows white, odd rows the source. */
class TStripesFilter : public Filter
{
public:
    QRgb filterPixel(int x, int y) override;
    void filterRow(int y, QRgb *out) override;
};

/** Relief in grey: 127 plus a quarter of the brightness step from the upper-left to the lower-right neighbour. */
class TEmbossFilter : public Filter
{
public:
    QRgb filterPixel(int x, int y) override;
};

} // namespace PictureTools
