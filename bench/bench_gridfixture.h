#pragma once

#include <QImage>
#include <QSize>
#include <QString>

/**
 * A storage file of thumbnails that look like a folder of holiday photos:
 * every picture is drawn with QPainter (sky and ground gradients, a sun,
 * hills, a few shapes and the file name), and every record describes a
 * 4000 x 3000 JPEG with a date, a size, a disk and now and then tags.
 * Used by the grid benchmark and for screenshots.
 */
namespace BenchGridFixture
{

struct Options {
    int count = 10000;
    QSize thumbSize{100, 75};
    /** 8 stores paletted bitmaps (the grid's 256-colour thumbnails), 24 true-colour ones. */
    int bitsPerPixel = 8;
    /** ".bmp" or ".jpg". */
    QString storeExt = QStringLiteral(".bmp");
    /**
     * How many different pictures are drawn; thumbnail i shows picture i
     * modulo this (each still in a stream of its own). 0 draws every one;
     * a million-record storage is written in minutes with a few thousand.
     */
    int distinctPictures = 0;
    /** The folder the records name; a ".ltb" file becomes the storage of that folder. */
    QString imageFolder = QStringLiteral("/home/demo/Pictures/Holidays 2023/");
};

/** The picture of thumbnail index, drawn at thumbSize. */
QImage drawThumbnail(int index, QSize thumbSize, const QString &caption);

/** Writes the storage file (replacing it); false with the reason in *error. */
[[nodiscard]] bool writeStorage(const QString &path, const Options &options, QString *error);

} // namespace BenchGridFixture
