#pragma once

#include "fileops/applychanges.h"
#include "fileops/changetarget.h"

#include <QString>
#include <QStringList>

class QProgressBar;
class TStorageThumbGrid;
class WindowContext;

namespace FileOps
{

/**
 * A storage grid as the change list's target: its selection flags, its
 * thumbnail deletion and making (which keep its pictures, counter and
 * layout right), and one layout once a run of changes is over.
 */
class GridChangeTarget : public ChangeTarget
{
public:
    explicit GridChangeTarget(TStorageThumbGrid &grid) : m_grid(grid) { }

    ThumbStorage &storage() override;
    QString browserFileName() override;
    bool isSelected(int index) const override;
    void setSelected(int index, bool selected) override;
    bool deleteThumbnail(int index) override;
    bool deleteThumbnails(const QList<int> &indices, QList<int> *kept, QStringList *reasons) override;
    bool addFileThumbnail(const QString &path, const QStringList &userFields) override;
    void beginChanges() override;
    void endChanges() override;

private:
    TStorageThumbGrid &m_grid;
    bool m_wasLocked = false;
};

/**
 * What the window shows while changes are applied: the hourglass, the
 * banner above a hundred entries, the gauge and the status texts while the
 * source storages are replayed; all put back at the end.
 */
class WindowChangeHost : public ChangeHost
{
public:
    WindowChangeHost(WindowContext &window, QProgressBar *gauge) : m_window(window), m_gauge(gauge) { }

    void changesStarted(int entries) override;
    void showLongUpdateBanner() override;
    void replayStarted(int lines) override;
    void replayProgress(int percent, const QString &storage) override;
    void changesFinished() override;
    void beep() override;

private:
    WindowContext &m_window;
    QProgressBar *m_gauge;
    bool m_cursor = false;
};

/**
 * Makes the thumbnail of record index of grid again from file, a picture
 * rewritten in place (by the editor or a picture tool), with the grid's
 * making settings, the window showing the work.
 */
void remakeRewrittenThumbnail(WindowContext &window, QProgressBar *gauge, TStorageThumbGrid &grid, int index,
                              const QString &file);

} // namespace FileOps
