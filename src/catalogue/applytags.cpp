/*
 * Writes categories, keywords and a description into the selected records of a thumbnail list, and
 * gathers the starting values for the tag editor. The values are normalized and checked against
 * the limits before a record is touched, so a refused set changes nothing. Each record written
 * adds an entry to a change list, which is replayed through FileOps::ApplyChangeList() once the
 * loop is over. The result carries the status, the number of records changed and the outcome of
 * that replay.
 */
#include "catalogue/applytags.h"

#include "thumbs/thumbrecord.h"

#include <QFileInfo>

#include <algorithm>

namespace Catalogue
{

TagValues TagValues::fromRecord(const ThumbRecord &record)
{
    return {splitTags(record.field(ThumbRecord::Categories)), splitTags(record.field(ThumbRecord::Keywords)),
            record.field(ThumbRecord::Description)};
}

TagValues normalizedTags(const TagValues &values)
{
    TagValues result;
    // Each entry is cleaned on its own: a ";" inside an entry read from an
    // old list file must not make two entries out of one.
    for (const QString &entry : values.categories)
        result.categories.append(CleanTagText(entry));
    for (const QString &entry : values.keywords)
        result.keywords.append(CleanTagText(entry));
    // Cleaning can leave an entry empty, so the empty ones are removed only afterwards; they then
    // do not count towards the limits in checkTags().
    result.categories.removeAll(QString());
    result.keywords.removeAll(QString());
    result.categories = sortedTags(result.categories);
    result.keywords = sortedTags(result.keywords);
    result.description = CleanTagText(values.description);
    return result;
}

TagsStatus checkTags(const TagValues &values)
{
    // The limits apply to the values as they would be stored, not as typed. The first limit
    // exceeded decides the status, categories before keywords before description.
    const TagValues stored = normalizedTags(values);
    if (stored.categories.size() > MaxCategories)
        return TagsStatus::TooManyCategories;
    if (stored.keywords.size() > MaxKeywords)
        return TagsStatus::TooManyKeywords;
    if (stored.description.size() > MaxDescriptionLength)
        return TagsStatus::DescriptionTooLong;
    return TagsStatus::Ok;
}

ApplyTagsResult ApplyTagsToSelection(FileOps::ChangeTarget &grid, const QList<int> &indices, const TagValues &values,
                                     FileOps::SourceOpener *opener, FileOps::ChangeHost *host, int fields)
{
    ApplyTagsResult result;
    ThumbStorage &storage = grid.storage();
    result.status = checkTags(values);
    if (result.status != TagsStatus::Ok)
        return result;
    // Sorting comes first because std::unique drops only equal neighbours. With 5 records, the
    // indices 3, 7, 3, -1 are sorted to 7, 3, 3, -1, then cut to 7, 3, -1, and the range test
    // leaves 3.
    QList<int> order = indices;
    std::sort(order.begin(), order.end(), std::greater<int>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    order.erase(std::remove_if(order.begin(), order.end(),
                               [&](int index) { return index < 0 || index >= storage.recordCount(); }),
                order.end());
    if (!storage.isOpen() || order.isEmpty()) {
        result.status = TagsStatus::NothingSelected;
        return result;
    }

    // Normalized in the same way as in checkTags(), so what is written is exactly what was
    // measured.
    const TagValues stored = normalizedTags(values);
    const QString categories = joinTags(stored.categories);
    const QString keywords = joinTags(stored.keywords);
    FileOps::ChangeList list;
    const QString browserFileName = grid.browserFileName();
    for (const int index : std::as_const(order)) {
        ThumbRecord record = storage.record(index);
        // A field whose bit is not set in fields keeps the value the record already has, which
        // lets a selection share new keywords while each record retains its own description.
        if (fields & CategoriesField)
            record.setField(ThumbRecord::Categories, categories);
        if (fields & KeywordsField)
            record.setField(ThumbRecord::Keywords, keywords);
        if (fields & DescriptionField)
            record.setField(ThumbRecord::Description, stored.description);
        // The entry's target is for logs only: the replay takes the values
        // from fields 12 to 14 of the record itself.
        const QString target = record.field(ThumbRecord::Categories) + u';' + record.field(ThumbRecord::Keywords) + u';'
            + record.field(ThumbRecord::Description);
        // A failed write ends the loop, but records already written stay written. The list holds
        // just those, and they are still replayed below.
        if (!storage.setRecord(index, record)) {
            result.status = TagsStatus::StorageError;
            result.errorString = storage.errorString();
            break;
        }
        ++result.changed;
        list.add(browserFileName, index, FileOps::ChangeCode::Tagged, target);
    }
    storage.setModified(true);
    result.changes = FileOps::ApplyChangeList(grid, list, opener, host);
    // A storage error keeps its message even if the replay reports errors too. Errors from the
    // replay alone fill errorString and leave the status at Ok.
    if (result.errorString.isEmpty() && !result.changes.errors.isEmpty())
        result.errorString = result.changes.errors.join(u'\n');
    return result;
}

TagEditStart EditSelectionStart(const ThumbStorage &storage, const QList<int> &selected, int current)
{
    TagEditStart start;
    start.selectedCount = int(selected.size());
    // Values are loaded for exactly one selected record; for none or several, only the count is
    // filled in.
    if (start.selectedCount != 1)
        return start;
    // A current index within range is preferred; otherwise the one selected index is used, and it
    // is checked in turn because it may lie beyond the records.
    const int index = current >= 0 && current < storage.recordCount() ? current : selected.first();
    if (index < 0 || index >= storage.recordCount())
        return start;
    const ThumbRecord record = storage.record(index);
    start.single = true;
    const QFileInfo file(record.imagePath());
    start.fileName = file.fileName();
    start.folder = FileOps::withFinalSeparator(file.path());
    start.values = TagValues::fromRecord(record);
    return start;
}

} // namespace Catalogue
