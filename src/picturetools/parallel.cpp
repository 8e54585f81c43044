#include "picturetools/parallel.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace PictureTools
{

namespace
{

std::atomic<int> configuredThreads{0};

// The picture operations' own pool: threads are started once and reused, so
// that an operation split into many short rounds (a filter reports progress
// after every few rows) pays nothing per round for starting threads.
QThreadPool &pool()
{
    static QThreadPool *instance = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *instance;
}

} // namespace

int threadCount()
{
    const int configured = configuredThreads.load();
    return configured > 0 ? configured : std::max(1, QThread::idealThreadCount());
}

void setThreadCount(int threads)
{
    configuredThreads.store(std::max(0, threads));
}

void forEachRowBand(int rows, const std::function<void(int first, int last)> &work)
{
    if (rows <= 0)
        return;
    const int threads = std::min({threadCount(), rows, pool().maxThreadCount() + 1});
    if (threads <= 1) {
        work(0, rows);
        return;
    }
    // Small bands keep the threads evenly busy.
    const int band = std::max(1, rows / (threads * 4));
    std::atomic<int> nextRow{0};
    auto run = [&] {
        for (;;) {
            const int first = nextRow.fetch_add(band);
            if (first >= rows)
                return;
            work(first, std::min(rows, first + band));
        }
    };
    QSemaphore finished;
    for (int i = 1; i < threads; ++i) {
        pool().start([&] {
            run();
            finished.release();
        });
    }
    run();
    finished.acquire(threads - 1);
}

} // namespace PictureTools
