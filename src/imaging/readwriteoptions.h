#pragma once

#include <QtGlobal>

namespace Imaging
{

/** The DCT methods of libjpeg, by their own numbers. */
enum class JpegDctMethod { IntegerPrecise = 0, IntegerFast = 1, FloatingPoint = 2 };

/**
 * The process-wide options of the picture readers and writers. They start
 * at these defaults in every run, are never stored, and apply to every
 * read and write after they are set (the editor, the batch conversion,
 * vistello-cli); thumbnails keep their own fixed settings.
 */
struct ReadWriteOptions {
    /** PNG: write the screen gamma into the file (gAMA = 1 / screen gamma). */
    bool writeGamma = true;
    double screenGamma = 1.8;
    /** PNG: pixels of a file with gAMA are corrected for the screen gamma when read. */
    bool gammaCorrectionOnRead = true;

    JpegDctMethod jpegReadDct = JpegDctMethod::IntegerPrecise;
    JpegDctMethod jpegWriteDct = JpegDctMethod::FloatingPoint;
    /** Kept in one byte: 300 is 44. Values above 100 write as 100. */
    quint8 jpegQuality = 80;
    bool jpegProgressive = false;

    /** The TIFF codes: 1 none, 32773 PackBits. */
    int tiffCompression = 1;
    /** 24-bit pictures: 0 RGB, 1 CMYK. */
    int tiffTrueColour = 0;
    /** Grey and bilevel pictures: 0 BlackIsZero, 1 WhiteIsZero. */
    int tiffGrey = 0;
    /** 0 "II" (little-endian), 1 "MM" (big-endian). */
    int tiffByteOrder = 0;
    /** 0 no unit, 1 inch, 2 centimetre. */
    int tiffResolutionUnit = 1;
    quint32 tiffHorizontalNumerator = 300;
    quint32 tiffHorizontalDenominator = 1;
    quint32 tiffVerticalNumerator = 300;
    quint32 tiffVerticalDenominator = 1;

    /** PBM, PGM, PPM: binary (P4-P6) rather than ASCII (P1-P3). */
    bool pnmBinary = false;
};

/** The current options (a copy: safe on any thread). */
ReadWriteOptions readWriteOptions();
void setReadWriteOptions(const ReadWriteOptions &options);

} // namespace Imaging
