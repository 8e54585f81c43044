#include "imaging/emfreader.h"

#include "imaging/fitsize.h"
#include "imaging/imaging_p.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>

#include <emf2svg.h>

namespace Imaging
{

namespace
{

using Detail::le32;
using Detail::tr;

// The largest side we draw a metafile at: its frame is only a claim of the file.
constexpr int maxSide = 8192;

// libemf2svg trusts the offsets and counts inside records (a header whose
// description points past its record is read out of bounds), so a file goes
// to it only when its record chain and header are in bounds: every record
// at least 8 bytes, a multiple of 4 and inside the file, ending with EMR_EOF.
// Gives the length of the file up to its EMR_EOF record, or 0.
qsizetype checkedLength(const QByteArray &data)
{
    const quint32 headerSize = le32(data, 4);
    if (headerSize < 88 || headerSize % 4 || headerSize > quint64(data.size()))
        return 0;
    auto inHeader = [headerSize](quint64 offset, quint64 length) {
        return length == 0 || (offset >= 88 && offset + length <= headerSize);
    };
    // The description, UTF-16: libuemf reads a count of 0 up to a null character.
    const quint32 descriptionLength = le32(data, 60), descriptionOffset = le32(data, 64);
    if ((descriptionOffset != 0 || descriptionLength != 0)
        && (descriptionLength == 0 || descriptionOffset == 0
            || !inHeader(descriptionOffset, 2 * quint64(descriptionLength))))
        return 0;
    if (headerSize >= 100 && !inHeader(le32(data, 92), le32(data, 88))) // the pixel format
        return 0;
    qsizetype position = 0;
    for (int records = 0; position + 8 <= data.size() && records < 1000000; ++records) {
        const quint32 type = le32(data, int(position));
        const quint32 size = le32(data, int(position + 4));
        if (size < 8 || size % 4 || size > quint64(data.size() - position) || (records == 0 && type != 1))
            return 0;
        if (type == 14) { // EMR_EOF: its palette, if any, lies inside it
            if (size < 20)
                return 0;
            const quint64 entries = le32(data, int(position + 8)), offset = le32(data, int(position + 12));
            if (entries && (offset < 20 || offset + 4 * entries > size))
                return 0;
            return position + size;
        }
        position += size;
    }
    return 0;
}

} // namespace

bool looksLikeEmf(const QByteArray &data)
{
    return data.size() >= 88 && le32(data, 0) == 1 && data.mid(40, 4) == " EMF";
}

bool renderEmf(const QByteArray &data, int thumbnailBox, QImage *image, QSize *size, QString *errorString)
{
    auto fail = [errorString](const QString &reason) {
        if (errorString)
            *errorString = reason;
        return false;
    };
    if (!looksLikeEmf(data))
        return fail(tr("not an EMF file"));
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return fail(tr("drawing a metafile needs the graphical application"));

    const qsizetype length = checkedLength(data);
    if (length == 0)
        return fail(tr("damaged metafile"));
    // libemf2svg takes a writable buffer; it is given a copy.
    QByteArray input = data.left(length);
    generatorOptions options{};
    options.nameSpace = nullptr; // no prefix (a prefix is copied and never freed by libemf2svg)
    options.svgDelimiter = true;
    options.emfplus = true;
    char *svg = nullptr;
    size_t svgLength = 0;
    const int ok = emf2svg(input.data(), size_t(input.size()), &svg, &svgLength, &options);
    const QByteArray document = svg ? QByteArray(svg, qsizetype(svgLength)) : QByteArray();
    std::free(svg);
    if (!ok || document.isEmpty())
        return fail(tr("the metafile cannot be converted"));

    QSvgRenderer renderer(document);
    if (!renderer.isValid())
        return fail(tr("the metafile cannot be drawn"));
    // The header's bounds are inclusive device pixels (0 to 199 is 200 wide).
    const qint64 boundsWidth = qint64(qint32(le32(data, 16))) - qint32(le32(data, 8)) + 1;
    const qint64 boundsHeight = qint64(qint32(le32(data, 20))) - qint32(le32(data, 12)) + 1;
    const QSize own = boundsWidth > 0 && boundsHeight > 0 && boundsWidth <= maxSide && boundsHeight <= maxSide
        ? QSize(int(boundsWidth), int(boundsHeight))
        : renderer.defaultSize();
    if (own.width() <= 0 || own.height() <= 0 || own.width() > maxSide || own.height() > maxSide)
        return fail(tr("the metafile has no usable size"));
    const QSize target = thumbnailBox > 0 ? thumbnailSize(thumbnailBox, own.width(), own.height()) : own;

    QImage canvas(target, QImage::Format_RGB32);
    if (canvas.isNull())
        return fail(tr("out of memory"));
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    painter.end();
    *image = std::move(canvas);
    *size = own;
    return true;
}

} // namespace Imaging
