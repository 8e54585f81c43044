#pragma once

#include <QImage>
#include <QString>

namespace Platform
{

/**
 * The file managers' verb on folders: once declared, file managers offer
 * "Vistello" on every folder and start the program with that folder as its
 * argument. It is declared for the user alone, never for the whole system,
 * and no default handler is changed.
 *
 * Add true declares the verb for ExecutablePath (with Icon, when it is not
 * null); false withdraws it. Nothing happens, successfully, when the user's
 * data folder does not exist. False with the reason on a write or delete
 * failure.
 */
[[nodiscard]] bool RegisterExplorerVerb(bool add, const QString &executablePath, const QImage &icon,
                                        QString *errorString = nullptr);

/** The file that records the verb: it exists exactly while the verb is declared. */
QString explorerVerbFile();

} // namespace Platform
