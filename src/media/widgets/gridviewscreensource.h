#pragma once

#include "media/widgets/viewscreen.h"

class TStorageThumbGrid;

/** The full-screen view's thumbnails read from a storage grid: its records, its current thumbnail, its clicks. */
class GridViewScreenSource : public TViewScreenSource
{
public:
    explicit GridViewScreenSource(TStorageThumbGrid *grid) : m_grid(grid) { }
    int count() const override;
    int LastSelected() const override;
    QStringList record(int index) const override;
    void SelectThumb(int index) override;

private:
    TStorageThumbGrid *m_grid;
};
