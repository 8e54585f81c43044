#pragma once

#include <QtGlobal>

class QProcess;

namespace Platform
{

/** What a helper program's process may take, set before its program runs. */
struct HelperLimits {
    /** Its address space in bytes; 0 for no limit. */
    qint64 addressSpace = 0;
    /** Its processor time in seconds; 0 for no limit. */
    int processorSeconds = 0;
    /** It leaves no core file when it crashes. */
    bool noCoreFile = true;
};

/**
 * Makes process start its next program under limits: they are set in the
 * new process before the program runs, so they hold from its first
 * instruction and bind only it. Call before QProcess::start(). False when
 * this system has no such limits: the program then runs without them, and
 * only what the caller watches from outside (its wall-clock time, its
 * output) holds it.
 */
bool setHelperLimits(QProcess *process, const HelperLimits &limits);

/**
 * Tells the system that the size bytes mapped at mapped are read here and
 * there, a few at a time: a page looked at is read alone, without the pages
 * around it that the system would otherwise read ahead. For headers and
 * directories spread over a large file.
 */
void adviseScatteredReads(const void *mapped, qint64 size);

/** Asks the system to start reading the size mapped bytes at mapped now, in one go, for they are read next. */
void adviseReadSoon(const void *mapped, qint64 size);

} // namespace Platform
