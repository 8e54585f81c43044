#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class QProgressBar;
class TStorageThumbGrid;
class WindowContext;

namespace Calbrun
{

class TCalbrunMainForm;

/**
 * The main window's hand-off to the editor: "Ouvrir dans Calbrun",
 * "Redimensionner l'image" and "Changer la résolution couleurs" open the
 * current thumbnail's picture in a modal editor (the last two run their
 * command first). A file that does not load never opens the editor and is
 * never written. On OK the edited picture is written over the file (through
 * a temporary file in its folder that replaces it only once whole) and the
 * thumbnail is made again through the change list.
 */
class EditorCommands : public QObject
{
    Q_OBJECT

public:
    EditorCommands(WindowContext &window, QProgressBar *gauge, QObject *parent = nullptr);

    /** The window's GetImageFileOfThumb (grid, index, report, check). */
    std::function<QString(TStorageThumbGrid *, int, bool, bool)> imageFileOfThumb;
    /** The image pane when it is shown, else nothing: it takes the edited picture. */
    std::function<void(const QImage &picture)> showInImagePane;
    /** Called on the editor before its picture is loaded (the language, tests' answers). */
    std::function<void(TCalbrunMainForm &editor)> prepareEditor;
    /** Runs the editor modally; QDialog::Accepted after OK. Tests stand in for it. */
    std::function<int(TCalbrunMainForm &editor)> runEditor;

    /** Command: "" (open), "Resize" or "ResolutionChange". */
    void EditCurrentImage(const QString &command);

private:
    WindowContext &m_window;
    QProgressBar *m_gauge;
};

} // namespace Calbrun
