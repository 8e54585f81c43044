// Writes the program's icon, drawn by the program's own icon code, as a PNG
// file of the given size, for the install tree:
//
//   vistello_appicon OUT.png [SIZE]
//
// Run at build time without a display (QT_QPA_PLATFORM=offscreen).

#include "ui/appicons.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fprintf(stderr, "usage: vistello_appicon OUT.png [SIZE]\n");
        return 2;
    }
    bool ok = true;
    const int size = arguments.size() == 3 ? arguments.at(2).toInt(&ok) : 256;
    if (!ok || size < 16 || size > 1024) {
        std::fprintf(stderr, "vistello_appicon: the size must be a number of pixels from 16 to 1024\n");
        return 2;
    }
    if (!AppIcons::applicationImage(size).save(arguments.at(1), "PNG")) {
        std::fprintf(stderr, "vistello_appicon: cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
