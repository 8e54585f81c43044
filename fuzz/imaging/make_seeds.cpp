// Writes a seed corpus for imaging_fuzzer: one small picture of each format
// (the PhotoCD pack aside: at 786 kB it would slow every run), each
// prefixed with the byte that picks its extension.
//   imaging_fuzz_seeds OUTDIR

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include "imaging/picturefixtures.h"

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: imaging_fuzz_seeds OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QImage image(21, 13, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 12, y * 19, (x + y) * 7));
    }
    // Extension index (see imaging_fuzzer.cpp) and the Qt writer.
    const struct {
        int index;
        const char *format;
        QImage picture;
    } seeds[] = {
        {0, "BMP", image},
        {0, "BMP", image.convertToFormat(QImage::Format_Indexed8)},
        {5, "JPEG", image},
        {5, "JPEG", image.convertToFormat(QImage::Format_Grayscale8)},
        {8, "PPM", image},
        {7, "PGM", image.convertToFormat(QImage::Format_Grayscale8)},
        {6, "PBM", image.convertToFormat(QImage::Format_Mono)},
        {10, "PNG", image},
        {11, "TIFF", image},
        {15, "ICO", image},
    };
    int n = 0;
    auto write = [&out, &n](int index, const QByteArray &picture) {
        const QByteArray bytes = QByteArray(1, char(index)) + picture;
        QFile file(out.filePath(QStringLiteral("seed-%1").arg(n++)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    using namespace PictureFixtures;
    const QImage small = halves(21, 13, red, blue);
    if (!write(9, pcx(small, false)) || !write(9, pcx(small, true)) || !write(12, tga(small, false))
        || !write(12, tga(small, true)) || !write(13, wmf()) || !write(14, emf()) || !write(0, bmp(9, 5, 4))
        || !write(0, bmp(9, 5, 16, true)))
        return 1;
    // A JPEG with an EXIF preview of its own ratio, and a WebP (index 18).
    const QImage wide = halves(160, 120, red, blue);
    if (!write(5, withExifPreview(encodedByQt(wide, "JPEG"), encodedByQt(wide.scaled(40, 30), "JPEG"), 6))
        || !write(18, encodedByQt(small, "WEBP")))
        return 1;
    for (const auto &seed : seeds) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (seed.picture.save(&buffer, seed.format) && !write(seed.index, buffer.data()))
            return 1;
    }
    return 0;
}
