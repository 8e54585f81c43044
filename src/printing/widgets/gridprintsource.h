#pragma once

#include "printing/printoptions.h"
#include "printing/thumbprintsource.h"

#include <QHash>
#include <QObject>

#include <memory>

class TStorageThumbGrid;
class ThumbPictureCache;

/**
 * A storage grid as a print source: its records, selection flags and look,
 * and each picture read afresh as the grid reads it to paint (from the
 * storage's streams, or from the image files when the grid does not show
 * storage pictures). The grid must not change while pages drawn from it
 * are shown or printed; the print commands hold the window busy meanwhile.
 */
class GridPrintSource : public ThumbPrintSource
{
public:
    explicit GridPrintSource(const TStorageThumbGrid &grid);
    ~GridPrintSource() override;

    int RecordCount() const override;
    ThumbRecord Record(int index) const override;
    bool Selected(int index) const override;
    QImage Picture(int index) const override;
    QString StorageFileName() const override;
    ThumbPrintLook Look() const override;

private:
    const TStorageThumbGrid &m_grid;
    std::unique_ptr<ThumbPictureCache> m_files; // reads image files; holds none of them
};

/**
 * The print options of each storage grid, made when a grid is first asked
 * for and kept as long as the grid lives: the grid's PrintOptions. Closing
 * a grid's storage forgets its title, copies and only-selected choice.
 */
class GridPrintOptions : public QObject
{
    Q_OBJECT
public:
    explicit GridPrintOptions(QObject *parent = nullptr);

    TPrintOptions &PrintOptions(TStorageThumbGrid *grid);

private:
    QHash<const QObject *, TPrintOptions> m_options;
};
