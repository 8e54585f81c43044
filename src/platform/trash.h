#pragma once

#include <QString>

namespace Platform
{

/**
 * True when path lies in one of the desktop's trash folders: the user's own
 * trash, or the trash folder a volume keeps for deleted files. Path is made
 * absolute and clean first.
 */
bool isInTrash(const QString &path);

} // namespace Platform
