/*
 * Gives a file's modification time as local calendar fields, writing the output only after the
 * last check, so a failure leaves it untouched.
 */
#include "platform/filetimes.h"

#include <QFile>

#include <ctime>

#include <sys/stat.h>

namespace Platform
{

bool localModificationTime(const QString &path, LocalFileTime *time)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    const time_t seconds = status.st_mtim.tv_sec;
    // localtime_r() reads the time zone once, unlike localtime(); refreshTimeZone() reads it again.
    struct tm local;
    if (seconds < 0 || !::localtime_r(&seconds, &local))
        return false;
    // tm_year counts from 1900, so 8099 is the last accepted year, 9999. A leap second, 60, is
    // refused.
    if (local.tm_year + 1900 > 9999 || local.tm_sec > 59)
        return false;
    time->regularFile = S_ISREG(status.st_mode);
    time->year = local.tm_year + 1900;
    time->month = local.tm_mon + 1;
    time->day = local.tm_mday;
    time->hour = local.tm_hour;
    time->minute = local.tm_min;
    time->second = local.tm_sec;
    return true;
}

void refreshTimeZone()
{
    ::tzset();
}

} // namespace Platform
