#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/**
 * The text encoding of the storage files' text streams and of the list
 * files: written as UTF-8 without a byte-order mark, every line ended by
 * CR LF; read as UTF-8 when the bytes are valid UTF-8, otherwise as
 * Windows-1252, so that files written in the Western code page of Windows read right.
 */
namespace TextLines
{

/** UTF-8 when bytes are valid UTF-8 (an initial byte-order mark is dropped), otherwise Windows-1252. */
QString decodeText(const QByteArray &bytes);

/**
 * The lines of bytes, each decoded as decodeText() does on its own (a
 * Windows-1252 line among UTF-8 ones garbles no other line); a line ends at
 * CR, LF or CR LF, and no empty line follows the last end.
 */
QStringList splitLines(const QByteArray &bytes);

/** Every line as UTF-8 followed by CR LF, the last one included. */
QByteArray joinLines(const QStringList &lines);

} // namespace TextLines
