/*
 * Writes a synthetic thumbnail storage for the grid benchmark, with small landscapes painted in
 * code, so no photographs are needed. writeStorage creates the storage, then for each record fills
 * in the metadata, has drawThumbnail paint a picture, encodes it as JPEG or BMP and adds both,
 * closing the storage at the end. Its seeds are fixed, one for the metadata and one per picture
 * index, so the same options lead to the same field values and the same scenes. With
 * distinctPictures above zero, encoded pictures are kept in memory and reused.
 */
#include "bench_gridfixture.h"

#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstorage.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace BenchGridFixture
{

namespace
{
QColor hue(QRandomGenerator &random, int saturation, int value)
{
    return QColor::fromHsv(random.bounded(360), saturation, value);
}

// The .jpg extension wins over bitsPerPixel, which matters for BMP alone: 8 gives a dithered
// palette image, any other value 24-bit RGB.
QByteArray encode(const QImage &image, const Options &options)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (options.storeExt == QLatin1String(".jpg"))
        image.save(&buffer, "JPG", 75);
    else if (options.bitsPerPixel == 8)
        image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither).save(&buffer, "BMP");
    else
        image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}
} // namespace

// The index alone seeds the generator, so a scene can be redrawn at will; the caption has no part
// in it. The draws come from one sequence: adding, removing or reordering one changes everything
// painted after it. Width and height must be at least 1, since they serve as bounds for random
// positions.
QImage drawThumbnail(int index, QSize thumbSize, const QString &caption)
{
    // The unsigned product wraps round harmlessly and spreads neighbouring indexes over distant
    // seeds.
    QRandomGenerator random(quint32(index) * 2654435761u + 17);
    QImage image(thumbSize, QImage::Format_RGB32);
    const qreal w = thumbSize.width();
    const qreal h = thumbSize.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Between 45 and 69 percent of the way down: at a height of 75, from 33.75 to 51.75.
    const qreal horizon = h * (0.45 + random.bounded(25) / 100.0);
    QLinearGradient sky(0, 0, 0, horizon);
    const int skyHue = 190 + random.bounded(40);
    sky.setColorAt(0, QColor::fromHsv(skyHue, 170, 150 + random.bounded(80)));
    sky.setColorAt(1, QColor::fromHsv((skyHue + 20) % 360, 60, 245));
    painter.fillRect(QRectF(0, 0, w, horizon), sky);

    QRadialGradient sun(QPointF(random.bounded(int(w)), horizon * 0.4), h / 6);
    sun.setColorAt(0, QColor(255, 250, 210));
    // Full transparency at the rim matters: the fill covers the whole sky, and beyond the radius
    // the gradient repeats its last colour.
    sun.setColorAt(1, QColor(255, 200, 80, 0));
    painter.fillRect(QRectF(0, 0, w, horizon), sun);

    // Hills: two layers of a smooth ridge.
    for (int layer = 0; layer < 2; ++layer) {
        // The outline starts at the bottom left corner, follows the ridge in four curves of a
        // quarter width each, and closes along the bottom edge. At a width of 100 the curves start
        // at 0, 25, 50 and 75.
        QPainterPath ridge(QPointF(0, h));
        qreal y = horizon - random.bounded(int(h / 5) + 1);
        ridge.lineTo(0, y);
        for (qreal x = 0; x < w; x += w / 4) {
            // The second layer sits a tenth of the height lower, so the first can show above it.
            const qreal next = horizon - random.bounded(int(h / 4) + 1) + layer * h / 10;
            ridge.quadTo(x + w / 8, (y + next) / 2 - random.bounded(int(h / 8) + 1), x + w / 4, next);
            y = next;
        }
        ridge.lineTo(w, h);
        ridge.closeSubpath();
        QLinearGradient ground(0, horizon - h / 5, 0, h);
        const int groundHue = layer == 0 ? 90 + random.bounded(60) : 20 + random.bounded(40);
        ground.setColorAt(0, QColor::fromHsv(groundHue, 120 + layer * 40, 170 - layer * 40));
        ground.setColorAt(1, QColor::fromHsv(groundHue, 200, 70));
        painter.fillPath(ridge, ground);
    }

    // A few things in the foreground: houses, trees, boats.
    for (int i = random.bounded(2, 5); i > 0; --i) {
        // Two to four objects are drawn, since the upper bound of the range is excluded. Their
        // feet stand at or below the horizon.
        const qreal x = random.bounded(int(w));
        const qreal base = horizon + random.bounded(int(h - horizon) + 1);
        const qreal size = h / 10 + random.bounded(int(h / 6) + 1);
        painter.setPen(Qt::NoPen);
        switch (random.bounded(3)) {
        case 0:
            painter.setBrush(hue(random, 60, 230));
            painter.drawRect(QRectF(x, base - size, size, size));
            painter.setBrush(QColor(150, 50, 40));
            painter.drawPolygon(QPolygonF{QPointF(x - 2, base - size), QPointF(x + size / 2, base - size * 1.6),
                                          QPointF(x + size + 2, base - size)});
            break;
        case 1:
            painter.setBrush(QColor(90, 60, 30));
            painter.drawRect(QRectF(x + size / 2 - 1, base - size, 3, size));
            painter.setBrush(hue(random, 180, 120));
            painter.drawEllipse(QPointF(x + size / 2, base - size), size / 2, size / 2);
            break;
        default:
            painter.setBrush(hue(random, 200, 200));
            // Angles count in sixteenths of a degree, anticlockwise from three o'clock: half a
            // turn from 180 degrees gives the lower half of the ellipse, a hull with its flat side
            // at base.
            painter.drawChord(QRectF(x, base - size / 2, size * 1.6, size), 180 * 16, 180 * 16);
            break;
        }
    }

    // The name, as a camera's overlay would show it.
    QFont font = painter.font();
    font.setPixelSize(std::max(7, int(h / 8)));
    painter.setFont(font);
    // A translucent dark copy, one pixel right and down of the white one, keeps the caption
    // legible on bright ground.
    painter.setPen(QColor(0, 0, 0, 140));
    painter.drawText(QRectF(3, h - h / 6, w, h / 6), Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(2, h - h / 6 - 1, w, h / 6), Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.end();
    return image;
}

// Returns true once the storage has also closed without error. On each failure the storage's
// message goes to error, which must therefore not be null.
bool writeStorage(const QString &path, const Options &options, QString *error)
{
    ThumbStorage storage;
    const bool folder = ThumbStorage::kindOf(path) == StorageKind::Folder;
    const bool created = folder ? storage.createFolderStorage(path, options.imageFolder, 100, options.bitsPerPixel == 8)
                                : storage.createUserStorage(path, 100, options.bitsPerPixel == 8);
    if (!created) {
        *error = storage.errorString();
        return false;
    }
    const QStringList categories{QStringLiteral("Vacances"), QStringLiteral("Mer"), QStringLiteral("Montagne"),
                                 QStringLiteral("Famille")};
    const QDateTime start(QDate(2023, 7, 1), QTime(9, 12, 4));
    // Apart from the pictures' generators, so reusing pictures leaves the file sizes in the
    // records unchanged.
    QRandomGenerator random(2023);
    QString folderPath = options.imageFolder;
    if (!folderPath.endsWith(u'/'))
        folderPath += u'/';
    QHash<int, QByteArray> pictures; // by drawn index and orientation, when pictures are reused
    for (int i = 0; i < options.count; ++i) {
        // Five digits are a minimum: record 0 is IMG_00001.JPG, record 99999 is IMG_100000.JPG.
        const QString name = QStringLiteral("IMG_%1.JPG").arg(i + 1, 5, 10, QLatin1Char('0'));
        ThumbRecord record;
        record.setField(ThumbRecord::ImagePath, folderPath + name);
        // Records lie 97 seconds apart, so record 1 is dated 09:13:41. The 64-bit product keeps
        // large counts from overflowing.
        record.setField(ThumbRecord::FileDateTime, ThumbRecord::dateTimeText(start.addSecs(qint64(i) * 97)));
        record.setField(ThumbRecord::FileSize, qint64(1500000 + random.bounded(3000000)));
        record.setField(ThumbRecord::FileExtension, QStringLiteral(".JPG"));
        record.setField(ThumbRecord::ColorClass, QStringLiteral("16000000"));
        // One record in seven, from index 3 on: 3, 10, 17. The picture's size below is transposed
        // to match the swapped width and height.
        const bool portrait = i % 7 == 3;
        record.setField(ThumbRecord::ImageWidth, portrait ? 3000 : 4000);
        record.setField(ThumbRecord::ImageHeight, portrait ? 4000 : 3000);
        record.setField(ThumbRecord::ImagePixels, qint64(12000000));
        record.setField(ThumbRecord::VolumeName, folder ? QStringLiteral("DATA") : QString());
        record.setField(ThumbRecord::DriveType, folder ? 3 : -1);
        record.setField(ThumbRecord::VolumeSerial, folder ? QStringLiteral("5A3F09C1") : QString());
        if (i % 5 == 0)
            record.setField(ThumbRecord::Categories, categories.at(i / 5 % 4) + u';' + categories.at(0));
        if (i % 11 == 0)
            record.setField(ThumbRecord::Keywords, QStringLiteral("plage;soleil"));
        const QSize size = portrait ? options.thumbSize.transposed() : options.thumbSize;
        QByteArray bytes;
        if (options.distinctPictures <= 0) {
            bytes = encode(drawThumbnail(i, size, name), options);
        } else {
            // Kept apart by orientation, so that a portrait record shows a portrait.
            const int drawn = i % options.distinctPictures;
            // Twice the drawn index, plus one for portrait. With 10 distinct pictures, record 3
            // (portrait) gets key 7 and record 13 (landscape) key 6, so up to two encodings are
            // held per drawn index.
            const int key = drawn * 2 + (portrait ? 1 : 0);
            bytes = pictures.value(key);
            if (bytes.isEmpty()) {
                // The caption stays that of the first record to need the picture: with 10 distinct
                // pictures, record 23 shows IMG_00014.JPG, drawn for record 13.
                bytes = encode(drawThumbnail(drawn, size, name), options);
                pictures.insert(key, bytes);
            }
        }
        if (!storage.addThumbnail(record, bytes, options.storeExt)) {
            *error = storage.errorString();
            return false;
        }
    }
    if (!storage.close()) {
        *error = storage.errorString();
        return false;
    }
    return true;
}

} // namespace BenchGridFixture
