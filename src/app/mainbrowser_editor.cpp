// The built-in editor from the main window: the three slots, which hand the
// work to Calbrun::EditorCommands.

#include "app/mainbrowser.h"
#include "app/mainbrowserui.h"

#include "app/applanguage.h"
#include "editor/widgets/calbrunmainform.h"
#include "editor/widgets/editorcommands.h"

#include <QLabel>

// Builds the editor controller and gives it callbacks into the window: finding a thumbnail's image
// file, showing a picture in the image pane and changing the language. The three slots use
// m_editor unchecked, so createEditor must run before them.
void TMainBrowserForm::createEditor()
{
    m_editor = new Calbrun::EditorCommands(*this, ui->StatusGauge, this);
    m_editor->imageFileOfThumb = [this](TStorageThumbGrid *grid, int index, bool report, bool check) {
        return GetImageFileOfThumb(grid, index, report, check);
    };
    m_editor->showInImagePane = [this](const QImage &picture) {
        // With the pane out of sight the picture is dropped, which saves the scaling.
        if (!ui->SplitterPanelPgImage->isVisible())
            return;
        // The picture fits inside the label without distortion: 800 x 600 in a 400 x 400 label
        // becomes 400 x 300.
        ui->PGImage1->setPixmap(
            QPixmap::fromImage(picture).scaled(ui->PGImage1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    };
    m_editor->prepareEditor = [](Calbrun::TCalbrunMainForm &editor) {
        editor.languageChosen = [](bool english) {
            (void)AppLanguage::setLanguage(english ? AppLanguage::Language::English : AppLanguage::Language::French);
        };
    };
}

void TMainBrowserForm::MenuItemOpenCalbrunClick()
{
    m_editor->EditCurrentImage(QString());
}

void TMainBrowserForm::MenuItemREsizeClick()
{
    m_editor->EditCurrentImage(QStringLiteral("Resize"));
}

void TMainBrowserForm::MenuItemResolutionChangeClick()
{
    m_editor->EditCurrentImage(QStringLiteral("ResolutionChange"));
}
