#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class ThumbStorage;

/** Reading the pictures of thumbnail streams. */
namespace ThumbPicture
{

/**
 * Decodes one thumbnail stream: a name ending (in lower case) in ".bmp" is
 * read as a Windows bitmap, ".jpg" by libjpeg with the fast integer
 * transform; any other name, and bytes that do not decode, give a null
 * image.
 */
QImage decode(const QByteArray &bytes, const QString &streamName);

/** The picture in the form the grid paints fastest: RGB32, or with transparent an ARGB32 premultiplied copy
 * where every pixel of the top-left pixel's colour is see-through. */
QImage forPainting(const QImage &picture, bool transparent);

} // namespace ThumbPicture

/**
 * The decoded pictures a grid has painted lately, so that a cell scrolled
 * out and back in is not decoded again. Bounded by the bytes of its
 * pictures (the least recently used go first); a stream is decoded only
 * when a cell that shows it is painted. Pictures are kept in the form
 * ThumbPicture::forPainting() gives.
 *
 * A stream's picture may be asked for with a stamp, the record line that
 * shows it: a picture cached under another stamp is decoded again, so that a
 * record changed behind the grid's back (its picture remade, its file
 * renamed) never shows the picture kept for the old one.
 */
class ThumbPictureCache
{
public:
    explicit ThumbPictureCache(qint64 maxBytes = DefaultMaxBytes);

    /** About 1 000 thumbnails of 100 x 75, several screens of the largest window. */
    static constexpr qint64 DefaultMaxBytes = 32 * 1024 * 1024;

    /** The picture of a stream of storage; null when the stream is missing or does not decode. */
    QImage streamPicture(const ThumbStorage &storage, const QString &streamName, bool transparent,
                         const QString &stamp = QString());

    /** A stream a paint is about to show, and the stamp it is shown with. */
    struct Wanted {
        QString streamName;
        QString stamp;
    };
    /**
     * Brings the pictures of these streams into the cache before a paint
     * shows them: the streams not cached yet are read on this thread (the
     * storage is not shared between threads), then decoded on helper threads
     * with this thread taking its share, so that a page of JPEG thumbnails
     * costs a fraction of decoding them one after the other. This thread
     * never waits for a helper that has not started: what no helper took it
     * decodes itself. Returns once every picture is in.
     */
    void prefetchStreams(const ThumbStorage &storage, const std::vector<Wanted> &wanted, bool transparent);
    /** True when the stream's picture is cached for stamp, so that a paint would not read the stream. */
    bool containsStream(const QString &streamName, bool transparent, const QString &stamp = QString());
    /** The picture of an image file, read as the thumbnail maker reads it. */
    QImage filePicture(const QString &path, bool transparent);

    /** Forgets a stream that was destroyed or rewritten. */
    void removeStream(const QString &streamName);
    void clear();

    qint64 maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qint64 maxBytes);
    /** Bytes held by the cached pictures. */
    qint64 bytes() const;

    /** Streams and files decoded so far, and pictures answered from the cache. */
    int decodeCount() const { return m_decodes; }
    int hitCount() const { return m_hits; }

private:
    struct Entry {
        QImage picture;
        QString stamp;
    };
    static QString streamKey(const QString &streamName, bool transparent);
    void insert(const QString &key, const QImage &picture, const QString &stamp);
    QImage lookUp(const QString &key, const std::function<QImage()> &decode, bool transparent,
                  const QString &stamp = QString());

    QCache<QString, Entry> m_cache; // costs in KiB
    qint64 m_maxBytes;
    int m_decodes = 0;
    int m_hits = 0;
};
