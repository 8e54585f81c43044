#include "imaging/picturefiles.h"

namespace Imaging
{

QStringList pictureFileMasks()
{
    return {QStringLiteral("*.bmp"),  QStringLiteral("*.dib"), QStringLiteral("*.gif"),  QStringLiteral("*.jif"),
            QStringLiteral("*.jfif"), QStringLiteral("*.jpe"), QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"),
            QStringLiteral("*.pbm"),  QStringLiteral("*.pcx"), QStringLiteral("*.pgm"),  QStringLiteral("*.png"),
            QStringLiteral("*.ppm"),  QStringLiteral("*.tif"), QStringLiteral("*.tiff"), QStringLiteral("*.tga"),
            QStringLiteral("*.wmf"),  QStringLiteral("*.emf"), QStringLiteral("*.ico"),  QStringLiteral("*.pcd")};
}

} // namespace Imaging
