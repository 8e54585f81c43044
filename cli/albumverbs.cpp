/*
 * Parses and carries out the compact and forget verbs with a command-line parser of their own. The
 * caller asks isAlbumVerb first and then hands the same arguments to runAlbumVerb, which checks
 * the options and the single operand before any storage or catalogue is touched. Compacting may
 * first open the file to decide whether it is worthwhile, and the rewriting itself is left to
 * compactStorage. Forgetting loads the catalogue, erases the matching entries in memory and on
 * disk, saves it, and reports last.
 */
#include "albumverbs.h"

#include "cliverbs.h"
#include "scandisks.h"

#include "albums/storagemaintenance.h"
#include "browse/catalogue.h"
#include "thumbs/thumbstorage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace VistelloCli
{
namespace
{
const QString programName = QStringLiteral("vistello-cli");

// The hint names the verb, because its options are listed by the verb's own help and not by the
// program's general one.
int usage(QTextStream &err, const QString &verb, const QString &message)
{
    err << programName << ": " << message << '\n'
        << "Try '" << programName << ' ' << verb << " --help' for more information." << Qt::endl;
    return ExitUsage;
}

int failure(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << Qt::endl;
    return ExitFailure;
}

int compact(const QString &path, bool ifNeeded, QTextStream &out, QTextStream &err)
{
    // Without --if-needed the file goes straight to compactStorage, whatever its size.
    if (ifNeeded) {
        ThumbStorage storage;
        if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly))
            return failure(err, path + QStringLiteral(": ") + storage.errorString());
        // Both answers are taken while the storage is open. It is closed before compactStorage
        // rewrites the same path, so this reader does not hold the file during the rewrite.
        const qint64 threshold = Albums::compactingThreshold(storage);
        const bool needed = Albums::NeedsCompacting(storage);
        static_cast<void>(storage.close());
        // Nothing to do counts as success, so a script can run this repeatedly. A negative
        // threshold means that no estimate could be made, and the message then says so instead of
        // printing a limit.
        if (!needed) {
            out << "not needed: " << QFileInfo(path).size() << " bytes";
            if (threshold >= 0)
                out << ", compacted above " << threshold << " bytes";
            else
                out << ", no estimate for this storage";
            out << Qt::endl;
            return ExitSuccess;
        }
    }
    return compactStorage(path, out, err);
}

int forget(const QString &folder, const QString &serial, const QString &dataOption, QTextStream &out, QTextStream &err)
{
    // The final slash is needed because the catalogue's file name is appended to this text
    // directly.
    const QString dataFolder = Browse::withFinalSlash(
        QDir::cleanPath(QFileInfo(dataOption.isEmpty() ? defaultDataFolder() : dataOption).absoluteFilePath()));
    const QString catalogueFile = dataFolder + Browse::Catalogue::FileName;
    Browse::Catalogue catalogue;
    QString error;
    if (!catalogue.load(catalogueFile, &error))
        return failure(err, error);
    // The folder as the catalogue holds it: absolute, even when it is gone.
    const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The serial is empty when --serial was not given, and entries of the folder on every disk are
    // then meant.
    const QList<int> found = Albums::entriesOfFolder(catalogue, key, serial);
    if (found.isEmpty())
        return failure(err, QStringLiteral("%1: no catalogue entry").arg(key));
    // The report lines are built before anything is erased, while the indexes in found still point
    // at their entries.
    QStringList said;
    for (int index : found) {
        const Browse::CatalogueEntry entry = catalogue.entry(index);
        const QString storage = Albums::entryStorageFile(entry, dataFolder);
        said.append(entry.folder + u'\t' + entry.diskSerial + u'\t' + storage);
    }
    // Erased from the highest index down, and only those found.
    const QList<int> order = Albums::eraseOrder(found, catalogue.count());
    int kept = 0;
    // Erasing an entry moves the later ones down: with 2 and 5 found, erasing 2 first would leave
    // the second entry at 4, and index 5 would hit another.
    for (int index : order) {
        Albums::DeleteResult file;
        if (Albums::EraseCatalogueEntry(catalogue, index, dataFolder, &file) && !file.errorString.isEmpty()) {
            err << programName << ": " << file.errorString << Qt::endl;
            ++kept;
        }
    }
    // The erasures reach the catalogue file here. The "forgotten" lines come after it, so they are
    // not printed when saving fails.
    if (!catalogue.save(catalogueFile, &error))
        return failure(err, error);
    for (const QString &line : std::as_const(said))
        out << "forgotten: " << line << '\n';
    out.flush();
    // An entry whose storage file stayed (in use, not deletable) is still forgotten.
    return kept > 0 ? ExitFailure : ExitSuccess;
}
} // namespace

bool isAlbumVerb(const QStringList &arguments)
{
    // value(1) gives an empty text when no verb was typed, so a bare program name matches neither
    // verb.
    const QString verb = arguments.value(1);
    return verb == QLatin1String("compact") || verb == QLatin1String("forget");
}

int runAlbumVerb(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString verb = arguments.value(1);
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    const QCommandLineOption ifNeeded(QStringLiteral("if-needed"),
                                      QStringLiteral("Only when the file is larger than 1.5 times what its "
                                                     "thumbnails are expected to take."));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("The data folder (default: the one the window uses)."),
                                  QStringLiteral("FOLDER"));
    const QCommandLineOption serial(QStringLiteral("serial"),
                                    QStringLiteral("Only the entry of the disk with this serial."),
                                    QStringLiteral("SERIAL"));
    parser.addOption(help);
    // Each verb registers just its own options, so forget --if-needed fails in parse as an unknown
    // option. Any verb other than compact is handled as forget, which is why isAlbumVerb must have
    // accepted the arguments.
    if (verb == QLatin1String("compact")) {
        parser.setApplicationDescription(QStringLiteral("compact FILE: rewrite FILE without the space of deleted "
                                                        "thumbnails."));
        parser.addOption(ifNeeded);
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a thumbnail storage file"));
    } else {
        parser.setApplicationDescription(
            QStringLiteral("forget FOLDER: erase the catalogue entry of FOLDER (every disk's, unless --serial) "
                           "and its storage file, as the catalogue tree's command does."));
        parser.addOption(data);
        parser.addOption(serial);
        parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("a catalogued folder"));
    }
    QStringList rest = arguments;
    // The parser skips the first item as the program name, but would count the verb as an operand.
    // For "vistello-cli compact a.ltb" it sees one positional argument, a.ltb.
    rest.removeAt(1);
    // parse returns its errors, where process would end the program itself and bypass the err
    // stream and the exit status.
    if (!parser.parse(rest))
        return usage(err, verb, parser.errorText());
    if (parser.isSet(help)) {
        out << parser.helpText();
        out.flush();
        return ExitSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    if (verb == QLatin1String("compact")) {
        if (positional.size() != 1)
            return usage(err, verb, QStringLiteral("compact takes exactly one FILE"));
        return compact(positional.first(), parser.isSet(ifNeeded), out, err);
    }
    if (positional.size() != 1)
        return usage(err, verb, QStringLiteral("forget takes exactly one FOLDER"));
    // An empty folder must be refused here, since forget reads an empty text as the default data
    // folder and would erase from that catalogue instead.
    if (parser.isSet(data) && parser.value(data).isEmpty())
        return usage(err, verb, QStringLiteral("--data takes a FOLDER"));
    return forget(positional.first(), parser.value(serial), parser.value(data), out, err);
}

} // namespace VistelloCli
