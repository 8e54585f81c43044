#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

/**
 * The report window's work on files and paper, without the window: reading
 * and saving a plain text, with the previous content kept under the ".BAK"
 * name, and printing it line by line.
 */
namespace ReportText
{

/** The backup name of a file: its extension replaced by ".BAK" ("list.txt" gives "list.BAK"). */
QString backupName(const QString &fileName);

/** True when the file exists and its owner may not write it. A file that does not exist is not read-only. */
bool isFileReadOnly(const QString &fileName);

/** The lines of a text file; false and a reason when it cannot be read. */
bool readLines(const QString &fileName, QStringList *lines, QString *error = nullptr);

/**
 * Writes lines as a text file, one line each. The text goes to a temporary
 * file in the same folder first; only once it is whole is the old file
 * moved to its backup name (an older backup deleted) and the new one given
 * the name. The backup step is left out when the backup name is the file's
 * own, so saving never destroys the only copy; on any failure the file and
 * its backup are as they were.
 */
bool saveLines(const QString &fileName, const QStringList &lines, QString *error = nullptr);

/**
 * Prints lines on device as a text device does: one printed line per line,
 * in order, in font, a new page when a page is full; no header, footer or
 * page numbers. False when the device cannot be painted on.
 */
bool printLines(QPagedPaintDevice *device, const QStringList &lines, const QFont &font);

} // namespace ReportText
