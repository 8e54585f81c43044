/*
 * Passes the full-screen view's calls on to a storage grid; record cuts a thumbnail's line at "|"
 * and gives an empty list for an index out of range.
 */
#include "media/widgets/gridviewscreensource.h"

#include "thumbs/stgthumbgrd.h"

int GridViewScreenSource::count() const
{
    return m_grid->ThumbCount();
}

int GridViewScreenSource::LastSelected() const
{
    return m_grid->LastSelected();
}

QStringList GridViewScreenSource::record(int index) const
{
    if (index < 0 || index >= m_grid->ThumbCount())
        return {};
    return m_grid->ThumbLine(index).split(QLatin1Char('|'));
}

void GridViewScreenSource::SelectThumb(int index)
{
    m_grid->SelectThumb(index);
}
