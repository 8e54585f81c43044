#pragma once

#include <QStringList>
#include <QTextStream>

/**
 * The storage-upkeep verbs of vistello-cli, as the window's commands do
 * them: compact (with --if-needed, only when the file is larger than its
 * thumbnails need, as the window decides) and forget (erase a folder's
 * catalogue entry with its storage file, as the catalogue tree's command does).
 */
namespace VistelloCli
{

/** True when arguments (program name first) name one of these verbs. */
bool isAlbumVerb(const QStringList &arguments);

/** Runs the verb arguments name; returns an ExitStatus. */
int runAlbumVerb(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace VistelloCli
