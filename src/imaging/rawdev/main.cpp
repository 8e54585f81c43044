// vistello-rawdev: develops a camera raw file through LibRaw in a process of
// its own, so that a damaged file that makes the library misbehave harms
// nothing but this process. The raw reader runs it with a time and a memory
// limit and checks everything it writes (see rawdevprotocol.h).
//   vistello-rawdev header|preview|half|full < FILE

#include "rawdevprotocol.h"

#include <libraw/libraw.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace
{

// The largest file read: no camera writes one near it.
constexpr std::size_t MaxInput = std::size_t(1) << 30;

// Ties the handle to its scope, so that each early return of main() closes it.
struct RawDeleter {
    void operator()(libraw_data_t *raw) const { libraw_close(raw); }
};
// LibRaw allocated these pictures, so they go back through its own function and not through
// delete.
struct ProcessedDeleter {
    void operator()(libraw_processed_image_t *image) const { libraw_dcraw_clear_mem(image); }
};
using Raw = std::unique_ptr<libraw_data_t, RawDeleter>;
using Processed = std::unique_ptr<libraw_processed_image_t, ProcessedDeleter>;

// A pipe hands over its data in pieces, so this reads until read() returns 0. Empty input counts
// as success and leaves the vector empty.
bool readInput(std::vector<char> *input)
{
    char block[1 << 16];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, block, sizeof block);
        if (got == 0)
            return true;
        // The sign is tested first, since a negative count cast to size_t would become huge. The
        // sum is checked before the block is stored, so the vector never holds more than MaxInput.
        if (got < 0 || input->size() + std::size_t(got) > MaxInput)
            return false;
        input->insert(input->end(), block, block + got);
    }
}

// write() may take only part of the data, so the rest is offered again from where it stopped.
bool writeAll(const void *data, std::size_t size)
{
    const char *at = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t put = write(STDOUT_FILENO, at, size);
        if (put <= 0)
            return false;
        at += put;
        size -= std::size_t(put);
    }
    return true;
}

// LibRaw's rotation of the developed picture as an EXIF orientation.
std::uint32_t orientationOf(int flip)
{
    // Only 5 changes its number: a quarter turn counter-clockwise, which EXIF calls 8. Anything
    // unlisted becomes 1, which keeps the word within the 1 to 8 that the reader's parse() insists
    // on.
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

// The defaults describe an answer without a picture. data is borrowed from a LibRaw picture, which
// must live until emit() has returned.
struct Payload {
    std::uint32_t kind = RawDev::KindNone, width = 0, height = 0, upright = 0;
    const unsigned char *data = nullptr;
    std::uint32_t length = 0;
};

int emit(const libraw_data_t *raw, const Payload &payload)
{
    // parse() in the raw reader picks these words by position, so the order must change on both
    // sides together.
    const std::uint32_t header[RawDev::HeaderWords]
        = {RawDev::Magic, raw->sizes.width, raw->sizes.height, orientationOf(raw->sizes.flip),
           payload.kind,  payload.width,    payload.height,    payload.upright,
           payload.length};
    unsigned char bytes[RawDev::HeaderBytes];
    // Shifting puts the low byte first whatever the machine's own byte order: the magic 0x31445256
    // goes out as 56 52 44 31.
    for (int i = 0; i < RawDev::HeaderWords; ++i) {
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<unsigned char>(header[i] >> (8 * b));
    }
    if (!writeAll(bytes, sizeof bytes) || (payload.length > 0 && !writeAll(payload.data, payload.length)))
        return 1;
    return 0;
}

// A processed picture of LibRaw as a payload; false when it is not 8-bit RGB or grey or is cut short.
bool payloadOf(const libraw_processed_image_t *processed, std::uint32_t upright, Payload *payload)
{
    // The camera's JPEG is passed on undecoded and always marked as not upright, whatever the
    // caller gave, so the reader does the turning.
    if (processed->type == LIBRAW_IMAGE_JPEG) {
        *payload = {RawDev::KindJpeg, processed->width, processed->height, 0, processed->data, processed->data_size};
        return true;
    }
    if (processed->type != LIBRAW_IMAGE_BITMAP || processed->bits != 8
        || (processed->colors != 3 && processed->colors != 1))
        return false;
    // Counted in 64 bits: 6000 x 4000 in RGB needs 72000000 bytes. As the count may not exceed the
    // 32-bit data_size, the cast below loses nothing.
    const std::int64_t bytes = std::int64_t(processed->width) * processed->height * processed->colors;
    if (std::int64_t(processed->width) * processed->height > RawDev::MaxPixels || bytes > processed->data_size)
        return false;
    *payload = {processed->colors == 3 ? RawDev::KindRgb8 : RawDev::KindGrey8,
                processed->width,
                processed->height,
                upright,
                processed->data,
                std::uint32_t(bytes)};
    return true;
}

// The parameters must be set before libraw_dcraw_process(), which works by them. Eight bits per
// sample is also the only depth payloadOf() accepts.
int develop(libraw_data_t *raw, bool halfSize)
{
    raw->params.use_camera_wb = 1;
    raw->params.output_bps = 8;
    raw->params.half_size = halfSize ? 1 : 0;
    int code = libraw_unpack(raw);
    if (code == LIBRAW_SUCCESS)
        code = libraw_dcraw_process(raw);
    // Lack of memory gets its own exit code, which the reader reports as a picture too large
    // rather than a damaged file.
    if (code != LIBRAW_SUCCESS)
        return code == LIBRAW_UNSUFFICIENT_MEMORY ? RawDev::ExitTooLarge : RawDev::ExitDamaged;
    const Processed processed(libraw_dcraw_make_mem_image(raw, &code));
    Payload payload;
    // Passed as upright because the processing has already applied the rotation; turning it again
    // in the reader would be wrong.
    if (!processed || code != LIBRAW_SUCCESS || !payloadOf(processed.get(), 1, &payload))
        return RawDev::ExitDamaged;
    return emit(raw, payload);
}

} // namespace

// The programs's own leaks at exit are LibRaw's business, not a failure.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const char *mode = argv[1];
    // Checked before standard input is touched, so an unknown mode ends at once.
    const bool known = !std::strcmp(mode, RawDev::ModeHeader) || !std::strcmp(mode, RawDev::ModePreview)
        || !std::strcmp(mode, RawDev::ModeHalf) || !std::strcmp(mode, RawDev::ModeFull);
    // Declared before the LibRaw handle and so destroyed after it: libraw_open_buffer() keeps
    // pointing into these bytes instead of copying them.
    std::vector<char> input;
    if (!known || !readInput(&input))
        return 2;
    const Raw raw(libraw_init(0));
    if (!raw)
        return RawDev::ExitTooLarge;
    if (libraw_open_buffer(raw.get(), input.data(), input.size()) != LIBRAW_SUCCESS)
        return RawDev::ExitDamaged;
    const libraw_image_sizes_t &sizes = raw->sizes;
    if (sizes.width == 0 || sizes.height == 0)
        return RawDev::ExitDamaged;
    // The whole sensor is measured, margins included, before anything is unpacked. 8192 x 8192 is
    // exactly the limit and still passes.
    if (std::int64_t(sizes.raw_width) * sizes.raw_height > RawDev::MaxPixels)
        return RawDev::ExitTooLarge;
    if (!std::strcmp(mode, RawDev::ModeHeader))
        return emit(raw.get(), Payload{});
    // The thumbnail's stated size is checked before a picture is made of it. A missing, oversized
    // or unusable one is no error: control falls through to the development below.
    if (!std::strcmp(mode, RawDev::ModePreview) && libraw_unpack_thumb(raw.get()) == LIBRAW_SUCCESS
        && std::int64_t(raw->thumbnail.twidth) * raw->thumbnail.theight <= RawDev::MaxPixels) {
        int code = 0;
        const Processed processed(libraw_dcraw_make_mem_thumb(raw.get(), &code));
        Payload payload;
        if (processed && code == LIBRAW_SUCCESS && payloadOf(processed.get(), 0, &payload))
            return emit(raw.get(), payload);
    }
    // True for every mode but full, so a preview that could not be had is developed at half size.
    return develop(raw.get(), std::strcmp(mode, RawDev::ModeFull) != 0);
}
