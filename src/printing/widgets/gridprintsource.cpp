/*
 * Reads a live grid for printing and keeps each grid's print options. GridPrintSource asks the
 * grid anew on every call, so the grid must outlive it. GridPrintOptions files its entries by the
 * grid's address and follows the grid's signals to reset or drop them.
 */
#include "printing/widgets/gridprintsource.h"

#include "thumbs/stgthumbgrd.h"
#include "thumbs/thumbpicture.h"

#include <stdexcept>

GridPrintSource::GridPrintSource(const TStorageThumbGrid &grid)
    : m_grid(grid), m_files(std::make_unique<ThumbPictureCache>(0))
{
}

GridPrintSource::~GridPrintSource() = default;

int GridPrintSource::RecordCount() const
{
    return m_grid.ThumbCount();
}

ThumbRecord GridPrintSource::Record(int index) const
{
    return ThumbRecord::fromLine(m_grid.ThumbLine(index));
}

bool GridPrintSource::Selected(int index) const
{
    try {
        return m_grid.Selected(index);
    } catch (const std::exception &) {
        return false; // a record past the grid's cells is not selected
    }
}

QImage GridPrintSource::Picture(int index) const
{
    const ThumbRecord record = Record(index);
    // Without storage pictures the image file itself is read; the stream name plays no part.
    if (!m_grid.StorageImages())
        return m_files->filePicture(record.imagePath(), false);
    const QString streamName = record.streamName();
    if (!ThumbRecord::hasStream(streamName))
        return QImage();
    QByteArray bytes;
    if (!m_grid.Storage().readThumbnailStream(streamName, &bytes))
        return QImage();
    return ThumbPicture::decode(bytes, streamName);
}

QString GridPrintSource::StorageFileName() const
{
    return m_grid.Storage().path();
}

ThumbPrintLook GridPrintSource::Look() const
{
    ThumbPrintLook look;
    look.ColCount = m_grid.ColCount();
    look.ThumbWidth = m_grid.ThumbWidth();
    look.ThumbHeight = m_grid.ThumbHeight();
    look.GridLineWidth = m_grid.GridLineWidth();
    look.DrawTransparent = m_grid.DrawTransparent();
    return look;
}

GridPrintOptions::GridPrintOptions(QObject *parent) : QObject(parent)
{
}

TPrintOptions &GridPrintOptions::PrintOptions(TStorageThumbGrid *grid)
{
    auto it = m_options.find(grid);
    if (it != m_options.end())
        return it.value();
    // Reached when the grid has no entry yet, so its signals are connected once. Dropping the
    // entry on destruction keeps a later grid at the same address from inheriting old options.
    connect(grid, &TStorageThumbGrid::OnStorageClosing, this, [this, grid] { m_options[grid].StorageClosed(); });
    connect(grid, &QObject::destroyed, this, [this, grid] { m_options.remove(grid); });
    // The reference points into the hash: adding another grid's entry may move it, so do not keep
    // it across such a call.
    return m_options[grid];
}
