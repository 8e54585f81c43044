/*
 * Cleans, splits, compares and sorts tag entries, and keeps the two known lists along with their
 * files. Two separate tests are at work: sameTag decides whether entries are equal, tagLess
 * decides where they stand. KnownTags pairs each list with a base copy: load() sets both, edits
 * touch the list alone, and save() merges file, base and list before setting both again. An edit
 * that also changed the base would hide itself from the next merge.
 */
#include "catalogue/tagrules.h"

#include "util/mergedlines.h"
#include "util/textlines.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>

namespace Catalogue
{

const QString KnownTags::CategoriesFileName = QStringLiteral("CData.Dat");
const QString KnownTags::KeywordsFileName = QStringLiteral("KWData.Dat");

namespace
{

// With keepSemicolons false "a|b;c" becomes "a b.c", with true "a b;c".
QString cleaned(QString text, bool keepSemicolons)
{
    text.replace(u'|', u' ');
    if (!keepSemicolons)
        text.replace(u';', u'.');
    text.replace(u'\t', u' ');
    // A line break is one space, whichever convention typed it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Lone CR and LF are handled after the pair; done first, they would turn one CR LF into two
    // spaces.
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// One collator per thread, built on that thread's first call, so no QCollator is shared between
// threads.
QCollator &tagCollator()
{
    thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

bool tagLess(const QString &a, const QString &b)
{
    return tagCollator().compare(a, b) < 0;
}

// The binary search needs a list already in tagLess order. An entry that compares equal to others
// goes after them: "Garden" put into {"Art", "Sea"} lands at 1.
void insertSorted(QStringList *list, const QString &entry, int *index)
{
    const auto at = std::upper_bound(list->begin(), list->end(), entry, tagLess);
    // The position is taken before the insertion, which may invalidate the iterator.
    const int position = int(at - list->begin());
    list->insert(position, entry);
    if (index)
        *index = position;
}

} // namespace

QString CleanTagText(const QString &text)
{
    return cleaned(text, false);
}

QString cleanTagList(const QString &joined)
{
    return cleaned(joined, true);
}

QString joinTags(const QStringList &entries)
{
    return entries.join(u';');
}

QStringList splitTags(const QString &field)
{
    // Without this test split() would return one empty entry for an empty field.
    if (field.isEmpty())
        return {};
    return field.split(u';');
}

bool sameTag(const QString &a, const QString &b)
{
    const QLocale locale;
    return locale.toUpper(a) == locale.toUpper(b);
}

// Duplicates are dropped before sorting, so input order decides which spelling stays: {"sea",
// "Art", "SEA"} gives {"Art", "sea"}.
QStringList sortedTags(const QStringList &entries)
{
    QStringList result;
    for (const QString &entry : entries) {
        if (std::none_of(result.cbegin(), result.cend(), [&](const QString &kept) { return sameTag(kept, entry); }))
            result.append(entry);
    }
    std::stable_sort(result.begin(), result.end(), tagLess);
    return result;
}

AssignStatus assignTag(QStringList *assigned, const QString &entry, TagKind kind)
{
    // The limit is tested first: a list already holding 4 categories answers LimitReached even for
    // an empty or already held entry.
    if (assigned->size() >= maxAssigned(kind))
        return AssignStatus::LimitReached;
    if (entry.isEmpty())
        return AssignStatus::Empty;
    if (std::any_of(assigned->cbegin(), assigned->cend(), [&](const QString &held) { return sameTag(held, entry); }))
        return AssignStatus::AlreadyAssigned;
    *assigned = sortedTags(*assigned);
    // insertSorted() relies on the sort just done.
    insertSorted(assigned, entry, nullptr);
    return AssignStatus::Added;
}

QStringList limitMessageKeys(TagKind kind)
{
    if (kind == TagKind::Category)
        return {QStringLiteral("NumberCategoriesOutOfLimit"), QStringLiteral("CannotAssignMoreThan4Categories")};
    return {QStringLiteral("NumberKeywordsOutOfLimit"), QStringLiteral("CannotAssignMoreThan10Keywords")};
}

void KnownTags::setList(TagKind kind, const QStringList &lines)
{
    QStringList sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), tagLess);
    listRef(kind) = sorted;
}

EntryStatus KnownTags::check(TagKind kind, const QString &name) const
{
    if (name.isEmpty())
        return EntryStatus::Empty;
    // A ";" inside a name would make splitTags() read one entry back as two.
    if (name.contains(u'|') || name.contains(u';'))
        return EntryStatus::ForbiddenCharacter;
    if (indexOf(kind, name) >= 0)
        return EntryStatus::AlreadyExists;
    return EntryStatus::Ok;
}

EntryStatus KnownTags::add(TagKind kind, const QString &name, int *index)
{
    const EntryStatus status = check(kind, name);
    if (status == EntryStatus::Ok)
        insertSorted(&listRef(kind), name, index);
    return status;
}

bool KnownTags::removeAt(TagKind kind, int index)
{
    QStringList &entries = listRef(kind);
    if (index < 0 || index >= entries.size())
        return false;
    entries.removeAt(index);
    return true;
}

// A linear scan, because the lists are ordered by the collator and not by the upper-cased text
// compared here.
int KnownTags::indexOf(TagKind kind, const QString &name) const
{
    const QStringList &entries = list(kind);
    for (int i = 0; i < entries.size(); ++i) {
        if (sameTag(entries.at(i), name))
            return i;
    }
    return -1;
}

void KnownTags::load(const QString &dataFolder)
{
    const QDir folder(dataFolder);
    for (const TagKind kind : {TagKind::Category, TagKind::Keyword}) {
        QFile file(folder.filePath(kind == TagKind::Category ? CategoriesFileName : KeywordsFileName));
        setList(kind, file.open(QIODevice::ReadOnly) ? TextLines::splitLines(file.readAll()) : QStringList());
        (kind == TagKind::Category ? m_categoryBase : m_keywordBase) = list(kind);
    }
}

bool KnownTags::save(const QString &dataFolder, QString *errorString)
{
    if (!QDir().mkpath(dataFolder)) {
        if (errorString)
            *errorString = QStringLiteral("Cannot create the data folder %1").arg(QDir::toNativeSeparators(dataFolder));
        return false;
    }
    const QDir folder(dataFolder);
    bool ok = true;
    for (const TagKind kind : {TagKind::Category, TagKind::Keyword}) {
        const QString path = folder.filePath(kind == TagKind::Category ? CategoriesFileName : KeywordsFileName);
        QStringList &base = kind == TagKind::Category ? m_categoryBase : m_keywordBase;
        QStringList merged;
        // A failure does not stop the loop, so the other list is still written; errorString keeps
        // the first reason. The failed list keeps its old base, and the next save() merges the
        // same edits again.
        if (!MergedLines::save(path, base, list(kind), &merged, ok ? errorString : nullptr)) {
            ok = false;
            continue;
        }
        setList(kind, merged);
        // Copied after setList() so that the base has the sorted order too.
        base = list(kind);
    }
    return ok;
}

QStringList KnownTags::messageKeys(EntryStatus status)
{
    switch (status) {
    case EntryStatus::ForbiddenCharacter:
        return {QStringLiteral("TextCannotContain"), QStringLiteral("CharsNotAllowed"),
                QStringLiteral("OperationCancelled")};
    case EntryStatus::AlreadyExists:
        return {QStringLiteral("ElementAlreadyExist")};
    case EntryStatus::Ok:
    case EntryStatus::Empty:
    case EntryStatus::NotFound:
        break;
    }
    return {};
}

} // namespace Catalogue
