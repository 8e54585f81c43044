/*
 * Encodes one indexed image as a GIF with giflib, streaming the bytes to a QIODevice through a
 * callback. writeGif checks the image, sizes the colour table, then writes the screen descriptor,
 * the image descriptor and the rows in the order the format needs. The first error met is the one
 * reported, through fail.
 */
#include "imaging/gifwriter.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>

#include <gif_lib.h>

#include <algorithm>
#include <vector>

namespace Imaging
{

namespace
{

int writeToDevice(GifFileType *gif, const GifByteType *data, int length)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    const qint64 written = device->write(reinterpret_cast<const char *>(data), length);
    // A short write or the device's -1 becomes 0, so giflib sees a count other than the one it
    // asked for and stops with an error.
    return written == length ? length : 0;
}

bool fail(QString *errorString, const QString &reason)
{
    if (errorString)
        *errorString = reason;
    return false;
}

QString gifError(int code)
{
    const char *text = GifErrorString(code);
    return QCoreApplication::translate("Imaging", "écriture GIF : %1")
        .arg(text ? QString::fromLatin1(text) : QString::number(code));
}

} // namespace

bool writeGif(const QImage &image, QIODevice *device, QString *errorString)
{
    if (image.format() != QImage::Format_Indexed8 || image.isNull())
        return fail(errorString, QCoreApplication::translate("Imaging", "écriture GIF : l'image n'a pas de palette"));
    if (image.width() > 65535 || image.height() > 65535)
        return fail(errorString, QCoreApplication::translate("Imaging", "écriture GIF : image trop grande"));

    int highestIndex = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        highestIndex = std::max(highestIndex, int(*std::max_element(line, line + image.width())));
    }
    // A GIF colour table has at least 2 entries, and pixels may use indices past the palette: 5
    // colours with a highest index of 6 need 7, which gives 3 bits and 8 entries, the added ones
    // black.
    const int needed = std::max({2, int(image.colorCount()), highestIndex + 1});
    int bits = 1;
    while ((1 << bits) < needed)
        ++bits;
    std::vector<GifColorType> colors(size_t(1) << bits, GifColorType{0, 0, 0});
    for (int i = 0; i < image.colorCount(); ++i) {
        const QRgb c = image.color(i);
        colors[size_t(i)] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }

    int error = 0;
    GifFileType *gif = EGifOpen(device, writeToDevice, &error);
    if (!gif)
        return fail(errorString, gifError(error));

    ColorMapObject *map = GifMakeMapObject(1 << bits, colors.data());
    bool ok = map && EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    // EGifPutLine masks the pixels in place, so it gets a copy of each row, not the image's const
    // data.
    std::vector<GifPixelType> line(size_t(image.width()));
    for (int y = 0; ok && y < image.height(); ++y) {
        std::copy_n(image.constScanLine(y), image.width(), line.begin());
        ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
    }
    // gif->Error has to be read before EGifCloseFile, which frees gif.
    if (!map)
        error = E_GIF_ERR_NOT_ENOUGH_MEM;
    else if (!ok)
        error = gif->Error;
    GifFreeMapObject(map);

    int closeError = 0;
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    return ok || fail(errorString, gifError(error));
}

} // namespace Imaging
