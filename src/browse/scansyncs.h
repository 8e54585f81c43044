#pragma once

#include "thumbs/thumbmaker.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Browse
{

/**
 * The syncs of the storages a disk scan makes, run on a few threads of
 * their own while the walk goes on: the scan waits for them (waitAll())
 * before it writes the catalogue, so an entry on disk never names a storage
 * whose bytes may still be only in memory. Installed for the thread that
 * constructs it (DeferredStorageSyncs).
 */
class ScanSyncs final : public DeferredStorageSyncs
{
public:
    explicit ScanSyncs(int threads = DefaultThreads);
    ~ScanSyncs() override; // waits for the syncs asked for

    /** Syncs on the disk at once: more keep a slow device's queue full without flooding it. */
    static constexpr int DefaultThreads = 4;

    void syncLater(const QString &path) override;
    /**
     * Waits until every sync asked for so far is done; one line, path + ": "
     * + reason, for each that failed since the last call.
     */
    QStringList waitAll();

private:
    void work();

    const int m_threadCount;
    std::mutex m_mutex;
    std::condition_variable m_queued; // the workers: a path came, or stop
    std::condition_variable m_idle; // waitAll(): the queue ran dry
    std::deque<QString> m_queue;
    int m_busy = 0;
    bool m_stopping = false;
    QStringList m_failures;
    std::vector<std::thread> m_threads; // started with the first sync
};

} // namespace Browse
