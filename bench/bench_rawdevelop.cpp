// Times what the image pane asks of camera raw files: each file decoded at
// full size (LibRaw's development) and, for comparison, its record's header
// size read, one file after another in one thread. Prints one line per
// measurement: files, median seconds per file, files per second.
//   bench_rawdevelop [--runs R] FILE...

#include "imaging/decoder.h"
#include "imaging/picturesize.h"

#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

double seconds(const std::function<bool()> &work, bool *ok)
{
    const auto start = std::chrono::steady_clock::now();
    *ok = work() && *ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void measure(const char *what, const QStringList &files, int runs, const std::function<bool(const QString &)> &work)
{
    std::vector<double> perFile;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        for (const QString &file : files)
            perFile.push_back(seconds([&] { return work(file); }, &ok));
    }
    std::sort(perFile.begin(), perFile.end());
    const double median = perFile.empty() ? 0 : perFile[perFile.size() / 2];
    std::printf("%-10s files=%lld median=%.4fs rate=%.2f/s%s\n", what, static_cast<long long>(files.size()), median,
                median > 0 ? 1.0 / median : 0.0, ok ? "" : " (some failed)");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    int runs = 3;
    if (files.size() >= 2 && files.first() == QLatin1String("--runs")) {
        runs = std::max(1, files.at(1).toInt());
        files = files.mid(2);
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: bench_rawdevelop [--runs R] FILE...\n");
        return 2;
    }
    measure("header", files, runs, [](const QString &file) {
        QSize size;
        QString error;
        return Imaging::readDecodedSize(file, 0, &size, &error);
    });
    measure("develop", files, runs, [](const QString &file) {
        Imaging::DecodedPicture picture;
        QString error;
        return Imaging::decodePictureFile(file, Imaging::DecodeOptions{}, &picture, &error);
    });
    return 0;
}
