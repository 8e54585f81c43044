#include "platform/filetimes.h"

namespace Platform
{

// No cheaper reading than QFileInfo's here.
bool localModificationTime(const QString &path, LocalFileTime *time)
{
    Q_UNUSED(path)
    Q_UNUSED(time)
    return false;
}

void refreshTimeZone()
{
}

} // namespace Platform
