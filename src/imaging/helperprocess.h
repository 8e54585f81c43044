#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Imaging::Detail
{

/** A run of one of our helper programs: what it is given and how far it may go. */
struct HelperRequest {
    QString program;
    QStringList arguments;
    /** Written to the program's standard input, which is then closed (empty: nothing to read). */
    QByteArray input;
    /** Wall-clock time the program may take; it is killed past it. */
    int timeLimitMs = 10000;
    /** The most bytes of output taken; a program that writes more is killed. */
    qint64 maxOutput = 64 * 1024 * 1024;
    /**
     * The address space the program may take, in bytes; 0 for no limit. Its
     * processor time is limited to the wall-clock limit, and it leaves no core
     * file (Platform::setHelperLimits(), where the system has such limits).
     */
    qint64 memoryLimit = 0;
};

/** How a helper run ended. */
enum class HelperOutcome {
    Finished, // it exited by itself: exitCode tells how
    NotStarted, // missing or not executable
    TimedOut, // killed at the time limit
    OutputTooLarge, // killed at the output limit
    Crashed, // ended by a signal (including the memory or processor limit)
};

struct HelperResult {
    HelperOutcome outcome = HelperOutcome::NotStarted;
    int exitCode = -1;
    /** Everything it wrote on its standard output (its error output is dropped). */
    QByteArray output;

    bool succeeded() const { return outcome == HelperOutcome::Finished && exitCode == 0; }
};

/**
 * Runs a helper program and waits for it, within the request's limits.
 * Blocks the calling thread; callable from several threads at once (each
 * run is a process of its own).
 */
HelperResult runHelper(const HelperRequest &request);

/**
 * Where a helper program is: beside the running program (an installed
 * program), otherwise at buildTreePath (tests, and a program run from the
 * build tree).
 */
QString helperProgramPath(const QString &name, const QString &buildTreePath);

} // namespace Imaging::Detail
