#pragma once

#include <QList>
#include <QRect>
#include <QString>

/**
 * The small routines of the multimedia viewer that need no player and no
 * window: time texts, where a video goes in a box, the file-type filters of
 * the file list, and the names of audio-CD tracks.
 */
namespace MMViewerMain
{

/** ms as "H:MM:SS.mmm", the hours unpadded: 5250 gives "0:00:05.250". Negative times count as 0. */
QString FormatMs(qint64 ms);

/**
 * Where a video of VideoWidth x VideoHeight goes in Box. Not Fit, or Fit and
 * the video larger than the box: scaled by a whole percentage (up or down)
 * and centred, as a thumbnail is fitted into its cell. Fit and the video no
 * larger: its own size, centred. A size of 0 (a sound) gives an empty
 * rectangle at the centre.
 */
QRect ComputeVideoRect(const QRect &Box, bool Fit, int VideoWidth, int VideoHeight);

/** One item of the file-type filter: the message key of its text and its masks ("*.wav;*.mid"). */
struct FilterItem {
    const char *key;
    const char *masks;
};
/** The filter items in list order; item 0 is chosen at start. */
const QList<FilterItem> &FilterItems();

/** True for the extensions the separate video window plays (".avi", ".mov", ".mpg", ".flc", ".fli"). */
bool IsScreenVideoFile(const QString &FileName);

/** "Track05.cda" for 5. */
QString TrackFileName(int track);
/**
 * The track a track file starts at: the number made of characters 6 and 7 of
 * its name ("Track05.cda" starts at 5); 0 when they are not digits.
 */
int TrackOfFileName(const QString &FileName);

} // namespace MMViewerMain
