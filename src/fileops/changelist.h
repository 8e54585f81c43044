#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace FileOps
{

/** What happened to the image file of one thumbnail. The numbers are those of the change entries' text form. */
enum class ChangeCode : int {
    Deleted = 0, // the record and its thumbnail go
    Moved = 1, // the record goes; the destination folder gets the change marker
    Rewritten = 2, // the thumbnail is made again from the file
    Renamed = 3, // the thumbnail is made again from the new path
    Copied = 4, // nothing here; the destination folder gets the change marker
    Tagged = 5, // the tags were edited; replayed on the storage the record came from
};

/**
 * One change: the storage file of the grid it was made for, the index of the
 * record there when it was made, what happened, and a target (a folder path
 * ending in "/", a full file path, a tag triple or empty, as the code wants).
 */
struct ChangeEntry {
    QString storageFile;
    int index = -1;
    ChangeCode code = ChangeCode::Deleted;
    QString target;

    /** "storage|index|code|target", the form a log or the command-line tool shows. */
    QString toLine() const;
    bool operator==(const ChangeEntry &) const = default;
};

/**
 * The changes one command made to the files of a grid, applied together by
 * ApplyChangeList(). Each command clears the list before it fills it; an
 * entry equal to one already held is ignored.
 */
class ChangeList
{
public:
    void clear();
    /** False (and nothing added) when an equal entry is already held. */
    bool add(const ChangeEntry &entry);
    bool add(const QString &storageFile, int index, ChangeCode code, const QString &target);
    /** Removes the entries for which drop returns true. */
    template <typename Predicate>
    void removeIf(Predicate drop)
    {
        QList<ChangeEntry> kept;
        for (const ChangeEntry &entry : std::as_const(m_entries)) {
            if (drop(entry))
                m_keys.remove(entry.toLine());
            else
                kept.append(entry);
        }
        m_entries = kept;
    }

    const QList<ChangeEntry> &entries() const { return m_entries; }
    const ChangeEntry &at(int k) const { return m_entries.at(k); }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<ChangeEntry> m_entries;
    QSet<QString> m_keys;
};

/** A folder path with exactly one final "/"; an empty path stays empty. */
QString withFinalSeparator(const QString &folder);

} // namespace FileOps
