#pragma once

#include <QAbstractFileIconProvider>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

/**
 * The program's own icons, drawn as vector shapes at whatever size and pixel
 * ratio they are asked for, in the colours of the current palette (so they
 * follow a dark or light desktop theme). Names: "explorer", "refresh",
 * "copy", "viewimage", "fullscreen", "functions", "info", "media", "trash",
 * "thumbsize", "windowdirectory", "rename", "plus", "minus", "check", "folder", "drive",
 * "rollup", "rolldown", "vistello" (the program's own icon).
 */
namespace AppIcons
{

QIcon icon(const QString &name);

/// The program's icon as a square image of Size pixels (for the window
/// icon, the desktop entry and the splash window).
QImage applicationImage(int size);

/// The two drag cursors: one file, several files.
QPixmap dragCursor(bool multiple);

} // namespace AppIcons

/// The icons of the folder views: the program's own, whatever the desktop's icon theme.
class FolderIconProvider : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    /// "Folder" or "File", from the file system's own answer: the desktop's
    /// guess reads the start of a file, which blocks on a named pipe.
    QString type(const QFileInfo &info) const override;
};
