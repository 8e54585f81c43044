/*
 * Answers with the installed table, or the system's while the pointer is null; acquire and release
 * ordering make its contents visible across threads.
 */
#include "platform/volumes.h"

#include <atomic>

namespace Platform
{

namespace
{
std::atomic<VolumeTable *> s_installed{nullptr};
} // namespace

VolumeTable &volumeTable()
{
    VolumeTable *table = s_installed.load(std::memory_order_acquire);
    return table ? *table : systemVolumeTable();
}

VolumeTable *setVolumeTable(VolumeTable *table)
{
    return s_installed.exchange(table, std::memory_order_acq_rel);
}

} // namespace Platform
