// Writes camera-like DNG files for the raw-file benchmarks: each source JPEG
// becomes the full-size preview (a complete JPEG stream in the first
// directory, as cameras store it) of a DNG whose sub-directory holds a 16-bit
// RGGB mosaic of the same size, made from the picture's own pixels.
//   bench_makedng OUTDIR JPEG...

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <tiffio.h>

#include <cstdio>
#include <vector>

namespace
{

bool writeDng(const QString &path, const QByteArray &jpeg)
{
    const QImage picture = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    const int width = picture.width() & ~1, height = picture.height() & ~1;
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
    static const quint8 version[4] = {1, 4, 0, 0};
    static const float matrix[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    toff_t subIfd = 0;
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.width());
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.height());
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, picture.height());
    TIFFSetField(tiff, TIFFTAG_MAKE, "Vistello");
    TIFFSetField(tiff, TIFFTAG_MODEL, "Bench Camera");
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Vistello Bench Camera");
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(tiff, TIFFTAG_SUBIFD, 1, &subIfd);
    QByteArray strip = jpeg;
    if (TIFFWriteRawStrip(tiff, 0, strip.data(), tmsize_t(strip.size())) < 0 || !TIFFWriteDirectory(tiff)) {
        TIFFClose(tiff);
        return false;
    }
    static const quint16 repeat[2] = {2, 2};
    static const quint8 pattern[4] = {0, 1, 1, 2};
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
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // R G / G B: each site keeps its own channel, on 16 bits.
            const QRgb p = pixels[x];
            const int value
                = (y & 1) == 0 ? ((x & 1) == 0 ? qRed(p) : qGreen(p)) : ((x & 1) == 0 ? qGreen(p) : qBlue(p));
            row[size_t(x)] = quint16(value * 257);
        }
        ok = TIFFWriteScanline(tiff, row.data(), quint32(y), 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_makedng OUTDIR JPEG...\n");
        return 2;
    }
    const QDir out(args.first());
    QDir().mkpath(out.path());
    int failed = 0;
    for (const QString &source : args.mid(1)) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)
            || !writeDng(out.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".dng")), file.readAll())) {
            std::fprintf(stderr, "bench_makedng: %s failed\n", qPrintable(source));
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
