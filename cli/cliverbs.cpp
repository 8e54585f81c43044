#include "cliverbs.h"

#include "compoundfile/compoundfile.h"
#include "thumbs/thumbstorage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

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

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads and maintains Vistello thumbnail storage files.\n\n"
                                                    "Verbs:\n"
                                                    "  list FILE     print the header lines, then the records\n"
                                                    "  tree FILE     print the element tree with stream sizes\n"
                                                    "  compact FILE  rewrite FILE without the space of deleted "
                                                    "thumbnails"));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays this help and exits."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Displays the version and exits."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addPositionalArgument(QStringLiteral("verb"), QStringLiteral("list, tree or compact"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a thumbnail storage file"));

    if (!parser.parse(arguments))
        return usageError(err, parser.errorText());
    if (parser.isSet(helpOption)) {
        out << parser.helpText();
        out.flush();
        return ExitSuccess;
    }
    if (parser.isSet(versionOption)) {
        out << programName << ' ' << QCoreApplication::applicationVersion() << '\n';
        out.flush();
        return ExitSuccess;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(err, QStringLiteral("missing verb"));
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
