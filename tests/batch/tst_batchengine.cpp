/*
 * Runs the batch engine without a window and checks its reports and the files it writes. A typical
 * test generates sources in one temporary folder, fills a Settings, hands the file list to
 * Engine::run and compares the returned Report with what lies in the target folder. Some results
 * are also checked by code outside the engine: QImage, the netpbm tools, or a direct session of
 * the filter assistant. The default locale is shared by the whole process, so it is set to C at
 * the start and put back by the test that changes it.
 */
#include "batch/batchengine.h"

#include "imaging/kovexgraphic.h"
#include "imaging/picture.h"
#include "picturetools/filterassistant.h"
#include "picturetools/palettes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Batch;

namespace
{

// A picture with gradients and detail, as a photo has.
QImage photo(int width, int height, int seed = 0)
{
    // Red rises with x, green with y, and blue comes from x ^ y, so that neighbouring pixels
    // differ. Each step of seed shifts red by 40 and blue by 13, which makes pictures of different
    // seeds distinguishable. At width 256 and seed 0, x = 100 gives a red of 100 * 255 / 256 = 99.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 255 / width + seed * 40) % 256, y * 255 / height, ((x ^ y) * 7 + seed * 13) % 256);
    }
    return image;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file or truncates an existing one. It is closed when the helper returns, so the
// bytes can be read back at once.
void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Looks the name up in PATH, so that the checks with outside tools run only where these are
// installed.
bool haveTool(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Runs a shell pipeline of independent tools and gives its standard output.
QByteArray pipeline(const QString &command)
{
    // Goes through sh because the commands hold pipes and redirections, while QProcess by itself
    // starts a single program. The -1 waits without a time limit.
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

// Counts the colours the pixels show, not the entries of a colour table: an indexed picture is
// converted to RGB32 first. The alpha is forced to opaque so that equal colours give equal values.
QSet<QRgb> colourSet(const QImage &image)
{
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(row[x] | 0xff000000u);
    }
    return colours;
}

} // namespace

/** The batch conversion's run engine on generated files. */
class tst_BatchEngine : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the number format for the tests, whatever the locale of the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Five entries: an empty file, three photos and a truncated JPEG, to PNG
    // at a free width of 400 with the proportions kept.
    void fiveInputsToPng_data()
    {
        // The row with one thread has to stay first: it stores the bytes that the row with many
        // threads is compared with.
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("many threads") << 8;
    }
    void fiveInputsToPng()
    {
        QFETCH(int, threads);
        QTemporaryDir source, target;
        QVERIFY(source.isValid() && target.isValid());
        QStringList files{source.filePath("empty.jpg"), source.filePath("a.jpg"), source.filePath("bad.jpg"),
                          source.filePath("b.jpg"), source.filePath("c.jpg")};
        writeBytes(files[0], {});
        QVERIFY(photo(1600, 1200, 1).save(files[1], "JPEG", 90));
        QVERIFY(photo(1600, 1200, 2).save(files[3], "JPEG", 90));
        QVERIFY(photo(1600, 1200, 3).save(files[4], "JPEG", 90));
        // The first 300 bytes of a valid JPEG: not empty, so the entry is not skipped, but cut
        // off, so reading it must fail. The line has to follow the saving of files[1], whose bytes
        // it takes.
        writeBytes(files[2], bytesOf(files[1]).left(300));

        Settings settings;
        settings.targetFolder = target.path() + u'/';
        settings.targetExtension = QStringLiteral(".png");
        // Only the width is given, and the height follows from the proportions: 1600 by 1200 at a
        // width of 400 gives 1200 * 400 / 1600 = 300.
        settings.sizeItem = freeSizeItem;
        settings.width = 400;
        settings.keepRatio = true;
        Engine engine(settings);
        engine.setThreads(threads);
        QStringList progress;
        QList<int> order;
        // The calls must come once per entry and in list order, even with eight threads. The
        // skipped entry adds no progress text, so five calls give four lines.
        engine.setProgress([&](const FileResult &result, int index, int entries) {
            order.append(index);
            if (result.status != FileResult::Status::Skipped)
                progress.append(progressPrefix(result.count, entries));
        });
        const Report report = engine.run(files);

        QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4}));
        // The empty file takes no number but stays in the total: a.jpg is the second entry and
        // still reads 1 of 5.
        QCOMPARE(progress.first(), QStringLiteral("Traitement image : 1 sur 5     "));
        QCOMPARE(progress.size(), 4);
        QCOMPARE(report.results[0].status, FileResult::Status::Skipped);
        QCOMPARE(report.errorLines(), QStringList{"bad.jpg >> Impossible de lire le fichier"});
        // The report is the error lines below a title and a blank line; the skipped file is not
        // mentioned.
        QCOMPARE(report.reportLines(),
                 (QStringList{"Liste des erreurs lors de la procedure de traitement par lots", QString(),
                              "bad.jpg >> Impossible de lire le fichier"}));
        QCOMPARE(messageText(Message::ErrorBatchProcess), QStringLiteral("Erreurs dans procédure Batch"));
        QCOMPARE(report.converted(), 3);
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), (QStringList{"a.png", "b.png", "c.png"}));
        for (const QString &name : QStringList{"a.png", "b.png", "c.png"}) {
            QImage written(target.filePath(name));
            QCOMPARE(written.size(), QSize(400, 300));
            if (haveTool("pngtopnm") && haveTool("pnmfile")) {
                const QByteArray info = pipeline("pngtopnm '" + target.filePath(name) + "' | pnmfile");
                QVERIFY2(info.contains("400 by 300"), info.constData());
            }
        }
        // One thread writes the same bytes as many.
        static QHash<QString, QByteArray> firstRun;
        // Each data row is a separate call of this function, so only a static hash can carry the
        // bytes from one row to the next.
        for (const QString &name : QStringList{"a.png", "b.png", "c.png"}) {
            const QByteArray bytes = bytesOf(target.filePath(name));
            if (threads == 1)
                firstRun.insert(name, bytes);
            else
                QVERIFY(firstRun.value(name) == bytes);
        }
    }

    // 4 bits with the 16 system colours to BMP, checked with netpbm.
    void sixteenSystemColoursToBmp()
    {
        QTemporaryDir source, target;
        const QString file = source.filePath("p.png");
        QVERIFY(photo(120, 90).save(file));
        Settings settings;
        settings.targetFolder = target.path();
        settings.targetExtension = QStringLiteral(".bmp");
        DepthChoice depth;
        depth.bitsPerPixel = 4;
        depth.palette = PictureTools::NamedPalette::pSys16;
        depth.coloursText = QStringLiteral("16");
        settings.depth = depth;
        const Report report = Engine(settings).run({file});
        QCOMPARE(report.converted(), 1);
        const QByteArray bmp = bytesOf(target.filePath("p.bmp"));
        QVERIFY(bmp.size() > 30);
        // Bytes 28 and 29 of a BMP file hold the bits per pixel, low byte first. The casts to
        // quint8 keep a byte above 127 from being sign-extended before the two are joined.
        QCOMPARE(quint8(bmp[28]) | (quint8(bmp[29]) << 8), 4);
        // Holds the palette's colours with full alpha, because qRgb below makes opaque values and
        // the lookup compares all 32 bits.
        QSet<QRgb> system;
        for (QRgb colour : PictureTools::namedPalette(PictureTools::NamedPalette::pSys16))
            system.insert(colour | 0xff000000u);
        // Comes after the header check, so the depth is tested even without netpbm.
        if (!haveTool("bmptopnm") || !haveTool("ppmhist"))
            QSKIP("netpbm is not installed");
        const QList<QByteArray> lines
            = pipeline("bmptopnm '" + target.filePath("p.bmp") + "' 2>/dev/null | ppmhist -noheader").split('\n');
        int colours = 0;
        for (const QByteArray &line : lines) {
            // A ppmhist line begins with the red, green and blue values. simplified() folds the
            // padding between them, so that split gives one field per number. The empty piece
            // after the last newline has fewer than three fields and is passed over.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 3)
                continue;
            ++colours;
            const QRgb colour = qRgb(fields[0].toInt(), fields[1].toInt(), fields[2].toInt());
            QVERIFY2(system.contains(colour), line.constData());
        }
        // Without this a picture flattened to one or two system colours would pass the loop above,
        // as would an empty output of the pipeline.
        QVERIFY(colours > 4);
    }

    // 8 bits, an optimised palette of 252 with the system colours.
    void optimisedPaletteWithSystemColours()
    {
        QTemporaryDir source, target;
        const QString file = source.filePath("p.bmp");
        QVERIFY(photo(256, 256).save(file));
        Settings settings;
        settings.targetFolder = target.path();
        settings.targetExtension = QStringLiteral(".bmp");
        DepthChoice depth;
        depth.bitsPerPixel = 8;
        depth.optimized = true;
        // The count is given as text, and blanks around the number must not make it fail.
        depth.coloursText = QStringLiteral(" 252 ");
        depth.withSystemColours = true;
        settings.depth = depth;
        QCOMPARE(Engine(settings).run({file}).converted(), 1);
        QImage written(target.filePath("p.bmp"));
        QCOMPARE(written.format(), QImage::Format_Indexed8);
        // The system colours count within the 252 and are not added on top, so the table may not
        // grow to 268.
        QVERIFY(written.colorCount() <= 252);
        QVERIFY(colourSet(written).size() <= 252);
        // Looks at the table and not at the pixels, since a system colour must have its place
        // there even if no pixel uses it.
        const QList<QRgb> table = written.colorTable();
        for (QRgb colour : PictureTools::namedPalette(PictureTools::NamedPalette::pSys16))
            QVERIFY(table.contains(colour | 0xff000000u));
    }

    // The errors of the steps: a bad colour count fails every file, and two
    // sources of one target name convert only the first.
    void stepErrorsAreReported()
    {
        QTemporaryDir source, target;
        const QString jpg = source.filePath("a.jpg");
        const QString bmp = source.filePath("a.bmp");
        QVERIFY(photo(64, 48).save(jpg, "JPEG"));
        QVERIFY(photo(64, 48, 5).save(bmp));

        Settings settings;
        settings.targetFolder = target.path();
        settings.targetExtension = QStringLiteral(".png");
        // Both names reduce to a.png in the target folder. The first in the list gets it, and the
        // second is reported as a write error instead of replacing it.
        const Report twoToOne = Engine(settings).run({jpg, bmp});
        QCOMPARE(twoToOne.converted(), 1);
        QCOMPARE(twoToOne.errorLines(), QStringList{"a.bmp >> Impossible d'écrire le fichier"});
        // Tells which source the target came from: a.bmp was made with seed 5. At x = 10 the red
        // is 10 * 255 / 64 = 39 for seed 0 and 39 + 200 = 239 for seed 5.
        QCOMPARE(QImage(target.filePath("a.png")).pixel(10, 10), QImage(jpg).pixel(10, 10));

        // A fresh folder, so that the check for emptiness below is not upset by the a.png of the
        // first run.
        QTemporaryDir target2;
        settings.targetFolder = target2.path();
        DepthChoice depth;
        depth.bitsPerPixel = 8;
        depth.optimized = false;
        depth.palette = PictureTools::NamedPalette::pGray256;
        // Not a number. At 8 bits the count is read even with a named palette, so the colour step
        // fails and no file is written.
        depth.coloursText = QStringLiteral("abc");
        settings.depth = depth;
        const Report badCount = Engine(settings).run({jpg});
        QCOMPARE(badCount.errorLines(), QStringList{"a.jpg >> Erreur lors du changement de la résolution couleurs"});
        QVERIFY(QDir(target2.path()).isEmpty());
        // At 4 bits with a named palette the count is not read; out of range counts fail.
        depth.bitsPerPixel = 4;
        depth.palette = PictureTools::NamedPalette::pGray16;
        settings.depth = depth;
        QCOMPARE(Engine(settings).run({jpg}).converted(), 1);
        depth.optimized = true;
        // Four bits can index 16 colours, so 17 is the first count out of range.
        depth.coloursText = QStringLiteral("17");
        settings.depth = depth;
        QCOMPARE(Engine(settings).run({jpg}).failed(), 1);
    }

    // The size rules and the kept format.
    void sizesAndFormats()
    {
        QTemporaryDir source, target;
        const QString square = source.filePath("sq.JPG");
        QVERIFY(photo(1000, 1000).save(square, "JPEG"));
        Settings settings;
        settings.targetFolder = target.path();
        // Item 2 stands for a fixed 640 by 480. The square source comes out at exactly that size,
        // so keepRatio does not act on a fixed size as it does on the free one.
        settings.sizeItem = 2;
        settings.keepRatio = true;
        const Report report = Engine(settings).run({square});
        QCOMPARE(report.converted(), 1);
        // The format is kept, spelled as in the source's name.
        QCOMPARE(report.results[0].target, target.filePath("sq.JPG"));
        QCOMPARE(QImage(target.filePath("sq.JPG")).size(), QSize(640, 480));

        settings.sizeItem = freeSizeItem;
        // With ratioFromHeight the height leads and the width follows: 300 by 200 at a height of
        // 100 gives 300 * 100 / 200 = 150.
        settings.height = 100;
        settings.ratioFromHeight = true;
        settings.targetExtension = QStringLiteral(".tga");
        QVERIFY(photo(300, 200).save(source.filePath("w.png")));
        QCOMPARE(Engine(settings).run({source.filePath("w.png")}).converted(), 1);
        Imaging::Picture tga;
        QVERIFY(tga.load(target.filePath("w.tga")));
        QCOMPARE(QSize(tga.width(), tga.height()), QSize(150, 100));

        // A default Settings asks for nothing, and a single recipe line is enough to make it an
        // action.
        Settings none;
        QVERIFY(none.noAction());
        none.recipe = QStringList{"RGB_1_2_3"};
        QVERIFY(!none.noAction());
    }

    // A failing write leaves an existing target byte for byte as it was.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir source, target;
        const QString file = source.filePath("a.png");
        QVERIFY(photo(50, 40).save(file));
        const QString old = target.filePath("a.bmp");
        writeBytes(old, "old bytes of the target");
        const QByteArray before = bytesOf(old);
        Settings settings;
        settings.targetFolder = target.path();
        settings.targetExtension = QStringLiteral(".bmp");
        Engine engine(settings);
        // The real writer, handed a picture it cannot write.
        engine.setWriter([](const Imaging::Picture &, const QString &fileName, QString *error) {
            // The lambda ignores the picture it receives and passes an empty one on with the real
            // target name, so the failure arises inside SaveGraphicToFile and not in the test.
            return KovexGraphic::SaveGraphicToFile(Imaging::Picture(), fileName, error);
        });
        const Report report = engine.run({file});
        QCOMPARE(report.errorLines(), QStringList{"a.png >> Impossible d'écrire le fichier"});
        QCOMPARE(bytesOf(old), before);
        // Also shows that the failed write leaves no temporary file beside the target.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{"a.bmp"});
    }

    // targetHoldsSources must compare the folders themselves and not the spelling of their paths:
    // a trailing slash, a symbolic link and ".." all lead to the same folder. One source lying
    // directly in the target is enough, while a folder beside or below the source's folder does
    // not count.
    void sameFolderGuard()
    {
        QTemporaryDir root;
        QDir(root.path()).mkpath("s/sub");
        QDir(root.path()).mkpath("t");
        const QString s = root.filePath("s");
        QVERIFY(QFile::link(s, root.filePath("link")));
        // The folder t has to exist for "t/../s" to resolve on disk. The folder other is not
        // created, so a source in a missing folder must be coped with too.
        const QStringList files{root.filePath("t/../s/x.jpg"), root.filePath("other/y.jpg")};
        QVERIFY(targetHoldsSources(s, files));
        QVERIFY(targetHoldsSources(s + u'/', files));
        QVERIFY(targetHoldsSources(root.filePath("link"), files));
        // Here the match is the second source, so the search may not stop at the first.
        QVERIFY(targetHoldsSources(root.filePath("s/sub/.."), {root.filePath("a/b.jpg"), s + "/c.png"}));
        QVERIFY(!targetHoldsSources(root.filePath("t"), files));
        QVERIFY(!targetHoldsSources(root.filePath("s/sub"), files));
    }

    // Lines recorded by the filter assistant, replayed by the batch, give the
    // assistant's own pixels, whatever the locale.
    void assistantRecipeReplayed_data()
    {
        // French writes a decimal comma where C writes a point, so the two rows show whether the
        // recorded text depends on the locale.
        QTest::addColumn<QString>("locale");
        QTest::newRow("fr_FR") << QStringLiteral("fr_FR");
        QTest::newRow("C") << QStringLiteral("C");
    }
    void assistantRecipeReplayed()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir source, target;
        const QString file = source.filePath("p.bmp");
        QVERIFY(photo(80, 60).save(file));
        PictureTools::FilterAssistantSession session;
        QVERIFY(session.startWithFile(file));
        using namespace PictureTools;
        // Two effects in a row, so the replay has to keep their order as well as their values.
        QVERIFY(session.apply(previewAdjustment(AssistantEffect::Sharpen, 2, AssistantColour::Red, 4)));
        QVERIFY(session.apply(previewAdjustment(AssistantEffect::Brightness, 2, AssistantColour::Red, 9)));
        Settings settings;
        settings.targetFolder = target.path();
        settings.recipe = session.appliedFilters();
        const Report report = Engine(settings).run({file});
        // Put back before the checks, because a failing QCOMPARE leaves the function at once and
        // the later tests would run in the wrong locale.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(report.converted(), 1);
        Imaging::Picture written;
        QVERIFY(written.load(target.filePath("p.bmp")));
        // Both pictures are brought to one format, so that the comparison is about pixels and not
        // about how they are stored. The target is a BMP like the source, which adds no
        // compression loss.
        QCOMPARE(written.image().convertToFormat(QImage::Format_RGB32),
                 session.picture().image.convertToFormat(QImage::Format_RGB32));
    }

    // Cancelling after the first file: the failure before it is reported,
    // later files are left untouched.
    void cancelMidRun()
    {
        QTemporaryDir source, target;
        QStringList files;
        writeBytes(source.filePath("0bad.jpg"), "not a picture");
        files.append(source.filePath("0bad.jpg"));
        for (int i = 1; i <= 4; ++i) {
            files.append(source.filePath(QStringLiteral("%1.png").arg(i)));
            QVERIFY(photo(40, 30, i).save(files.last()));
        }
        Settings settings;
        settings.targetFolder = target.path();
        settings.targetExtension = QStringLiteral(".bmp");
        Engine engine(settings);
        // A single thread makes the outcome exact; with more, files already in work could still be
        // finished after the cancel.
        engine.setThreads(1);
        std::atomic<bool> cancel{false};
        // Index 1 is 1.png, whose target is already written when this is called. The engine must
        // see the flag before it begins the next file, so 2.png to 4.png get no target.
        engine.setProgress([&](const FileResult &, int index, int) {
            if (index == 1)
                cancel = true;
        });
        const Report report = engine.run(files, &cancel);
        QVERIFY(report.cancelled);
        QCOMPARE(report.errorLines(), QStringList{"0bad.jpg >> Impossible de lire le fichier"});
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{"1.bmp"});
        // Files that were not reached keep their place in results, marked as abandoned, so the
        // indexes still match the input list. Index 2 is 2.png.
        QCOMPARE(report.results[2].status, FileResult::Status::Abandoned);
    }
};

// A QCoreApplication is enough here, since the tests use QImage but no widgets, so they run
// without a display.
QTEST_GUILESS_MAIN(tst_BatchEngine)
#include "tst_batchengine.moc"
