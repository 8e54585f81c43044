#pragma once

#include "search/searchrun.h"
#include "search/widgets/pictavosearchform.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;
class TStorageThumbGrid;
class WindowContext;

namespace Search
{

/** The parts of the main window the search uses beside its WindowContext. */
struct SearchWindowAccess {
    std::function<QStringList()> catalogueLines; // StrHolderPaths
    std::function<QStringList()> knownKeywords;
    std::function<QStringList()> knownCategories;
    std::function<void(const QString &path)> openFolder; // the window's OpenFolder(path, -1)
    std::function<void()> fillFileNameList;
    std::function<void(int width)> setGaugeWidth;
    std::function<void(int percent)> setGaugePosition;
    QString dataFolder;
    QString settingsFile;
    bool settingsWritable = false;
    TStorageThumbGrid *utilityGrid = nullptr; // closed for the run
    QList<TStorageThumbGrid *> grids; // every grid; the others' open storages are read where they are
    std::function<QWidget *(TStorageThumbGrid *)> fileNameList; // the grid's list of names, hidden during the run
};

/**
 * The window's search command (Rechercher...): the criteria dialog, then the
 * run over the current file or the catalogued storages with progress in the
 * status bar, Escape to stop, the limit warning and the end message, and the
 * result opened in the grid (or the previous file again when nothing was
 * found). The work itself is SearchRun's; this class only shows it.
 */
class SearchController : public QObject
{
    Q_OBJECT
public:
    SearchController(WindowContext &window, const SearchWindowAccess &access, QObject *parent = nullptr);

    void RunSearch(TStorageThumbGrid *Grid);

    /** Shows the dialog modally; true on OK. Tests answer it themselves. */
    std::function<bool(TPictavoSearchForm &)> execDialog;
    SearchDialogHooks dialogHooks;
    /** Worker threads of the run; 0 one per processor. */
    int threads = 0;

    /** The outcome of the last run, for the window's tests. */
    const SearchOutcome &lastOutcome() const { return m_outcome; }

private:
    QString progressText(const SearchProgress &progress) const;

    WindowContext &m_window;
    SearchWindowAccess m_access;
    SearchOutcome m_outcome;
};

} // namespace Search
