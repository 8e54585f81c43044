/*
 * Writes filter steps as lines of text, reads them back and runs them on a picture. The line
 * builders and parseLine() share the number helpers, so a value written in the user's locale can
 * be read again. parseLine() fills a Step whose kind decides which of its values applyStep() hands
 * to a filter.
 */
#include "picturetools/recipe.h"

#include <QLocale>
#include <QStringList>

namespace PictureTools::Recipe
{

QString floatToStr(double value)
{
    QLocale locale;
    // A group separator would break reading back: strToFloat() takes a comma as the decimal point,
    // so "1,500" would return as 1.5.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

bool strToFloat(const QString &text, double *value)
{
    QString plain = text.trimmed();
    // "1,62" becomes "1.62" for the C locale. A text with both signs, such as "1,234.5", becomes
    // "1.234.5" and is refused.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double read = QLocale::c().toDouble(plain, &ok);
    if (ok && value)
        *value = read;
    return ok;
}

bool strToInt(const QString &text, int *value)
{
    bool ok = false;
    const int read = QLocale::c().toInt(text.trimmed(), &ok);
    if (ok && value)
        *value = read;
    return ok;
}

QString detailLine(double stdDeviation, double percent)
{
    // The ending is fixed text that parseLine() doesn't look at; applyStep() passes the Gaussian
    // shape and true by itself.
    return QStringLiteral("DETAIL_") + floatToStr(stdDeviation) + QLatin1Char('_') + floatToStr(percent)
        + QStringLiteral("_dsGaussian,true");
}

QString bcgLine(int brightness, double contrast, double gamma)
{
    return QStringLiteral("BCG_") + QString::number(brightness) + QLatin1Char('_') + floatToStr(contrast)
        + QLatin1Char('_') + floatToStr(gamma) + QStringLiteral("_true");
}

QString rgbLine(int red, int green, int blue)
{
    return QStringLiteral("RGB_%1_%2_%3").arg(red).arg(green).arg(blue);
}

LineStatus parseLine(const QString &line, Step *step)
{
    // Since empty pieces are dropped, "RGB__11_6_1" reads like "RGB_11_6_1". Pieces beyond the
    // expected values are ignored.
    const QStringList pieces = line.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return LineStatus::PassedOver;
    Step read;
    const QString &name = pieces[0];
    // The index check makes a missing value count as an unreadable one: "RGB_11_6" has no piece 3,
    // so the line is Unreadable.
    auto real = [&](int i, double *value) { return i < pieces.size() && strToFloat(pieces[i], value); };
    auto whole = [&](int i, int *value) { return i < pieces.size() && strToInt(pieces[i], value); };
    bool ok = false;
    if (name == QLatin1String("DETAIL")) {
        read.kind = Step::Kind::Detail;
        ok = real(1, &read.stdDeviation) && real(2, &read.percent);
    } else if (name == QLatin1String("BCG")) {
        read.kind = Step::Kind::BCG;
        ok = whole(1, &read.brightness) && real(2, &read.contrast) && real(3, &read.gamma);
    } else if (name == QLatin1String("RGB")) {
        read.kind = Step::Kind::RGB;
        ok = whole(1, &read.red) && whole(2, &read.green) && whole(3, &read.blue);
    } else {
        return LineStatus::PassedOver;
    }
    if (!ok)
        return LineStatus::Unreadable;
    // The caller's step is replaced only after every value has been read, so a failed line leaves
    // it alone. Values that don't belong to the kind keep the defaults of Step.
    if (step)
        *step = read;
    return LineStatus::Step;
}

FilterResult applyStep(Bitmap &picture, const Step &step, const ProgressHooks &progress)
{
    switch (step.kind) {
    case Step::Kind::Detail:
        return ApplyDetailFilter(picture, TDistributionShape::dsGaussian, true, step.stdDeviation, step.percent,
                                 progress);
    case Step::Kind::BCG:
        return ApplyBCGFilter(picture, step.brightness, bcgUseY, step.contrast, step.gamma, progress);
    case Step::Kind::RGB:
        return ApplyRGBFilter(picture, step.red, step.green, step.blue, progress);
    }
    // Each kind returns above; a value outside the enumeration leaves the picture untouched and
    // counts as done.
    return FilterResult::Done;
}

} // namespace PictureTools::Recipe
