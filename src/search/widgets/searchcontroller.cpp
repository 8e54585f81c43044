/*
 * Carries one search from the window's command to the opened result. RunSearch asks for the
 * criteria, closes the target grid, lets a SearchRun pass its hits through a callback into a
 * SearchResultFile, and opens that file, or the previous one when there is nothing to show. The
 * order matters: the grid gives up its file before the result file is created, and the result is
 * finished before it is opened. The callbacks in m_access may be left empty, except openFolder,
 * which is called without a check.
 */
#include "search/widgets/searchcontroller.h"

#include "search/searchscope.h"
#include "search/searchsettings.h"
#include "thumbs/stgthumbgrd.h"
#include "thumbs/thumbstorage.h"
#include "ui/longoperation.h"
#include "ui/windowcontext.h"
#include "util/pathparts.h"
#include "util/waitcursor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

#include <cmath>

namespace Search
{

// The access struct is copied, but the window is held by reference and has to outlive the
// controller.
SearchController::SearchController(WindowContext &window, const SearchWindowAccess &access, QObject *parent)
    : QObject(parent), m_window(window), m_access(access)
{
    execDialog = [](TPictavoSearchForm &form) { return form.exec() == QDialog::Accepted; };
}

QString SearchController::progressText(const SearchProgress &progress) const
{
    return QString::number(progress.recordsRead) + u' ' + m_window.messageText(QStringLiteral("FilesReaded"))
        + QStringLiteral(", ") + QString::number(progress.results) + u' '
        + m_window.messageText(QStringLiteral("Founded"));
}

void SearchController::RunSearch(TStorageThumbGrid *Grid)
{
    if (!Grid || m_window.operations().running())
        return;
    const QStringList catalogue = m_access.catalogueLines ? m_access.catalogueLines() : QStringList();
    // An empty catalogue ends the command before the dialog appears, even if the user only meant
    // to search the current file.
    if (catalogue.isEmpty())
        return;

    // The criteria.
    SearchFormValues values;
    {
        // Works on a copy, so the fallbacks to the window's texts and messages are not left behind
        // in dialogHooks.
        SearchDialogHooks hooks = dialogHooks;
        if (!hooks.messageText)
            hooks.messageText = [this](const QString &key) { return m_window.messageText(key); };
        if (!hooks.message)
            hooks.message = [this](QMessageBox::Icon icon, const QString &text) { m_window.showMessage(icon, text); };
        TPictavoSearchForm form(hooks, m_window.dialogParent());
        form.StrHolderKeyword = m_access.knownKeywords ? m_access.knownKeywords() : QStringList();
        form.StrHolderCategory = m_access.knownCategories ? m_access.knownCategories() : QStringList();
        if (!m_access.settingsFile.isEmpty()) {
            QSettings settings(m_access.settingsFile, QSettings::IniFormat);
            SearchFormValues stored;
            loadFormValues(settings, &stored);
            form.setValues(stored);
        }
        // Cancel leaves here, before the stored settings or the grid have been touched.
        if (!execDialog(form))
            return;
        values = form.values();
        if (!m_access.settingsFile.isEmpty() && m_access.settingsWritable) {
            QSettings settings(m_access.settingsFile, QSettings::IniFormat);
            saveFormValues(settings, values);
        }
    }

    // The previous file, and the grid emptied for the result.
    const QString previous = Grid->Active() ? Grid->BrowserFileName() : QString();
    const QString resultPath = QDir(m_access.dataFolder).filePath(SearchResultFile::FileName);
    if (m_access.utilityGrid)
        m_access.utilityGrid->SetActive(false);
    // Deactivating can be refused, so the state is asked again before anything is written to
    // resultPath.
    Grid->SetActive(false);
    if (Grid->Active())
        return; // the grid is busy and keeps its file
    SearchResultFile result;
    // The grid is already closed at this point, so a failed create has to bring the previous file
    // back.
    if (!result.create(resultPath, Grid->ThumbSizeCreation(), Grid->Thumb256Colors())) {
        if (!previous.isEmpty())
            m_access.openFolder(previous);
        return;
    }
    if (m_access.fillFileNameList)
        m_access.fillFileNameList();
    QWidget *names = m_access.fileNameList ? m_access.fileNameList(Grid) : nullptr;
    if (names)
        names->hide();

    const QStringList storages = storagesToSearch(int(values.scope), previous, catalogue, values.searchPaths,
                                                  values.includeRemovable, m_access.dataFolder);
    // Storages another grid of the window holds open are read from it.
    QHash<QString, const ThumbStorage *> open;
    // Grid itself is left out because it was closed above and is about to receive the result.
    for (TStorageThumbGrid *grid : m_access.grids)
        if (grid && grid != Grid && grid->Active() && grid->Storage().isOpen())
            open.insert(grid->Storage().path(), &grid->Storage());

    // Cleared first, so that lastOutcome does not show an earlier run if the operation cannot
    // start.
    m_outcome = SearchOutcome();
    {
        // The operation lives only in this block and is gone before openFolder is called below.
        LongOperation operation(m_window.operations(),
                                LongOperations::Working | LongOperations::BatchUpdate | LongOperations::Searching,
                                Grid);
        if (!operation.started())
            return;
        m_window.showPanelInfo(m_window.messageText(QStringLiteral("EscapeToCancel")));
        if (m_access.setGaugeWidth)
            m_access.setGaugeWidth(values.scope == SearchScope::Catalogue ? 100 : 0);

        SearchRun run(SearchCriteria::fromForm(values), storages);
        run.setThreadCount(threads);
        run.setOpenStorages(open);
        run.result = [&result](const SearchHit &hit) { return result.add(hit); };
        run.progress = [&](const SearchProgress &progress) {
            if (!progress.currentStorage.isEmpty())
                m_window.setStatusText(1,
                                       m_window.messageText(QStringLiteral("SearchIn")) + QStringLiteral(": ")
                                           + PathParts::folderPart(progress.currentStorage));
            m_window.setStatusText(2, progressText(progress));
            // The check on the total avoids a division by zero. With 2 of 3 storages done the
            // gauge gets 66.67 rounded to 67.
            if (m_access.setGaugePosition && progress.storagesTotal > 0)
                m_access.setGaugePosition(int(std::lround(100.0 * progress.storagesDone / progress.storagesTotal)));
            // Pending events are handled here so that a key press can arrive during the run; the
            // next line then answers false once a key request was taken.
            QCoreApplication::processEvents();
            return !m_window.operations().takeKeyRequest();
        };
        {
            // The inner block gives the normal cursor back before the message boxes below appear.
            const WaitCursor wait;
            m_outcome = run.run();
        }
        if (m_outcome.limitReached)
            m_window.showMessage(QMessageBox::Warning,
                                 m_window.messageText(QStringLiteral("NumberOfFileOutOfLimit")) + QStringLiteral("\r\n")
                                     + m_window.messageText(QStringLiteral("FineCriteria")));
        m_window.hidePanelInfo();
        m_window.showMessage(QMessageBox::Information,
                             m_window.messageText(QStringLiteral("EndSearch")) + QStringLiteral("\r\n")
                                 + progressText(m_outcome));
        if (m_access.setGaugePosition)
            m_access.setGaugePosition(0);
        if (m_access.setGaugeWidth)
            m_access.setGaugeWidth(0);
        if (names)
            names->show();
        m_window.setStatusText(1, QString());
        m_window.setStatusText(2, QString());
    }
    // The file is finished before it is opened. A failed finish is treated like an empty result
    // and leads back to the previous file.
    const bool written = result.finish();
    if (written && m_outcome.results > 0)
        m_access.openFolder(resultPath);
    else if (!previous.isEmpty())
        m_access.openFolder(previous);
}

} // namespace Search
