/*
 * Opens the picture dialogs one by one and works their buttons, edits and scroll bars, then
 * compares what the form reports with fixed values. Pictures come from a generated colour pattern,
 * so the expected pixels can be computed or looked up in the source. Controls are driven in two
 * ways: simulated mouse and key events, or a property change followed by a direct call of the
 * form's handler. Most tests build their own form, while the read and write options are global and
 * have to be put back.
 */
#include "imaging/picture.h"
#include "imaging/readwriteoptions.h"
#include "picturetools/geometry.h"
#include "picturetools/widgets/filterassistant.h"
#include "picturetools/widgets/imagedialogs.h"
#include "picturetools/widgets/smalldialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace PictureTools;

namespace
{

// The channels wrap at 256, so neighbouring pixels differ strongly: red goes from 0 to 37 between
// x = 0 and x = 1. That gives the effects detail to change.
Bitmap photo(int w, int h)
{
    Bitmap b = Bitmap::make(w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            b.image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 3 + y) % 256, (y * 23) % 256));
    }
    return b;
}

// The enum value serves as the index into EffectButtons, so the buttons must stay in the order of
// the enum. setChecked emits toggled but not clicked, which is why the click handler is called by
// hand.
void chooseEffect(TFilterAssistantForm &form, AssistantEffect effect)
{
    form.EffectButtons[size_t(effect)]->setChecked(true);
    form.RadioGroupEffectsClick();
}

} // namespace

/** The picture dialogs, driven through their controls. */
class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Follows one session from start to reload. The steps build on each other: each block relies
    // on the recipe and picture left by the one before.
    void filterAssistant()
    {
        const Bitmap start = photo(300, 200);
        TFilterAssistantForm form;
        form.setPicture(start);
        form.show();
        // Simulated clicks need a window that is really shown and laid out, so the test waits for
        // it first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.TBbAppliquer->isEnabled() && !form.TBbAnnuler->isEnabled()
                && !form.TBbReloadImagedepart->isEnabled());
        // The selection is centred; the centre preview shows it plain.
        QCOMPARE(form.PGImageMain->selection(), QRect(85, 35, 130, 130));
        // A 130 pixel square centred in 300 x 200 starts at ((300 - 130) / 2, (200 - 130) / 2) =
        // (85, 35), so that source pixel is the first one of the plain preview.
        QCOMPARE(form.PGImage[0]->picture().pixel(0, 0), start.pixel(85, 35));

        // Sharpness, preview 4 at "Moyen": applied, one recipe line.
        chooseEffect(form, AssistantEffect::Sharpen);
        // Choosing an effect is not enough to apply it; a preview has to be picked as well.
        QVERIFY(!form.TBbAppliquer->isEnabled());
        // PGImage counts from 0 while the click handler takes numbers from 1, so preview 4 is
        // PGImage[3].
        QTest::mouseClick(form.PGImage[3], Qt::LeftButton);
        QVERIFY(form.TBbAppliquer->isEnabled());
        QTest::mouseClick(form.TBbAppliquer, Qt::LeftButton);
        QCOMPARE(form.AppliedFilters(), QStringList{QStringLiteral("DETAIL_0.75_57_dsGaussian,true")});
        QVERIFY(form.picture().image != start.image);
        // Applying puts the form back on the first effect and the plain preview. The next effect
        // must therefore be chosen again, as the brightness step does.
        QVERIFY(form.EffectButtons[0]->isChecked());
        QVERIFY(form.PGImage[0]->isHighlighted());
        QVERIFY(form.TBbAnnuler->isEnabled() && form.TBbReloadImagedepart->isEnabled());

        // Brightness, preview 9, then "Annuler": one line left.
        chooseEffect(form, AssistantEffect::Brightness);
        form.PGImage2PicBoxOnClick(9);
        form.TBbAppliquerClick();
        QCOMPARE(form.AppliedFilters().size(), 2);
        QCOMPARE(form.AppliedFilters().value(1), QStringLiteral("BCG_32_1.62_1_true"));
        QTest::mouseClick(form.TBbAnnuler, Qt::LeftButton);
        QCOMPARE(form.AppliedFilters().size(), 1);
        // One recipe line remains, yet undo is off: after going back once there is no second step
        // back here.
        QVERIFY(!form.TBbAnnuler->isEnabled());

        // "Très fort" with "Netteté" falls back to "Fort"; preview 1 cannot be applied.
        form.ComboBoxEffectPower->setCurrentIndex(4);
        // The strength is set to index 4 before the effect is chosen, so it is the change of
        // effect that must pull it down to 3.
        chooseEffect(form, AssistantEffect::Sharpen);
        QCOMPARE(form.ComboBoxEffectPower->currentIndex(), 3);
        form.PGImage2PicBoxOnClick(1);
        QVERIFY(!form.TBbAppliquer->isEnabled());
        // Only "Couleurs" shows its colour list.
        QVERIFY(form.ComboBoxToColor->isHidden());
        chooseEffect(form, AssistantEffect::Colours);
        // isHidden reads the widget's own flag, so the result does not depend on whether its
        // parents are on screen.
        QVERIFY(!form.ComboBoxToColor->isHidden());

        // "Recharger l'image" empties the recipe and brings the start picture back.
        QTest::mouseClick(form.TBbReloadImagedepart, Qt::LeftButton);
        QVERIFY(form.AppliedFilters().isEmpty());
        QCOMPARE(form.picture().image, start.image);
        QVERIFY(!form.TBbReloadImagedepart->isEnabled());
    }

    // A scroll bar clamps setValue to its range. The pictures must exceed the view by at least 150
    // and 90 pixels, and the form must be laid out before the values are set.
    void comparisonScrollsTogether()
    {
        TPreviewFiltreExpForm form;
        form.PGImageOrigine->setPicture(photo(1200, 900));
        form.PGImagePreview->setPicture(photo(1200, 900));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ScrollPreview->horizontalScrollBar()->setValue(150);
        form.ScrollPreview->verticalScrollBar()->setValue(90);
        QCOMPARE(form.ScrollOrigine->horizontalScrollBar()->value(), 150);
        QCOMPARE(form.ScrollOrigine->verticalScrollBar()->value(), 90);
        form.CheckBoxSync->setChecked(false);
        // With the box cleared, moving one side to 10 must leave the other at 150.
        form.ScrollOrigine->horizontalScrollBar()->setValue(10);
        QCOMPARE(form.ScrollPreview->horizontalScrollBar()->value(), 150);
    }

    void colourDepthCounts()
    {
        TColorResForm form;
        QVERIFY(form.BC24RB->isChecked() && form.BC4Sys16RB->isChecked() && form.BC8OptimizedRB->isChecked());
        // The edit passes through "", "1" and "16", and the OK button must follow each keystroke:
        // 1 colour is refused, 16 accepted.
        form.BC4ColorsEdit->clear();
        QTest::keyClicks(form.BC4ColorsEdit, QStringLiteral("1"));
        QVERIFY(!form.OKButton->isEnabled());
        QTest::keyClicks(form.BC4ColorsEdit, QStringLiteral("6"));
        QVERIFY(form.OKButton->isEnabled());
        // Typing a count also selects the optimised palette and the 4-bit depth, replacing the
        // 24-bit choice the form started with.
        QVERIFY(form.BC4OptimizedRB->isChecked() && form.BC4RB->isChecked());
        const ImageDialogs::ColorResolution choice = form.choice();
        QCOMPARE(choice.bitsPerPixel, 4);
        QVERIFY(choice.optimized);
        QCOMPARE(choice.colours, 16);
        // A palette choice checks its depth; the system-colours box checks the optimised 8-bit choice.
        QTest::mouseClick(form.BC1OptimizedRB, Qt::LeftButton);
        QVERIFY(form.BC1RB->isChecked());
        // Starts from another 8-bit palette, so the click on the box has to move the choice back
        // to the optimised one.
        form.BC8Special125RB->setChecked(true);
        form.BC8OptimizedIncludeSys16CB->click();
        QVERIFY(form.BC8RB->isChecked() && form.BC8OptimizedRB->isChecked());
    }

    void sizeRatio()
    {
        TSizeForm form;
        form.EditRatio->setText(QStringLiteral("1,5"));
        // 301 / 1.5 = 200.67 gives a height of 201; in the other direction 101 * 1.5 = 151.5 gives
        // a width of 152.
        form.CDKNumberEditLargeur->setValue(301);
        QCOMPARE(form.CDKNumberEditHauteur->value(), 201);
        form.CDKNumberEditHauteur->setValue(101);
        QCOMPARE(form.CDKNumberEditLargeur->value(), 152);
        QCOMPARE(form.chosenSize(), QSize(152, 101)); // "Dimensions Libres" chosen by the change
        // Once a preset is checked, its size is returned and the typed 152 x 101 no longer counts.
        form.SizeButtons->button(3)->setChecked(true);
        QCOMPARE(form.chosenSize(), QSize(800, 600));
    }

    void newPicture()
    {
        TNewImageForm form;
        QCOMPARE(form.paletteItem(), QString()); // 24 bits at start, no palette
        form.DepthButtons->button(0)->setChecked(true);
        // The palette list is refilled by this handler, which a checked state set from code does
        // not trigger through clicked.
        form.RadioGroup1Click();
        QCOMPARE(form.paletteItem(), QStringLiteral("pBlackWhite"));
        const Bitmap picture = form.newPicture();
        QCOMPARE(picture.bitsPerPixel, 1);
        QCOMPARE(picture.image.size(), QSize(640, 480));
        form.DepthButtons->button(2)->setChecked(true);
        form.RadioGroup1Click();
        QCOMPARE(form.paletteItem(), QStringLiteral("pSpecial252"));
        QCOMPARE(form.Edit1->minimum(), 1);
    }

    void readWriteOptions()
    {
        // The options are shared by the whole process. They are reset here as well as at the end,
        // because a failing check returns early and skips the last line.
        Imaging::setReadWriteOptions(Imaging::ReadWriteOptions());
        TOptionReadWriteForm form;
        QVERIFY(form.JPEGRIntPreciseRB->isChecked() && form.JPEGWFloatRB->isChecked());
        QCOMPARE(form.JPEGWQualityEdit->text(), QStringLiteral("80"));
        QVERIFY(form.TIFFCompNoneRB->isChecked() && form.TIFFRGBRB->isChecked() && form.TIFFBlackIsZeroRB->isChecked()
                && form.TIFFByteOrderIRB->isChecked() && form.TIFFResInchRB->isChecked());
        QVERIFY(form.PXMASCIIRB->isChecked() && form.WriteGammaCB->isChecked());
        QCOMPARE(form.ScreenGammaEdit->text(), QStringLiteral("1.8"));
        form.JPEGWIntFastRB->setChecked(true);
        form.JPEGWQualityEdit->setText(QStringLiteral("abc"));
        form.TIFFCompPackBitsRB->setChecked(true);
        // Writing back stops at the first bad field and names it. Fields before it are already
        // stored, hence the new DCT method, while the TIFF compression after it keeps its old
        // value 1.
        QCOMPARE(form.writeBackToOptions(false).field, QStringLiteral("JPEGWQualityEdit"));
        const Imaging::ReadWriteOptions after = Imaging::readWriteOptions();
        QCOMPARE(after.jpegWriteDct, Imaging::JpegDctMethod::IntegerFast);
        QCOMPARE(after.tiffCompression, 1);
        form.JPEGWQualityEdit->setText(QStringLiteral("300"));
        QVERIFY(form.writeBackToOptions(false).ok());
        // The quality is held in eight bits, so 300 is stored as 300 - 256 = 44.
        QCOMPARE(Imaging::readWriteOptions().jpegQuality, quint8(44));
        QCOMPARE(Imaging::readWriteOptions().tiffCompression, 32773);
        Imaging::setReadWriteOptions(Imaging::ReadWriteOptions());
    }

    void rotationPreview()
    {
        TThumbDlgForm form;
        const Bitmap square = photo(120, 120);
        form.PGImageThumb->setPicture(square);
        form.RxSpinEdit1->setValue(90);
        // Each click turns the picture now in the preview, so two clicks of 90 degrees add up to
        // 180. The square shape matters: a quarter turn of an oblong picture would cut off
        // columns.
        form.Button1Click();
        form.Button1Click();
        QCOMPARE(form.PGImageThumb->picture().image, rotate(square, 180).image);
    }

    void information()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("info.jpg"));
        const Bitmap picture = photo(40, 30);
        // The file has to exist on disk, since the same picture with a missing path reports
        // "Inconnu" below.
        QVERIFY(picture.toPicture().save(path));
        TInfoForm form;
        form.fill(path, picture);
        QCOMPARE(form.Values[0]->text(), QStringLiteral("Fichier: info.jpg"));
        QCOMPARE(form.Values[1]->text(), QStringLiteral("Oui"));
        QCOMPARE(form.Values[2]->text(), QStringLiteral("JPEG"));
        QCOMPARE(form.Values[4]->text(), QStringLiteral("Baseline"));
        QCOMPARE(form.Values[7]->text(), QStringLiteral("16,7 M"));
        QCOMPARE(form.Values[9]->text(), QStringLiteral("1"));
        form.fill(dir.filePath(QStringLiteral("none.png")), picture);
        QCOMPARE(form.Values[1]->text(), QStringLiteral("Inconnu"));
    }

    void smallForms()
    {
        TSelectionSizeForm selection;
        QCOMPARE(selection.selection(), QRect(0, 0, 100, 100));
        TPositionImageBForm position;
        // The field starts with "0"; the typed digits are appended and the letter is dropped.
        QTest::keyClicks(position.VeLeft, QStringLiteral("1x2"));
        QCOMPARE(position.VeLeft->text(), QStringLiteral("012")); // digits only
        position.setRectangle(QRect(5, 6, 7, 8));
        QCOMPARE(position.rectangle(), QRect(5, 6, 7, 8));
    }
};

// Widgets need the QApplication this macro creates. The .moc include must follow because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
