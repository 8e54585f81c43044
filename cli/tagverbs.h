#pragma once

#include <QStringList>
#include <QTextStream>

/**
 * vistello-cli tag: sets the categories, keywords and description of
 * thumbnails as the window's tag editor does, with the same limits, the same
 * cleaning and the same known lists; a selection's changes reach the
 * storages its records came from.
 */
namespace VistelloCli
{

/** True when arguments (program name first) name the tag verb. */
bool isTagVerb(const QStringList &arguments);

/** Runs the tag verb; returns an ExitStatus. */
int runTagVerb(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace VistelloCli
