#include "cliverbs.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vistello-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VISTELLO_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return VistelloCli::run(QCoreApplication::arguments(), out, err);
}
