// The editor's edit, image, filter and effect commands: each asks what it
// needs, then hands the change to the document (which keeps undo and redo)
// and refreshes the window.

#include "editor/widgets/calbrunmainform.h"

#include "editor/widgets/packfilterdialog.h"
#include "editor/widgets/pictureview.h"
#include "imaging/kovexgraphic.h"
#include "picturetools/ownfilters.h"
#include "picturetools/widgets/bordureform.h"
#include "picturetools/widgets/filterassistant.h"
#include "picturetools/widgets/imagedialogs.h"
#include "picturetools/widgets/incrustform.h"
#include "picturetools/widgets/smalldialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>

namespace Calbrun
{

using PictureTools::Bitmap;

// Edit menu.

void TCalbrunMainForm::Dfaire1Click()
{
    m_document.undo();
    refresh();
}

void TCalbrunMainForm::Refaire1Click()
{
    m_document.redo();
    refresh();
}

void TCalbrunMainForm::Copy1Click()
{
    const QImage picture = m_document.copy();
    // A null image is not put on the clipboard, so its earlier content survives.
    if (!picture.isNull())
        QApplication::clipboard()->setImage(picture);
    refresh();
}

void TCalbrunMainForm::Coller2Click()
{
    const QImage image = QApplication::clipboard()->image();
    // The clipboard gives a null image when it holds no picture, for example only text. The
    // document and the zoom then stay untouched.
    if (image.isNull())
        return;
    PGImage1->setZoom(1.0);
    m_document.pasteAsNew(image);
    // Red is the colour of an ordinary selection. PasteInselectionClick uses blue while a pasted
    // picture is being placed, and CancelSelection1Click goes back to red.
    PGImage1->setSelectionColour(Qt::red);
    refresh();
}

void TCalbrunMainForm::PasteInselectionClick()
{
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull() || !m_document.hasPicture())
        return;
    // The image is handed over as a pasted picture, not as a new document picture. The view then
    // lets the user move it, until AttachSelection1Click asks the document to attach it.
    m_document.takePastedPicture(image);
    PGImage1->setActionMode(TActionMode::amMoveSelection);
    PGImage1->setSelectionColour(Qt::blue);
    refresh();
}

void TCalbrunMainForm::AttachSelection1Click()
{
    if (!m_document.attachPastedPicture())
        return;
    // Reuses the cancel command to reset the selection, the view's mode and its colour after a
    // successful attach.
    CancelSelection1Click();
}

void TCalbrunMainForm::Slectionnerlimageentire1Click()
{
    m_document.selectAll();
    // trigger() sends the action's signals as a click would, so whatever is connected to the
    // select tool runs as well.
    command("ToolbarButtonSelect")->trigger();
    refresh();
}

void TCalbrunMainForm::Creruneslection1Click()
{
    if (!m_document.hasPicture())
        return;
    // Built at first use and then kept, unlike the dialogs here that live on the stack. The main
    // window is its parent and deletes it.
    if (!m_selectionSize)
        m_selectionSize = new PictureTools::TSelectionSizeForm(this);
    if (runDialog(*m_selectionSize) != QDialog::Accepted)
        return;
    m_document.setSelection(m_selectionSize->selection());
    command("ToolbarButtonSelect")->trigger();
    refresh();
}

void TCalbrunMainForm::CancelSelection1Click()
{
    if (isFullScreen()) {
        // Escape ends the full-screen view first.
        command("PleinEcran1")->setChecked(false);
        // setChecked does not emit triggered, so the handler is called by hand. It reads the check
        // mark to learn the direction, so the mark must be cleared first.
        PleinEcran1Click();
        return;
    }
    m_document.cancelSelection();
    // While the paint window is open, the chosen drawing tool decides the view's mode, so the mode
    // is left alone.
    if (!ToolWindowPaint->isVisible())
        PGImage1->setActionMode(TActionMode::amMoveResizeOrCreateSelection);
    PGImage1->setSelectionColour(Qt::red);
    refresh();
}

// Image menu.

void TCalbrunMainForm::Changecolorresolution1Click()
{
    if (!m_document.hasPicture())
        return;
    PictureTools::TColorResForm dialog(this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_document.changeColorResolution(dialog.choice());
    QApplication::restoreOverrideCursor();
    refresh();
}

namespace
{

// Prepares one form for two commands. With canvas false the ratio panel is shown, for resampling;
// with canvas true the centring box is shown instead. For a 640x480 picture the label ends in
// ":640x480 Pixels".
void prepareSizeDialog(PictureTools::TSizeForm &dialog, const Bitmap &picture, const QString &sizeText, bool canvas)
{
    dialog.LabelDimensionImage->setText(sizeText + u':' + QString::number(picture.width()) + u'x'
                                        + QString::number(picture.height()) + QStringLiteral(" Pixels"));
    dialog.EditRatio->setText(PictureTools::ImageDialogs::ratioText(picture.width(), picture.height()));
    dialog.PanelRatio->setVisible(!canvas);
    dialog.CheckBoxCenterImage->setVisible(canvas);
}

} // namespace

void TCalbrunMainForm::Redimensionner1Click()
{
    if (!m_document.hasPicture())
        return;
    PictureTools::TSizeForm dialog(this);
    prepareSizeDialog(dialog, m_document.picture(), message("ImageSize"), false);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    m_document.resample(dialog.chosenSize(), progressHooks());
    refresh();
}

void TCalbrunMainForm::Redimensionnerlimage1Click()
{
    if (!m_document.hasPicture())
        return;
    PictureTools::TSizeForm dialog(this);
    prepareSizeDialog(dialog, m_document.picture(), message("ImageSize"), true);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // The centring box is read only here, since prepareSizeDialog hides it when resampling.
    m_document.resizeCanvas(dialog.chosenSize(), dialog.CheckBoxCenterImage->isChecked());
    refresh();
}

void TCalbrunMainForm::Crop1Click()
{
    // No separate test for a picture: the result of crop decides whether the window needs a
    // refresh.
    if (m_document.crop())
        refresh();
}

void TCalbrunMainForm::Bordures1Click()
{
    if (!m_document.hasPicture())
        return;
    // The conversion comes before the form runs, so the form works on true colour. It is not taken
    // back when the user cancels, which is why the window is refreshed at once.
    m_document.ConvertToTrueColor();
    refresh();
    const auto progress = progressHooks();
    progress.start();
    const std::optional<QImage> bordered = PictureTools::TBordureForm::execute(
        m_document.picture().image, this, [&](int step, int max) { progress.step(step, max); });
    // start and end are called by hand here, because the form takes only a step callback. end
    // comes before the result is tested, so the progress display is also closed after a cancel.
    progress.end();
    if (bordered) {
        m_document.changePicture(*bordered);
        refresh();
    }
}

void TCalbrunMainForm::FusionnerdeuximagesClick()
{
    // Supplies only the tool; runTwoPictureTool checks for a picture, converts it and stores the
    // result.
    runTwoPictureTool([this](const QImage &picture) { return PictureTools::TTransparentForm::execute(picture, this); });
}

void TCalbrunMainForm::Incrustationdimage1Click()
{
    runTwoPictureTool([this](const QImage &picture) { return PictureTools::TIncrustForm::execute(picture, this); });
}

// Merging and inlaying: picture A is the one shown (in true colour), picture B
// the one the user loads in the tool.
void TCalbrunMainForm::runTwoPictureTool(const std::function<std::optional<QImage>(const QImage &)> &tool)
{
    if (!m_document.hasPicture())
        return;
    showMessage(QMessageBox::Information, message("ImagAB1") + QStringLiteral(", ") + message("ImagAB2"),
                QMessageBox::Ok);
    m_document.ConvertToTrueColor();
    refresh();
    // An empty result means the tool gave no picture, and nothing is stored. Otherwise the result
    // replaces picture A in the document.
    if (const std::optional<QImage> result = tool(m_document.picture().image)) {
        m_document.changePicture(*result);
        refresh();
    }
}

void TCalbrunMainForm::Rotation1Click()
{
    if (!m_document.hasPicture())
        return;
    m_document.ConvertToTrueColor();
    refresh();
    PictureTools::TThumbDlgForm dialog(this);
    const QImage &picture = m_document.picture().image;
    const QSize fitted = KovexGraphic::ScaleToFit(160, 120, picture.width(), picture.height());
    // A very long, thin picture can have a side that rounds to 0 in the small preview. expandedTo
    // raises it to 1, so 0x120 becomes 1x120; scaled() would return a null image for an empty
    // size.
    dialog.PGImageThumb->setPicture(
        Bitmap::fromImage(picture.scaled(fitted.expandedTo({1, 1}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog works on the thumbnail only. The full picture is turned once, here, with the
    // value left in the spin box.
    m_document.rotate(dialog.RxSpinEdit1->value());
    QApplication::restoreOverrideCursor();
    refresh();
}

void TCalbrunMainForm::Retournementhorizontal1Click()
{
    // true asks for the horizontal flip; the vertical command passes false.
    m_document.flip(true);
    refresh();
}

void TCalbrunMainForm::Retournementvertical1Click()
{
    m_document.flip(false);
    refresh();
}

void TCalbrunMainForm::InformationsImage11Click()
{
    if (m_document.hasPicture())
        PictureTools::TInfoForm::showFor(this, m_document.CurrentFileName(), m_document.picture());
}

void TCalbrunMainForm::ImageCentredanslecadre1Click()
{
    PGImage1->setCentred(command("ImageCentredanslecadre1")->isChecked());
}

void TCalbrunMainForm::Couleurducadre1Click()
{
    // No colour comes back when the choice is cancelled, and the old one stays. This changes the
    // view and not the document.
    if (const auto colour = chooseColour(PGImage1->background()))
        PGImage1->setBackground(*colour);
}

// Filters and effects.

void TCalbrunMainForm::AssistantFiltres1Click()
{
    if (!m_document.hasPicture())
        return;
    PictureTools::TFilterAssistantForm assistant(this);
    assistant.setPicture(m_document.picture());
    if (runDialog(assistant) != QDialog::Accepted)
        return;
    // However many filters were tried in the assistant, the document receives its final picture in
    // a single change.
    m_document.changePicture(assistant.picture());
    refresh();
}

void TCalbrunMainForm::packFilterClick(PackFilterId id)
{
    if (!m_document.hasPicture())
        return;
    const PackFilterDescription &description = packFilter(id);
    // The conversion runs only for filters that ask for it, and the window is refreshed only if
    // ConvertToTrueColor returns true. It must precede the dialog, because previews are made from
    // the document's picture.
    if (description.trueColourFirst && m_document.ConvertToTrueColor())
        refresh();
    QList<double> values;
    // A point filter gets the dialog even without parameters, since the dialog drives its preview.
    // A filter with neither skips it and is applied with an empty value list.
    if (!description.parameters.isEmpty() || description.pointFilter) {
        TPackFilterDialog dialog(id, this);
        if (description.pointFilter) {
            dialog.preview = [this, id](const std::optional<QList<double>> &chosen) {
                // No values means the preview is to be taken away, so the view is told to show the
                // document's picture again.
                if (!chosen) {
                    PGImage1->pictureChanged();
                    return;
                }
                Bitmap shown = m_document.picture();
                // Copying the bitmap can share pixel data through QImage's implicit sharing.
                // detach() gives the preview its own pixels before the filter writes, so trying
                // values does not alter the document.
                shown.image.detach();
                const auto filter = makePackFilter(id, *chosen);
                // Source and target are the same bitmap, and previews are limited to filters
                // marked as point filters. A filter that reads neighbouring pixels could meet ones
                // already changed.
                if (PictureTools::applyFilter(shown, *filter, shown) == PictureTools::FilterResult::Done)
                    PGImage1->showPreview(shown.isPaletted() ? PictureTools::toRgb32(shown.image) : shown.image);
            };
        }
        if (runDialog(dialog) != QDialog::Accepted) {
            // A preview may still be on show when the user cancels, so the document's picture is
            // put back on view.
            PGImage1->pictureChanged();
            return;
        }
        values = dialog.values();
    }
    // Previews are not kept: the accepted values are applied afresh to the document's picture.
    m_document.applyPackFilter(id, values, progressHooks());
    refresh();
}

void TCalbrunMainForm::Emboss1Click()
{
    // No dialog is shown for this effect, so the filter runs with the settings it is constructed
    // with.
    PictureTools::TEmbossFilter filter;
    m_document.applyIntoNew(filter, 8, progressHooks());
    refresh();
}

void TCalbrunMainForm::Random1Click()
{
    PictureTools::TRandomFilter filter;
    m_document.applyIntoNew(filter, 24, progressHooks());
    refresh();
}

void TCalbrunMainForm::DecreaseConstrastClick()
{
    PictureTools::TContrastFilter filter;
    // This effect uses applyInPlace, while the other fixed effects here go through applyIntoNew.
    m_document.applyInPlace(filter, progressHooks());
    refresh();
}

void TCalbrunMainForm::SineLocationClick()
{
    PictureTools::TSineLocationFilter filter;
    m_document.applyIntoNew(filter, 24, progressHooks());
    refresh();
}

void TCalbrunMainForm::SineIntensityClick()
{
    PictureTools::TSineIntensityFilter filter;
    m_document.applyIntoNew(filter, 24, progressHooks());
    refresh();
}

void TCalbrunMainForm::StripeClick()
{
    PictureTools::TStripesFilter filter;
    m_document.applyIntoNew(filter, 24, progressHooks());
    refresh();
}

} // namespace Calbrun
