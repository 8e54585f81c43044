/*
 * Carries out delete, copy, move, rename and rename-many on image files that have a thumbnail in a
 * given storage, and keeps that storage in step. runFileOpsVerb() checks the command line, opens
 * the storage, makes sure each named image has a record and selects those records; the rename
 * functions or PerformFileOperation() then work on that selection through a StorageChangeTarget. A
 * StorageSourceOpener goes along for the storages the thumbnails came from. Results are printed
 * before the storage is closed, and a failed close makes the whole command fail.
 */
#include "fileopsverbs.h"

#include "cliverbs.h"

#include "fileops/performfileop.h"
#include "fileops/renaming.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace VistelloCli
{
namespace
{
const QString programName = QStringLiteral("vistello-cli");

// runFileOpsVerb() tells these verbs apart by chains of comparisons with a fall-through case, so a
// name added here also needs its own argument count and branch there; otherwise it would run as a
// move.
const QStringList fileOpsVerbs{QStringLiteral("delete"), QStringLiteral("copy"), QStringLiteral("move"),
                               QStringLiteral("rename"), QStringLiteral("rename-many")};

// Returns ExitUsage so that checks can print and leave in one statement. VERB is printed as it
// stands, since the hint serves all the verbs.
int usage(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << '\n'
        << "Try '" << programName << " "
        << "VERB --help' for more information." << Qt::endl;
    return ExitUsage;
}

/** Answers every conflict alike, as the command line said. */
class CliFileHost : public FileOps::FileOperationHost
{
public:
    explicit CliFileHost(FileOps::ConflictChoice choice) : m_choice(choice) { }
    // Nobody is asked: the answer fixed at construction is returned for any pair of files, and
    // *forAll is set so that it also holds for the conflicts still to come.
    FileOps::ConflictChoice askConflict(const QString &source, const QString &destination, bool *forAll) override
    {
        Q_UNUSED(source)
        Q_UNUSED(destination)
        *forAll = true;
        return m_choice;
    }

private:
    FileOps::ConflictChoice m_choice;
};

/** The thumbnails the storage makes: its own header's size and colours, its streams' format. */
ThumbMakingOptions makingOf(const ThumbStorage &storage)
{
    ThumbMakingOptions making;
    bool ok = false;
    // A header value that is absent, not a number or not above 0 leaves the default size of
    // ThumbMakingOptions in place.
    const int size = storage.headerValue(QStringLiteral("ThumbSizeCreation")).toInt(&ok);
    if (ok && size > 0)
        making.thumbSizeCreation = size;
    // Anything but "False", in whatever case, turns the colours flag on, an empty value included.
    making.thumb256Colors
        = storage.headerValue(QStringLiteral("Thumb256Colors")).compare(QLatin1String("False"), Qt::CaseInsensitive)
        != 0;
    // The first record that has a stream decides the format for new thumbnails: a stream name
    // ending in ".JPG" gives ".jpg". If no record has one, the default extension stays.
    for (int i = 0; i < storage.recordCount(); ++i) {
        const QString stream = storage.recordField(i, ThumbRecord::StreamName);
        if (ThumbRecord::hasStream(stream)) {
            making.thumbStoreExt = stream.mid(stream.lastIndexOf(u'.')).toLower();
            break;
        }
    }
    return making;
}

// Makes a path given relative to the current directory comparable with the image paths in the
// records. The file need not exist, and symbolic links are not resolved.
QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// Prints one line per file, such as "copied /a/x.png -> /b/x.png"; the arrow is left out when
// there is no destination. Failures go to err and the rest to out. The exit status is not touched
// here, so the caller has to count the failures itself.
void printResults(const FileOps::FileOperationResult &result, const QString &done, QTextStream &out, QTextStream &err)
{
    for (const FileOps::FileResult &file : result.files) {
        switch (file.status) {
        case FileOps::FileStatus::Done:
            out << done << ' ' << file.source;
            if (!file.destination.isEmpty())
                out << " -> " << file.destination;
            out << '\n';
            break;
        case FileOps::FileStatus::Skipped:
            out << "skipped " << file.source << '\n';
            break;
        case FileOps::FileStatus::Failed:
            err << programName << ": " << file.source << ": " << file.error << '\n';
            break;
        case FileOps::FileStatus::Cancelled:
            out << "not done " << file.source << '\n';
            break;
        }
    }
}

} // namespace

bool isFileOpsVerb(const QStringList &arguments)
{
    // The size test guards at(1), which must not be called past the end of the list.
    return arguments.size() > 1 && fileOpsVerbs.contains(arguments.at(1));
}

// Expects arguments that passed isFileOpsVerb(): the verb is then the first positional argument,
// which removeFirst() relies on. Up to the opening of the storage the function only checks the
// command line.
int runFileOpsVerb(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString verb = arguments.value(1);
    QCommandLineParser parser;
    const QCommandLineOption helpOption{{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays this help and exits.")};
    const QCommandLineOption permanentOption{QStringLiteral("permanent"),
                                             QStringLiteral("delete: remove the files for good, not to the trash.")};
    // The default makes value() return "skip" when the option is not given, while isSet() stays
    // false. That is why delete and the renames can refuse the option below and still pass through
    // the common reading of its value.
    const QCommandLineOption conflictOption{
        QStringLiteral("on-conflict"),
        QStringLiteral("copy, move: what to do with a file already at the destination: skip (the default), "
                       "replace or keep-both."),
        QStringLiteral("ANSWER"), QStringLiteral("skip")};
    parser.addOption(helpOption);
    parser.addOption(permanentOption);
    parser.addOption(conflictOption);
    parser.setApplicationDescription(
        QStringLiteral("Acts on the image files of a storage's thumbnails; the storage follows, and so do the "
                       "storages a selection's thumbnails came from.\n\n"
                       "  delete STORAGE IMAGE...              to the trash (--permanent: for good)\n"
                       "  copy STORAGE FOLDER IMAGE...         copy into FOLDER, which is flagged for an update\n"
                       "  move STORAGE FOLDER IMAGE...         move into FOLDER, the thumbnails go\n"
                       "  rename STORAGE IMAGE NAME            rename, keeping the extension and the tags\n"
                       "  rename-many STORAGE PREFIX IMAGE...  rename to PREFIX1.EXT, PREFIX2.EXT, ..."));
    parser.addPositionalArgument(QStringLiteral("verb"), QStringLiteral("delete, copy, move, rename or rename-many"));
    if (!parser.parse(arguments))
        return usage(err, parser.errorText());
    if (parser.isSet(helpOption)) {
        out << parser.helpText();
        out.flush();
        return ExitSuccess;
    }
    QStringList positional = parser.positionalArguments();
    // Drops the verb, so index 0 is the storage from here on.
    positional.removeFirst();
    if (parser.isSet(permanentOption) && verb != QLatin1String("delete"))
        return usage(err, QStringLiteral("%1 does not take --permanent").arg(verb));
    if (parser.isSet(conflictOption) && verb != QLatin1String("copy") && verb != QLatin1String("move"))
        return usage(err, QStringLiteral("%1 does not take --on-conflict").arg(verb));
    FileOps::ConflictChoice conflict = FileOps::ConflictChoice::Skip;
    const QString answer = parser.value(conflictOption);
    if (answer == QLatin1String("replace"))
        conflict = FileOps::ConflictChoice::Replace;
    else if (answer == QLatin1String("keep-both"))
        conflict = FileOps::ConflictChoice::KeepBoth;
    else if (answer != QLatin1String("skip"))
        return usage(err, QStringLiteral("--on-conflict takes skip, replace or keep-both"));

    // Counts the arguments before the image list: the storage for delete, the storage and a folder
    // or prefix for copy, move and rename-many. For rename it is all three arguments, as there is
    // no list.
    const int fixed = verb == QLatin1String("delete") ? 1 : verb == QLatin1String("rename") ? 3 : 2;
    // A list needs at least one image, so delete takes two arguments or more and copy three or
    // more, while rename takes exactly three.
    if (positional.size() < fixed + (verb == QLatin1String("rename") ? 0 : 1)
        || (verb == QLatin1String("rename") && positional.size() != 3))
        return usage(err, QStringLiteral("missing arguments to %1").arg(verb));

    const QString storagePath = absolute(positional.at(0));
    ThumbStorage storage;
    if (!storage.open(storagePath)) {
        err << programName << ": " << storagePath << ": " << storage.errorString() << Qt::endl;
        return ExitFailure;
    }
    // Read from the opened storage and shared by target and opener, so that both make thumbnails
    // with the same size, colours and format.
    const ThumbMakingOptions making = makingOf(storage);
    FileOps::StorageChangeTarget target(storage, making);
    FileOps::StorageSourceOpener opener(making);

    // rename names its image before the new name; for the other verbs the images are whatever
    // follows the fixed arguments.
    const QStringList images = verb == QLatin1String("rename") ? QStringList{positional.at(1)} : positional.mid(fixed);
    QStringList paths;
    for (const QString &image : images)
        paths.append(absolute(image));
    // One pass over the records for all the images, however many are named.
    QSet<QString> unfound(paths.begin(), paths.end());
    // Stops as soon as the set is empty. Paths are compared as exact text, case included, and an
    // image named twice is a single entry in the set.
    for (int i = 0; !unfound.isEmpty() && i < storage.recordCount(); ++i)
        unfound.remove(storage.recordField(i, ThumbRecord::ImagePath));
    // Goes through the list, not the set, so the first unfound image in command line order is the
    // one reported. One such image ends the command before a file has been touched.
    for (const QString &path : std::as_const(paths)) {
        if (unfound.contains(path)) {
            err << programName << ": " << path << ": no thumbnail of it in " << storagePath << Qt::endl;
            return ExitFailure;
        }
    }
    // From here the operations find their files through the selection in target.
    target.selectImages(paths);

    int status = ExitSuccess;
    if (verb == QLatin1String("rename") || verb == QLatin1String("rename-many")) {
        FileOps::RenameOutcome outcome;
        if (verb == QLatin1String("rename")) {
            outcome = FileOps::RenameCurrentFile(target, storage.findImage(paths.at(0)), positional.at(2), &opener);
        } else {
            // Takes the files from the selection made above. With a single path the result is
            // overwritten below, status included, so the limit test after it concerns several
            // files.
            FileOps::RenameSelection selection = FileOps::PrepareRenameSelection(target);
            if (paths.size() == 1) {
                // One file is renamed with the prefix and number all the same.
                selection.status = FileOps::RenameStatus::Done;
                selection.indices = {storage.findImage(paths.at(0))};
                selection.paths = paths;
            }
            // Refused as a whole: no file is renamed when there are too many.
            if (selection.status == FileOps::RenameStatus::TooManySelected) {
                err << programName << ": at most " << FileOps::MaxRenameSelection << " files are renamed at once"
                    << Qt::endl;
                return ExitFailure;
            }
            outcome = FileOps::RenameSelectedFiles(target, selection, positional.at(1), &opener);
        }
        // Printed before the status is looked at, so renames that were carried out are listed even
        // when the command then reports an error.
        for (int i = 0; i < outcome.changes.size(); ++i)
            out << "renamed -> " << outcome.newPaths.value(i) << '\n';
        if (outcome.status != FileOps::RenameStatus::Done) {
            err << programName << ": "
                << (outcome.error.isEmpty() ? QStringLiteral("nothing was renamed") : outcome.error) << Qt::endl;
            // An error text also counts as failure when the status is Done, which is the case of
            // the next branch.
            status = ExitFailure;
        } else if (!outcome.error.isEmpty()) {
            err << programName << ": " << outcome.error << Qt::endl;
            status = ExitFailure;
        }
    } else {
        FileOps::FileOperationRequest request;
        if (verb == QLatin1String("delete")) {
            request.operation = FileOps::FileOperationKind::Delete;
            // Nothing is moved anywhere by a delete, so the storage's own folder is given as the
            // target.
            request.target = QFileInfo(storagePath).absolutePath();
            // Decides between trash and permanent removal, and later between the words "trashed"
            // and "deleted".
            request.allowUndo = !parser.isSet(permanentOption);
        } else {
            request.operation
                = verb == QLatin1String("copy") ? FileOps::FileOperationKind::Copy : FileOps::FileOperationKind::Move;
            request.target = absolute(positional.at(1));
            // The folder has to exist already; it is not created, and no file has been touched at
            // this point.
            if (!QFileInfo(request.target).isDir())
                return usage(err, QStringLiteral("%1: no such folder").arg(request.target));
        }
        // The command drops the records of missing files: their paths are
        // taken before it runs, while the indices still name them.
        QHash<int, QString> selectedPaths;
        // Keyed by record index because the outcome names missing and absent files by index. If
        // record 1 is dropped, the former record 3 becomes 2, but looking up 3 here still gives
        // the right path.
        for (int i = 0; i < storage.recordCount(); ++i) {
            if (target.isSelected(i))
                selectedPaths.insert(i, storage.recordField(i, ThumbRecord::ImagePath));
        }
        CliFileHost host(conflict);
        const FileOps::FileOperationOutcome outcome = FileOps::PerformFileOperation(target, request, host, &opener);
        const QString done = verb == QLatin1String("delete")
            ? (request.allowUndo ? QStringLiteral("trashed") : QStringLiteral("deleted"))
            : verb == QLatin1String("copy") ? QStringLiteral("copied")
                                            : QStringLiteral("moved");
        printResults(outcome.files, done, out, err);
        // A missing file is told on out and does not by itself make the command fail, unlike the
        // absent ones below.
        for (int m : outcome.missingFiles)
            out << "missing " << selectedPaths.value(m) << '\n';
        // Not done is not done: a file of a disk that is not mounted is named, and the command fails.
        for (int a : outcome.absentFiles) {
            err << programName << ": " << selectedPaths.value(a) << ": its disk is not mounted, left alone\n";
            status = ExitFailure;
        }
        // printResults() has already named these files; skipped ones do not count as failures.
        if (outcome.files.count(FileOps::FileStatus::Failed) > 0)
            status = ExitFailure;
        for (const QString &error : outcome.applied.errors)
            err << programName << ": " << error << '\n';
        for (const QString &source : outcome.applied.unopenedSources)
            err << programName << ": " << source << ": cannot be opened, its thumbnails were not updated\n";
    }
    // Flushed before the close, so the files already dealt with are listed ahead of a possible
    // error from it.
    out.flush();
    // Both branches end here. A close that fails overrides the status gathered so far, even if the
    // files themselves were handled without error.
    if (!storage.close()) {
        err << programName << ": " << storagePath << ": " << storage.errorString() << Qt::endl;
        return ExitFailure;
    }
    err.flush();
    return status;
}

} // namespace VistelloCli
