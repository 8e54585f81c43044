/*
 * Digs the ICC profile out of a picture file's raw bytes and uses such a profile to bring decoded
 * pixels to sRGB through lcms. embeddedIccProfile() picks a container walker by format name; the
 * walkers check offsets against the data's size and give up with an empty array. The functions
 * taking a profile each open it afresh with openProfile() and close it on return, so no lcms
 * handle outlives a call. Both converters build their transform before touching pixels, so an
 * unusable profile costs the caller nothing but a failed result.
 */
#include "imaging/colourprofile.h"

#include "imaging/imaging_p.h"

#include <lcms2.h>
#include <zlib.h>

#include <QMap>

#include <memory>

namespace Imaging
{

namespace
{

constexpr qsizetype MaxProfileBytes = 4 * 1024 * 1024;

// The caller must have checked that four bytes remain at the offset. The quint8 casts stop bytes
// from 0x80 up being sign-extended into the higher ones.
quint32 be32(const QByteArray &data, qsizetype at)
{
    return quint32(quint8(data[at])) << 24 | quint32(quint8(data[at + 1])) << 16 | quint32(quint8(data[at + 2])) << 8
        | quint8(data[at + 3]);
}

QByteArray jpegProfile(const QByteArray &data)
{
    // Sorted by part number, so the pieces join correctly even when the segments are out of order;
    // a repeated number replaces the earlier piece.
    QMap<int, QByteArray> parts;
    // length counts its own two bytes but not the marker's, so a segment ends at at + 2 + length.
    // A length of 116 leaves 100 profile bytes, starting at at + 18.
    Detail::forEachJpegSegment(data, [&](int marker, qsizetype at, int length) {
        if (at + 2 + length > data.size())
            return false;
        // "ICC_PROFILE\0", the part's number (from 1), the number of parts, the bytes.
        if (marker == 0xE2 && length > 16 && data.mid(at + 4, 12) == QByteArray("ICC_PROFILE\0", 12))
            parts.insert(quint8(data[at + 16]), data.mid(at + 18, length - 16));
        return true;
    });
    QByteArray profile;
    for (const QByteArray &part : parts) {
        profile += part;
        if (profile.size() > MaxProfileBytes)
            return {};
    }
    return profile;
}

QByteArray pngProfile(const QByteArray &data)
{
    qsizetype at = 8;
    // Twelve bytes are the least a chunk takes: length, type and CRC of four each. The first chunk
    // follows the 8-byte signature; with 13 bytes of content the next one starts at 8 + 12 + 13 =
    // 33.
    while (at + 12 <= data.size()) {
        const quint32 length = be32(data, at);
        const QByteArray type = data.mid(at + 4, 4);
        if (length > quint32(data.size()) || at + 12 + qsizetype(length) > data.size())
            return {};
        if (type == "iCCP") {
            const QByteArray chunk = data.mid(at + 8, length);
            // The chunk holds a zero-terminated name, one compression method byte (0 is deflate)
            // and then the zlib stream.
            const qsizetype nameEnd = chunk.indexOf('\0');
            if (nameEnd < 0 || nameEnd + 2 > chunk.size() || chunk[nameEnd + 1] != 0)
                return {};
            const QByteArray compressed = chunk.mid(nameEnd + 2);
            // The profile's own header says how long it is: inflate into a growing buffer, bounded.
            z_stream stream{};
            if (inflateInit(&stream) != Z_OK)
                return {};
            QByteArray profile(64 * 1024, Qt::Uninitialized);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
            stream.avail_in = uInt(compressed.size());
            int status = Z_OK;
            while (status == Z_OK) {
                // total_out serves as both fill level and write position. The buffer doubles from
                // 64 KB and reaches the 4 MB limit after six doublings; if it is full there, the
                // loop ends with status still Z_OK, which is refused below.
                if (stream.total_out == uLong(profile.size())) {
                    if (profile.size() >= MaxProfileBytes)
                        break;
                    profile.resize(profile.size() * 2);
                }
                // Set again on every round, because resize() may have moved the buffer.
                stream.next_out = reinterpret_cast<Bytef *>(profile.data()) + stream.total_out;
                stream.avail_out = uInt(profile.size() - qsizetype(stream.total_out));
                status = inflate(&stream, Z_NO_FLUSH);
            }
            const uLong produced = stream.total_out;
            inflateEnd(&stream);
            // Only a stream inflated to its end counts: a truncated or corrupt one leaves another
            // status, and its partial output is dropped.
            if (status != Z_STREAM_END)
                return {};
            profile.truncate(qsizetype(produced));
            return profile;
        }
        if (type == "IDAT" || type == "IEND")
            return {}; // the profile comes before the pixels
        at += 12 + qsizetype(length);
    }
    return {};
}

QByteArray tiffProfile(const QByteArray &data)
{
    const bool big = data.startsWith("MM");
    // Gives -1 for a read outside the data, and for a negative offset, so a bad directory offset
    // yields -1 entries and the loop never runs. Tag 34675 is 0x8773: a little-endian file stores
    // 73 87, and the index runs backwards to take 87 first.
    auto number = [&data, big](qsizetype at, int size) -> qint64 {
        if (at < 0 || at + size > data.size())
            return -1;
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint8(data[at + (big ? i : size - 1 - i)]);
        return value;
    };
    const qint64 directory = number(4, 4);
    const qint64 entries = number(directory, 2);
    for (qint64 i = 0; i >= 0 && i < entries && i < 1000; ++i) {
        // An entry is 12 bytes: tag, type, count and value offset at 0, 2, 4 and 8, after the
        // directory's two-byte entry count.
        const qint64 entry = directory + 2 + 12 * i;
        if (number(entry, 2) != 34675)
            continue;
        const qint64 count = number(entry + 4, 4), offset = number(entry + 8, 4);
        // Up to four bytes would sit in the entry itself, where the offset is otherwise kept, so
        // such a count cannot be followed as an offset.
        if (count <= 4 || count > MaxProfileBytes || offset < 0 || offset + count > data.size())
            return {};
        return data.mid(offset, count);
    }
    return {};
}

QByteArray webpProfile(const QByteArray &data)
{
    auto le32 = [&data](qsizetype at) {
        return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8 | quint32(quint8(data[at + 2])) << 16
            | quint32(quint8(data[at + 3])) << 24;
    };
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const quint32 length = le32(at + 4);
        if (length > quint32(data.size()) || at + 8 + qsizetype(length) > data.size())
            return {};
        const QByteArray type = data.mid(at, 4);
        if (type == "ICCP")
            return length <= quint32(MaxProfileBytes) ? data.mid(at + 8, length) : QByteArray();
        if (type == "VP8 " || type == "VP8L" || type == "ANIM")
            return {}; // the profile chunk comes before the picture
        // RIFF pads chunks to an even length without counting the pad byte: a length of 13
        // advances by 8 + 13 + 1 = 22.
        at += 8 + qsizetype(length) + (length & 1);
    }
    return {};
}

struct ProfileCloser {
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void *transform) const { cmsDeleteTransform(transform); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

Profile openProfile(const QByteArray &bytes)
{
    // An ICC header alone takes 128 bytes. Callers must test the result for null, which also
    // covers bytes lcms refuses.
    if (bytes.size() < 128)
        return Profile();
    return Profile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

} // namespace

QByteArray embeddedIccProfile(const QByteArray &data, const QByteArray &format)
{
    if (format == "jpeg")
        return jpegProfile(data);
    if (format == "png")
        return pngProfile(data);
    // The format name can come from the file extension alone, and tiffProfile() reads anything not
    // starting with MM as little-endian, so the byte order mark is checked first.
    if (format == "tiff" && (data.startsWith("II*") || data.startsWith("MM")))
        return tiffProfile(data);
    if (format == "webp")
        return webpProfile(data);
    return {};
}

bool isSrgbProfile(const QByteArray &profile)
{
    const Profile opened = openProfile(profile);
    if (!opened)
        return false;
    // Zeroed, so a profile without a readable description gives an empty string and counts as not
    // sRGB.
    char description[256] = {};
    cmsGetProfileInfoASCII(opened.get(), cmsInfoDescription, "en", "US", description, sizeof description);
    return QByteArray(description).contains("sRGB");
}

char iccColourSpace(const QByteArray &profile)
{
    const Profile opened = openProfile(profile);
    if (!opened)
        return 0;
    switch (cmsGetColorSpace(opened.get())) {
    case cmsSigRgbData:
        return 'R';
    case cmsSigCmykData:
        return 'K';
    case cmsSigGrayData:
        return 'G';
    default:
        return 0;
    }
}

bool convertRgbToSrgb(QImage *image, const QByteArray &profile)
{
    const Profile in = openProfile(profile);
    if (!in || cmsGetColorSpace(in.get()) != cmsSigRgbData)
        return false;
    const Profile out(cmsCreate_sRGBProfile());
    // Qt's 32-bit pixels are B, G, R, A in memory; the fourth byte passes through.
    const Transform transform(
        cmsCreateTransform(in.get(), TYPE_BGRA_8, out.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA));
    if (!transform)
        return false;
    // Only the colour table is transformed; the pixels' indexes stay valid, and each entry keeps
    // its alpha for later compositing.
    if (image->format() == QImage::Format_Indexed8) {
        QList<QRgb> palette = image->colorTable();
        cmsDoTransform(transform.get(), palette.data(), palette.data(), cmsUInt32Number(palette.size()));
        image->setColorTable(palette);
        return true;
    }
    if (image->format() == QImage::Format_Grayscale8 || image->format() == QImage::Format_Mono
        || image->format() == QImage::Format_MonoLSB)
        return false;
    // The profile describes colours not multiplied by alpha, so premultiplied pixels must become
    // plain ARGB32 before the transform. Working on a separate image leaves the caller's untouched
    // if memory runs out.
    QImage pixels = image->hasAlphaChannel() ? image->convertToFormat(QImage::Format_ARGB32)
                                             : image->convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull())
        return false;
    for (int y = 0; y < pixels.height(); ++y)
        cmsDoTransform(transform.get(), pixels.constScanLine(y), pixels.scanLine(y), cmsUInt32Number(pixels.width()));
    *image = std::move(pixels);
    return true;
}

QImage convertCmykToSrgb(const QImage &cmyk, const QByteArray &profile)
{
    const Profile in = openProfile(profile);
    // RGBA8888 is only a container for four ink samples here; another format would not have the
    // byte layout the transform reads.
    if (!in || cmsGetColorSpace(in.get()) != cmsSigCmykData || cmyk.format() != QImage::Format_RGBA8888)
        return {};
    const Profile out(cmsCreate_sRGBProfile());
    // Adobe's CMYK JPEGs store the samples inverted (0 full ink): lcms's "reversed" CMYK.
    const Transform transform(
        cmsCreateTransform(in.get(), TYPE_CMYK_8_REV, out.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL, 0));
    // A null image makes readJpeg() decode the file again with the plain CMYK conversion.
    if (!transform)
        return {};
    QImage rgb(cmyk.size(), QImage::Format_RGB32);
    if (rgb.isNull())
        return {};
    // Needed before the transform, which has no alpha to copy from CMYK and leaves that byte
    // unwritten.
    rgb.fill(Qt::white); // the fourth byte of every pixel: opaque
    for (int y = 0; y < cmyk.height(); ++y)
        cmsDoTransform(transform.get(), cmyk.constScanLine(y), rgb.scanLine(y), cmsUInt32Number(cmyk.width()));
    return rgb;
}

} // namespace Imaging
