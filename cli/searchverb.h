#pragma once

#include <QStringList>
#include <QTextStream>

/**
 * vistello-cli search: the window's search over the catalogue, its criteria
 * given as options. Prints one line per result (image path, disk label,
 * "present" or "absent", separated by tabs), or writes the results into a
 * selection storage with --output.
 */
namespace VistelloCli
{

/** True when arguments (program name first) name the search verb. */
bool isSearchVerb(const QStringList &arguments);

/** Runs the search verb; returns an ExitStatus. */
int runSearchVerb(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace VistelloCli
