// The search over a large catalogue: a data folder whose catalogue names
// 2 000 storages of 500 records each (1 000 000 records, about 150 MB of
// record text), the storages written directly with one small picture stream
// per record, then a name, a keyword and a date-range search over all of
// it, each matching fewer than 1 000 records so that every record is
// examined, plus one common keyword that stops at the 1 000-result limit.
// Each search runs warm (the files in the page cache) and cold (each storage
// file's pages dropped with posix_fadvise before the run; the inodes stay
// cached). The peak resident memory of the run is printed beside the size of
// the record text.
//
//   bench_search [--dir DIR] [--storages N] [--records N] [--picture BYTES] [--threads N] [--runs R]
//
// With --dir, a catalogue made by an earlier run in DIR is reused (make it
// in one process, time it in another: the peak memory is then the search's).

#include "browse/catalogue.h"
#include "search/searchrun.h"
#include "search/searchscope.h"
#include "thumbs/thumbstorage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{

// Ends the whole process with status 1, also when a worker thread of makeCatalogue calls it; the
// callers therefore need no error path of their own.
[[noreturn]] void die(const QString &what, const QString &why)
{
    std::fprintf(stderr, "bench_search: %s: %s\n", qPrintable(what), qPrintable(why));
    std::exit(1);
}

const QStringList categories{"Famille", "Vacances", "Mer",     "Montagne", "Amis",   "Noël",    "Anniversaire",
                             "Travail", "Jardin",   "Animaux", "Voyage",   "Sport",  "Mariage", "Enfants",
                             "Paysage", "Ville",    "Neige",   "Fleurs",   "Musées", "Concert"};

// Gives exactly 100 words: recordLine draws the common ones from indices 0 to 98 and takes the
// last as the rare one, so "aurore" must stay at the end.
QStringList makeKeywords()
{
    QStringList words{"plage", "soleil", "coucher", "bateau", "chien", "chat", "gâteau", "sapin", "lac", "forêt"};
    // Starts after the ten real words, so the fillers run from "mot10" to "mot98".
    for (int i = words.size(); i < 99; ++i)
        words.append(QStringLiteral("mot%1").arg(i));
    words.append(QStringLiteral("aurore")); // the rare one the keyword search looks for
    return words;
}

// The year runs from 1998 to 2024 and then repeats: storage 30 gives ".../2001/disk0030/". The
// records and the catalogue entries both take their folder from here, which keeps them in
// agreement. The final slash is needed because recordLine appends the file name directly.
QString folderOf(int storage)
{
    return QStringLiteral("/media/cdrom/Photos/%1/disk%2/")
        .arg(1998 + storage % 27)
        .arg(storage, 4, 10, QLatin1Char('0'));
}

/** One realistic record line of disk d, folder f, picture i. */
QString recordLine(QRandomGenerator &random, const QStringList &keywords, const QString &folder, const QString &label,
                   const QString &serial, int number)
{
    ThumbRecord record;
    // The number counts through the whole catalogue and is padded to seven digits, so "IMG_01234"
    // is found in the names of records 123400 to 123499 only: 100 of the default million.
    record.setField(ThumbRecord::ImagePath, folder + QStringLiteral("IMG_%1.JPG").arg(number, 7, 10, QLatin1Char('0')));
    // With 500 records per storage this is the i + 1 that makeCatalogue passes to
    // writeThumbnailStream: record 1234 is i = 234 of storage 2 and gives "235.jpg".
    record.setField(ThumbRecord::StreamName, QString::number(number % 500 + 1) + QStringLiteral(".jpg"));
    // 9855 possible days, from 01/01/1998 to 24/12/2024, so a single day gets about 101 of a
    // million records.
    const QDate day = QDate(1998, 1, 1).addDays(random.bounded(27 * 365));
    const QTime time(random.bounded(24), random.bounded(60), random.bounded(60));
    record.setField(ThumbRecord::FileDateTime, ThumbRecord::dateTimeText(QDateTime(day, time)));
    record.setField(ThumbRecord::FileSize, 50000 + random.bounded(8000000));
    record.setField(ThumbRecord::FileExtension, QStringLiteral(".JPG"));
    record.setField(ThumbRecord::ColorClass,
                    random.bounded(20) == 0 ? QStringLiteral("256") : QStringLiteral("16000000"));
    const bool portrait = random.bounded(4) == 0;
    record.setField(ThumbRecord::ImageWidth, portrait ? 2448 : 3264);
    record.setField(ThumbRecord::ImageHeight, portrait ? 3264 : 2448);
    // The product is the same for both orientations, so it does not depend on portrait.
    record.setField(ThumbRecord::ImagePixels, qint64(3264) * 2448);
    record.setField(ThumbRecord::VolumeName, label);
    record.setField(ThumbRecord::DriveType, 5);
    record.setField(ThumbRecord::VolumeSerial, serial);
    QStringList tags;
    // The count is drawn once, as the loop starts: zero to two categories, and the same one can
    // come twice.
    for (int c = int(random.bounded(3)); c > 0; --c)
        tags.append(categories.at(int(random.bounded(qsizetype(categories.size())))));
    record.setField(ThumbRecord::Categories, tags.join(u';'));
    tags.clear();
    // Zero to four keywords, two on average. One draw in 4 000 takes the rare word, hence about
    // 500 records in a million, under the result limit. A common word such as "plage" comes in
    // roughly one record in 50, about 20 000, far over it.
    for (int k = int(random.bounded(5)); k > 0; --k) {
        // "aurore" about once in 2 000 records.
        const int index = random.bounded(4000) == 0 ? int(keywords.size()) - 1 : int(random.bounded(99));
        tags.append(keywords.at(index));
    }
    record.setField(ThumbRecord::Keywords, tags.join(u';'));
    if (random.bounded(5) == 0)
        record.setField(ThumbRecord::Description, QStringLiteral("Souvenir du voyage, photo %1").arg(number));
    return record.toLine();
}

/** Writes the catalogue and its storages into dataFolder; returns the bytes of record text. */
qint64 makeCatalogue(const QString &dataFolder, int storages, int records, int pictureBytes, int threads)
{
    QDir().mkpath(dataFolder);
    const QStringList keywords = makeKeywords();
    // The workers share only this counter and textBytes for writing; everything else they change
    // is local to one storage.
    std::atomic<int> next{0};
    std::atomic<qint64> textBytes{0};
    const auto work = [&] {
        // Each fetch-and-increment hands a storage number to one worker only. A worker stops at
        // the first number past the end, so a slow storage holds up no other worker.
        for (int s = next++; s < storages; s = next++) {
            // The seed depends on the storage number alone (0 gives 1, 1 gives 7920), so a
            // storage's contents do not depend on which thread writes it or on the number of
            // threads.
            QRandomGenerator random(quint32(s) * 7919u + 1u);
            // File names count from 1 while s counts from 0. Name, label and serial are built
            // again in the catalogue loop below and must stay the same there, or the entries would
            // not describe these files.
            const QString name = QStringLiteral("5ZZBrwse%1.LTB").arg(s + 1);
            const QString label = QStringLiteral("PHOTOS_%1").arg(s, 4, 10, QLatin1Char('0'));
            // Six hexadecimal digits in capitals: storage 255 gives "CD0000FF".
            const QString serial = QStringLiteral("CD%1").arg(s, 6, 16, QLatin1Char('0')).toUpper();
            const QString folder = folderOf(s);
            ThumbStorage storage;
            if (!storage.createUserStorage(dataFolder + name, 100, false))
                die(name, storage.errorString());
            const QByteArray picture(pictureBytes, 'p');
            QStringList lines;
            for (int i = 0; i < records; ++i) {
                QString streamName;
                // With --picture 0 no stream is written and the storage holds records alone.
                if (pictureBytes > 0
                    && !storage.writeThumbnailStream(i + 1, QStringLiteral(".jpg"), picture, &streamName))
                    die(name, storage.errorString());
                // s * records + i keeps the number unique over all storages, which the name search
                // counts on.
                lines.append(recordLine(random, keywords, folder, label, serial, s * records + i));
                // Measured in UTF-8, where the accented letters of words such as "forêt" take two
                // bytes.
                textBytes += lines.last().toUtf8().size() + 2;
            }
            // The records are handed over in one call after all the streams; close() is reached
            // only if that succeeded.
            if (!storage.setRecords(lines) || !storage.close())
                die(name, storage.errorString());
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);
    // The workers use locals of this function by reference, so they must all have ended before it
    // goes on to save the catalogue and read textBytes.
    for (std::thread &worker : workers)
        worker.join();

    Browse::Catalogue catalogue;
    QStringList lines;
    for (int s = 0; s < storages; ++s) {
        Browse::CatalogueEntry entry;
        entry.folder = folderOf(s);
        entry.storageName = QStringLiteral("5ZZBrwse%1.LTB").arg(s + 1);
        entry.volumeName = QStringLiteral("PHOTOS_%1").arg(s, 4, 10, QLatin1Char('0'));
        entry.driveType = QStringLiteral("5");
        entry.diskSerial = QStringLiteral("CD%1").arg(s, 6, 16, QLatin1Char('0')).toUpper();
        lines.append(entry.toLine());
    }
    catalogue.assign(lines);
    // Saved last on purpose: main takes the presence of this file as the sign of a finished data
    // folder, so a run that stops earlier is made again.
    if (!catalogue.save(dataFolder + Browse::Catalogue::FileName))
        die(dataFolder, QStringLiteral("cannot write the catalogue"));
    return textBytes;
}

void dropCaches(const QStringList &files)
{
    for (const QString &file : files) {
        // Reading rights are enough here. The sync must come before the advice, since the kernel
        // does not drop pages still waiting to be written; the length 0 means up to the end of the
        // file. A file that cannot be opened is passed over.
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

/** User and system time of the whole process, all threads. */
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// On Linux ru_maxrss is in kilobytes and is a high-water mark that never falls, so it includes the
// making of the catalogue when the same process did that.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Keeps the first three fields, the averages over 1, 5 and 15 minutes; the text is empty if the
// file cannot be opened.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dirOption("dir", "Work folder (kept; reused when it holds a catalogue).", "DIR");
    const QCommandLineOption storagesOption("storages", "Storages.", "N", "2000");
    const QCommandLineOption recordsOption("records", "Records per storage.", "N", "500");
    const QCommandLineOption pictureOption("picture", "Bytes of each picture stream (0: none).", "BYTES", "64");
    const QCommandLineOption threadsOption("threads", "Search threads (0: one per processor).", "N", "0");
    const QCommandLineOption runsOption("runs", "Runs of each search; the best is printed.", "R", "3");
    parser.addOptions({dirOption, storagesOption, recordsOption, pictureOption, threadsOption, runsOption});
    parser.addHelpOption();
    parser.process(app);
    const int storageCount = parser.value(storagesOption).toInt();
    const int recordCount = parser.value(recordsOption).toInt();
    const int threads = parser.value(threadsOption).toInt();
    // At least one run, so that best is always replaced by a measured time.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir temporary;
    // Without --dir the work goes into the temporary folder, which is removed with its contents
    // when main returns.
    const QString root = parser.isSet(dirOption) ? parser.value(dirOption) : temporary.path();
    const QString data = Browse::withFinalSlash(QDir(root).absoluteFilePath(QStringLiteral("Data")));
    // When the catalogue is there, --storages, --records and --picture have no effect: the data
    // are taken as they were made.
    if (!QFileInfo::exists(data + Browse::Catalogue::FileName)) {
        QElapsedTimer made;
        made.start();
        // Making the data uses one thread per processor whatever --threads says; that option is
        // for the searches.
        const qint64 text = makeCatalogue(data, storageCount, recordCount, parser.value(pictureOption).toInt(),
                                          QThread::idealThreadCount());
        std::printf("made %d storages x %d records (%.1f MB of record text) in %.1f s\n", storageCount, recordCount,
                    double(text) / 1e6, double(made.elapsed()) / 1000.0);
    }

    Browse::Catalogue catalogue;
    if (!catalogue.load(data + Browse::Catalogue::FileName))
        die(data, QStringLiteral("cannot read the catalogue"));
    const QStringList storages
        = Search::cataloguedStorages(catalogue.lines(), {QStringLiteral("/")}, true, data, {QStringLiteral("/")});
    qint64 fileBytes = 0;
    for (const QString &file : storages)
        fileBytes += QFileInfo(file).size();
    std::printf("%lld storages, %.1f MB of storage files, %d threads, peak memory before searching %ld MB\n",
                qlonglong(storages.size()), double(fileBytes) / 1e6,
                threads > 0 ? threads : QThread::idealThreadCount(), peakKilobytes() / 1024);

    struct Case {
        const char *name;
        Search::SearchFormValues values;
    };
    std::vector<Case> cases(4);
    cases[0].name = "name 'IMG_01234'";
    cases[0].values.fileName = QStringLiteral("IMG_01234");
    cases[1].name = "keyword 'aurore'";
    cases[1].values.keywords = QStringLiteral("aurore");
    cases[2].name = "date 14/07/2010";
    cases[2].values.useDate = true;
    // Both ends are the same day, which the random dates of recordLine include.
    cases[2].values.minDate = QDate(2010, 7, 14);
    cases[2].values.maxDate = QDate(2010, 7, 14);
    cases[3].name = "keyword 'plage' (limit)";
    cases[3].values.keywords = QStringLiteral("plage");

    // All warm cases come before the cold ones, so no warm run follows a dropped cache.
    for (const bool cold : {false, true}) {
        for (const Case &c : cases) {
            double best = 1e9;
            double bestCpu = 0;
            Search::SearchOutcome outcome;
            // With --runs 3, a warm case makes four passes and a cold one three.
            for (int r = 0; r < runs + (cold ? 0 : 1); ++r) {
                if (cold)
                    dropCaches(storages);
                // A new run for each pass, built before the clock starts: neither this nor the
                // dropping of the cache is in the time.
                Search::SearchRun run(Search::SearchCriteria::fromForm(c.values), storages);
                run.setThreadCount(threads);
                QElapsedTimer timer;
                const double cpuBefore = cpuSeconds();
                timer.start();
                outcome = run.run();
                const double seconds = double(timer.nsecsElapsed()) / 1e9;
                const double cpu = cpuSeconds() - cpuBefore;
                // The processor time kept is that of the fastest run, not the smallest one seen.
                // It adds up all threads, so it can exceed the elapsed time.
                if ((cold || r > 0) && seconds < best) { // the first warm run only fills the cache
                    best = seconds;
                    bestCpu = cpu;
                }
            }
            // The times are of the best run, but the counts are those of the last one.
            std::printf("%-5s %-26s %7.3f s (%6.2f s of processor)  %5d found  %8lld records read  %4d storages\n",
                        cold ? "cold" : "warm", c.name, best, bestCpu, outcome.results, qlonglong(outcome.recordsRead),
                        outcome.storagesDone);
        }
    }
    std::printf("peak memory %ld MB, load average when done %s\n", peakKilobytes() / 1024, qPrintable(loadAverage()));
    return 0;
}
