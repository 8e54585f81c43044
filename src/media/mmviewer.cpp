#include "media/mmviewer.h"

#include "thumbs/stgthumbgeometry.h"

#include <QFileInfo>

#include <algorithm>

namespace MMViewerMain
{

namespace
{
// The decimal text cut to its width, then padded on the left with "0".
QString padded(qint64 value, int width)
{
    return QString::number(value).left(width).rightJustified(width, QLatin1Char('0'));
}
} // namespace

QString FormatMs(qint64 ms)
{
    ms = std::max<qint64>(ms, 0);
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms / 60000 % 60;
    const qint64 seconds = ms / 1000 % 60;
    return QString::number(hours) + QLatin1Char(':') + padded(minutes, 2) + QLatin1Char(':') + padded(seconds, 2)
        + QLatin1Char('.') + padded(ms % 1000, 3);
}

QRect ComputeVideoRect(const QRect &Box, bool Fit, int VideoWidth, int VideoHeight)
{
    const int BW = Box.width();
    const int BH = Box.height();
    const int W = VideoWidth;
    const int H = VideoHeight;
    if (W <= 0 || H <= 0)
        return QRect(Box.left() + BW / 2, Box.top() + BH / 2, 0, 0);
    if (!Fit || BW < W || BH < H)
        return StgThumbGrd::FitRect(Box.left(), Box.top(), BW, BH, W, H);
    // The box's own origin is left out, as the player's display rectangle is
    // relative to the window it is given; our boxes are client rectangles.
    return QRect(BW / 2 - W / 2, BH / 2 - H / 2, W, H);
}

const QList<FilterItem> &FilterItems()
{
    static const QList<FilterItem> items{
        {"MMediaFiles", "*.wav;*.mid;*.avi;*.mov;*.mpg;*.cda"},
        {"Sounds", "*.wav"},
        {"Sounds", "*.mid"},
        {"Videos", "*.avi;*.mov;*.mpg"},
        {"AllFiles", "*.*"},
    };
    return items;
}

bool IsScreenVideoFile(const QString &FileName)
{
    static const QStringList extensions{"avi", "mov", "mpg", "flc", "fli"};
    return extensions.contains(QFileInfo(FileName).suffix().toLower());
}

QString TrackFileName(int track)
{
    return QStringLiteral("Track%1.cda").arg(track, 2, 10, QLatin1Char('0'));
}

int TrackOfFileName(const QString &FileName)
{
    const QString name = QFileInfo(FileName).fileName();
    bool ok = false;
    const int track = name.mid(5, 2).toInt(&ok);
    return ok && track > 0 ? track : 0;
}

} // namespace MMViewerMain
