#pragma once

#include "batch/batchengine.h"
#include "picturetools/bitmap.h"

#include <QDialog>
#include <QMessageBox>

#include <atomic>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTreeView;
class QFileSystemModel;

/**
 * The batch window: the pictures to convert (picked on its first page, or
 * handed over by the main window), the recipe on five pages (format,
 * colour depth, size, filters, target folder), the run with its progress
 * and cancel, and the report of the files that failed. The work itself is
 * Batch::Engine's, on threads of its own; the window stays responsive.
 */
class TBatchForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBatchForm(QWidget *parent = nullptr);
    ~TBatchForm() override;

    /** The pictures to convert, in order. */
    QStringList FilesToConvert;

    /** Opened from the main window: the file page is hidden and the files given. */
    void setFilesFromGrid(const QStringList &files);
    /** The settings the pages give now. */
    Batch::Settings settings() const;
    /** The folder the file page lists. */
    QString listedFolder() const { return m_folder; }
    void setListedFolder(const QString &folder);

    // What the window asks and shows, replaced by tests.
    /** A message box; returns the button pressed. */
    std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString &, QMessageBox::StandardButtons)>
        messageBox;
    /** Shows the report of a run with failures. */
    std::function<void(const QStringList &lines)> showReport;
    /** Called once per file of a run, after its result (tests cancel from here). */
    std::function<void(const Batch::FileResult &result)> fileDone;

    // Controls, by the names of the pages and their settings.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetFileselect = nullptr, *TabSheetConversion = nullptr, *TabSheetColors = nullptr,
            *TabSheetEchantilloner = nullptr, *TabSheetFiltres = nullptr, *TabSheetDestination = nullptr;
    QLabel *PanelTop = nullptr;
    QComboBox *DriveComboBox1 = nullptr, *FilterComboBox1 = nullptr;
    QTreeView *DirectoryListBox1 = nullptr;
    QListWidget *FileListBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QButtonGroup *RadioGroupFormat = nullptr;
    QCheckBox *CheckBoxFormat = nullptr;
    QRadioButton *BC1RB = nullptr, *BC4RB = nullptr, *BC8RB = nullptr, *BC24RB = nullptr;
    QRadioButton *BC1BlackWhiteRB = nullptr, *BC1OptimizedRB = nullptr;
    QRadioButton *BC4Gray4RB = nullptr, *BC4GraySys4RB = nullptr, *BC4Gray16RB = nullptr, *BC4Sys16RB = nullptr,
                 *BC4OptimizedRB = nullptr;
    QRadioButton *BC8Gray236RB = nullptr, *BC8Gray256RB = nullptr, *BC8Special125RB = nullptr,
                 *BC8Special216RB = nullptr, *BC8Special252RB = nullptr, *BC8OptimizedRB = nullptr;
    QLineEdit *BC4ColorsEdit = nullptr, *BC8ColorsEdit = nullptr;
    QCheckBox *BC8OptimizedIncludeSys16CB = nullptr, *DitheringCB = nullptr, *RGBWeightingCB = nullptr,
              *CheckBoxColors = nullptr;
    QButtonGroup *RadioGroupSize = nullptr;
    QSpinBox *CDKNumberEditLargeur = nullptr, *CDKNumberEditHauteur = nullptr;
    QCheckBox *CheckBoxWithRatio = nullptr, *CheckBoxEchantillonner = nullptr;
    QLineEdit *EditRatio = nullptr;
    QListWidget *ListBoxFilters = nullptr;
    QPushButton *BitBtnDeleteAllFilters = nullptr, *BitBtnAssistantFiltres = nullptr, *BitBtnBCG = nullptr,
                *BitBtnRGB = nullptr, *BitBtnDetail = nullptr;
    QLineEdit *DirectoryEditSelect = nullptr;
    QPushButton *BitBtnGo = nullptr, *BitBtnCancelConversion = nullptr, *BitBtnQuitter = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QWidget *PanelImage = nullptr;
    QLabel *LabelIMageName = nullptr, *PGImagePreview = nullptr, *PanelInprocess = nullptr;

public slots:
    void BitBtnGoClick();
    void BitBtnCancelConversionClick();
    void BitBtn1Click();
    void PageControl1Change();
    void BitBtnAssistantFiltresClick();
    void BitBtnDeleteAllFiltersClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeFilePage();
    QWidget *makeFormatPage();
    QWidget *makeColoursPage();
    QWidget *makeSizePage();
    QWidget *makeFiltersPage();
    QWidget *makeDestinationPage();
    void fillFileList();
    void fileSelectionChanged();
    void ShowPreviewImage(const QString &fileName);
    void showPreview(const PictureTools::Bitmap &picture);
    void widthEdited();
    void heightEdited();
    void addRecipeLine(const QString &line);
    void setRunning(bool running);
    void runFinished(const Batch::Report &report);

    QString m_folder;
    QFileSystemModel *m_folders = nullptr;
    PictureTools::Bitmap m_preview;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};
