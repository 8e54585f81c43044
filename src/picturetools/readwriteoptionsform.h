#pragma once

#include "imaging/readwriteoptions.h"

#include <QCoreApplication>
#include <QString>

namespace PictureTools
{

/**
 * What the read/write options dialog shows: each radio group as the index
 * of its checked button (-1 when none is), the number fields as typed.
 * Radio indices follow the dialog's order: DCT methods fast, precise,
 * float; compression none, PackBits; RGB, CMYK; BlackIsZero, WhiteIsZero;
 * I, M; no unit, inch, centimetre.
 */
struct ReadWriteOptionsForm {
    int jpegReadDct = -1;
    int jpegWriteDct = -1;
    QString jpegQuality;
    bool jpegProgressive = false;
    int tiffCompression = -1;
    int tiffTrueColour = -1;
    int tiffGrey = -1;
    int tiffByteOrder = -1;
    int tiffResolutionUnit = -1;
    QString tiffHorizontalNumerator, tiffHorizontalDenominator, tiffVerticalNumerator, tiffVerticalDenominator;
    bool pnmBinary = false;
    bool writeGamma = false;
    QString screenGamma;
    bool gammaCorrectionOnRead = false;

    /** The form filled from options: every radio as its setting, numbers as decimal (gamma in the locale's way). */
    static ReadWriteOptionsForm fill(const Imaging::ReadWriteOptions &options);
};

/** Where writing the form back stopped, and why. */
struct WriteBackError {
    /** The name of the field that does not read ("JPEGWQualityEdit", ...); empty when all were written. */
    QString field;
    QString message;
    bool ok() const { return field.isEmpty(); }
};

/**
 * Writes the form into options in the dialog's order: JPEG encoding
 * method, quality (kept in one byte: 300 is 44), progressive, JPEG
 * decoding method, binary portable formats, TIFF compression, byte order,
 * true-colour form, grey form, resolution unit, the four resolution
 * numbers, write gamma, screen gamma, gamma correction. A group with no
 * checked button leaves its setting. A field that does not read stops the
 * writing there: what came before stays written. A resolution denominator
 * of 0, a negative resolution and a screen gamma not above 0 do not read.
 */
WriteBackError writeBack(const ReadWriteOptionsForm &form, Imaging::ReadWriteOptions &options);

} // namespace PictureTools
