#pragma once

#include <QStringList>

namespace Imaging
{

/**
 * The file masks of the picture files the program reads, in one table for
 * every place that picks picture files by name: the folder listing of a
 * folder storage, the search's file types and the batch's file masks.
 * Matched without regard to case. A three-letter mask comes with the longer
 * extensions of the same format ("*.tif" and "*.tiff"; "*.jpg", "*.jpeg",
 * "*.jpe", "*.jfif"), since no file system here lets a short name stand for
 * a long one.
 */
QStringList pictureFileMasks();

} // namespace Imaging
