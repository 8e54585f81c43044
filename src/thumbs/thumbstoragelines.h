#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

/**
 * The record lines of an open storage in compact form: their UTF-8 bytes in
 * one buffer and an index of offsets, instead of a string object per line.
 * A storage of 100 000 thumbnails thus holds its records in little more than
 * the size of the stream, and a line is decoded only when it is asked for.
 *
 * Lines read from a stream follow TextLines::splitLines() exactly: a stream
 * of valid UTF-8 (an initial byte-order mark dropped) is kept as it is; a
 * line that is not valid UTF-8 is decoded alone as Windows-1252 and kept in
 * its UTF-8 form, so that at() gives what splitLines() gives and toBytes()
 * what TextLines::joinLines() writes.
 *
 * A changed line is appended to the buffer and its old bytes left behind;
 * the buffer is packed again when they outweigh the live ones.
 *
 * Lines may also be left in the stream they were read from (fromSource()):
 * only their offsets are held, and a line is read back through a cache of a
 * few blocks when asked for. After the stream is written again with
 * toBytes(), rebase() points every line into it.
 */
class ThumbStorageLines
{
public:
    ThumbStorageLines() = default;

    /** The lines of a text stream, decoded as TextLines::splitLines() does. */
    static ThumbStorageLines fromBytes(QByteArray bytes);
    static ThumbStorageLines fromList(const QStringList &lines);
    /** Reads size bytes at offset into out. */
    using Source = std::function<bool(quint64 offset, qsizetype size, char *out)>;
    /**
     * The lines of a text stream of size bytes, read through source a piece
     * at a time. A stream of valid UTF-8 stays where it is, its lines read
     * back through source; any other is read whole as fromBytes() does.
     * The stream is read chunkSize bytes at a time. False when a read failed.
     */
    static bool fromSource(quint64 size, const Source &source, ThumbStorageLines *lines,
                           qsizetype chunkSize = 1024 * 1024);
    /** The stream now holds toBytes(): every line is left in it, read through source. */
    void rebase(const Source &source);
    /**
     * The part of the source that holds the lines [first, last) left in it:
     * from the first byte of the lowest to the end of the highest, in
     * *offset and *length; false when none of them is in the source.
     */
    bool sourceRange(qsizetype first, qsizetype last, quint64 *offset, quint64 *length) const;
    /** True when a line read from the source failed since the last call; it read as empty. */
    bool takeReadFailure() const;

    qsizetype size() const { return qsizetype(m_spans.size()); }
    bool isEmpty() const { return m_spans.empty(); }
    void clear();

    QString at(qsizetype index) const;
    /** The UTF-8 bytes of a line, valid until the next change or the next line read. */
    QByteArrayView utf8At(qsizetype index) const;
    /** Field index ("|"-separated) of a line; empty when the line has fewer fields. */
    QString field(qsizetype index, int field) const;
    QByteArrayView utf8Field(qsizetype index, int field) const;

    /** Inserts before index; index == size() appends. */
    void insert(qsizetype index, const QString &line);
    void append(const QString &line) { insert(size(), line); }
    void replace(qsizetype index, const QString &line);
    void removeAt(qsizetype index);
    /**
     * Removes the lines at indices, which must be in range, ascending and
     * without repeats, in one pass over the index: what removeAt() from the
     * highest index down leaves, in time linear in size().
     */
    void removeSorted(const std::vector<qsizetype> &indices);
    /** Moves a line as QList::move() does. */
    void move(qsizetype from, qsizetype to);

    QStringList toStringList() const;
    /** Every line as UTF-8 followed by CR LF, as TextLines::joinLines() writes them. */
    QByteArray toBytes() const;
    /** The size of toBytes(). */
    quint64 byteSize() const;
    /** Takes the piece of toBytes() that starts at offset; false stops the writing. */
    using Sink = std::function<bool(quint64 offset, QByteArrayView piece)>;
    /**
     * toBytes() handed to sink a piece at a time, each of whole lines and at
     * least pieceSize bytes but the last: the text without a copy of it whole.
     * False when sink refused a piece.
     */
    bool writeTo(const Sink &sink, qsizetype pieceSize = 1024 * 1024) const;

    /** Bytes held, for the benchmarks. */
    qsizetype memoryBytes() const;

private:
    struct Span {
        quint32 start;
        quint32 length; // InSource set: start and length are in the source
    };
    static constexpr quint32 InSource = 0x80000000u;
    static constexpr qsizetype BlockSize = 64 * 1024;
    struct Block {
        qint64 index = -1;
        QByteArray bytes;
    };
    Span store(const QByteArray &utf8);
    void pack();
    QByteArrayView sourceBytes(quint32 start, quint32 length) const;
    void forget(Span span);

    QByteArray m_bytes;
    std::vector<Span> m_spans;
    qsizetype m_liveBytes = 0; // of m_bytes
    qsizetype m_sourceBytes = 0; // of the lines left in the source
    Source m_source;
    quint64 m_sourceSize = 0;
    mutable std::array<Block, 8> m_blocks;
    mutable size_t m_nextBlock = 0;
    mutable QByteArray m_scratch;
    mutable bool m_readFailed = false;
};
