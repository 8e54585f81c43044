#pragma once

#include <QString>

namespace Platform
{

/**
 * Hands path to the desktop's default application for its type and returns
 * without waiting for it. True when the handler was started; whether the
 * application then manages to open the file is not known here.
 */
[[nodiscard]] bool openWithDefaultApplication(const QString &path, QString *errorString = nullptr);

/**
 * Asks the desktop's file manager to show the properties of path (the
 * freedesktop FileManager1 service on the session bus). False when no file
 * manager answers; nothing is shown then.
 */
[[nodiscard]] bool showItemProperties(const QString &path, QString *errorString = nullptr);

} // namespace Platform
