// The editor's file commands: loading, open, new, recent files, save and
// save as, read/write options, batch, print, the scanner and the screen
// capture.

#include "editor/widgets/calbrunmainform.h"

#include "batch/widgets/batchform.h"
#include "editor/calbrunmessages.h"
#include "editor/widgets/pictureview.h"
#include "imaging/readwriteoptions.h"
#include "picturetools/widgets/imagedialogs.h"
#include "picturetools/widgets/smalldialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>

namespace Calbrun
{

// Brings pictures into the document from files, the new-picture dialog, a scanner or a screen
// capture, and sends them out to files or the printer. The commands that replace the picture call
// AskSaveChanges first and stop when it returns false. Opening by dialog, recent entry or drop
// ends in LoadPgImage1FromFile, and scanned or captured images end in acquired. Both ways of
// saving go through writeTo, whose SaveOutcome separates a written file from a failed one, while
// saveAs adds the cancelled case.
void TCalbrunMainForm::setCaptionFile(const QString &fileName)
{
    // The name wins over the document's state. An empty name with a picture present gives the
    // NoName text, so a new picture must already be in the document when this is called, as
    // Nouveau1Click does it.
    if (!fileName.isEmpty())
        setWindowTitle(QStringLiteral("Calbrun - ") + fileName);
    else if (m_document.hasPicture())
        setWindowTitle(QStringLiteral("Calbrun - ") + message("NoName"));
    else
        setWindowTitle(QStringLiteral("Calbrun"));
}

// Returns true only for Loaded; the other results are turned into messages or list changes here.
// It doesn't ask about unsaved changes, so a caller must do that before calling.
bool TCalbrunMainForm::LoadPgImage1FromFile(const QString &fileName)
{
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CalbrunDocument::LoadResult result = m_document.load(fileName, &error);
    // Qt keeps override cursors on a stack, so the set above needs this matching restore. Doing it
    // before the switch gives the message boxes the normal pointer.
    QApplication::restoreOverrideCursor();
    switch (result) {
    // A missing file leaves the recent list; this method shows no message for it.
    case CalbrunDocument::LoadResult::Missing:
        removeRecentFile(fileName);
        return false;
    case CalbrunDocument::LoadResult::Empty:
        showMessage(QMessageBox::Warning,
                    message("InvalidImageFile") + QStringLiteral(" !\n") + message("FileSizeisZero"), QMessageBox::Ok);
        return false;
    case CalbrunDocument::LoadResult::Unreadable:
        showMessage(QMessageBox::Critical,
                    message("FileTypeUnknown") + u'\n' + message("CannotLoad") + u'!'
                        + (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                    QMessageBox::Ok);
        EnableMenuItemButtons();
        return false;
    case CalbrunDocument::LoadResult::Loaded:
        break;
    }
    // The name is read back from the document, so the recent list and the caption agree with what
    // the document holds after loading.
    addRecentFile(m_document.CurrentFileName());
    setCaptionFile(m_document.CurrentFileName());
    refresh();
    return true;
}

void TCalbrunMainForm::Open1Click()
{
    if (!AskSaveChanges())
        return;
    const QString current = m_document.CurrentFileName();
    // The dialog is given the current file only while that file still exists; otherwise it gets an
    // empty path.
    const QString fileName = chooseFile(false, message("LoadImage") + QStringLiteral("..."),
                                        QFileInfo::exists(current) ? current : QString());
    if (fileName.isEmpty())
        return;
    PGImage1->setZoom(1.0);
    LoadPgImage1FromFile(fileName);
}

void TCalbrunMainForm::openRecentFile(const QString &fileName)
{
    if (!AskSaveChanges())
        return;
    LoadPgImage1FromFile(fileName);
}

void TCalbrunMainForm::FileDrop1Drop(const QStringList &files)
{
    // The empty test comes first, so files.first() has an element to return and an empty drop asks
    // no question. Of three dropped files, the first is opened and the other two are ignored.
    if (files.isEmpty() || !AskSaveChanges())
        return;
    PGImage1->setZoom(1.0);
    LoadPgImage1FromFile(files.first());
}

void TCalbrunMainForm::Nouveau1Click()
{
    if (!AskSaveChanges())
        return;
    PictureTools::TNewImageForm dialog(this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    PGImage1->setZoom(1.0);
    const PictureTools::Bitmap picture = dialog.newPicture();
    // Only a paletted picture passes the dialog's background on to the view; for other pictures
    // the view keeps its colour.
    if (picture.isPaletted())
        PGImage1->setBackground(dialog.background());
    m_document.newPicture(picture);
    setCaptionFile({});
    refresh();
}

void TCalbrunMainForm::Traitementparlot1Click()
{
    TBatchForm batch(this);
    runDialog(batch);
}

// Reports a failed write itself, so callers must not show a second message. What follows a success
// is left to them, because save needs only a refresh while saveAs also updates the recent list and
// the caption.
TCalbrunMainForm::SaveOutcome TCalbrunMainForm::writeTo(const QString &fileName)
{
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = m_document.save(fileName, &error);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        showMessage(QMessageBox::Critical,
                    message("CannotWriteFile") + QStringLiteral("!\n") + fileName + QStringLiteral("\n") + error,
                    QMessageBox::Ok);
        EnableMenuItemButtons();
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

TCalbrunMainForm::SaveOutcome TCalbrunMainForm::save()
{
    const QString fileName = m_document.CurrentFileName();
    // A picture with no name, or whose file has gone from disk, is sent to saveAs. The result can
    // therefore be Cancelled here too.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return saveAs();
    const SaveOutcome outcome = writeTo(fileName);
    if (outcome == SaveOutcome::Saved)
        refresh();
    return outcome;
}

TCalbrunMainForm::SaveOutcome TCalbrunMainForm::saveAs()
{
    const QString current = m_document.CurrentFileName();
    const QString fileName
        = chooseFile(true, message("SaveAs") + QStringLiteral("..."), QFileInfo::exists(current) ? current : QString());
    if (fileName.isEmpty())
        return SaveOutcome::Cancelled;
    const SaveOutcome outcome = writeTo(fileName);
    if (outcome == SaveOutcome::Saved) {
        addRecentFile(m_document.CurrentFileName());
        setCaptionFile(m_document.CurrentFileName());
        refresh();
    }
    return outcome;
}

void TCalbrunMainForm::Save1Click()
{
    // The outcome can be dropped because writeTo has already told the user of a failure.
    if (m_document.hasPicture())
        save();
}

void TCalbrunMainForm::Sauversous1Click()
{
    if (m_document.hasPicture())
        saveAs();
}

void TCalbrunMainForm::OptionsLectureSauvegardeImages1Click()
{
    PictureTools::TOptionReadWriteForm dialog(this);
    dialog.fill(Imaging::readWriteOptions());
    // The options are written back only on acceptance, so cancelling the dialog stores nothing.
    if (runDialog(dialog) == QDialog::Accepted)
        (void)dialog.writeBackToOptions();
}

void TCalbrunMainForm::Imprimer1Click()
{
    if (!m_document.hasPicture())
        return;
    const QImage &picture = m_document.picture().image;
    QPrinter printer(QPrinter::HighResolution);
    // Landscape when the picture is wider than high.
    printer.setPageOrientation(picture.width() > picture.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The orientation is set before the dialog opens, so it serves as the starting value there.
    if (!runPrintDialog(printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRect page = painter.viewport();
    // Gives the largest size that fits the page in proportion. A 1200x1000 picture on a 3000x2000
    // page becomes 2400x2000 and is drawn (3000 - 2400) / 2 = 300 from the left edge. Height isn't
    // centred: the picture starts at the top.
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(page.x() + (page.width() - size.width()) / 2, page.y()), size), picture);
    painter.end();
}

void TCalbrunMainForm::Slectionnerlasource1Click()
{
    m_hintPanel->setText(message("SelectionSource"));
    // The acquisition callbacks are optional, so each is tested before use and the user is told
    // when it is not set.
    if (acquisition.selectSource)
        acquisition.selectSource(this);
    else
        showMessage(QMessageBox::Information, message("ServiceUnavailable"), QMessageBox::Ok);
    m_hintPanel->setText(message("Ready"));
}

void TCalbrunMainForm::acquired(const QImage &picture, const QString &caption)
{
    // An 8-bit indexed image keeps its palette. Any other format is converted to RGB32, which has
    // no alpha channel.
    m_document.setNewPicture(PictureTools::Bitmap::fromImage(
        picture.format() == QImage::Format_Indexed8 ? picture : picture.convertToFormat(QImage::Format_RGB32)));
    PGImage1->setZoom(1.0);
    setWindowTitle(QStringLiteral("Calbrun - ") + caption);
    refresh();
}

void TCalbrunMainForm::AcquisitionScanner1Click()
{
    if (!AskSaveChanges())
        return;
    if (!acquisition.acquire) {
        showMessage(QMessageBox::Information, message("ServiceUnavailable"), QMessageBox::Ok);
        return;
    }
    m_hintPanel->setText(message("AcquirePrepare"));
    QString error;
    const std::optional<QImage> scanned = acquisition.acquire(this, &error);
    if (!scanned) {
        m_hintPanel->setText(message("Ready"));
        // No image and no error text counts as a plain cancel and ends on the Ready hint. With an
        // error text, the hint is set again after the message, so the error stays visible in the
        // panel.
        if (!error.isEmpty()) {
            showMessage(QMessageBox::Critical, message("CannotAcquireImage") + QStringLiteral("\n") + error,
                        QMessageBox::Ok);
            m_hintPanel->setText(message("Acquiringerror") + u'!');
        }
        return;
    }
    m_hintPanel->setText(message("AcquiringImage"));
    acquired(*scanned, message("NoName"));
    m_hintPanel->setText(message("Ready"));
}

void TCalbrunMainForm::ScreenCaptureClick()
{
    if (!AskSaveChanges())
        return;
    QString error;
    // Runs when the capture delivers its result, possibly after this method has returned, so it
    // captures this and no locals. The window is brought back even for a null picture, which
    // leaves the document as it was.
    auto done = [this](const QImage &picture) {
        showNormal();
        activateWindow();
        if (!picture.isNull())
            acquired(picture, message("CapturedImageNoName"));
    };
    if (!acquisition.capture) {
        showMessage(QMessageBox::Information, message("ServiceUnavailable"), QMessageBox::Ok);
        return;
    }
    showMessage(QMessageBox::Information, message("PressAltF12"), QMessageBox::Ok);
    // sender() is the action being handled. Only WindowCapture asks for a single window.
    // WindowCaptureClick calls this method directly, within the same slot call, so sender() still
    // names its action.
    const bool wholeScreen = sender() != command("WindowCapture");
    if (!acquisition.capture(wholeScreen, done, &error)) {
        showMessage(QMessageBox::Information, message("ServiceUnavailable") + QStringLiteral("\n") + error,
                    QMessageBox::Ok);
        return;
    }
    // Minimised only once the capture has started, so a failed start leaves the window in place.
    // The done callback undoes this with showNormal.
    showMinimized();
}

void TCalbrunMainForm::WindowCaptureClick()
{
    ScreenCaptureClick();
}

void TCalbrunMainForm::InfosVersion2Click()
{
    showMessage(QMessageBox::Information,
                QStringLiteral("Calbrun 1.0\n")
                    + QCoreApplication::translate("TCalbrunMainForm", "Editeur d'images de Vistello, version %1")
                          .arg(QCoreApplication::applicationVersion()),
                QMessageBox::Ok);
}

} // namespace Calbrun
