#include "media/widgets/gridviewscreensource.h"

#include "thumbs/stgthumbgrd.h"

int GridViewScreenSource::count() const
{
    return int(m_grid->ThumbsList().size());
}

int GridViewScreenSource::LastSelected() const
{
    return m_grid->LastSelected();
}

QStringList GridViewScreenSource::record(int index) const
{
    const QStringList &records = m_grid->ThumbsList();
    if (index < 0 || index >= records.size())
        return {};
    return records[index].split(QLatin1Char('|'));
}

void GridViewScreenSource::SelectThumb(int index)
{
    m_grid->SelectThumb(index);
}
