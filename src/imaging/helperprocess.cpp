#include "imaging/helperprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace Imaging::Detail
{

QString helperProgramPath(const QString &name, const QString &buildTreePath)
{
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + name;
    if (QFileInfo(beside).isExecutable())
        return beside;
    return buildTreePath;
}

HelperResult runHelper(const HelperRequest &request)
{
    HelperResult result;
    QProcess helper;
    helper.setStandardErrorFile(QProcess::nullDevice());
    if (request.input.isEmpty())
        helper.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // Set in the child between fork and exec: only system calls here.
    const rlim_t memory = rlim_t(request.memoryLimit);
    const rlim_t seconds = rlim_t(request.timeLimitMs / 1000 + 1);
    helper.setChildProcessModifier([memory, seconds] {
        const rlimit none{0, 0}, cpu{seconds, seconds};
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_CPU, &cpu);
        if (memory > 0) {
            const rlimit space{memory, memory};
            setrlimit(RLIMIT_AS, &space);
        }
    });
#endif
    helper.start(request.program, request.arguments,
                 request.input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    if (!helper.waitForStarted())
        return result;
    if (!request.input.isEmpty()) {
        helper.write(request.input);
        helper.closeWriteChannel(); // once all of it is written
    }
    QElapsedTimer clock;
    clock.start();
    while (helper.state() != QProcess::NotRunning) {
        const qint64 left = request.timeLimitMs - clock.elapsed();
        if (left <= 0 || result.output.size() > request.maxOutput) {
            result.outcome = left <= 0 ? HelperOutcome::TimedOut : HelperOutcome::OutputTooLarge;
            helper.kill();
            helper.waitForFinished();
            result.output.clear();
            return result;
        }
        // A program that closed its output but runs on is waited for, not polled.
        if (!helper.waitForReadyRead(int(qMin<qint64>(left, 500))) && helper.state() != QProcess::NotRunning)
            helper.waitForFinished(int(qMin<qint64>(left, 20)));
        result.output += helper.readAllStandardOutput();
    }
    result.output += helper.readAllStandardOutput();
    if (result.output.size() > request.maxOutput) {
        result.outcome = HelperOutcome::OutputTooLarge;
        result.output.clear();
        return result;
    }
    result.outcome = helper.exitStatus() == QProcess::NormalExit ? HelperOutcome::Finished : HelperOutcome::Crashed;
    result.exitCode = result.outcome == HelperOutcome::Finished ? helper.exitCode() : -1;
    return result;
}

} // namespace Imaging::Detail
