#pragma once

#include "editor/calbrundocument.h"
#include "editor/drawing.h"
#include "editor/statusline.h"
#include "editor/viewmapping.h"
#include "util/programpaths.h"

#include <QHash>
#include <QMainWindow>
#include <QMessageBox>

#include <functional>
#include <optional>

class QActionGroup;
class QCheckBox;
class QDialog;
class QDockWidget;
class QEventLoop;
class QLabel;
class QPrinter;
class QSpinBox;
class QToolBar;
class QToolButton;
class QWidget;

namespace PictureTools
{
class ColorButton;
class TSelectionSizeForm;
} // namespace PictureTools

namespace Calbrun
{

class PictureView;

/**
 * What the editor asks of the scanner and the screen capture. The window
 * runs the commands (asking to save first, the status texts, the messages);
 * these answer with a picture or nothing. An empty function means the
 * service is not there, and the command says so.
 */
struct AcquisitionServices {
    /** Shows the scanner sources and keeps the one chosen. */
    std::function<void(QWidget *parent)> selectSource;
    /** Scans a picture; nothing when cancelled or failed (with the reason). */
    std::function<std::optional<QImage>(QWidget *parent, QString *errorString)> acquire;
    /**
     * Arms the capture: wholeScreen or the foreground window, taken when the
     * hot key is pressed; done receives the picture (null when it failed).
     * False when capture cannot run here (the reason in errorString).
     */
    std::function<bool(bool wholeScreen, std::function<void(const QImage &)> done, QString *errorString)> capture;
};

/**
 * The picture editor window (Calbrun): one picture in PGImage1 with the
 * file, edit, image, filter, effect, view, capture and tool commands. It runs
 * stand-alone (closing asks to quit and to save changes) or modally for the
 * main window, with an OK/Cancel panel and no questions on closing.
 *
 * The picture and every change to it are CalbrunDocument's; the window
 * asks the user (dialogs, messages, file names: each through a replaceable
 * function so tests answer them) and shows the result. A command that would
 * replace the picture first asks to save the changes; when that save fails
 * or is cancelled the command does not run and the picture is kept.
 *
 * Split by concern: construction, menus and settings here and in
 * calbrunmainform.cpp; file commands in calbrunmainform_file.cpp; edit,
 * image, filter and effect commands in calbrunmainform_image.cpp; view,
 * tools and drawing in calbrunmainform_view.cpp.
 */
class TCalbrunMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TCalbrunMainForm(const ProgramPaths &paths = ProgramPaths::forApplication(), QWidget *parent = nullptr);
    ~TCalbrunMainForm() override;

    CalbrunDocument &document() { return m_document; }
    PictureView *PGImage1 = nullptr;

    /** The command of a menu item or button, by its name ("Save1", "Crop1", "z4", ...). */
    QAction *command(const QString &name) const { return m_actions.value(name); }

    /**
     * Loads fileName into the picture: a missing file leaves the recent
     * list, an empty or unreadable one is reported; false then, and the
     * picture stays as it was.
     */
    bool LoadPgImage1FromFile(const QString &fileName);
    /** Refreshes which commands are enabled (after every change of picture, file or selection). */
    void EnableMenuItemButtons();
    /** Asks to save unsaved changes; false when the user said Yes and the save failed or was cancelled. */
    bool AskSaveChanges();

    /** Modal mode: the OK/Cancel panel shown and no questions on closing. */
    void setModalMode(bool modal);
    bool modalMode() const { return m_modal; }
    /** Shows the window modally until OK, Cancel or closing; QDialog::Accepted after OK. */
    int execModal();
    /** Ends the modal run as OK or Cancel would. */
    void finishModal(bool accepted);

    /** The scanner and screen capture, when the platform has them. */
    AcquisitionServices acquisition;

    // What the window asks the user, replaceable by tests.
    std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString &text,
                                              QMessageBox::StandardButtons buttons)>
        showMessage;
    /** Runs a dialog modally; returns its result (QDialog::Accepted or Rejected). */
    std::function<int(QDialog &dialog)> runDialog;
    /** A file name for open (save false) or save; empty when cancelled. */
    std::function<QString(bool save, const QString &caption, const QString &start)> chooseFile;
    /** A line of text (input box); nothing when cancelled. */
    std::function<std::optional<QString>(const QString &title, const QString &prompt, const QString &start)> askText;
    std::function<std::optional<QColor>(const QColor &start)> chooseColour;
    std::function<std::optional<QFont>(const QFont &start)> chooseFont;
    /** Shows the print dialog for printer; false when cancelled. */
    std::function<bool(QPrinter &printer)> runPrintDialog;
    /** The language menu: true for English. */
    std::function<void(bool english)> languageChosen;

    // Drawing state (the tool window's choices).
    DrawTool drawTool() const { return m_tool; }
    void setDrawTool(DrawTool tool);
    QString TextToDraw;

public slots:
    // File menu.
    void Open1Click();
    void Nouveau1Click();
    void Traitementparlot1Click();
    void openRecentFile(const QString &fileName);
    /** A file dropped onto the picture: asks to save the changes, then opens the first one at zoom 1. */
    void FileDrop1Drop(const QStringList &files);
    void Save1Click();
    void Sauversous1Click();
    void OptionsLectureSauvegardeImages1Click();
    void Slectionnerlasource1Click();
    void AcquisitionScanner1Click();
    void Imprimer1Click();
    void Quitter1Click();
    // Edit menu.
    void Dfaire1Click();
    void Refaire1Click();
    void Copy1Click();
    void Coller2Click();
    void PasteInselectionClick();
    void AttachSelection1Click();
    void Slectionnerlimageentire1Click();
    void Creruneslection1Click();
    void CancelSelection1Click();
    // Image menu.
    void Changecolorresolution1Click();
    void Redimensionner1Click();
    void Redimensionnerlimage1Click();
    void Crop1Click();
    void Bordures1Click();
    void FusionnerdeuximagesClick();
    void Incrustationdimage1Click();
    void Rotation1Click();
    void Retournementhorizontal1Click();
    void Retournementvertical1Click();
    void InformationsImage11Click();
    void ImageCentredanslecadre1Click();
    void Couleurducadre1Click();
    // Filters and effects.
    void AssistantFiltres1Click();
    void packFilterClick(Calbrun::PackFilterId id);
    void Emboss1Click();
    void Random1Click();
    void DecreaseConstrastClick();
    void SineLocationClick();
    void SineIntensityClick();
    void StripeClick();
    // View menu.
    void ZoomNormal1Click();
    void VueNormale111Click();
    void setZoomFactor(double zoom);
    void ZoomFactor1Click();
    void ToolbarButtonZoomInClick();
    void ToolbarButtonZoomOutClick();
    void setFitMode(Calbrun::TStretchMode mode);
    void PleinEcran1Click();
    // Capture and tools.
    void ScreenCaptureClick();
    void WindowCaptureClick();
    void ToolbarButtonMoveClick();
    void ToolbarButtonSelectClick();
    void ToolWinButtonClick();
    void InfosVersion2Click();

signals:
    /** The picture, the file or the selection changed. */
    void pictureChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // calbrunmainform.cpp: construction.
    QAction *addCommand(const QString &name, const char *text, bool needsPicture, void (TCalbrunMainForm::*slot)(),
                        const QKeySequence &key = {});
    void createMenus();
    void createToolbars();
    void createToolWindow();
    void createStatusBar();
    void retranslate();
    void loadSettings();
    void saveSettings();
    void UpdateStatusbarPanelInfoImage();
    void updateRecentMenu();
    void addRecentFile(const QString &fileName);
    void removeRecentFile(const QString &fileName);
    QString message(const char *key) const;
    /** After a change to the document: the view, the status line, the command states. */
    void refresh();
    PictureTools::ProgressHooks progressHooks();

    // calbrunmainform_file.cpp.
    enum class SaveOutcome { Saved, Failed, Cancelled };
    SaveOutcome save();
    SaveOutcome saveAs();
    SaveOutcome writeTo(const QString &fileName); // reports its own failure
    void setCaptionFile(const QString &fileName);
    void acquired(const QImage &picture, const QString &caption);

    // calbrunmainform_image.cpp.
    void runTwoPictureTool(const std::function<std::optional<QImage>(const QImage &)> &tool);

    // calbrunmainform_view.cpp: drawing.
    void pictureMousePressed(QPoint pixel, Qt::MouseButton button);
    void pictureMouseMoved(QPoint pixel);
    void pictureMouseReleased(QPoint pixel);
    Shape currentShape() const;
    void chooseTextToDraw();
    void setToolWindowShown(bool shown);
    /** The screen's colour depth: below 8 bits the editor cannot run, at 8 it warns. */
    bool displayCheck();

    ProgramPaths m_paths;
    CalbrunDocument m_document;
    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_needPicture;
    QHash<QString, QMenu *> m_menus;
    QStringList m_recentFiles;
    bool m_modal = false;
    int m_modalResult = 0;
    QEventLoop *m_modalLoop = nullptr;
    bool m_displayChecked = false;

    QToolBar *ToolbarFile = nullptr;
    QToolBar *ToolbarSelectPalette = nullptr;
    QDockWidget *ToolWindowPaint = nullptr;
    QWidget *PanelModalDialog = nullptr;
    QLabel *m_hintPanel = nullptr;
    QLabel *m_infoPanel = nullptr;
    QActionGroup *m_fitGroup = nullptr;
    QActionGroup *m_qualityGroup = nullptr;
    QActionGroup *m_toolGroup = nullptr;
    QActionGroup *m_moveSelectGroup = nullptr;
    QSpinBox *m_penWidth = nullptr;
    PictureTools::ColorButton *m_penColour = nullptr;
    PictureTools::ColorButton *m_fillColour = nullptr;
    PictureTools::TSelectionSizeForm *m_selectionSize = nullptr;
    ProgressThrottle m_progress;

    DrawTool m_tool = DrawTool::Move;
    bool m_dragging = false;
    bool m_moved = false;
    QPoint m_start;
    QPoint m_current;
    QList<QPoint> m_points;
    QFont m_font;

    struct FullScreenSave {
        QRect geometry;
        QColor viewColour;
    } m_fullScreen;
};

} // namespace Calbrun
