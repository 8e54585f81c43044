#include "search/searchrun.h"

#include "platform/volumes.h"
#include "thumbs/thumbstorage.h"
#include "util/pathparts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Search
{

const QString SearchResultFile::FileName = QStringLiteral("TempSearchResult.lts");

namespace
{

/** How far ahead of the caller the workers may read, in storages per worker. */
constexpr int lookAheadPerThread = 4;

struct Match {
    int index;
    bool diskPresent;
};

/** What a worker found in one storage. */
struct Slot {
    enum class State { Waiting, Done };
    State state = State::Waiting;
    enum class Outcome { Read, Missing, Skipped, InPlace };
    Outcome outcome = Outcome::Read;
    std::unique_ptr<ThumbStorage> storage; // kept open only when it has matches
    std::vector<Match> matches;
    qint64 openRecords = 0; // the records of storage, counted against the open-record limit
    qint64 read = 0;
    QString error;
};

/**
 * Whether the disk of a record is in its drive: the serial of field 11
 * against the volume that now holds the image's folder (or its nearest
 * existing parent: a deleted folder on a present disk is still that disk).
 */
class PresenceTest
{
public:
    bool diskPresent(const QString &imagePath, QStringView serialField)
    {
        const QString folder = PathParts::folderPart(imagePath);
        auto found = m_serials.constFind(folder);
        if (found == m_serials.cend())
            found = m_serials.insert(folder, currentSerial(folder));
        return !found->isEmpty() && serialField.compare(*found, Qt::CaseInsensitive) == 0;
    }

private:
    static QString currentSerial(const QString &folder)
    {
        QString path = QDir::cleanPath(folder);
        const Platform::VolumeTable &table = Platform::volumeTable();
        while (!path.isEmpty()) {
            const Platform::VolumeInfo volume = table.volumeFor(path);
            if (volume.isValid())
                return volume.serial.toUpper();
            const QString parent = QFileInfo(path).path();
            if (parent == path)
                break;
            path = parent;
        }
        return QString();
    }

    QHash<QString, QString> m_serials;
};

/** Tests every record of storage; stops early when cancelled or when limit matches are found. */
void scanRecords(const ThumbStorage &storage, const RecordMatcher &matcher, PresenceTest &presence, int limit,
                 const std::atomic<bool> &cancelled, Slot &slot)
{
    // One line at a time: a storage of a million records is never held as a list of strings.
    const int count = storage.recordCount();
    for (int i = 0; i < count; ++i) {
        if ((i & 1023) == 1023 && cancelled.load(std::memory_order_relaxed))
            break;
        ++slot.read;
        const QString line = storage.recordLine(i);
        if (!matcher.matches(line))
            continue;
        const ThumbRecord record = ThumbRecord::fromLine(line);
        const bool present = presence.diskPresent(record.imagePath(), record.field(ThumbRecord::VolumeSerial));
        // A record of a disk that is in its drive whose image was deleted is no result.
        if (present && !QFileInfo::exists(record.imagePath()))
            continue;
        slot.matches.push_back({i, present});
        if (int(slot.matches.size()) >= limit)
            break;
    }
}

} // namespace

SearchRun::SearchRun(const SearchCriteria &criteria, const QStringList &storages)
    : m_criteria(criteria), m_storages(storages)
{
}

SearchOutcome SearchRun::run()
{
    SearchOutcome outcome;
    const int total = int(m_storages.size());
    outcome.storagesTotal = total;
    if (total == 0)
        return outcome;

    std::vector<Slot> pending(static_cast<size_t>(total));
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> cancelled{false};
    int next = 0; // the next storage a worker takes
    int consumed = 0; // storages the caller has finished with
    qint64 openRecords = 0; // records of the storages the workers hold open
    const int threadCount = std::clamp(m_threads > 0 ? m_threads : QThread::idealThreadCount(), 1, total);
    const int window = threadCount * lookAheadPerThread;

    auto work = [&]() {
        const RecordMatcher matcher(m_criteria);
        PresenceTest presence;
        for (;;) {
            int k;
            {
                std::unique_lock lock(mutex);
                // The storage the caller needs next is taken whatever is open.
                changed.wait(lock, [&] {
                    return cancelled || next >= total
                        || (next < consumed + window && (next == consumed || openRecords < m_openRecordLimit));
                });
                if (cancelled || next >= total)
                    return;
                k = next++;
            }
            Slot &slot = pending[size_t(k)];
            const QString &path = m_storages.at(k);
            if (m_open.contains(path)) {
                slot.outcome = Slot::Outcome::InPlace;
            } else {
                // A large storage is read as the grid browses it: its record
                // lines stay in the file, and only what is reached is checked.
                const auto check = QFileInfo(path).size() >= ThumbStorage::CheckOnTouchFrom
                    ? ThumbStorage::Check::OnTouch
                    : ThumbStorage::Check::AtOpen;
                auto storage = std::make_unique<ThumbStorage>();
                if (!storage->open(path, ThumbStorage::OpenMode::ReadOnly, check)) {
                    slot.outcome = storage->errorKind() == ThumbStorage::ErrorKind::NotFound ? Slot::Outcome::Missing
                                                                                             : Slot::Outcome::Skipped;
                    slot.error = storage->errorString();
                } else {
                    {
                        std::lock_guard lock(mutex);
                        slot.openRecords = storage->recordCount();
                        openRecords += slot.openRecords;
                    }
                    scanRecords(*storage, matcher, presence, m_limit, cancelled, slot);
                    if (slot.matches.empty())
                        static_cast<void>(storage->close());
                    else
                        slot.storage = std::move(storage);
                }
            }
            {
                std::lock_guard lock(mutex);
                if (!slot.storage) {
                    openRecords -= slot.openRecords;
                    slot.openRecords = 0;
                }
                slot.state = Slot::State::Done;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(size_t(threadCount));
    for (int i = 0; i < threadCount; ++i)
        workers.emplace_back(work);

    const auto report = [&](const QString &current) {
        outcome.currentStorage = current;
        return !progress || progress(outcome);
    };
    std::optional<RecordMatcher> callerMatcher;
    PresenceTest callerPresence;
    for (int k = 0; k < total && !cancelled; ++k) {
        Slot &slot = pending[size_t(k)];
        {
            std::unique_lock lock(mutex);
            while (slot.state != Slot::State::Done) {
                if (changed.wait_for(lock, std::chrono::milliseconds(100)) == std::cv_status::timeout) {
                    lock.unlock();
                    const bool goOn = report(m_storages.at(k));
                    lock.lock();
                    if (!goOn) {
                        outcome.stopped = true;
                        cancelled = true;
                        break;
                    }
                }
            }
        }
        if (cancelled)
            break;
        const ThumbStorage *source = slot.storage.get();
        if (slot.outcome == Slot::Outcome::InPlace) {
            if (!callerMatcher)
                callerMatcher.emplace(m_criteria);
            source = m_open.value(m_storages.at(k));
            scanRecords(*source, *callerMatcher, callerPresence, m_limit, cancelled, slot);
        }
        outcome.recordsRead += slot.read;
        if (slot.outcome == Slot::Outcome::Missing)
            ++outcome.storagesMissing;
        if (slot.outcome == Slot::Outcome::Skipped) {
            ++outcome.storagesSkipped;
            outcome.skipped.append(m_storages.at(k) + QStringLiteral(": ") + slot.error);
        }
        for (const Match &match : slot.matches) {
            const SearchHit hit{source, match.index, match.diskPresent};
            if (result && !result(hit))
                continue;
            if (++outcome.results >= m_limit) {
                outcome.limitReached = true;
                break;
            }
        }
        if (slot.storage)
            static_cast<void>(slot.storage->close());
        slot.storage.reset();
        slot.matches = {};
        outcome.storagesDone = k + 1;
        {
            std::lock_guard lock(mutex);
            openRecords -= slot.openRecords;
            consumed = k + 1;
            if (outcome.limitReached)
                cancelled = true;
        }
        changed.notify_all();
        if (outcome.limitReached)
            break;
        if (!report(k + 1 < total ? m_storages.at(k + 1) : QString())) {
            outcome.stopped = true;
            break;
        }
    }
    {
        std::lock_guard lock(mutex);
        cancelled = true;
    }
    changed.notify_all();
    for (std::thread &worker : workers)
        worker.join();
    outcome.currentStorage.clear();
    return outcome;
}

SearchResultFile::SearchResultFile() : m_storage(std::make_unique<ThumbStorage>())
{
}

SearchResultFile::~SearchResultFile()
{
    if (m_storage->isOpen()) {
        static_cast<void>(m_storage->close());
        QFile::remove(m_sidePath);
    }
}

bool SearchResultFile::create(const QString &path, int thumbSizeCreation, bool thumb256Colors)
{
    m_path = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(m_path);
    // The side file is a selection too (the kind goes by the extension).
    m_sidePath = info.absolutePath() + QStringLiteral("/~") + info.completeBaseName() + QStringLiteral(".lts");
    if (!m_storage->createUserStorage(m_sidePath, thumbSizeCreation, thumb256Colors)) {
        m_error = m_storage->errorString();
        return false;
    }
    return true;
}

bool SearchResultFile::add(const SearchHit &hit)
{
    if (!m_storage->isOpen() || !hit.source)
        return false;
    int index = -1;
    if (!m_storage->copyThumbnailFrom(*hit.source, hit.index, -1, &index)) {
        m_error = m_storage->errorString();
        return false;
    }
    // A record found in a selection (an earlier result) keeps the storage it
    // first came from, so that changes to its file still reach that storage.
    const QString origin = hit.source->record(hit.index).field(ThumbRecord::SourceStorage);
    if (hit.source->kind() == StorageKind::Selection && !origin.isEmpty()) {
        ThumbRecord record = m_storage->record(index);
        record.setField(ThumbRecord::SourceStorage, origin);
        if (!m_storage->setRecord(index, record)) {
            m_error = m_storage->errorString();
            return false;
        }
    }
    return true;
}

int SearchResultFile::count() const
{
    return m_storage->recordCount();
}

bool SearchResultFile::finish()
{
    if (!m_storage->close()) {
        m_error = m_storage->errorString();
        QFile::remove(m_sidePath);
        return false;
    }
    // rename() replaces the old result at once; a reader never sees no file.
    if (std::rename(QFile::encodeName(m_sidePath).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_error = tr("impossible de remplacer %1").arg(m_path);
        QFile::remove(m_sidePath);
        return false;
    }
    return true;
}

} // namespace Search
