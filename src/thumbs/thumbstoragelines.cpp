/*
 * Holds a long list of text lines as offset and length pairs, each pointing either into one shared
 * byte buffer or, when the InSource bit is set, into an outside stream read on demand. Loading
 * first checks line by line whether the text is valid UTF-8: if it is, the pairs point at the
 * original bytes, otherwise the lines are decoded again and stored one after another. Edits touch
 * the pairs and append new bytes, while two running counters, one per place, give the output size
 * and tell when to repack. Reads from the stream go through a small block cache and note a failure
 * in a flag, so a caller has to ask takeReadFailure() after reading or writing out.
 */
#include "thumbs/thumbstoragelines.h"

#include "util/textlines.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
constexpr char Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype BomSize = 3;
constexpr char FieldSeparator = '|';

struct Piece {
    qsizetype start;
    qsizetype length;
};

// The lines of bytes from offset from on: a line ends at CR, LF or CR LF,
// and no empty line follows the last end.
std::vector<Piece> splitPieces(const QByteArray &bytes, qsizetype from)
{
    // Traced for "a\r\nb": the LF is at 2 and the CR before it at 1, so the first piece is {0, 1};
    // the LF after that CR is skipped and the next piece is {3, 1}.
    std::vector<Piece> pieces;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = from;
    while (start < size) {
        const char *begin = data + start;
        const auto rest = size_t(size - start);
        const void *lf = std::memchr(begin, '\n', rest);
        const qsizetype lfAt = lf ? qsizetype(static_cast<const char *>(lf) - data) : size;
        // The search for CR stops at the LF already found, so whichever of the two comes first
        // ends the line.
        const void *cr = std::memchr(begin, '\r', size_t(lfAt - start));
        const qsizetype end = cr ? qsizetype(static_cast<const char *>(cr) - data) : lfAt;
        pieces.push_back({start, end - start});
        // Reached only by a last line without an end. It also keeps data[end] below from being
        // read past the bytes.
        if (end == size)
            break;
        start = end + 1;
        if (data[end] == '\r' && start < size && data[start] == '\n')
            ++start;
    }
    return pieces;
}

bool isAscii(const char *data, qsizetype length)
{
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        // Tests eight bytes at once: a byte outside ASCII has its top bit set. The copy through
        // memcpy allows for data that is not aligned to eight bytes.
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < length; ++i) {
        if (quint8(data[i]) & 0x80)
            return false;
    }
    return true;
}

// Tells whether the bytes decode without error; the decoded text itself is thrown away. Plain
// ASCII skips the decoder. scratch is shared between calls and only grows, which saves an
// allocation for each line.
bool isUtf8(QStringDecoder &decoder, QString &scratch, const char *data, qsizetype length)
{
    if (isAscii(data, length))
        return true;
    if (scratch.size() < length)
        scratch.resize(length);
    // Without the reset, an error found in one line would still be reported for the lines after
    // it.
    decoder.resetState();
    decoder.appendToBuffer(scratch.data(), QByteArrayView(data, length));
    return !decoder.hasError();
}

// A line inside the stream keeps a byte-order mark it begins with, as the
// decoding of the whole stream does; only the stream's first one is dropped.
QString decodeLine(QByteArrayView bytes)
{
    // fromUtf8() drops a leading byte-order mark, so it is put back below.
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith(QByteArrayView(Bom, BomSize)) && !text.startsWith(QChar(0xFEFF)))
        text.prepend(QChar(0xFEFF));
    return text;
}

// Returns a view into line, without a copy. For "a|b|c" and field 1 the loop leaves start at 2,
// the next separator is at 3, and the result is "b"; field 3 finds no third separator and gives an
// empty view. The last field runs to the end of the line.
QByteArrayView fieldOf(QByteArrayView line, int field)
{
    qsizetype start = 0;
    for (int i = 0; i < field; ++i) {
        const qsizetype next = line.indexOf(FieldSeparator, start);
        if (next < 0)
            return QByteArrayView();
        start = next + 1;
    }
    const qsizetype end = line.indexOf(FieldSeparator, start);
    return line.sliced(start, (end < 0 ? line.size() : end) - start);
}
} // namespace

ThumbStorageLines ThumbStorageLines::fromBytes(QByteArray bytes)
{
    const qsizetype skip = bytes.startsWith(QByteArrayView(Bom, BomSize)) ? BomSize : 0;
    std::vector<Piece> pieces = splitPieces(bytes, skip);
    // Stateless makes each call stand alone: a sequence cut off at the end of a line is an error,
    // not a beginning to be continued by the next line.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString scratch;
    bool wholeUtf8 = true;
    for (const Piece &piece : pieces) {
        if (!isUtf8(decoder, scratch, bytes.constData() + piece.start, piece.length)) {
            wholeUtf8 = false;
            break;
        }
    }

    ThumbStorageLines lines;
    if (wholeUtf8) {
        lines.m_spans.reserve(pieces.size());
        for (const Piece &piece : pieces) {
            lines.m_spans.push_back({quint32(piece.start), quint32(piece.length)});
            lines.m_liveBytes += piece.length;
        }
        lines.m_bytes = std::move(bytes);
        return lines;
    }
    // Not all of it is UTF-8: each line is decoded alone, from the first
    // byte of the stream on, and kept in its UTF-8 form.
    pieces = splitPieces(bytes, 0);
    lines.m_spans.reserve(pieces.size());
    for (const Piece &piece : pieces)
        lines.m_spans.push_back(lines.store(TextLines::decodeText(bytes.mid(piece.start, piece.length)).toUtf8()));
    return lines;
}

bool ThumbStorageLines::fromSource(quint64 size, const Source &source, ThumbStorageLines *result, qsizetype chunkSize)
{
    // Built in a local object, so *result keeps its old content when a read fails.
    ThumbStorageLines lines;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString scratch;
    QByteArray chunk;
    QByteArray carry; // the bytes of a line begun in an earlier chunk
    quint64 lineStart = 0;
    bool pendingCr = false; // the last chunk ended with CR: an LF first in this one belongs to it
    // Offsets must stay below the InSource bit, the highest of the 32. A larger stream therefore
    // takes the same path as one that is not UTF-8.
    bool wholeUtf8 = size <= std::numeric_limits<qint32>::max();
    // Ends the line that began at lineStart; end is the stream offset just past its text, without
    // the line end. The text is carry followed by tail, and it is joined only when an earlier
    // chunk left something in carry. The bytes are checked and dropped, and only their position is
    // recorded.
    const auto endLine = [&](const char *tail, qsizetype tailLength, quint64 end) {
        const char *data = tail;
        qsizetype length = tailLength;
        if (!carry.isEmpty()) {
            carry.append(tail, tailLength);
            data = carry.constData();
            length = carry.size();
        }
        if (!isUtf8(decoder, scratch, data, length))
            wholeUtf8 = false;
        lines.m_spans.push_back({quint32(lineStart), quint32(end - lineStart) | InSource});
        lines.m_sourceBytes += qsizetype(end - lineStart);
        carry.clear();
    };
    // Only the stream's first byte-order mark is dropped.
    quint64 skip = 0;
    if (size >= quint64(BomSize)) {
        char head[BomSize];
        if (!source(0, BomSize, head))
            return false;
        skip = std::memcmp(head, Bom, BomSize) == 0 ? BomSize : 0;
    }
    lineStart = skip;
    for (quint64 pos = skip; pos < size && wholeUtf8; pos += quint64(chunk.size())) {
        chunk.resize(qsizetype(std::min<quint64>(quint64(chunkSize), size - pos)));
        if (!source(pos, chunk.size(), chunk.data()))
            return false;
        const char *data = chunk.constData();
        const qsizetype n = chunk.size();
        qsizetype i = 0;
        // With chunks of 4 bytes, "abc\r\nde" splits after the CR. The line {0, 3} is already
        // recorded then, so the LF at offset 4 only moves lineStart to 5; "de" later becomes {5,
        // 2}.
        if (pendingCr && n > 0 && data[0] == '\n') {
            i = 1;
            lineStart = pos + 1;
        }
        pendingCr = false;
        while (i < n) {
            const void *lf = std::memchr(data + i, '\n', size_t(n - i));
            const qsizetype lfAt = lf ? qsizetype(static_cast<const char *>(lf) - data) : n;
            const void *cr = std::memchr(data + i, '\r', size_t(lfAt - i));
            const qsizetype end = cr ? qsizetype(static_cast<const char *>(cr) - data) : lfAt;
            // No line end in the rest of this chunk: the text waits in carry and lineStart stays
            // where it is.
            if (end == n) {
                carry.append(data + i, n - i);
                break;
            }
            endLine(data + i, end - i, pos + quint64(end));
            i = end + 1;
            if (data[end] == '\r') {
                if (i < n && data[i] == '\n')
                    ++i;
                else if (i == n)
                    pendingCr = true;
            }
            lineStart = pos + quint64(i);
        }
    }
    // A last line without an end is still in carry. After a final line end lineStart equals size,
    // and no empty line is added.
    if (wholeUtf8 && lineStart < size)
        endLine("", 0, size);
    if (!wholeUtf8) {
        // Not all of it is UTF-8: read whole and decoded line by line.
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        if (size > quint64(std::numeric_limits<qsizetype>::max()) || !source(0, bytes.size(), bytes.data()))
            return false;
        *result = fromBytes(std::move(bytes));
        return true;
    }
    lines.m_source = source;
    lines.m_sourceSize = size;
    *result = std::move(lines);
    return true;
}

// Recomputes each offset from the lengths alone, adding 2 for the CR LF that toBytes() writes.
// Lines of 5 and 3 bytes get offsets 0 and 7, the source size becomes 12, and the text without
// line ends 8. The order of the lines must be the one that was written.
void ThumbStorageLines::rebase(const Source &source)
{
    quint64 offset = 0;
    for (Span &span : m_spans) {
        const quint32 length = span.length & ~InSource;
        span = {quint32(offset), length | InSource};
        offset += quint64(length) + 2;
    }
    m_sourceBytes = qsizetype(offset) - 2 * size();
    m_bytes.clear();
    m_liveBytes = 0;
    m_source = source;
    m_sourceSize = offset;
    // The cached blocks hold bytes of the former source and would give wrong text at the new
    // offsets.
    for (Block &block : m_blocks)
        block = Block();
}

bool ThumbStorageLines::takeReadFailure() const
{
    return std::exchange(m_readFailed, false);
}

bool ThumbStorageLines::sourceRange(qsizetype first, qsizetype last, quint64 *offset, quint64 *length) const
{
    // An empty range to begin with: if no line is found in the source, from stays above to. The
    // lowest and highest offsets are both searched for, since moved lines need not lie in stream
    // order; bytes of other lines may fall between them.
    quint64 from = ~quint64(0), to = 0;
    for (qsizetype i = std::max<qsizetype>(0, first); i < std::min(last, size()); ++i) {
        const Span span = m_spans[size_t(i)];
        if (span.length & InSource) {
            from = std::min<quint64>(from, span.start);
            to = std::max<quint64>(to, quint64(span.start) + (span.length & ~InSource));
        }
    }
    if (from >= to)
        return false;
    *offset = from;
    *length = to - from;
    return true;
}

// Returns a view into a cached block or into m_scratch, so a later read can overwrite it. With
// blocks of 65536 bytes, 100 bytes at 70000 lie in block 1 at offset 4464, while 10 bytes at 65530
// touch blocks 0 and 1 and are read directly into m_scratch.
QByteArrayView ThumbStorageLines::sourceBytes(quint32 start, quint32 length) const
{
    if (length == 0)
        return QByteArrayView();
    const qint64 first = qint64(start) / BlockSize;
    const qint64 last = (qint64(start) + length - 1) / BlockSize;
    if (first != last) {
        m_scratch.resize(qsizetype(length));
        if (!m_source || !m_source(start, qsizetype(length), m_scratch.data())) {
            m_readFailed = true;
            return QByteArrayView();
        }
        return QByteArrayView(m_scratch.constData(), length);
    }
    const Block *found = nullptr;
    for (const Block &block : m_blocks) {
        if (block.index == first)
            found = &block;
    }
    if (!found) {
        // Blocks are replaced in turn, regardless of which was used last.
        Block &block = m_blocks[m_nextBlock++ % m_blocks.size()];
        // Marked empty before the read, so that a failed read does not leave half-filled bytes
        // under a valid index.
        block.index = -1;
        const qint64 from = first * BlockSize;
        // The last block of the source may be shorter than BlockSize.
        block.bytes.resize(qsizetype(std::min<quint64>(BlockSize, m_sourceSize - quint64(from))));
        if (!m_source || !m_source(quint64(from), block.bytes.size(), block.bytes.data())) {
            m_readFailed = true;
            return QByteArrayView();
        }
        block.index = first;
        found = &block;
    }
    return QByteArrayView(found->bytes.constData() + (qint64(start) - first * BlockSize), length);
}

ThumbStorageLines ThumbStorageLines::fromList(const QStringList &list)
{
    ThumbStorageLines lines;
    lines.m_spans.reserve(size_t(list.size()));
    for (const QString &line : list)
        lines.m_spans.push_back(lines.store(line.toUtf8()));
    return lines;
}

// m_source stays set, but with no lines left nothing refers to it.
void ThumbStorageLines::clear()
{
    m_bytes.clear();
    m_spans.clear();
    m_liveBytes = 0;
    m_sourceBytes = 0;
}

QByteArrayView ThumbStorageLines::utf8At(qsizetype index) const
{
    const Span span = m_spans[size_t(index)];
    if (span.length & InSource)
        return sourceBytes(span.start, span.length & ~InSource);
    return QByteArrayView(m_bytes.constData() + span.start, span.length);
}

QString ThumbStorageLines::at(qsizetype index) const
{
    return decodeLine(utf8At(index));
}

QByteArrayView ThumbStorageLines::utf8Field(qsizetype index, int field) const
{
    return fieldOf(utf8At(index), field);
}

QString ThumbStorageLines::field(qsizetype index, int field) const
{
    return decodeLine(utf8Field(index, field));
}

// Appends the bytes and returns their place; the caller puts the span into m_spans. Packing comes
// before the append, because pack() keeps only bytes that m_spans refers to and would lose the new
// ones. With 100000 live bytes it happens once the buffer exceeds 265536; the fixed 65536 spares
// short lists from frequent packing.
ThumbStorageLines::Span ThumbStorageLines::store(const QByteArray &utf8)
{
    constexpr qsizetype limit = std::numeric_limits<quint32>::max();
    if (m_bytes.size() + utf8.size() > limit || (m_bytes.size() > 2 * m_liveBytes + 65536))
        pack();
    const Span span{quint32(m_bytes.size()), quint32(utf8.size())};
    m_bytes.append(utf8);
    m_liveBytes += utf8.size();
    return span;
}

// Copies the live lines in index order and corrects their starts. Views handed out earlier by
// utf8At() are invalid afterwards.
void ThumbStorageLines::pack()
{
    QByteArray packed;
    packed.reserve(m_liveBytes);
    for (Span &span : m_spans) {
        if (span.length & InSource)
            continue;
        const quint32 start = quint32(packed.size());
        packed.append(m_bytes.constData() + span.start, span.length);
        span.start = start;
    }
    m_bytes = std::move(packed);
}

void ThumbStorageLines::insert(qsizetype index, const QString &line)
{
    const Span span = store(line.toUtf8());
    m_spans.insert(m_spans.begin() + index, span);
}

void ThumbStorageLines::replace(qsizetype index, const QString &line)
{
    const Span span = store(line.toUtf8());
    // The counters must let go of the old span before it is overwritten, as its length is known
    // only from there.
    forget(m_spans[size_t(index)]);
    m_spans[size_t(index)] = span;
}

// Adjusts the counters alone; the bytes stay in the buffer until the next pack().
void ThumbStorageLines::forget(Span span)
{
    if (span.length & InSource)
        m_sourceBytes -= span.length & ~InSource;
    else
        m_liveBytes -= span.length;
}

void ThumbStorageLines::removeAt(qsizetype index)
{
    forget(m_spans[size_t(index)]);
    m_spans.erase(m_spans.begin() + index);
    // With the last line gone, clear() also releases the buffer of dead bytes.
    if (m_spans.empty())
        clear();
}

void ThumbStorageLines::removeSorted(const std::vector<qsizetype> &indices)
{
    if (indices.empty())
        return;
    // Every kept line slides down over the gaps before it, once.
    size_t kept = size_t(indices.front());
    size_t next = 0;
    for (size_t i = kept; i < m_spans.size(); ++i) {
        if (next < indices.size() && size_t(indices[next]) == i) {
            forget(m_spans[i]);
            ++next;
            continue;
        }
        m_spans[kept++] = m_spans[i];
    }
    m_spans.resize(kept);
    if (m_spans.empty())
        clear();
}

// Only the index entry moves, not the bytes. to counts after the removal: moving 1 to 3 in a, b,
// c, d gives a, c, d, b.
void ThumbStorageLines::move(qsizetype from, qsizetype to)
{
    if (from == to)
        return;
    const Span span = m_spans[size_t(from)];
    m_spans.erase(m_spans.begin() + from);
    m_spans.insert(m_spans.begin() + to, span);
}

QStringList ThumbStorageLines::toStringList() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(at(i));
    return list;
}

// A line that cannot be read from the source comes out empty here, so check takeReadFailure()
// before relying on the result.
QByteArray ThumbStorageLines::toBytes() const
{
    QByteArray bytes;
    bytes.reserve(byteSize());
    for (qsizetype i = 0; i < size(); ++i) {
        bytes.append(utf8At(i));
        bytes.append("\r\n", 2);
    }
    return bytes;
}

quint64 ThumbStorageLines::byteSize() const
{
    return quint64(m_liveBytes) + quint64(m_sourceBytes) + 2 * quint64(size());
}

bool ThumbStorageLines::writeTo(const Sink &sink, qsizetype pieceSize) const
{
    QByteArray piece;
    // The extra room takes the line that carries a piece past pieceSize, often without a new
    // allocation.
    piece.reserve(pieceSize + 1024);
    quint64 offset = 0;
    for (qsizetype i = 0; i < size(); ++i) {
        piece.append(utf8At(i));
        piece.append("\r\n", 2);
        // The second condition hands over the remainder after the last line. An empty list never
        // calls sink and returns true.
        if (piece.size() >= pieceSize || i + 1 == size()) {
            if (!sink(offset, piece))
                return false;
            offset += quint64(piece.size());
            // resize(0) keeps the allocated memory for the next piece, which clear() would give
            // up.
            piece.resize(0);
        }
    }
    return true;
}

// Counts capacities rather than sizes, and includes the block cache and m_scratch.
qsizetype ThumbStorageLines::memoryBytes() const
{
    qsizetype blocks = m_scratch.capacity();
    for (const Block &block : m_blocks)
        blocks += block.bytes.capacity();
    return m_bytes.capacity() + qsizetype(m_spans.capacity() * sizeof(Span)) + blocks;
}
