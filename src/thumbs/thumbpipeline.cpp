#include "thumbs/thumbpipeline.h"

#include "imaging/jpegcodec.h"
#include "imaging/picturesize.h"
#include "thumbs/thumbrecord.h"

#include <QFileInfo>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace
{
// How long take() waits for a worker before it lets the caller serve its window.
constexpr auto WaitSlice = std::chrono::milliseconds(10);

constexpr qint64 MB = 1024 * 1024;
// The pixels of a file whose header does not give its size: a 4-megapixel picture.
constexpr qint64 UnknownPixelBytes = 16 * MB;

// Threads of the worker pool kept beyond the jobs (see workerPool()).
int spareThreads()
{
    return std::max(1, QThread::idealThreadCount());
}
} // namespace

ThumbnailPipeline::ThumbnailPipeline(const Imaging::ThumbnailOptions &options, int jobs, qint64 decodeBudget)
    : m_options(options)
    , m_jobs(jobs <= 0 ? defaultJobs() : jobs)
    // Enough ahead that a slow file at the head (a large PNG) leaves no worker idle.
    , m_window(std::size_t(4 * m_jobs + 4))
    , m_budget(decodeBudget <= 0 ? defaultDecodeBudget() : decodeBudget)
{
}

ThumbnailPipeline::~ThumbnailPipeline()
{
    std::unique_lock lock(m_mutex);
    m_stopping = true;
    dropAnnounced();
    // The pool's threads outlive the pipeline; its own runs must end first.
    m_workersDone.wait(lock, [this] { return m_workers == 0; });
}

QThreadPool &ThumbnailPipeline::workerPool(int threads)
{
    // One pool for the life of the process: a scan opens thousands of small
    // folders, and starting and stopping threads for each cost more than
    // making their thumbnails.
    // It is Qt's global pool: Qt scales a large picture (and converts its
    // format) in parts on that pool's threads, inline when it runs on one
    // of them and otherwise handing the parts over and waiting for them. On
    // other threads, every thumbnail of a 12-megapixel JPEG woke two of
    // Qt's and waited for them (some 17 futex calls a thumbnail). Threads
    // are kept beyond the jobs for the parts of the window's and the
    // picture tools' own large pictures, which still come to this pool.
    static QThreadPool *pool = [] {
        QThreadPool *global = QThreadPool::globalInstance();
        global->setExpiryTimeout(-1);
        global->setMaxThreadCount(defaultJobs() + spareThreads());
        return global;
    }();
    static std::mutex sizing;
    std::lock_guard lock(sizing);
    if (threads + spareThreads() > pool->maxThreadCount())
        pool->setMaxThreadCount(threads + spareThreads());
    return *pool;
}

int ThumbnailPipeline::defaultJobs()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

qint64 ThumbnailPipeline::defaultDecodeBudget()
{
    // A fixed figure: Qt has no portable query of the physical memory, and a share of it would
    // still not know what else the machine runs. 512 MB made 12-megapixel PNGs a third slower on
    // 15 cores; 1 GB leaves them as fast as without a budget (bench/thumbs/RESULTS.md).
    return 1024 * MB;
}

qint64 ThumbnailPipeline::decodeBytes(const QString &path, const Imaging::ThumbnailOptions &options)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0 || options.boxSize <= 0)
        return 0;
    qint64 pixelBytes = UnknownPixelBytes;
    qint64 workingBytes = 0;
    QSize size;
    QString ignored;
    if (Imaging::readDecodedSize(path, options.boxSize, &size, &ignored, &workingBytes, options.embeddedPreview))
        pixelBytes = qint64(size.width()) * size.height() * 4;
    // Every reader refuses a picture above the limit, so a header cannot claim more.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * MB;
    if (limit > 0)
        pixelBytes = std::min(pixelBytes, limit);
    // The JPEG reader refuses coefficients above its own limit before taking them.
    workingBytes = std::min(workingBytes, Imaging::jpegMemoryLimit());
    // The file is read whole before it is decoded.
    return info.size() + pixelBytes + workingBytes;
}

qint64 ThumbnailPipeline::peakBytesInFlight() const
{
    std::lock_guard lock(m_mutex);
    return m_peakBytesInFlight;
}

MadeThumbnail ThumbnailPipeline::make(const QString &path, const Imaging::ThumbnailOptions &options)
{
    MadeThumbnail made;
    made.path = path;
    const QFileInfo info(path);
    made.exists = info.isFile();
    if (!made.exists) {
        made.dateText = ThumbRecord::zeroDateTimeText();
        made.picture = Imaging::makeThumbnail(path, options); // fails, with the reason
        return made;
    }
    made.size = info.size();
    made.dateText = ThumbRecord::dateTimeText(info.lastModified());
    // An empty file gets no thumbnail at all: it is not worth decoding.
    if (made.size != 0)
        made.picture = Imaging::makeThumbnail(path, options);
    return made;
}

int ThumbnailPipeline::workersToStart() const
{
    // No more runs than files that may be started now: a folder of one picture takes one thread.
    const std::size_t end = std::min(announcedEnd(), m_taken + m_window);
    const std::size_t startable = end > m_next ? end - m_next : 0;
    const std::size_t idle = std::size_t(m_jobs) > std::size_t(m_workers) ? std::size_t(m_jobs - m_workers) : 0;
    return int(std::min(startable, idle));
}

void ThumbnailPipeline::startWorkers(int count)
{
    if (count <= 0)
        return;
    QThreadPool &pool = workerPool(m_jobs);
    for (int i = 0; i < count; ++i)
        pool.start([this] { work(); });
}

void ThumbnailPipeline::startFor(std::unique_lock<std::mutex> &lock)
{
    const int start = workersToStart();
    m_workers += start;
    lock.unlock();
    startWorkers(start);
}

void ThumbnailPipeline::prefetch(const QStringList &paths)
{
    if (m_jobs <= 1)
        return;
    std::unique_lock lock(m_mutex);
    dropAnnounced();
    for (const QString &path : paths)
        m_slots.push_back(Slot{path, SlotState::Waiting, {}});
    startFor(lock);
}

void ThumbnailPipeline::append(const QStringList &paths)
{
    if (m_jobs <= 1 || paths.isEmpty())
        return;
    std::unique_lock lock(m_mutex);
    for (const QString &path : paths)
        m_slots.push_back(Slot{path, SlotState::Waiting, {}});
    startFor(lock);
}

bool ThumbnailPipeline::continuesWith(const QStringList &paths) const
{
    if (m_jobs <= 1)
        return false;
    std::lock_guard lock(m_mutex);
    if (m_taken + std::size_t(paths.size()) > announcedEnd())
        return false;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (m_slots[m_taken + std::size_t(i) - m_base].path != paths.at(i))
            return false;
    }
    return true;
}

void ThumbnailPipeline::skip(const QStringList &paths)
{
    if (m_jobs <= 1 || paths.isEmpty())
        return;
    std::unique_lock lock(m_mutex);
    bool budgetWaiterSkipped = false;
    for (const QString &path : paths) {
        if (m_taken >= announcedEnd() || slot(m_taken).path != path)
            break;
        // A worker busy with it finishes and throws its thumbnail away; one
        // waiting for the budget gives up its turn.
        slot(m_taken).result = MadeThumbnail();
        budgetWaiterSkipped = m_budgetWaiters.erase(m_taken) > 0 || budgetWaiterSkipped;
        ++m_taken;
    }
    m_next = std::max(m_next, m_taken);
    if (budgetWaiterSkipped)
        m_budgetFree.notify_all();
    dropTaken();
    startFor(lock);
}

quint64 ThumbnailPipeline::generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void ThumbnailPipeline::cancel()
{
    std::lock_guard lock(m_mutex);
    dropAnnounced();
}

void ThumbnailPipeline::dropAnnounced()
{
    ++m_generation;
    m_slots.clear();
    m_base = 0;
    m_next = 0;
    m_taken = 0;
    // A consumer waiting for a slot of the dropped sequence makes its file itself.
    m_resultReady.notify_all();
    // Workers waiting for the budget for a dropped slot give up their turn (and their slot's index,
    // which the next sequence uses again).
    if (!m_budgetWaiters.empty()) {
        m_budgetWaiters.clear();
        m_budgetFree.notify_all();
    }
}

void ThumbnailPipeline::dropTaken()
{
    while (!m_slots.empty() && m_base < m_taken && m_slots.front().state != SlotState::Running) {
        m_slots.pop_front();
        ++m_base;
    }
}

bool ThumbnailPipeline::acquireBudget(std::unique_lock<std::mutex> &lock, std::size_t index, quint64 generation,
                                      qint64 bytes)
{
    // Nothing held, any picture may start, however heavy: the budget delays, it never refuses.
    const auto fits = [&] { return m_bytesInFlight == 0 || m_bytesInFlight + bytes <= m_budget; };
    const auto grant = [&] {
        m_bytesInFlight += bytes;
        m_peakBytesInFlight = std::max(m_peakBytesInFlight, m_bytesInFlight);
    };
    // Dropped, stopping, or skipped by the consumer meanwhile.
    const auto givenUp = [&] { return m_stopping || generation != m_generation || index < m_taken; };
    if (givenUp())
        return false;
    // Waiting workers go in slot order, so a heavy file near the consumer is not overtaken for ever
    // by light ones further on; a worker with an earlier slot than all of them goes first.
    if (bytes == 0 || ((m_budgetWaiters.empty() || index < *m_budgetWaiters.begin()) && fits())) {
        grant();
        return true;
    }
    m_budgetWaiters.insert(index);
    // Giving up first: a dropped sequence emptied m_budgetWaiters, a skip took index out of it.
    m_budgetFree.wait(lock, [&] { return givenUp() || (*m_budgetWaiters.begin() == index && fits()); });
    if (givenUp())
        return false;
    m_budgetWaiters.erase(m_budgetWaiters.begin());
    grant();
    // The next in turn may fit beside this one.
    if (!m_budgetWaiters.empty())
        m_budgetFree.notify_all();
    return true;
}

void ThumbnailPipeline::releaseBudget(qint64 bytes)
{
    m_bytesInFlight -= bytes;
    // Only the first waiter may start, but the condition is shared: each one checks its turn.
    if (bytes > 0 && !m_budgetWaiters.empty())
        m_budgetFree.notify_all();
}

void ThumbnailPipeline::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A run ends when nothing may be started: the pool's thread goes back to the pool,
        // and take() starts a run again once the consumer has made room.
        if (m_stopping || !hasStartableSlot()) {
            --m_workers;
            if (m_workers == 0)
                m_workersDone.notify_all();
            return;
        }
        const std::size_t index = m_next++;
        const quint64 generation = m_generation;
        slot(index).state = SlotState::Running;
        const QString path = slot(index).path;
        lock.unlock();
        const qint64 bytes = decodeBytes(path, m_options);
        lock.lock();
        MadeThumbnail made;
        const bool granted = acquireBudget(lock, index, generation, bytes);
        if (granted) {
            lock.unlock();
            made = make(path, m_options);
            lock.lock();
            releaseBudget(bytes);
        }
        // Work for a sequence that was dropped meanwhile is thrown away: index names no slot.
        if (generation != m_generation)
            continue;
        // A slot the consumer skipped is only let go of.
        if (!granted || index < m_taken) {
            slot(index).state = SlotState::Done;
            dropTaken();
            continue;
        }
        slot(index).result = std::move(made);
        slot(index).state = SlotState::Done;
        // The consumer only ever waits for the first slot it has not taken:
        // waking it for any other would only cost it the mutex.
        if (index == m_taken)
            m_resultReady.notify_one();
    }
}

MadeThumbnail ThumbnailPipeline::take(const QString &path, const std::function<void()> &whileWaiting)
{
    if (m_jobs <= 1)
        return make(path, m_options);
    std::unique_lock lock(m_mutex);
    if (m_taken >= announcedEnd() || slot(m_taken).path != path) {
        // The caller left the announced order: what was made ahead is of no use.
        dropAnnounced();
        lock.unlock();
        return make(path, m_options);
    }
    const std::size_t index = m_taken;
    const quint64 generation = m_generation;
    // The generation and the skips first: once the sequence is dropped or the
    // slot skipped, index names no slot.
    const auto ready
        = [&] { return generation != m_generation || index != m_taken || slot(index).state == SlotState::Done; };
    if (!whileWaiting) {
        m_resultReady.wait(lock, ready);
    } else {
        while (!m_resultReady.wait_for(lock, WaitSlice, ready)) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    if (generation != m_generation || index != m_taken) {
        // Dropped or skipped while waiting (cancel(), prefetch() or skip() from whileWaiting).
        lock.unlock();
        return make(path, m_options);
    }
    MadeThumbnail made = std::move(slot(index).result);
    ++m_taken;
    dropTaken();
    // Taking a slot lets the window move on by one file: a run is started for it unless
    // every job already has one.
    startFor(lock);
    return made;
}

bool ThumbnailPipeline::hasStartableSlot() const
{
    return m_next < announcedEnd() && m_next < m_taken + m_window;
}
