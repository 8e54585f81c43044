#pragma once

#include "picturetools/adjustfilters.h"

#include <QString>

namespace PictureTools
{

/**
 * Filter recipe lines: one line of text per filter application, the
 * filter's name and its values joined by "_", as the filter assistant and
 * the batch conversion record them and the batch replays them:
 * "DETAIL_0,75_57_dsGaussian,true", "BCG_32_1,62_1_true", "RGB_11_6_1".
 *
 * Numbers are written with the current locale's decimal separator (and no
 * group separator); a line is read with either "," or "." as the decimal
 * separator, so a recipe written under one locale replays under another.
 */
namespace Recipe
{

/** The locale's text of a real number, shortest form up to 15 digits: 0.75 gives "0,75" in French. */
QString floatToStr(double value);
/** A real number written with "," or "." as its decimal separator; false when the text is not one. */
bool strToFloat(const QString &text, double *value);
/** A whole number; false when the text is not one. */
bool strToInt(const QString &text, int *value);

QString detailLine(double stdDeviation, double percent);
QString bcgLine(int brightness, double contrast, double gamma);
QString rgbLine(int red, int green, int blue);

/** One filter step of a recipe. */
struct Step {
    enum class Kind { Detail, BCG, RGB };
    Kind kind = Kind::Detail;
    double stdDeviation = 0.75;
    double percent = 0;
    int brightness = 0;
    double contrast = 1.0;
    double gamma = 1.0;
    int red = 0, green = 0, blue = 0;
};

enum class LineStatus {
    Step,
    /** Not a filter the recipe knows: the line is passed over. */
    PassedOver,
    /** A value does not read as a number: replaying stops at this line. */
    Unreadable,
};

/** Reads a line: pieces cut at every "_", empty pieces dropped, the first naming the filter. */
LineStatus parseLine(const QString &line, Step *step);

/**
 * Applies a step to the picture (which becomes 24 bits). Brightness,
 * contrast and gamma act on each channel, exactly as the filter assistant
 * showed them when it recorded the line.
 */
FilterResult applyStep(Bitmap &picture, const Step &step, const ProgressHooks &progress = {});

/** The luminance switch of the assistant's brightness previews and of every replayed "BCG" line. */
inline constexpr bool bcgUseY = false;

} // namespace Recipe

} // namespace PictureTools
