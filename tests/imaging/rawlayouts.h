#pragma once

// Raw files laid out by hand as two makers' cameras write them, for the tests
// and the fuzzer's seeds: Panasonic's sensor borders and Olympus's maker note.

#include "imaging/dngfixture.h"

#include <QByteArray>
#include <QList>

namespace RawLayouts
{

// A Panasonic raw file as its header and first directory lay it out: version 0x55, the sensor's size and
// borders (tags 2 to 7), the orientation, and the preview as the value of tag 46.
inline QByteArray panasonicLayout(const QByteArray &jpeg, const QList<quint32> &borders, int orientation,
                                  const char *version = "U\0")
{
    QByteArray data("II", 2);
    data += QByteArray(version, 2);
    data += QByteArray("\x08\0\0\0", 4);
    const int entries = 4 + int(borders.size());
    data += char(entries);
    data += '\0';
    auto entry = [&data](int tag, int type, quint32 count, quint32 value) {
        const qsizetype at = data.size();
        data.resize(at + 12);
        DngFixture::putEntry(&data, at, tag, type, count, value);
    };
    entry(2, 3, 1, 4000); // the sensor's whole width and height, margins included
    entry(3, 3, 1, 3000);
    for (int i = 0; i < borders.size(); ++i)
        entry(4 + i, 3, 1, borders[i]);
    entry(46, 7, quint32(jpeg.size()), quint32(8 + 2 + 12 * entries + 4));
    entry(274, 3, 1, quint32(orientation));
    data += QByteArray(4, '\0');
    return data + jpeg;
}

// An Olympus raw file as its directories lay it out: "IIRO", IFD0 with the orientation and the EXIF directory
// (the picture's size and the maker note), the maker note of the given kind holding its camera settings'
// directory, which places the preview (after the note). settingsAt and previewAt, when not 0, replace the
// offsets the note stores (counted from the note's start, or from the file's for the oldest kind).
enum class OlympusNote { Olympus, OmSystem, Oldest, Unknown };
inline QByteArray olympusLayout(const QByteArray &jpeg, OlympusNote kind, const char *header = "IIRO",
                                quint32 settingsAt = 0, quint32 previewAt = 0)
{
    QByteArray data(header, 4);
    data += QByteArray("\x08\0\0\0", 4);
    auto entry = [&data](int tag, int type, quint32 count, quint32 value) {
        const qsizetype at = data.size();
        data.resize(at + 12);
        DngFixture::putEntry(&data, at, tag, type, count, value);
    };
    auto count = [&data](int entries) { data += char(entries) + QByteArray(1, '\0'); };
    // IFD0 at 8 (2 entries, 30 bytes), the EXIF directory at 38 (3 entries, 42 bytes), the note at 80.
    count(2);
    entry(274, 3, 1, 6);
    entry(34665, 4, 1, 38);
    data += QByteArray(4, '\0');
    const QByteArray prefix = kind == OlympusNote::Olympus ? QByteArray("OLYMPUS\0II\x03\0", 12)
        : kind == OlympusNote::OmSystem                    ? QByteArray("OM SYSTEM\0\0\0II\x04\0", 16)
        : kind == OlympusNote::Oldest                      ? QByteArray("OLYMP\0\x01\0", 8)
                                                           : QByteArray("NIKON\0\x02\0", 8);
    constexpr quint32 NoteAt = 80;
    // The note: its prefix, its directory (one entry), the settings' directory (two entries).
    const quint32 noteBytes = quint32(prefix.size()) + 18 + 30;
    const quint32 base = kind == OlympusNote::Oldest ? 0 : NoteAt; // what the note's offsets count from
    count(3);
    entry(0xA002, 4, 1, 3000);
    entry(0xA003, 4, 1, 2000);
    entry(0x927C, 7, noteBytes, NoteAt);
    data += QByteArray(4, '\0');
    data += prefix;
    const quint32 settings = NoteAt + quint32(prefix.size()) + 18 - base;
    count(1);
    entry(0x2020, 13, 1, settingsAt ? settingsAt : settings);
    data += QByteArray(4, '\0');
    count(2);
    entry(0x0101, 4, 1, previewAt ? previewAt : NoteAt + noteBytes - base);
    entry(0x0102, 4, 1, quint32(jpeg.size()));
    data += QByteArray(4, '\0');
    return data + jpeg;
}

} // namespace RawLayouts
