#include "thumbs/thumbreadahead.h"

#include "thumbs/thumbpicture.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"
#include "util/kovexstrutil.h"

#include <algorithm>
#include <vector>

ThumbReadAhead::ThumbReadAhead(Factory factory)
{
    setFactory(std::move(factory));
}

void ThumbReadAhead::setFactory(Factory factory)
{
    m_factory = factory ? std::move(factory) : Factory(Platform::createFileReadAhead);
    m_file.reset();
    m_path.clear();
}

ThumbReadAhead::~ThumbReadAhead() = default;

bool ThumbReadAhead::shown(int first, int pageSize)
{
    if (first == m_first && pageSize == m_pageSize)
        return false;
    if (m_first >= 0 && first != m_first)
        m_direction = first > m_first ? 1 : -1;
    m_first = first;
    m_pageSize = pageSize;
    return true;
}

void ThumbReadAhead::reset()
{
    m_file.reset();
    m_path.clear();
    m_first = -1;
    m_pageSize = 0;
    m_direction = 1;
}

void ThumbReadAhead::opened(const ThumbStorage &storage)
{
    reset();
    if (!storage.isOpen() || storage.path().isEmpty())
        return;
    m_path = storage.path();
    m_file = m_factory(m_path);
    // What the system would guess and read ahead of the grid's reads it
    // would read on the grid's thread, the one thread that must not wait.
    if (m_file->isActive())
        storage.adviseNoReadAhead();
}

void ThumbReadAhead::readAhead(const ThumbStorage &storage, ThumbPictureCache &pictures, bool transparent)
{
    if (!storage.isOpen() || storage.path().isEmpty() || m_first < 0 || m_pageSize <= 0)
        return;
    if (!m_file || m_path != storage.path()) {
        const int first = m_first, pageSize = m_pageSize, direction = m_direction;
        opened(storage);
        m_first = first;
        m_pageSize = pageSize;
        m_direction = direction;
    }
    // Nearest first: the page after the one shown is wanted before the one
    // after it, and the queue is served in order.
    const int count = storage.recordCount();
    const int span = Pages * m_pageSize;
    const int from = m_direction > 0 ? m_first + m_pageSize : m_first - 1;
    const int to = m_direction > 0 ? std::min(count, from + span) : std::max(-1, from - span);
    std::vector<Cfb::FileExtent> extents;
    QString farthest; // the last stream found, in the direction of travel
    for (int index = std::clamp(from, -1, count); index != to; index += m_direction) {
        const QString line = storage.recordLine(index);
        QString streamName = KovexStrUtil::ExtractField(line, ThumbRecord::Separator, ThumbRecord::StreamName);
        if (!ThumbRecord::hasStream(streamName) || pictures.containsStream(streamName, transparent, line))
            continue;
        // A stream that cannot be found is simply not read ahead; the paint
        // that needs it reports what is wrong.
        if (storage.thumbnailStreamExtents(streamName, &extents))
            farthest = std::move(streamName);
    }

    // What the next read-ahead will read on this thread to find the streams
    // beyond these: their record lines, and the directory and table sectors
    // next to those of the farthest stream (a storage's directory entries and
    // tables follow its records' order, mostly), so that finding them does not
    // wait for the disk either.
    const int linesFrom = m_direction > 0 ? to : std::max(0, to - span + 1);
    storage.recordLineExtents(linesFrom, std::min(count, linesFrom + span), &extents);
    std::vector<Cfb::FileExtent> bytes, tables;
    if (!farthest.isEmpty() && storage.thumbnailStreamExtents(farthest, &bytes, &tables)) {
        for (const Cfb::FileExtent &e : tables) {
            const quint64 start
                = m_direction > 0 ? e.offset : e.offset + e.length - std::min(e.offset + e.length, TableBytesAhead);
            extents.push_back({start, TableBytesAhead});
        }
    }

    std::vector<Platform::FileReadAhead::Range> ranges;
    ranges.reserve(extents.size());
    for (const Cfb::FileExtent &e : extents)
        ranges.push_back({qint64(e.offset), qint64(e.length)});
    m_file->request(std::move(ranges));
}
