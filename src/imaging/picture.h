#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace Imaging
{

/** How a file is read. */
struct LoadOptions {
    /** Decode JPEG files with the fast integer transform (the thumbnail maker's mode). */
    bool fastDecode = false;
};

/**
 * The picture of the imaging layer: a bitmap of 1, 4, 8 or 24 bits per
 * pixel. Paletted depths are held as Format_Indexed8 with at most 2, 16 or
 * 256 palette entries, so that pixel access is the same for all three;
 * 24 bits are held as Format_RGB32. A picture loaded from a file also keeps
 * the bits per pixel its file declares (fileBitsPerPixel(), as the free
 * function of that name maps it), which may differ: a 16-bit BMP becomes a
 * 24-bit picture but stays 16 bits there.
 *
 * Reading goes through decodePicture() (JPEG through libjpeg, PCX, TGA,
 * PhotoCD and WMF through GraphicsMagick, EMF through the vistello-emf2svg helper, the rest
 * through Qt's readers), the reader chosen by the file; writing
 * picks the writer by the lower-cased extension (GIF through giflib) and
 * goes through a temporary file in the target's folder that replaces the
 * target only when the whole write succeeded.
 */
class Picture
{
public:
    /** An empty picture. */
    Picture() = default;
    /** A picture of that size and depth (1, 4, 8 or 24), zeroed; paletted depths get a grey ramp. */
    Picture(int width, int height, int bitsPerPixel);

    /**
     * The picture of image: Mono becomes 1 bit, Indexed8 4 or 8 bits by its
     * colour count, grey 8 bits, the rest 24. With fileBitsPerPixel (what
     * the image's file declared, 1 to 8), a true-colour image holding no more
     * colours than that depth allows becomes paletted at that depth.
     */
    static Picture fromImage(const QImage &image, int fileBitsPerPixel = 0);

    bool isEmpty() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    /** 1, 4, 8 or 24. */
    int bitsPerPixel() const { return m_bitsPerPixel; }
    /**
     * The bits per pixel of the file the picture was read from, as
     * Imaging::fileBitsPerPixel() gives them (1, 4, 8, 15, 16, 24 or 32); 0
     * when not read from a file or not known.
     */
    int fileBitsPerPixel() const { return m_fileBitsPerPixel; }
    /** The palette of a paletted picture; empty at 24 bits. */
    QList<QRgb> palette() const { return m_image.colorTable(); }
    /** Format_Indexed8 for 1, 4 and 8 bits, Format_RGB32 for 24. */
    const QImage &image() const { return m_image; }

    [[nodiscard]] bool load(const QString &fileName, const LoadOptions &options = {});
    [[nodiscard]] bool save(const QString &fileName) const;
    /** Why the last load or save failed. */
    QString errorString() const { return m_errorString; }

    /** The lower-cased extensions save() has a writer for. */
    static QStringList writableExtensions();

private:
    QImage m_image;
    int m_bitsPerPixel = 24;
    int m_fileBitsPerPixel = 0;
    mutable QString m_errorString;
};

} // namespace Imaging
