// The main window's multimedia viewer command: one viewer at a time, on the
// folder selected in the folder tree.

#include "app/mainbrowser.h"
#include "app/mainbrowserui.h"

#include "media/widgets/mmviewercommands.h"
#include "media/widgets/mmviewermain.h"
#include "ui/foldertreemodel.h"

#include <QTreeView>

void TMainBrowserForm::ToolbarButtonMMviewerClick()
{
    const QString folder = ui->ShellModel->filePath(ui->PTShellTree1->currentIndex());
    m_viewerForm = MMViewerCommands::ShowViewer(qobject_cast<TMMViewerMainForm *>(m_viewerForm.data()), *this, folder);
}
