#include "thumbs/thumbstoragelines.h"

#include "util/textlines.h"

#include <QStringDecoder>

#include <cstring>
#include <limits>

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
    std::vector<Piece> pieces;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = from;
    while (start < size) {
        const char *begin = data + start;
        const auto rest = size_t(size - start);
        const void *lf = std::memchr(begin, '\n', rest);
        const qsizetype lfAt = lf ? qsizetype(static_cast<const char *>(lf) - data) : size;
        const void *cr = std::memchr(begin, '\r', size_t(lfAt - start));
        const qsizetype end = cr ? qsizetype(static_cast<const char *>(cr) - data) : lfAt;
        pieces.push_back({start, end - start});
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

bool isUtf8(QStringDecoder &decoder, QString &scratch, const char *data, qsizetype length)
{
    if (isAscii(data, length))
        return true;
    if (scratch.size() < length)
        scratch.resize(length);
    decoder.resetState();
    decoder.appendToBuffer(scratch.data(), QByteArrayView(data, length));
    return !decoder.hasError();
}

// A line inside the stream keeps a byte-order mark it begins with, as the
// decoding of the whole stream does; only the stream's first one is dropped.
QString decodeLine(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith(QByteArrayView(Bom, BomSize)) && !text.startsWith(QChar(0xFEFF)))
        text.prepend(QChar(0xFEFF));
    return text;
}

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

ThumbStorageLines ThumbStorageLines::fromList(const QStringList &list)
{
    ThumbStorageLines lines;
    lines.m_spans.reserve(size_t(list.size()));
    for (const QString &line : list)
        lines.m_spans.push_back(lines.store(line.toUtf8()));
    return lines;
}

void ThumbStorageLines::clear()
{
    m_bytes.clear();
    m_spans.clear();
    m_liveBytes = 0;
}

QByteArrayView ThumbStorageLines::utf8At(qsizetype index) const
{
    const Span span = m_spans[size_t(index)];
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

void ThumbStorageLines::pack()
{
    QByteArray packed;
    packed.reserve(m_liveBytes);
    for (Span &span : m_spans) {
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
    m_liveBytes -= m_spans[size_t(index)].length;
    m_spans[size_t(index)] = span;
}

void ThumbStorageLines::removeAt(qsizetype index)
{
    m_liveBytes -= m_spans[size_t(index)].length;
    m_spans.erase(m_spans.begin() + index);
    if (m_spans.empty())
        clear();
}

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

QByteArray ThumbStorageLines::toBytes() const
{
    QByteArray bytes;
    bytes.reserve(m_liveBytes + 2 * size());
    for (const Span &span : m_spans) {
        bytes.append(m_bytes.constData() + span.start, span.length);
        bytes.append("\r\n", 2);
    }
    return bytes;
}

qsizetype ThumbStorageLines::memoryBytes() const
{
    return m_bytes.capacity() + qsizetype(m_spans.capacity() * sizeof(Span));
}
