/*
 * Translates the read and write settings of picture files into what a dialog shows, and back.
 * fill() turns settings into radio indices and number texts, giving -1 for a value that no button
 * stands for, and writeBack() skips a group at -1, so such a value survives a round trip.
 * writeBack() stores settings one at a time in a fixed order and returns at the first text it
 * can't accept, naming that field, so its caller must expect partly updated options after an
 * error.
 */
#include "picturetools/readwriteoptionsform.h"

#include "picturetools/recipe.h"

#include <cmath>

namespace PictureTools
{

using Imaging::JpegDctMethod;

namespace
{

// The dialog lists the DCT methods fast, precise, float; libjpeg numbers them precise 0, fast 1, float 2.
int dctIndex(JpegDctMethod method)
{
    switch (method) {
    case JpegDctMethod::IntegerFast:
        return 0;
    case JpegDctMethod::IntegerPrecise:
        return 1;
    case JpegDctMethod::FloatingPoint:
        return 2;
    }
    // Reached only by a value outside the three enumerators; it shows as precise, which is also
    // what dctOf() makes of an unexpected index.
    return 1;
}

JpegDctMethod dctOf(int index)
{
    // An index of -1 would also come out as precise here, so writeBack() tests for it before
    // calling.
    return index == 0 ? JpegDctMethod::IntegerFast
        : index == 2  ? JpegDctMethod::FloatingPoint
                      : JpegDctMethod::IntegerPrecise;
}

QString notANumber(const QString &text)
{
    return QCoreApplication::translate("PictureTools", "'%1' n'est pas une valeur correcte").arg(text);
}

} // namespace

ReadWriteOptionsForm ReadWriteOptionsForm::fill(const Imaging::ReadWriteOptions &o)
{
    ReadWriteOptionsForm form;
    form.jpegReadDct = dctIndex(o.jpegReadDct);
    form.jpegWriteDct = dctIndex(o.jpegWriteDct);
    form.jpegQuality = QString::number(o.jpegQuality);
    form.jpegProgressive = o.jpegProgressive;
    // The setting holds the TIFF code, 32773 or 1, not the index; another code gives -1, and
    // writeBack() then leaves that code as it was.
    form.tiffCompression = o.tiffCompression == 32773 ? 1 : o.tiffCompression == 1 ? 0 : -1;
    form.tiffTrueColour = o.tiffTrueColour == 0 || o.tiffTrueColour == 1 ? o.tiffTrueColour : -1;
    form.tiffGrey = o.tiffGrey == 0 || o.tiffGrey == 1 ? o.tiffGrey : -1;
    form.tiffByteOrder = o.tiffByteOrder == 0 || o.tiffByteOrder == 1 ? o.tiffByteOrder : -1;
    form.tiffResolutionUnit = o.tiffResolutionUnit >= 0 && o.tiffResolutionUnit <= 2 ? o.tiffResolutionUnit : -1;
    form.tiffHorizontalNumerator = QString::number(o.tiffHorizontalNumerator);
    form.tiffHorizontalDenominator = QString::number(o.tiffHorizontalDenominator);
    form.tiffVerticalNumerator = QString::number(o.tiffVerticalNumerator);
    form.tiffVerticalDenominator = QString::number(o.tiffVerticalDenominator);
    form.pnmBinary = o.pnmBinary;
    form.writeGamma = o.writeGamma;
    form.screenGamma = Recipe::floatToStr(o.screenGamma);
    form.gammaCorrectionOnRead = o.gammaCorrectionOnRead;
    return form;
}

WriteBackError writeBack(const ReadWriteOptionsForm &form, Imaging::ReadWriteOptions &options)
{
    if (form.jpegWriteDct >= 0)
        options.jpegWriteDct = dctOf(form.jpegWriteDct);
    int quality = 0;
    if (!Recipe::strToInt(form.jpegQuality, &quality))
        return {QStringLiteral("JPEGWQualityEdit"), notANumber(form.jpegQuality)};
    options.jpegQuality = quint8(quality);
    options.jpegProgressive = form.jpegProgressive;
    if (form.jpegReadDct >= 0)
        options.jpegReadDct = dctOf(form.jpegReadDct);
    options.pnmBinary = form.pnmBinary;
    if (form.tiffCompression >= 0)
        options.tiffCompression = form.tiffCompression == 1 ? 32773 : 1;
    if (form.tiffByteOrder >= 0)
        options.tiffByteOrder = form.tiffByteOrder;
    if (form.tiffTrueColour >= 0)
        options.tiffTrueColour = form.tiffTrueColour;
    if (form.tiffGrey >= 0)
        options.tiffGrey = form.tiffGrey;
    if (form.tiffResolutionUnit >= 0)
        options.tiffResolutionUnit = form.tiffResolutionUnit;
    // The table borrows the form's strings and points straight into options, so storing through
    // setting changes the caller's object. least is 0 for a numerator and 1 for a denominator,
    // which keeps a later division by it possible.
    const struct {
        const char *field;
        const QString &text;
        quint32 *setting;
        int least;
    } resolutions[] = {
        {"TIFFResHorizNEdit", form.tiffHorizontalNumerator, &options.tiffHorizontalNumerator, 0},
        {"TIFFResHorizDEdit", form.tiffHorizontalDenominator, &options.tiffHorizontalDenominator, 1},
        {"TIFFResVertNEdit", form.tiffVerticalNumerator, &options.tiffVerticalNumerator, 0},
        {"TIFFResVertDEdit", form.tiffVerticalDenominator, &options.tiffVerticalDenominator, 1},
    };
    for (const auto &r : resolutions) {
        int value = 0;
        // The comparison is made on the signed value, before the cast to quint32 could turn -1
        // into a huge number. If the third text fails, the first two numbers are already stored.
        if (!Recipe::strToInt(r.text, &value) || value < r.least)
            return {QLatin1String(r.field), notANumber(r.text)};
        *r.setting = quint32(value);
    }
    options.writeGamma = form.writeGamma;
    double gamma = 0;
    // Written as !(gamma > 0) so that NaN, for which every comparison is false, is refused too;
    // infinity passes that test and needs isfinite().
    if (!Recipe::strToFloat(form.screenGamma, &gamma) || !(gamma > 0) || !std::isfinite(gamma))
        return {QStringLiteral("ScreenGammaEdit"), notANumber(form.screenGamma)};
    options.screenGamma = gamma;
    options.gammaCorrectionOnRead = form.gammaCorrectionOnRead;
    return {};
}

} // namespace PictureTools
