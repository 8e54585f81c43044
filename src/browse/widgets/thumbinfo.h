#pragma once

#include <QString>
#include <QStringList>

class ThumbRecord;

/**
 * The texts the main window shows about one thumbnail record: the
 * information pane, the two status panels, the Alt hint, the file-name list
 * and the missing-image box. Widget-free; words come from the message table,
 * so every text follows the run-time language.
 */
namespace ThumbInfo
{

/// The display word of a drive type number: "CdRom" for 5 in every language, empty for an unknown number.
QString DriveTypeText(int driveType);

/// round(bytes / 1024), halves to even, + " Ko".
QString Kilobytes(qint64 bytes);

/// The four lines of the information pane: name, date and size; folder; disk; picture.
QStringList InfoLines(const ThumbRecord &record);

/// Status panel 1 for a selected thumbnail: path, date and "Sélection n sur m fichiers".
QString SelectionStatusText(const ThumbRecord &record, int selectedCount, int recordCount);

/// Status panel 2 for a selected thumbnail: dimensions, colour class and size.
QString PictureStatusText(const ThumbRecord &record);

/// The six CR LF separated lines of the hint shown by an Alt press on a thumbnail.
QString HintText(const ThumbRecord &record);

/// One line of the file-name list under a grid: path, drive word and volume name.
QString FileNameListLine(const ThumbRecord &record);

/// The error box text for a thumbnail whose image file cannot be reached.
QString MissingImageText(const ThumbRecord &record);

} // namespace ThumbInfo
