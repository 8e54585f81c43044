/*
 * Recognises HEIC and AVIF data by its brands and reads its size, depth, pixels and ICC profile
 * through libheif. The three readers start with openPrimary, which parses the bytes in place, so
 * the caller's data must stay alive and unchanged until they return. With a thumbnail box,
 * readHeif may decode an embedded thumbnail in place of the primary picture; readHeifDecodedSize
 * makes the same choice without decoding, so the two conditions must be changed together. The
 * readers write to errorString without testing it for null.
 */
#include "imaging/heifreader.h"

#include "imaging/decoder.h"
#include "imaging/embeddedpreview.h"
#include "imaging/heifboxes.h"
#include "imaging/imaging_p.h"

#include <QCoreApplication>

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Imaging
{

namespace
{

// libheif loads its decoder plug-ins once for the process.
void initialiseOnce()
{
    // A static local is initialised once even when several threads arrive together; the later ones
    // wait until heif_init has returned.
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    Q_UNUSED(initialised)
}

struct ContextDeleter {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image *image) const { heif_image_release(image); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;

QString reasonOf(const heif_error &error)
{
    return error.message && *error.message ? QString::fromUtf8(error.message)
                                           : QCoreApplication::translate("Imaging", "fichier HEIF endommagé");
}

// The context over data (which must outlive it) and its primary picture.
bool openPrimary(const QByteArray &data, Context *context, Handle *primary, QString *errorString)
{
    initialiseOnce();
    context->reset(heif_context_alloc());
    if (!*context) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    // The pipeline decodes several files at once: no threads of libheif's own.
    heif_context_set_max_decoding_threads(context->get(), 0);
    heif_error error
        = heif_context_read_from_memory_without_copy(context->get(), data.constData(), size_t(data.size()), nullptr);
    if (error.code != heif_error_Ok) {
        *errorString = reasonOf(error);
        return false;
    }
    // The handle goes to its owner before the error is tested, so each return path releases it.
    // Callers declare the context first, so the handle is destroyed before it.
    heif_image_handle *handle = nullptr;
    error = heif_context_get_primary_image_handle(context->get(), &handle);
    primary->reset(handle);
    if (error.code != heif_error_Ok || !handle) {
        *errorString = reasonOf(error);
        return false;
    }
    return true;
}

QSize sizeOf(const heif_image_handle *handle)
{
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

// Counts 8 bits a channel whatever the file's own depth: a 10-bit picture without alpha still
// gives 24.
int bitsOf(const heif_image_handle *handle)
{
    return heif_image_handle_has_alpha_channel(handle) ? 32 : 24;
}

// The smallest thumbnail image of primary that may stand in for it in box; null when none does.
Handle fittingThumbnail(const heif_image_handle *primary, int box)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    // An unusual count means no thumbnail at all, not the first 64; the null handle makes the
    // caller use the primary picture.
    if (count <= 0 || count > 64)
        return {};
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    Handle best;
    for (const heif_item_id id : ids) {
        heif_image_handle *candidate = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &candidate).code != heif_error_Ok || !candidate)
            continue;
        // Owned from here on, so a candidate that is refused or not the smallest is released at
        // the end of its turn.
        Handle owned(candidate);
        if (!previewFitsPicture(sizeOf(candidate), sizeOf(primary), box))
            continue;
        // Compares areas in 64 bits, since 50000 x 50000 is 2,500,000,000 and would overflow an
        // int. On equal areas the earlier candidate stays.
        if (!best
            || qint64(sizeOf(candidate).width()) * sizeOf(candidate).height()
                < qint64(sizeOf(best.get()).width()) * sizeOf(best.get()).height())
            best = std::move(owned);
    }
    return best;
}

bool decodeHandle(const heif_image_handle *handle, QImage *out, QString *errorString)
{
    // The limit is tested on the size the handle states, before the decode that allocates the
    // pixels.
    const QSize size = sizeOf(handle);
    if (!Detail::fitsAllocationLimit(size.width(), size.height(), 4)) {
        *errorString = QCoreApplication::translate("Imaging", "image trop grande");
        return false;
    }
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image *decoded = nullptr;
    const heif_error error
        = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    Image image(decoded);
    if (error.code != heif_error_Ok || !decoded) {
        *errorString = reasonOf(error);
        return false;
    }
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    // The size now comes from the decoded image, not the handle. A stride of at least one packed
    // row keeps the copy below inside the plane.
    if (!plane || width <= 0 || height <= 0 || stride < width * (alpha ? 4 : 3)) {
        *errorString = QCoreApplication::translate("Imaging", "fichier HEIF endommagé");
        return false;
    }
    QImage pixels(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull()) {
        *errorString = QCoreApplication::translate("Imaging", "mémoire insuffisante");
        return false;
    }
    // Rows are copied one by one because the two strides can differ: an RGB row 101 pixels wide
    // holds 303 bytes, which QImage pads to 304.
    const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.scanLine(y), plane + qsizetype(y) * stride, rowBytes);
    *out = std::move(pixels);
    return true;
}

} // namespace

// Needs 16 bytes: box size, "ftyp", major brand and minor version, 4 each. The compatible brands
// follow from byte 16, so a box of 28 bytes lists three, at 16, 20 and 24. A head cut short is
// searched as far as it goes.
QByteArray heifFormat(const QByteArray &head)
{
    if (head.size() < 16 || head.mid(4, 4) != "ftyp")
        return {};
    const qint64 boxSize
        = qint64(quint8(head[0])) << 24 | quint8(head[1]) << 16 | quint8(head[2]) << 8 | quint8(head[3]);
    QList<QByteArray> brands{head.mid(8, 4)};
    for (qint64 at = 16; at + 4 <= qMin<qint64>(boxSize, head.size()); at += 4)
        brands.append(head.mid(at, 4));
    // AVIF is tested first because such files commonly list the general brand mif1 too: "avif"
    // with "mif1" must give "avif", not "heif".
    for (const char *avif : {"avif", "avis"}) {
        if (brands.contains(avif))
            return "avif";
    }
    for (const char *heic : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"}) {
        if (brands.contains(heic))
            return "heif";
    }
    return {};
}

// The decoder plug-ins must be loaded before libheif is asked. Any format other than "avif" is
// tested as HEVC.
bool heifCanDecode(const QByteArray &format)
{
    initialiseOnce();
    return heif_have_decoder_for_format(format == "avif" ? heif_compression_AV1 : heif_compression_HEVC) != 0;
}

// Decodes no pixels. On an empty size it returns false with both outputs already set; when the
// data cannot be opened they are left untouched.
bool readHeifHeader(const QByteArray &data, QSize *size, int *bitsPerPixel, QString *errorString)
{
    Context context;
    Handle primary;
    if (!openPrimary(data, &context, &primary, errorString))
        return false;
    *size = sizeOf(primary.get());
    *bitsPerPixel = bitsOf(primary.get());
    if (size->isEmpty()) {
        *errorString = QCoreApplication::translate("Imaging", "l'en-tête ne donne pas la taille");
        return false;
    }
    return true;
}

bool readHeifDecodedSize(const QByteArray &data, int thumbnailBox, bool useThumbnail, QSize *size)
{
    Context context;
    Handle primary;
    QString ignored;
    if (!openPrimary(data, &context, &primary, &ignored))
        return false;
    // A box of 0 or less asks for the full picture, as does useThumbnail set to false.
    const Handle thumbnail
        = thumbnailBox > 0 && useThumbnail ? fittingThumbnail(primary.get(), thumbnailBox) : Handle();
    *size = sizeOf(thumbnail ? thumbnail.get() : primary.get());
    return !size->isEmpty();
}

bool readHeif(const QByteArray &data, int thumbnailBox, bool useThumbnail, DecodedPicture *picture,
              QString *errorString)
{
    Context context;
    Handle primary;
    if (!openPrimary(data, &context, &primary, errorString))
        return false;
    const QSize own = sizeOf(primary.get());
    if (own.isEmpty()) {
        *errorString = QCoreApplication::translate("Imaging", "aucune image");
        return false;
    }
    // libheif holds the picture to its stated size; the video decoders under it take what the stream codes.
    if (!Detail::heifCodedSizesKept(data, errorString))
        return false;
    const Handle thumbnail
        = thumbnailBox > 0 && useThumbnail ? fittingThumbnail(primary.get(), thumbnailBox) : Handle();
    QImage image;
    if (!decodeHandle(thumbnail ? thumbnail.get() : primary.get(), &image, errorString))
        return false;
    picture->image = std::move(image);
    // The size and depth describe the primary picture even when the pixels come from a thumbnail;
    // picture is only touched once decoding has succeeded.
    picture->fileSize = own;
    picture->fileBitsPerPixel = bitsOf(primary.get());
    // An ICC profile ("prof" or "rICC"; an nclx colour description is handled by the decoder itself).
    const heif_color_profile_type profileType = heif_image_handle_get_color_profile_type(primary.get());
    // The profile is optional: one that is empty, over 4 MiB (4,194,304 bytes) or unreadable is
    // left out, and the picture is still returned.
    const size_t profileSize = heif_image_handle_get_raw_color_profile_size(primary.get());
    if ((profileType == heif_color_profile_type_prof || profileType == heif_color_profile_type_rICC) && profileSize > 0
        && profileSize <= 4 * 1024 * 1024) {
        QByteArray profile(qsizetype(profileSize), Qt::Uninitialized);
        if (heif_image_handle_get_raw_color_profile(primary.get(), profile.data()).code == heif_error_Ok)
            picture->iccProfile = profile;
    }
    return true;
}

} // namespace Imaging
