#pragma once

#include <QStringList>
#include <QTextStream>

/**
 * The verbs of vistello-cli that act on the image files of a storage's
 * thumbnails, as the window's commands do: delete (to the trash, or for
 * good), copy, move, rename and rename-many. The storage follows, and a
 * selection's changes are replayed on the storages its records came from.
 */
namespace VistelloCli
{

/** True when arguments (program name first) name one of these verbs. */
bool isFileOpsVerb(const QStringList &arguments);

/** Runs the verb arguments name; returns an ExitStatus. */
int runFileOpsVerb(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace VistelloCli
