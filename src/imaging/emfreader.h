#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace Imaging
{

/** True when data starts like an Enhanced Metafile (an EMR_HEADER record with the " EMF" signature). */
bool looksLikeEmf(const QByteArray &data);

/**
 * Renders the Enhanced Metafile held in data, converted to SVG by the helper
 * program vistello-emf2svg (libemf2svg, run in a process of its own with a
 * time limit) and drawn by Qt's SVG renderer on white. *size receives the metafile's own
 * size in device pixels; the picture is drawn at that size, or at the size
 * of its thumbnail (thumbnailSize()) when thumbnailBox is above 0. Drawing text needs the fonts of a
 * QGuiApplication: without one, the call fails. Callable from any thread.
 */
[[nodiscard]] bool renderEmf(const QByteArray &data, int thumbnailBox, QImage *image, QSize *size,
                             QString *errorString);

} // namespace Imaging
