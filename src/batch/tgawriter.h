#pragma once

#include <QString>

namespace Imaging
{
class Picture;
}

namespace Batch
{

/**
 * Writes picture as a Truevision TGA file: colour-mapped (type 1, 8-bit
 * indices, 24-bit map entries) for paletted pictures, true colour (type 2,
 * 24 bits) otherwise; uncompressed, origin at the bottom left. The file is
 * written under a temporary name in the target's folder and renamed over
 * fileName only when whole. False and a reason when it cannot be written.
 */
bool writeTga(const Imaging::Picture &picture, const QString &fileName, QString *error);

} // namespace Batch
