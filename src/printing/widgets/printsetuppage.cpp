/*
 * Builds a form whose widgets are themselves the store of the values being edited; only the paper
 * has no widget and travels in m_paper. setValues() fills the widgets, the user changes them and
 * values() reads them back, while options and page printer stay untouched until the caller writes
 * an accepted form. The font and printer dialogs behind the two tool buttons are replaceable
 * functions, given their defaults in the constructor. The orientation radios decide which of two
 * page pictures is visible.
 */
#include "printing/widgets/printsetuppage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// A sheet of paper with lines of text, upright or lying, for the orientation group.
QPixmap pageShape(bool landscape)
{
    // The pixmap is 4 pixels larger each way to hold the sheet at (1, 1) and its shadow at (3, 3).
    // Upright it is 44 by 60: the sheet covers columns 1 to 40, the shadow 3 to 42, so two columns
    // of shadow show at the right.
    const QSize size = landscape ? QSize(56, 40) : QSize(40, 56);
    QPixmap pixmap(size + QSize(4, 4));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1));
    painter.fillRect(QRect(QPoint(3, 3), size), Qt::darkGray);
    painter.fillRect(QRect(QPoint(1, 1), size), Qt::white);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // the size is reduced by 1 to keep the outline on the sheet.
    painter.drawRect(QRect(QPoint(1, 1), size - QSize(1, 1)));
    painter.setPen(QPen(Qt::gray, 1));
    // Upright, the lines run from y = 8 to 48, nine of them; lying, from 8 to 33, six.
    for (int y = 8; y < size.height() - 4; y += 5)
        painter.drawLine(6, y, size.width() - 6, y);
    return pixmap;
}

// Hands the widget back with its own type, so that it can be named inside the constructor's
// initialiser list.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

// The widgets start without a parent. Putting them in layouts that end up installed on the dialog
// or its group boxes gives them one, and with it an owner that deletes them; a widget left out of
// the layouts would not be freed.
TPrintSetUpPageForm::TPrintSetUpPageForm(QWidget *parent)
    : QDialog(parent)
    , HeaderEdit(named(new QLineEdit, "HeaderEdit"))
    , ToolbarButtonFont(named(new QToolButton, "ToolbarButtonFont"))
    , LeftEdit(named(new QLineEdit, "LeftEdit"))
    , TopEdit(named(new QLineEdit, "TopEdit"))
    , RightEdit(named(new QLineEdit, "RightEdit"))
    , BotEdit(named(new QLineEdit, "BotEdit"))
    , RadioGroupMeasureUnit(named(new QGroupBox, "RadioGroupMeasureUnit"))
    , RadioInches(named(new QRadioButton, "RadioInches"))
    , RadioMillimeters(named(new QRadioButton, "RadioMillimeters"))
    , RadioGroupOrientation(named(new QGroupBox, "RadioGroupOrientation"))
    , RadioPortrait(named(new QRadioButton, "RadioPortrait"))
    , RadioLandscape(named(new QRadioButton, "RadioLandscape"))
    , PortShape(named(new QLabel, "PortShape"))
    , LandShape(named(new QLabel, "LandShape"))
    , CheckBoxIndex(named(new QCheckBox, "CheckBoxIndex"))
    , CheckBoxMaxColumns(named(new QCheckBox, "CheckBoxMaxColumns"))
    , ToolbarButton973(named(new QToolButton, "ToolbarButton973"))
    , Buttons(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "Buttons"))
    , m_titleGroup(new QGroupBox)
    , m_marginGroup(new QGroupBox)
{
    setObjectName(QStringLiteral("PrintSetUpPageForm"));
    // The caption stays in French in both languages.
    setWindowTitle(QStringLiteral("Mise en page et configuration impression"));

    auto *titleLayout = new QHBoxLayout(m_titleGroup);
    titleLayout->addWidget(HeaderEdit, 1);
    titleLayout->addWidget(ToolbarButtonFont);
    ToolbarButtonFont->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *marginLayout = new QGridLayout(m_marginGroup);
    QLineEdit *edits[] = {LeftEdit, TopEdit, RightEdit, BotEdit};
    // Two label and edit pairs to a row: i / 2 is the row, (i % 2) * 2 the label's column and the
    // next one the edit's. The right margin, i = 2, lands in row 1, columns 0 and 1. retranslate()
    // relies on the same order of labels, and the buddy makes a label's & key focus its edit.
    for (int i = 0; i < 4; ++i) {
        m_marginLabels[i] = new QLabel;
        m_marginLabels[i]->setBuddy(edits[i]);
        marginLayout->addWidget(m_marginLabels[i], i / 2, (i % 2) * 2);
        marginLayout->addWidget(edits[i], i / 2, (i % 2) * 2 + 1);
    }

    // Radio buttons exclude each other among siblings, so each pair needs its own group box for
    // unit and orientation to be chosen independently.
    auto *unitLayout = new QVBoxLayout(RadioGroupMeasureUnit);
    unitLayout->addWidget(RadioInches);
    unitLayout->addWidget(RadioMillimeters);

    auto *orientationLayout = new QGridLayout(RadioGroupOrientation);
    orientationLayout->addWidget(RadioPortrait, 0, 0);
    orientationLayout->addWidget(RadioLandscape, 1, 0);
    PortShape->setPixmap(pageShape(false));
    LandShape->setPixmap(pageShape(true));
    PortShape->setAlignment(Qt::AlignCenter);
    LandShape->setAlignment(Qt::AlignCenter);
    // Both pictures share one cell across the two rows; RadioGroupOrientationClick() keeps one of
    // them hidden.
    orientationLayout->addWidget(PortShape, 0, 1, 2, 1);
    orientationLayout->addWidget(LandShape, 0, 1, 2, 1);

    ToolbarButton973->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *choices = new QHBoxLayout;
    choices->addWidget(RadioGroupMeasureUnit);
    choices->addWidget(RadioGroupOrientation);
    auto *checks = new QVBoxLayout;
    checks->addWidget(CheckBoxIndex);
    checks->addWidget(CheckBoxMaxColumns);
    checks->addWidget(ToolbarButton973, 0, Qt::AlignLeft);
    checks->addStretch();
    choices->addLayout(checks);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleGroup);
    layout->addWidget(m_marginGroup);
    layout->addLayout(choices);
    layout->addWidget(Buttons);
    // The dialog keeps the size its contents ask for, so it cannot be resized by hand and follows
    // texts that grow in another language.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    fontChooser = [this](QFont &font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this);
        if (ok)
            font = chosen;
        return ok;
    };
    // The desktop's page set-up: its paper and orientation become the dialog's.
    printerSetUp = [this] {
        // A temporary printer carries the paper and orientation into the desktop dialog and back.
        // Other choices made there, margins included, are dropped with it, and a cancel leaves the
        // form as it was.
        QPrinter printer;
        const bool landscape = RadioLandscape->isChecked();
        printer.setPageLayout(
            QPageLayout(m_paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPageSetupDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_paper = printer.pageLayout().pageSize();
        (printer.pageLayout().orientation() == QPageLayout::Landscape ? RadioLandscape : RadioPortrait)
            ->setChecked(true);
    };

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ToolbarButtonFont, &QToolButton::clicked, this, &TPrintSetUpPageForm::ToolbarButtonFontClick);
    connect(ToolbarButton973, &QToolButton::clicked, this, &TPrintSetUpPageForm::ToolbarButton973Click);
    // One change of orientation toggles both radios and runs the slot twice, which does no harm as
    // it only reads the state.
    connect(RadioPortrait, &QRadioButton::toggled, this, &TPrintSetUpPageForm::RadioGroupOrientationClick);
    connect(RadioLandscape, &QRadioButton::toggled, this, &TPrintSetUpPageForm::RadioGroupOrientationClick);
    // Set after the connections, so that checking portrait also picks the picture, and after the
    // layouts, as a label without a parent would be shown as a window of its own.
    RadioInches->setChecked(true);
    RadioPortrait->setChecked(true);
    retranslate();
}

// Touches captions only, never the contents of the edits, so a language change while the dialog is
// open keeps what was typed.
void TPrintSetUpPageForm::retranslate()
{
    m_titleGroup->setTitle(tr("Titre de page"));
    ToolbarButtonFont->setText(tr("Fonte titre..."));
    m_marginGroup->setTitle(tr("Marges"));
    m_marginLabels[0]->setText(tr("&Gauche"));
    m_marginLabels[1]->setText(tr("&Haut"));
    m_marginLabels[2]->setText(tr("&Droite"));
    m_marginLabels[3]->setText(tr("&Bas"));
    RadioGroupMeasureUnit->setTitle(tr("Unité"));
    RadioInches->setText(tr("Pouce"));
    RadioMillimeters->setText(tr("Millimètre"));
    RadioGroupOrientation->setTitle(tr("Orientation"));
    RadioPortrait->setText(tr("Portrait"));
    RadioLandscape->setText(tr("Paysage"));
    CheckBoxIndex->setText(tr("&Imprimer l'index"));
    CheckBoxMaxColumns->setText(tr("Optimiser colonnes"));
    ToolbarButton973->setText(tr("Config.imprimante"));
}

void TPrintSetUpPageForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TPrintSetUpPageForm::showEvent(QShowEvent *event)
{
    RadioGroupOrientationClick();
    QDialog::showEvent(event);
}

void TPrintSetUpPageForm::setValues(const PageSetUpValues &values)
{
    HeaderEdit->setText(values.title);
    // setText() leaves the cursor at the end; moving it back shows the start of a title longer
    // than the edit.
    HeaderEdit->setCursorPosition(0);
    // The edit's own font serves as the store of the title font: values() reads it from there.
    HeaderEdit->setFont(values.titleFont);
    LeftEdit->setText(values.marginLeft);
    TopEdit->setText(values.marginTop);
    RightEdit->setText(values.marginRight);
    BotEdit->setText(values.marginBottom);
    (values.unit == TMeasureUnit::muMillimeters ? RadioMillimeters : RadioInches)->setChecked(true);
    (values.orientation == TPrinterOrientation::poLandscape ? RadioLandscape : RadioPortrait)->setChecked(true);
    CheckBoxIndex->setChecked(values.printIndex);
    CheckBoxMaxColumns->setChecked(values.maxColumns);
    m_paper = values.paper;
    // A radio that was already checked emits no toggled signal, so the picture is brought into
    // line here in any case.
    RadioGroupOrientationClick();
}

PageSetUpValues TPrintSetUpPageForm::values() const
{
    PageSetUpValues values;
    values.title = HeaderEdit->text();
    values.titleFont = HeaderEdit->font();
    values.marginLeft = LeftEdit->text();
    values.marginTop = TopEdit->text();
    values.marginRight = RightEdit->text();
    values.marginBottom = BotEdit->text();
    // Inches is the answer whenever the millimetre radio is not checked. The margin texts are not
    // converted when the unit changes.
    values.unit = RadioMillimeters->isChecked() ? TMeasureUnit::muMillimeters : TMeasureUnit::muInches;
    values.orientation
        = RadioLandscape->isChecked() ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait;
    values.printIndex = CheckBoxIndex->isChecked();
    values.maxColumns = CheckBoxMaxColumns->isChecked();
    values.paper = m_paper;
    return values;
}

void TPrintSetUpPageForm::ToolbarButtonFontClick()
{
    // The chooser works on a copy, so a refusal leaves the title's font alone.
    QFont font = HeaderEdit->font();
    if (fontChooser && fontChooser(font))
        HeaderEdit->setFont(font);
}

void TPrintSetUpPageForm::ToolbarButton973Click()
{
    if (printerSetUp)
        printerSetUp();
}

void TPrintSetUpPageForm::RadioGroupOrientationClick()
{
    PortShape->setVisible(!RadioLandscape->isChecked());
    LandShape->setVisible(RadioLandscape->isChecked());
}

// Works on a page printer the caller already has: no settings file is read or saved here.
bool ShowPageSetup(PagePrinter &PagePrinter, TPrintOptions &options, const QString &storageFileName, QWidget *parent,
                   const std::function<bool(TPrintSetUpPageForm &form)> &dialogHook)
{
    TPrintSetUpPageForm form(parent);
    form.setValues(PageSetUp::Read(PagePrinter, options, storageFileName));
    const bool accepted = dialogHook ? dialogHook(form) : form.exec() == QDialog::Accepted;
    // The result of Write is dropped on purpose, so the returned flag tells only whether the
    // dialog was accepted.
    if (accepted)
        static_cast<void>(PageSetUp::Write(form.values(), PagePrinter, options));
    return accepted;
}
