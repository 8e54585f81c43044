// A second process for the compound-file tests.
//
//   cfbhelper open PATH          opens PATH; exit 0 when it opened, 2 when it
//                                is in use, 1 on any other error
//   cfbhelper hold PATH          opens PATH, prints "held", keeps it open until
//                                stdin closes
//   cfbhelper crash PATH SEED N  runs the edit steps N+1, N+2, ... on PATH
//                                (created when N is 0), flushing after each and
//                                printing its number once the flush returned;
//                                runs until killed
//   cfbhelper fsize PATH LIMIT   with the file size limited to LIMIT bytes,
//                                fails to grow two streams, then flushes

#include "compoundfile/compoundfile.h"
#include "coretexts/coretexts.h"
#include "crashmodel.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include <sys/resource.h>

using namespace Cfb;

namespace
{

int openMode(const QString &path)
{
    CompoundFile file;
    if (file.open(path))
        return 0;
    std::printf("%s\n", qPrintable(file.errorString()));
    return file.errorString().contains(QLatin1String("in use")) ? 2 : 1;
}

int holdMode(const QString &path)
{
    CompoundFile file;
    if (!file.open(path)) {
        std::printf("%s\n", qPrintable(file.errorString()));
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) { }
    return file.close() ? 0 : 1;
}

int crashMode(const QString &path, quint32 seed, int start)
{
    CompoundFile file;
    if (!(start == 0 ? file.create(path) : file.open(path))) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 3;
    }
    CrashModel model;
    QString error;
    for (int step = 1; step <= start; ++step)
        CrashSteps::apply(model, seed, step, nullptr, &error);
    for (int step = start + 1; step < start + 100000; ++step) {
        if (!CrashSteps::apply(model, seed, step, &file, &error) || !file.flush()) {
            std::fprintf(stderr, "step %d: %s\n", step, qPrintable(error + file.errorString()));
            return 3;
        }
        std::printf("%d\n", step);
        std::fflush(stdout);
    }
    return 0;
}

int fsizeMode(const QString &path, quint64 limit)
{
    CompoundFile file;
    if (!file.open(path)) {
        std::printf("open: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    rlimit rl;
    rl.rlim_cur = rl.rlim_max = limit;
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) {
        std::printf("setrlimit failed\n");
        return 1;
    }
    const QByteArray big(4 * 1024 * 1024, 'B');
    Stream stream;
    if (!file.root().createStream(QStringLiteral("big"), &stream))
        return 1;
    if (stream.writeAll(big)) {
        std::printf("writeAll past the limit succeeded\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(file.errorString()));
    if (!file.root().openStream(QStringLiteral("grow"), &stream))
        return 1;
    if (stream.write(stream.size(), big)) {
        std::printf("write past the limit succeeded\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(file.errorString()));
    if (!file.close()) {
        std::printf("close: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The tests read the English messages.
    if (!CoreTexts::setEnglish(true))
        return 65;
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("open"))
        return openMode(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String("hold"))
        return holdMode(args[2]);
    if (args.size() >= 5 && args[1] == QLatin1String("crash"))
        return crashMode(args[2], args[3].toUInt(), args[4].toInt());
    if (args.size() >= 4 && args[1] == QLatin1String("fsize"))
        return fsizeMode(args[2], args[3].toULongLong());
    std::fprintf(stderr, "usage: cfbhelper open|hold|crash|fsize PATH ...\n");
    return 64;
}
