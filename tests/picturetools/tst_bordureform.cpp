/*
 * Drives the border dialog through its public controls and reads back its widgets, its preview and
 * the pictures it draws. Some tests press OK and then hand a full picture to drawBorder, which
 * works from the accepted choices, while the preview buttons draw on the small picture held by the
 * dialog. The slider tests rely on the starting widths 60, 50, 32, 25 and 2, because changing one
 * slider can move its neighbours and the colour count. Each test builds its own dialog, and only
 * the settings test passes choices from one dialog to another, through a file.
 */
#include "imaging/kovexgraphic.h"
#include "picturetools/widgets/bordureform.h"
#include "picturetools/widgets/colorbutton.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace PictureTools;

namespace
{

QImage flat(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xff000000u;
}

} // namespace

/** The border dialog: its pages, the slider cascade, the preview and the final drawing. */
class BordureFormTest : public QObject
{
    Q_OBJECT

private slots:
    void startsAsDescribed()
    {
        TBordureForm form{ProgramPaths{}};
        QCOMPARE(form.PageControl1->currentIndex(), 0);
        QVERIFY(form.elliptic());
        QCOMPARE(form.RxSpinColorNumber->value(), 4);
        const int widths[5] = {60, 50, 32, 25, 2};
        for (size_t i = 0; i < 5; ++i) {
            QCOMPARE(form.rs[i]->value(), widths[i]);
            // The labels still read 0 although the sliders already hold their widths; the later
            // tests show a label taking the value once its slider is moved.
            QCOMPARE(form.L[i]->text(), QStringLiteral("0"));
        }
        // The colour count starts at 4, so the first four colour buttons are usable and the fifth
        // is not.
        QVERIFY(!form.DfsCol[4]->isEnabled());
        QVERIFY(form.DfsCol[3]->isEnabled());
    }

    void okOnTheGradientPageDrawsWithoutAPreview()
    {
        TBordureForm form{ProgramPaths{}};
        // A picture is supplied, but no preview button is pressed before OK: the border type must
        // come from the active page alone.
        form.setPreviewPicture(flat(400, 300, qRgb(255, 255, 0)));
        form.RadioRectangle->setChecked(true);
        form.PageControl1->setCurrentIndex(1);
        form.BitBtn1->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.BorderType, QStringLiteral("FrameGradients"));
        // The picture to draw on is passed in separately after the dialog has been accepted, so
        // the preview need not be the picture that is finally drawn.
        const QImage drawn = form.drawBorder(flat(400, 300, qRgb(255, 255, 0)));
        QCOMPARE(at(drawn, 0, 150), qRgb(0, 0, 255)); // the end colour's edge
        QCOMPARE(at(drawn, 200, 150), qRgb(255, 255, 0));
        // Ten pixels in, the gradient must already cover the picture, so the yellow may not
        // survive there.
        QVERIFY(at(drawn, 10, 150) != qRgb(255, 255, 0));
    }

    void okNamesTheActivePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("type");
        QTest::newRow("colours") << 0 << QStringLiteral("FrameColors");
        QTest::newRow("gradient") << 1 << QStringLiteral("FrameGradients");
        QTest::newRow("simple") << 2 << QStringLiteral("Frame");
    }

    void okNamesTheActivePage()
    {
        QFETCH(int, page);
        QFETCH(QString, type);
        TBordureForm form{ProgramPaths{}};
        form.PageControl1->setCurrentIndex(page);
        form.BitBtn1Click();
        QCOMPARE(form.BorderType, type);
    }

    void oneColourDrawsOneFrame()
    {
        TBordureForm form{ProgramPaths{}};
        form.RxSpinColorNumber->setValue(1);
        // The first button is left out of the loop because one colour is still in use.
        for (size_t i = 1; i < 5; ++i)
            QVERIFY(!form.DfsCol[i]->isEnabled());
        form.DfsCol[0]->setColor(QColor(255, 0, 0));
        form.RadioRectangle->setChecked(true);
        form.BitBtn1Click();
        // Filled by the progress callback with the total it is given, which shows how many frames
        // the drawing was made of.
        int frames = 0;
        const QImage drawn
            = form.drawBorder(flat(300, 300, qRgb(255, 255, 255)), [&](int, int total) { frames = total; });
        QCOMPARE(frames, 1);
        QCOMPARE(at(drawn, 0, 150), qRgb(255, 0, 0));
        // rs1 starts at 60, so columns 0 to 59 belong to the frame and column 60 is the first
        // untouched one. Column 59 is at the faded end and must no longer be the pure frame
        // colour.
        QCOMPARE(at(drawn, 60, 150), qRgb(255, 255, 255)); // the width of rs1
        QVERIFY(at(drawn, 59, 150) != qRgb(255, 0, 0));
    }

    void movingASliderRaisesTheColourCount()
    {
        TBordureForm form{ProgramPaths{}};
        form.RxSpinColorNumber->setValue(2);
        QVERIFY(!form.DfsCol[2]->isEnabled());
        // The slider at index 2 belongs to the third colour, so moving it raises the count from 2
        // to 3. The value 30 stays below the 50 of the slider before it, so no correction disturbs
        // the label.
        form.rs[2]->setValue(30);
        QCOMPARE(form.RxSpinColorNumber->value(), 3);
        QVERIFY(form.DfsCol[2]->isEnabled());
        QCOMPARE(form.L[2]->text(), QStringLiteral("30"));
    }

    void slidersStayBelowTheOneBefore()
    {
        TBordureForm form{ProgramPaths{}};
        // Lowering rs1 below rs2 pushes rs2 below it.
        form.rs[0]->setValue(40);
        QCOMPARE(form.L[0]->text(), QStringLiteral("40"));
        form.rs[0]->setValue(20);
        // A pushed slider lands two below the one before it: 20 - 2 = 18.
        QCOMPARE(form.rs[1]->value(), 18);
        // Raising rs2 above rs1 brings it back below rs1; that fall in turn pushes rs3 below it.
        form.rs[1]->setValue(100);
        QCOMPARE(form.rs[1]->value(), 18);
        QCOMPARE(form.L[1]->text(), QStringLiteral("18"));
        // The same gap applies further down: rs3 held 32, which is above 18, so it falls to 18 - 2
        // = 16.
        QCOMPARE(form.rs[2]->value(), 16);
        // rs5 follows its own rule and asks for five colours.
        form.rs[4]->setValue(200);
        // Compared with rs4 as it stands now, not with its starting 25, because the earlier pushes
        // may have moved it too.
        QCOMPARE(form.rs[4]->value(), form.rs[3]->value() - 2);
        QCOMPARE(form.L[4]->text(), QString::number(form.rs[4]->value()));
        QCOMPARE(form.RxSpinColorNumber->value(), 5);
        QVERIFY(form.DfsCol[4]->isEnabled());
    }

    void maximumWidthLowersTheSliders()
    {
        TBordureForm form{ProgramPaths{}};
        form.RxSpinEdit1->setValue(40);
        // Sliders that started at 60 and 50 must come down with the new maximum. Only an upper
        // bound is checked, since the push between neighbours can take some of them lower than 40.
        for (QSlider *s : form.rs) {
            QCOMPARE(s->maximum(), 40);
            QVERIFY(s->value() <= 40);
        }
    }

    void previewsDrawOnTheSmallPicture()
    {
        TBordureForm form{ProgramPaths{}};
        form.setPreviewPicture(flat(800, 600, qRgb(255, 255, 255)));
        // The preview given (fitted to 160 x 120) is fitted again by the reload, as the program fits pictures.
        const QSize fitted = KovexGraphic::ScaleToFit(160, 120, 800, 600);
        // The expected size is computed by the same two fittings rather than written as a fixed
        // number, so it holds even if the second fitting changes the size.
        QCOMPARE(form.previewPicture().size(), KovexGraphic::ScaleToFit(160, 120, fitted.width(), fitted.height()));
        form.DFSColorButtonBordure->setColor(QColor(0, 128, 0));
        form.RxSpinEditTailleBordure->setValue(10);
        form.BitBtn5Click();
        QCOMPARE(form.BorderType, QStringLiteral("Frame"));
        QCOMPARE(at(form.previewPicture(), 0, 0), qRgb(0, 128, 0));
        // (79, 59) is near the middle of a preview of about 160 x 120, far outside a frame of
        // width 10.
        QCOMPARE(at(form.previewPicture(), 79, 59), qRgb(255, 255, 255));
        form.BitBtn3Click();
        QCOMPARE(form.BorderType, QStringLiteral("FrameColors"));
        QCOMPARE(at(form.previewPicture(), 0, 0), qRgb(0, 0, 0)); // the fourth colour's band at the edge
        form.BitBtn4Click();
        QCOMPARE(at(form.previewPicture(), 0, 59), qRgb(0, 0, 255));
        // Reloading drops the drawn border, so the corner is white again.
        form.Tbb97ReloadClick();
        QCOMPARE(at(form.previewPicture(), 0, 0), qRgb(255, 255, 255));
    }

    void settingsKeepTheChoices()
    {
        QTemporaryDir dir;
        const ProgramPaths paths = ProgramPaths::inFolder(dir.path(), QStringLiteral("vistello"), true);
        {
            // The inner block destroys this dialog before the file is read, so its choices must
            // have been stored by then.
            TBordureForm form{paths};
            form.PageControl1->setCurrentIndex(2);
            form.RadioRectangle->setChecked(true);
            form.ColStart->setColor(QColor(255, 0, 0));
            form.NbreBord->setValue(7);
        }
        QSettings s(paths.settingsFile, QSettings::IniFormat);
        // Colours are stored with red in the lowest byte, so pure red is 0x0000FF, where a QRgb
        // without alpha would be 0xFF0000.
        QCOMPARE(s.value(QStringLiteral("BordureForm/ColStart.Color")).toInt(), 0x0000FF);
        // The page is stored by its name and not by its index; this name stands for index 2.
        QCOMPARE(s.value(QStringLiteral("BordureForm/PageControl1.ActivePage")).toString(),
                 QStringLiteral("TabSheetBordureSimple"));
        TBordureForm again{paths};
        QCOMPARE(again.PageControl1->currentIndex(), 2);
        QVERIFY(!again.elliptic());
        QCOMPARE(again.NbreBord->value(), 7);
        QCOMPARE(again.ColStart->color(), QColor(255, 0, 0));
        // A read-only program folder keeps nothing.
        QTemporaryDir other;
        {
            TBordureForm form{ProgramPaths::inFolder(other.path(), QStringLiteral("vistello"), false)};
        }
        // The folder must stay completely empty, so not even an empty settings file may be left
        // after the dialog is gone.
        QVERIFY(QDir(other.path()).isEmpty());
    }
};

QTEST_MAIN(BordureFormTest)
#include "tst_bordureform.moc"
