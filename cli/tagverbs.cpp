/*
 * Turns one command line into a mask of fields, their values and a list of record indices, then
 * hands these to Catalogue::ApplyTagsToSelection. The request is checked in full first: option
 * syntax, tag limits, known lists, storage, then every image named. The first failure returns, so
 * nothing is written for a request that cannot be carried out whole. Known lists are saved before
 * the records are changed, and the storage is closed before success is printed. Problems in the
 * source storages come last and only change the exit status.
 */
#include "tagverbs.h"

#include "cliverbs.h"
#include "scandisks.h"

#include "browse/folderplacement.h"
#include "catalogue/applytags.h"
#include "fileops/changetarget.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace VistelloCli
{
namespace
{
const QString programName = QStringLiteral("vistello-cli");

// Returns the status along with printing, so a caller can report and leave in one statement. This
// one is for a command line that cannot be understood; failure() is for a well-formed request that
// cannot be done.
int usage(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << '\n'
        << "Try '" << programName << " tag --help' for more information." << Qt::endl;
    return ExitUsage;
}

int failure(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << Qt::endl;
    return ExitFailure;
}

/** Where the records to tag are: a storage file and, unless all of them, some images of it. */
struct Target {
    // An absolute path in every branch of targetOf.
    QString storage;
    QStringList images; // empty: every record
};

// Expects at least one positional argument, since first() needs a non-empty list; runTagVerb
// checks that before calling. The kind of the first argument decides how the rest are read.
Target targetOf(const QStringList &positional, const QString &storageOption)
{
    Target target;
    const QFileInfo first(positional.first());
    // An explicit --storage wins over whatever the first argument would suggest. With a folder as
    // first argument images stays empty, which means every record of that storage.
    if (!storageOption.isEmpty()) {
        target.storage = QFileInfo(storageOption).absoluteFilePath();
        if (!first.isDir())
            for (const QString &image : positional)
                target.images.append(QFileInfo(image).absoluteFilePath());
    } else if (first.isDir()) {
        target.storage = QDir(first.absoluteFilePath()).filePath(Browse::FolderStorageName);
    } else if (Browse::isStorageFilePath(first.absoluteFilePath())) {
        // A storage file named alone leaves mid(1) empty, so all its records are meant; names
        // after it narrow the work to those images.
        target.storage = first.absoluteFilePath();
        for (const QString &image : positional.mid(1))
            target.images.append(QFileInfo(image).absoluteFilePath());
    } else {
        // The folder of the first image picks the storage for all of them. With a/1.jpg and
        // b/2.jpg the storage of a is opened and both images are looked up there, so runTagVerb
        // stops if b/2.jpg has no record in it.
        target.storage = QDir(first.absolutePath()).filePath(Browse::FolderStorageName);
        for (const QString &image : positional)
            target.images.append(QFileInfo(image).absoluteFilePath());
    }
    return target;
}

/** Replaces each entry by the known one it names; an unknown one is added when allowed, or reported. */
bool resolveKnown(Catalogue::KnownTags &known, Catalogue::TagKind kind, QStringList *entries, bool addKnown,
                  bool *listsChanged, QString *error)
{
    const QString what = kind == Catalogue::TagKind::Category ? QStringLiteral("category") : QStringLiteral("keyword");
    for (QString &entry : *entries) {
        const int index = known.indexOf(kind, entry);
        if (index >= 0) {
            // The spelling of the known list replaces the one typed, so thumbnails carry the
            // list's own form of the entry.
            entry = known.list(kind).at(index);
            continue;
        }
        // Without --add-known a mistyped name stops the run instead of becoming a new tag.
        if (!addKnown) {
            *error = QStringLiteral("unknown %1 '%2' (--add-known adds it to the known list)").arg(what, entry);
            return false;
        }
        // Reached only for an entry that indexOf did not find. The addition is noted in
        // listsChanged, and runTagVerb writes the lists to the data folder later, once the target
        // has been found.
        switch (known.add(kind, entry)) {
        case Catalogue::EntryStatus::Ok:
            *listsChanged = true;
            break;
        case Catalogue::EntryStatus::ForbiddenCharacter:
            *error = QStringLiteral("a %1 cannot contain \"|\" or \";\": '%2'").arg(what, entry);
            return false;
        default:
            *error = QStringLiteral("a %1 cannot be empty").arg(what);
            return false;
        }
    }
    return true;
}

// StorageError gives an empty text here because its wording comes from the result or the storage;
// runTagVerb handles that status apart. There is no default case, so a compiler can warn when a
// status is added and not handled.
QString statusText(Catalogue::TagsStatus status)
{
    switch (status) {
    case Catalogue::TagsStatus::TooManyCategories:
        return QStringLiteral("you cannot assign more than %1 categories").arg(Catalogue::MaxCategories);
    case Catalogue::TagsStatus::TooManyKeywords:
        return QStringLiteral("you cannot assign more than %1 keywords").arg(Catalogue::MaxKeywords);
    case Catalogue::TagsStatus::DescriptionTooLong:
        return QStringLiteral("the description is longer than %1 characters").arg(Catalogue::MaxDescriptionLength);
    case Catalogue::TagsStatus::NothingSelected:
        return QStringLiteral("no thumbnail to tag");
    case Catalogue::TagsStatus::StorageError:
    case Catalogue::TagsStatus::Ok:
        break;
    }
    return QString();
}

} // namespace

bool isTagVerb(const QStringList &arguments)
{
    // value(1) gives an empty string when no verb was typed, where at(1) would be out of range.
    return arguments.value(1) == QLatin1String("tag");
}

int runTagVerb(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sets the categories, keywords and description of thumbnails: those of every image of FOLDER, "
                       "of the images named, or of every record of a storage FILE (or of the images named after it). "
                       "The fields named replace what the thumbnails held; --clear empties all three first."));
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help.")};
    const QCommandLineOption category{
        QStringLiteral("category"), QStringLiteral("A category, from the known list (up to 4)."), QStringLiteral("C")};
    const QCommandLineOption keyword{QStringLiteral("keyword"),
                                     QStringLiteral("A keyword, from the known list (up to 10)."), QStringLiteral("K")};
    const QCommandLineOption description{QStringLiteral("description"),
                                         QStringLiteral("The description (up to 255 characters, stored on one line)."),
                                         QStringLiteral("TEXT")};
    const QCommandLineOption clear{QStringLiteral("clear"), QStringLiteral("Empties the three fields first.")};
    const QCommandLineOption addKnown{QStringLiteral("add-known"),
                                      QStringLiteral("Adds unknown categories and keywords to the known lists.")};
    const QCommandLineOption data{QStringLiteral("data"),
                                  QStringLiteral("The data folder of the known lists (default: the window's)."),
                                  QStringLiteral("FOLDER")};
    const QCommandLineOption storageOption{
        QStringLiteral("storage"), QStringLiteral("The storage file holding the images (default: their folder's)."),
        QStringLiteral("FILE")};
    parser.addOptions({help, category, keyword, description, clear, addKnown, data, storageOption});
    parser.addPositionalArgument(QStringLiteral("tag"), QStringLiteral("The verb."));
    parser.addPositionalArgument(QStringLiteral("TARGET"), QStringLiteral("FOLDER, IMAGE... or FILE [IMAGE...]"));
    // parse() only records an error, while process() would print it and exit by itself; this way
    // the message goes to err and the caller gets ExitUsage.
    if (!parser.parse(arguments))
        return usage(err, parser.errorText());
    if (parser.isSet(help)) {
        out << parser.helpText();
        out.flush();
        return ExitSuccess;
    }
    // The verb is itself the first positional argument: "tag a.jpg" parses to {tag, a.jpg}, and
    // mid(1) leaves {a.jpg}.
    const QStringList positional = parser.positionalArguments().mid(1);
    if (positional.isEmpty())
        return usage(err, QStringLiteral("tag takes a FOLDER, an IMAGE or a storage FILE"));

    // The mask says which fields are written, and values starts out empty. So --clear --keyword
    // Sea writes Sea as the only keyword and empties the categories and description, while
    // --keyword Sea alone leaves those two out of the mask.
    int fields = parser.isSet(clear) ? Catalogue::AllTagFields : 0;
    Catalogue::TagValues values;
    if (parser.isSet(category)) {
        fields |= Catalogue::CategoriesField;
        // values() collects every occurrence of the option, so --category can be repeated.
        values.categories = parser.values(category);
    }
    if (parser.isSet(keyword)) {
        fields |= Catalogue::KeywordsField;
        values.keywords = parser.values(keyword);
    }
    // The presence of the option decides, not its text: an empty TEXT still selects the field and
    // so empties the description.
    if (parser.isSet(description)) {
        fields |= Catalogue::DescriptionField;
        values.description = parser.value(description);
    }
    if (fields == 0)
        return usage(err, QStringLiteral("nothing to set: give --category, --keyword, --description or --clear"));
    // Limits are tested before the known lists are touched, so a request with too many tags adds
    // nothing to them.
    if (const Catalogue::TagsStatus status = Catalogue::checkTags(values); status != Catalogue::TagsStatus::Ok)
        return failure(err, statusText(status));

    const QString dataFolder = parser.isSet(data) ? parser.value(data) : defaultDataFolder();
    Catalogue::KnownTags known;
    known.load(dataFolder);
    bool listsChanged = false;
    QString error;
    // Both calls share listsChanged and error, and the second is skipped if the first fails.
    // Additions made before a failure are dropped with known, as nothing has been saved yet.
    if (!resolveKnown(known, Catalogue::TagKind::Category, &values.categories, parser.isSet(addKnown), &listsChanged,
                      &error)
        || !resolveKnown(known, Catalogue::TagKind::Keyword, &values.keywords, parser.isSet(addKnown), &listsChanged,
                         &error))
        return failure(err, error);

    const Target target = targetOf(positional, parser.value(storageOption));
    ThumbStorage storage;
    if (!storage.open(target.storage))
        return failure(err, target.storage + QStringLiteral(": ") + storage.errorString());
    QList<int> indices;
    // The loop runs only when no image was named; otherwise the indices come from the lookups
    // below.
    for (int i = 0; i < storage.recordCount() && target.images.isEmpty(); ++i)
        indices.append(i);
    for (const QString &image : target.images) {
        const int index = storage.findImage(image);
        // One image without a record stops the whole run, before the lists are saved or any record
        // is tagged.
        if (index < 0)
            return failure(err, QStringLiteral("%1: no thumbnail of %2").arg(target.storage, image));
        indices.append(index);
    }
    // Saved ahead of the tagging: if the lists cannot be written, no thumbnail receives an entry
    // they lack.
    if (listsChanged && !known.save(dataFolder, &error))
        return failure(err, error);

    FileOps::StorageChangeTarget grid(storage, ThumbMakingOptions());
    FileOps::StorageSourceOpener opener{ThumbMakingOptions()};
    const Catalogue::ApplyTagsResult result
        = Catalogue::ApplyTagsToSelection(grid, indices, values, &opener, nullptr, fields);
    // StorageError is let through so that the storage is still closed below; the other statuses
    // have their text in statusText and return at once.
    if (result.status != Catalogue::TagsStatus::Ok && result.status != Catalogue::TagsStatus::StorageError)
        return failure(err, statusText(result.status));
    // Closing can fail too, so its outcome is needed before the summary line claims success.
    const bool saved = storage.close();
    if (result.status == Catalogue::TagsStatus::StorageError || !saved)
        return failure(err,
                       target.storage + QStringLiteral(": ")
                           + (result.errorString.isEmpty() ? storage.errorString() : result.errorString));
    out << target.storage << ": " << result.changed << " thumbnails tagged";
    // The part about source storages appears only when there were any such records: 5 replayed and
    // 1 skipped print ", 5 in their source storages (1 not found)".
    if (result.changes.replayed + result.changes.replaySkipped > 0)
        out << ", " << result.changes.replayed << " in their source storages (" << result.changes.replaySkipped
            << " not found)";
    out << '\n';
    out.flush();
    // The target storage is already saved at this point, so these problems do not undo it; they
    // are listed on err and make the exit status a failure.
    for (const QString &source : result.changes.unopenedSources)
        err << programName << ": " << source << ": cannot be opened; its thumbnails keep their old tags\n";
    for (const QString &problem : result.changes.errors)
        err << programName << ": " << problem << '\n';
    err.flush();
    return result.changes.errors.isEmpty() && result.changes.unopenedSources.isEmpty() ? ExitSuccess : ExitFailure;
}

} // namespace VistelloCli
