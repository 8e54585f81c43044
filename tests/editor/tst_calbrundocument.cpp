// The editor's document: the undo rule, the geometry commands, the
// clipboard placement, saving and the drawing tools, without a window.

#include "editor/calbrundocument.h"
#include "imaging/kovexgraphic.h"
#include "imaging/picture.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Calbrun;
using PictureTools::Bitmap;

namespace
{

// A picture whose every pixel differs from its neighbours, so a shifted or
// scaled copy never compares equal by chance.
QImage pattern(int width, int height)
{
    // RGB32 has no alpha to disturb comparisons, and the masks wrap each channel to 0..255. Pixel
    // (3, 4) gets red 111 + 44 = 155, green 15 + 212 = 227 and blue 3 ^ 4 = 7.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xff, (x * 5 + y * 53) & 0xff, (x ^ y) & 0xff));
    return image;
}

// Returns the full path, or an empty string when the image cannot be saved, so the failure shows
// up in the caller's check on loading. PNG is lossless, which the exact pixel comparisons need.
QString writePng(const QTemporaryDir &dir, const QString &name, const QImage &image)
{
    const QString file = dir.filePath(name);
    if (!image.save(file))
        return {};
    return file;
}

// An unreadable file gives an empty array, which cannot equal the bytes of a real picture.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test builds its own document, and its own temporary folder where it needs files, so the
// tests share no state and can run in any order or alone.
class TestCalbrunDocument : public QObject
{
    Q_OBJECT

private slots:
    void loadClearsUndoAndModified()
    {
        QTemporaryDir dir;
        const QString file = writePng(dir, "a.png", pattern(20, 10));
        CalbrunDocument document;
        // Both snapshot files exist from construction on, before there is a picture.
        QVERIFY(QFile::exists(document.undoFileName()));
        QVERIFY(QFile::exists(document.redoFileName()));
        QCOMPARE(document.load(file), CalbrunDocument::LoadResult::Loaded);
        QVERIFY(!document.canUndo());
        QVERIFY(!document.canRedo());
        QVERIFY(!document.Modified());
        QCOMPARE(document.CurrentFileName(), file);

        // A change, then a second load: Undo and Redo are off again, and the
        // redo of the first picture never comes back over the second.
        QVERIFY(document.flip(true));
        // Redo is available straight after a command, without an Undo first, because the command
        // has already stored its result.
        QVERIFY(document.canUndo() && document.canRedo() && document.Modified());
        QCOMPARE(document.load(file), CalbrunDocument::LoadResult::Loaded);
        QVERIFY(!document.canUndo());
        QVERIFY(!document.canRedo());
        QString undoFile;
        {
            // The inner scope destroys this document while its file name lives on outside, so the
            // check below sees whether the destructor removed the file.
            const CalbrunDocument gone;
            undoFile = gone.undoFileName();
        }
        QVERIFY(!QFile::exists(undoFile));
    }

    void loadFailuresKeepThePicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        // A null array means that no file is written at all, while the empty but non-null one in
        // the next row creates a file of zero bytes. The test tells them apart with isNull, so the
        // two must not be merged. The results travel as int, which needs no metatype registration
        // for the enum.
        QTest::newRow("missing") << QByteArray() << int(CalbrunDocument::LoadResult::Missing);
        QTest::newRow("empty") << QByteArray("") << int(CalbrunDocument::LoadResult::Empty);
        QTest::newRow("garbage") << QByteArray("not a picture at all") << int(CalbrunDocument::LoadResult::Unreadable);
    }
    void loadFailuresKeepThePicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QTemporaryDir dir;
        CalbrunDocument document;
        QCOMPARE(document.load(writePng(dir, "a.png", pattern(8, 8))), CalbrunDocument::LoadResult::Loaded);
        // The flip sets the modified flag and fills the undo before the failing load. Without it
        // the checks at the end could not tell a kept state from a reset one.
        QVERIFY(document.flip(false));
        const QImage before = document.picture().image;
        const QString file = dir.filePath("b.jpg");
        if (!bytes.isNull()) {
            // The file object closes at the end of this block, which flushes the bytes before load
            // reads them.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QCOMPARE(int(document.load(file)), result);
        QCOMPARE(document.picture().image, before);
        QVERIFY(document.Modified());
        QVERIFY(document.canUndo());
    }

    // Every command writes the picture before it into the undo file and the
    // result into the redo file: Undo gives back the original pixels
    // exactly, Redo the result exactly.
    void undoAndRedoAreExact_data()
    {
        // The number selects the case in the switch of the test below, so a new row needs a
        // matching case there.
        QTest::addColumn<int>("command");
        QTest::newRow("convolution") << 0;
        QTest::newRow("resample") << 1;
        QTest::newRow("rotation") << 2;
        QTest::newRow("point filter") << 3;
        QTest::newRow("canvas") << 4;
        QTest::newRow("colour depth") << 5;
    }
    void undoAndRedoAreExact()
    {
        QFETCH(int, command);
        QTemporaryDir dir;
        CalbrunDocument document;
        QCOMPARE(document.load(writePng(dir, "a.png", pattern(40, 30))), CalbrunDocument::LoadResult::Loaded);
        const QImage original = document.picture().image;
        switch (command) {
        case 0:
            QCOMPARE(document.applyPackFilter(PackFilterId::Smooth, {1.3}), PictureTools::FilterResult::Done);
            break;
        case 1:
            QVERIFY(document.resample({25, 17}));
            QCOMPARE(document.picture().image.size(), QSize(25, 17));
            break;
        case 2:
            QVERIFY(document.rotate(30));
            break;
        case 3:
            QCOMPARE(document.applyPackFilter(PackFilterId::Negative, {}), PictureTools::FilterResult::Done);
            // Subtracting from white inverts each channel, and none can borrow from the next since
            // none exceeds 255. The mask drops the original's alpha so that the result stays
            // opaque: (155, 227, 7) becomes (100, 28, 248).
            QCOMPARE(document.picture().image.pixel(3, 4), qRgb(255, 255, 255) - (original.pixel(3, 4) & 0xffffff));
            break;
        case 4:
            // Wider but lower than the 40 x 30 picture, so one command both adds and cuts off
            // canvas.
            QVERIFY(document.resizeCanvas({60, 10}, false));
            break;
        case 5: {
            PictureTools::ImageDialogs::ColorResolution choice;
            choice.bitsPerPixel = 4;
            QVERIFY(document.changeColorResolution(choice));
            QCOMPARE(document.picture().bitsPerPixel, 4);
            break;
        }
        }
        const QImage result = document.picture().image;
        // A command that changed nothing would pass every comparison below, so the difference is
        // checked first.
        QVERIFY(result != original);
        QVERIFY(document.Modified());
        document.undo();
        QCOMPARE(document.picture().image, original);
        document.redo();
        QCOMPARE(document.picture().image, result);
        // A second Undo after the Redo shows that going back and forth does not use up the stored
        // pictures.
        document.undo();
        QCOMPARE(document.picture().image, original);
    }

    // Commands in a row, and a command after an Undo: Undo always gives the
    // picture just before the last command, Redo its result.
    void undoAcrossSeveralCommands()
    {
        CalbrunDocument document;
        document.newPicture(Bitmap::fromImage(pattern(12, 9)));
        const QImage first = document.picture().image;
        QVERIFY(document.flip(true));
        const QImage second = document.picture().image;
        QVERIFY(document.resizeCanvas({20, 20}, true));
        const QImage third = document.picture().image;
        document.undo();
        QCOMPARE(document.picture().image, second);
        document.redo();
        QCOMPARE(document.picture().image, third);
        document.undo();
        // This command replaces both stored pictures: from here Undo leads to the second picture
        // and Redo to the fourth, and the third can no longer be reached.
        QVERIFY(document.flip(false)); // from the second picture
        const QImage fourth = document.picture().image;
        // mirrored(false, true) turns the image upside down, so flip(false) is the vertical flip
        // and flip(true) the horizontal one.
        QCOMPARE(fourth, second.mirrored(false, true));
        document.undo();
        QCOMPARE(document.picture().image, second);
        document.redo();
        QCOMPARE(document.picture().image, fourth);
        // Without a selection crop refuses, and the crop after it is the command that the next
        // Undo takes back.
        QVERIFY(document.crop() == false);
        document.setSelection(QRect(0, 0, 3, 3));
        QVERIFY(document.crop());
        document.undo();
        QCOMPARE(document.picture().image, fourth);
        QVERIFY(first != second);
    }

    // 100 x 100 on a 640 x 480 canvas, centred: the old picture at (270, 190).
    void canvasCentred()
    {
        CalbrunDocument document;
        document.newPicture(Bitmap::fromImage(pattern(100, 100)));
        // The offsets are half the space left over: (640 - 100) / 2 = 270 and (480 - 100) / 2 =
        // 190.
        QVERIFY(document.resizeCanvas({640, 480}, true));
        const QImage &image = document.picture().image;
        QCOMPARE(image.size(), QSize(640, 480));
        QCOMPARE(image.copy(270, 190, 100, 100), pattern(100, 100));
        // The pixel just left of the old picture belongs to the added canvas, which is black.
        QCOMPARE(image.pixel(269, 190), qRgb(0, 0, 0));
        QVERIFY(document.resizeCanvas({50, 50}, false));
        QCOMPARE(document.picture().image.pixel(0, 0), image.pixel(0, 0));
    }

    void cropOnePixel()
    {
        CalbrunDocument document;
        document.newPicture(Bitmap::fromImage(pattern(30, 20)));
        QVERIFY(!document.crop()); // no selection
        // The smallest selection there is; an error of one in width or height would give an empty
        // or a 2 x 2 picture.
        document.setSelection(QRect(7, 5, 1, 1));
        QVERIFY(document.crop());
        QCOMPARE(document.picture().image.size(), QSize(1, 1));
        QCOMPARE(document.picture().image.pixel(0, 0), pattern(30, 20).pixel(7, 5));
        // The rectangle was in the coordinates of the larger picture, so it does not outlive the
        // crop.
        QVERIFY(!document.hasSelection());
    }

    // A pasted picture goes in at its own size at the selection's top-left
    // corner, however large the user made the rectangle.
    void pasteIntoEnlargedSelection()
    {
        CalbrunDocument document;
        QImage white(50, 40, QImage::Format_RGB32);
        white.fill(Qt::white);
        document.newPicture(Bitmap::fromImage(white));
        QImage red(4, 3, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The pasted picture is only pending at this point, with a selection of its own size in
        // the top-left corner. It becomes part of the picture when it is attached.
        document.takePastedPicture(red);
        QCOMPARE(document.selection(), QRect(0, 0, 4, 3));
        document.setSelection(QRect(10, 8, 30, 25)); // moved and enlarged
        QVERIFY(document.attachPastedPicture());
        const QImage &image = document.picture().image;
        QCOMPARE(image.copy(10, 8, 4, 3), red);
        // The red area covers x 10 to 13 and y 8 to 10. The points (14, 8) and (10, 11) lie just
        // past it but inside the enlarged selection, so red there would mean that the picture had
        // been stretched.
        QCOMPARE(image.pixel(14, 8), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(10, 11), qRgb(255, 255, 255));
        QVERIFY(!document.hasPastedPicture());
        // Attaching is a single undo step that returns to the picture before the paste.
        document.undo();
        QCOMPARE(document.picture().image, white);
    }

    void copyTakesTheSelection()
    {
        CalbrunDocument document;
        document.newPicture(Bitmap::fromImage(pattern(30, 20)));
        document.setSelection(QRect(2, 3, 5, 4));
        QCOMPARE(document.copy(), pattern(30, 20).copy(2, 3, 5, 4));
        // The first copy drops the selection, which is why the second one returns the whole
        // picture.
        QVERIFY(!document.hasSelection());
        QCOMPARE(document.copy(), pattern(30, 20));
        QVERIFY(!document.Modified());
    }

    // A save that fails leaves the file as it was and the changes unsaved.
    void failingSaveKeepsFileAndModified()
    {
        QTemporaryDir dir;
        const QString file = writePng(dir, "a.png", pattern(20, 20));
        const QByteArray before = bytesOf(file);
        CalbrunDocument document;
        QCOMPARE(document.load(file), CalbrunDocument::LoadResult::Loaded);
        QVERIFY(document.flip(true));
        // The real writer, handed a picture it cannot write.
        document.setWriter([](const Imaging::Picture &, const QString &name, QString *error) {
            return KovexGraphic::SaveGraphicToFile(Imaging::Picture(), name, error);
        });
        QString error;
        QVERIFY(!document.save(file, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(bytesOf(file), before);
        QVERIFY(document.Modified());
        // The original must be the only file left in the folder, so a failed save may not leave a
        // temporary or partial file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.png"});

        // An empty function brings the normal writing back, as the successful save that follows
        // shows.
        document.setWriter({});
        QVERIFY(document.save(dir.filePath("b.png")));
        QVERIFY(!document.Modified());
        // Saving under another name makes that name the current one.
        QCOMPARE(document.CurrentFileName(), dir.filePath("b.png"));
        const QImage written = QImage(dir.filePath("b.png")).convertToFormat(QImage::Format_RGB32);
        // The flip maps x to 19 - x in a picture 20 wide, so column 0 comes from column 19 and
        // column 3 from column 16. The conversion above is there because a PNG may be read back in
        // another pixel format.
        QCOMPARE(written.pixel(0, 0), pattern(20, 20).pixel(19, 0));
        QCOMPARE(written.pixel(3, 7), pattern(20, 20).pixel(16, 7));
    }

    // Shapes land on the pixels they are given; filled kinds fill, outlines do not.
    void drawingTools()
    {
        CalbrunDocument document;
        QImage white(40, 30, QImage::Format_RGB32);
        white.fill(Qt::white);
        document.newPicture(Bitmap::fromImage(white));
        Shape line;
        line.tool = DrawTool::Line;
        line.start = {5, 10};
        line.current = {15, 10};
        line.penColour = Qt::black;
        document.draw(line);
        const QImage &image = document.picture().image;
        // Both end points belong to the line, so x runs from 5 to 15 inclusive. The neighbours at
        // 4 and 16 and the point above in row 9 must stay white.
        for (int x = 5; x <= 15; ++x)
            QCOMPARE(image.pixel(x, 10), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(4, 10), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(16, 10), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(10, 9), qRgb(255, 255, 255));

        Shape rect;
        rect.tool = DrawTool::RectFilled;
        rect.start = {20, 15};
        rect.current = {30, 25};
        rect.penColour = Qt::red;
        rect.fillColour = Qt::blue;
        document.draw(rect);
        QCOMPARE(document.picture().image.pixel(25, 20), qRgb(0, 0, 255));
        // The left edge at x = 20 takes the pen colour, while the inside takes the fill colour.
        QCOMPARE(document.picture().image.pixel(20, 20), qRgb(255, 0, 0));
        // The shape still carries its blue fill colour, so a white inside shows that the outline
        // tool ignores it. The new corners keep clear of the line and the filled rectangle.
        rect.tool = DrawTool::Rect;
        rect.start = {1, 1};
        rect.current = {4, 4};
        document.draw(rect);
        QCOMPARE(document.picture().image.pixel(2, 2), qRgb(255, 255, 255));
        QCOMPARE(document.picture().image.pixel(1, 2), qRgb(255, 0, 0));
    }

    // The fill takes the connected area of the colour found at the seed, not
    // what lies beyond a border of another colour.
    void floodFillStopsAtBorders()
    {
        // Runs once in true colour and once with a palette, each time on a new document.
        for (const int bits : {24, 8}) {
            QImage image(20, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            // The black column at x = 10 spans the full height and cuts the picture into x 0 to 9
            // and x 11 to 19. The unnamed painter ends with this statement, before the image is
            // used again.
            QPainter(&image).fillRect(10, 0, 1, 20, Qt::black);
            Bitmap picture = Bitmap::fromImage(image);
            if (bits == 8) {
                Bitmap paletted = Bitmap::make(20, 20, 8);
                // The palette holds exactly the three colours of the test, so neither the
                // conversion nor the blue fill has to settle for a nearest match.
                paletted.image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 255)});
                PictureTools::convertCopy(paletted, picture);
                picture = paletted;
            }
            CalbrunDocument document;
            document.newPicture(picture);
            QVERIFY(document.fill({3, 3}, Qt::blue));
            const QImage result = PictureTools::toRgb32(document.picture().image);
            // Corners (0, 19) and (9, 0) are far from the seed at (3, 3) but connected to it.
            // After them come the border itself and the first column beyond it, which must keep
            // their colours.
            QCOMPARE(result.pixel(0, 19) & 0xffffff, 0x0000ffu);
            QCOMPARE(result.pixel(9, 0) & 0xffffff, 0x0000ffu);
            QCOMPARE(result.pixel(10, 5) & 0xffffff, 0x000000u);
            QCOMPARE(result.pixel(11, 5) & 0xffffff, 0xffffffu);
            QVERIFY(!document.fill({3, 3}, Qt::blue)); // already that colour
            // A seed outside the picture is refused instead of being moved to the nearest edge.
            QVERIFY(!document.fill({-1, 3}, Qt::red));
        }
    }

    void convolutionKernel()
    {
        // On a flat grey the kernel sums to 35: 35 x 5 = 175.
        QImage grey(5, 5, QImage::Format_RGB32);
        // The value is low enough for the sum to fit a channel; a grey of 8 would already give 8 x
        // 35 = 280, above 255.
        grey.fill(qRgb(5, 5, 5));
        CalbrunDocument document;
        document.newPicture(Bitmap::fromImage(grey));
        QCOMPARE(document.applyPackFilter(PackFilterId::Convolution3x3, {}), PictureTools::FilterResult::Done);
        // The centre pixel has all eight neighbours inside the picture, so the treatment of the
        // edges does not affect it.
        QCOMPARE(document.picture().image.pixel(2, 2), qRgb(175, 175, 175));
    }

    // The filters made for paletted pictures make them true colour first.
    void trueColourFirst()
    {
        CalbrunDocument document;
        document.newPicture(Bitmap::make(10, 10, 8));
        QCOMPARE(document.applyPackFilter(PackFilterId::HSV, {10, 0, 0}), PictureTools::FilterResult::Done);
        QCOMPARE(document.picture().bitsPerPixel, 24);
        // A new 8-bit picture is needed because the HSV filter has left the first one at 24 bits.
        // Grayscale, by contrast, must end at 8.
        document.newPicture(Bitmap::make(10, 10, 8));
        QCOMPARE(document.applyPackFilter(PackFilterId::Grayscale, {}), PictureTools::FilterResult::Done);
        QCOMPARE(document.picture().bitsPerPixel, 8);
    }
};

// A core application is enough because the tests only draw into images and open no window, so no
// display is needed. The moc file is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TestCalbrunDocument)
#include "tst_calbrundocument.moc"
