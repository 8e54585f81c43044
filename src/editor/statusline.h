#pragma once

#include "picturetools/geometry.h"

#include <QElapsedTimer>
#include <QRect>
#include <QString>

#include <optional>

namespace Calbrun
{

/**
 * The picture information line of the status bar: size, colours and bits,
 * zoom and stretch quality; with a selection its top, left and size take the
 * size's place.
 */
QString statusLineText(int width, int height, int bitsPerPixel, bool hasSelection, const QRect &selection, double zoom,
                       PictureTools::StretchQuality quality);

/** The zoom factor as FloatToStr writes it (the locale's decimal separator, up to 15 digits). */
QString zoomText(double zoom);
/** A typed zoom factor, read with either decimal separator; nothing when not a number above 0. */
std::optional<double> readZoom(const QString &text);

/**
 * The progress text of long operations ("37%"), given at most every 50 ms
 * so that repainting it stays cheap.
 */
class ProgressThrottle
{
public:
    void start() { m_clock.invalidate(); }
    /** The text to show for row step of max, or nothing when the last one is less than 50 ms old. */
    std::optional<QString> step(int step, int max);

private:
    QElapsedTimer m_clock;
};

} // namespace Calbrun
