/*
 * Turns the bytes of thumbnail streams and image files into pictures ready to paint, and keeps
 * them in a cache bounded by cost. Single requests go through lookUp(), which answers from the
 * cache or decodes, converts with forPainting() and inserts. prefetchStreams() does the same for
 * many streams: it reads them on the calling thread, shares the decoding with pool threads through
 * a DecodeBatch, and inserts the results itself. Helpers touch the batch and never the cache, so
 * the cache needs no lock against them. Failures travel as null images and are cached like
 * pictures.
 */
#include "thumbs/thumbpicture.h"

#include "imaging/jpegcodec.h"
#include "imaging/kovexgraphic.h"
#include "thumbs/thumbstorage.h"

#include <QBuffer>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <memory>

namespace ThumbPicture
{

namespace
{
QImage decodeJpeg(const QByteArray &bytes)
{
    Imaging::JpegDecodeOptions options;
    options.fastDecode = true;
    Imaging::JpegPicture picture;
    if (!Imaging::decodeJpeg(bytes, options, &picture, nullptr))
        return QImage();
    return picture.image;
}

// Builds the value from the last byte down, so the first byte ends up lowest: 02 01 gives 1, then
// 1 << 8 | 2 = 258. The caller checks that the bytes exist.
quint32 readLE(const uchar *p, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// The bitmaps the thumbnail maker writes (BITMAPINFOHEADER, uncompressed, 1,
// 4, 8, 24 or 32 bits) straight into RGB32: several times quicker than the
// general reader, which reads through a device. Anything else is left to it.
bool decodeSimpleBitmap(const QByteArray &bytes, QImage *image)
{
    constexpr int FileHeader = 14;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    // 54 bytes cover every header field read below, the furthest being the colour count at offset
    // 46.
    if (size < FileHeader + 40 || data[0] != 'B' || data[1] != 'M')
        return false;
    const quint32 pixelsAt = readLE(data + 10, 4);
    const quint32 headerSize = readLE(data + 14, 4);
    const qint32 width = qint32(readLE(data + 18, 4));
    const qint32 signedHeight = qint32(readLE(data + 22, 4));
    const quint32 bits = readLE(data + 28, 2);
    const quint32 compression = readLE(data + 30, 4);
    const quint32 colorsUsed = readLE(data + 46, 4);
    if ((headerSize != 40 && headerSize != 108 && headerSize != 124) || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    // Widened before the sign is changed, since negating the smallest 32-bit value would overflow.
    const qint64 height = signedHeight < 0 ? -qint64(signedHeight) : signedHeight;
    if (width <= 0 || width > 32768 || height <= 0 || height > 32768)
        return false;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes for 15 used.
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    // The offset is tested first, so the subtraction cannot go negative. With both sides capped at
    // 32768 the product fits easily in 64 bits. The row loops rely on this check and do none of
    // their own.
    if (pixelsAt > quint64(size) || stride * height > size - qint64(pixelsAt))
        return false;

    QRgb palette[256];
    // A pixel may name a colour past the entries the file supplies; it then comes out black
    // instead of uninitialised.
    std::fill(std::begin(palette), std::end(palette), qRgb(0, 0, 0));
    if (bits <= 8) {
        const qint64 paletteAt = FileHeader + qint64(headerSize);
        // A count of 0 means the full table, 256 entries at 8 bits. A larger count than the depth
        // allows is cut to it, which also keeps the writes inside palette.
        const qint64 entries = std::min<qint64>(colorsUsed ? colorsUsed : 1u << bits, 1 << bits);
        // The table must end before the pixels, whose offset is already known to lie within the
        // data, so this bounds the palette reads too.
        if (paletteAt + entries * 4 > qint64(pixelsAt))
            return false;
        for (qint64 i = 0; i < entries; ++i) {
            const uchar *entry = data + paletteAt + i * 4;
            palette[i] = qRgb(entry[2], entry[1], entry[0]);
        }
    }

    QImage result(width, int(height), QImage::Format_RGB32);
    if (result.isNull())
        return false;
    for (qint64 y = 0; y < height; ++y) {
        // Bottom-up unless the height is negative.
        const uchar *row = data + pixelsAt + stride * (signedHeight < 0 ? y : height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(int(y)));
        switch (bits) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 7 - 2 = 5.
            for (qint32 x = 0; x < width; ++x)
                out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            // Even pixels sit in the high half of the byte, odd ones in the low half: x = 5 is the
            // low half of byte 2.
            for (qint32 x = 0; x < width; ++x)
                out[x] = palette[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 0xf];
            break;
        case 8:
            for (qint32 x = 0; x < width; ++x)
                out[x] = palette[row[x]];
            break;
        case 24:
            for (qint32 x = 0; x < width; ++x, row += 3)
                out[x] = qRgb(row[2], row[1], row[0]);
            break;
        // Only 32 bits gets here. The fourth byte is ignored, and qRgb() makes the pixel opaque.
        default:
            for (qint32 x = 0; x < width; ++x, row += 4)
                out[x] = qRgb(row[2], row[1], row[0]);
            break;
        }
    }
    *image = result;
    return true;
}

QImage decodeBitmap(const QByteArray &bytes)
{
    QImage image;
    if (decodeSimpleBitmap(bytes, &image))
        return image;
    QBuffer buffer;
    buffer.setData(bytes);
    // The buffer is still closed here; QImageReader opens it for reading itself. A failed read
    // gives a null image.
    QImageReader reader(&buffer, "bmp");
    return reader.read();
}
} // namespace

QImage decode(const QByteArray &bytes, const QString &streamName)
{
    const QString name = streamName.toLower();
    if (name.endsWith(QLatin1String(".bmp")))
        return decodeBitmap(bytes);
    if (name.endsWith(QLatin1String(".jpg")))
        return decodeJpeg(bytes);
    return QImage();
}

QImage forPainting(const QImage &picture, bool transparent)
{
    if (picture.isNull())
        return QImage();
    if (!transparent)
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Taken before the loop, which clears this very pixel first. The match is exact, so a pixel
    // even slightly off the corner's colour stays opaque.
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        // scanLine() detaches the image, so a caller's picture sharing the same pixels is not
        // changed.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return image;
}

} // namespace ThumbPicture

namespace
{

// Helper threads of painting: a few, as a page holds a hundred thumbnails at
// most and the window's other work needs the rest.
QThreadPool &decodePool()
{
    // Never deleted, so no static destructor has to wait for its threads at exit.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // One processor is left for the painting thread: 2 give 1 helper, 4 give 3, and 8 are held
        // to 4. A single one still gives 1, as the pool needs a thread.
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
        return p;
    }();
    return *pool;
}

// A JPEG thumbnail takes some tens of microseconds to decode, a bitmap a few:
// handing a helper fewer than this many JPEGs costs more than it saves.
constexpr int JpegsPerHelper = 6;

struct DecodeJob {
    QByteArray bytes;
    QString streamName;
    QImage picture; // written by whoever took the job, before done is set
    std::atomic<bool> done{false};
};

// The jobs of one prefetch, shared with the helpers so that one starting
// late, or still decoding when the paint goes on, touches nothing freed.
struct DecodeBatch {
    // The jobs hold an atomic and cannot be moved, so the vector is built at its final size and
    // must not grow.
    explicit DecodeBatch(std::size_t count) : jobs(count) { }
    std::vector<DecodeJob> jobs;
    bool transparent = false;
    std::atomic<std::size_t> next{0};

    // Leaves the job untouched, so the painting thread can decode a job while a helper is busy
    // with the same one.
    QImage decode(const DecodeJob &job) const
    {
        return ThumbPicture::forPainting(ThumbPicture::decode(job.bytes, job.streamName), transparent);
    }
    void work()
    {
        for (;;) {
            // Each index goes to one thread only, so no two write the same picture. Relaxed order
            // is enough because the counter only hands out numbers; finished pictures are
            // published through done.
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= jobs.size())
                return;
            jobs[i].picture = decode(jobs[i]);
            jobs[i].done.store(true, std::memory_order_release);
        }
    }
};

} // namespace

ThumbPictureCache::ThumbPictureCache(qint64 maxBytes) : m_maxBytes(maxBytes)
{
    // The initialiser stores the raw figure; this call clamps it and gives the cache its limit.
    setMaxBytes(maxBytes);
}

void ThumbPictureCache::setMaxBytes(qint64 maxBytes)
{
    m_maxBytes = std::max<qint64>(0, maxBytes);
    // Lowering the limit evicts entries at once. Below 1024 bytes the limit is 0, and as an entry
    // costs at least 1, nothing is kept.
    m_cache.setMaxCost(qsizetype(m_maxBytes / 1024));
}

qint64 ThumbPictureCache::bytes() const
{
    // Approximate, as costs are rounded down to KiB: a 100 x 75 picture of 30000 bytes counts as
    // 29 KiB, or 29696 bytes. A null picture counts as 1 KiB.
    return qint64(m_cache.totalCost()) * 1024;
}

// The plain and transparent forms are separate entries: "A.JPG" gives "s:a.jpg" and "s:a.jpg|t".
QString ThumbPictureCache::streamKey(const QString &streamName, bool transparent)
{
    QString key = QStringLiteral("s:") + streamName.toLower();
    if (transparent)
        key += QStringLiteral("|t");
    return key;
}

void ThumbPictureCache::insert(const QString &key, const QImage &picture, const QString &stamp)
{
    // A picture that does not decode is remembered too, as a null image, so
    // that a broken stream is not read again at every repaint.
    const qsizetype cost = std::max<qsizetype>(1, picture.sizeInBytes() / 1024);
    // The cache owns the entry, replaces one under the same key, and deletes the new one
    // immediately if it costs more than the whole limit.
    m_cache.insert(key, new Entry{picture, stamp}, cost);
}

QImage ThumbPictureCache::lookUp(const QString &key, const std::function<QImage()> &decode, bool transparent,
                                 const QString &stamp)
{
    // An entry with another stamp counts as a miss, and the insert below then replaces it.
    if (const Entry *cached = m_cache.object(key); cached && cached->stamp == stamp) {
        ++m_hits;
        return cached->picture;
    }
    ++m_decodes;
    const QImage picture = ThumbPicture::forPainting(decode(), transparent);
    insert(key, picture, stamp);
    // Returns the local copy and not the cached entry, which insert() may already have dropped.
    return picture;
}

QImage ThumbPictureCache::streamPicture(const ThumbStorage &storage, const QString &streamName, bool transparent,
                                        const QString &stamp)
{
    // The lambda runs only on a miss and before lookUp() returns, so its captured references stay
    // valid and a hit reads nothing from storage.
    return lookUp(
        streamKey(streamName, transparent),
        [&] {
            QByteArray bytes;
            if (!storage.readThumbnailStream(streamName, &bytes))
                return QImage();
            return ThumbPicture::decode(bytes, streamName);
        },
        transparent, stamp);
}

bool ThumbPictureCache::containsStream(const QString &streamName, bool transparent, const QString &stamp)
{
    // True for a remembered failure as well. The look-up marks the entry as recently used but
    // leaves the hit count alone.
    const Entry *cached = m_cache.object(streamKey(streamName, transparent));
    return cached && cached->stamp == stamp;
}

void ThumbPictureCache::prefetchStreams(const ThumbStorage &storage, const std::vector<Wanted> &wanted,
                                        bool transparent)
{
    struct Read {
        QString key;
        // Points into wanted, which outlives this call's use of it.
        const QString *stamp;
        QString streamName;
        QByteArray bytes;
    };
    std::vector<Read> reads;
    int jpegs = 0;
    for (const Wanted &want : wanted) {
        QString key = streamKey(want.streamName, transparent);
        if (const Entry *cached = m_cache.object(key); cached && cached->stamp == want.stamp)
            continue;
        // The same stream wanted twice is read and decoded once, under the first one's stamp.
        if (std::any_of(reads.begin(), reads.end(), [&](const Read &r) { return r.key == key; }))
            continue;
        QByteArray bytes;
        // A stream that cannot be read is cached as no picture, as lookUp does.
        if (!storage.readThumbnailStream(want.streamName, &bytes))
            bytes.clear();
        if (want.streamName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            ++jpegs;
        reads.push_back(Read{std::move(key), &want.stamp, want.streamName, std::move(bytes)});
    }
    if (reads.empty())
        return;
    auto batch = std::make_shared<DecodeBatch>(reads.size());
    batch->transparent = transparent;
    // Every job is filled before a helper starts, since helpers read them without a lock.
    for (std::size_t i = 0; i < reads.size(); ++i) {
        batch->jobs[i].bytes = reads[i].bytes;
        batch->jobs[i].streamName = reads[i].streamName;
    }
    // 5 JPEGs give 0 helpers and 13 give 2; bitmaps do not count towards them. With none, the
    // work() call below decodes everything here.
    const int helpers = std::min(decodePool().maxThreadCount(), jpegs / JpegsPerHelper);
    // Each helper holds its own share of the batch, so one that starts after this method returned
    // finds no index left and just ends.
    for (int i = 0; i < helpers; ++i)
        decodePool().start([batch] { batch->work(); });
    batch->work();
    // A job a helper took and has not finished (the helper may have lost its
    // processor on a busy machine) is decoded here again rather than waited for.
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const DecodeJob &job = batch->jobs[i];
        ++m_decodes;
        // The acquire pairs with the release in work(): once done reads true, the picture is
        // complete. Otherwise job.picture must not be read, as a helper may be writing it.
        insert(reads[i].key, job.done.load(std::memory_order_acquire) ? job.picture : batch->decode(job),
               *reads[i].stamp);
    }
}

QImage ThumbPictureCache::filePicture(const QString &path, bool transparent)
{
    // The prefix keeps files apart from streams of the same name. Unlike a stream name, the path
    // keeps its case.
    return lookUp((QStringLiteral("f:") + path) + (transparent ? QStringLiteral("|t") : QString()),
                  [&] {
                      QImage image;
                      if (!KovexGraphic::LoadImageToBitmap(image, false, path))
                          return QImage();
                      return image;
                  },
                  transparent);
}

void ThumbPictureCache::removeStream(const QString &streamName)
{
    // Both forms may be cached, and either would show the old picture.
    m_cache.remove(streamKey(streamName, false));
    m_cache.remove(streamKey(streamName, true));
}

void ThumbPictureCache::clear()
{
    // Drops file pictures too, which removeStream() does not reach. The decode and hit counts
    // carry on.
    m_cache.clear();
}
