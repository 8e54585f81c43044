// The picture operations on a 4000 x 3000 photo-sized picture: each filter
// and the resampler in this process, on one thread and on all, then as whole
// processes (read a PPM, work, write a PPM) beside ImageMagick's and libvips'
// nearest equivalents on the same file, all in one run:
//   build/bench/bench_picturetools [--size WxH] [--runs N] [--dir DIR] [--no-tools]
// One operation as a whole process (what the comparison runs):
//   build/bench/bench_picturetools --op NAME IN.ppm OUT.ppm
#include "imaging/picture.h"
#include "imaging/readwriteoptions.h"
#include "picturetools/adjustfilters.h"
#include "picturetools/geometry.h"
#include "picturetools/imagedialogs.h"
#include "picturetools/ownfilters.h"
#include "picturetools/parallel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

using namespace PictureTools;

namespace
{

// A picture with the texture of a photo: smooth gradients, edges and grain.
Bitmap makePhoto(int w, int h)
{
    // The loop below writes each line as 32-bit QRgb values, so the image made for depth 24 has to
    // hold four bytes per pixel.
    Bitmap b = Bitmap::make(w, h, 24);
    // The fixed seed makes the grain the same in every run, so timings of different runs work on
    // identical pixels.
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(b.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            // bounded(24) gives 0 to 23, so the grain lies between -12 and 11.
            const int grain = int(random.bounded(24)) - 12;
            const int edge = ((x / 97 + y / 61) % 2) * 40;
            // Grain and edges push values out of range: blue can reach 20 - 40 - 12 = -32, which
            // qRgb() would wrap to 224 without the clamp.
            line[x] = qRgb(std::clamp(int(200 * u) + edge + grain, 0, 255),
                           std::clamp(int(180 * v + 40 * std::sin(u * 20)) + grain, 0, 255),
                           std::clamp(int(120 + 100 * std::sin(v * 9 + u * 5)) - edge + grain, 0, 255));
        }
    }
    return b;
}

// One row of the benchmark. The name is both the printed label and the word that --op looks up;
// run changes the bitmap in place.
struct Operation {
    const char *name;
    std::function<void(Bitmap &)> run;
};

// Wraps a filter class as an in-place operation. The filter is built anew with its default
// settings on every call, so no state carries over between runs.
template <typename F>
std::function<void(Bitmap &)> ownFilter()
{
    return [](Bitmap &b) {
        F filter;
        Bitmap out;
        // The result goes to a separate bitmap and replaces the input only once the filter is
        // done. Any other outcome aborts the program, since a time for unfinished work would
        // mislead.
        if (applyFilter(out, filter, b) != FilterResult::Done)
            qFatal("filter failed");
        b = out;
    };
}

// The single list behind both the in-process timings and --op, so the two run the same settings.
// half is captured by value because the lambdas outlive this call.
QList<Operation> operations(QSize half)
{
    return {
        {"stripes", ownFilter<TStripesFilter>()},
        {"emboss", ownFilter<TEmbossFilter>()},
        {"contrast", ownFilter<TContrastFilter>()},
        {"random", ownFilter<TRandomFilter>()},
        {"sinelocation", ownFilter<TSineLocationFilter>()},
        {"sineintensity", ownFilter<TSineIntensityFilter>()},
        {"detail", [](Bitmap &b) { (void)ApplyDetailFilter(b, TDistributionShape::dsGaussian, true, 0.75, 57); }},
        {"bcg", [](Bitmap &b) { (void)ApplyBCGFilter(b, 32, false, 1.62, 1.0); }},
        {"rgb", [](Bitmap &b) { (void)ApplyRGBFilter(b, 11, 6, 1); }},
        {"resample-precise", [half](Bitmap &b) { b = resample(b, half, StretchQuality::Precise); }},
        {"resample-medium", [half](Bitmap &b) { b = resample(b, half, StretchQuality::Medium); }},
        {"resample-fast", [half](Bitmap &b) { b = resample(b, half, StretchQuality::Fast); }},
        {"rotate-10", [](Bitmap &b) { b = rotate(b, 10); }},
        {"colours-256-dither",
         [](Bitmap &b) {
             // Only these three fields are set; the others keep the defaults of ColorResolution.
             // 256 colours is the most that 8 bits per pixel can index.
             ImageDialogs::ColorResolution choice;
             choice.bitsPerPixel = 8;
             choice.optimized = true;
             choice.colours = 256;
             (void)ImageDialogs::changeColorResolution(b, choice);
         }},
    };
}

// Sorts its own copy. An empty list gives 0; an even count gives the upper middle value, so 4
// values return the third smallest.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double timeInProcess(const Operation &op, const Bitmap &source, int runs)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        // Each run gets its own copy, made before the clock starts; otherwise the second run would
        // work on the result of the first, for instance halving a picture already halved.
        Bitmap b = source;
        QElapsedTimer timer;
        timer.start();
        op.run(b);
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// The wall time of a whole process, median of runs (one warm-up first); -1 when it fails.
double timeProcess(const QString &program, const QStringList &arguments, int runs)
{
    QList<double> ms;
    // Goes round runs + 1 times; round 0 is the warm-up, whose time is dropped below. With 3 runs
    // the program is started 4 times.
    for (int i = 0; i <= runs; ++i) {
        QProcess process;
        QElapsedTimer timer;
        // Started before the process is, so the figure includes creating the process and loading
        // its libraries.
        timer.start();
        process.start(program, arguments);
        // A program that cannot be started, takes over ten minutes or exits with a non-zero code
        // ends the series at once, discarding the times gathered so far.
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
            return -1;
        }
        if (i > 0)
            ms.append(timer.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// The child side of the whole-process comparison: load, one operation, save. Its return value
// becomes the exit code that timeProcess() checks, so every failure has to return non-zero.
int runOne(const QString &name, const QString &in, const QString &out)
{
    Imaging::ReadWriteOptions options;
    // The options live in this process only, so a child does not inherit what main() set in its
    // parent and has to ask for binary PNM itself before saving.
    options.pnmBinary = true;
    Imaging::setReadWriteOptions(options);
    Imaging::Picture picture;
    if (!picture.load(in)) {
        std::fprintf(stderr, "%s\n", qPrintable(picture.errorString()));
        return 1;
    }
    Bitmap b = Bitmap::fromPicture(picture);
    // Taken from the loaded picture, so a 4000 x 3000 file gives 2000 x 1500, the same target that
    // main() hands to the other tools.
    const QSize half(b.width() / 2, b.height() / 2);
    for (const Operation &op : operations(half)) {
        if (name == QLatin1String(op.name)) {
            op.run(b);
            const Imaging::Picture result = b.toPicture();
            if (!result.save(out)) {
                std::fprintf(stderr, "%s\n", qPrintable(result.errorString()));
                return 1;
            }
            return 0;
        }
    }
    // Reached only when no name in the list matched; nothing has been written to the output by
    // then.
    std::fprintf(stderr, "no operation %s\n", qPrintable(name));
    return 1;
}

} // namespace

// Runs either as a child doing one operation or as the benchmark itself, which times each
// operation in this process and then starts itself and the other tools on one shared file.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Decided before the ordinary options are read, so a child never starts the benchmark again.
    // The form is exact: the program, --op and three values.
    if (args.size() == 5 && args[1] == QLatin1String("--op"))
        return runOne(args[2], args[3], args[4]);

    QSize size(4000, 3000);
    int runs = 3;
    QString dirPath;
    bool tools = true;
    // Each option with a value steps over it with ++i. Unknown words, and a last option lacking
    // its value, are passed over silently.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--dir") && i + 1 < args.size()) {
            dirPath = args[++i];
        } else if (args[i] == QLatin1String("--no-tools")) {
            tools = false;
        }
    }
    // Declared at function level because the folder is deleted with this object, and the child
    // processes need it until the last row. With --dir it stays null and the files are left in
    // place.
    std::unique_ptr<QTemporaryDir> temporary;
    if (dirPath.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>();
        dirPath = temporary->path();
    }
    const Bitmap photo = makePhoto(size.width(), size.height());
    const QSize half(size.width() / 2, size.height() / 2);
    // Read before the loop changes the setting, since after setThreadCount(1) it would no longer
    // give the count for the column heading.
    const int cores = threadCount();

    std::printf("picture %d x %d, %d runs each, median ms\n", size.width(), size.height(), runs);
    std::printf("%-20s %10s %10s\n", "operation", "1 thread", QString::number(cores).append(" thr").toLatin1().data());
    for (const Operation &op : operations(half)) {
        setThreadCount(1);
        const double one = timeInProcess(op, photo, runs);
        // Undoes the limit of one thread set above; without it the second column would repeat the
        // single-thread timing.
        setThreadCount(0);
        const double all = timeInProcess(op, photo, runs);
        std::printf("%-20s %10.1f %10.1f\n", op.name, one, all);
        // Output to a pipe or file is buffered, so the flush lets each row appear as soon as it is
        // measured.
        std::fflush(stdout);
    }
    if (!tools)
        return 0;

    // Whole processes on the same binary PPM: read, work, write.
    Imaging::ReadWriteOptions options;
    // Set before the fixture is saved, so that the tools all read a binary PPM and no time goes
    // into parsing text numbers.
    options.pnmBinary = true;
    Imaging::setReadWriteOptions(options);
    const QString in = dirPath + QStringLiteral("/photo.ppm");
    const QString out = dirPath + QStringLiteral("/out.ppm");
    if (!photo.toPicture().save(in))
        qFatal("cannot write the fixture");
    // The rows marked "ours" start this same executable again with --op, so they pay for start-up
    // and file access just as the other tools do.
    const QString self = app.applicationFilePath();
    // findExecutable() returns an empty string when the program is not in the path; the loop below
    // tests for that.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    // The "!" tells ImageMagick to use exactly this size and ignore the aspect ratio. A 101 x 75
    // picture gives "50x37!", matching the rounding down of our own resampling.
    const QString halfText = QStringLiteral("%1x%2!").arg(half.width()).arg(half.height());
    struct Row {
        const char *what;
        QString program;
        QStringList arguments;
    };
    // All rows read the same input and write the same output file, each replacing the last one's
    // result, so they must run one after another.
    const QList<Row> rows{
        {"ours: read+write only", self, {QStringLiteral("--op"), QStringLiteral("contrast"), in, out}},
        {"ours: detail 0.75/57%", self, {QStringLiteral("--op"), QStringLiteral("detail"), in, out}},
        {"convert -unsharp 0x0.75+0.57", convert, {in, QStringLiteral("-unsharp"), QStringLiteral("0x0.75+0.57"), out}},
        {"vips sharpen", vips, {QStringLiteral("sharpen"), in, out}},
        {"ours: resample precise 1/2", self, {QStringLiteral("--op"), QStringLiteral("resample-precise"), in, out}},
        {"convert -resize 50%", convert, {in, QStringLiteral("-resize"), halfText, out}},
        {"vips resize 0.5", vips, {QStringLiteral("resize"), in, out, QStringLiteral("0.5")}},
        {"convert (read+write only)", convert, {in, out}},
        {"vips copy (read+write only)", vips, {QStringLiteral("copy"), in, out}},
    };
    std::printf("\nwhole processes on %s (binary PPM in and out), median wall ms of %d after a warm-up\n",
                qPrintable(in), runs);
    for (const Row &row : rows) {
        // A tool that is not installed gets a row of its own and does not stop the others.
        if (row.program.isEmpty()) {
            std::printf("%-32s %10s\n", row.what, "missing");
            continue;
        }
        // A failed program shows as -1.0 here, with its reason on stderr, and the table goes on
        // with the next row.
        std::printf("%-32s %10.1f\n", row.what, timeProcess(row.program, row.arguments, runs));
        std::fflush(stdout);
    }
    return 0;
}
