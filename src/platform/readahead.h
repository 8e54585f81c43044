#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace Platform
{

/**
 * Asks the system to bring parts of one file into its cache before they are
 * read, so that a reader that knows what it will read next (the pictures of
 * the next page of a grid) finds them in memory instead of waiting for the
 * disk. The asking happens on a thread of its own, through a read-only
 * descriptor of its own (it takes no lock and never changes the file):
 * request() only queues and returns at once, so the caller never waits for
 * the disk. Where the system offers nothing of the kind, every call does
 * nothing.
 */
class FileReadAhead
{
public:
    struct Range {
        qint64 offset = 0;
        qint64 length = 0;
    };

    virtual ~FileReadAhead() = default;

    /**
     * Queues ranges to be read ahead, in the order given, in place of those
     * queued earlier and not begun yet: what the reader is about to need
     * replaces what it needed a moment ago. Returns at once.
     */
    virtual void request(std::vector<Range> ranges) = 0;
    /** Blocks until the queue is empty and the last range asked of the system. For tests and benchmarks. */
    virtual void waitUntilIdle() = 0;
    /** Bytes asked of the system so far. */
    virtual qint64 requestedBytes() const = 0;
    /** False for one that does nothing: the reader should leave the system's own read-ahead on. */
    virtual bool isActive() const = 0;
};

/**
 * A read-ahead of the file at path. When the file cannot be opened for
 * reading, or the system has no read-ahead, one that does nothing.
 */
std::unique_ptr<FileReadAhead> createFileReadAhead(const QString &path);

/** One that does nothing, for readers that have nothing to read ahead. */
std::unique_ptr<FileReadAhead> createNoReadAhead();

} // namespace Platform
