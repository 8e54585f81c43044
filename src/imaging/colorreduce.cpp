#include "imaging/colorreduce.h"

#include <QHash>

#include <algorithm>
#include <array>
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
