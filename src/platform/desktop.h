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

} // namespace Platform
