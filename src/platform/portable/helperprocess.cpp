#include "platform/helperprocess.h"

// A system without resource limits: helper programs run unlimited, held only by what their caller watches
// (time, output), and mapped files are read as the system sees fit.

namespace Platform
{

bool setHelperLimits(QProcess *, const HelperLimits &)
{
    return false;
}

void adviseScatteredReads(const void *, qint64)
{
}

} // namespace Platform
