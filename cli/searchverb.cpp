/*
 * Searches storages for images that meet the criteria on the command line. runSearchVerb parses an
 * Options, readValues turns it into the form values from which SearchCriteria is built, and a list
 * of storages comes from one named file or from the catalogue. A SearchRun goes through that list
 * and passes each hit to a callback, which prints it or adds it to a selection storage. Mistakes
 * in the options are reported before a storage is searched or an output file created. Hits go to
 * out; errors, skipped storages and the summary go to err, so the results can be piped on their
 * own.
 */
#include "searchverb.h"

#include "cliverbs.h"
#include "scandisks.h"

#include "browse/catalogue.h"
#include "search/searchrun.h"
#include "search/searchscope.h"
#include "thumbs/thumbmaker.h"
#include "thumbs/thumbstorage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <limits>

namespace VistelloCli
{
namespace
{
const QString programName = QStringLiteral("vistello-cli");

int usage(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << '\n'
        << "Try '" << programName << " search --help' for more information." << Qt::endl;
    return ExitUsage;
}

int failure(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << Qt::endl;
    return ExitFailure;
}

// Holds the parser with its option objects, so the reading functions name a member instead of
// repeating an option's text. Being members, the options are built before the constructor's body
// registers them.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}, "Shows this help."};
    QCommandLineOption name{"name", "Images whose file name contains NAME (its extension is dropped).", "NAME"};
    QCommandLineOption types{"types", "Only these types, masks separated by ';' (\"*.jpg;*.png\").", "MASKS"};
    QCommandLineOption category{"category", "Categories, any of them, separated by ';'.", "TEXT"};
    QCommandLineOption keyword{"keyword", "Keywords, any of them, separated by ';'.", "TEXT"};
    QCommandLineOption description{"description", "Description containing TEXT.", "TEXT"};
    QCommandLineOption minSize{"min-size", "File size of at least KO kilobytes (1024 bytes).", "KO"};
    QCommandLineOption maxSize{"max-size", "File size of at most KO kilobytes.", "KO"};
    QCommandLineOption minWidth{"min-width", "Width of at least N pixels.", "N"};
    QCommandLineOption maxWidth{"max-width", "Width of at most N pixels.", "N"};
    QCommandLineOption minHeight{"min-height", "Height of at least N pixels.", "N"};
    QCommandLineOption maxHeight{"max-height", "Height of at most N pixels.", "N"};
    QCommandLineOption minColors{"min-colors", "Colours of at least 2, 16, 256, 65000 or truecolor.", "C"};
    QCommandLineOption maxColors{"max-colors", "Colours of at most 2, 16, 256, 65000 or truecolor.", "C"};
    QCommandLineOption from{"from", "Files dated on or after DATE (yyyy-mm-dd).", "DATE"};
    QCommandLineOption to{"to", "Files dated on or before DATE (yyyy-mm-dd).", "DATE"};
    QCommandLineOption fromTime{"from-time", "Files whose time of day is TIME (hh:mm[:ss]) or later.", "TIME"};
    QCommandLineOption toTime{"to-time", "Files whose time of day is TIME or earlier.", "TIME"};
    QCommandLineOption in{"in",
                          "Search the catalogued folder PATH, or every catalogued folder under PATH when it is a "
                          "mount point; may be repeated. Default: every mount point.",
                          "PATH"};
    QCommandLineOption fixedOnly{"fixed-only", "Leave out the catalogued removable disks, CDs and network shares."};
    QCommandLineOption current{"current", "Search this one storage file instead of the catalogue.", "FILE"};
    QCommandLineOption data{"data", "The data folder holding the catalogue (default: the program's).", "FOLDER"};
    QCommandLineOption output{"output", "Write the results into this selection storage (.lts).", "FILE"};
    QCommandLineOption threads{"threads", "Worker threads reading storages (default: one per processor).", "N"};

    Options()
    {
        parser.setApplicationDescription("Searches the catalogued storages, present and absent disks alike.");
        parser.addPositionalArgument("search", "The verb.");
        // Each option above must also appear in this list: parse() rejects an option that was not
        // added as unknown.
        parser.addOptions({help,     name,     types,     category,  keyword,   description, minSize, maxSize,
                           minWidth, maxWidth, minHeight, maxHeight, minColors, maxColors,   from,    to,
                           fromTime, toTime,   in,        fixedOnly, current,   data,        output,  threads});
    }
};

bool readNumber(const QCommandLineParser &parser, const QCommandLineOption &option, double *value, QString *error)
{
    // An absent option keeps the caller's value. Fractions are accepted, so "1.5" is a valid size
    // in kilobytes.
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    *value = parser.value(option).toDouble(&ok);
    if (!ok || *value < 0) {
        *error = QStringLiteral("--%1 takes a number of at least 0").arg(option.names().constFirst());
        return false;
    }
    return true;
}

// Reads a pair of bounds of which either may be missing. --min-width 800 alone gives use = true
// and 800 to 2147483647; with neither option use is false. Both bounds are reset here, so a caller
// can reuse the same variables for the next pair.
bool readRange(const QCommandLineParser &parser, const QCommandLineOption &low, const QCommandLineOption &high,
               bool *use, double *minimum, double *maximum, QString *error)
{
    *use = parser.isSet(low) || parser.isSet(high);
    *minimum = 0;
    *maximum = double(std::numeric_limits<int>::max());
    return readNumber(parser, low, minimum, error) && readNumber(parser, high, maximum, error);
}

bool readColors(const QCommandLineParser &parser, const QCommandLineOption &option, int *index, QString *error)
{
    if (!parser.isSet(option))
        return true;
    // Both sides are lowered and stripped of spaces before comparing, so "65 000" and "65000"
    // match the same choice. The result is its position in the list, not a number of colours.
    const QString value = parser.value(option).toLower().remove(u' ');
    QStringList choices = Search::colorChoices();
    for (QString &choice : choices)
        choice = choice.toLower().remove(u' ');
    *index = int(choices.indexOf(value));
    if (*index < 0) {
        *error = QStringLiteral("--%1 takes 2, 16, 256, 65000 or truecolor").arg(option.names().constFirst());
        return false;
    }
    return true;
}

// Works for QDate and QTime, which share fromString(text, format) and isValid(). On failure *value
// is left invalid, so the caller must stop rather than use it.
template <typename T>
bool readWhen(const QCommandLineParser &parser, const QCommandLineOption &option, const QStringList &formats, T *value,
              QString *error)
{
    if (!parser.isSet(option))
        return true;
    // Formats are tried in turn: "10:30" fails with HH:mm:ss and then fits HH:mm.
    for (const QString &format : formats) {
        *value = T::fromString(parser.value(option), format);
        if (value->isValid())
            return true;
    }
    *error = QStringLiteral("--%1 takes %2").arg(option.names().constFirst(), formats.join(QStringLiteral(" or ")));
    return false;
}

/** The dialog's values the options ask for; false with a message for a bad value. */
bool readValues(const Options &o, Search::SearchFormValues *v, QString *error)
{
    const QCommandLineParser &p = o.parser;
    v->fileName = p.value(o.name);
    // The mask is set only when given, so the form's own default stays; the texts around it become
    // empty when their option is absent.
    if (p.isSet(o.types))
        v->fileMask = p.value(o.types);
    v->categories = p.value(o.category);
    v->keywords = p.value(o.keyword);
    v->description = p.value(o.description);
    double low = 0;
    double high = 0;
    if (!readRange(p, o.minSize, o.maxSize, &v->useFileSize, &v->minSizeKo, &v->maxSizeKo, error))
        return false;
    // readRange's open end of 2147483647 KB would leave out files above about 2 TB. This bound is
    // far higher, and at 1024 bytes per kilobyte it still fits a qint64: 4503599627370495 KB comes
    // to just under half of the largest one.
    if (!p.isSet(o.maxSize))
        v->maxSizeKo = double(std::numeric_limits<qint64>::max() / 2048);
    if (!readRange(p, o.minWidth, o.maxWidth, &v->useWidth, &low, &high, error))
        return false;
    v->minWidth = int(low);
    v->maxWidth = int(high);
    if (!readRange(p, o.minHeight, o.maxHeight, &v->useHeight, &low, &high, error))
        return false;
    v->minHeight = int(low);
    v->maxHeight = int(high);
    v->useColorDepth = p.isSet(o.minColors) || p.isSet(o.maxColors);
    if (!readColors(p, o.minColors, &v->minColorIndex, error) || !readColors(p, o.maxColors, &v->maxColorIndex, error))
        return false;
    v->useDate = p.isSet(o.from) || p.isSet(o.to);
    // With --from alone the range stays open up to 9999-12-31; with --to alone it starts at year
    // 1. The dates given then replace these ends.
    v->minDate = QDate(1, 1, 1);
    v->maxDate = QDate(9999, 12, 31);
    if (!readWhen(p, o.from, {QStringLiteral("yyyy-MM-dd")}, &v->minDate, error)
        || !readWhen(p, o.to, {QStringLiteral("yyyy-MM-dd")}, &v->maxDate, error))
        return false;
    v->useTime = p.isSet(o.fromTime) || p.isSet(o.toTime);
    v->minTime = QTime(0, 0);
    v->maxTime = QTime(23, 59, 59, 999);
    const QStringList timeFormats{QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")};
    if (!readWhen(p, o.fromTime, timeFormats, &v->minTime, error)
        || !readWhen(p, o.toTime, timeFormats, &v->maxTime, error))
        return false;
    // Only the short form is widened: "10:30" has 5 characters and becomes 10:30:59, while
    // "10:30:00" has 8 and keeps its exact second.
    if (p.isSet(o.toTime) && v->maxTime.second() == 0 && p.value(o.toTime).size() == 5)
        v->maxTime = v->maxTime.addSecs(59); // "--to-time 10:30" takes the whole minute
    v->includeRemovable = !p.isSet(o.fixedOnly);
    return true;
}

} // namespace

bool isSearchVerb(const QStringList &arguments)
{
    return arguments.value(1) == QLatin1String("search");
}

int runSearchVerb(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Options options;
    QCommandLineParser &parser = options.parser;
    if (!parser.parse(arguments))
        return usage(err, parser.errorText());
    if (parser.isSet(options.help)) {
        out << parser.helpText();
        out.flush();
        return ExitSuccess;
    }
    if (parser.positionalArguments().size() != 1)
        return usage(err, QStringLiteral("search takes no argument besides its options"));
    Search::SearchFormValues values;
    QString error;
    if (!readValues(options, &values, &error))
        return usage(err, error);
    int threads = 0;
    if (parser.isSet(options.threads)) {
        bool ok = false;
        threads = parser.value(options.threads).toInt(&ok);
        if (!ok || threads < 1)
            return usage(err, QStringLiteral("--threads takes a number of at least 1"));
    }
    const QString outputPath = parser.value(options.output);
    if (parser.isSet(options.output) && ThumbStorage::kindOf(outputPath) != StorageKind::Selection)
        return usage(err, QStringLiteral("--output takes a selection storage FILE.lts"));

    const QString dataFolder = Browse::withFinalSlash(QDir::cleanPath(
        QFileInfo(parser.isSet(options.data) ? parser.value(options.data) : defaultDataFolder()).absoluteFilePath()));
    QStringList storages;
    // With --current the catalogue is not loaded, so one storage can be searched without it; --in
    // is not read.
    if (parser.isSet(options.current)) {
        storages = Search::storagesToSearch(int(Search::SearchScope::CurrentFile), parser.value(options.current), {},
                                            {}, true, dataFolder);
    } else {
        Browse::Catalogue catalogue;
        if (!catalogue.load(dataFolder + Browse::Catalogue::FileName, &error))
            return failure(err, error);
        QStringList paths = parser.values(options.in);
        for (QString &path : paths)
            path = QFileInfo(path).absoluteFilePath();
        if (paths.isEmpty())
            paths = Search::availableSearchRoots();
        storages = Search::cataloguedStorages(catalogue.lines(), paths, values.includeRemovable, dataFolder);
    }

    Search::SearchResultFile result;
    // Created before the search, so a path that cannot be written fails at once and not after the
    // reading is done.
    if (!outputPath.isEmpty()) {
        const ThumbMakingOptions making;
        if (!result.create(outputPath, making.thumbSizeCreation, making.thumb256Colors))
            return failure(err, QStringLiteral("cannot create %1: %2").arg(outputPath, result.errorString()));
    }
    Search::SearchRun run(Search::SearchCriteria::fromForm(values), storages);
    run.setThreadCount(threads);
    // The callback captures locals by reference, which holds because run.run() is called within
    // this function. add()'s result goes back to the run, while a printed hit always reports
    // success.
    run.result = [&](const Search::SearchHit &hit) {
        if (!outputPath.isEmpty())
            return result.add(hit);
        const ThumbRecord record = hit.source->record(hit.index);
        // The volume name tells which disk to fetch when the hit is marked absent.
        out << record.imagePath() << '\t' << record.field(ThumbRecord::VolumeName) << '\t'
            << (hit.diskPresent ? "present" : "absent") << '\n';
        return true;
    };
    const Search::SearchOutcome outcome = run.run();
    // Flushed before err is written to, so on a terminal the hits come before the messages about
    // them.
    out.flush();
    for (const QString &skipped : outcome.skipped)
        err << programName << ": skipped " << skipped << '\n';
    if (outcome.limitReached)
        err << programName << ": stopped at " << Search::SearchRun::ResultLimit
            << " results, the limit: narrow the criteria" << '\n';
    // finish() must follow the run, once it has handed over its hits; a failure here ends the
    // command without the summary.
    if (!outputPath.isEmpty() && !result.finish())
        return failure(err, QStringLiteral("cannot write %1: %2").arg(outputPath, result.errorString()));
    err << outcome.results << " found, " << outcome.recordsRead << " records read in " << outcome.storagesDone
        << " storages";
    if (outcome.storagesSkipped > 0)
        err << ", " << outcome.storagesSkipped << " skipped";
    if (outcome.storagesMissing > 0)
        err << ", " << outcome.storagesMissing << " missing";
    err << Qt::endl;
    // Finding nothing, skipping storages and reaching the limit all count as success; the messages
    // on err tell them apart.
    return ExitSuccess;
}

} // namespace VistelloCli
