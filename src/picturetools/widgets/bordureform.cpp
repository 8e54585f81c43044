/*
 * Runs a dialog in which the user designs a border in one of three styles, tries it on a thumbnail
 * and then has it drawn on the full picture. The draw button of each tab restores the unframed
 * thumbnail, notes the style in BorderType and frames it; OK takes the style from the open tab,
 * and drawBorder() follows it. Both paths get their frames from framesFor(), which reads the
 * widgets directly. The width sliders of the colour tab push one another so that the bands get
 * narrower from first to last, with the label above each slider serving as its memory of the
 * previous value. The widgets must exist before texts and settings are applied, and the settings
 * are saved when the form is destroyed.
 */
#include "picturetools/widgets/bordureform.h"

#include "imaging/kovexgraphic.h"
#include "picturetools/bitmap.h"
#include "picturetools/incrust.h"
#include "picturetools/widgets/colorbutton.h"
#include "picturetools/widgets/picturebox.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace PictureTools
{

namespace
{

// Starting colours of the buttons; loadSettings() replaces those for which a colour was saved.
const QColor Navy(0, 0, 128), Blue(0, 0, 255), Black(0, 0, 0);

QSpinBox *spin(QWidget *parent, const char *name, int min, int max, int value, int step = 1)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range has to come before the value: a new spin box ends at 99 and would cut a start
    // value of 200 down to that.
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

ColorButton *colourButton(QWidget *parent, const QString &name, const QColor &color)
{
    auto *button = new ColorButton(parent);
    button->setObjectName(name);
    button->setColor(color);
    return button;
}

/** The picture fitted into 160 x 120 keeping its proportions. */
QImage fittedPreview(const QImage &picture)
{
    // A null picture has no proportions to fit; the null result passes on to the thumbnail and to
    // BitBtn3Click(), which tests for it.
    if (picture.isNull())
        return {};
    // In a very long or very flat picture the shorter side can shrink to nothing, and scaling to
    // an empty size gives a null image, so each side is kept at 1 pixel or more.
    const QSize size = KovexGraphic::ScaleToFit(160, 120, picture.width(), picture.height()).expandedTo(QSize(1, 1));
    return Incrust::to24Bits(picture).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Builds the three pages first, connects the signals next, and only then sets the texts and loads
// the settings. Start values set before the connections don't trigger the slider rules.
TBordureForm::TBordureForm(const ProgramPaths &paths, QWidget *parent) : QDialog(parent), m_paths(paths)
{
    setObjectName(QStringLiteral("BordureForm"));
    Label9 = new QLabel(this);
    PGImageThumb = new PictureBox(this);
    PGImageThumb->setObjectName(QStringLiteral("PGImageThumb"));
    PGImageThumb->setFixedSize(160, 120);
    QPalette silver = PGImageThumb->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    PGImageThumb->setPalette(silver);
    PGImageThumb->setAutoFillBackground(true);
    RadioGroupTypeBordure = new QGroupBox(this);
    RadioGroupTypeBordure->setObjectName(QStringLiteral("RadioGroupTypeBordure"));
    RadioEllipse = new QRadioButton(RadioGroupTypeBordure);
    RadioRectangle = new QRadioButton(RadioGroupTypeBordure);
    RadioEllipse->setChecked(true);
    auto *shapes = new QVBoxLayout(RadioGroupTypeBordure);
    shapes->addWidget(RadioEllipse);
    shapes->addWidget(RadioRectangle);
    Tbb97Reload = new QPushButton(this);
    Tbb97Reload->setObjectName(QStringLiteral("Tbb97Reload"));
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setMinimumWidth(380);

    // Page 0: five colours.
    TabSheetColors = new QWidget;
    TabSheetColors->setObjectName(QStringLiteral("TabSheetColors"));
    RxSpinColorNumber = spin(TabSheetColors, "RxSpinColorNumber", 1, 5, 4);
    RxSpinEdit1 = spin(TabSheetColors, "RxSpinEdit1", 20, 640, 200, 20);
    auto *bands = new QGridLayout;
    // The start widths descend, as the slider rules demand. With them go four active colours, the
    // start value of RxSpinColorNumber.
    const int widths[5] = {60, 50, 32, 25, 2};
    const QColor colours[5] = {Navy, Blue, Navy, Black, Blue};
    for (size_t i = 0; i < 5; ++i) {
        // The text is more than display: applySliderRule() reads it as the slider's previous
        // value. "0" lies below every possible width, so the first move of a slider is not taken
        // for a lowering.
        L[i] = new QLabel(QStringLiteral("0"), TabSheetColors);
        L[i]->setObjectName(QStringLiteral("L%1").arg(i + 1));
        L[i]->setAlignment(Qt::AlignCenter);
        rs[i] = new QSlider(Qt::Vertical, TabSheetColors);
        rs[i]->setObjectName(QStringLiteral("rs%1").arg(i + 1));
        // The upper end matches the start value of RxSpinEdit1, which moves it later through
        // RxSpinEdit1Change(). The lower end of 2 is what stops the rules from pushing a width
        // down to 0 or below.
        rs[i]->setRange(2, 200);
        rs[i]->setSingleStep(2);
        rs[i]->setPageStep(10);
        rs[i]->setValue(widths[i]);
        rs[i]->setMinimumHeight(110);
        DfsCol[i] = colourButton(TabSheetColors, QStringLiteral("DfsCol%1").arg(i + 1), colours[i]);
        m_colourLabels[i] = new QLabel(TabSheetColors);
        const int column = static_cast<int>(i);
        bands->addWidget(L[i], 0, column, Qt::AlignHCenter);
        bands->addWidget(rs[i], 1, column, Qt::AlignHCenter);
        bands->addWidget(m_colourLabels[i], 2, column, Qt::AlignHCenter);
        bands->addWidget(DfsCol[i], 3, column, Qt::AlignHCenter);
    }
    // Four colours are active at the start, so the fifth button is off until
    // RxSpinColorNumberChange() sees a count of 5.
    DfsCol[4]->setEnabled(false);
    BitBtn3 = new QPushButton(TabSheetColors);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto *colourForm = new QFormLayout;
    // m_labels is shared by two pages: 0 to 2 are used here, 3 to 7 on the gradient page.
    // retranslate() assigns the texts by the same indices, so both places must change together.
    for (size_t i = 0; i < 3; ++i)
        m_labels[i] = new QLabel(TabSheetColors);
    colourForm->addRow(m_labels[0], RxSpinColorNumber);
    colourForm->addRow(m_labels[1], RxSpinEdit1);
    auto *colourPage = new QVBoxLayout(TabSheetColors);
    colourPage->addLayout(colourForm);
    colourPage->addWidget(m_labels[2]);
    colourPage->addLayout(bands);
    colourPage->addWidget(BitBtn3);

    // Page 1: gradient.
    TabSheetGradient = new QWidget;
    TabSheetGradient->setObjectName(QStringLiteral("TabSheetGradient"));
    ColStart = colourButton(TabSheetGradient, QStringLiteral("ColStart"), Navy);
    ColEnd = colourButton(TabSheetGradient, QStringLiteral("ColEnd"), Blue);
    NbreBord = spin(TabSheetGradient, "NbreBord", 1, 12, 5);
    Bord = spin(TabSheetGradient, "Bord", 2, 120, 24);
    Intens = spin(TabSheetGradient, "Intens", 1, 64, 8);
    BitBtn4 = new QPushButton(TabSheetGradient);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    auto *gradientForm = new QFormLayout(TabSheetGradient);
    for (size_t i = 3; i < 8; ++i)
        m_labels[i] = new QLabel(TabSheetGradient);
    gradientForm->addRow(m_labels[3], ColStart);
    gradientForm->addRow(m_labels[4], ColEnd);
    gradientForm->addRow(m_labels[5], NbreBord);
    gradientForm->addRow(m_labels[6], Bord);
    gradientForm->addRow(m_labels[7], Intens);
    gradientForm->addRow(BitBtn4);

    // Page 2: simple border.
    TabSheetBordureSimple = new QWidget;
    TabSheetBordureSimple->setObjectName(QStringLiteral("TabSheetBordureSimple"));
    DFSColorButtonBordure = colourButton(TabSheetBordureSimple, QStringLiteral("DFSColorButtonBordure"), Black);
    RxSpinEditTailleBordure = spin(TabSheetBordureSimple, "RxSpinEditTailleBordure", 2, 640, 2);
    BitBtn5 = new QPushButton(TabSheetBordureSimple);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    auto *simpleForm = new QFormLayout(TabSheetBordureSimple);
    // These two labels are not kept in members; retranslate() finds them again by row, so the
    // colour must stay in row 0 and the size in row 1 of this layout.
    simpleForm->addRow(new QLabel(TabSheetBordureSimple), DFSColorButtonBordure);
    simpleForm->addRow(new QLabel(TabSheetBordureSimple), RxSpinEditTailleBordure);
    simpleForm->addRow(BitBtn5);

    // The order of the tabs is relied on elsewhere: retranslate() names them by index, and
    // BitBtn1Click() looks up the border type by the index of the open tab.
    PageControl1->addTab(TabSheetColors, QString());
    PageControl1->addTab(TabSheetGradient, QString());
    PageControl1->addTab(TabSheetBordureSimple, QString());

    auto *left = new QVBoxLayout;
    left->addWidget(Label9);
    left->addWidget(PGImageThumb);
    left->addWidget(RadioGroupTypeBordure);
    left->addWidget(Tbb97Reload);
    left->addStretch();
    left->addWidget(BitBtn1);
    left->addWidget(BitBtn2);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(PageControl1, 1);

    connect(Tbb97Reload, &QPushButton::clicked, this, &TBordureForm::Tbb97ReloadClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TBordureForm::BitBtn5Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TBordureForm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TBordureForm::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TBordureForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(RxSpinColorNumber, &QSpinBox::valueChanged, this, &TBordureForm::RxSpinColorNumberChange);
    connect(RxSpinEdit1, &QSpinBox::valueChanged, this, &TBordureForm::RxSpinEdit1Change);
    for (size_t i = 0; i < 5; ++i)
        connect(rs[i], &QSlider::valueChanged, this, [this, i] { sliderChanged(i); });

    retranslate();
    // Loading after the connections lets a saved maximum reach the sliders and a saved colour
    // count reach the colour buttons through their normal handlers.
    loadSettings();
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TBordureForm::~TBordureForm()
{
    // Runs however the dialog ended, so the choices are remembered after Cancel as well as after
    // OK.
    saveSettings();
}

// Sets every visible text in one place, so that it can run again when the language changes; the
// constructor calls it once all the widgets and layouts exist.
void TBordureForm::retranslate()
{
    setWindowTitle(tr("Créer une bordure autour de l'image"));
    Label9->setText(tr("Vue approximative."));
    RadioGroupTypeBordure->setTitle(tr("Forme de la bordure"));
    RadioEllipse->setText(tr("Ellipse"));
    RadioRectangle->setText(tr("Rectangulaire"));
    Tbb97Reload->setText(tr("Recharger l'image"));
    BitBtn1->setText(tr("OK"));
    BitBtn2->setText(tr("Annuler"));
    PageControl1->setTabText(0, tr("5 Couleurs"));
    PageControl1->setTabText(1, tr("Dégradé"));
    PageControl1->setTabText(2, tr("Bordure simple"));
    m_labels[0]->setText(tr("Nombre de couleurs"));
    m_labels[1]->setText(tr("Epaisseur maximum"));
    m_labels[2]->setText(tr("Epaisseur Bordures"));
    m_labels[3]->setText(tr("Couleur départ"));
    m_labels[4]->setText(tr("Couleur arrivée"));
    m_labels[5]->setText(tr("Nombre de Bordures"));
    m_labels[6]->setText(tr("Taille Bordure"));
    m_labels[7]->setText(tr("Intensité"));
    for (size_t i = 0; i < 5; ++i) {
        DfsCol[i]->setText(tr("couleur %1").arg(i + 1));
        // The button shows only its icon, so the name of the colour reaches the user through the
        // tool tip.
        DfsCol[i]->setToolButtonStyle(Qt::ToolButtonIconOnly);
        DfsCol[i]->setToolTip(tr("couleur %1").arg(i + 1));
    }
    // Fetches the unnamed labels of the simple page from its layout; neither cast is tested, so
    // rows 0 and 1 must each hold a QLabel on the label side.
    auto *simple = qobject_cast<QFormLayout *>(TabSheetBordureSimple->layout());
    qobject_cast<QLabel *>(simple->itemAt(0, QFormLayout::LabelRole)->widget())->setText(tr("Couleur de la bordure"));
    qobject_cast<QLabel *>(simple->itemAt(1, QFormLayout::LabelRole)->widget())->setText(tr("Taille de la bordure"));
    for (QPushButton *b : {BitBtn3, BitBtn4, BitBtn5})
        b->setText(tr("Dessiner la bordure"));
}

void TBordureForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TBordureForm::showEvent(QShowEvent *event)
{
    // Forgets the type left by an earlier showing. Until a draw button or OK sets a new one,
    // framesFor() answers the empty type with no frames.
    BorderType.clear();
    QDialog::showEvent(event);
}

bool TBordureForm::elliptic() const
{
    return RadioEllipse->isChecked();
}

int TBordureForm::colourCount() const
{
    return RxSpinColorNumber->value();
}

void TBordureForm::setPreviewPicture(const QImage &picture)
{
    // Keeps the small unframed picture as the base for every preview; drawing a border changes
    // only what PGImageThumb shows, never this copy.
    m_previewBitmap = fittedPreview(picture);
    Tbb97ReloadClick();
}

QImage TBordureForm::previewPicture() const
{
    return PGImageThumb->picture().image;
}

void TBordureForm::Tbb97ReloadClick()
{
    // Puts the unframed picture back, which removes a border drawn earlier. The draw buttons call
    // this first, so that a new border doesn't land on top of the last one.
    PGImageThumb->setPicture(Bitmap::fromImage(fittedPreview(m_previewBitmap)));
}

void TBordureForm::BitBtn5Click()
{
    Tbb97ReloadClick();
    BorderType = QStringLiteral("Frame");
    // Must be read after the reload above, since it takes whatever the thumbnail shows at that
    // moment.
    const QImage current = previewPicture();
    PGImageThumb->setPicture(Bitmap::fromImage(Bordure::AddFrames(current, elliptic(), framesFor(BorderType, 1.0))));
}

void TBordureForm::BitBtn3Click()
{
    Tbb97ReloadClick();
    BorderType = QStringLiteral("FrameColors");
    // The five-colour preview scales the widths by the preview's proportions.
    const QImage current = m_previewBitmap;
    // Without a picture the height would be 0 and the ratio below a division by zero. BorderType
    // is already set at this point.
    if (current.isNull())
        return;
    // A thumbnail of 160 x 120 gives about 1.33 and one of 90 x 120 gives 0.75. drawBorder()
    // passes 1.0 instead, so the widths on the full picture are not scaled this way.
    const double ratio = double(current.width()) / current.height();
    PGImageThumb->setPicture(Bitmap::fromImage(Bordure::AddFrames(current, elliptic(), framesFor(BorderType, ratio))));
}

void TBordureForm::BitBtn4Click()
{
    Tbb97ReloadClick();
    BorderType = QStringLiteral("FrameGradients");
    PGImageThumb->setPicture(
        Bitmap::fromImage(Bordure::AddFrames(previewPicture(), elliptic(), framesFor(BorderType, 1.0))));
}

void TBordureForm::BitBtn1Click()
{
    static const char *const types[3] = {"FrameColors", "FrameGradients", "Frame"};
    // The open tab decides, even if the last preview was drawn from another one. The clamp turns
    // the -1 of a tab widget without a current page into 0. BorderType must be set before
    // accept(), because drawBorder() reads it once the dialog has closed.
    BorderType = QLatin1String(types[std::clamp(PageControl1->currentIndex(), 0, 2)]);
    accept();
}

// Reads the current widget values on each call, so a preview and the final drawing follow the same
// controls. Only the five-colour type uses ratio, and an unknown or empty type gives an empty
// list.
std::vector<Bordure::Frame> TBordureForm::framesFor(const QString &type, double ratio) const
{
    if (type == QLatin1String("Frame"))
        return {{DFSColorButtonBordure->color().rgb(), RxSpinEditTailleBordure->value()}};
    if (type == QLatin1String("FrameGradients"))
        return Bordure::gradientFrames(ColStart->color().rgb(), ColEnd->color().rgb(), Bord->value(), Intens->value(),
                                       NbreBord->value());
    if (type == QLatin1String("FrameColors")) {
        QRgb colours[5];
        int widths[5];
        // All five colours and widths are collected, also those of disabled buttons; colourCount()
        // goes along to tell how many are wanted.
        for (size_t i = 0; i < 5; ++i) {
            colours[i] = DfsCol[i]->color().rgb();
            widths[i] = rs[i]->value();
        }
        return Bordure::colourFrames(colours, widths, colourCount(), ratio);
    }
    return {};
}

QImage TBordureForm::drawBorder(const QImage &picture, const std::function<void(int, int)> &progress) const
{
    // Frames the picture passed in, not the thumbnail, after bringing it to 24 bits. The style is
    // whatever BorderType holds, so this belongs after OK or a preview.
    return Bordure::AddFrames(Incrust::to24Bits(picture), elliptic(), framesFor(BorderType, 1.0), progress);
}

void TBordureForm::RxSpinColorNumberChange(int count)
{
    // Index i is colour i + 1: a count of 3 enables indices 1 and 2 and disables 3 and 4. The
    // first colour is left out because the count is at least 1. The sliders stay usable, as moving
    // one can raise the count.
    for (size_t i = 1; i < 5; ++i)
        DfsCol[i]->setEnabled(count > int(i));
}

// Works from the widest band to the narrowest. On a fresh form with 60, 50, 32, 25 and 2, a
// maximum of 40 cuts the first to 40 and the second to 40; the second's rule then lowers it to 38
// and takes the third to 30, giving 40, 38, 30, 25 and 2.
void TBordureForm::RxSpinEdit1Change(int maximum)
{
    // Lowering the maximum lowers the sliders above it, which runs their rules.
    for (QSlider *slider : rs)
        slider->setMaximum(maximum);
}

// Setting a slider sends its signal at once, so a rule can cause further calls before it returns.
// The flags are kept per slider: a change to the next slider runs that slider's rule right away,
// nested in this one, while a change to the same slider is only noted.
void TBordureForm::sliderChanged(size_t n)
{
    // A rule that sets its own slider again runs once more after it ends, not inside itself.
    if (m_running[n]) {
        m_pending[n] = true;
        return;
    }
    m_running[n] = true;
    do {
        // Cleared before the rule runs, so that a change the rule makes to its own slider is still
        // seen by the loop condition. The loop ends because each such change lowers the slider,
        // which can't go below its minimum of 2.
        m_pending[n] = false;
        applySliderRule(n);
    } while (m_pending[n]);
    m_running[n] = false;
}

// Restores the order of the widths after slider n has moved. It sets only slider n itself and the
// one after it, so effects travel towards the narrow end and never back.
void TBordureForm::applySliderRule(size_t n)
{
    if (n == 4) {
        // The last band has no follower and only has to stay below the fourth: with both at 25 it
        // drops to 23. If the fourth is at 2, the slider's minimum holds the fifth at 2 as well.
        if (rs[3]->value() <= rs[4]->value())
            rs[4]->setValue(rs[3]->value() - 2);
        L[4]->setText(QString::number(rs[4]->value()));
        // A change of the fifth width means that the fifth band is wanted; raising the count also
        // enables its colour button.
        if (colourCount() < 5)
            RxSpinColorNumber->setValue(5);
        return;
    }
    // The label still shows the value from the last run, so it must be read before the new value
    // is written to it.
    const int old = L[n]->text().toInt();
    const int now = rs[n]->value();
    L[n]->setText(QString::number(now));
    // Lowering a band takes the next one along. From 60 to 40 with the next at 50, the next
    // becomes 38, since it must be at least 2 narrower; with the next at 32 it still moves down a
    // step, to 30.
    if (old > now) {
        if (now - 2 < rs[n + 1]->value())
            rs[n + 1]->setValue(now - 2);
        else
            rs[n + 1]->setValue(rs[n + 1]->value() - 2);
    }
    // Stops a band from reaching the width of the one before it: a third band raised to 55 beside
    // a second of 50 is set to 48. That runs this rule once more, now as a lowering from 55, which
    // takes the fourth band down too.
    if (n >= 1 && rs[n - 1]->value() <= rs[n]->value())
        rs[n]->setValue(rs[n - 1]->value() - 2);
    const int number = int(n) + 1;
    // Moving a slider brings its colour into use by raising the count, which is never lowered
    // here. The second band is an exception while it sits at the minimum of 2: then a count of 1
    // is left alone.
    if (number == 2) {
        if (colourCount() < 2 && rs[1]->value() != 2)
            RxSpinColorNumber->setValue(2);
    } else if (number >= 3 && colourCount() < number) {
        RxSpinColorNumber->setValue(number);
    }
}

// A key that is absent leaves the constructor's value in place, so a settings file may be
// incomplete. Saved numbers outside a control's range are limited by that control.
void TBordureForm::loadSettings()
{
    if (!m_paths.writable || m_paths.settingsFile.isEmpty())
        return;
    QSettings s(m_paths.settingsFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("BordureForm"));
    const auto colour = [&](ColorButton *b, const QString &key) {
        if (s.contains(key))
            b->setColor(ColorButton::fromColorValue(s.value(key).toInt()));
    };
    const auto number = [&](QSpinBox *b, const QString &key) {
        if (s.contains(key))
            b->setValue(s.value(key).toInt());
    };
    // The maximum has to be loaded before the widths: a saved width of 300 would otherwise be cut
    // to the initial limit of 200.
    number(RxSpinEdit1, QStringLiteral("RxSpinEdit1.Value"));
    number(RxSpinColorNumber, QStringLiteral("RxSpinColorNumber.Value"));
    for (size_t i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        colour(DfsCol[i], QStringLiteral("DfsCol%1.Color").arg(n));
        if (s.contains(QStringLiteral("rs%1.Value").arg(n))) {
            // With signals blocked the saved widths go in exactly as they are; otherwise the rules
            // would compare them with neighbours not loaded yet, shift them and perhaps raise the
            // colour count.
            const QSignalBlocker blocker(rs[i]);
            rs[i]->setValue(s.value(QStringLiteral("rs%1.Value").arg(n)).toInt());
        }
        if (s.contains(QStringLiteral("L%1.Color").arg(n))) {
            // The palette is changed on a copy and set again, which leaves its other colours as
            // they were.
            QPalette p = L[i]->palette();
            p.setColor(QPalette::WindowText,
                       ColorButton::fromColorValue(s.value(QStringLiteral("L%1.Color").arg(n)).toInt()));
            L[i]->setPalette(p);
        }
    }
    number(Bord, QStringLiteral("Bord.Value"));
    colour(ColEnd, QStringLiteral("ColEnd.Color"));
    colour(ColStart, QStringLiteral("ColStart.Color"));
    colour(DFSColorButtonBordure, QStringLiteral("DFSColorButtonBordure.Color"));
    number(Intens, QStringLiteral("Intens.Value"));
    number(NbreBord, QStringLiteral("NbreBord.Value"));
    number(RxSpinEditTailleBordure, QStringLiteral("RxSpinEditTailleBordure.Value"));
    const QString page = s.value(QStringLiteral("PageControl1.ActivePage")).toString();
    // The page is stored by object name rather than index. A missing or unknown name matches no
    // tab and leaves the current page open.
    for (QWidget *tab : {TabSheetColors, TabSheetGradient, TabSheetBordureSimple}) {
        if (tab->objectName() == page)
            PageControl1->setCurrentWidget(tab);
    }
    // Only 1 needs handling, because the constructor has already checked the ellipse; checking the
    // rectangle unchecks it, as both share one parent.
    if (s.value(QStringLiteral("RadioGroupTypeBordure.ItemIndex"), 0).toInt() == 1)
        RadioRectangle->setChecked(true);
}

// Mirrors loadSettings() key by key, so a key renamed in one must be renamed in the other. Both do
// nothing when the program's paths are not writable or no settings file is named.
void TBordureForm::saveSettings() const
{
    if (!m_paths.writable || m_paths.settingsFile.isEmpty())
        return;
    QSettings s(m_paths.settingsFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("BordureForm"));
    s.setValue(QStringLiteral("Bord.Value"), Bord->value());
    s.setValue(QStringLiteral("ColEnd.Color"), ColorButton::toColorValue(ColEnd->color()));
    s.setValue(QStringLiteral("ColStart.Color"), ColorButton::toColorValue(ColStart->color()));
    for (size_t i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        s.setValue(QStringLiteral("DfsCol%1.Color").arg(n), ColorButton::toColorValue(DfsCol[i]->color()));
        s.setValue(QStringLiteral("L%1.Color").arg(n),
                   ColorButton::toColorValue(L[i]->palette().color(QPalette::WindowText)));
        s.setValue(QStringLiteral("rs%1.Value").arg(n), rs[i]->value());
    }
    s.setValue(QStringLiteral("DFSColorButtonBordure.Color"),
               ColorButton::toColorValue(DFSColorButtonBordure->color()));
    s.setValue(QStringLiteral("Intens.Value"), Intens->value());
    s.setValue(QStringLiteral("NbreBord.Value"), NbreBord->value());
    // Depends on each page having the object name given in the constructor; loadSettings()
    // compares against the same names.
    s.setValue(QStringLiteral("PageControl1.ActivePage"), PageControl1->currentWidget()->objectName());
    s.setValue(QStringLiteral("RadioGroupTypeBordure.ItemIndex"), RadioEllipse->isChecked() ? 0 : 1);
    s.setValue(QStringLiteral("RxSpinColorNumber.Value"), RxSpinColorNumber->value());
    s.setValue(QStringLiteral("RxSpinEdit1.Value"), RxSpinEdit1->value());
    s.setValue(QStringLiteral("RxSpinEditTailleBordure.Value"), RxSpinEditTailleBordure->value());
}

// The whole use of the dialog in one call: shows it modally and returns the framed picture, or
// nothing if it was not accepted. The caller's picture is not altered.
std::optional<QImage> TBordureForm::execute(const QImage &picture, QWidget *parent,
                                            const std::function<void(int, int)> &progress)
{
    TBordureForm form(ProgramPaths::forApplication(), parent);
    form.setPreviewPicture(picture);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // The border is drawn anew on the full picture while the form still exists, since its widgets
    // supply the values; progress is reported for this drawing only, not for the previews.
    return form.drawBorder(picture, progress);
}

} // namespace PictureTools
