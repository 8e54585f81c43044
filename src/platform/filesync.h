#pragma once

#include <QString>

namespace Platform
{

/**
 * Makes the file at path durable: what was written to it (its data and
 * what reading it back needs), whoever wrote it and through whichever
 * handle, and its name in its folder. False, with the system's reason in
 * *errorString, when it cannot.
 */
bool syncFile(const QString &path, QString *errorString = nullptr);

} // namespace Platform
