/*
 * Builds the list of picture name masks afresh on each call: a fixed set for the common formats,
 * followed by one mask for each raw extension the raw reader lists.
 */
#include "imaging/picturefiles.h"

#include "imaging/rawreader.h"

namespace Imaging
{

QStringList pictureFileMasks()
{
    QStringList masks{
        QStringLiteral("*.bmp"),  QStringLiteral("*.dib"),  QStringLiteral("*.gif"),  QStringLiteral("*.jif"),
        QStringLiteral("*.jfif"), QStringLiteral("*.jpe"),  QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"),
        QStringLiteral("*.pbm"),  QStringLiteral("*.pcx"),  QStringLiteral("*.pgm"),  QStringLiteral("*.png"),
        QStringLiteral("*.ppm"),  QStringLiteral("*.tif"),  QStringLiteral("*.tiff"), QStringLiteral("*.tga"),
        QStringLiteral("*.wmf"),  QStringLiteral("*.emf"),  QStringLiteral("*.ico"),  QStringLiteral("*.pcd"),
        QStringLiteral("*.webp"), QStringLiteral("*.heic"), QStringLiteral("*.heif"), QStringLiteral("*.hif"),
        QStringLiteral("*.avif"), QStringLiteral("*.jxl")};
    // The extensions come without star or dot, so an entry "abc" becomes "*.abc"; repeats are not
    // filtered out.
    for (const QString &raw : rawExtensions())
        masks.append(QStringLiteral("*.") + raw);
    return masks;
}

} // namespace Imaging
