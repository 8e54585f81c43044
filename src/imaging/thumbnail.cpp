#include "imaging/thumbnail.h"

#include "imaging/bmpwriter.h"
#include "imaging/colorreduce.h"
#include "imaging/decoder.h"
#include "imaging/fitsize.h"
#include "imaging/imaging_p.h"
#include "imaging/jpegcodec.h"
#include "imaging/picture.h"
#include "imaging/rawreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Imaging
{

namespace
{

// The thumbnail palette: 252 entries with the 16 system colours held back.
constexpr int thumbnailColours = 236;

// Weights of the source pixels that one line of the thumbnail covers, for
// every line: thumbnail pixel i covers the source span [i * from / to,
// (i + 1) * from / to), and each source pixel weighs the part of it that lies
// in that span. The weights of one thumbnail pixel sum to exactly `unit`: they
// are the differences of the rounded running overlap, so no pixel darkens or
// brightens by rounding.
struct Taps {
    std::vector<int> first; // the first source pixel of each thumbnail pixel
    std::vector<int> count; // how many source pixels it covers
    std::vector<int16_t> weights; // count[i] weights per thumbnail pixel, in order
};

Taps taps(int from, int to, int unit)
{
    Taps t;
    t.first.resize(to);
    t.count.resize(to);
    t.weights.reserve(std::size_t(to) * std::size_t(from / to + 2));
    // In units of 1 / to of a source pixel: source pixel s spans [s * to, (s + 1) * to).
    for (int i = 0; i < to; ++i) {
        const int64_t begin = int64_t(i) * from, end = int64_t(i + 1) * from;
        const int s0 = int(begin / to), s1 = int((end + to - 1) / to);
        t.first[i] = s0;
        t.count[i] = s1 - s0;
        int64_t covered = 0;
        int given = 0;
        for (int s = s0; s < s1; ++s) {
            covered += std::min<int64_t>(int64_t(s + 1) * to, end) - std::max<int64_t>(int64_t(s) * to, begin);
            const int upTo = int((covered * unit + from / 2) / from);
            t.weights.push_back(int16_t(upTo - given));
            given = upTo;
        }
    }
    return t;
}

// Every weight of one scaling: down the rows, across the columns, and the
// columns' weights two by two (low half: the even one) for each thumbnail pixel.
struct Weights {
    QSize from, to;
    Taps across, down;
    std::vector<int32_t> pairs;
    std::vector<int> pairCount;
};

// Rows weigh to 128 and columns to 256: a row-weighted level (at most
// 255 * 128) stays within a signed 16-bit lane, and one column-weighted sum of
// those within 2^23.
constexpr int rowUnit = 128;
constexpr int columnUnit = 256;
constexpr int unitShift = 15; // log2(rowUnit * columnUnit)

Weights weights(const QSize &from, const QSize &to)
{
    Weights w;
    w.from = from;
    w.to = to;
    w.across = taps(from.width(), to.width(), columnUnit);
    w.down = taps(from.height(), to.height(), rowUnit);
    w.pairCount.resize(to.width());
    const int16_t *tap = w.across.weights.data();
    for (int x = 0; x < to.width(); ++x) {
        const int n = w.across.count[x];
        w.pairCount[x] = (n + 1) / 2;
        for (int c = 0; c < n; c += 2)
            w.pairs.push_back(int32_t(uint16_t(tap[c])) | (c + 1 < n ? int32_t(tap[c + 1]) << 16 : 0));
        tap += n;
    }
    return w;
}

// The mean of the source pixels each thumbnail pixel covers, every channel
// (alpha too) rounded to the nearest level. Source and result are 32 bits a
// pixel; the result is at most the source's size both ways.
QImage areaAverage(const QImage &rgb, const QSize &size, QImage::Format format)
{
    const int sw = rgb.width(), dw = size.width(), dh = size.height();
    QImage out(size, format);
    if (out.isNull())
        return out;
    // A folder's pictures mostly share their sizes: each thread keeps the
    // weights of the last one (working them out takes a division a tap).
    thread_local Weights cached;
    if (cached.from != rgb.size() || cached.to != size)
        cached = weights(rgb.size(), size);
    const Taps &across = cached.across, &down = cached.down;
    const std::vector<int32_t> &pairs = cached.pairs;
    const std::vector<int> &pairCount = cached.pairCount;
    // One thumbnail row over every source column, and a column's room more:
    // columns are weighed two at a time, the last pair padded with weight 0.
    std::vector<int16_t> line(std::size_t(sw + 1) * 4 + 8, 0);
    const int rowBytes = sw * 4;
    const int16_t *rowWeight = down.weights.data();
    for (int y = 0; y < dh; ++y) {
        // Down: the source rows of thumbnail row y, weighted, per byte of the row.
        const int rows = down.count[y];
        for (int r = 0; r < rows; ++r) {
            const uchar *src = rgb.constScanLine(down.first[y] + r);
            const int16_t weight = rowWeight[r];
            int16_t *acc = line.data();
            int b = 0;
#if defined(__SSE2__)
            const __m128i w = _mm_set1_epi16(weight), zero = _mm_setzero_si128();
            for (; b + 16 <= rowBytes; b += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + b));
                __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero), w);
                __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(bytes, zero), w);
                if (r > 0) {
                    lo = _mm_add_epi16(lo, _mm_loadu_si128(reinterpret_cast<const __m128i *>(acc + b)));
                    hi = _mm_add_epi16(hi, _mm_loadu_si128(reinterpret_cast<const __m128i *>(acc + b + 8)));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i *>(acc + b), lo);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(acc + b + 8), hi);
            }
#endif
            for (; b < rowBytes; ++b)
                acc[b] = int16_t((r > 0 ? acc[b] : 0) + src[b] * weight);
        }
        rowWeight += rows;

        // Across: the weighted columns of each thumbnail pixel, rounded.
        auto *dst = reinterpret_cast<uint32_t *>(out.scanLine(y));
        const int32_t *pair = pairs.data();
        for (int x = 0; x < dw; ++x) {
            const int16_t *column = line.data() + std::size_t(across.first[x]) * 4;
            const int n = pairCount[x];
#if defined(__SSE2__)
            __m128i sum = _mm_set1_epi32(1 << (unitShift - 1));
            for (int c = 0; c < n; ++c) {
                // Two columns b0 g0 r0 a0 b1 g1 r1 a1 as b0 b1 g0 g1 r0 r1 a0 a1, weighed at once.
                const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i *>(column + c * 8));
                const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
                sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, _mm_set1_epi32(pair[c])));
            }
            sum = _mm_srli_epi32(sum, unitShift);
            sum = _mm_packs_epi32(sum, sum);
            dst[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
            uint32_t pixel = 0;
            for (int k = 0; k < 4; ++k) {
                int sum = 1 << (unitShift - 1);
                for (int c = 0; c < n; ++c)
                    sum += column[c * 8 + k] * int16_t(pair[c] & 0xffff)
                        + column[c * 8 + 4 + k] * int16_t(pair[c] >> 16);
                pixel |= uint32_t(sum >> unitShift) << (8 * k);
            }
            dst[x] = pixel;
#endif
            pair += n;
        }
    }
    return out;
}

} // namespace

namespace Detail
{

QImage scaleForThumbnail(const QImage &image, const QSize &size)
{
    // Area averaging: every thumbnail pixel is the mean of the source pixels it
    // covers, so a 4000-pixel picture does not alias into 100 pixels. The
    // DCT-scaled JPEG decode already averaged 8 x 8 blocks; this finishes the
    // job from at most twice the thumbnail size.
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.size() == size)
        return rgb;
    // Our own average where it shrinks by at most 8 each way (the JPEG decode
    // leaves at most about 2.5): one pass down and one across on the bytes,
    // cheaper than the general scaler, which is left the rest. The weights are
    // in 128ths down and 256ths across: beyond 8 taps a pixel their rounding
    // could add up to more than a level.
    if (!size.isEmpty() && size.width() <= rgb.width() && size.height() <= rgb.height()
        && rgb.width() <= 8 * size.width() && rgb.height() <= 8 * size.height())
        return areaAverage(rgb, size, QImage::Format_RGB32);
    return rgb.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace Detail

namespace
{

ThumbnailResult invalid(const QString &error)
{
    ThumbnailResult result;
    result.error = error;
    return result;
}

} // namespace

QString colorClass(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return QStringLiteral("2");
    case 4:
        return QStringLiteral("16");
    case 8:
        return QStringLiteral("256");
    case 15:
        return QStringLiteral("32000");
    case 16:
        return QStringLiteral("65000");
    case 24:
    case 32:
        return QStringLiteral("16000000");
    default:
        return QStringLiteral("Unknown");
    }
}

ThumbnailResult makeThumbnailFromData(const QByteArray &data, const QString &extension, const ThumbnailOptions &options)
{
    if (options.boxSize <= 0)
        return invalid(QCoreApplication::translate("Imaging", "le cadre de la vignette est vide"));
    DecodeOptions decodeOptions;
    decodeOptions.fastDecode = true;
    decodeOptions.thumbnailBox = options.boxSize;
    DecodedPicture decoded;
    QString reason;
    decodeOptions.embeddedPreview = options.embeddedPreview;
    if (!decodePicture(data, extension, decodeOptions, &decoded, &reason))
        return invalid(reason);

    ThumbnailResult result;
    result.fileWidth = decoded.fileSize.width();
    result.fileHeight = decoded.fileSize.height();
    result.fileBitsPerPixel = decoded.fileBitsPerPixel;
    result.colorClass = colorClass(decoded.fileBitsPerPixel);
    result.thumbSize = thumbnailSize(options.boxSize, result.fileWidth, result.fileHeight);

    const bool jpeg = options.storeExt.compare(QLatin1String(".jpg"), Qt::CaseInsensitive) == 0;
    // The picture at the depth its file has: 1, 4 or 8 bits paletted, or 24.
    const Picture source = Picture::fromImage(decoded.image, decoded.fileBitsPerPixel);
    const QImage scaled = Detail::scaleForThumbnail(source.image(), result.thumbSize);
    if (scaled.isNull())
        return invalid(QCoreApplication::translate("Imaging", "mémoire insuffisante"));

    if (jpeg) {
        // A grey source stays grey.
        const bool grey = source.bitsPerPixel() == 8 && decoded.image.format() == QImage::Format_Grayscale8;
        if (!encodeJpeg(grey ? scaled.convertToFormat(QImage::Format_Grayscale8) : scaled, &result.streamBytes,
                        &reason))
            return invalid(reason);
    } else {
        const int fileBits = decoded.fileBitsPerPixel;
        const bool reduce = options.thumb256Colors && (fileBits >= 8 || fileBits <= 0);
        if (reduce) {
            result.streamBytes = encodeBmp(reduceMedianCut565(scaled, thumbnailColours), 8);
        } else if (source.bitsPerPixel() < 24) {
            // A paletted picture keeps its palette and depth.
            result.streamBytes = encodeBmp(mapToPalette(scaled, source.palette()), source.bitsPerPixel());
        } else {
            result.streamBytes = encodeBmp(scaled, 24);
        }
        if (result.streamBytes.isEmpty())
            return invalid(QCoreApplication::translate("Imaging", "la vignette ne peut pas être encodée"));
    }
    result.valid = true;
    return result;
}

ThumbnailResult makeThumbnail(const QString &path, const ThumbnailOptions &options)
{
    QByteArray data;
    QString reason;
    std::unique_ptr<QFile> mapping; // a raw file whose preview will do: mapped, not read whole
    if (!mapRawForThumbnail(path, options.boxSize, &data, &mapping) && !Detail::readPictureFile(path, &data, &reason))
        return invalid(reason);
    return makeThumbnailFromData(data, QFileInfo(path).suffix(), options);
}

QImage decodeThumbnailStream(const QByteArray &bytes, const QString &streamName)
{
    const QString extension = QFileInfo(streamName).suffix().toLower();
    if (extension == QLatin1String("bmp"))
        return QImage::fromData(bytes, "BMP");
    if (extension == QLatin1String("jpg")) {
        JpegDecodeOptions options;
        options.fastDecode = true;
        JpegPicture picture;
        QString ignored;
        return decodeJpeg(bytes, options, &picture, &ignored) ? picture.image : QImage();
    }
    return {};
}

} // namespace Imaging
