#pragma once

#include <QMessageBox>
#include <QString>

class LongOperations;
class TStorageThumbGrid;
class QWidget;

/**
 * What a feature's commands may ask of the main window: the grid they act
 * on, the status texts and the banner of long operations, message boxes and
 * texts, the window's long operations, and the enabled state of its
 * commands. The main window implements it; a feature's controller keeps a
 * reference to it and to the widgets of its own panes, and nothing else of
 * the window.
 */
class WindowContext
{
public:
    virtual ~WindowContext() = default;

    /// The grid that last had the focus: the view, sort and selection commands act on it.
    virtual TStorageThumbGrid *activeGrid() const = 0;
    /// Every command that runs a loop over a grid holds a LongOperation on these.
    virtual LongOperations &operations() = 0;
    /// Recomputes the enabled state of the window's commands.
    virtual void updateControlsEnabled() = 0;

    /// Status bar: panel 1 and 2 are texts.
    virtual void setStatusText(int panel, const QString &text) = 0;
    /// The one-line bar shown during long operations.
    virtual void showPanelInfo(const QString &text) = 0;
    virtual void hidePanelInfo() = 0;

    /// The text of a message key in the current language.
    virtual QString messageText(const QString &key) const = 0;
    /// A message box over the window (tests catch them).
    virtual void showMessage(QMessageBox::Icon icon, const QString &text) = 0;
    /// The parent of the dialogs a command opens.
    virtual QWidget *dialogParent() = 0;
};
