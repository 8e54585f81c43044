#pragma once

#include <QImage>
#include <QRgb>

#include <functional>
#include <vector>

/**
 * Soft borders around a picture: the frame operation (a colour at the edge
 * fading into the picture, measured from the nearest edge or from the ellipse
 * through the edges' middles), frames laid one over another, and the three
 * kinds of border the border dialog draws. Pictures are 24-bit (Format_RGB32).
 */
namespace Bordure
{

/** The weight of the colour, in 1/1024, at distance d inside the edge of a frame of that width: 1024 at the edge, 0
 * from width on. */
int fadeWeight(double distance, int width);

/**
 * A copy of source with a soft border of colour fading inward over width
 * pixels. A width below 2, or a picture 2 pixels wide or high or smaller, gives
 * a picture filled with the colour.
 */
QImage MakeFrame(bool elliptic, int width, QRgb colour, const QImage &source);

/**
 * Channel by channel, (c1 + MulDiv(index, c2 - c1, count)) taken modulo 256
 * (its low byte), MulDiv rounding to the nearest and halves away from zero.
 */
QRgb GetNextColor(QRgb c1, QRgb c2, int index, int count);

/** One frame to lay over the picture. */
struct Frame {
    QRgb colour = 0;
    int width = 0;
    friend bool operator==(const Frame &, const Frame &) = default;
};

/**
 * The gradient border: n + 1 frames of width w, the colour starting at start
 * and advanced by GetNextColor toward end over steps (never advanced when it
 * is black), then n + 1 frames of width 2 in the end colour.
 */
std::vector<Frame> gradientFrames(QRgb start, QRgb end, int w, int steps, int n);

/**
 * The five-colour border: one frame per enabled colour (the first colourCount),
 * its width the slider's value times scale, rounded (the preview scales by the
 * picture's width / height, the final drawing by 1).
 */
std::vector<Frame> colourFrames(const QRgb (&colours)[5], const int (&widths)[5], int colourCount, double scale = 1.0);

/**
 * Lays the frames over the picture one after another, each over the result of
 * the previous; progress(done, total) after each frame, when given.
 */
QImage AddFrames(const QImage &picture, bool elliptic, const std::vector<Frame> &frames,
                 const std::function<void(int, int)> &progress = {});

} // namespace Bordure
