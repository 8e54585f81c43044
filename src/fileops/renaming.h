#pragma once

#include "fileops/applychanges.h"
#include "fileops/changelist.h"
#include "fileops/changetarget.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

namespace FileOps
{

/** The most thumbnails renamed at once; one more is refused. */
inline constexpr int MaxRenameSelection = 1000;

/**
 * The renaming rules of the grid's files. A new name is the user's answer
 * reduced to its file name (a folder in it is dropped) and stripped of any
 * extension: a file's extension never changes by renaming. Names the
 * records cannot hold ("|", CR, LF) are refused with a message.
 */
class Renaming
{
    Q_DECLARE_TR_FUNCTIONS(Renaming)
public:
    /** The answer reduced to a bare name: "a/b/photo.gif" gives "photo". */
    static QString bareName(const QString &answer);
    /**
     * The path path gets when renamed with answer: its folder + the bare
     * name + its own extension. Empty, with the reason in *error when given,
     * when the answer gives no name or one the records cannot hold.
     */
    static QString renamedPath(const QString &path, const QString &answer, QString *error = nullptr);
    /** Empty when prefix can start new names, else why not. */
    static QString prefixError(const QString &prefix);
};

enum class RenameStatus {
    Done, // renamed, the grid follows
    Nothing, // nothing to rename, or the answer was empty
    Refused, // the name cannot be stored; error says why
    Failed, // the system refused the rename (a name taken, a locked file); nothing changed
    TooManySelected, // more than MaxRenameSelection thumbnails
    NoFilePresent, // none of the selected files exists
};

struct RenameOutcome {
    RenameStatus status = RenameStatus::Nothing;
    QString error;
    ChangeList changes;
    ChangeResult applied;
    /** The new paths, in the order of the files renamed. */
    QStringList newPaths;
};

/**
 * Renames the image file of record index with answer (renamedPath()) and
 * makes the grid follow: the record is made again for the new path, with
 * its tags. Nothing happens when the file does not exist or its disk is
 * absent.
 */
RenameOutcome RenameCurrentFile(ChangeTarget &grid, int index, const QString &answer, SourceOpener *opener = nullptr,
                                ChangeHost *host = nullptr);

/** The selected records whose files can be renamed, checked before the prefix is asked for. */
struct RenameSelection {
    RenameStatus status = RenameStatus::Nothing; // Done when files can be renamed
    QList<int> indices; // in index order
    QStringList paths;
};
RenameSelection PrepareRenameSelection(ChangeTarget &grid);

/**
 * Renames the files of selection to prefix + n + "." + the upper-cased
 * extension, n the smallest number whose name is free in the file's folder
 * at that moment: a selection in one folder gets consecutive numbers. Files
 * whose rename fails keep their names and thumbnails.
 */
RenameOutcome RenameSelectedFiles(ChangeTarget &grid, const RenameSelection &selection, const QString &answer,
                                  SourceOpener *opener = nullptr, ChangeHost *host = nullptr);

} // namespace FileOps
