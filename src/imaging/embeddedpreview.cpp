/*
 * Builds a thumbnail picture from the small JPEG held in a JPEG or TIFF file's EXIF directories,
 * so the full image need not be decoded. decodeEmbeddedPreview() drives the work:
 * findExifPreview() extracts the bytes and orientation, jpegFrameSize() reads dimensions without
 * decoding, and previewFitsPicture() compares both sizes as stored. Only then is the preview
 * decoded and turned upright. The result is written after the last check, so a refusal leaves the
 * caller's picture as it was. The process-wide switch is not consulted by these functions;
 * honouring it is up to their callers.
 */
#include "imaging/embeddedpreview.h"

#include "imaging/decoder.h"
#include "imaging/fileheader.h"
#include "imaging/fitsize.h"
#include "imaging/imaging_p.h"
#include "imaging/jpegcodec.h"
#include "imaging/orientation.h"
#include "imaging/tiffdirectory.h"

#include <QBuffer>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace Imaging
{

namespace
{

// Relaxed ordering is enough for this flag because no other data is published through it.
std::atomic<bool> previewsAllowed{true};

// The tags we read from an image directory.
constexpr int TagWidth = 256, TagHeight = 257, TagOrientation = 274;
constexpr int TagPreviewOffset = 0x201, TagPreviewLength = 0x202;

// A value of -1 marks a tag that was not found, and orientation 1 means already upright.
struct Directory {
    qint64 width = -1, height = -1, orientation = 1;
    qint64 previewOffset = -1, previewLength = -1;
    qint64 next = 0;
};

// One image directory at offset: the few tags we need and the next directory's offset.
bool readDirectory(const Detail::TiffStructure &tiff, qint64 offset, Directory *directory)
{
    std::vector<Detail::TiffEntry> entries;
    if (!tiff.readDirectory(offset, &entries, &directory->next))
        return false;
    for (const Detail::TiffEntry &entry : entries) {
        const qint64 value = tiff.value(entry);
        switch (entry.tag) {
        case TagWidth:
            directory->width = value;
            break;
        case TagHeight:
            directory->height = value;
            break;
        case TagOrientation:
            // An out-of-range orientation counts as upright, so later code sees only 1 to 8.
            directory->orientation = value >= 1 && value <= 8 ? value : 1;
            break;
        case TagPreviewOffset:
            directory->previewOffset = value;
            break;
        case TagPreviewLength:
            directory->previewLength = value;
            break;
        default:
            break;
        }
    }
    return true;
}

// The first directory describes the picture and the second its preview. Each early return keeps
// what was gathered so far, so the orientation survives a missing second directory.
ExifPreview previewOfTiff(const QByteArray &tiff)
{
    ExifPreview found;
    const Detail::TiffStructure structure(tiff);
    Directory first, second;
    if (!readDirectory(structure, structure.firstDirectory(), &first))
        return found;
    found.orientation = int(first.orientation);
    // The limit of 0xFFFFFF keeps the casts to int lossless and leaves ample room for the 64-bit
    // products in previewFitsPicture().
    if (first.width > 0 && first.height > 0 && first.width <= 0xFFFFFF && first.height <= 0xFFFFFF)
        found.tiffSize = QSize(int(first.width), int(first.height));
    if (first.next <= 0 || !readDirectory(structure, first.next, &second))
        return found;
    // Offsets count from the start of the TIFF data. In a block of 100 bytes, offset 60 with
    // length 40 just fits, while length 41 is refused.
    if (second.previewOffset > 0 && second.previewLength > 0
        && second.previewOffset + second.previewLength <= tiff.size())
        found.jpeg = tiff.mid(second.previewOffset, second.previewLength);
    if (!found.jpeg.startsWith("\xFF\xD8"))
        found.jpeg.clear();
    return found;
}

} // namespace

bool embeddedPreviewsAllowed()
{
    return previewsAllowed.load(std::memory_order_relaxed);
}

void setEmbeddedPreviewsAllowed(bool allowed)
{
    previewsAllowed.store(allowed, std::memory_order_relaxed);
}

bool previewFitsPicture(const QSize &previewSize, const QSize &pictureSize, int boxSize)
{
    const qint64 pw = previewSize.width(), ph = previewSize.height();
    const qint64 w = pictureSize.width(), h = pictureSize.height();
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0 || boxSize <= 0)
        return false;
    // With a box of 256, a 6000x4000 picture needs a preview at least 256 long, but a 100x80
    // picture needs only 100.
    if (std::max(pw, ph) < std::min<qint64>(boxSize, std::max(w, h)))
        return false; // too small to fill the box
    const QSize thumb = thumbnailSize(boxSize, int(w), int(h));
    if (pw < thumb.width() || ph < thumb.height())
        return false;
    // The preview's other side as the picture's ratio gives it, rounded: one pixel off either way is rounding.
    const qint64 heightForWidth = (pw * h * 2 + w) / (w * 2);
    // Adding the divisor's half rounds to nearest. For a 6000x4000 picture, a 160x107 preview
    // expects height 107 and width 161, and passes; 160x120 also expects height 107, is 13 off,
    // and fails.
    const qint64 widthForHeight = (ph * w * 2 + h) / (h * 2);
    return std::abs(ph - heightForWidth) <= 1 && std::abs(pw - widthForHeight) <= 1;
}

QSize jpegFrameSize(const QByteArray &data, int *frameMarker)
{
    if (frameMarker)
        *frameMarker = 0;
    if (!data.startsWith("\xFF\xD8"))
        return {};
    QSize size;
    Detail::forEachJpegSegment(data, [&](int marker, qsizetype at, int) {
        // C4, C8 and CC lie inside the frame range but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame)
            return true;
        // The marker is reported before the size is checked, so a truncated frame header can give
        // a marker with an empty size.
        if (frameMarker)
            *frameMarker = marker;
        // Here at is the marker's own position: height starts 5 bytes on and width 7, so the last
        // byte read is at + 8.
        if (at + 9 <= data.size()) {
            const int height = quint8(data[at + 5]) << 8 | quint8(data[at + 6]);
            const int width = quint8(data[at + 7]) << 8 | quint8(data[at + 8]);
            if (width > 0 && height > 0)
                size = QSize(width, height);
        }
        return false;
    });
    return size;
}

ExifPreview findExifPreview(const QByteArray &data, bool tiff)
{
    if (tiff)
        return previewOfTiff(data);
    ExifPreview found;
    Detail::forEachJpegSegment(data, [&](int marker, qsizetype at, int length) {
        // Other data can also use APP1, so a segment without the Exif signature is passed over and
        // the search goes on.
        if (marker != 0xE1 || length < 8 || data.mid(at + 4, 6) != QByteArray("Exif\0\0", 6))
            return true;
        // The segment length counts its own 2 bytes and the 6 of the signature: 5008 leaves 5000
        // bytes of TIFF data. Copying them out makes offset 0 the start of that block, as its
        // directories expect.
        found = previewOfTiff(data.mid(at + 10, length - 8));
        found.tiffSize = QSize();
        // The first Exif block ends the search, even when it holds no preview.
        return false;
    });
    return found;
}

bool decodeEmbeddedPreview(const QByteArray &data, const QByteArray &format, int boxSize, DecodedPicture *picture)
{
    if (boxSize <= 0 || (format != "jpeg" && format != "tiff"))
        return false;
    const bool tiff = format == "tiff";
    const ExifPreview preview = findExifPreview(data, tiff);
    if (preview.jpeg.isEmpty())
        return false;
    const QSize stored = tiff ? preview.tiffSize : jpegFrameSize(data);
    if (!previewFitsPicture(jpegFrameSize(preview.jpeg), stored, boxSize))
        return false;
    JpegDecodeOptions options;
    options.fastDecode = true;
    options.thumbnailBox = boxSize;
    JpegPicture decoded;
    QString ignored;
    if (!decodeJpeg(preview.jpeg, options, &decoded, &ignored))
        return false; // a damaged preview: the picture itself is decoded
    // QBuffer takes a non-const pointer, but the buffer is opened read-only, so data is not
    // modified.
    QBuffer buffer(const_cast<QByteArray *>(&data));
    buffer.open(QIODevice::ReadOnly);
    const int bits = fileBitsPerPixel(&buffer, format);
    if (bits <= 0 || (tiff && bits < 24))
        return false; // a paletted or grey TIFF keeps its own palette: decoded
    QImage image = uprightImage(decoded.image, preview.orientation);
    // A grey picture gives a grey thumbnail, whatever its preview holds.
    if (bits == 8 && !tiff && image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    // This one test covers a failed rotation as well as a failed grey conversion.
    if (image.isNull())
        return false;
    picture->image = std::move(image);
    // The reported size must match the upright pixels: a picture stored as 4000x3000 with
    // orientation 6 is reported as 3000x4000.
    picture->fileSize = orientationSwapsSides(preview.orientation) ? stored.transposed() : stored;
    picture->fileBitsPerPixel = bits;
    picture->format = format;
    return true;
}

} // namespace Imaging
