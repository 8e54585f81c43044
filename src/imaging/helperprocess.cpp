/*
 * Runs a program as a child process, feeds it its input and gathers its standard output while
 * holding it to limits on time, output and memory. helperProgramPath() gives a path that a caller
 * can put in the request. runHelper() starts the program, loops until it exits or passes a limit,
 * and returns one result.
 */
#include "imaging/helperprocess.h"

#include "platform/helperprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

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
    Platform::HelperLimits limits;
    limits.addressSpace = request.memoryLimit;
    // Whole seconds, ending past the wall-clock limit: 10000 ms gives 11 s, 500 ms gives 1 s.
    limits.processorSeconds = request.timeLimitMs / 1000 + 1;
    Platform::setHelperLimits(&helper, limits);
    helper.start(request.program, request.arguments,
                 request.input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
    // The result still holds its defaults here, NotStarted and -1.
    if (!helper.waitForStarted())
        return result;
    if (!request.input.isEmpty()) {
        helper.write(request.input);
        helper.closeWriteChannel(); // once all of it is written
    }
    // Started only now, so the time taken to launch the program is not counted.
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
    // Takes what arrived between the last read and the exit. The loop ends without testing the
    // size again, so the limit is checked once more below.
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
