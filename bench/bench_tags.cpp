// Tagging a large selection: the same categories, keywords and description
// given to every one of N selected thumbnails of one folder storage (5 000
// unless --count says otherwise), as the tag dialog's OK does, then the
// storage saved. The tagging alone is what the user waits for before the
// grid is drawn again; the save comes when the storage is closed.
//
//   bench_tags [--dir DIR] [--count N] [--runs R]

#include "catalogue/applytags.h"
#include "fileops/changetarget.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{

// Exits with status 1 at once, so no figures are printed after a failed step.
[[noreturn]] void die(const QString &what, const QString &why)
{
    std::fprintf(stderr, "bench_tags: %s: %s\n", qPrintable(what), qPrintable(why));
    std::exit(1);
}

// Expects folder to end with a slash, since the image names are appended to it directly, and to
// exist already.
void makeStorage(const QString &path, const QString &folder, int count)
{
    ThumbStorage storage;
    if (!storage.createFolderStorage(path, folder, 100, true))
        die(path, storage.errorString());
    const QByteArray picture(3000, 'p');
    for (int i = 0; i < count; ++i) {
        ThumbRecord record;
        record.setField(ThumbRecord::ImagePath, folder + QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        record.setField(ThumbRecord::FileDateTime, QStringLiteral("02/01/2020 03:04:05"));
        record.setField(ThumbRecord::FileSize, 123456);
        record.setField(ThumbRecord::FileExtension, QStringLiteral(".jpg"));
        record.setField(ThumbRecord::ImageWidth, 640);
        record.setField(ThumbRecord::ImageHeight, 480);
        // Each record starts with a category, so the first run already meets tagged records rather
        // than empty ones.
        record.setField(ThumbRecord::Categories, QStringLiteral("Famille"));
        if (!storage.addThumbnail(record, picture, QStringLiteral(".jpg")))
            die(path, storage.errorString());
    }
    // Closed here because each run in main opens the same file afresh.
    if (!storage.close())
        die(path, storage.errorString());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Work folder."), QStringLiteral("DIR"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Thumbnails."), QStringLiteral("N"),
                                         QStringLiteral("5000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs."), QStringLiteral("R"),
                                        QStringLiteral("5"));
    parser.addOptions({dirOption, countOption, runsOption});
    parser.addHelpOption();
    parser.process(app);
    // With --dir the six X are replaced to make a new folder inside DIR, so earlier contents of
    // DIR are left alone. The new folder is removed when main ends.
    QTemporaryDir temporary(parser.isSet(dirOption) ? parser.value(dirOption) + QStringLiteral("/bench_tags-XXXXXX")
                                                    : QString());
    if (!temporary.isValid())
        die(QStringLiteral("work folder"), temporary.errorString());
    // Also keeps the division by count in the last line from meeting a zero.
    const int count = std::max(1, parser.value(countOption).toInt());
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const QString folder = temporary.path() + QStringLiteral("/photos/");
    const QString path = folder + QStringLiteral("ZZBrwse.ltb");
    if (!QDir().mkpath(folder))
        die(folder, QStringLiteral("cannot be created"));
    makeStorage(path, folder, count);

    // The selection is every record index, 0 to count - 1, in ascending order.
    QList<int> all(count);
    for (int i = 0; i < count; ++i)
        all[i] = i;
    // -1 stands for no run yet; the first measured time replaces it whatever its size.
    qint64 bestApply = -1;
    qint64 bestSave = -1;
    for (int run = 0; run < runs; ++run) {
        // Opened anew in each run, outside both timings. The file keeps the tags saved by the run
        // before.
        ThumbStorage storage;
        if (!storage.open(path))
            die(path, storage.errorString());
        FileOps::StorageChangeTarget grid(storage, ThumbMakingOptions());
        // The run number makes the description differ from the one the previous run saved, so
        // every record has something to change each time; with a fixed text, later runs would give
        // the records what they already hold.
        const Catalogue::TagValues values{{QStringLiteral("Mer"), QStringLiteral("Montagne")},
                                          {QStringLiteral("plage"), QStringLiteral("soleil")},
                                          QStringLiteral("Vacances d'été, run %1\r\nsecond line").arg(run)};
        QElapsedTimer timer;
        timer.start();
        const Catalogue::ApplyTagsResult result = Catalogue::ApplyTagsToSelection(grid, all, values, nullptr);
        const qint64 apply = timer.nsecsElapsed();
        // A run counts only if all the records were changed; otherwise the time would be for less
        // work than the printed count says.
        if (result.status != Catalogue::TagsStatus::Ok || result.changed != count)
            die(path, QStringLiteral("tagging failed: %1").arg(result.errorString));
        // Restarted after the check, so that the second time covers close() alone, which writes
        // the changes.
        timer.restart();
        if (!storage.close())
            die(path, storage.errorString());
        const qint64 save = timer.nsecsElapsed();
        // The two minima are kept separately and may come from different runs.
        bestApply = bestApply < 0 ? apply : std::min(bestApply, apply);
        bestSave = bestSave < 0 ? save : std::min(bestSave, save);
    }
    // The times are in nanoseconds: 50 000 000 for 5 000 thumbnails prints as 50.0 ms and 10.00 us
    // each.
    std::printf("tag %d thumbnails: %.1f ms (%.2f us each), save %.1f ms; best of %d runs\n", count, bestApply / 1e6,
                bestApply / 1e3 / count, bestSave / 1e6, runs);
    return 0;
}
