/*
 * Holds one process-wide set of options behind a mutex; reading and setting both copy the whole
 * struct under the lock.
 */
#include "imaging/readwriteoptions.h"

#include <QMutex>

namespace Imaging
{

namespace
{

struct Shared {
    QMutex mutex;
    ReadWriteOptions options;
};

Shared &shared()
{
    // Constructed on the first call, whichever thread makes it.
    static Shared instance;
    return instance;
}

} // namespace

ReadWriteOptions readWriteOptions()
{
    Shared &s = shared();
    QMutexLocker lock(&s.mutex);
    return s.options;
}

void setReadWriteOptions(const ReadWriteOptions &options)
{
    Shared &s = shared();
    QMutexLocker lock(&s.mutex);
    s.options = options;
}

} // namespace Imaging
