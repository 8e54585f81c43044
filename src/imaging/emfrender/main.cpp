// SPDX-License-Identifier: GPL-2.0-or-later
//
// vistello-emf2svg: turns one Enhanced Metafile into SVG on standard output.
//
// libemf2svg and libuemf, which do the conversion, are licensed under the
// GPL version 2 only, which cannot be combined with the GPL-3 code of the
// rest of the program in one executable. This helper is a program of its
// own, licensed under the GPL version 2 or later, that links them and
// nothing else of ours; the picture layer runs it with the path of the file
// as its only argument and reads the SVG document back.
//
// Exit status: 0 with the document on standard output; 1 for a file that
// cannot be read or converted; 2 for a wrong command line; 3 for a file
// whose records are not in bounds (the library would read past them).

#include <emf2svg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t maxFileSize = 256u * 1024u * 1024u;

std::uint32_t le32(const std::vector<char> &data, std::size_t at)
{
    if (at + 4 > data.size())
        return 0;
    const auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(data[at + i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

bool looksLikeEmf(const std::vector<char> &data)
{
    return data.size() >= 88 && le32(data, 0) == 1 && std::string(data.data() + 40, 4) == " EMF";
}

// libemf2svg trusts the offsets and counts inside records (a header whose
// description points past its record is read out of bounds), so a file goes
// to it only when its record chain and header are in bounds: every record
// at least 8 bytes, a multiple of 4 and inside the file, ending with EMR_EOF.
// Gives the length of the file up to its EMR_EOF record, or 0.
std::size_t checkedLength(const std::vector<char> &data)
{
    const std::uint64_t size = data.size();
    const std::uint32_t headerSize = le32(data, 4);
    if (headerSize < 88 || headerSize % 4 || headerSize > size)
        return 0;
    const auto inHeader = [headerSize](std::uint64_t offset, std::uint64_t length) {
        return length == 0 || (offset >= 88 && offset + length <= headerSize);
    };
    // The description, UTF-16: libuemf reads a count of 0 up to a null character.
    const std::uint32_t descriptionLength = le32(data, 60), descriptionOffset = le32(data, 64);
    if ((descriptionOffset != 0 || descriptionLength != 0)
        && (descriptionLength == 0 || descriptionOffset == 0
            || !inHeader(descriptionOffset, 2 * std::uint64_t(descriptionLength))))
        return 0;
    if (headerSize >= 100 && !inHeader(le32(data, 92), le32(data, 88))) // the pixel format
        return 0;
    std::uint64_t position = 0;
    for (int records = 0; position + 8 <= size && records < 1000000; ++records) {
        const std::uint32_t type = le32(data, position);
        const std::uint32_t recordSize = le32(data, position + 4);
        if (recordSize < 8 || recordSize % 4 || recordSize > size - position || (records == 0 && type != 1))
            return 0;
        if (type == 14) { // EMR_EOF: its palette, if any, lies inside it
            if (recordSize < 20)
                return 0;
            const std::uint64_t entries = le32(data, position + 8), offset = le32(data, position + 12);
            if (entries && (offset < 20 || offset + 4 * entries > recordSize))
                return 0;
            return std::size_t(position + recordSize);
        }
        position += recordSize;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: vistello-emf2svg FILE.emf\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "vistello-emf2svg: %s: cannot be read\n", argv[1]);
        return 1;
    }
    std::vector<char> data;
    char chunk[65536];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        data.insert(data.end(), chunk, chunk + file.gcount());
        if (data.size() > maxFileSize) {
            std::fprintf(stderr, "vistello-emf2svg: %s: too large\n", argv[1]);
            return 1;
        }
    }
    if (!looksLikeEmf(data)) {
        std::fprintf(stderr, "vistello-emf2svg: %s: not an EMF file\n", argv[1]);
        return 1;
    }
    const std::size_t length = checkedLength(data);
    if (length == 0) {
        std::fprintf(stderr, "vistello-emf2svg: %s: damaged metafile\n", argv[1]);
        return 3;
    }
    generatorOptions options{};
    options.nameSpace = nullptr; // no prefix (a prefix is copied and never freed by libemf2svg)
    options.svgDelimiter = true;
    options.emfplus = true;
    char *svg = nullptr;
    size_t svgLength = 0;
    const int ok = emf2svg(data.data(), length, &svg, &svgLength, &options);
    if (!ok || !svg || svgLength == 0) {
        std::free(svg);
        std::fprintf(stderr, "vistello-emf2svg: %s: cannot be converted\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(svg, 1, svgLength, stdout) == svgLength && std::fflush(stdout) == 0;
    std::free(svg);
    return written ? 0 : 1;
}
