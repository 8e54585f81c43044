#pragma once

#include <QImage>
#include <QObject>

#include <functional>

class QProgressBar;
class TBatchForm;
class TStorageThumbGrid;
class WindowContext;
namespace PictureTools
{
class TFilterAssistantForm;
}

/**
 * The main window's "Traitement par lots" and "Quick' Retouch": the batch
 * window on the pictures of the selected thumbnails, and the filter
 * assistant on the current thumbnail's picture, written back over the file
 * and its thumbnail made again through the change list.
 */
class BatchCommands : public QObject
{
    Q_OBJECT

public:
    BatchCommands(WindowContext &window, QProgressBar *gauge, QObject *parent = nullptr);

    /** The window's GetImageFileOfThumb (grid, index, report, check). */
    std::function<QString(TStorageThumbGrid *, int, bool, bool)> imageFileOfThumb;
    /** Shows the grid's folder again, files written into it included (ForceReopen + OpenFolder). */
    std::function<void(const QString &folder)> reopenFolder;
    /** The image pane when it is shown, else nothing: it takes a retouched picture. */
    std::function<void(const QImage &picture)> showInImagePane;

    /** Shows the windows modally; tests stand in for them here. */
    std::function<void(TBatchForm &form)> runBatchForm;
    std::function<bool(PictureTools::TFilterAssistantForm &form)> runAssistant;

    void MenuItemBatchClick();
    void MenuItemQuickRetouchClick();

private:
    WindowContext &m_window;
    QProgressBar *m_gauge;
};
