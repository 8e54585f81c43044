#pragma once

#include <QStringList>
#include <QTextStream>

namespace VistelloCli
{
/**
 * The print verb: writes the contact sheet of a storage file to a PDF file
 * through the same page layout and drawing as the window's print command.
 * arguments is the whole command line (program name, "print", then the
 * verb's own arguments and options).
 */
int printStorage(const QStringList &arguments, QTextStream &out, QTextStream &err);
} // namespace VistelloCli
