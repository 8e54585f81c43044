// Times the thumbnail pipeline (decode, scale, reduce, encode) on folders of
// pictures, in one thread and in a pool of worker threads, and prints one
// line per measurement in the columns of thumbs/anchors.sh, so that the two
// tables can be read side by side:
//   bench_thumbs [--threads N] [--store .bmp|.jpg] [--no-reduce] [--box N]
//                [--no-embedded] [--no-wide] [--runs R] [--repeat K] [--modes
//                st,mt,decode,mtdecode,pair,parts,quality,psnr] SETDIR...
// st: one thread (run it under taskset -c CPU to keep it to one core);
// mt: N worker threads (default: every hardware thread), one process;
// decode: only the decode at the thumbnail's DCT scale, one thread (never an
//         embedded preview: the bare decode the previews are measured against).
// mtdecode: the same decode on N worker threads, one process: how far the
//         process itself lets the decode scale, beside the pool's figure.
// pair: one thread, each file's bare decode and its thumbnail timed one
//       after the other (in turn which comes first), by the process's
//       processor time (Qt scales large pictures on threads of its own):
//       on a busy machine both halves see the same neighbours, so their
//       ratio holds where st against decode wanders.
// parts: one thread, where a thumbnail's time goes: the bare decode, the
//       scaling, the colour reduction and the bitmap writing, each timed
//       on the process's processor time (the steps thumbnail.cpp takes).
// quality: no timing; each file's scaled thumbnail against its 236-colour
//       reduction: the mean squared error per channel over the set, and a
//       checksum of every reduced picture (its palette and indices), so that
//       two builds can be compared for the same output. Beside it, the
//       thumbnail's area average against Qt's smooth scale of the same
//       picture: the share of pixels within one level on every channel, the
//       worst difference and the mean squared difference per channel.
// psnr: no timing; each file's thumbnail made from its embedded preview
//       against the one made by decoding it (full-colour bitmaps), and how
//       many files the preview rules let through: min and mean PSNR in dB.
// --no-embedded: thumbnails never come from a file's embedded preview.
// --no-wide: the colour reduction without the processor's wide vector
// instructions (the plain path other processors take; same output).
// --repeat K goes K times through each set in one measurement, so that the
// last pictures of a pool run do not leave most threads idle.
// Each line ends with the machine's load (the one-minute load average at the
// end of the measurement, and the processors online): figures taken on a
// busy machine say so. After the modes of a set, the goals are printed
// beside the ratios they bound: one thread at least 0.95 x the bare decode,
// the pool at least 0.85 x threads x one thread.

#include "imaging/bmpwriter.h"
#include "imaging/colorreduce.h"
#include "imaging/decoder.h"
#include "imaging/fitsize.h"
#include "imaging/picturefiles.h"
#include "imaging/picturefixtures.h"
#include "imaging/thumbnail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace
{

struct Measure {
    double wall = 0;
    double cpu = 0;
    int ok = 0;
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Work>
Measure timeRun(const QStringList &files, int threads, Work work)
{
    std::atomic<int> next{0};
    std::atomic<int> ok{0};
    auto worker = [&] {
        for (int i = next++; i < int(files.size()); i = next++) {
            if (work(files[i]))
                ++ok;
        }
    };
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    if (threads <= 1) {
        worker();
    } else {
        // On the threads of Qt's global pool, as the thumbnail pipeline's
        // workers: Qt scales a large picture there where it is, and from
        // any other thread hands its parts to that pool and waits.
        QThreadPool *pool = QThreadPool::globalInstance();
        pool->setMaxThreadCount(threads);
        for (int t = 0; t < threads; ++t)
            pool->start(worker);
        pool->waitForDone();
    }
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(t1 - t0).count(), cpuSeconds() - cpu0, ok.load()};
}

QStringList picturesIn(const QString &folder)
{
    QStringList files;
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString suffix = QFileInfo(name).suffix().toLower();
        static const QStringList masks = Imaging::pictureFileMasks();
        if (masks.contains(QStringLiteral("*.") + suffix))
            files.append(QDir(folder).filePath(name));
    }
    return files;
}

double loadAverage()
{
    double load = -1;
    if (std::FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

void warmCache(const QStringList &files)
{
    for (const QString &path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            file.readAll();
    }
}

// The thumbnails a set's previews give against the decoded ones.
void comparePreviews(const QStringList &files, Imaging::ThumbnailOptions options, const QString &setName)
{
    options.storeExt = QStringLiteral(".bmp");
    options.thumb256Colors = false;
    int used = 0;
    double worst = 99, total = 0;
    for (const QString &path : files) {
        Imaging::DecodeOptions decode;
        decode.fastDecode = true;
        decode.thumbnailBox = options.boxSize;
        decode.embeddedPreview = true;
        Imaging::DecodedPicture withPreview, decoded;
        QString error;
        if (!Imaging::decodePictureFile(path, decode, &withPreview, &error))
            continue;
        decode.embeddedPreview = false;
        if (!Imaging::decodePictureFile(path, decode, &decoded, &error))
            continue;
        if (withPreview.image.size() == decoded.image.size())
            continue; // the rules refused the preview: the same decode
        ++used;
        options.embeddedPreview = true;
        const Imaging::ThumbnailResult a = Imaging::makeThumbnail(path, options);
        options.embeddedPreview = false;
        const Imaging::ThumbnailResult b = Imaging::makeThumbnail(path, options);
        const double db = PictureFixtures::peakSignalToNoise(
            Imaging::decodeThumbnailStream(a.streamBytes, QStringLiteral("0.bmp")),
            Imaging::decodeThumbnailStream(b.streamBytes, QStringLiteral("0.bmp")));
        worst = std::min(worst, db);
        total += db;
    }
    std::printf("# psnr %-9s files %d, from their preview %d, PSNR against the decoded thumbnail: min %.1f dB, "
                "mean %.1f dB (goal >= 30)\n",
                qPrintable(setName.left(9)), int(files.size()), used, used ? worst : 0.0, used ? total / used : 0.0);
    std::fflush(stdout);
}

// The decode the thumbnails are measured against: at the thumbnail's DCT
// scale, never from an embedded preview.
bool bareDecode(const QString &path, const Imaging::ThumbnailOptions &options, Imaging::DecodedPicture *picture)
{
    Imaging::DecodeOptions decode;
    decode.fastDecode = true;
    decode.thumbnailBox = options.boxSize;
    decode.embeddedPreview = false;
    QString error;
    return Imaging::decodePictureFile(path, decode, picture, &error);
}

bool bareDecode(const QString &path, const Imaging::ThumbnailOptions &options)
{
    Imaging::DecodedPicture picture;
    return bareDecode(path, options, &picture);
}

// Each file's bare decode and thumbnail one after the other, on the
// process's processor time; prints both rates and their ratio.
void comparePaired(const QStringList &files, const Imaging::ThumbnailOptions &options, int runs, const QString &setName)
{
    std::vector<double> ratios;
    double decodeTotal = 0, makeTotal = 0;
    for (int r = 0; r < runs; ++r) {
        double decodeTime = 0, makeTime = 0;
        for (int i = 0; i < int(files.size()); ++i) {
            for (int half = 0; half < 2; ++half) {
                const bool decodeNow = (half == 0) == ((i + r) % 2 == 0);
                const double t0 = cpuSeconds();
                if (decodeNow)
                    bareDecode(files[i], options);
                else
                    Imaging::makeThumbnail(files[i], options);
                (decodeNow ? decodeTime : makeTime) += cpuSeconds() - t0;
            }
        }
        ratios.push_back(makeTime > 0 ? decodeTime / makeTime : 0);
        decodeTotal += decodeTime;
        makeTotal += makeTime;
    }
    const double n = double(files.size()) * runs;
    std::printf("# pair %-9s %5d files x %d: bare decode %7.1f img/cpu-s, thumbnail %7.1f img/cpu-s; one thread / "
                "bare decode %5.3f (runs %5.3f..%5.3f, goal >= 0.95)   load %.1f/%d\n",
                qPrintable(setName.left(9)), int(files.size()), runs, decodeTotal > 0 ? n / decodeTotal : 0,
                makeTotal > 0 ? n / makeTotal : 0, median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), loadAverage(),
                int(std::thread::hardware_concurrency()));
    std::fflush(stdout);
}

// Where the time of a thumbnail goes, step by step, on the process's processor time.
void compareParts(const QStringList &files, const Imaging::ThumbnailOptions &options, int runs, const QString &setName)
{
    double decodeTime = 0, scaleTime = 0, reduceTime = 0, writeTime = 0;
    for (int r = 0; r < runs; ++r) {
        for (const QString &path : files) {
            Imaging::DecodedPicture picture;
            double t = cpuSeconds();
            if (!bareDecode(path, options, &picture))
                continue;
            auto lap = [&t](double *total) {
                const double now = cpuSeconds();
                *total += now - t;
                t = now;
            };
            lap(&decodeTime);
            const QSize size
                = Imaging::thumbnailSize(options.boxSize, picture.fileSize.width(), picture.fileSize.height());
            const QImage image = Imaging::Detail::scaleForThumbnail(picture.image, size);
            lap(&scaleTime);
            const QImage reduced = Imaging::reduceMedianCut565(image, 236);
            lap(&reduceTime);
            const QByteArray bytes = Imaging::encodeBmp(reduced, 8);
            lap(&writeTime);
        }
    }
    const double n = double(files.size()) * runs / 1e6; // times in microseconds a picture
    std::printf("# parts %-9s %5d files x %d, us a picture: decode %.0f, scale %.0f, reduce %.0f, bmp %.0f   load "
                "%.1f/%d\n",
                qPrintable(setName.left(9)), int(files.size()), runs, decodeTime / n, scaleTime / n, reduceTime / n,
                writeTime / n, loadAverage(), int(std::thread::hardware_concurrency()));
    std::fflush(stdout);
}

// The error the palette reduction adds to the scaled thumbnails of a set.
void compareReduction(const QStringList &files, const Imaging::ThumbnailOptions &options, const QString &setName)
{
    double squares = 0, samples = 0;
    double pixels = 0, pixelsNear = 0, scaleSquares = 0;
    int worst = 0;
    quint64 checksum = 1469598103934665603ull;
    auto mix = [&checksum](quint64 value) { checksum = (checksum ^ value) * 1099511628211ull; };
    int count = 0;
    for (const QString &path : files) {
        Imaging::DecodedPicture picture;
        if (!bareDecode(path, options, &picture))
            continue;
        const QSize size = Imaging::thumbnailSize(options.boxSize, picture.fileSize.width(), picture.fileSize.height());
        const QImage image = Imaging::Detail::scaleForThumbnail(picture.image, size);
        // The thumbnail's scale against Qt's smooth one, level by level.
        QImage theirs = picture.image.convertToFormat(QImage::Format_RGB32);
        if (theirs.size() != size)
            theirs = theirs.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *ours = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const QRgb *qt = reinterpret_cast<const QRgb *>(theirs.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int d
                    = std::max({std::abs(qRed(ours[x]) - qRed(qt[x])), std::abs(qGreen(ours[x]) - qGreen(qt[x])),
                                std::abs(qBlue(ours[x]) - qBlue(qt[x]))});
                pixelsNear += d <= 1 ? 1 : 0;
                worst = std::max(worst, d);
                const int dr = qRed(ours[x]) - qRed(qt[x]), dg = qGreen(ours[x]) - qGreen(qt[x]),
                          db = qBlue(ours[x]) - qBlue(qt[x]);
                scaleSquares += dr * dr + dg * dg + db * db;
            }
        }
        pixels += double(image.width()) * image.height();
        const QImage reduced = Imaging::reduceMedianCut565(image, 236);
        const QList<QRgb> palette = reduced.colorTable();
        for (const QRgb c : palette)
            mix(c);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const uchar *indices = reduced.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                mix(indices[x]);
                const QRgb c = palette[indices[x]];
                const int dr = qRed(c) - qRed(in[x]), dg = qGreen(c) - qGreen(in[x]), db = qBlue(c) - qBlue(in[x]);
                squares += dr * dr + dg * dg + db * db;
            }
        }
        samples += 3.0 * image.width() * image.height();
        ++count;
    }
    std::printf("# quality %-9s %5d files, box %d: reduced against scaled, mean squared error %.4f, checksum "
                "%016llx\n",
                qPrintable(setName.left(9)), count, options.boxSize, samples > 0 ? squares / samples : 0.0,
                static_cast<unsigned long long>(checksum));
    std::printf("# quality %-9s scale against Qt's smooth one: %.3f %% of pixels within 1 level, worst %d, mean "
                "squared difference %.4f\n",
                qPrintable(setName.left(9)), pixels > 0 ? 100.0 * pixelsNear / pixels : 0.0, worst,
                pixels > 0 ? scaleSquares / (3 * pixels) : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // metafiles draw their text with Qt's fonts

    Imaging::ThumbnailOptions options;
    int threads = int(std::thread::hardware_concurrency());
    int runs = 3;
    int repeat = 1;
    QStringList modes{"st", "mt"};
    QStringList sets;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--threads") {
            threads = value.toInt();
            ++i;
        } else if (a == "--store") {
            options.storeExt = value;
            ++i;
        } else if (a == "--box") {
            options.boxSize = value.toInt();
            ++i;
        } else if (a == "--runs") {
            runs = std::max(1, value.toInt());
            ++i;
        } else if (a == "--repeat") {
            repeat = std::max(1, value.toInt());
            ++i;
        } else if (a == "--modes") {
            modes = value.split(',');
            ++i;
        } else if (a == "--no-embedded") {
            options.embeddedPreview = false;
        } else if (a == "--no-wide") {
            Imaging::Detail::setWideColourSearch(false);
        } else if (a == "--no-reduce") {
            options.thumb256Colors = false;
        } else if (a.startsWith("--")) {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(a));
            return 2;
        } else {
            sets.append(a);
        }
    }
    if (sets.isEmpty()) {
        std::fprintf(stderr,
                     "usage: bench_thumbs [--threads N] [--store .bmp|.jpg] [--no-reduce] [--box N] "
                     "[--no-embedded] [--no-wide] [--runs R] [--repeat K] [--modes "
                     "st,mt,decode,mtdecode,pair,parts,quality,psnr] "
                     "SETDIR...\n");
        return 2;
    }

    std::printf("# bench_thumbs: box %d, store %s, 256 colours %s, embedded previews %s, %d worker threads, runs=%d\n",
                options.boxSize, qPrintable(options.storeExt), options.thumb256Colors ? "on" : "off",
                options.embeddedPreview ? "on" : "off", threads, runs);
    std::printf("# tool         mode set       files    ok median_s    img/s img/cpu-s  rss_MB sprd%%  load/cpus\n");
    const int processors = int(std::thread::hardware_concurrency());
    for (const QString &set : sets) {
        const QStringList pictures = picturesIn(set);
        if (pictures.isEmpty())
            continue;
        QStringList files;
        for (int k = 0; k < repeat; ++k)
            files += pictures;
        warmCache(files);
        const QString setName = QFileInfo(QDir::cleanPath(set)).fileName();
        double rate[4] = {0, 0, 0, 0}; // st, mt, decode, mtdecode: pictures a second
        for (const QString &mode : modes) {
            if (mode == "psnr") {
                comparePreviews(pictures, options, setName);
                continue;
            }
            if (mode == "quality") {
                compareReduction(pictures, options, setName);
                continue;
            }
            if (mode == "parts") {
                compareParts(files, options, runs, setName);
                continue;
            }
            if (mode == "pair") {
                comparePaired(files, options, runs, setName);
                continue;
            }
            std::vector<double> walls, cpus;
            int ok = 0;
            for (int r = 0; r < runs; ++r) {
                Measure m;
                if (mode == "decode" || mode == "mtdecode") {
                    m = timeRun(files, mode == "mtdecode" ? threads : 1,
                                [&options](const QString &path) { return bareDecode(path, options); });
                } else {
                    m = timeRun(files, mode == "mt" ? threads : 1, [&options](const QString &path) {
                        return Imaging::makeThumbnail(path, options).valid;
                    });
                }
                walls.push_back(m.wall);
                cpus.push_back(m.cpu);
                ok = m.ok;
            }
            const double wall = median(walls), cpu = median(cpus);
            const double spread = wall > 0
                ? 100 * (*std::max_element(walls.begin(), walls.end()) - *std::min_element(walls.begin(), walls.end()))
                    / wall
                : 0;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const bool decodeOnly = mode == "decode" || mode == "mtdecode";
            const QString tool = decodeOnly ? "vistello-dec" : "vistello";
            const QString shownMode = mode == "decode" ? "st" : mode == "mtdecode" ? "mt" : mode;
            std::printf("%-12s %-4s %-9s %5d %5d %8.2f %8.1f %8.1f %7.0f %5.0f %6.1f/%d\n", qPrintable(tool),
                        qPrintable(shownMode), qPrintable(setName.left(9)), int(files.size()), ok, wall,
                        files.size() / wall, cpu > 0 ? files.size() / cpu : 0, usage.ru_maxrss / 1024.0, spread,
                        loadAverage(), processors);
            std::fflush(stdout);
            if (wall > 0)
                rate[mode == "st" ? 0 : mode == "mt" ? 1 : mode == "decode" ? 2 : 3] = files.size() / wall;
        }
        if (rate[0] > 0 && rate[2] > 0)
            std::printf("# %-9s one thread / bare decode   %5.3f  (goal >= 0.95)   load %.1f/%d\n",
                        qPrintable(setName.left(9)), rate[0] / rate[2], loadAverage(), processors);
        if (rate[0] > 0 && rate[1] > 0)
            std::printf("# %-9s pool / (%d x one thread)   %5.3f  (goal >= 0.85)   load %.1f/%d\n",
                        qPrintable(setName.left(9)), threads, rate[1] / (threads * rate[0]), loadAverage(), processors);
        if (rate[2] > 0 && rate[3] > 0)
            std::printf("# %-9s bare decode: pool / (%d x one thread)   %5.3f   load %.1f/%d\n",
                        qPrintable(setName.left(9)), threads, rate[3] / (threads * rate[2]), loadAverage(), processors);
    }
    return 0;
}
