#pragma once

#include "imaging/thumbnail.h"

#include <QString>
#include <QStringList>

class QThreadPool;

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

/** One image file made into a thumbnail, with what its record says about the file. */
struct MadeThumbnail {
    QString path;
    /** A regular file was found at path. */
    bool exists = false;
    /** The file's size in bytes; -1 when it does not exist. */
    qint64 size = -1;
    /** Record field 2: the modification time, or the zero date when the file does not exist. */
    QString dateText;
    /** The picture and what decoding learnt; not valid for an empty or missing file. */
    Imaging::ThumbnailResult picture;
};

/**
 * Makes the thumbnails of a known sequence of image files on worker threads,
 * ahead of the one thread that stores them.
 *
 * The storing thread announces the files it is going to ask for, in order
 * (prefetch()), then asks for each in turn (take()): the workers decode,
 * scale, reduce and encode at most a window of files ahead of it, and take()
 * hands the results out in the announced order, so what is stored, and when,
 * is what making them one by one would give. A file asked for out of turn
 * drops the announced sequence and is made on the spot, so a caller that
 * changes its plan only loses the work done ahead.
 *
 * A caller that walks many small sets of files (a disk scan, one folder
 * after another) keeps one pipeline: it appends the files of the sets it
 * will come to (append()), each set checks that the sequence goes on with
 * its own files (continuesWith()) and, when it stops early, skips the files
 * it did not take (skip()), so the next set's thumbnails are made while the
 * current one is stored. Only the window of files ahead of the consumer is
 * made; the announced paths themselves are all that is held beyond it.
 *
 * The workers are runs on the process's one pool of threads (workerPool()):
 * at most jobs of them at once and never more than the files that may be
 * started, so a folder of one picture wakes one thread and creates none once
 * the pool has it. With one job there are no workers: take() makes every file
 * on the calling thread. The file's size and date are read by whoever decodes it, together
 * with its bytes.
 *
 * The workers share a decoding budget, so that many cores decoding large
 * pictures at full size (PNG, TIFF scans) cannot exhaust memory: before a
 * worker decodes a file it weighs it from its header (decodeBytes()) and
 * waits until that much of the budget is free, in the announced order, and
 * gives it back once the thumbnail is made. A picture heavier than the whole
 * budget runs when no other holds any of it. A file made by take() itself
 * (out of turn, or with one job) does not wait for the budget.
 */
class ThumbnailPipeline
{
public:
    /**
     * jobs: worker threads; 0 means one per hardware thread, 1 means none (the caller does the work).
     * decodeBudget: the bytes the workers' decodes may hold at once; 0 or less means defaultDecodeBudget().
     */
    explicit ThumbnailPipeline(const Imaging::ThumbnailOptions &options, int jobs = 0, qint64 decodeBudget = 0);
    ~ThumbnailPipeline(); // drops the work ahead and waits for its runs on the pool to end
    ThumbnailPipeline(const ThumbnailPipeline &) = delete;
    ThumbnailPipeline &operator=(const ThumbnailPipeline &) = delete;

    /** One per hardware thread. */
    static int defaultJobs();
    /**
     * The threads every pipeline of the process works on, never fewer than
     * threads; they are started as work comes and kept for the life of the process.
     */
    static QThreadPool &workerPool(int threads = 0);
    int jobs() const { return m_jobs; }
    const Imaging::ThumbnailOptions &options() const { return m_options; }

    /**
     * 1 GB: eight pictures as large as Qt's readers allocate by default (128 MB), or
     * sixteen 12-megapixel PNGs: a bound for machines with many cores that costs a
     * 15-core machine nothing on ordinary photographs.
     */
    static qint64 defaultDecodeBudget();
    qint64 decodeBudget() const { return m_budget; }
    /**
     * What decoding path for a thumbnail of options takes, as weighed before
     * the decode: the file's bytes plus 4 bytes a pixel at the size it is
     * decoded at (Imaging::readDecodedSize(), held to Qt's image allocation
     * limit), 16 MB of pixels when the header does not tell, plus the
     * coefficients libjpeg holds for a progressive JPEG (held to
     * Imaging::jpegMemoryLimit(), above which it is refused before the
     * decode); 0 for a missing or empty file, which is not decoded.
     */
    static qint64 decodeBytes(const QString &path, const Imaging::ThumbnailOptions &options);
    /** The most the workers' decodes have held of the budget at once since construction. */
    qint64 peakBytesInFlight() const;

    /** The files that take() will be asked for, in order; replaces any earlier announcement. */
    void prefetch(const QStringList &paths);
    /** Announces paths after the files announced already. */
    void append(const QStringList &paths);
    /** Whether the files announced and not yet taken begin with paths, in order. */
    bool continuesWith(const QStringList &paths) const;
    /**
     * Takes off the front of the announced files those that match paths, in
     * order, up to the first that does not, without making or handing them
     * out; the work done for them is thrown away.
     */
    void skip(const QStringList &paths);
    /** Changes whenever the announced files are dropped (prefetch(), cancel(), a file taken out of turn). */
    quint64 generation() const;
    /**
     * The thumbnail of path: the next announced one, or made here when path is
     * not next. While it waits for a worker, whileWaiting (when set) runs every
     * few milliseconds on the calling thread, so a window can paint meanwhile.
     */
    MadeThumbnail take(const QString &path, const std::function<void()> &whileWaiting = {});
    /** Drops every announced file; the workers finish what they hold and wait. */
    void cancel();

    /** Makes the thumbnail of one file on the calling thread: what every worker does. */
    static MadeThumbnail make(const QString &path, const Imaging::ThumbnailOptions &options);

private:
    enum class SlotState { Waiting, Running, Done };
    struct Slot {
        QString path;
        SlotState state = SlotState::Waiting;
        MadeThumbnail result;
    };

    void work();
    int workersToStart() const; // with m_mutex held: runs to start for the files that may be started now
    void startWorkers(int count);
    void dropAnnounced(); // with m_mutex held
    Slot &slot(std::size_t index) { return m_slots[index - m_base]; } // with m_mutex held
    std::size_t announcedEnd() const { return m_base + m_slots.size(); } // with m_mutex held
    void dropTaken(); // with m_mutex held: forgets the slots before m_taken that no worker holds
    void startFor(std::unique_lock<std::mutex> &lock); // with m_mutex held, unlocks it: runs for the room
    bool hasStartableSlot() const; // with m_mutex held: a worker may start slot m_next
    // With m_mutex held: takes bytes of the budget for slot index, waiting for its turn and
    // for the room; false when the sequence was dropped or the pipeline stops meanwhile.
    bool acquireBudget(std::unique_lock<std::mutex> &lock, std::size_t index, quint64 generation, qint64 bytes);
    void releaseBudget(qint64 bytes); // with m_mutex held

    const Imaging::ThumbnailOptions m_options;
    const int m_jobs;
    const std::size_t m_window; // files made ahead of the consumer at most

    const qint64 m_budget;

    mutable std::mutex m_mutex;
    int m_workers = 0; // runs of work() started on the pool and not yet ended
    std::condition_variable m_workersDone; // the destructor: the last run ended
    std::condition_variable m_resultReady; // the consumer: slot m_taken is done, or the sequence was dropped
    // The announced files from m_base on: indices count from the start of the
    // sequence, so a long one (a scan) keeps only the slots not yet taken.
    std::deque<Slot> m_slots;
    std::size_t m_base = 0; // index of m_slots.front()
    std::size_t m_next = 0; // first slot no worker has taken
    std::size_t m_taken = 0; // first slot the consumer has not taken (or skipped)
    quint64 m_generation = 0; // changes whenever the announced files are dropped
    bool m_stopping = false;
    std::condition_variable m_budgetFree; // workers in m_budgetWaiters: the budget or the turn changed
    std::set<std::size_t> m_budgetWaiters; // slots whose workers wait for the budget; the first has the turn
    qint64 m_bytesInFlight = 0;
    qint64 m_peakBytesInFlight = 0;
};
