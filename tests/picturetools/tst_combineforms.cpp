/*
 * Exercises the two windows that combine a picture A with a picture B, one laying B over A and one
 * blending them. Test pictures are written as PNG files into a temporary folder, because the
 * windows load, swap and reload by file name. Each window is wrapped in a holder that answers its
 * questions and gathers its warnings, so no dialog can stop a run. The tests then place B's frame
 * over A, run an operation and read single pixels of the result.
 */
#include "picturetools/widgets/colorbutton.h"
#include "picturetools/widgets/incrustform.h"
#include "picturetools/widgets/stretchhandle.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace PictureTools;

namespace
{

// Returns the path of a one-colour picture, which exists only as long as dir does. PNG is
// lossless, so the exact colour can be expected after loading.
QString writeFlat(const QTemporaryDir &dir, const QString &name, QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

/** A window that asks nothing and collects its warnings. */
template <class Form>
struct Quiet {
    // The callback set in the constructor keeps a pointer to this holder, so a Quiet object has to
    // stay where it was created and not be copied or moved.
    Form form{ProgramPaths{}, nullptr};
    QStringList warnings;
    Quiet()
    {
        // Set before any test shows the window, so that showing it does not ask for picture B.
        form.askForBOnShow = false;
        form.askForFile = [](const QString &) { return QString(); };
        form.warn = [this](const QString &text) { warnings << text; };
    }
};

QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xff000000u;
}

} // namespace

/** The overlay and merge windows: loading, drops, swapping, positioning and their operations. */
class CombineFormsTest : public QObject
{
    Q_OBJECT

private slots:
    void okWaitsForBothPictures()
    {
        QTemporaryDir dir;
        Quiet<TIncrustForm> w;
        // These controls need both pictures and must stay disabled while only A is loaded, whereas
        // A's thumbnail is enabled as soon as A is there.
        const QList<QWidget *> gated{w.form.BitBtnOk,         w.form.TBIncrusteImage, w.form.TbPositionImage,
                                     w.form.TbRechargeImages, w.form.TBPermuteImages, w.form.TbFormPosition};
        for (QWidget *b : gated)
            QVERIFY(!b->isEnabled());
        QVERIFY(!w.form.ThumbImageA->isEnabled());
        w.form.LoadImage(writeFlat(dir, QStringLiteral("a.png"), QSize(40, 30), qRgb(10, 20, 30)), true);
        QVERIFY(w.form.ThumbImageA->isEnabled());
        for (QWidget *b : gated)
            QVERIFY(!b->isEnabled());
        w.form.LoadImage(writeFlat(dir, QStringLiteral("b.png"), QSize(8, 6), qRgb(255, 255, 255)), false);
        for (QWidget *b : gated)
            QVERIFY(b->isEnabled());
        // A newly loaded B lies at A's top left corner in its own size.
        QCOMPARE(w.form.frameB(), QRect(0, 0, 8, 6));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Incrustation d'image A = a.png, B = b.png"));
        // OK without an operation gives A unchanged.
        QCOMPARE(at(w.form.result(), 5, 5), qRgb(10, 20, 30));
        QVERIFY(w.warnings.isEmpty());
    }

    void badFilesLeaveThePicturesAsTheyWere()
    {
        QTemporaryDir dir;
        Quiet<TTransparentForm> w;
        const QString a = writeFlat(dir, QStringLiteral("a.png"), QSize(20, 20), qRgb(1, 2, 3));
        w.form.LoadImage(a, true);
        QFile empty(dir.filePath(QStringLiteral("empty.png")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // Opened and closed without writing, which leaves an existing file of zero bytes; that is
        // reported differently from a file with unknown content.
        empty.close();
        w.form.LoadImage(empty.fileName(), true);
        QCOMPARE(w.warnings, QStringList{QStringLiteral("La taille de l'image est de zéro Octet!")});
        QFile junk(dir.filePath(QStringLiteral("junk.png")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture at all");
        // Closing flushes the text to disk, so the window meets unknown content and not an empty
        // file.
        junk.close();
        w.form.LoadImage(junk.fileName(), false);
        QCOMPARE(w.warnings.last(), QStringLiteral("Type fichier inconnu"));
        w.form.LoadImage(dir.filePath(QStringLiteral("missing.png")), false); // silently nothing
        // Still the two earlier warnings: a missing file adds none.
        QCOMPARE(w.warnings.size(), 2);
        QCOMPARE(w.form.FileNameA, a);
        QVERIFY(w.form.FileNameB.isEmpty());
        QCOMPARE(at(w.form.result(), 0, 0), qRgb(1, 2, 3));

        // The overlay window words the same warning without the exclamation mark, so the two texts
        // must be kept apart.
        Quiet<TIncrustForm> o;
        o.form.LoadImage(empty.fileName(), false);
        QCOMPARE(o.warnings, QStringList{QStringLiteral("La taille de l'image est de zéro Octet")});
    }

    void dropsAlternateAndTwoFilesPutTheSecondInA()
    {
        QTemporaryDir dir;
        const QString one = writeFlat(dir, QStringLiteral("one.png"), QSize(10, 10), qRgb(9, 9, 9));
        const QString two = writeFlat(dir, QStringLiteral("two.png"), QSize(12, 12), qRgb(7, 7, 7));
        Quiet<TIncrustForm> w;
        // Single files go in turn to A, B and A again. The flag is 1 after a drop that filled A,
        // and a drop of two files fills both and leaves it at 0.
        w.form.FileDrop1Drop({one});
        QCOMPARE(w.form.FileNameA, one);
        QVERIFY(w.form.FileNameB.isEmpty());
        w.form.FileDrop1Drop({one});
        QCOMPARE(w.form.FileNameB, one);
        w.form.FileDrop1Drop({two});
        QCOMPARE(w.form.FileNameA, two);
        QCOMPARE(w.form.dropFlag(), 1);
        w.form.FileDrop1Drop({one, two});
        QCOMPARE(w.form.FileNameA, two);
        QCOMPARE(w.form.FileNameB, one);
        QCOMPARE(w.form.dropFlag(), 0);
    }

    void draggingAPreviewOntoTheOtherSwaps()
    {
        QTemporaryDir dir;
        const QString a = writeFlat(dir, QStringLiteral("a.png"), QSize(10, 10), qRgb(9, 9, 9));
        const QString b = writeFlat(dir, QStringLiteral("b.png"), QSize(12, 12), qRgb(7, 7, 7));
        Quiet<TTransparentForm> w;
        w.form.LoadImage(a, true);
        w.form.LoadImage(b, false);
        // The first argument names the preview being dragged and the second is the widget it is
        // dropped on.
        w.form.thumbDropped(QStringLiteral("B"), w.form.ThumbImageB); // onto itself: nothing
        QCOMPARE(w.form.FileNameA, a);
        w.form.thumbDropped(QStringLiteral("B"), w.form.ImageBackGround);
        QCOMPARE(w.form.FileNameA, b);
        QCOMPARE(w.form.FileNameB, a);
        // The size 12 x 12 shows that the pictures were exchanged along with their names.
        QCOMPARE(w.form.result().size(), QSize(12, 12));
        w.form.thumbDropped(QStringLiteral("A"), w.form.ThumbImageB);
        QCOMPARE(w.form.FileNameA, a);
        // Swapping needs both files.
        QFile::remove(b);
        // B's file has just been deleted, so the swap must be refused as a whole and leave A's
        // name alone.
        w.form.TBPermuteImagesClick();
        QCOMPARE(w.form.FileNameA, a);
    }

    void overlayAndItsUndo()
    {
        QTemporaryDir dir;
        Quiet<TIncrustForm> w;
        w.form.LoadImage(writeFlat(dir, QStringLiteral("a.png"), QSize(40, 30), qRgb(0, 0, 0)), true);
        w.form.LoadImage(writeFlat(dir, QStringLiteral("b.png"), QSize(10, 10), qRgb(255, 255, 255)), false);
        // B covers columns and rows 5 to 14 of A, so (6, 6) is inside it while (2, 2) and (15, 15)
        // are outside.
        w.form.setFrameB(QRect(5, 5, 10, 10));
        w.form.TBIncrusteImage->click();
        QVERIFY(w.form.TransImage1->isHidden());
        // The overlay does not copy B exactly: white, 255, is expected as 254.
        QCOMPARE(at(w.form.result(), 6, 6), qRgb(254, 254, 254));
        QCOMPARE(at(w.form.result(), 2, 2), qRgb(0, 0, 0));
        QCOMPARE(at(w.form.result(), 15, 15), qRgb(0, 0, 0));
        // Positioning brings back the unchanged pictures and keeps B's frame.
        w.form.TbPositionImageClick();
        QVERIFY(!w.form.TransImage1->isHidden());
        QCOMPARE(w.form.frameB(), QRect(5, 5, 10, 10));
        QCOMPARE(at(w.form.result(), 6, 6), qRgb(0, 0, 0));
        QCOMPARE(w.form.StatusPanel1->text(), QStringLiteral("5, 5, 10, 10"));
        QCOMPARE(w.form.StretchHandle1->target(), w.form.TransImage1);
        // Reloading puts B back at (0, 0) at its own size.
        w.form.TbRechargeImagesClick();
        QCOMPARE(w.form.frameB(), QRect(0, 0, 10, 10));
    }

    void mergeStartsFromTheFileOfA()
    {
        QTemporaryDir dir;
        Quiet<TTransparentForm> w;
        QCOMPARE(w.form.RxSlider1->value(), 40);
        // The label is padded with zeros to three characters, and a minus sign counts as one of
        // them, so -50 needs no zero.
        QCOMPARE(w.form.Label3->text(), QStringLiteral("040"));
        w.form.LoadImage(writeFlat(dir, QStringLiteral("a.png"), QSize(30, 30), qRgb(100, 100, 100)), true);
        QImage b(10, 10, QImage::Format_RGB32);
        b.fill(qRgb(200, 200, 200));
        // The corner pixel decides the transparent colour picked when B is loaded. The second
        // green pixel, at (3, 3), then shows its effect inside the picture, at (13, 13) of A once
        // B is placed at (10, 10).
        b.setPixel(0, 0, qRgb(0, 255, 0));
        b.setPixel(3, 3, qRgb(0, 255, 0));
        QVERIFY(b.save(dir.filePath(QStringLiteral("b.png"))));
        w.form.LoadImage(dir.filePath(QStringLiteral("b.png")), false);
        QCOMPARE(w.form.DFSColorButtonTransparentColor->color(), QColor(0, 255, 0));
        w.form.setFrameB(QRect(10, 10, 10, 10));
        w.form.TBMakeTransparent->click();
        const QImage once = w.form.result();
        // The slider is A's share in percent: 100 * 0.40 + 200 * 0.60 = 160.
        QCOMPARE(at(once, 15, 15), qRgb(160, 160, 160));
        QCOMPARE(at(once, 13, 13), qRgb(100, 100, 100)); // B's transparent colour keeps A
        QCOMPARE(at(once, 5, 5), qRgb(100, 100, 100));
        w.form.TBMakeTransparent->click();
        // A second click gives the same picture because the blend begins again from A's file.
        // Blending onto the earlier result would give 160 * 0.40 + 200 * 0.60 = 184.
        QCOMPARE(w.form.result(), once);
        w.form.RxSlider1->setValue(-50);
        QCOMPARE(w.form.Label3->text(), QStringLiteral("-50"));
        w.form.TBMakeTransparent->click();
        // A negative share pushes the result beyond B: 100 * -0.50 + 200 * 1.50 = 250.
        QCOMPARE(at(w.form.result(), 15, 15), qRgb(250, 250, 250));
        // A's file gone unreadable: a warning and nothing changes.
        QFile f(w.form.FileNameA);
        // Truncate empties the file while A is still loaded, so only an operation that reads the
        // file again can notice.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        const QImage before = w.form.result();
        w.form.TBMakeTransparent->click();
        QCOMPARE(w.warnings.size(), 1);
        QCOMPARE(w.form.result(), before);
    }

    void stretchHandleMovesAndResizesB()
    {
        QTemporaryDir dir;
        Quiet<TIncrustForm> w;
        w.form.LoadImage(writeFlat(dir, QStringLiteral("a.png"), QSize(200, 150), qRgb(0, 0, 0)), true);
        w.form.LoadImage(writeFlat(dir, QStringLiteral("b.png"), QSize(40, 30), qRgb(255, 0, 0)), false);
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        // Clicking B is what attaches the handle to it; the drag below depends on this.
        QTest::mouseClick(w.form.TransImage1, Qt::LeftButton, {}, QPoint(5, 5));
        StretchHandle *handle = w.form.StretchHandle1;
        QCOMPARE(handle->target(), w.form.TransImage1);
        QVERIFY(handle->isVisible());
        // Drag the middle: B moves by (10, 7).
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        // The move is built by hand to state that the left button is held: a move event has no
        // button of its own, so that argument is NoButton and LeftButton goes into the held
        // buttons.
        QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(10, 7)),
                         QPointF(handle->mapToGlobal(middle + QPoint(10, 7))), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(10, 7));
        // B started at (0, 0), so it ends at (10, 7) with its size unchanged. The release repeats
        // the same offset and must not move it a second time.
        QCOMPARE(w.form.frameB(), QRect(10, 7, 40, 30));
        QCOMPARE(w.form.StatusPanel1->text(), QStringLiteral("10, 7, 40, 30"));
        // Pressing the background lets go of B.
        QTest::mouseClick(w.form.ImageBackGround, Qt::LeftButton, {}, QPoint(150, 120));
        QVERIFY(!handle->target());
    }
};

QTEST_MAIN(CombineFormsTest)
#include "tst_combineforms.moc"
