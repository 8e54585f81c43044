#include "cliverbs.h"

#include "updatefolder.h"

#include "compoundfile/compoundfile.h"
#include "thumbs/thumbstorage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

namespace VistelloCli
{
namespace
{
const QString programName = QStringLiteral("vistello-cli");

int fileError(QTextStream &err, const QString &path, const QString &reason)
{
    err << programName << ": " << path << ": " << reason << Qt::endl;
    return ExitFailure;
}

int usageError(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << '\n'
        << "Try '" << programName << " --help' for more information." << Qt::endl;
    return ExitUsage;
}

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

struct Verb {
    const char *name;
    int (*handler)(const QString &, QTextStream &, QTextStream &);
};

const Verb verbs[] = {
    {"list", listStorage},
    {"tree", printTree},
    {"compact", compactStorage},
};
/** The command line every verb shares. */
struct CommandLine {
    CommandLine();
    QCommandLineParser parser;
    const QCommandLineOption helpOption{{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays this help and exits.")};
    const QCommandLineOption versionOption{{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Displays the version and exits.")};
    // The options of update.
    const QCommandLineOption storageOption{
        QStringLiteral("storage"), QStringLiteral("update: the folder storage file (default FOLDER/ZZBrwse.ltb)."),
        QStringLiteral("FILE")};
    const QCommandLineOption jobsOption{
        QStringLiteral("jobs"), QStringLiteral("update: threads making thumbnails (default: one per hardware thread)."),
        QStringLiteral("N")};
    const QCommandLineOption sizeOption{QStringLiteral("size"),
                                        QStringLiteral("update: the thumbnail box in pixels (default 100)."),
                                        QStringLiteral("N")};
    const QCommandLineOption formatOption{QStringLiteral("format"),
                                          QStringLiteral("update: bmp or jpg pictures (default bmp)."),
                                          QStringLiteral("FORMAT")};
    const QCommandLineOption fullColourOption{QStringLiteral("full-colour"),
                                              QStringLiteral("update: bitmaps are not reduced to 236 colours.")};
    const QCommandLineOption progressOption{QStringLiteral("progress"),
                                            QStringLiteral("update: show a progress line (default: on a terminal).")};
    const QCommandLineOption noProgressOption{QStringLiteral("no-progress"),
                                              QStringLiteral("update: no progress line.")};
    const QList<QCommandLineOption> updateOptions{storageOption,    jobsOption,     sizeOption,      formatOption,
                                                  fullColourOption, progressOption, noProgressOption};
};

CommandLine::CommandLine()
{
    parser.setApplicationDescription(QStringLiteral("Reads and maintains Vistello thumbnail storage files.\n\n"
                                                    "Verbs:\n"
                                                    "  list FILE     print the header lines, then the records\n"
                                                    "  tree FILE     print the element tree with stream sizes\n"
                                                    "  compact FILE  rewrite FILE without the space of deleted "
                                                    "thumbnails\n"
                                                    "  update FOLDER make or refresh the thumbnails of FOLDER, as "
                                                    "opening it in the window does"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOptions(updateOptions);
    parser.addPositionalArgument(QStringLiteral("verb"), QStringLiteral("list, tree, compact or update"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a thumbnail storage file, or FOLDER"));
}
} // namespace

int listStorage(const QString &path, QTextStream &out, QTextStream &err)
{
    ThumbStorage storage;
    if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly))
        return fileError(err, path, storage.errorString());
    for (const QString &line : storage.headerList())
        out << line << '\n';
    for (const QString &line : storage.records())
        out << line << '\n';
    out.flush();
    static_cast<void>(storage.close());
    return ExitSuccess;
}

int printTree(const QString &path, QTextStream &out, QTextStream &err)
{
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

bool needsGuiApplication(const QStringList &arguments)
{
    CommandLine commandLine;
    return commandLine.parser.parse(arguments)
        && commandLine.parser.positionalArguments().value(0) == QLatin1String("update");
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine commandLine;
    QCommandLineParser &parser = commandLine.parser;
    const CommandLine &line = commandLine;
    if (!parser.parse(arguments))
        return usageError(err, parser.errorText());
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
    if (positional.first() == QLatin1String("update")) {
        if (positional.size() != 2)
            return usageError(err, QStringLiteral("update takes exactly one FOLDER"));
        UpdateOptions update;
        update.folder = positional.at(1);
        update.storage = parser.value(line.storageOption);
        if (!update.storage.isEmpty() && ThumbStorage::kindOf(update.storage) != StorageKind::Folder)
            return usageError(err, QStringLiteral("a folder storage file ends in .ltb: '%1'").arg(update.storage));
        bool ok = true;
        if (parser.isSet(line.jobsOption)) {
            update.jobs = parser.value(line.jobsOption).toInt(&ok);
            if (!ok || update.jobs < 1)
                return usageError(err, QStringLiteral("--jobs takes a number of threads, 1 or more"));
        }
        if (parser.isSet(line.sizeOption)) {
            update.thumbSizeCreation = parser.value(line.sizeOption).toInt(&ok);
            if (!ok || update.thumbSizeCreation < 1)
                return usageError(err, QStringLiteral("--size takes a number of pixels, 1 or more"));
        }
        if (parser.isSet(line.formatOption)) {
            const QString format = parser.value(line.formatOption).toLower();
            if (format != QLatin1String("bmp") && format != QLatin1String("jpg"))
                return usageError(err, QStringLiteral("--format takes bmp or jpg"));
            update.thumbStoreExt = u'.' + format;
        }
        update.thumb256Colors = !parser.isSet(line.fullColourOption);
        update.progress
            = parser.isSet(line.progressOption) || (!parser.isSet(line.noProgressOption) && isatty(STDERR_FILENO));
        return updateFolder(update, out, err);
    }
    for (const QCommandLineOption &option : line.updateOptions) {
        if (parser.isSet(option))
            return usageError(err, QStringLiteral("--%1 is an option of update").arg(option.names().constFirst()));
    }
    for (const Verb &verb : verbs) {
        if (positional.first() != QLatin1String(verb.name))
            continue;
        if (positional.size() != 2)
            return usageError(err, QStringLiteral("%1 takes exactly one FILE").arg(positional.first()));
        return verb.handler(positional.at(1), out, err);
    }
    return usageError(err, QStringLiteral("unknown verb '%1'").arg(positional.first()));
}

} // namespace VistelloCli
