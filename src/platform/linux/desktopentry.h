#pragma once

#include <QString>

/**
 * How this system declares the file managers' verb on folders
 * (platform/explorerverb.h): a freedesktop desktop entry in the user's
 * applications folder that declares folders (inode/directory), so that file
 * managers offer "Vistello" on every folder and start the program with the
 * folder as its argument. Written and removed only in the user's own data
 * folder, never in a system one.
 */
namespace Platform::DesktopEntry
{

/// The user's applications folder ($XDG_DATA_HOME/applications).
QString applicationsFolder();
/// The entry's path in it.
QString entryPath();
/// The icon file the entry names, in the user's icon theme folder.
QString iconPath();

/// One argument of an Exec line, quoted by the desktop-entry rules: "%"
/// doubled, quoted when it holds a reserved character, with the value
/// escapes (backslash, newline, tab, return) applied last.
QString quoteExecArgument(const QString &argument);

/// The entry's full text for ExecutablePath.
QString entryText(const QString &executablePath);

} // namespace Platform::DesktopEntry
