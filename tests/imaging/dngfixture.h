#pragma once

// A small DNG written with libtiff, as cameras and converters lay one out: a
// JPEG preview in the first directory, the sensor's data (an RGGB mosaic of
// 16-bit samples) in a sub-directory. For the raw reader's tests, the fuzz
// seeds and the benchmark corpus.

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>

#include <tiffio.h>

#include <functional>
#include <vector>

namespace DngFixture
{

struct Dng {
    QByteArray previewJpeg; // a whole JPEG stream, stored as the preview's one strip
    QSize previewSize;
    int orientation = 1;
    QSize sensorSize;
    std::function<quint16(int x, int y)> sensorSample; // the value of each site of the mosaic
};

inline bool writeDng(const QString &path, const Dng &dng)
{
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
    static const quint8 version[4] = {1, 4, 0, 0};
    static const float matrix[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    toff_t subIfd = 0;
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, dng.previewSize.width());
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, dng.previewSize.height());
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, dng.previewSize.height());
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, dng.orientation);
    TIFFSetField(tiff, TIFFTAG_MAKE, "Vistello");
    TIFFSetField(tiff, TIFFTAG_MODEL, "Test Camera");
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Vistello Test Camera");
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(tiff, TIFFTAG_SUBIFD, 1, &subIfd);
    QByteArray strip = dng.previewJpeg;
    if (TIFFWriteRawStrip(tiff, 0, strip.data(), tmsize_t(strip.size())) < 0 || !TIFFWriteDirectory(tiff))
        return TIFFClose(tiff), false;

    static const quint16 repeat[2] = {2, 2};
    static const quint8 pattern[4] = {0, 1, 1, 2};
    const int width = dng.sensorSize.width(), height = dng.sensorSize.height();
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803); // CFA
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
    std::vector<quint16> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[size_t(x)] = dng.sensorSample(x, y);
        if (TIFFWriteScanline(tiff, row.data(), quint32(y), 0) < 0)
            return TIFFClose(tiff), false;
    }
    const bool written = TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    return written;
}

/** Where the entry of tag lies in the first directory of a little-endian TIFF; -1 when it has none. */
inline qsizetype firstDirectoryEntry(const QByteArray &tiff, int tag)
{
    auto number = [&tiff](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | quint8(tiff[at + i]);
        return qsizetype(value);
    };
    if (tiff.size() < 8 || !tiff.startsWith("II"))
        return -1;
    const qsizetype directory = number(4, 4);
    if (directory + 2 > tiff.size())
        return -1;
    const qsizetype entries = number(directory, 2);
    for (qsizetype i = 0; i < entries && directory + 2 + 12 * (i + 1) <= tiff.size(); ++i) {
        if (number(directory + 2 + 12 * i, 2) == tag)
            return directory + 2 + 12 * i;
    }
    return -1;
}

/** Writes a SHORT or LONG entry (tag, type, count, value) at at, little-endian. */
inline void putEntry(QByteArray *tiff, qsizetype at, int tag, int type, quint32 count, quint32 value)
{
    const quint32 words[] = {quint32(tag) | quint32(type) << 16, count, value};
    for (int w = 0; w < 3; ++w) {
        for (int b = 0; b < 4; ++b)
            (*tiff)[at + 4 * w + b] = char(words[w] >> (8 * b));
    }
}

/**
 * The damage that made LibRaw 0.20 overflow a heap buffer while reading
 * the preview: the first directory's compression entry (259) becomes a
 * second height entry (257) of 7, so the JPEG preview's strip counts as
 * uncompressed samples of a 7-row picture.
 */
inline QByteArray withPreviewCompressionLost(QByteArray dng)
{
    const qsizetype entry = firstDirectoryEntry(dng, 259);
    if (entry < 0)
        return {};
    putEntry(&dng, entry, 257, 3, 1, 7);
    return dng;
}

} // namespace DngFixture
