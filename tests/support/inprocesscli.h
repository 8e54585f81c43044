#pragma once

#include "cliverbs.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

/** vistello-cli run inside the test's own process, its two streams kept as text. */
namespace InProcessCli
{

struct Run {
    int status = -1;
    QString out;
    QString err;
};

inline Run run(const QStringList &arguments)
{
    Run result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = VistelloCli::run(QStringList{QStringLiteral("vistello-cli")} + arguments, out, err);
    return result;
}

} // namespace InProcessCli
