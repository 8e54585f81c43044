/*
 * Builds the texts shown in the status bar and reads back a zoom the user typed. statusLineText
 * joins size or selection, colours and stretch quality, and takes its zoom from zoomText. readZoom
 * is the reverse path and rejects unusable input. ProgressThrottle keeps a clock between calls, so
 * start() belongs before each new operation.
 */
#include "editor/statusline.h"

#include "editor/calbrunmessages.h"
#include "picturetools/imagedialogs.h"

#include <QLocale>

#include <cmath>

namespace Calbrun
{

QString zoomText(double zoom)
{
    return QLocale().toString(zoom, 'g', 15);
}

std::optional<double> readZoom(const QString &text)
{
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    // Under a French locale "1.5" fails the first read; this second one, with commas turned into
    // points, accepts it.
    if (!ok)
        value = QLocale::c().toDouble(QString(text.trimmed()).replace(u',', u'.'), &ok);
    if (!ok || !std::isfinite(value) || value <= 0.0)
        return std::nullopt;
    return value;
}

QString statusLineText(int width, int height, int bitsPerPixel, bool hasSelection, const QRect &selection, double zoom,
                       PictureTools::StretchQuality quality)
{
    using PictureTools::StretchQuality;
    const QString colours = PictureTools::ImageDialogs::coloursText(bitsPerPixel) + u' '
        + CalbrunMessages::text(QStringLiteral("Colors")) + QStringLiteral(", ")
        + PictureTools::ImageDialogs::bitsText(bitsPerPixel) + QStringLiteral(" Bits");
    const QString qualityKey = quality == StretchQuality::Fast ? QStringLiteral("Low")
        : quality == StretchQuality::Medium                    ? QStringLiteral("Medium")
                                                               : QStringLiteral("Precise");
    const QString zoomPart = QStringLiteral("  ") + CalbrunMessages::text(QStringLiteral("Zoom")) + QStringLiteral(": ")
        + zoomText(zoom) + QStringLiteral("  ") + CalbrunMessages::text(QStringLiteral("ZoomQuality"))
        + QStringLiteral(": ") + CalbrunMessages::text(qualityKey);
    if (!hasSelection)
        return QString::number(width) + QStringLiteral(" x ") + QString::number(height) + QStringLiteral(" Pixels, ")
            + colours + zoomPart;
    return CalbrunMessages::text(QStringLiteral("Selection")) + QStringLiteral(": ") + QString::number(selection.top())
        + QStringLiteral(", ") + QString::number(selection.left()) + u' ' + QString::number(selection.width()) + u'x'
        + QString::number(selection.height()) + QStringLiteral(", ") + colours + zoomPart;
}

std::optional<QString> ProgressThrottle::step(int step, int max)
{
    if (max <= 0)
        return std::nullopt;
    // An invalid clock, as start() leaves it, lets the first step through at once.
    if (m_clock.isValid() && m_clock.elapsed() <= 50)
        return std::nullopt;
    // Restarted only when a text is given, so the pause counts from the last text returned.
    m_clock.start();
    // 64 bits keep step * 100 from overflowing; 37 of 99 gives 3700 / 99, cut to "37%".
    return QString::number(qint64(step) * 100 / max) + u'%';
}

} // namespace Calbrun
