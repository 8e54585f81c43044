#include "thumbs/stgthumbgrd.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStgGrid)

// Making thumbnails from image files: creating a folder storage from its
// folder and bringing an open storage in step with the files. Until the
// thumbnail maker lands, a folder storage can only be opened as it is.

bool TStorageThumbGrid::CreateFolderStorage()
{
    m_error = tr("%1: folder storages cannot be created yet").arg(BrowserFileName());
    qCWarning(lcStgGrid) << m_error;
    return false;
}

void TStorageThumbGrid::RefreshFolderStorage()
{
}

void TStorageThumbGrid::RefreshUserStorage()
{
}
