/*
 * Turns a convert command line into one Batch::Settings and a list of files, runs the batch engine
 * on them and reports the outcome. runConvertVerb() parses and checks the options first and
 * expands the folders after, so a bad command line ends with ExitUsage before a picture is
 * converted. Written files are named on out, failures on err once the run is over. The JPEG
 * quality and the picture tools' thread count are not part of the settings: they are set by
 * separate calls, which have to come before the engine runs.
 */
#include "convertverb.h"

#include "cliverbs.h"

#include "batch/batchengine.h"
#include "imaging/picturefiles.h"
#include "imaging/readwriteoptions.h"
#include "picturetools/parallel.h"
#include "picturetools/recipe.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace VistelloCli
{
namespace
{
const QString programName = QStringLiteral("vistello-cli");

// Hands back ExitUsage so that a failed check can print its message and leave in one statement.
// Qt::endl also flushes err, so callers need not.
int usage(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << '\n'
        << "Try '" << programName << " convert --help' for more information." << Qt::endl;
    return ExitUsage;
}

// The pictures of a folder (not its sub-folders), by name, as the batch's file list shows them.
QStringList folderPictures(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters(Imaging::pictureFileMasks());
    // Files alone are taken, hidden ones included; a sub-folder called old.png matches the masks
    // but is left out here.
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList files;
    // entryList() gives bare names, so the folder is put back in front: a.png found in pics
    // becomes pics/a.png, which opens from the current directory.
    for (const QString &name : dir.entryList())
        files.append(dir.filePath(name));
    return files;
}

// Accepts whole numbers from 1 up. "0" and "-5" parse but fail the range test; "12px", an empty
// text and a number too large for int fail in toInt(). *value is written even then, so callers
// must not go on with it after false.
bool readPositive(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= 1;
}

} // namespace

bool isConvertVerb(const QStringList &arguments)
{
    // value(1) yields an empty string when there is no second argument, so a bare program name is
    // simply not this verb. The match is case-sensitive.
    return arguments.value(1) == QLatin1String("convert");
}

// Expects arguments that passed isConvertVerb(), since the first positional argument is later
// dropped as the verb. Each check returns at once, so one mistake is reported per call.
int runConvertVerb(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts picture files, or the pictures of folders, with one recipe: a format, a size, "
                       "a colour depth and filters. Each result goes to the output folder under the source's "
                       "name; a file that fails is reported and the others go on."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("the format written: png, jpg, bmp, gif, tif, tga, ppm, pgm, pbm, dib, "
                                               "jif or jpeg (by default each file keeps its own)"),
                                QStringLiteral("EXT"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("stretch to exactly W x H pixels"),
                                  QStringLiteral("WxH"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("N pixels wide, proportions kept"),
                                   QStringLiteral("N"));
    const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("N pixels high, proportions kept"),
                                    QStringLiteral("N"));
    const QCommandLineOption depth(QStringLiteral("depth"), QStringLiteral("bits per pixel: 1, 4, 8 or 24"),
                                   QStringLiteral("BITS"));
    const QCommandLineOption palette(
        QStringLiteral("palette"),
        QStringLiteral("the palette of 1, 4 or 8 bits: pBlackWhite, pSysGray4, pSys16, pGray4, pGray16, pGray236, "
                       "pGray256, pSpecial125, pSpecial216, pSpecial252, or optimized[:N] (at 8 bits with the 16 "
                       "system colours); by default pBlackWhite, pSys16 and optimized:252"),
        QStringLiteral("NAME"));
    const QCommandLineOption recipe(QStringLiteral("recipe"),
                                    QStringLiteral("a text file of filter recipe lines, applied in order"),
                                    QStringLiteral("FILE"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("the folder written into (by default the current one)"),
                                    QStringLiteral("DIR"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("pictures converted at once (by default the machine's cores)"),
                                  QStringLiteral("N"));
    const QCommandLineOption quality(QStringLiteral("quality"), QStringLiteral("JPEG quality, 1 to 100"),
                                     QStringLiteral("N"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("allow the output folder to hold source files, which the "
                                                    "results may replace"));
    parser.addOptions({help, to, size, width, height, depth, palette, recipe, output, jobs, quality, replace});
    parser.addPositionalArgument(QStringLiteral("convert"), QStringLiteral("the verb"));
    parser.addPositionalArgument(QStringLiteral("FILE|FOLDER"), QStringLiteral("pictures, or folders of pictures"),
                                 QStringLiteral("FILE|FOLDER..."));
    // parse() leaves errors and help to the caller, whereas process() would print them itself and
    // end the process, bypassing out, err and the returned status.
    if (!parser.parse(arguments))
        return usage(err, parser.errorText());
    // Help is answered before the other checks, so it works without files or an existing output
    // folder.
    if (parser.isSet(help)) {
        out << parser.helpText();
        out.flush();
        return ExitSuccess;
    }

    Batch::Settings settings;
    settings.targetFolder = parser.isSet(output) ? parser.value(output) : QDir::currentPath();
    // A missing output folder is refused here, not created.
    if (!QFileInfo(settings.targetFolder).isDir())
        return usage(err, QStringLiteral("the output folder %1 does not exist").arg(settings.targetFolder));

    if (parser.isSet(to)) {
        // Brings the value to the form of TargetFormat::extension, lower case with one leading
        // dot: both "PNG" and ".png" become ".png".
        const QString extension = u'.' + parser.value(to).toLower().remove(QRegularExpression(QStringLiteral("^\\.")));
        const auto &formats = Batch::targetFormats();
        if (std::none_of(formats.cbegin(), formats.cend(),
                         [&](const Batch::TargetFormat &format) { return format.extension == extension; }))
            return usage(err, QStringLiteral("unknown format: %1").arg(parser.value(to)));
        // Reached for a known format alone; without --to the field keeps its initial value.
        settings.targetExtension = extension;
    }

    // Each set option counts as 1, so a sum above 1 means at least two of them were given. The
    // chain below would otherwise take the first and silently ignore the rest.
    const int sizeOptions = int(parser.isSet(size)) + int(parser.isSet(width)) + int(parser.isSet(height));
    if (sizeOptions > 1)
        return usage(err, QStringLiteral("--size, --width and --height exclude each other"));
    if (parser.isSet(size)) {
        // "800x600" and "800X600" both give 800 and 600. Empty parts are kept so that "800x"
        // yields two parts, the second failing readPositive(), and "800x600x2" yields three and
        // fails the count.
        const QStringList sides = parser.value(size).split(u'x', Qt::KeepEmptyParts, Qt::CaseInsensitive);
        if (sides.size() != 2 || !readPositive(sides.at(0), &settings.width)
            || !readPositive(sides.at(1), &settings.height))
            return usage(err, QStringLiteral("--size takes WxH: %1").arg(parser.value(size)));
        settings.sizeItem = Batch::freeSizeItem;
        // Both sides are given, so the picture is stretched to them even if its proportions
        // differ.
        settings.keepRatio = false;
    } else if (parser.isSet(width)) {
        if (!readPositive(parser.value(width), &settings.width))
            return usage(err, QStringLiteral("--width takes a whole number of pixels"));
        settings.sizeItem = Batch::freeSizeItem;
        settings.keepRatio = true;
    } else if (parser.isSet(height)) {
        if (!readPositive(parser.value(height), &settings.height))
            return usage(err, QStringLiteral("--height takes a whole number of pixels"));
        settings.sizeItem = Batch::freeSizeItem;
        settings.keepRatio = true;
        // Tells the engine that the height is the given side and the width follows from it.
        settings.ratioFromHeight = true;
    }

    // The palette is read inside the depth branch below, so without this check it would be dropped
    // without a word.
    if (parser.isSet(palette) && !parser.isSet(depth))
        return usage(err, QStringLiteral("--palette needs --depth"));
    if (parser.isSet(depth)) {
        Batch::DepthChoice choice;
        bool ok = false;
        choice.bitsPerPixel = parser.value(depth).toInt(&ok);
        if (!ok
            || (choice.bitsPerPixel != 1 && choice.bitsPerPixel != 4 && choice.bitsPerPixel != 8
                && choice.bitsPerPixel != 24))
            return usage(err, QStringLiteral("--depth takes 1, 4, 8 or 24"));
        // The batch window's first choices.
        choice.palette
            = choice.bitsPerPixel == 1 ? PictureTools::NamedPalette::pBlackWhite : PictureTools::NamedPalette::pSys16;
        // Without --palette, 1 bit takes pBlackWhite, 4 bits pSys16 and 8 bits an optimized
        // palette of 252 colours. The optimized flag and the named palette are alternatives, so a
        // --palette value has to set the flag either way.
        choice.optimized = choice.bitsPerPixel == 8;
        choice.coloursText = choice.bitsPerPixel == 8 ? QStringLiteral("252") : QStringLiteral("16");
        if (parser.isSet(palette)) {
            const QString name = parser.value(palette);
            if (name.startsWith(QLatin1String("optimized"), Qt::CaseInsensitive)) {
                choice.optimized = true;
                // 9 is the length of "optimized". "optimized:128" leaves ":128" and the text 128;
                // plain "optimized" leaves nothing and keeps the default count; "optimizedx"
                // leaves "x" and is refused.
                const QString count = name.mid(9);
                if (count.startsWith(u':'))
                    choice.coloursText = count.mid(1);
                else if (!count.isEmpty())
                    return usage(err, QStringLiteral("unknown palette: %1").arg(name));
            } else if (const auto named = PictureTools::paletteFromName(name)) {
                // Needed at 8 bits, where the default has switched optimized on.
                choice.optimized = false;
                choice.palette = *named;
            } else {
                return usage(err, QStringLiteral("unknown palette: %1").arg(name));
            }
        }
        settings.depth = choice;
    }

    if (parser.isSet(recipe)) {
        QFile file(parser.value(recipe));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // A recipe file that cannot be read is a file problem, not a wrong command line, hence
            // ExitFailure without the help hint.
            err << programName << ": " << file.fileName() << ": " << file.errorString() << Qt::endl;
            return ExitFailure;
        }
        // Line order is kept, as the filters are applied in it. Trimming also removes a carriage
        // return left at the end of a line, and blank lines are skipped.
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (!line.trimmed().isEmpty())
                settings.recipe.append(line.trimmed());
        }
    }

    if (parser.isSet(quality)) {
        bool ok = false;
        const int value = parser.value(quality).toInt(&ok);
        if (!ok || value < 1 || value > 100)
            return usage(err, QStringLiteral("--quality takes 1 to 100"));
        // The current options are read, changed in one field and set again, so the other read and
        // write options keep their values.
        Imaging::ReadWriteOptions options = Imaging::readWriteOptions();
        options.jpegQuality = quint8(value);
        Imaging::setReadWriteOptions(options);
    }

    // 0 means that --jobs was not given; readPositive() keeps a user from asking for it.
    int threads = 0;
    if (parser.isSet(jobs) && !readPositive(parser.value(jobs), &threads))
        return usage(err, QStringLiteral("--jobs takes a whole number above 0"));

    QStringList files;
    // The first positional argument is the verb itself.
    const QStringList sources = parser.positionalArguments().mid(1);
    if (sources.isEmpty())
        return usage(err, messageText(Batch::Message::NoFileSelected));
    // Whatever is not a folder is passed on as a file, a name that does not exist included, so it
    // is the engine that deals with it. A file named twice stays in the list twice.
    for (const QString &source : sources) {
        if (QFileInfo(source).isDir())
            files.append(folderPictures(source));
        else
            files.append(source);
    }
    // Has to follow the option handling, since it judges the finished settings.
    if (settings.noAction())
        return usage(err, messageText(Batch::Message::NoAction));
    // The check compares the output folder with the expanded list, so pictures found through a
    // folder argument count as sources too.
    if (Batch::targetHoldsSources(settings.targetFolder, files) && !parser.isSet(replace)) {
        err << programName << ": " << messageText(Batch::Message::Caution) << " ! "
            << messageText(Batch::Message::SameSourceAndTarget) << ". "
            << messageText(Batch::Message::FilesWillBeReplaced) << ".\n"
            << "Give --replace to convert anyway." << Qt::endl;
        return ExitUsage;
    }

    // One job is one thread in all: the picture operations split nothing further.
    if (threads == 1)
        PictureTools::setThreadCount(1);
    Batch::Engine engine(settings);
    engine.setThreads(threads);
    // Prints the path written, not the source; failed files are left for the report after the run.
    engine.setProgress([&](const Batch::FileResult &result, int, int) {
        if (result.status == Batch::FileResult::Status::Converted)
            out << result.target << '\n';
    });
    const Batch::Report report = engine.run(files);
    // Flushed before anything goes to err, so that on a shared terminal the written files come
    // before the failures.
    out.flush();
    if (report.failed() == 0)
        return ExitSuccess;
    err << messageText(Batch::Message::ErrorBatchProcess) << '\n';
    for (const QString &line : report.reportLines())
        err << line << '\n';
    // A second pass adds the detail of each failed file that has one, below the report lines. One
    // failure is enough for ExitFailure, however many files were converted.
    for (const Batch::FileResult &result : report.results) {
        if (result.status == Batch::FileResult::Status::Failed && !result.detail.isEmpty())
            err << result.source << ": " << result.detail << '\n';
    }
    err.flush();
    return ExitFailure;
}

} // namespace VistelloCli
