#include "imaging/rawpreview.h"

#include "imaging/embeddedpreview.h"
#include "imaging/imaging_p.h"
#include "imaging/jpegcodec.h"
#include "imaging/orientation.h"
#include "imaging/tiffdirectory.h"

#include <algorithm>

namespace Imaging
{

namespace
{

using Detail::TiffEntry;
using Detail::TiffStructure;

// Bounds of the walk: no camera writes more, and damage cannot make it loop or go deep.
constexpr int MaxDirectories = 64, MaxDepth = 4, MaxSubDirectories = 16, MaxPreviews = 32;

enum Tag {
    TagNewSubFileType = 254,
    TagWidth = 256,
    TagHeight = 257,
    TagCompression = 259,
    TagPhotometric = 262,
    TagStripOffsets = 273,
    TagOrientation = 274,
    TagStripByteCounts = 279,
    TagSubDirectories = 330,
    TagJpegOffset = 0x201,
    TagJpegLength = 0x202,
    TagExifDirectory = 34665,
    TagPixelXDimension = 0xA002,
    TagPixelYDimension = 0xA003,
    TagDngVersion = 50706,
    TagActiveArea = 50829,
    TagPanasonicJpeg = 46,
    TagMakerNote = 0x927C,
    // Olympus's maker note: its thumbnail, and the camera settings' directory holding the preview's place
    // and length.
    TagOlympusThumbnail = 0x0100,
    TagOlympusCameraSettings = 0x2020,
    TagOlympusPreviewStart = 0x0101,
    TagOlympusPreviewLength = 0x0102,
    // Panasonic's first directory: the sensor's borders, the developed picture lying between them.
    TagPanasonicTopBorder = 4,
    TagPanasonicLeftBorder = 5,
    TagPanasonicBottomBorder = 6,
    TagPanasonicRightBorder = 7,
};

// Photometric interpretations of sensor data: a JPEG-compressed directory of these holds the raw picture.
constexpr qint64 PhotometricCfa = 32803, PhotometricLinearRaw = 34892;

// The few values of one directory that matter here.
struct Directory {
    qint64 subFileType = 0, width = -1, height = -1, compression = 1, photometric = -1, orientation = 1;
    qint64 stripOffset = -1, stripLength = -1, jpegOffset = -1, jpegLength = -1;
    qint64 pixelWidth = -1, pixelHeight = -1;
    bool dng = false;
    qint64 activeWidth = -1, activeHeight = -1; // the sensor's area without its masked margins
    qint64 panasonicOffset = -1, panasonicLength = -1;
    qint64 panasonicBorder[4] = {-1, -1, -1, -1}; // top, left, bottom, right
    qint64 makerNoteAt = -1, makerNoteLength = -1;
    std::vector<qint64> children; // sub-directories and the EXIF directory
};

// Panasonic's files say so in the header's version bytes (0x55 where TIFF has 42); their own tags below 254
// mean nothing in other files.
bool isPanasonic(const TiffStructure &tiff)
{
    return tiff.number(2, 2) == 0x55;
}

Directory directoryOf(const TiffStructure &tiff, const std::vector<TiffEntry> &entries)
{
    Directory d;
    const bool panasonic = isPanasonic(tiff);
    for (const TiffEntry &entry : entries) {
        const qint64 value = tiff.value(entry);
        if (panasonic && entry.tag >= TagPanasonicTopBorder && entry.tag <= TagPanasonicRightBorder) {
            d.panasonicBorder[entry.tag - TagPanasonicTopBorder] = value;
            continue;
        }
        switch (entry.tag) {
        case TagNewSubFileType:
            d.subFileType = value;
            break;
        case TagWidth:
            d.width = value;
            break;
        case TagHeight:
            d.height = value;
            break;
        case TagCompression:
            d.compression = value;
            break;
        case TagPhotometric:
            d.photometric = value;
            break;
        case TagOrientation:
            d.orientation = value >= 1 && value <= 8 ? value : 1;
            break;
        case TagStripOffsets:
            d.stripOffset = entry.count == 1 ? value : -1; // a preview is one strip
            break;
        case TagStripByteCounts:
            d.stripLength = entry.count == 1 ? value : -1;
            break;
        case TagJpegOffset:
            d.jpegOffset = value;
            break;
        case TagJpegLength:
            d.jpegLength = value;
            break;
        case TagPixelXDimension:
            d.pixelWidth = value;
            break;
        case TagPixelYDimension:
            d.pixelHeight = value;
            break;
        case TagDngVersion:
            d.dng = true;
            break;
        case TagActiveArea: // top, left, bottom, right
            if (entry.count == 4 && value >= 0 && tiff.value(entry, 1) >= 0) {
                d.activeHeight = tiff.value(entry, 2) - value;
                d.activeWidth = tiff.value(entry, 3) - tiff.value(entry, 1);
            }
            break;
        case TagPanasonicJpeg:
            if (entry.type == 7) { // the JPEG is the entry's value
                d.panasonicOffset = entry.valueAt;
                d.panasonicLength = entry.count;
            }
            break;
        case TagMakerNote:
            if (entry.type == 7) {
                d.makerNoteAt = entry.valueAt;
                d.makerNoteLength = entry.count;
            }
            break;
        case TagSubDirectories:
            for (qint64 i = 0; i < std::min<qint64>(entry.count, MaxSubDirectories); ++i)
                d.children.push_back(tiff.value(entry, i));
            break;
        case TagExifDirectory:
            d.children.push_back(value);
            break;
        default:
            break;
        }
    }
    return d;
}

// The frame size of a JPEG stream libjpeg decodes (baseline or progressive, not the lossless
// kind raw data is packed in); an empty size for anything else.
QSize decodableFrameSize(const QByteArray &data, qint64 offset, qint64 length)
{
    if (offset <= 0 || length < 4 || offset > data.size() || length > data.size() - offset)
        return {};
    // Only the headers are looked at: the marker walk stops at the frame,
    // which must be one our decoder reads (a lossless frame is sensor data).
    int marker = 0;
    const QSize size = jpegFrameSize(QByteArray::fromRawData(data.constData() + offset, qsizetype(length)), &marker);
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 ? size : QSize();
}

void addPreview(const QByteArray &data, qint64 offset, qint64 length, RawLayout *layout)
{
    if (layout->previews.size() >= size_t(MaxPreviews))
        return;
    for (const RawLayout::Preview &known : layout->previews) {
        if (known.offset == offset)
            return;
    }
    const QSize size = decodableFrameSize(data, offset, length);
    if (!size.isEmpty())
        layout->previews.push_back({offset, length, size});
}

// The previews in an Olympus or OM System maker note (the EXIF directory's tag 0x927C) of length bytes at at:
// the thumbnail in its directory, and the preview its camera settings' directory (0x2020) points to. The newer
// notes ("OLYMPUS\0" then a byte order and 3, or "OM SYSTEM\0\0\0" then a byte order and 4) count their
// offsets from the note's start; the older ("OLYMP\0") from the file's header, in the file's byte order.
void addOlympusPreviews(const QByteArray &data, const TiffStructure &file, qint64 at, qint64 length, RawLayout *layout)
{
    if (at < 0 || length < 16 || at > data.size() || length > data.size() - at)
        return;
    const QByteArray head = QByteArray::fromRawData(data.constData() + at, 16);
    qint64 base = 0, directory = 0;
    bool bigEndian = file.bigEndian();
    if (head.startsWith(QByteArray("OLYMPUS\0", 8)) || head.startsWith(QByteArray("OM SYSTEM\0\0\0", 12))) {
        const qint64 order = head.startsWith("OLYMPUS") ? 8 : 12;
        if (head.mid(order, 2) != "II" && head.mid(order, 2) != "MM")
            return;
        bigEndian = head.mid(order, 2) == "MM";
        base = at;
        directory = order + 4;
    } else if (head.startsWith(QByteArray("OLYMP\0", 6))) {
        directory = at + 8;
    } else {
        return;
    }
    // A view from the base: every offset of the note is checked against what lies after it.
    const QByteArray note = QByteArray::fromRawData(data.constData() + base, data.size() - base);
    const TiffStructure tiff(note, bigEndian);
    std::vector<TiffEntry> entries;
    qint64 next = 0;
    if (!tiff.readDirectory(directory, &entries, &next))
        return;
    qint64 settings = -1;
    for (const TiffEntry &entry : entries) {
        if (entry.tag == TagOlympusThumbnail && entry.type == 7)
            addPreview(data, base + entry.valueAt, entry.count, layout);
        else if (entry.tag == TagOlympusCameraSettings && (entry.type == 4 || entry.type == 13))
            settings = tiff.value(entry);
    }
    if (settings <= 0 || settings == directory || !tiff.readDirectory(settings, &entries, &next))
        return;
    qint64 start = -1, previewLength = -1;
    for (const TiffEntry &entry : entries) {
        if (entry.tag == TagOlympusPreviewStart)
            start = tiff.value(entry);
        else if (entry.tag == TagOlympusPreviewLength)
            previewLength = tiff.value(entry);
    }
    if (start > 0 && previewLength > 0)
        addPreview(data, base + start, previewLength, layout);
}

bool plausibleSize(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= 0xFFFF && height <= 0xFFFF;
}

} // namespace

QSize RawLayout::uprightSize() const
{
    return orientationSwapsSides(orientation) ? pictureSize.transposed() : pictureSize;
}

RawLayout readRawLayout(const QByteArray &data)
{
    RawLayout layout;
    const TiffStructure tiff(data);
    if (!tiff.isValid())
        return layout;

    struct Pending {
        qint64 offset;
        int depth;
        bool chain; // the first directory's chain: its next directory is followed
    };
    std::vector<Pending> pending{{tiff.firstDirectory(), 0, true}};
    std::vector<qint64> visited;
    std::vector<TiffEntry> entries;
    // Olympus's headers ("IIRO", "IIRS", "MMOR"): its previews lie in the maker note.
    const bool olympus = data.startsWith("IIRO") || data.startsWith("IIRS") || data.startsWith("MMOR");
    bool dng = false, first = true;
    QSize dngSensor, exifSize, panasonicArea;
    while (!pending.empty() && visited.size() < size_t(MaxDirectories)) {
        const Pending at = pending.back();
        pending.pop_back();
        if (at.offset <= 0 || std::find(visited.begin(), visited.end(), at.offset) != visited.end())
            continue;
        visited.push_back(at.offset);
        qint64 next = 0;
        if (!tiff.readDirectory(at.offset, &entries, &next))
            continue;
        const Directory d = directoryOf(tiff, entries);
        if (first) {
            layout.orientation = int(d.orientation);
            dng = d.dng;
            first = false;
            const qint64 *border = d.panasonicBorder;
            if (border[0] >= 0 && border[1] >= 0 && plausibleSize(border[3] - border[1], border[2] - border[0]))
                panasonicArea = QSize(int(border[3] - border[1]), int(border[2] - border[0]));
        }
        const bool sensorData = d.photometric == PhotometricCfa || d.photometric == PhotometricLinearRaw;
        if ((d.compression == 6 || d.compression == 7) && !sensorData)
            addPreview(data, d.stripOffset, d.stripLength, &layout);
        addPreview(data, d.jpegOffset, d.jpegLength, &layout);
        addPreview(data, d.panasonicOffset, d.panasonicLength, &layout);
        if (olympus && d.makerNoteAt > 0)
            addOlympusPreviews(data, tiff, d.makerNoteAt, d.makerNoteLength, &layout);
        if (d.subFileType == 0 && sensorData && dngSensor.isEmpty()) {
            const bool active = plausibleSize(d.activeWidth, d.activeHeight);
            const qint64 width = active ? d.activeWidth : d.width, height = active ? d.activeHeight : d.height;
            if (plausibleSize(width, height))
                dngSensor = QSize(int(width), int(height));
        }
        if (exifSize.isEmpty() && plausibleSize(d.pixelWidth, d.pixelHeight))
            exifSize = QSize(int(d.pixelWidth), int(d.pixelHeight));
        if (at.chain && next > 0)
            pending.push_back({next, at.depth, true});
        if (at.depth + 1 < MaxDepth) {
            for (qint64 child : d.children)
                pending.push_back({child, at.depth + 1, false});
        }
    }
    layout.pictureSize = dng ? dngSensor : !panasonicArea.isEmpty() ? panasonicArea : exifSize;
    std::stable_sort(layout.previews.begin(), layout.previews.end(),
                     [](const RawLayout::Preview &a, const RawLayout::Preview &b) {
                         return qint64(a.size.width()) * a.size.height() > qint64(b.size.width()) * b.size.height();
                     });
    return layout;
}

QImage decodeRawPreview(const QByteArray &data, const RawLayout &layout, int boxSize)
{
    if (boxSize <= 0 || layout.pictureSize.isEmpty())
        return {};
    for (const RawLayout::Preview &preview : layout.previews) {
        if (!previewFitsPicture(preview.size, layout.pictureSize, boxSize))
            continue;
        const QByteArray jpeg = data.mid(preview.offset, preview.length);
        JpegDecodeOptions options;
        options.fastDecode = true;
        options.thumbnailBox = boxSize;
        JpegPicture decoded;
        QString ignored;
        if (!decodeJpeg(jpeg, options, &decoded, &ignored))
            continue; // a damaged preview: a smaller one may do
        // A preview that carries its own EXIF orientation has been turned by it, not by the raw's.
        const int own = jpegExifOrientation(jpeg);
        const QImage image = uprightImage(decoded.image, own != 1 ? own : layout.orientation);
        if (!image.isNull())
            return image;
    }
    return {};
}

} // namespace Imaging
