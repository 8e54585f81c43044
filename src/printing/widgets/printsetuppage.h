#pragma once

#include "printing/pagesetup.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

/**
 * The page set-up dialog: the page title and its font, the four margins
 * in the unit in force, the unit, the orientation with a picture of the
 * page, the index and column choices, and the desktop's printer set-up.
 * A form over PageSetUpValues; the rules of filling and writing back are
 * PageSetUp's, and ShowPageSetup() runs one use of it.
 */
class TPrintSetUpPageForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPrintSetUpPageForm(QWidget *parent = nullptr);

    void setValues(const PageSetUpValues &values);
    /** The values as shown: margins as typed, unchecked. */
    PageSetUpValues values() const;

    /** Asks for the title's font; a font dialog unless replaced (tests answer without one). */
    std::function<bool(QFont &font)> fontChooser;
    /** Shows the desktop's page set-up; the paper and orientation chosen there become the dialog's. */
    std::function<void()> printerSetUp;

    QLineEdit *HeaderEdit;
    QToolButton *ToolbarButtonFont;
    QLineEdit *LeftEdit;
    QLineEdit *TopEdit;
    QLineEdit *RightEdit;
    QLineEdit *BotEdit;
    QGroupBox *RadioGroupMeasureUnit;
    QRadioButton *RadioInches;
    QRadioButton *RadioMillimeters;
    QGroupBox *RadioGroupOrientation;
    QRadioButton *RadioPortrait;
    QRadioButton *RadioLandscape;
    QLabel *PortShape;
    QLabel *LandShape;
    QCheckBox *CheckBoxIndex;
    QCheckBox *CheckBoxMaxColumns;
    QToolButton *ToolbarButton973;
    QDialogButtonBox *Buttons;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void ToolbarButtonFontClick();
    void ToolbarButton973Click();
    void RadioGroupOrientationClick();

private:
    void retranslate();

    QGroupBox *m_titleGroup;
    QGroupBox *m_marginGroup;
    QLabel *m_marginLabels[4];
    QPageSize m_paper = PagePrinter::DefaultPageSize();
};

/**
 * Fills the dialog from the page printer and the grid's options (the title
 * defaulting to storageFileName), shows it and writes the values back on
 * OK. dialogHook, when given, stands for the modal showing (tests).
 */
bool ShowPageSetup(PagePrinter &PagePrinter, TPrintOptions &options, const QString &storageFileName,
                   QWidget *parent = nullptr, const std::function<bool(TPrintSetUpPageForm &form)> &dialogHook = {});
