// The overlay, the merge and the borders on a 4000 x 3000 picture (12
// megapixels), on one thread and on all; medians of N runs in milliseconds:
//   build/bench/bench_overlay [--size WxH] [--runs N]
#include "picturetools/bordure.h"
#include "picturetools/incrust.h"
#include "picturetools/parallel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace
{

// Draws a repeatable test picture from formulas alone: the same size and seed give the same
// pixels, and another seed shifts the vertical edges and the green wave.
QImage makePhoto(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            // A checkerboard of 97 x 61 cells that adds 0 or 40. With seed 0, x = 97 and y = 0
            // give (1 + 0) % 2 = 1, so 40; at y = 61 the sum is 2, so 0. Seed 3 moves the first
            // vertical edge to x = 94.
            const int edge = (((x + seed) / 97 + y / 61) % 2) * 40;
            // qRgb() keeps only the low 8 bits of each channel. Blue can fall to 20 - 40 = -20,
            // which would wrap to a bright 236 without the clamp.
            line[x] = qRgb(std::clamp(int(200 * u) + edge, 0, 255),
                           std::clamp(int(180 * v + 40 * std::sin(u * 20 + seed)), 0, 255),
                           std::clamp(int(120 + 100 * std::sin(v * 9 + u * 5)) - edge, 0, 255));
        }
    }
    return image;
}

// Takes the vector by value, so sorting leaves the caller's order alone. It must not be empty; an
// even count gives the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int w = 4000, h = 3000, runs = 5;
    const QStringList args = app.arguments();
    // Stops one short of the end so that args[i + 1] always exists; an option given last without a
    // value is therefore ignored.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--size")) {
            const QStringList parts = args[i + 1].split(QLatin1Char('x'));
            if (parts.size() == 2) {
                w = parts[0].toInt();
                h = parts[1].toInt();
            }
        } else if (args[i] == QLatin1String("--runs")) {
            // At least one run, because median() needs a value to index.
            runs = std::max(1, args[i + 1].toInt());
        }
    }
    const QImage a = makePhoto(w, h, 0);
    const QImage bSmall = makePhoto(w / 2, h / 2, 3);
    const QImage bSame = makePhoto(w, h, 5);
    // For 4000 x 3000 this is 3000 x 2250 at (500, 375), while bSmall is 2000 x 1500, so the
    // second picture and its frame differ in size.
    const QRect frame(w / 8, h / 8, w * 3 / 4, h * 3 / 4);

    struct Case {
        const char *name;
        std::function<void()> run;
    };
    // The lambdas capture the pictures by reference, so those must outlive this list; every case
    // starts from the same sources.
    const std::vector<Case> cases{
        {"overlay, B of A's size",
         [&] {
             // QImage copies share their pixels until one is written, so changes to x or y never
             // reach the sources. A copy made on that first write falls within the measured time.
             QImage x = a, y = bSame;
             Incrust::IncrustBitmap(x, y, frame);
         }},
        {"overlay, B placed in a frame",
         [&] {
             QImage x = a, y = bSmall;
             Incrust::IncrustBitmap(x, y, frame);
         }},
        {"merge, degree 40", [&] { Incrust::mergeImages(a, bSmall, frame, qRgb(1, 2, 3), 40); }},
        {"rectangular frame, width 200", [&] { Bordure::MakeFrame(false, 200, qRgb(0, 0, 128), a); }},
        {"elliptic frame, width 200", [&] { Bordure::MakeFrame(true, 200, qRgb(0, 0, 128), a); }},
        {"gradient border (12 frames)",
         [&] { Bordure::AddFrames(a, true, Bordure::gradientFrames(qRgb(0, 0, 128), qRgb(0, 0, 255), 24, 8, 5)); }},
    };
    // hardware_concurrency() may return 0 when the number is unknown; this makes it at least 1.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("%d x %d, medians of %d runs, ms (1 thread / %d threads)\n", w, h, runs, cores);
    for (const Case &c : cases) {
        double result[2];
        for (int t = 0; t < 2; ++t) {
            // The setting is shared by the calls that follow, so it is changed before each batch:
            // first 1 thread, then the machine's count.
            PictureTools::setThreadCount(t == 0 ? 1 : cores);
            std::vector<double> times;
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer timer;
                timer.start();
                c.run();
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            result[t] = median(times);
        }
        std::printf("%-32s %8.1f %8.1f\n", c.name, result[0], result[1]);
    }
    return 0;
}
