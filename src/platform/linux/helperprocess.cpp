/*
 * Sets resource limits on a child process before it starts and passes paging hints about mapped
 * memory to the kernel. The hints are advisory, and their result is ignored.
 */
#include "platform/helperprocess.h"

#include <QProcess>

#include <cstdint>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Platform
{

bool setHelperLimits(QProcess *process, const HelperLimits &limits)
{
    const rlim_t memory = rlim_t(limits.addressSpace);
    const rlim_t seconds = rlim_t(limits.processorSeconds);
    // Plain copies are captured because the modifier runs when the process starts, possibly after
    // limits is gone.
    const bool noCore = limits.noCoreFile;
    // Runs in the child between fork and exec: only system calls here.
    process->setChildProcessModifier([memory, seconds, noCore] {
        if (noCore) {
            const rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
        }
        // Zero means no limit is set here. Soft and hard limits are equal.
        if (seconds > 0) {
            const rlimit cpu{seconds, seconds};
            setrlimit(RLIMIT_CPU, &cpu);
        }
        if (memory > 0) {
            const rlimit space{memory, memory};
            setrlimit(RLIMIT_AS, &space);
        }
    });
    return true;
}

namespace
{

void advise(const void *mapped, qint64 size, int advice)
{
    if (!mapped || size <= 0)
        return;
    // madvise wants the start of a page.
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    // Rounds down to the page and lengthens the range to match: with 4096-byte pages, 0x12345
    // starts at 0x12000 and adds 0x345 bytes to size.
    const std::uintptr_t start = at & ~(page - 1);
    madvise(reinterpret_cast<void *>(start), size_t(at - start + std::uintptr_t(size)), advice);
}

} // namespace

void adviseScatteredReads(const void *mapped, qint64 size)
{
    advise(mapped, size, MADV_RANDOM);
}

void adviseReadSoon(const void *mapped, qint64 size)
{
    advise(mapped, size, MADV_WILLNEED);
}

} // namespace Platform
