// Writes a storage file of N real-looking thumbnails, for screenshots and
// the grid benchmark:
//
//   bench_gridstorage OUTPUT.lta|.lts|.ltb [--count N] [--size WxH] [--bits 8|24] [--jpeg] [--folder DIR]
//
// A ".ltb" output is a folder storage whose records name DIR (default
// "/home/demo/Pictures/Holidays 2023/").

#include "bench_gridfixture.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

// Collects the options into BenchGridFixture::Options, rejects bad values, then times the single
// writeStorage() call. The exit code is 0 only when the file was written.
int main(int argc, char *argv[])
{
    // Drawing text needs a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor picks the platform plugin from QT_QPA_PLATFORM, so the variable has to be
    // set before this line; a value the caller already set is kept.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a thumbnail storage file of drawn thumbnails."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The storage file to write."));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Number of thumbnails."),
                                         QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Thumbnail size."),
                                        QStringLiteral("WxH"), QStringLiteral("100x75"));
    const QCommandLineOption bitsOption(QStringLiteral("bits"), QStringLiteral("8 (paletted) or 24 bits per pixel."),
                                        QStringLiteral("BITS"), QStringLiteral("8"));
    const QCommandLineOption jpegOption(QStringLiteral("jpeg"), QStringLiteral("Store JPEG thumbnails."));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("The folder the records name."),
                                          QStringLiteral("DIR"));
    parser.addOptions({countOption, sizeOption, bitsOption, jpegOption, folderOption});
    // Ends the process itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);
    // showHelp() does not return, which guarantees that constFirst() below has an element to read.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    BenchGridFixture::Options options;
    options.count = parser.value(countOption).toInt();
    // "100x75" splits into "100" and "75". With no "x" the second value() is an empty string,
    // which toInt() turns into 0, and the size check below refuses it.
    const QStringList size = parser.value(sizeOption).split(u'x');
    options.thumbSize = QSize(size.value(0).toInt(), size.value(1).toInt());
    options.bitsPerPixel = parser.value(bitsOption).toInt();
    if (parser.isSet(jpegOption))
        options.storeExt = QStringLiteral(".jpg");
    // The option has no default of its own; reading it unconditionally would replace the folder
    // preset in Options with an empty string.
    if (parser.isSet(folderOption))
        options.imageFolder = parser.value(folderOption);
    // isEmpty() is true when either side is zero or negative. Text that is no number reads as 0,
    // so "--bits abc" is refused here too.
    if (options.count < 0 || options.thumbSize.isEmpty() || (options.bitsPerPixel != 8 && options.bitsPerPixel != 24)) {
        std::fprintf(stderr, "bench_gridstorage: bad --count, --size or --bits\n");
        return 1;
    }

    // Started after the parsing, so the printed seconds cover the writing alone.
    QElapsedTimer timer;
    timer.start();
    QString error;
    const QString output = parser.positionalArguments().constFirst();
    if (!BenchGridFixture::writeStorage(output, options, &error)) {
        std::fprintf(stderr, "bench_gridstorage: %s: %s\n", qPrintable(output), qPrintable(error));
        return 1;
    }
    std::printf("%s: %d thumbnails of %dx%d in %.2f s\n", qPrintable(output), options.count, options.thumbSize.width(),
                options.thumbSize.height(), timer.nsecsElapsed() / 1e9);
    return 0;
}
