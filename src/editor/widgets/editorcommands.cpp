#include "editor/widgets/editorcommands.h"

#include "editor/widgets/calbrunmainform.h"
#include "fileops/widgets/gridchangetarget.h"
#include "imaging/kovexgraphic.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/longoperation.h"
#include "ui/windowcontext.h"

#include <QDialog>

namespace Calbrun
{

EditorCommands::EditorCommands(WindowContext &window, QProgressBar *gauge, QObject *parent)
    : QObject(parent), m_window(window), m_gauge(gauge)
{
    runEditor = [](TCalbrunMainForm &editor) { return editor.execModal(); };
}

void EditorCommands::EditCurrentImage(const QString &command)
{
    TStorageThumbGrid *grid = m_window.activeGrid();
    if (!grid || !imageFileOfThumb || m_window.operations().running())
        return;
    const int index = grid->Focus();
    const QString file = imageFileOfThumb(grid, index, true, true);
    if (file.isEmpty())
        return;

    TCalbrunMainForm editor(ProgramPaths::forApplication(), m_window.dialogParent());
    editor.setModalMode(true);
    // The editor's messages are the main window's while it runs for it.
    editor.showMessage = [this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        m_window.showMessage(icon, text);
        return QMessageBox::Ok;
    };
    if (prepareEditor)
        prepareEditor(editor);
    // A file that does not load ends here: OK would write an empty picture over it.
    if (!editor.LoadPgImage1FromFile(file))
        return;
    if (command == u"Resize")
        editor.Redimensionner1Click();
    else if (command == u"ResolutionChange")
        editor.Changecolorresolution1Click();
    if (runEditor(editor) != QDialog::Accepted)
        return;

    // An unchanged picture is not written again (a JPEG would lose quality for nothing).
    if (editor.document().Modified()) {
        QString error;
        if (!KovexGraphic::SaveGraphicToFile(editor.document().picture().toPicture(), file, &error)) {
            m_window.showMessage(QMessageBox::Critical,
                                 m_window.messageText(QStringLiteral("CannotWriteFile")) + QStringLiteral("!\r\n")
                                     + m_window.messageText(QStringLiteral("VerifyDiskOrFileReadOnly")));
        } else if (showInImagePane) {
            showInImagePane(editor.document().picture().image);
        }
    }
    // The thumbnail is made again from the file in every case.
    FileOps::remakeRewrittenThumbnail(m_window, m_gauge, *grid, index, file);
}

} // namespace Calbrun
