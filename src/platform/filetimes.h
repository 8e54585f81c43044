#pragma once

#include <QString>

namespace Platform
{

/** A file's last modification as the local clock showed it, and what the file is. */
struct LocalFileTime {
    /** A regular file once links are followed. */
    bool regularFile = false;
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/**
 * Reads the modification time of the file at path (links followed) in the
 * local time zone, in one system call, the time zone as refreshTimeZone()
 * last read it. False when the file cannot be read, when its time lies
 * before 1970 or after 9999, or where the system offers no such reading: the
 * caller asks QFileInfo then, which gives the same time at a higher cost
 * (Qt reads the time zone setting again for each conversion).
 */
bool localModificationTime(const QString &path, LocalFileTime *time);

/** Reads the system's time zone setting again, for the readings that follow. */
void refreshTimeZone();

} // namespace Platform
