/*
 * Syncs queued files on worker threads; one mutex guards the queue, the busy count and the failure
 * lines. A path stays outstanding from its queueing until its result is recorded, and waitAll()
 * and the destructor wait for that.
 */
#include "browse/scansyncs.h"

#include "platform/filesync.h"

namespace Browse
{

ScanSyncs::ScanSyncs(int threads) : m_threadCount(threads < 1 ? 1 : threads)
{
}

ScanSyncs::~ScanSyncs()
{
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void ScanSyncs::syncLater(const QString &path)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(path);
        if (m_threads.empty()) {
            for (int i = 0; i < m_threadCount; ++i)
                m_threads.emplace_back([this] { work(); });
        }
    }
    m_queued.notify_one();
}

QStringList ScanSyncs::waitAll()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
    QStringList failures;
    // The swap leaves the member empty, so each failure is handed out once.
    failures.swap(m_failures);
    return failures;
}

void ScanSyncs::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // A stop alone does not end a worker: paths still queued are synced first.
        if (m_queue.empty())
            return; // stopping
        const QString path = m_queue.front();
        m_queue.pop_front();
        // Counted before the unlock: with the last path taken, an empty queue alone would end a
        // wait during its sync.
        ++m_busy;
        lock.unlock();
        QString reason;
        const bool synced = Platform::syncFile(path, &reason);
        lock.lock();
        --m_busy;
        if (!synced)
            m_failures.append(path + QStringLiteral(": ") + reason);
        if (m_queue.empty() && m_busy == 0)
            m_idle.notify_all();
    }
}

} // namespace Browse
