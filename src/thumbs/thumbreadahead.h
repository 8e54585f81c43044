#pragma once

#include "platform/readahead.h"

#include <QString>

#include <functional>
#include <memory>

class ThumbPictureCache;
class ThumbStorage;

/**
 * Reading ahead, for a grid that scrolls through a storage, the pictures of
 * the pages it is about to show. The grid tells which thumbnails it shows
 * after each paint; from the last move it knows the direction of travel
 * (down until the first move), and the byte ranges of the next pages'
 * streams, in that direction and nearest first, are handed to a
 * Platform::FileReadAhead, whose thread asks the system for them: when the
 * grid gets there its reads find the page cache filled instead of waiting
 * for the disk. Pictures the grid's cache holds are not asked for. Finding
 * the ranges reads only the storage's directory and tables, on the caller's
 * thread, which never waits for the read-ahead itself.
 */
class ThumbReadAhead
{
public:
    using Factory = std::function<std::unique_ptr<Platform::FileReadAhead>(const QString &path)>;
    /** factory makes the read-ahead of a storage file; by default the system's. */
    explicit ThumbReadAhead(Factory factory = {});
    ~ThumbReadAhead();
    /** Another maker of read-aheads, from the next file on (tests). */
    void setFactory(Factory factory);

    /** How many pages beyond the one shown are read ahead. */
    static constexpr int Pages = 2;
    /** How far beyond the directory and table sectors of the farthest stream read ahead the next look-ups read. */
    static constexpr quint64 TableBytesAhead = 64 * 1024;

    /**
     * The grid shows the thumbnails [first, first + pageSize). True when
     * that differs from the last call, so that a read-ahead is due.
     */
    bool shown(int first, int pageSize);
    /**
     * A storage was opened: its read-ahead starts, and the system is told to
     * read nothing ahead of the storage's own reads from now on (what it
     * would guess it would read on the grid's thread).
     */
    void opened(const ThumbStorage &storage);
    /** Asks for the streams of the Pages pages beyond the one shown, in the direction of travel. */
    void readAhead(const ThumbStorage &storage, ThumbPictureCache &pictures, bool transparent);
    /** Forgets the file and the position, as when the storage is closed. */
    void reset();

    /** +1 down, -1 up. */
    int direction() const { return m_direction; }
    /** The read-ahead of the file last read ahead in, or nullptr. */
    Platform::FileReadAhead *fileReadAhead() const { return m_file.get(); }

private:
    Factory m_factory;
    std::unique_ptr<Platform::FileReadAhead> m_file;
    QString m_path;
    int m_first = -1;
    int m_pageSize = 0;
    int m_direction = 1;
};
