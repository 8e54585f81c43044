#pragma once

#include "fileops/changelist.h"
#include "fileops/changetarget.h"

#include <QString>
#include <QStringList>

namespace FileOps
{

/**
 * What the window shows while a change list is applied: the long-work flags
 * and the hourglass for the whole run, a banner above LongUpdateEntries
 * entries, the gauge and the status texts while source storages are
 * replayed. Every call comes on the calling thread; the defaults do nothing.
 */
class ChangeHost
{
public:
    virtual ~ChangeHost() = default;
    /** The run begins: set the busy flags, disable the commands, show the hourglass. */
    virtual void changesStarted(int entries) { Q_UNUSED(entries) }
    /** More than LongUpdateEntries entries: tell the user the update can take a while. */
    virtual void showLongUpdateBanner() { }
    /** The replay on lines of source storages begins. */
    virtual void replayStarted(int lines) { Q_UNUSED(lines) }
    /** The replay reached percent, on the storage file storage. */
    virtual void replayProgress(int percent, const QString &storage)
    {
        Q_UNUSED(percent)
        Q_UNUSED(storage)
    }
    /** The run ended, after an error too: clear the flags, the banner, the gauge and the texts. */
    virtual void changesFinished() { }
    /** A re-made tag record found no place in a source storage. */
    virtual void beep() { }
};

/** Above this many entries the user is told that the update can take a minute or two. */
inline constexpr int LongUpdateEntries = 100;

/** What applying a change list did. */
struct ChangeResult {
    int applied = 0; // entries whose record was found in the grid
    int skipped = 0; // entries whose record was not there
    int replayed = 0; // replay lines whose record was found in its source storage
    int replaySkipped = 0; // replay lines whose record or storage was not found
    QStringList unopenedSources; // source storages that could not be opened; their lines were skipped
    QStringList errors; // storages that refused a change, or failed to save
};

/**
 * Applies list to the storage of grid, and, when grid shows a selection,
 * replays the same changes on the storage files its records were copied
 * from (field 15), each opened once through opener. In the grid a record is
 * found by its whole line as it was when the command ran; in a source
 * storage by its image path alone, compared exactly. Deleted and moved
 * files lose their record and thumbnail, rewritten and renamed files get a
 * fresh thumbnail carrying their tags and origin (fields 12 to 15), copied
 * and moved files flag their destination folder, and edited tags are
 * written into the source's record from fields 12 to 14 of the changed one.
 * An entry whose record is not found is skipped.
 *
 * The removals run from the last record to the first and the layout is
 * computed once at the end, so the time an entry takes does not grow with
 * the storage's size.
 */
ChangeResult ApplyChangeList(ChangeTarget &grid, const ChangeList &list, SourceOpener *opener = nullptr,
                             ChangeHost *host = nullptr);

/**
 * Applies one entry to target as the change list does, record being the
 * record's line as it was when the entry was made: found by its whole line,
 * or with replay by its image path. True when the record was found.
 */
bool ApplyOneChange(ChangeTarget &target, const ChangeEntry &entry, const QString &record, bool replay);

/**
 * Writes the change marker into folder when it exists, takes new files and
 * has no marker yet: one line, the date and time in the system's short
 * format. The folder's storage is then brought up to date at its next
 * opening, automatic update or not. True when a marker is there afterwards.
 */
bool CreateChangeMarker(const QString &folder);

} // namespace FileOps
