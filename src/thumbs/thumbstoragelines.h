#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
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
 */
class ThumbStorageLines
{
public:
    ThumbStorageLines() = default;

    /** The lines of a text stream, decoded as TextLines::splitLines() does. */
    static ThumbStorageLines fromBytes(QByteArray bytes);
    static ThumbStorageLines fromList(const QStringList &lines);

    qsizetype size() const { return qsizetype(m_spans.size()); }
    bool isEmpty() const { return m_spans.empty(); }
    void clear();

    QString at(qsizetype index) const;
    /** The UTF-8 bytes of a line, valid until the next change. */
    QByteArrayView utf8At(qsizetype index) const;
    /** Field index ("|"-separated) of a line; empty when the line has fewer fields. */
    QString field(qsizetype index, int field) const;
    QByteArrayView utf8Field(qsizetype index, int field) const;

    /** Inserts before index; index == size() appends. */
    void insert(qsizetype index, const QString &line);
    void append(const QString &line) { insert(size(), line); }
    void replace(qsizetype index, const QString &line);
    void removeAt(qsizetype index);
    /** Moves a line as QList::move() does. */
    void move(qsizetype from, qsizetype to);

    QStringList toStringList() const;
    /** Every line as UTF-8 followed by CR LF, as TextLines::joinLines() writes them. */
    QByteArray toBytes() const;

    /** Bytes held, for the benchmarks. */
    qsizetype memoryBytes() const;

private:
    struct Span {
        quint32 start;
        quint32 length;
    };
    Span store(const QByteArray &utf8);
    void pack();

    QByteArray m_bytes;
    std::vector<Span> m_spans;
    qsizetype m_liveBytes = 0;
};
