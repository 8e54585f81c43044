/*
 * Dispatches the command line of vistello-cli and carries out the plain file verbs list, tree,
 * compact and salvage. run first offers the arguments to the verbs that have parsers of their own;
 * what remains is parsed with one shared CommandLine, whose options are then checked against what
 * the chosen verb takes. For update and scan, the making options are layered over the window's
 * saved settings before the work is handed on. The handlers write results to out and messages to
 * err, and return the exit status. needsGuiApplication answers from the same arguments which kind
 * of application object the verb requires, so its tests must stay in step with run.
 */
#include "cliverbs.h"

#include "albumverbs.h"
#include "convertverb.h"
#include "fileopsverbs.h"
#include "printstorage.h"
#include "scandisks.h"
#include "searchverb.h"
#include "tagverbs.h"
#include "updatefolder.h"

#include "compoundfile/compoundfile.h"
#include "imaging/embeddedpreview.h"
#include "platform/terminal.h"
#include "thumbs/storageopener.h"
#include "thumbs/thumbstorage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cstdio>

namespace VistelloCli
{
namespace
{
const QString programName = QStringLiteral("vistello-cli");

// Returns the status as well as printing, so that a handler can report and leave in one statement.
int fileError(QTextStream &err, const QString &path, const QString &reason)
{
    err << programName << ": " << path << ": " << reason << Qt::endl;
    return ExitFailure;
}

// For errors found with the shared parser; the hint therefore points at the general help and names
// no verb.
int usageError(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << '\n'
        << "Try '" << programName << " --help' for more information." << Qt::endl;
    return ExitUsage;
}

// Walks the element tree depth first, two spaces of indent per level: a stream inside a storage
// inside the root is at depth 1 and gets two. Streams show their size, storages a final slash. A
// storage that cannot be opened leaves its name line without children, and the walk goes on.
void printStorage(const Cfb::Storage &storage, int depth, QTextStream &out)
{
    const QString indent(depth * 2, u' ');
    const QList<Cfb::ElementInfo> elements = storage.elements();
    for (const Cfb::ElementInfo &element : elements) {
        if (element.type == Cfb::ElementType::Stream) {
            out << indent << element.name << ' ' << element.size << '\n';
            continue;
        }
        out << indent << element.name << "/\n";
        Cfb::Storage sub;
        if (storage.openStorage(element.name, &sub))
            printStorage(sub, depth + 1, out);
    }
}

// Ties a verb's name to a handler that takes one operand and the two output streams.
struct Verb {
    const char *name;
    int (*handler)(const QString &, QTextStream &, QTextStream &);
};

// These verbs take exactly one operand and none of the shared options, so run can check and call
// them alike. A verb with options or several operands needs a branch of its own in run.
const Verb verbs[] = {
    {"list", listStorage},
    {"tree", printTree},
    {"salvage", salvageStorage},
};
/** The command line every verb shares. */
struct CommandLine {
    // Defined further down, where it registers the options below with the parser. The members are
    // initialised in the order they are declared, before the constructor's body runs.
    CommandLine();
    QCommandLineParser parser;
    const QCommandLineOption helpOption{{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays this help and exits.")};
    const QCommandLineOption versionOption{{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Displays the version and exits.")};
    // The options of update, scan and catalogue.
    const QCommandLineOption storageOption{
        QStringLiteral("storage"), QStringLiteral("update: the folder storage file (default FOLDER/ZZBrwse.ltb)."),
        QStringLiteral("FILE")};
    const QCommandLineOption dataOption{
        QStringLiteral("data"), QStringLiteral("scan, catalogue: the data folder (default: the one the window uses)."),
        QStringLiteral("FOLDER")};
    const QCommandLineOption jobsOption{
        QStringLiteral("jobs"),
        QStringLiteral("update, scan: threads making thumbnails (default: one per hardware thread)."),
        QStringLiteral("N")};
    const QCommandLineOption sizeOption{
        QStringLiteral("size"),
        QStringLiteral("update, scan: the thumbnail box in pixels (default: the window's setting, else 100)."),
        QStringLiteral("N")};
    const QCommandLineOption formatOption{
        QStringLiteral("format"),
        QStringLiteral("update, scan: bmp or jpg pictures (default: the window's setting, else bmp)."),
        QStringLiteral("FORMAT")};
    const QCommandLineOption fullColourOption{QStringLiteral("full-colour"),
                                              QStringLiteral("update, scan: bitmaps are not reduced to 236 colours.")};
    const QCommandLineOption noEmbeddedOption{
        QStringLiteral("no-embedded"),
        QStringLiteral("update, scan: decode every picture, never the preview a JPEG, TIFF, HEIF or raw file carries "
                       "(default: the window's setting, else previews are used where they fit the picture).")};
    const QCommandLineOption progressOption{
        QStringLiteral("progress"), QStringLiteral("update, scan: show a progress line (default: on a terminal).")};
    // When both progress options are given, --progress wins, because readMaking tests it first.
    // With neither, the line is shown if standard error is a terminal.
    const QCommandLineOption noProgressOption{QStringLiteral("no-progress"),
                                              QStringLiteral("update, scan: no progress line.")};
    // The lists hold copies of the options above, so they must stay declared after them; moved up,
    // they would copy members that are not yet constructed.
    const QList<QCommandLineOption> makingOptions{jobsOption,       sizeOption,     formatOption,    fullColourOption,
                                                  noEmbeddedOption, progressOption, noProgressOption};
    // The making options plus --storage and --data. The list serves twice: the constructor
    // registers it with the parser, and refusedOption walks it. An option missing here would be
    // unknown to the parser.
    const QList<QCommandLineOption> verbOptions{storageOption,    dataOption,     jobsOption,
                                                sizeOption,       formatOption,   fullColourOption,
                                                noEmbeddedOption, progressOption, noProgressOption};
};

/**
 * The window's thumbnail settings, so that the tool makes the thumbnails the
 * window would: its settings file sits in the program folder, the parent of
 * the data folder. Keys as the window writes them; absent ones keep the defaults.
 */
void readWindowMaking(const QString &dataFolder, ThumbMakingOptions *choice)
{
    // A data folder /x/prog/data gives /x/prog/vistello.ini. cleanPath resolves the "..", and also
    // copes with a final slash on the data folder.
    const QString settingsFile = QDir::cleanPath(dataFolder + QStringLiteral("/..")) + QStringLiteral("/vistello.ini");
    if (!QFileInfo::exists(settingsFile))
        return;
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("TMainBrowserForm"));
    bool ok = false;
    // An absent or unreadable number clears ok, and the size in choice then stays as it was, as it
    // does for zero and negative values.
    const int size = settings.value(QStringLiteral("StorageThumbGrid1.ThumbSizeCreation")).toInt(&ok);
    if (ok && size > 0)
        choice->thumbSizeCreation = size;
    // Compared in lower case and with the dot. Any other text, the empty one of an absent key
    // included, leaves the format alone.
    const QString ext = settings.value(QStringLiteral("StorageThumbGrid1.ThumbStoreExt")).toString().toLower();
    if (ext == QLatin1String(".bmp") || ext == QLatin1String(".jpg"))
        choice->thumbStoreExt = ext;
    // The value is compared as text so that an absent key, which reads as empty, matches neither
    // word and is not mistaken for False.
    const QString colours = settings.value(QStringLiteral("StorageThumbGrid1.Thumb256Colors")).toString();
    if (colours.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        choice->thumb256Colors = false;
    else if (colours.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        choice->thumb256Colors = true;
    // Only a stored False has an effect, and it changes a setting of the whole process, not a
    // field of choice. Nothing here switches previews back on.
    const QString previews = settings.value(QStringLiteral("Thumbnails.EmbeddedPreviews")).toString();
    if (previews.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        Imaging::setEmbeddedPreviewsAllowed(false);
}

/** Reads the making options over the window's, and the progress choice; an empty text, or the usage error. */
QString readMaking(const CommandLine &line, const QString &dataFolder, ThumbMakingOptions *choice, bool *progress)
{
    // The window's settings go in first, so that each option given on the command line overwrites
    // just its own field.
    readWindowMaking(dataFolder, choice);
    const QCommandLineParser &parser = line.parser;
    bool ok = true;
    if (parser.isSet(line.jobsOption)) {
        // toInt sets ok anew on every call, so one flag serves both numbers. A refused value may
        // already be in choice, so the caller must not use choice after an error text.
        choice->jobs = parser.value(line.jobsOption).toInt(&ok);
        if (!ok || choice->jobs < 1)
            return QStringLiteral("--jobs takes a number of threads, 1 or more");
    }
    if (parser.isSet(line.sizeOption)) {
        choice->thumbSizeCreation = parser.value(line.sizeOption).toInt(&ok);
        if (!ok || choice->thumbSizeCreation < 1)
            return QStringLiteral("--size takes a number of pixels, 1 or more");
    }
    if (parser.isSet(line.formatOption)) {
        const QString format = parser.value(line.formatOption).toLower();
        if (format != QLatin1String("bmp") && format != QLatin1String("jpg"))
            return QStringLiteral("--format takes bmp or jpg");
        // The dot is put back to match the form the settings use: "JPG" on the command line
        // becomes ".jpg".
        choice->thumbStoreExt = u'.' + format;
    }
    // The option can only turn the colour reduction off; without it the window's choice stands.
    if (parser.isSet(line.fullColourOption))
        choice->thumb256Colors = false;
    // Process-wide: every thumbnail this run makes follows it.
    if (parser.isSet(line.noEmbeddedOption))
        Imaging::setEmbeddedPreviewsAllowed(false);
    *progress = parser.isSet(line.progressOption)
        || (!parser.isSet(line.noProgressOption) && Platform::standardErrorIsTerminal());
    return QString();
}

/** The usage error for an option set that verb does not take, or an empty text. */
QString refusedOption(const CommandLine &line, const QString &verb, const QList<QCommandLineOption> &allowed)
{
    // The shared parser accepts every option for every verb, so misplaced ones are caught here.
    // "tree FILE --size 50" parses well and is then refused with "tree does not take --size". With
    // several misplaced, the first in the order of verbOptions is named.
    for (const QCommandLineOption &option : line.verbOptions) {
        if (!line.parser.isSet(option))
            continue;
        // Options are matched by their names, as QCommandLineOption has no equality operator.
        const bool taken = std::any_of(allowed.begin(), allowed.end(), [&option](const QCommandLineOption &other) {
            return other.names() == option.names();
        });
        if (!taken)
            return QStringLiteral("%1 does not take --%2").arg(verb, option.names().constFirst());
    }
    return QString();
}

// Verbs with their own parsers appear here just as help text. Their options are not registered, so
// this parser would report them as unknown.
CommandLine::CommandLine()
{
    parser.setApplicationDescription(
        QStringLiteral("Reads and maintains Vistello thumbnail storage files.\n\n"
                       "Verbs:\n"
                       "  list FILE     print the header lines, then the records\n"
                       "  tree FILE     print the element tree with stream sizes\n"
                       "  compact FILE  rewrite FILE without the space of deleted "
                       "thumbnails (--if-needed: only when it is worth it)\n"
                       "  forget FOLDER erase the catalogue entry of FOLDER and its "
                       "storage file\n"
                       "  salvage FILE  rewrite a damaged FILE with every record it "
                       "still holds, keeping the original as FILE.damaged\n"
                       "  update FOLDER make or refresh the thumbnails of FOLDER, as "
                       "opening it in the window does\n"
                       "  scan PATH...  catalogue PATH and every folder below it, as the "
                       "window's disk scan does\n"
                       "  catalogue     list the catalogue's entries, disk by disk\n"
                       "  print FILE    write the contact sheet of FILE to a PDF file "
                       "(see print --help)\n"
                       "  convert FILE|FOLDER... --to EXT\n"
                       "                convert pictures as the batch window does "
                       "(see convert --help)\n"
                       "  delete, copy, move, rename, rename-many\n"
                       "                act on the image files of thumbnails "
                       "(VERB --help)\n"
                       "  tag TARGET    set the categories, keywords and description "
                       "of thumbnails (tag --help)\n"
                       "  search        search the catalogue, present and absent disks "
                       "(search --help)\n\n"
                       "Pictures read: JPEG, PNG, BMP, GIF, TIFF, PBM/PGM/PPM, PCX, TGA, "
                       "ICO, PhotoCD, WMF, EMF, WebP, HEIF/HEIC, AVIF, JPEG XL and camera "
                       "raw files (CR2, CR3, NEF, ARW, DNG, ORF, RW2, RAF, PEF, ...).\n"
                       "Pictures written (convert): BMP, GIF, JPEG, PNG, TIFF, PBM/PGM/PPM, "
                       "WebP and AVIF."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOptions(verbOptions);
    parser.addPositionalArgument(QStringLiteral("verb"),
                                 QStringLiteral("list, tree, compact, salvage, update, scan or catalogue"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a thumbnail storage file, or FOLDER"));
}
} // namespace

int listStorage(const QString &argument, QTextStream &out, QTextStream &err)
{
    // A folder stands for the storage file it holds.
    const QString path
        = QFileInfo(argument).isDir() ? QDir(argument).filePath(QStringLiteral("ZZBrwse.ltb")) : argument;
    // A large file is listed from its two text streams without checking the
    // rest of it, its record lines left in the file.
    const auto check = QFileInfo(path).size() >= ThumbStorage::CheckOnTouchFrom ? ThumbStorage::Check::OnTouch
                                                                                : ThumbStorage::Check::AtOpen;
    ThumbStorage storage;
    // A missing or damaged file ends here with the storage's own error text, before anything has
    // been written to out.
    if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly, check))
        return fileError(err, path, storage.errorString());
    for (const QString &line : storage.headerList())
        out << line << '\n';
    // Each record line is fetched as it is written, so the listing does not gather them all in
    // memory.
    for (int i = 0; i < storage.recordCount(); ++i)
        out << storage.recordLine(i) << '\n';
    out.flush();
    // The result is dropped on purpose: the storage was opened read-only, so closing has no
    // changes to write.
    static_cast<void>(storage.close());
    return ExitSuccess;
}

int printTree(const QString &path, QTextStream &out, QTextStream &err)
{
    // Tested ahead of opening, so that a mistyped path gets a plain message rather than the
    // compound file's own.
    if (!QFileInfo::exists(path))
        return fileError(err, path, QCoreApplication::translate("VistelloCli", "no such file"));
    Cfb::CompoundFile file;
    if (!file.open(path, Cfb::CompoundFile::OpenMode::ReadOnly))
        return fileError(err, path, file.errorString());
    printStorage(file.root(), 0, out);
    out.flush();
    static_cast<void>(file.close());
    return ExitSuccess;
}

// Also called by the compact verb in albumverbs.cpp, after its --if-needed check. The two sizes
// are printed only when the rewrite succeeded.
int compactStorage(const QString &path, QTextStream &out, QTextStream &err)
{
    QString error;
    qint64 before = 0;
    qint64 after = 0;
    if (!ThumbStorage::compact(path, &error, &before, &after))
        return fileError(err, path, error);
    out << "before: " << before << " bytes\n"
        << "after: " << after << " bytes\n";
    out.flush();
    return ExitSuccess;
}

// The opener's error text is printed as it stands, without the path that fileError would put in
// front.
int salvageStorage(const QString &path, QTextStream &out, QTextStream &err)
{
    const StorageOpener::Result result = StorageOpener::salvageFile(path);
    if (!result.ok()) {
        err << programName << ": " << result.errorString << Qt::endl;
        return ExitFailure;
    }
    out << result.notice << Qt::endl;
    return ExitSuccess;
}

bool needsGuiApplication(const QStringList &arguments)
{
    if (arguments.value(1) == QLatin1String("print"))
        return true; // pages are drawn with fonts
    if (isFileOpsVerb(arguments))
        return true; // renaming makes thumbnails again
    // A fresh CommandLine is parsed just to find the verb. Options may stand before it, so "--jobs
    // 2 update DIR" is recognised too, which a look at the first argument would miss.
    CommandLine commandLine;
    // A line the shared parser rejects needs no window system: it is either a usage error or
    // belongs to a verb with other options, such as compact --if-needed.
    if (!commandLine.parser.parse(arguments))
        return false;
    const QString verb = commandLine.parser.positionalArguments().value(0);
    return verb == QLatin1String("update") || verb == QLatin1String("scan");
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // The verbs with their own parsers must be taken out before the shared one runs, because it
    // would reject their options. They are recognised by the first argument, so they have to come
    // directly after the program name.
    if (arguments.value(1) == QLatin1String("print"))
        return printStorage(arguments, out, err); // the verb has options of its own
    if (isFileOpsVerb(arguments))
        return runFileOpsVerb(arguments, out, err);
    if (isConvertVerb(arguments))
        return runConvertVerb(arguments, out, err);
    if (isTagVerb(arguments))
        return runTagVerb(arguments, out, err);
    if (isSearchVerb(arguments))
        return runSearchVerb(arguments, out, err);
    if (isAlbumVerb(arguments))
        return runAlbumVerb(arguments, out, err);
    CommandLine commandLine;
    QCommandLineParser &parser = commandLine.parser;
    const CommandLine &line = commandLine;
    if (!parser.parse(arguments))
        return usageError(err, parser.errorText());
    // Help and version are answered before the operands are checked, so that they work without a
    // verb.
    if (parser.isSet(line.helpOption)) {
        out << parser.helpText();
        out.flush();
        return ExitSuccess;
    }
    if (parser.isSet(line.versionOption)) {
        out << programName << ' ' << QCoreApplication::applicationVersion() << '\n';
        out.flush();
        return ExitSuccess;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(err, QStringLiteral("missing verb"));
    const QString verbName = positional.first();
    if (verbName == QLatin1String("update")) {
        // Of the shared options, this leaves --data as the one update refuses.
        QList<QCommandLineOption> allowed = line.makingOptions;
        allowed.append(line.storageOption);
        if (const QString refused = refusedOption(line, verbName, allowed); !refused.isEmpty())
            return usageError(err, refused);
        // The verb itself is counted among the positional arguments, so two means one folder.
        if (positional.size() != 2)
            return usageError(err, QStringLiteral("update takes exactly one FOLDER"));
        UpdateOptions update;
        update.folder = positional.at(1);
        update.storage = parser.value(line.storageOption);
        // An empty text means that no file was named and skips this test. Any name given must be
        // of the folder kind, or nothing is made.
        if (!update.storage.isEmpty() && ThumbStorage::kindOf(update.storage) != StorageKind::Folder)
            return usageError(err, QStringLiteral("a folder storage file ends in .ltb: '%1'").arg(update.storage));
        // update has no --data, so the window's settings are looked up beside the default data
        // folder.
        if (const QString wrong = readMaking(line, defaultDataFolder(), &update.making, &update.progress);
            !wrong.isEmpty())
            return usageError(err, wrong);
        return updateFolder(update, out, err);
    }
    if (verbName == QLatin1String("scan")) {
        QList<QCommandLineOption> allowed = line.makingOptions;
        allowed.append(line.dataOption);
        if (const QString refused = refusedOption(line, verbName, allowed); !refused.isEmpty())
            return usageError(err, refused);
        if (positional.size() < 2)
            return usageError(err, QStringLiteral("scan takes one PATH or more"));
        ScanOptions scan;
        // Everything after the verb is a path to scan.
        scan.folders = positional.mid(1);
        scan.dataFolder = parser.value(line.dataOption);
        // An empty --data must be told apart from an absent one: both read as an empty text, which
        // the next line takes for the default folder.
        if (parser.isSet(line.dataOption) && scan.dataFolder.isEmpty())
            return usageError(err, QStringLiteral("--data takes a FOLDER"));
        // Resolved here just to find the window's settings; scan.dataFolder is passed on as it was
        // given, empty when the option is absent.
        const QString dataFolder = scan.dataFolder.isEmpty() ? defaultDataFolder() : scan.dataFolder;
        if (const QString wrong = readMaking(line, dataFolder, &scan.making, &scan.progress); !wrong.isEmpty())
            return usageError(err, wrong);
        return scanDisks(scan, out, err);
    }
    if (verbName == QLatin1String("catalogue")) {
        if (const QString refused = refusedOption(line, verbName, {line.dataOption}); !refused.isEmpty())
            return usageError(err, refused);
        if (positional.size() != 1)
            return usageError(err, QStringLiteral("catalogue takes no argument"));
        // The same test as for scan, so that an empty value is not passed on as if the option had
        // been left out.
        if (parser.isSet(line.dataOption) && parser.value(line.dataOption).isEmpty())
            return usageError(err, QStringLiteral("--data takes a FOLDER"));
        return listCatalogue(parser.value(line.dataOption), out, err);
    }
    // No shared option is allowed from here on. This comes before the verb is looked up, so an
    // unknown verb with --size is told about the option first.
    if (const QString refused = refusedOption(line, verbName, {}); !refused.isEmpty())
        return usageError(err, refused);
    for (const Verb &verb : verbs) {
        if (positional.first() != QLatin1String(verb.name))
            continue;
        if (positional.size() != 2)
            return usageError(err, QStringLiteral("%1 takes exactly one FILE").arg(positional.first()));
        return verb.handler(positional.at(1), out, err);
    }
    // Reached when no name in the table matched, as every match returns from inside the loop.
    return usageError(err, QStringLiteral("unknown verb '%1'").arg(positional.first()));
}

} // namespace VistelloCli
