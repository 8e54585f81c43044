#pragma once

#include "catalogue/tagrules.h"
#include "fileops/applychanges.h"

#include <QList>
#include <QString>
#include <QStringList>

/**
 * Writing tags into the records of a storage: the values a user validated
 * replace fields 12 to 14 of every selected record, and when the storage is
 * a selection the same fields reach the storages its records were copied
 * from, each opened once, through the change list.
 */
namespace Catalogue
{

/** The tags of one thumbnail, or those to give to several. */
struct TagValues {
    QStringList categories;
    QStringList keywords;
    QString description;

    /** The values of fields 12 to 14 of record. */
    static TagValues fromRecord(const ThumbRecord &record);
    bool operator==(const TagValues &) const = default;
};

/** The tag fields a command replaces; the others keep what each record holds. */
enum TagField : int { CategoriesField = 1, KeywordsField = 2, DescriptionField = 4, AllTagFields = 7 };

/** Why tags were not applied. */
enum class TagsStatus { Ok, TooManyCategories, TooManyKeywords, DescriptionTooLong, NothingSelected, StorageError };

/** The values as they are stored: sorted lists kept once, every text cleaned. */
TagValues normalizedTags(const TagValues &values);

/** Ok when values fit the limits once normalised. */
TagsStatus checkTags(const TagValues &values);

/** What ApplyTagsToSelection did. */
struct ApplyTagsResult {
    TagsStatus status = TagsStatus::Ok;
    int changed = 0; // records of the grid rewritten
    FileOps::ChangeResult changes; // the replay on the source storages
    QString errorString;
};

/**
 * Gives values, normalised, to the records at indices of grid's storage
 * (visited from the last one down), fields 0 to 11 and 15 untouched, and
 * applies the code-5 change list so that a selection's sources follow
 * (opener opens them). Only the fields named by fields are replaced. The
 * whole command is refused, nothing written, when the values break a limit.
 */
ApplyTagsResult ApplyTagsToSelection(FileOps::ChangeTarget &grid, const QList<int> &indices, const TagValues &values,
                                     FileOps::SourceOpener *opener, FileOps::ChangeHost *host = nullptr,
                                     int fields = AllTagFields);

/** What the tag dialog starts from for a selection (the widget-free part of EditSelectionTags). */
struct TagEditStart {
    bool single = false; // exactly one thumbnail selected: its tags are shown
    int selectedCount = 0;
    QString fileName; // single: the file name part of the image path
    QString folder; // single: its folder, with a final separator
    TagValues values; // single: its tags; several: empty
};

/** The start of the tag dialog for the records at selected of storage, current being the current one. */
TagEditStart EditSelectionStart(const ThumbStorage &storage, const QList<int> &selected, int current);

} // namespace Catalogue
