#pragma once

#include <QStringList>
#include <QTextStream>

/**
 * The verbs of vistello-cli. run() takes the whole command line (program name
 * first), writes results to out and messages to err, and returns the exit
 * status: 0 on success, 1 when a file cannot be used, 2 for a usage error.
 * main() only wires it to the process, so later verbs and tests reuse it.
 */
namespace VistelloCli
{
enum ExitStatus { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

/** Whether run() needs a QGuiApplication for these arguments (update draws metafiles). */
bool needsGuiApplication(const QStringList &arguments);

/** Prints the header lines, then the record lines, one per line. */
int listStorage(const QString &path, QTextStream &out, QTextStream &err);
/** Prints the element tree of any compound file, storages ending in "/", streams with their size. */
int printTree(const QString &path, QTextStream &out, QTextStream &err);
/** Compacts a storage file and prints its size before and after. */
int compactStorage(const QString &path, QTextStream &out, QTextStream &err);
/**
 * Rewrites a damaged storage file with every record and whole picture it
 * still holds; the original is kept as FILE.damaged. A file that opens whole
 * is left alone (failure), as is one whose records cannot be read.
 */
int salvageStorage(const QString &path, QTextStream &out, QTextStream &err);
} // namespace VistelloCli
