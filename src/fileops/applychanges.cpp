#include "fileops/applychanges.h"

#include "browse/folderplacement.h"
#include "thumbs/thumbrecord.h"
#include "util/kovexfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QMap>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcChanges, "vistello.fileops.changes")

namespace FileOps
{
namespace
{

/** One change to carry out on one target: the entry, the record as it was, where it was found. */
struct Step {
    const ChangeEntry *entry = nullptr;
    QString line; // the record line the entry was made for (copy k)
    ThumbRecord record; // the same, read into its fields
    int found = -1; // its index in the target before any step ran; -1 when not there
    bool removed = false;
    QStringList userFields; // fields 12 to 15 of the found record, for a thumbnail made again
};

/**
 * The target's records looked up by whole line or by image path. The keys
 * wanted are gathered first and found in one pass over the records, so that
 * only they are held however large the storage; the first record of a key
 * wins.
 */
class RecordIndex
{
public:
    RecordIndex(const ThumbStorage &storage, bool byPath) : m_storage(storage), m_byPath(byPath) { }

    /** True when the record at hint (the index the key was taken at) still has the key. */
    bool matchesAt(const QString &key, int hint) const
    {
        return hint >= 0 && hint < m_storage.recordCount() && keyOf(hint) == key;
    }

    void want(const QString &key)
    {
        m_first.insert(key, -1);
        m_paths.insert(pathOf(key));
    }

    void findWanted()
    {
        qsizetype unfound = m_first.size();
        for (int i = 0; unfound > 0 && i < m_storage.recordCount(); ++i) {
            // The image path sorts out nearly every record before a whole line is read.
            if (!m_paths.contains(m_storage.recordField(i, ThumbRecord::ImagePath)))
                continue;
            const auto found = m_first.find(keyOf(i));
            if (found != m_first.end() && *found < 0) {
                *found = i;
                --unfound;
            }
        }
    }

    /** The first record of a wanted key after findWanted(); -1 when none. */
    int first(const QString &key) const { return m_first.value(key, -1); }

private:
    /** The whole line, or its image path (the text before the first separator). */
    QString keyOf(int index) const
    {
        return m_byPath ? m_storage.recordField(index, ThumbRecord::ImagePath) : m_storage.recordLine(index);
    }

    QString pathOf(const QString &key) const
    {
        const qsizetype end = m_byPath ? -1 : key.indexOf(ThumbRecord::Separator);
        return end < 0 ? key : key.left(end);
    }

    const ThumbStorage &m_storage;
    const bool m_byPath;
    QHash<QString, int> m_first;
    QSet<QString> m_paths;
};

bool marksTarget(ChangeCode code)
{
    return code == ChangeCode::Moved || code == ChangeCode::Copied;
}

bool remakes(ChangeCode code)
{
    return code == ChangeCode::Rewritten || code == ChangeCode::Renamed;
}

/**
 * Carries the steps out on target. Every record is found before anything
 * changes; removals then run from the highest index down, so that each
 * found index stays right (they are carried out together, in one pass
 * over the records), and thumbnails made again are added afterwards
 * in entry order.
 */
void runSteps(ChangeTarget &target, QList<Step> &steps, bool replay, ChangeResult &result, ChangeHost *host)
{
    ThumbStorage &storage = target.storage();
    RecordIndex index(storage, replay);
    const auto keyOf = [replay](const Step &step) { return replay ? step.record.imagePath() : step.line; };
    const auto hintOf = [replay](const Step &step) { return replay ? -1 : step.entry->index; };
    for (const Step &step : std::as_const(steps)) {
        if (!step.record.imagePath().isEmpty() && !index.matchesAt(keyOf(step), hintOf(step)))
            index.want(keyOf(step));
    }
    index.findWanted();
    QSet<int> taken;
    for (Step &step : steps) {
        if (step.record.imagePath().isEmpty())
            continue;
        const QString key = keyOf(step);
        const int hint = hintOf(step);
        const int found = index.matchesAt(key, hint) ? hint : index.first(key);
        // Two entries for one record: the first one acts.
        if (found < 0 || taken.contains(found))
            continue;
        taken.insert(found);
        step.found = found;
    }

    QList<Step *> order;
    for (Step &step : steps) {
        if (step.found >= 0)
            order.append(&step);
    }
    std::sort(order.begin(), order.end(), [](const Step *a, const Step *b) { return a->found > b->found; });

    QList<Step *> doomed; // highest index first
    for (Step *step : std::as_const(order)) {
        const ChangeCode code = step->entry->code;
        if (code == ChangeCode::Tagged) {
            if (!replay)
                continue;
            // The tags come from the changed record's own fields: the entry's
            // target joins lists that hold ";" themselves.
            ThumbRecord changed = storage.record(step->found);
            for (int field = ThumbRecord::Categories; field <= ThumbRecord::Description; ++field)
                changed.setField(field, step->record.field(field));
            if (!storage.setRecord(step->found, changed)) {
                result.errors.append(storage.path() + QStringLiteral(": ") + storage.errorString());
                if (host)
                    host->beep();
            }
            continue;
        }
        if (code == ChangeCode::Copied)
            continue;
        if (remakes(code))
            step->userFields = storage.record(step->found)
                                   .toLine()
                                   .split(ThumbRecord::Separator)
                                   .mid(ThumbRecord::Categories, ThumbMaker::UserFieldCount);
        doomed.append(step);
    }
    // The removals go together: one pass over the records, not one each.
    if (!doomed.isEmpty()) {
        QList<int> indices;
        indices.reserve(doomed.size());
        for (const Step *step : std::as_const(doomed))
            indices.append(step->found);
        QList<int> kept;
        QStringList reasons;
        static_cast<void>(target.deleteThumbnails(indices, &kept, &reasons));
        const QSet<int> stayed(kept.begin(), kept.end());
        for (Step *step : std::as_const(doomed))
            step->removed = !stayed.contains(step->found);
        for (const QString &reason : std::as_const(reasons))
            result.errors.append(storage.path() + QStringLiteral(": ") + reason);
    }

    for (Step &step : steps) {
        if (step.found < 0) {
            ++(replay ? result.replaySkipped : result.skipped);
            continue;
        }
        ++(replay ? result.replayed : result.applied);
        const ChangeCode code = step.entry->code;
        if (remakes(code) && step.removed && !step.entry->target.isEmpty()) {
            QStringList fields = step.userFields;
            while (fields.size() < ThumbMaker::UserFieldCount)
                fields.append(QString());
            if (!target.addFileThumbnail(step.entry->target, fields))
                result.errors.append(storage.path() + QStringLiteral(": cannot add ") + step.entry->target);
        }
        if (marksTarget(code) && !step.entry->target.isEmpty())
            CreateChangeMarker(step.entry->target);
    }
}

/** Calls changesFinished() however the run ends. */
class FinishGuard
{
public:
    explicit FinishGuard(ChangeHost *host) : m_host(host) { }
    ~FinishGuard()
    {
        if (m_host)
            m_host->changesFinished();
    }
    FinishGuard(const FinishGuard &) = delete;
    FinishGuard &operator=(const FinishGuard &) = delete;

private:
    ChangeHost *m_host;
};

} // namespace

ChangeResult ApplyChangeList(ChangeTarget &grid, const ChangeList &list, SourceOpener *opener, ChangeHost *host)
{
    ChangeResult result;
    ThumbStorage &storage = grid.storage();
    if (!storage.isOpen() || list.isEmpty())
        return result;

    if (host)
        host->changesStarted(list.size());
    const FinishGuard finish(host);
    if (host && list.size() > LongUpdateEntries)
        host->showLongUpdateBanner();

    // The records as they were, and the replay lines grouped by source storage
    // so that each source is opened once.
    const QString browserFileName = grid.browserFileName();
    const bool selection = storage.isSelectionStorage();
    QList<Step> steps;
    steps.reserve(list.size());
    QMap<QString, QList<Step>> replay;
    int replayLines = 0;
    for (const ChangeEntry &entry : list.entries()) {
        Step step;
        step.entry = &entry;
        step.line = storage.recordLine(entry.index);
        step.record = ThumbRecord::fromLine(step.line);
        if ((entry.code == ChangeCode::Deleted || entry.code == ChangeCode::Moved) && grid.isSelected(entry.index))
            grid.setSelected(entry.index, false);
        const QString source = step.record.field(ThumbRecord::SourceStorage);
        if (selection && !source.isEmpty() && source != browserFileName) {
            replay[source].append(step);
            ++replayLines;
        }
        steps.append(step);
    }

    grid.beginChanges();
    runSteps(grid, steps, false, result, host);

    if (replayLines > 0 && opener) {
        if (host)
            host->replayStarted(replayLines);
        int done = 0;
        for (auto it = replay.begin(); it != replay.end(); ++it) {
            if (host)
                host->replayProgress(int(std::nearbyint(100.0 / replayLines * done)), it.key());
            done += int(it.value().size());
            ChangeTarget *source = opener->open(it.key());
            if (!source) {
                qCInfo(lcChanges) << "cannot open" << it.key() << "to replay changes:" << opener->errorString();
                result.unopenedSources.append(it.key());
                result.replaySkipped += int(it.value().size());
                continue;
            }
            source->beginChanges();
            runSteps(*source, it.value(), true, result, host);
            source->endChanges();
            if (!opener->finish())
                result.errors.append(it.key() + QStringLiteral(": ") + opener->errorString());
        }
    }

    storage.setModified(true);
    grid.endChanges();
    return result;
}

bool ApplyOneChange(ChangeTarget &target, const ChangeEntry &entry, const QString &record, bool replay)
{
    ChangeResult result;
    QList<Step> steps{Step{&entry, record, ThumbRecord::fromLine(record), -1, false, {}}};
    target.beginChanges();
    runSteps(target, steps, replay, result, nullptr);
    target.endChanges();
    return replay ? result.replayed == 1 : result.applied == 1;
}

bool CreateChangeMarker(const QString &folder)
{
    const QString normalised = withFinalSeparator(folder);
    if (normalised.isEmpty() || !QFileInfo(normalised).isDir())
        return false;
    const QString marker = normalised + Browse::ChangeMarkerName;
    if (QFileInfo::exists(marker))
        return true;
    if (!KovexFiles::IsDirWritable(normalised))
        return false;
    QSaveFile file(marker);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString line = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    file.write(line.toUtf8() + "\r\n");
    return file.commit();
}

} // namespace FileOps
