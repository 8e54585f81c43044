#pragma once

#include <QIcon>
#include <QString>

namespace Calbrun
{

/**
 * The editor's toolbar icons, drawn as simple shapes in the palette's text
 * colour: "open", "new", "save", "batch", "source", "scan", "quit", "copy",
 * "paste", "undo", "redo", "move", "select", "createselection", "zoomin",
 * "zoomout", "normal", "fullscreen", "tools", "assistant", and the drawing
 * tools "line", "lines", "fill", "text", "rect", "rectfilled", "ellipse",
 * "ellipsefilled".
 */
QIcon editorIcon(const QString &name);

} // namespace Calbrun
