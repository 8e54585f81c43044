/*
 * Builds five dialogs in code: format options, picture information, a typed selection, the
 * position of a second picture and a rotation preview. Their constructors create the widgets and
 * then call retranslate(), which sets the texts and runs again when the application language
 * changes. Values go in through methods such as fill() and setRectangle() and are read back by
 * form(), selection() or rectangle(). Only the options dialog stores its result itself, in the
 * process-wide options, when OK is pressed.
 */
#include "picturetools/widgets/smalldialogs.h"

#include "picturetools/geometry.h"
#include "picturetools/imagedialogs.h"

#include <QFileInfo>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace PictureTools
{

namespace
{

// Both buttons end the dialog through its own accept() and reject(). A dialog that has work to do
// first must take the accepted connection off again, as TOptionReadWriteForm does.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A titled group of radio buttons, one exclusive set.
QButtonGroup *radioGroup(QWidget *page, const QString &title,
                         std::initializer_list<std::pair<QRadioButton **, const char *>> items,
                         QList<QButtonGroup *> *groups)
{
    auto *box = new QGroupBox(title, page);
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    // Ids count up from 0 in list order, so checkedId() is the position of the chosen button: of
    // fast, precise and float, the precise one is 1. Reordering a list changes the numbers that
    // fill() and form() exchange.
    int id = 0;
    for (const auto &[button, name] : items) {
        *button = new QRadioButton(box);
        (*button)->setObjectName(QLatin1String(name));
        group->addButton(*button, id++);
        layout->addWidget(*button);
    }
    page->layout()->addWidget(box);
    if (groups)
        groups->append(group);
    return group;
}

QLineEdit *numberEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A number without a button, such as -1, finds nothing and leaves the group as it was. The group
// number itself is not checked and has to lie within the list.
void check(const QList<QButtonGroup *> &groups, int group, int index)
{
    if (QAbstractButton *button = groups[group]->button(index))
        button->setChecked(true);
}

} // namespace

// ---- TOptionReadWriteForm

TOptionReadWriteForm::TOptionReadWriteForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionReadWriteForm"));
    Pages = new QTabWidget(this);
    // Constructing the layout with the widget as parent installs it, so later code reaches it
    // through layout() and can rely on its being a QVBoxLayout.
    auto page = [this](const QString &tab) {
        auto *widget = new QWidget(Pages);
        new QVBoxLayout(widget);
        Pages->addTab(widget, tab);
        return widget;
    };
    // This must stay the first tab: its title is empty until retranslate() sets the text of tab 0.
    QWidget *general = page(QString());
    WriteGammaCB = new QCheckBox(QStringLiteral("Write Gamma"), general);
    WriteGammaCB->setObjectName(QStringLiteral("WriteGammaCB"));
    ScreenGammaEdit = numberEdit(general, "ScreenGammaEdit");
    GammaCorrectionOnReadCB = new QCheckBox(QStringLiteral("Gamma correction on read"), general);
    GammaCorrectionOnReadCB->setObjectName(QStringLiteral("GammaCorrectionOnReadCB"));
    auto *gammaLine = new QFormLayout;
    gammaLine->addRow(QStringLiteral("Screen Gamma"), ScreenGammaEdit);
    general->layout()->addWidget(WriteGammaCB);
    static_cast<QVBoxLayout *>(general->layout())->addLayout(gammaLine);
    general->layout()->addWidget(GammaCorrectionOnReadCB);

    // The radio indices are the order ReadWriteOptionsForm gives them.
    QWidget *jpeg = page(QStringLiteral("JPG"));
    // The order of the radioGroup() calls fixes the numbers in m_groups, from 0 for JPEG reading
    // to 6 for the resolution unit. fill() and form() use these numbers as literals, so a group
    // added or moved here means changing both: TIFF compression is the third call and therefore
    // m_groups[2].
    radioGroup(jpeg, QStringLiteral("Read"),
               {{&JPEGRIntFastRB, "JPEGRIntFastRB"},
                {&JPEGRIntPreciseRB, "JPEGRIntPreciseRB"},
                {&JPEGRFloatRB, "JPEGRFloatRB"}},
               &m_groups);
    radioGroup(jpeg, QStringLiteral("Write"),
               {{&JPEGWIntFastRB, "JPEGWIntFastRB"},
                {&JPEGWIntPreciseRB, "JPEGWIntPreciseRB"},
                {&JPEGWFloatRB, "JPEGWFloatRB"}},
               &m_groups);
    JPEGWQualityEdit = numberEdit(jpeg, "JPEGWQualityEdit");
    JPEGWProgressiveCB = new QCheckBox(QStringLiteral("Progressive"), jpeg);
    JPEGWProgressiveCB->setObjectName(QStringLiteral("JPEGWProgressiveCB"));
    auto *qualityLine = new QFormLayout;
    qualityLine->addRow(QStringLiteral("Quality (0...100)"), JPEGWQualityEdit);
    static_cast<QVBoxLayout *>(jpeg->layout())->addLayout(qualityLine);
    jpeg->layout()->addWidget(JPEGWProgressiveCB);

    QWidget *tiff = page(QStringLiteral("TIF"));
    radioGroup(tiff, QStringLiteral("Write compression"),
               {{&TIFFCompNoneRB, "TIFFCompNoneRB"}, {&TIFFCompPackBitsRB, "TIFFCompPackBitsRB"}}, &m_groups);
    radioGroup(tiff, QStringLiteral("Write true color as "), {{&TIFFRGBRB, "TIFFRGBRB"}, {&TIFFCMYKRB, "TIFFCMYKRB"}},
               &m_groups);
    radioGroup(tiff, QStringLiteral("Grayscale (2, 16, 256)"),
               {{&TIFFBlackIsZeroRB, "TIFFBlackIsZeroRB"}, {&TIFFWhiteIsZeroRB, "TIFFWhiteIsZeroRB"}}, &m_groups);
    radioGroup(tiff, QStringLiteral("Byte order"),
               {{&TIFFByteOrderIRB, "TIFFByteOrderIRB"}, {&TIFFByteOrderMRB, "TIFFByteOrderMRB"}}, &m_groups);
    radioGroup(tiff, QStringLiteral("Resolution"),
               {{&TIFFResNoneRB, "TIFFResNoneRB"},
                {&TIFFResInchRB, "TIFFResInchRB"},
                {&TIFFResCentimeterRB, "TIFFResCentimeterRB"}},
               &m_groups);
    TIFFResHorizNEdit = numberEdit(tiff, "TIFFResHorizNEdit");
    TIFFResHorizDEdit = numberEdit(tiff, "TIFFResHorizDEdit");
    TIFFResVertNEdit = numberEdit(tiff, "TIFFResVertNEdit");
    TIFFResVertDEdit = numberEdit(tiff, "TIFFResVertDEdit");
    auto *resolution = new QFormLayout;
    // The tuples copy the pointers, so the four edits have to exist before this loop. A resolution
    // is entered as a fraction, numerator / denominator, on one row.
    for (auto [label, numerator, denominator] : {std::tuple{"Horiz.:", TIFFResHorizNEdit, TIFFResHorizDEdit},
                                                 std::tuple{"Vert.:", TIFFResVertNEdit, TIFFResVertDEdit}}) {
        auto *line = new QHBoxLayout;
        line->addWidget(numerator);
        line->addWidget(new QLabel(QStringLiteral("/"), tiff));
        line->addWidget(denominator);
        resolution->addRow(QLatin1String(label), line);
    }
    static_cast<QVBoxLayout *>(tiff->layout())->addLayout(resolution);

    QWidget *pnm = page(QStringLiteral("PBM,PGM,PPM"));
    // Not part of m_groups: two exclusive buttons fit one bool, pnmBinary, and need no number.
    radioGroup(pnm, QStringLiteral("PBM, PGM, PPM"), {{&PXMBinaryRB, "PXMBinaryRB"}, {&PXMASCIIRB, "PXMASCIIRB"}},
               nullptr);
    PXMBinaryRB->setText(QString());
    PXMASCIIRB->setText(QStringLiteral("Write ASCII"));
    for (QWidget *p : {general, jpeg, tiff, pnm})
        static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    Buttons = okCancel(this);
    // okCancel() already tied OK to accept(). Left in place, that connection would run first and
    // close the dialog before the options are written.
    disconnect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // OK writes back (stopping at a field that does not read) and closes in either case, as the dialog is freed.
    connect(Buttons, &QDialogButtonBox::accepted, this, [this] {
        writeBackToOptions();
        accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addWidget(Buttons);
    retranslate();
    fill(Imaging::readWriteOptions());
}

void TOptionReadWriteForm::fill(const Imaging::ReadWriteOptions &options)
{
    const ReadWriteOptionsForm f = ReadWriteOptionsForm::fill(options);
    check(m_groups, 0, f.jpegReadDct);
    check(m_groups, 1, f.jpegWriteDct);
    check(m_groups, 2, f.tiffCompression);
    check(m_groups, 3, f.tiffTrueColour);
    check(m_groups, 4, f.tiffGrey);
    check(m_groups, 5, f.tiffByteOrder);
    check(m_groups, 6, f.tiffResolutionUnit);
    JPEGWQualityEdit->setText(f.jpegQuality);
    JPEGWProgressiveCB->setChecked(f.jpegProgressive);
    TIFFResHorizNEdit->setText(f.tiffHorizontalNumerator);
    TIFFResHorizDEdit->setText(f.tiffHorizontalDenominator);
    TIFFResVertNEdit->setText(f.tiffVerticalNumerator);
    TIFFResVertDEdit->setText(f.tiffVerticalDenominator);
    (f.pnmBinary ? PXMBinaryRB : PXMASCIIRB)->setChecked(true);
    WriteGammaCB->setChecked(f.writeGamma);
    ScreenGammaEdit->setText(f.screenGamma);
    GammaCorrectionOnReadCB->setChecked(f.gammaCorrectionOnRead);
}

// Mirror of fill(), with the same group numbers. The texts are copied unparsed, so a number that
// does not read is found later, in writeBack(). A group with no button checked yields -1.
ReadWriteOptionsForm TOptionReadWriteForm::form() const
{
    ReadWriteOptionsForm f;
    f.jpegReadDct = m_groups[0]->checkedId();
    f.jpegWriteDct = m_groups[1]->checkedId();
    f.tiffCompression = m_groups[2]->checkedId();
    f.tiffTrueColour = m_groups[3]->checkedId();
    f.tiffGrey = m_groups[4]->checkedId();
    f.tiffByteOrder = m_groups[5]->checkedId();
    f.tiffResolutionUnit = m_groups[6]->checkedId();
    f.jpegQuality = JPEGWQualityEdit->text();
    f.jpegProgressive = JPEGWProgressiveCB->isChecked();
    f.tiffHorizontalNumerator = TIFFResHorizNEdit->text();
    f.tiffHorizontalDenominator = TIFFResHorizDEdit->text();
    f.tiffVerticalNumerator = TIFFResVertNEdit->text();
    f.tiffVerticalDenominator = TIFFResVertDEdit->text();
    f.pnmBinary = PXMBinaryRB->isChecked();
    f.writeGamma = WriteGammaCB->isChecked();
    f.screenGamma = ScreenGammaEdit->text();
    f.gammaCorrectionOnRead = GammaCorrectionOnReadCB->isChecked();
    return f;
}

// Collects the fields with form() and lets writeBack() apply them to a copy of the current
// options, so whatever it does not set keeps its value. With showError false a failure is reported
// only through the return value.
WriteBackError TOptionReadWriteForm::writeBackToOptions(bool showError)
{
    Imaging::ReadWriteOptions options = Imaging::readWriteOptions();
    const WriteBackError error = writeBack(form(), options);
    // Stored before the error is looked at, so the settings that were read before the failing
    // field take effect even when a message follows.
    Imaging::setReadWriteOptions(options);
    if (!error.ok() && showError)
        QMessageBox::critical(this, windowTitle(), error.message);
    return error;
}

// Runs from the constructor and on each language change. It replaces texts only, so checked
// buttons and typed numbers survive the switch.
void TOptionReadWriteForm::retranslate()
{
    setWindowTitle(tr("Options Lecture / Ecriture Images"));
    Pages->setTabText(0, tr("Général"));
    // The other texts of this dialog are English in every language.
    JPEGRIntFastRB->setText(QStringLiteral("Integer, fast"));
    JPEGRIntPreciseRB->setText(QStringLiteral("Integer, precise"));
    JPEGRFloatRB->setText(QStringLiteral("Floating point"));
    JPEGWIntFastRB->setText(QStringLiteral("Integer, fast"));
    JPEGWIntPreciseRB->setText(QStringLiteral("Integer, precise"));
    JPEGWFloatRB->setText(QStringLiteral("Floating point"));
    TIFFCompNoneRB->setText(QStringLiteral("None"));
    TIFFCompPackBitsRB->setText(QStringLiteral("PackBits"));
    TIFFRGBRB->setText(QStringLiteral("RGB"));
    TIFFCMYKRB->setText(QStringLiteral("CMYK"));
    TIFFBlackIsZeroRB->setText(QStringLiteral("BlackIsZero"));
    TIFFWhiteIsZeroRB->setText(QStringLiteral("WhiteIsZero"));
    TIFFByteOrderIRB->setText(QStringLiteral("I"));
    TIFFByteOrderMRB->setText(QStringLiteral("M"));
    TIFFResNoneRB->setText(QStringLiteral("No unit"));
    TIFFResInchRB->setText(QStringLiteral("Inch"));
    TIFFResCentimeterRB->setText(QStringLiteral("Centimeter"));
}

// Qt sends LanguageChange when a translator is installed or removed. The event goes on to the base
// class in either case.
void TOptionReadWriteForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// ---- TInfoForm

TInfoForm::TInfoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InfoForm"));
    auto *form = new QFormLayout;
    for (size_t i = 0; i < Values.size(); ++i) {
        m_captions[i] = new QLabel(this);
        Values[i] = new QLabel(this);
        Values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(m_captions[i], Values[i]);
    }
    auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok);
    retranslate();
}

// Combines two sources: pictureFileInfo() describes the file on rows 1 to 4 and 9, while rows 5 to
// 8 come from the picture in memory. The two can differ when the picture was changed after it was
// read.
void TInfoForm::fill(const QString &fileName, const Bitmap &picture)
{
    const ImageDialogs::PictureFileInfo info = ImageDialogs::pictureFileInfo(fileName);
    Values[0]->setText(tr("Fichier") + QStringLiteral(": ") + QFileInfo(fileName).fileName());
    Values[1]->setText(info.valid ? tr("Oui") : tr("Inconnu"));
    Values[2]->setText(info.type);
    Values[3]->setText(info.subType);
    Values[4]->setText(info.options);
    Values[5]->setText(QString::number(picture.width()));
    Values[6]->setText(QString::number(picture.height()));
    Values[7]->setText(ImageDialogs::coloursText(picture.bitsPerPixel));
    Values[8]->setText(ImageDialogs::bitsText(picture.bitsPerPixel));
    Values[9]->setText(QString::number(info.imageCount));
}

void TInfoForm::showFor(QWidget *parent, const QString &fileName, const Bitmap &picture)
{
    // isFile() is false for an empty name, a missing file and a directory alike, so these end in
    // the message and no form is built.
    if (!QFileInfo(fileName).isFile()) {
        QMessageBox::information(parent, tr("Information Image"),
                                 tr("Sauvez d'abord l'image pour obtenir des informations"));
        return;
    }
    // exec() returns only once the dialog is closed, so the form can live on the stack.
    TInfoForm form(parent);
    form.fill(fileName, picture);
    form.exec();
}

void TInfoForm::retranslate()
{
    setWindowTitle(tr("Information Image"));
    // The captions follow the row order that fill() uses. The loop runs over the ten labels, so
    // the list must hold at least as many entries.
    const QStringList captions{
        tr("Nom"),     tr("Fichier valide"), tr("Type"),     tr("SubType"),        tr("Options"),
        tr("Largeur"), tr("Hauteur"),        tr("Couleurs"), tr("Bits par Pixel"), tr("Nbre image (s)")};
    for (size_t i = 0; i < m_captions.size(); ++i)
        m_captions[i]->setText(captions[qsizetype(i)]);
}

void TInfoForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// ---- TSelectionSizeForm

TSelectionSizeForm::TSelectionSizeForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectionSizeForm"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_prompt = new QLabel(this);
    auto *form = new QFormLayout;
    std::array<QSpinBox **, 4> edits{&CDKNumberEdit1, &CDKNumberEdit2, &CDKNumberEdit3, &CDKNumberEdit4};
    // Left, top, width and height, so an untouched form describes a 100 x 100 selection at the
    // origin.
    const std::array<int, 4> starts{0, 0, 100, 100};
    // The range has to be set before the value. A new spin box goes up to 99 and would cut the
    // starting 100 down to that.
    for (size_t i = 0; i < edits.size(); ++i) {
        *edits[i] = new QSpinBox(this);
        (*edits[i])->setObjectName(QStringLiteral("CDKNumberEdit%1").arg(i + 1));
        (*edits[i])->setRange(0, 100000);
        (*edits[i])->setValue(starts[i]);
        m_labels[i] = new QLabel(this);
        form->addRow(m_labels[i], *edits[i]);
    }
    // OK and Cancel hide the form; the editor keeps it and its values.
    Buttons = okCancel(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addLayout(form);
    layout->addWidget(Buttons);
    retranslate();
}

// The fields are not limited to the size of a picture: values run up to 100000, and a width or
// height of 0 gives an empty rectangle. The caller must be ready for both.
QRect TSelectionSizeForm::selection() const
{
    return QRect(CDKNumberEdit1->value(), CDKNumberEdit2->value(), CDKNumberEdit3->value(), CDKNumberEdit4->value());
}

void TSelectionSizeForm::retranslate()
{
    setWindowTitle(tr("Créer une sélection"));
    m_prompt->setText(tr("Saisissez les dimensions de votre sélection."));
    const QStringList labels{tr("Bord Gauche :"), tr("Bord Haut :"), tr("Largeur :"), tr("Hauteur :")};
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(labels[qsizetype(i)]);
}

void TSelectionSizeForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// ---- TPositionImageBForm

TPositionImageBForm::TPositionImageBForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PositionImageBForm"));
    auto *form = new QFormLayout;
    // One validator serves the four fields and belongs to the dialog. The pattern admits no sign
    // and no spaces, but it does admit an empty field.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    std::array<QLineEdit **, 4> edits{&VeLeft, &VeTop, &VeWidth, &veHeight};
    const std::array<const char *, 4> names{"VeLeft", "VeTop", "VeWidth", "veHeight"};
    for (size_t i = 0; i < edits.size(); ++i) {
        *edits[i] = new QLineEdit(QStringLiteral("0"), this);
        (*edits[i])->setObjectName(QLatin1String(names[i]));
        (*edits[i])->setValidator(digits);
        m_labels[i] = new QLabel(this);
        form->addRow(m_labels[i], *edits[i]);
    }
    Buttons = okCancel(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Buttons);
    retranslate();
}

// toInt() returns 0 for text it cannot convert, so an empty field counts as 0 and so does a number
// too large for an int, such as 99999999999.
QRect TPositionImageBForm::rectangle() const
{
    return QRect(VeLeft->text().toInt(), VeTop->text().toInt(), VeWidth->text().toInt(), veHeight->text().toInt());
}

// Negative parts become 0, as the fields take digits only. The parts are cut one by one: (-5, 10)
// with size 30 x 20 shows as 0, 10, 30, 20, so the width stays 30.
void TPositionImageBForm::setRectangle(const QRect &r)
{
    VeLeft->setText(QString::number(std::max(0, r.left())));
    VeTop->setText(QString::number(std::max(0, r.top())));
    VeWidth->setText(QString::number(std::max(0, r.width())));
    veHeight->setText(QString::number(std::max(0, r.height())));
}

void TPositionImageBForm::retranslate()
{
    setWindowTitle(tr("Position de l'image B"));
    const QStringList labels{tr("Gauche"), tr("Haut"), tr("Largeur"), tr("Hauteur")};
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(labels[qsizetype(i)]);
}

void TPositionImageBForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// ---- TThumbDlgForm

TThumbDlgForm::TThumbDlgForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ThumbDlgForm"));
    // The preview starts without a picture; whoever opens the dialog sets one through
    // PGImageThumb.
    PGImageThumb = new PictureBox(this);
    PGImageThumb->setObjectName(QStringLiteral("PGImageThumb"));
    PGImageThumb->setFixedSize(160, 120);
    // PictureBox fills its background from the Window colour of its palette. Button1Click() hands
    // the same grey to rotate(), so a new shade has to be entered in both places.
    QPalette silver = PGImageThumb->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    PGImageThumb->setPalette(silver);
    m_prompt = new QLabel(this);
    RxSpinEdit1 = new QSpinBox(this);
    RxSpinEdit1->setObjectName(QStringLiteral("RxSpinEdit1"));
    RxSpinEdit1->setRange(-360, 360);
    RxSpinEdit1->setValue(0);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Push buttons in a dialog take Enter when they have the focus; with that switched off, Enter
    // goes to the dialog's default button instead.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TThumbDlgForm::Button1Click);
    Buttons = okCancel(this);
    auto *line = new QHBoxLayout;
    line->addWidget(RxSpinEdit1);
    line->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PGImageThumb, 0, Qt::AlignHCenter);
    layout->addWidget(m_prompt);
    layout->addLayout(line);
    layout->addWidget(Buttons);
    retranslate();
}

// Feeds the picture on show back into rotate(), so the turns add up: with 30 in the field, two
// presses leave the preview turned by 60 while the field still reads 30.
void TThumbDlgForm::Button1Click()
{
    // The preview turns by the angle again at each press, keeping its size.
    PGImageThumb->setPicture(rotate(PGImageThumb->picture(), RxSpinEdit1->value(), qRgb(192, 192, 192)));
}

void TThumbDlgForm::retranslate()
{
    setWindowTitle(tr("Rotation Image"));
    m_prompt->setText(tr("Indiquez un Angle (-360 à + 360°"));
    Button1->setText(tr("Voir"));
}

void TThumbDlgForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace PictureTools
