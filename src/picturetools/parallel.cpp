#include "picturetools/parallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace PictureTools
{

namespace
{
std::atomic<int> configuredThreads{0};
}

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
    // Small bands keep the threads evenly busy; a band still spans enough
    // pixels that handing it out costs nothing noticeable.
    const int threads = std::min(threadCount(), std::max(1, rows / 8));
    if (threads <= 1) {
        work(0, rows);
        return;
    }
    const int band = std::max(1, rows / (threads * 8));
    std::atomic<int> nextRow{0};
    auto run = [&] {
        for (;;) {
            const int first = nextRow.fetch_add(band);
            if (first >= rows)
                return;
            work(first, std::min(rows, first + band));
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads - 1));
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(run);
    run();
    for (std::thread &thread : pool)
        thread.join();
}

} // namespace PictureTools
