// Writes a seed corpus for imaging_fuzzer: one small picture of each format
// Qt writes, each prefixed with the byte that picks its extension.
//   imaging_fuzz_seeds OUTDIR

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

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
    for (const auto &seed : seeds) {
        QByteArray bytes(1, char(seed.index));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!seed.picture.save(&buffer, seed.format))
            continue;
        bytes += buffer.data();
        QFile file(out.filePath(QStringLiteral("seed-%1").arg(n++)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}
