/*
 * Renames image files on disk, either one file to a given name or a selection to a numbered
 * series, and then makes the grid follow. An answer is first reduced to a bare name and checked,
 * so that it can't change a file's folder. Each successful rename adds a change entry, and the
 * entries are applied together once the disk work is over. For a selection, the files are gathered
 * in a separate step whose result must be passed on to the renaming.
 */
#include "fileops/renaming.h"

#include "fileops/performfileop.h"
#include "thumbs/thumbrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace FileOps
{

QString Renaming::bareName(const QString &answer)
{
    QString name = answer.section(u'/', -1);
    const int dot = name.lastIndexOf(u'.');
    // A dot in first place starts a hidden name rather than an extension, so ".profile" stays
    // whole, while "photo.tar.gz" loses only ".gz".
    if (dot > 0)
        name.truncate(dot);
    // Blanks alone count as no name; otherwise the name is returned with its blanks untouched.
    return name.trimmed().isEmpty() ? QString() : name;
}

QString Renaming::prefixError(const QString &prefix)
{
    if (!ThumbRecord::isStorableText(prefix))
        return tr("Un nom de fichier ne peut pas contenir \"|\" ni de saut de ligne.");
    // Such names can survive bareName(): ".." has its last dot at position 1 and is cut to ".",
    // which is refused here.
    if (prefix == QLatin1String(".") || prefix == QLatin1String(".."))
        return tr("\"%1\" ne peut pas être un nom de fichier.").arg(prefix);
    return QString();
}

QString Renaming::renamedPath(const QString &path, const QString &answer, QString *error)
{
    const QString name = bareName(answer);
    // Leaves *error untouched, which is how RenameCurrentFile() tells an empty answer (Nothing)
    // from a refused one (Refused).
    if (name.isEmpty())
        return QString();
    if (const QString wrong = prefixError(name); !wrong.isEmpty()) {
        if (error)
            *error = wrong;
        return QString();
    }
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const int dot = fileName.lastIndexOf(u'.');
    // Keeps the dot with the extension: "IMG.jpg" answered with "beach.png" becomes "beach.jpg".
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    return withFinalSeparator(info.path()) + name + extension;
}

RenameOutcome RenameCurrentFile(ChangeTarget &grid, int index, const QString &answer, SourceOpener *opener,
                                ChangeHost *host)
{
    RenameOutcome outcome;
    const QString path = ExistingImageFile(grid, index);
    if (path.isEmpty())
        return outcome;
    const QString newPath = Renaming::renamedPath(path, answer, &outcome.error);
    if (newPath.isEmpty()) {
        outcome.status = outcome.error.isEmpty() ? RenameStatus::Nothing : RenameStatus::Refused;
        return outcome;
    }
    // QFile::rename never replaces a file that is there.
    if (newPath == path || !QFile::rename(path, newPath)) {
        outcome.status = RenameStatus::Failed;
        outcome.error = QFileInfo::exists(newPath) ? Renaming::tr("Un fichier de ce nom existe déjà.")
                                                   : Renaming::tr("Le fichier ne peut pas être renommé.");
        return outcome;
    }
    outcome.status = RenameStatus::Done;
    outcome.newPaths.append(newPath);
    // Recorded only after the disk rename succeeded, so the grid never points to a path that was
    // not reached.
    outcome.changes.add(grid.browserFileName(), index, ChangeCode::Renamed, newPath);
    outcome.applied = ApplyChangeList(grid, outcome.changes, opener, host);
    return outcome;
}

RenameSelection PrepareRenameSelection(ChangeTarget &grid)
{
    RenameSelection selection;
    QList<int> selected;
    const int count = grid.storage().recordCount();
    for (int i = 0; i < count; ++i) {
        if (grid.isSelected(i))
            selected.append(i);
    }
    // Fewer than two selected leaves the status at Nothing; a single file is the business of
    // RenameCurrentFile().
    if (selected.size() < 2)
        return selection;
    // The limit applies to the selected thumbnails, before those without a reachable file are left
    // out.
    if (selected.size() > MaxRenameSelection) {
        selection.status = RenameStatus::TooManySelected;
        return selection;
    }
    for (int i : std::as_const(selected)) {
        const QString path = ExistingImageFile(grid, i);
        if (path.isEmpty())
            continue;
        // Both lists grow together: indices[k] and paths[k] describe the same file, and
        // RenameSelectedFiles() relies on it.
        selection.indices.append(i);
        selection.paths.append(path);
    }
    selection.status = selection.indices.isEmpty() ? RenameStatus::NoFilePresent : RenameStatus::Done;
    return selection;
}

RenameOutcome RenameSelectedFiles(ChangeTarget &grid, const RenameSelection &selection, const QString &answer,
                                  SourceOpener *opener, ChangeHost *host)
{
    RenameOutcome outcome;
    if (selection.status != RenameStatus::Done)
        return outcome;
    const QString prefix = Renaming::bareName(answer);
    if (prefix.isEmpty())
        return outcome;
    if (const QString wrong = Renaming::prefixError(prefix); !wrong.isEmpty()) {
        outcome.status = RenameStatus::Refused;
        outcome.error = wrong;
        return outcome;
    }

    // The names in each folder, read once and kept up to date as files are
    // renamed, so that choosing the smallest free number stays cheap.
    QHash<QString, QSet<QString>> namesIn;
    // Returns a reference so that the loop's updates reach the cached set. Adding another folder
    // to the hash may invalidate it, so it is fetched again for each file.
    auto namesOf = [&namesIn](const QString &folder) -> QSet<QString> & {
        auto it = namesIn.find(folder);
        if (it == namesIn.end()) {
            // Hidden and system entries are listed too, because their names are just as taken.
            const QStringList entries
                = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            it = namesIn.insert(folder, QSet<QString>(entries.begin(), entries.end()));
        }
        return *it;
    };

    QList<QString> newPaths;
    for (int k = 0; k < selection.indices.size(); ++k) {
        const QString &path = selection.paths.at(k);
        const QFileInfo info(path);
        const QString folder = withFinalSeparator(info.path());
        QString extension = info.fileName().contains(u'.') ? info.fileName().section(u'.', -1) : QString();
        extension = extension.toUpper();
        QSet<QString> &names = namesOf(folder);
        QString name;
        // Numbering restarts at 1 for each file. With "trip1.JPG" already there, a.jpg and b.jpg
        // become "trip2.JPG" and "trip3.JPG". The disk is asked only about names the set lacks,
        // which catches files that appeared after the folder was read.
        for (quint64 n = 1;; ++n) {
            name = prefix + QString::number(n) + u'.' + extension;
            if (!names.contains(name) && !QFileInfo::exists(folder + name))
                break;
        }
        const QString newPath = folder + name;
        if (QFile::rename(path, newPath)) {
            // The old name becomes free for later files: if "trip1.JPG" is itself renamed to
            // "trip2.JPG", the next file in that folder can take "trip1.JPG".
            names.remove(info.fileName());
            names.insert(name);
            outcome.changes.add(grid.browserFileName(), selection.indices.at(k), ChangeCode::Renamed, newPath);
            outcome.newPaths.append(newPath);
        } else {
            // The loop goes on after a failure, so the outcome can be Done and still carry this
            // message.
            outcome.error = Renaming::tr("Certains fichiers n'ont pas pu être renommés.");
        }
    }
    outcome.status = outcome.changes.isEmpty() ? RenameStatus::Failed : RenameStatus::Done;
    outcome.applied = ApplyChangeList(grid, outcome.changes, opener, host);
    return outcome;
}

} // namespace FileOps
