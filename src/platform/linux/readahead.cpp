#include "platform/readahead.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Platform
{

namespace
{

// posix_fadvise(WILLNEED) hands the reads to the disk and returns; the
// system allocates the pages and queues the reads in the caller's time,
// which is why that caller is a thread of ours and not the window's. Each
// piece is then read here too: the system marks pages where its own
// read-ahead of a sequential reader goes on, and the first reader to reach
// a mark does that read-ahead in its time, even a reader that asked for
// none; reading first, this thread meets the marks before the reader it
// serves. A long range is asked for in pieces, so that a newer request
// replaces the rest of an older one soon.
constexpr qint64 PieceBytes = 1024 * 1024;
// Ranges closer than this are asked for as one, the gap with them: a few
// sectors more read cost less than another round through the system.
constexpr qint64 JoinGap = 16 * 1024;

// Shared by the object and its thread, so that the object goes at once and
// the thread, perhaps inside a system call, finishes on its own.
struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<FileReadAhead::Range> queue;
    bool busy = false; // a piece is being asked for
    bool stop = false;
    std::atomic<qint64> requested{0};
    int fd = -1;
};

void serve(std::shared_ptr<State> state)
{
    std::vector<char> scratch(static_cast<size_t>(PieceBytes));
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->stop || !state->queue.empty(); });
        if (state->stop)
            break;
        FileReadAhead::Range range = state->queue.front();
        state->queue.pop_front();
        const qint64 length = std::min(range.length, PieceBytes);
        if (range.length > length)
            state->queue.push_front({range.offset + length, range.length - length});
        state->busy = true;
        lock.unlock();
        ::posix_fadvise(state->fd, off_t(range.offset), off_t(length), POSIX_FADV_WILLNEED);
        state->requested.fetch_add(length, std::memory_order_relaxed);
        for (qint64 done = 0; done < length;) {
            const ssize_t n = ::pread(state->fd, scratch.data(), size_t(length - done), off_t(range.offset + done));
            if (n <= 0 && !(n < 0 && errno == EINTR))
                break;
            done += std::max<ssize_t>(n, 0);
        }
        lock.lock();
        state->busy = false;
        if (state->queue.empty())
            state->idle.notify_all();
    }
    ::close(state->fd);
    state->fd = -1;
    state->idle.notify_all();
}

class LinuxReadAhead final : public FileReadAhead
{
public:
    explicit LinuxReadAhead(int fd) : m_state(std::make_shared<State>())
    {
        m_state->fd = fd;
        std::thread(serve, m_state).detach();
    }
    ~LinuxReadAhead() override
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
        m_state->queue.clear();
        m_state->wake.notify_all();
    }

    void request(std::vector<Range> ranges) override
    {
        std::deque<Range> queue;
        for (const Range &r : ranges) {
            if (r.length <= 0 || r.offset < 0)
                continue;
            if (!queue.empty()) {
                Range &last = queue.back();
                const qint64 lastEnd = last.offset + last.length;
                if (r.offset >= last.offset && r.offset <= lastEnd + JoinGap) {
                    last.length = std::max(lastEnd, r.offset + r.length) - last.offset;
                    continue;
                }
            }
            queue.push_back(r);
        }
        const std::lock_guard lock(m_state->mutex);
        m_state->queue.swap(queue);
        if (!m_state->queue.empty())
            m_state->wake.notify_one();
    }

    void waitUntilIdle() override
    {
        std::unique_lock lock(m_state->mutex);
        m_state->idle.wait(lock, [&] { return m_state->queue.empty() && !m_state->busy; });
    }

    qint64 requestedBytes() const override { return m_state->requested.load(std::memory_order_relaxed); }
    bool isActive() const override { return true; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace

std::unique_ptr<FileReadAhead> createFileReadAhead(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return createNoReadAhead();
    return std::make_unique<LinuxReadAhead>(fd);
}

} // namespace Platform
