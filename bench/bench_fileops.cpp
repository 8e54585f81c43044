// The change list on large storages: deleting half the thumbnails of a
// storage of N records, and replaying 2 000 changes (half deletions, half
// tag edits) from a selection onto the 20 folder storages its records came
// from, each holding N records; and, in memory, the records alone removed
// one by one and in one pass. Printed per entry, at N = 1 000 and 10 000
// unless --count says otherwise, so that a time growing with N shows.
//
//   bench_fileops [--dir DIR] [--count N]... [--records]

#include "fileops/applychanges.h"
#include "fileops/changetarget.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// std::exit() does not unwind the stack: local objects of the callers, such as open storages and
// the temporary folder of main(), are not destroyed.
[[noreturn]] void die(const QString &what, const QString &why)
{
    std::fprintf(stderr, "bench_fileops: %s: %s\n", qPrintable(what), qPrintable(why));
    std::exit(1);
}

// Only the path differs from one record to the next. The other fields are constants, so no picture
// has to exist on disk for a record to be made.
ThumbRecord recordOf(const QString &path)
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, path);
    record.setField(ThumbRecord::FileDateTime, QStringLiteral("02/01/2020 03:04:05"));
    record.setField(ThumbRecord::FileSize, 123456);
    record.setField(ThumbRecord::FileExtension, QStringLiteral(".jpg"));
    record.setField(ThumbRecord::ColorClass, QStringLiteral("16000000"));
    record.setField(ThumbRecord::ImageWidth, 640);
    record.setField(ThumbRecord::ImageHeight, 480);
    record.setField(ThumbRecord::ImagePixels, 640 * 480);
    record.setField(ThumbRecord::VolumeName, QStringLiteral("DATA"));
    record.setField(ThumbRecord::DriveType, 3);
    record.setField(ThumbRecord::VolumeSerial, QStringLiteral("0000F1ED"));
    return record;
}

/** A folder storage of count thumbnails with small pictures (the size of a JPEG thumbnail). */
void makeStorage(const QString &path, const QString &folder, int count, bool pictures)
{
    ThumbStorage storage;
    if (!storage.createFolderStorage(path, folder, 100, true))
        die(path, storage.errorString());
    // Filler of the right length, not a JPEG that could be decoded; the same bytes are shared by
    // all the thumbnails.
    const QByteArray picture(3000, 'p');
    for (int i = 0; i < count; ++i) {
        // The number is padded to five digits, so 7 gives IMG_00007.jpg; from 100000 on the names
        // just grow longer.
        ThumbRecord record = recordOf(folder + QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        bool ok = false;
        if (pictures) {
            ok = storage.addThumbnail(record, picture, QStringLiteral(".jpg"));
        } else {
            // Without pictures the record goes in alone, its stream name set to the invalid one
            // because no thumbnail is stored for it.
            record.setField(ThumbRecord::StreamName, ThumbRecord::invalidFileName());
            ok = storage.insertRecord(-1, record);
        }
        if (!ok)
            die(path, storage.errorString());
    }
    // The callers open this storage again from its path, so a failed close has to end the bench
    // here.
    if (!storage.close())
        die(path, storage.errorString());
}

/** Times the opening and the saving of the source storages, which grow with their size whatever the entries. */
class TimedOpener : public FileOps::SourceOpener
{
public:
    // Hands on the result of the real opener unchanged, a failure included, and adds the time
    // taken either way.
    FileOps::ChangeTarget *open(const QString &path) override
    {
        QElapsedTimer timer;
        timer.start();
        FileOps::ChangeTarget *target = m_opener.open(path);
        ioNs += timer.nsecsElapsed();
        return target;
    }
    // Adds to the same sum as open(), so ioNs is complete only once the whole change list has been
    // applied.
    bool finish() override
    {
        QElapsedTimer timer;
        timer.start();
        const bool ok = m_opener.finish();
        ioNs += timer.nsecsElapsed();
        return ok;
    }
    QString errorString() const override { return m_opener.errorString(); }
    // A running total that is not reset; each replay therefore makes an opener of its own.
    qint64 ioNs = 0;

private:
    FileOps::StorageSourceOpener m_opener{ThumbMakingOptions()};
};

void report(const char *what, int count, int entries, qint64 applyNs, qint64 saveNs)
{
    std::printf("%-8s N=%6d entries=%5d  apply %8.1f ms  %7.2f us/entry   save %7.1f ms\n", what, count, entries,
                double(applyNs) / 1e6, double(applyNs) / 1e3 / entries, double(saveNs) / 1e6);
}

void benchDelete(const QString &dir, int count)
{
    const QString folder = dir + QStringLiteral("/delete%1/").arg(count);
    const QString path = folder + QStringLiteral("ZZBrwse.ltb");
    QDir().mkpath(folder);
    makeStorage(path, folder, count, true);

    // The storage is opened afresh from disk, so the building above has no part in the times.
    ThumbStorage storage;
    if (!storage.open(path))
        die(path, storage.errorString());
    FileOps::StorageChangeTarget target(storage, ThumbMakingOptions());
    FileOps::ChangeList list;
    // Every second index from 0 is deleted, 500 entries for N = 1000, so no two deleted records
    // are neighbours and the gaps run through the whole storage.
    for (int i = 0; i < count; i += 2)
        list.add(path, i, FileOps::ChangeCode::Deleted, QString());
    QElapsedTimer timer;
    timer.start();
    const FileOps::ChangeResult result = FileOps::ApplyChangeList(target, list);
    const qint64 applyNs = timer.nsecsElapsed();
    // Restarting between the two calls separates the work on the entries from the close that saves
    // the result.
    timer.restart();
    if (!storage.close())
        die(path, storage.errorString());
    const qint64 saveNs = timer.nsecsElapsed();
    // Checked after both times are taken: a run that applied fewer entries than listed would look
    // faster than it is, so it ends the bench instead of being reported.
    if (result.applied != list.size())
        die(path, QStringLiteral("%1 of %2 entries applied").arg(result.applied).arg(list.size()));
    report("delete", count, list.size(), applyNs, saveNs);
}

/**
 * The records alone, held in memory: half of count removed one by one from
 * the highest index down, then the same half in one removeRecords() call.
 * The first grows with count squared, the second with count.
 */
void benchRecords(const QString &dir, int count)
{
    // The lines are made once, outside the clock, and both ways start from the same ones.
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(recordOf(QStringLiteral("/photos/IMG_%1.jpg").arg(i, 7, 10, QLatin1Char('0'))).toLine());
    QList<int> half;
    for (int i = 0; i < count; i += 2)
        half.append(i);
    // Index 0 holds the removal one by one, index 1 the single pass.
    qint64 times[2] = {0, 0};
    for (int way = 0; way < 2; ++way) {
        // Each way gets a storage file of its own, so the second starts with all the records
        // again.
        const QString path = dir + QStringLiteral("/records%1-%2.lta").arg(count).arg(way);
        ThumbStorage storage;
        if (!storage.createUserStorage(path, 100, true) || !storage.setRecords(lines))
            die(path, storage.errorString());
        QElapsedTimer timer;
        timer.start();
        bool ok = true;
        if (way == 0) {
            // Removing a record moves those behind it down by one. From the top, the indexes still
            // to come stay right: of 0, 2 and 4, taking out 4 leaves 0 and 2 in place, while
            // taking out 0 first would move 2 to 1. The signed k lets the loop end at -1.
            for (qsizetype k = half.size() - 1; ok && k >= 0; --k)
                ok = storage.removeRecord(half.at(k));
        } else {
            // Here the indexes are those of the untouched storage, in rising order; nothing has to
            // be corrected for records already removed.
            ok = storage.removeRecords(half);
        }
        times[way] = timer.nsecsElapsed();
        // half rounds up for an odd count: of 5 records 0, 2 and 4 go, and 2 must be left.
        if (!ok || storage.recordCount() != count - half.size())
            die(path, storage.errorString());
        storage.setModified(false); // nothing of this is written
        if (!storage.close())
            die(path, storage.errorString());
    }
    std::printf("records  N=%7d removed=%6d  one by one %9.2f ms  in one pass %7.2f ms\n", count, int(half.size()),
                double(times[0]) / 1e6, double(times[1]) / 1e6);
}

// What main() needs to compare two replays. applyNs covers the whole ApplyChangeList() call and
// includes ioNs; the closing of the selection is in neither.
struct ReplayTimes {
    qint64 applyNs = 0;
    qint64 ioNs = 0;
    int entries = 0;
};

// The number of entries in a replay is this times PerSource: 100 give 2000 entries, 500 give
// 10000.
constexpr int Sources = 20;

// Builds the sources and a selection drawn from them, then times the replay of one change per
// selected record. count must be at least PerSource, or the step between the records picked would
// be 0.
ReplayTimes benchReplay(const QString &dir, int count, int PerSource)
{
    // Both numbers are in the name because main() calls this twice with the same count, and each
    // call builds its own storages.
    const QString base = dir + QStringLiteral("/replay%1-%2/").arg(count).arg(PerSource);
    QStringList sources;
    for (int s = 0; s < Sources; ++s) {
        const QString folder = base + QStringLiteral("folder%1/").arg(s);
        QDir().mkpath(folder);
        sources.append(folder + QStringLiteral("ZZBrwse.ltb"));
        makeStorage(sources.last(), folder, count, false);
    }
    // The selection: PerSource thumbnails of each source, spread over it.
    const QString selectionPath = base + QStringLiteral("choice.lts");
    {
        // This block closes the selection before it is opened again below, so the replay works on
        // what was read back from disk.
        ThumbStorage selection;
        if (!selection.createUserStorage(selectionPath, 100, true))
            die(selectionPath, selection.errorString());
        for (const QString &sourcePath : std::as_const(sources)) {
            ThumbStorage source;
            if (!source.open(sourcePath, ThumbStorage::OpenMode::ReadOnly))
                die(sourcePath, source.errorString());
            for (int k = 0; k < PerSource; ++k) {
                // With count 1000 and PerSource 100 the step is 10, which picks records 0, 10, 20
                // and so on up to 990.
                ThumbRecord record = source.record(k * (count / PerSource));
                // The record carries the path of the storage it was taken from, which ties a
                // change in the selection to its source.
                record.setField(ThumbRecord::SourceStorage, sourcePath);
                if (!selection.insertRecord(-1, record))
                    die(selectionPath, selection.errorString());
            }
            // The source was opened read-only and has nothing to save, so the result of the close
            // does not matter.
            static_cast<void>(source.close());
        }
        if (!selection.close())
            die(selectionPath, selection.errorString());
    }

    ThumbStorage selection;
    if (!selection.open(selectionPath))
        die(selectionPath, selection.errorString());
    FileOps::StorageChangeTarget target(selection, ThumbMakingOptions());
    FileOps::ChangeList list;
    for (int i = 0; i < selection.recordCount(); ++i) {
        // Even indexes are deleted and odd ones tagged. PerSource is even in both calls, so each
        // source gets as many deletions as tag edits.
        if (i % 2 == 0) {
            list.add(selectionPath, i, FileOps::ChangeCode::Deleted, QString());
        } else {
            ThumbRecord record = selection.record(i);
            record.setField(ThumbRecord::Categories, QStringLiteral("Mer;Montagne"));
            record.setField(ThumbRecord::Keywords, QStringLiteral("plage"));
            // The tags are set in the selection itself first; the list entry then names them again
            // as one text, categories before keywords, each ended by a semicolon.
            static_cast<void>(selection.setRecord(i, record));
            list.add(selectionPath, i, FileOps::ChangeCode::Tagged, QStringLiteral("Mer;Montagne;plage;"));
        }
    }
    TimedOpener opener;
    QElapsedTimer timer;
    timer.start();
    // The opener is what this call has beyond the one in benchDelete(): through it the sources are
    // opened and saved, and that time lies within applyNs.
    const FileOps::ChangeResult result = FileOps::ApplyChangeList(target, list, &opener);
    const qint64 applyNs = timer.nsecsElapsed();
    timer.restart();
    if (!selection.close())
        die(selectionPath, selection.errorString());
    const qint64 saveNs = timer.nsecsElapsed();
    // Each line must have been replayed, deletions and tags alike, and without an error; otherwise
    // the time per entry would rest on work not done.
    if (result.replayed != list.size() || !result.errors.isEmpty())
        die(selectionPath, QStringLiteral("%1 of %2 lines replayed").arg(result.replayed).arg(list.size()));
    report("replay", count, list.size(), applyNs, saveNs);
    std::printf("%-8s   of which opening and saving the %d sources %8.1f ms\n", "", Sources, double(opener.ioNs) / 1e6);
    return ReplayTimes{applyNs, opener.ioNs, int(list.size())};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dirOption(
        QStringLiteral("dir"), QStringLiteral("Work in DIR (default: a temporary folder)."), QStringLiteral("DIR"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Records per storage (repeatable)."),
                                         QStringLiteral("N"));
    const QCommandLineOption recordsOption(QStringLiteral("records"),
                                           QStringLiteral("Time the records alone removed, nothing else."));
    parser.addOption(dirOption);
    parser.addOption(countOption);
    parser.addOption(recordsOption);
    parser.process(app);
    // The six X are replaced by a unique ending, so even with --dir the bench works in a new
    // folder inside DIR, removed when main() returns. DIR itself must exist, or the folder cannot
    // be made and isValid() is false.
    QTemporaryDir temporary(parser.isSet(dirOption) ? parser.value(dirOption) + QStringLiteral("/bench-XXXXXX")
                                                    : QDir::tempPath() + QStringLiteral("/bench_fileops-XXXXXX"));
    if (!temporary.isValid())
        die(temporary.path(), temporary.errorString());
    QList<int> counts;
    for (const QString &value : parser.values(countOption))
        counts.append(value.toInt());
    // The defaults apply only if no --count was given; one given count replaces both.
    if (counts.isEmpty())
        counts = {1000, 10000};
    // This part runs in either mode; --records just stops the bench after it.
    for (int count : std::as_const(counts))
        benchRecords(temporary.path(), count);
    if (parser.isSet(recordsOption))
        return 0;
    for (int count : std::as_const(counts))
        benchDelete(temporary.path(), count);
    // The time of one more entry: the slope between 100 and 500 entries a
    // source, free of what each source costs once (opening, indexing, saving).
    for (int count : std::as_const(counts)) {
        // The two calls differ only in the entries per source, so what each source costs once
        // should cancel out in the difference of their times.
        const ReplayTimes few = benchReplay(temporary.path(), count, 100);
        const ReplayTimes many = benchReplay(temporary.path(), count, 500);
        // A straight line through both points. If 2000 entries take 120 ms and 10000 take 200 ms,
        // one more costs 80 ms / 8000 = 10 us; the first 2000 then account for 20 ms, and the
        // other 100 ms over 20 sources make 5 ms each.
        std::printf(
            "replay   N=%6d  one more entry %7.2f us; each source once %7.1f ms\n", count,
            double(many.applyNs - few.applyNs) / 1e3 / (many.entries - few.entries),
            (double(few.applyNs) - double(many.applyNs - few.applyNs) / (many.entries - few.entries) * few.entries)
                / 1e6 / Sources);
    }
    return 0;
}
