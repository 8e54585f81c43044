/*
 * Builds three dialogs in code: one picks a target size, one a colour depth and palette, one the
 * properties of a new picture. Each constructor creates the widgets, connects their signals and
 * fills in the texts through retranslate(), which runs again on a language change. The choice is
 * not stored apart from the widgets, except for the background colour: chosenSize(), choice() and
 * newPicture() read the buttons and edits at the moment they are called. Ratio arithmetic, preset
 * sizes, palette lists and picture creation are left to the ImageDialogs functions, with button
 * ids and list positions linking the two sides.
 */
#include "picturetools/widgets/imagedialogs.h"

#include "picturetools/recipe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace PictureTools
{

namespace
{

// Puts a new radio button into both a button group and the parent's layout, so the parent must
// already have a layout. Membership of a group makes the button exclusive within that group
// instead of among its siblings, which lets two independent choices share one box. With the
// default id of -1, QButtonGroup assigns a negative id of its own, so a button that must be found
// by number needs an explicit id.
QRadioButton *radio(QWidget *parent, QButtonGroup *group, const char *name, int id = -1)
{
    auto *button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    group->addButton(button, id);
    parent->layout()->addWidget(button);
    return button;
}

} // namespace

// ---- TSizeForm

TSizeForm::TSizeForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SizeForm"));
    LabelDimensionImage = new QLabel(this);
    LabelDimensionImage->setObjectName(QStringLiteral("LabelDimensionImage"));
    RadioGroupSize = new QGroupBox(this);
    RadioGroupSize->setObjectName(QStringLiteral("RadioGroupSize"));
    RadioGroupSize->setLayout(new QVBoxLayout);
    SizeButtons = new QButtonGroup(this);
    // Ids 0 to 4 carry the fixed sizes and id 5 the free size. chosenSize(), chooseFree() and
    // retranslate() rely on these numbers.
    for (int i = 0; i < 6; ++i)
        radio(RadioGroupSize, SizeButtons, "", i);
    SizeButtons->button(2)->setChecked(true);

    m_userSize = new QGroupBox(this);
    auto *userLayout = new QFormLayout(m_userSize);
    CDKNumberEditLargeur = new QSpinBox(m_userSize);
    CDKNumberEditLargeur->setObjectName(QStringLiteral("CDKNumberEditLargeur"));
    CDKNumberEditHauteur = new QSpinBox(m_userSize);
    CDKNumberEditHauteur->setObjectName(QStringLiteral("CDKNumberEditHauteur"));
    for (QSpinBox *edit : {CDKNumberEditLargeur, CDKNumberEditHauteur}) {
        // QSpinBox clamps setValue() to this range, so a side computed from the ratio also ends up
        // between 2 and 8000.
        edit->setRange(2, 8000);
        edit->installEventFilter(this);
    }
    CDKNumberEditLargeur->setValue(320);
    CDKNumberEditHauteur->setValue(240);
    m_widthLabel = new QLabel(m_userSize);
    m_heightLabel = new QLabel(m_userSize);
    userLayout->addRow(m_widthLabel, CDKNumberEditLargeur);
    userLayout->addRow(m_heightLabel, CDKNumberEditHauteur);

    PanelRatio = new QWidget(this);
    PanelRatio->setObjectName(QStringLiteral("PanelRatio"));
    auto *ratioLayout = new QVBoxLayout(PanelRatio);
    ratioLayout->setContentsMargins(0, 0, 0, 0);
    CheckBoxWithRatio = new QCheckBox(PanelRatio);
    CheckBoxWithRatio->setObjectName(QStringLiteral("CheckBoxWithRatio"));
    CheckBoxWithRatio->setChecked(true);
    CheckBoxWithRatio->installEventFilter(this);
    EditRatio = new QLineEdit(QStringLiteral("1"), PanelRatio);
    EditRatio->setObjectName(QStringLiteral("EditRatio"));
    EditRatio->installEventFilter(this);
    m_ratioBefore = new QLabel(PanelRatio);
    m_ratioAfter = new QLabel(PanelRatio);
    auto *ratioLine = new QHBoxLayout;
    ratioLine->addWidget(m_ratioBefore);
    ratioLine->addWidget(EditRatio);
    ratioLine->addWidget(m_ratioAfter);
    ratioLayout->addWidget(CheckBoxWithRatio);
    ratioLayout->addLayout(ratioLine);
    CheckBoxCenterImage = new QCheckBox(this);
    CheckBoxCenterImage->setObjectName(QStringLiteral("CheckBoxCenterImage"));
    CheckBoxCenterImage->setChecked(true);
    // Starts hidden, and nothing in this dialog reads it; a caller that offers centring shows the
    // box and reads its state.
    CheckBoxCenterImage->setVisible(false);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the defaults are set. Otherwise setValue() would run the handlers, and
    // chooseFree() would replace the preset checked above with the free size.
    connect(CDKNumberEditLargeur, &QSpinBox::valueChanged, this, &TSizeForm::widthChanged);
    connect(CDKNumberEditHauteur, &QSpinBox::valueChanged, this, &TSizeForm::heightChanged);

    auto *right = new QVBoxLayout;
    right->addWidget(m_userSize);
    right->addWidget(PanelRatio);
    right->addWidget(CheckBoxCenterImage);
    right->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addWidget(RadioGroupSize);
    columns->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelDimensionImage);
    layout->addLayout(columns);
    layout->addWidget(Buttons);
    retranslate();
}

// Uses the checked id as an index into the preset list. Id 2, the initial choice, gives
// presets[2]; an id beyond the list, or -1 when nothing is checked, falls through to the two spin
// boxes.
QSize TSizeForm::chosenSize() const
{
    const int preset = SizeButtons->checkedId();
    const QList<QSize> presets = ImageDialogs::sizePresets();
    if (preset >= 0 && preset < presets.size())
        return presets[preset];
    return QSize(CDKNumberEditLargeur->value(), CDKNumberEditHauteur->value());
}

// Moves the selection to the free size, so that chosenSize() reads the edits the user has just
// touched instead of a preset.
void TSizeForm::chooseFree()
{
    SizeButtons->button(5)->setChecked(true);
}

// Watches the two spin boxes, the ratio check box and the ratio edit. A key pressed in one of them
// already selects the free size, even if no value changes. The event is not consumed, so the
// widget still handles the key.
bool TSizeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        chooseFree();
    return QDialog::eventFilter(watched, event);
}

// Runs on a change of the width, whether typed, stepped or set by heightChanged(). While the ratio
// is kept, it derives the height from the new width and the ratio text.
void TSizeForm::widthChanged(int width)
{
    chooseFree();
    // isHidden() asks whether the panel itself was hidden, so a caller can switch the ratio off by
    // hiding PanelRatio, while a dialog not yet on screen still keeps it. m_updating stops the
    // change that heightChanged() makes from being answered with another one.
    if (!CheckBoxWithRatio->isChecked() || PanelRatio->isHidden() || width <= 0 || m_updating)
        return;
    const std::optional<int> height = ImageDialogs::heightForWidth(width, EditRatio->text());
    // No value comes back when the ratio text is unusable. The user is told, and the height keeps
    // its previous value.
    if (!height) {
        QMessageBox::warning(this, windowTitle(),
                             tr("'%1' n'est pas une valeur numérique correcte").arg(EditRatio->text()));
        return;
    }
    // setValue() emits valueChanged at once and so enters heightChanged() before returning. The
    // flag makes that call stop early; without it, rounding there could alter the width the user
    // is typing.
    m_updating = true;
    CDKNumberEditHauteur->setValue(*height);
    m_updating = false;
}

// Mirror of widthChanged(): the height leads and the width follows, under the same conditions and
// with the same guard flag.
void TSizeForm::heightChanged(int height)
{
    chooseFree();
    if (!CheckBoxWithRatio->isChecked() || PanelRatio->isHidden() || height <= 0 || m_updating)
        return;
    const std::optional<int> width = ImageDialogs::widthForHeight(height, EditRatio->text());
    if (!width) {
        QMessageBox::warning(this, windowTitle(),
                             tr("'%1' n'est pas une valeur numérique correcte").arg(EditRatio->text()));
        return;
    }
    m_updating = true;
    CDKNumberEditLargeur->setValue(*width);
    m_updating = false;
}

// Sets the texts apart from the widgets' creation, so that the same code serves the constructor
// and a language change. It needs the six buttons and the labels to exist already.
void TSizeForm::retranslate()
{
    setWindowTitle(tr("Dimensionner l'image"));
    RadioGroupSize->setTitle(tr("Dimensions prédéfinies"));
    const QStringList presets{QStringLiteral("320 x 200"), QStringLiteral("640 x 350"),  QStringLiteral("640 x 480"),
                              QStringLiteral("800 x 600"), QStringLiteral("1024 x 768"), tr("Dimensions Libres")};
    // These texts are labels and nothing more: chosenSize() takes the real size from
    // ImageDialogs::sizePresets() by the same id. The two lists must therefore keep the same
    // order.
    for (int i = 0; i < 6; ++i)
        SizeButtons->button(i)->setText(presets[i]);
    m_userSize->setTitle(tr("Dimensions utilisateur"));
    m_widthLabel->setText(tr("Largeur"));
    m_heightLabel->setText(tr("Hauteur"));
    CheckBoxWithRatio->setText(tr("Maintenir les proportions"));
    m_ratioBefore->setText(tr("avec le ratio de"));
    m_ratioAfter->setText(tr("pour 1"));
    CheckBoxCenterImage->setText(tr("Centrer l'image"));
}

// Qt sends LanguageChange when a translator is installed or removed. The event still goes to the
// base class, which has its own reactions to change events.
void TSizeForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// ---- TColorResForm

TColorResForm::TColorResForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ColorResForm"));
    auto *depths = new QButtonGroup(this);
    // Makes a box with a layout ready for radio(), which adds its buttons to the parent's layout.
    auto group = [this](QVBoxLayout *into) {
        auto *box = new QGroupBox(this);
        box->setLayout(new QVBoxLayout);
        into->addWidget(box);
        return box;
    };
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;

    QGroupBox *one = group(left);
    // The depth buttons sit in four different boxes but share the group depths, so checking one
    // unchecks the others. The palette buttons in the same box belong to a separate group and keep
    // their own selection while another depth is active.
    BC1RB = radio(one, depths, "BC1RB");
    auto *palettes1 = new QButtonGroup(this);
    BC1BlackWhiteRB = radio(one, palettes1, "BC1BlackWhiteRB");
    BC1OptimizedRB = radio(one, palettes1, "BC1OptimizedRB");
    BC1BlackWhiteRB->setChecked(true);

    QGroupBox *four = group(left);
    BC4RB = radio(four, depths, "BC4RB");
    auto *palettes4 = new QButtonGroup(this);
    BC4Gray4RB = radio(four, palettes4, "BC4Gray4RB");
    BC4GraySys4RB = radio(four, palettes4, "BC4GraySys4RB");
    BC4Gray16RB = radio(four, palettes4, "BC4Gray16RB");
    BC4Sys16RB = radio(four, palettes4, "BC4Sys16RB");
    BC4OptimizedRB = radio(four, palettes4, "BC4OptimizedRB");
    BC4Sys16RB->setChecked(true);
    BC4ColorsEdit = new QLineEdit(QStringLiteral("16"), four);
    BC4ColorsEdit->setObjectName(QStringLiteral("BC4ColorsEdit"));
    m_colours4 = new QLabel(four);
    auto *line4 = new QHBoxLayout;
    line4->addWidget(BC4ColorsEdit);
    line4->addWidget(m_colours4);
    static_cast<QVBoxLayout *>(four->layout())->addLayout(line4);

    QGroupBox *eight = group(right);
    BC8RB = radio(eight, depths, "BC8RB");
    auto *palettes8 = new QButtonGroup(this);
    BC8Gray236RB = radio(eight, palettes8, "BC8Gray236RB");
    BC8Gray256RB = radio(eight, palettes8, "BC8Gray256RB");
    BC8Special125RB = radio(eight, palettes8, "BC8Special125RB");
    BC8Special216RB = radio(eight, palettes8, "BC8Special216RB");
    BC8Special252RB = radio(eight, palettes8, "BC8Special252RB");
    BC8OptimizedRB = radio(eight, palettes8, "BC8OptimizedRB");
    BC8OptimizedRB->setChecked(true);
    BC8ColorsEdit = new QLineEdit(QStringLiteral("252"), eight);
    BC8ColorsEdit->setObjectName(QStringLiteral("BC8ColorsEdit"));
    m_colours8 = new QLabel(eight);
    auto *line8 = new QHBoxLayout;
    line8->addWidget(BC8ColorsEdit);
    line8->addWidget(m_colours8);
    static_cast<QVBoxLayout *>(eight->layout())->addLayout(line8);
    BC8OptimizedIncludeSys16CB = new QCheckBox(eight);
    BC8OptimizedIncludeSys16CB->setObjectName(QStringLiteral("BC8OptimizedIncludeSys16CB"));
    BC8OptimizedIncludeSys16CB->setChecked(true);
    eight->layout()->addWidget(BC8OptimizedIncludeSys16CB);

    QGroupBox *full = group(right);
    BC24RB = radio(full, depths, "BC24RB");
    // The initial depth is 24 bits. The palettes checked above are merely what each smaller depth
    // starts with once it is selected.
    BC24RB->setChecked(true);
    DitheringCB = new QCheckBox(this);
    DitheringCB->setObjectName(QStringLiteral("DitheringCB"));
    DitheringCB->setChecked(true);
    RGBWeightingCB = new QCheckBox(this);
    RGBWeightingCB->setObjectName(QStringLiteral("RGBWeightingCB"));
    RGBWeightingCB->setChecked(true);
    right->addWidget(DitheringCB);
    right->addWidget(RGBWeightingCB);
    right->addStretch(1);

    // A palette choice also chooses its depth.
    for (auto [palettes, depth] :
         {std::pair{palettes1, BC1RB}, std::pair{palettes4, BC4RB}, std::pair{palettes8, BC8RB}})
        connect(palettes, &QButtonGroup::buttonClicked, depth, [depth] { depth->setChecked(true); });
    // This option concerns the optimized 8-bit palette, so clicking it selects that palette and
    // that depth as well. clicked is emitted for user actions and not for setChecked(), so the
    // default set above does not disturb the 24-bit selection.
    connect(BC8OptimizedIncludeSys16CB, &QCheckBox::clicked, this, [this] {
        BC8OptimizedRB->setChecked(true);
        BC8RB->setChecked(true);
    });
    // textEdited reports typing and not setText(). Typing a count implies the optimized 4-bit
    // palette, so both buttons are checked before the counts are validated.
    connect(BC4ColorsEdit, &QLineEdit::textEdited, this, [this] {
        BC4OptimizedRB->setChecked(true);
        BC4RB->setChecked(true);
        countsEdited();
    });
    connect(BC8ColorsEdit, &QLineEdit::textEdited, this, [this] {
        BC8OptimizedRB->setChecked(true);
        BC8RB->setChecked(true);
        countsEdited();
    });

    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    m_cancel = new QPushButton(this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(m_cancel);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    retranslate();
}

// Both counts are passed for checking, whichever depth is selected. OK is therefore disabled as
// long as the pair is refused, and enabled again by the edit that makes it valid.
void TColorResForm::countsEdited()
{
    OKButton->setEnabled(ImageDialogs::colourCountsValid(BC4ColorsEdit->text(), BC8ColorsEdit->text()));
}

// Translates the buttons into one ColorResolution. For example, clicking BC8Gray256RB in a fresh
// dialog also checks BC8RB, and the result is 8 bits, not optimized, pGray256, 252 colours, with
// system colours, dithering and RGB weighting on.
ImageDialogs::ColorResolution TColorResForm::choice() const
{
    using enum NamedPalette;
    ImageDialogs::ColorResolution c;
    c.dithering = DitheringCB->isChecked();
    c.rgbWeighting = RGBWeightingCB->isChecked();
    int count = 0;
    if (BC1RB->isChecked()) {
        c.bitsPerPixel = 1;
        c.optimized = BC1OptimizedRB->isChecked();
        c.palette = pBlackWhite;
        c.colours = 2;
    } else if (BC4RB->isChecked()) {
        c.bitsPerPixel = 4;
        c.optimized = BC4OptimizedRB->isChecked();
        // The last entry also covers the optimized button: palette is then pSys16 while optimized
        // is true. The 8-bit branch does the same with pSpecial252.
        c.palette = BC4Gray4RB->isChecked() ? pGray4
            : BC4GraySys4RB->isChecked()    ? pSysGray4
            : BC4Gray16RB->isChecked()      ? pGray16
                                            : pSys16;
        // Text that is not a number gives the default count that the edit started with: 16 here,
        // 252 for 8 bits.
        c.colours = Recipe::strToInt(BC4ColorsEdit->text(), &count) ? count : 16;
    } else if (BC8RB->isChecked()) {
        c.bitsPerPixel = 8;
        c.optimized = BC8OptimizedRB->isChecked();
        c.palette = BC8Gray236RB->isChecked() ? pGray236
            : BC8Gray256RB->isChecked()       ? pGray256
            : BC8Special125RB->isChecked()    ? pSpecial125
            : BC8Special216RB->isChecked()    ? pSpecial216
                                              : pSpecial252;
        c.colours = Recipe::strToInt(BC8ColorsEdit->text(), &count) ? count : 252;
        c.withSystemColours = BC8OptimizedIncludeSys16CB->isChecked();
    } else {
        // At 24 bits the palette, optimized and colour count fields keep the defaults of
        // ColorResolution.
        c.bitsPerPixel = 24;
    }
    return c;
}

void TColorResForm::retranslate()
{
    setWindowTitle(tr("Résolution Image"));
    BC1RB->setText(tr("2 Couleurs (1 bit par pixel)"));
    BC4RB->setText(tr("16 Couleurs (4 bits par pixel )"));
    BC8RB->setText(tr("256 Couleurs (8 bits par pixel (max 256 c.))"));
    BC24RB->setText(tr("16 Millions de couleurs (24 bits par pixel)"));
    // The doubled ampersand shows as a single one; a lone one would mark a keyboard shortcut in
    // the button's text.
    BC1BlackWhiteRB->setText(tr("Noir && Blanc"));
    BC1OptimizedRB->setText(tr("Optimisée"));
    BC4Gray4RB->setText(tr("Nuancé de gris"));
    BC4GraySys4RB->setText(tr("Nuancé de gris 4 (système)"));
    BC4Gray16RB->setText(tr("Nuancé de gris16"));
    BC4Sys16RB->setText(tr("Système16"));
    BC4OptimizedRB->setText(tr("Optimisée"));
    m_colours4->setText(tr("Coleurs (2...16)"));
    BC8Gray236RB->setText(tr("Nuancé de gris 236"));
    BC8Gray256RB->setText(tr("Nuancé de gris 256 - 2"));
    BC8Special125RB->setText(tr("Spécial 125"));
    BC8Special216RB->setText(tr("Spécial 216"));
    BC8Special252RB->setText(tr("Spécial 252"));
    BC8OptimizedRB->setText(tr("Optimisée"));
    m_colours8->setText(tr("Colors (2...256)"));
    BC8OptimizedIncludeSys16CB->setText(tr("Inclure 16 coul. système "));
    DitheringCB->setText(QStringLiteral("Dithering"));
    RGBWeightingCB->setText(QStringLiteral("RGB weighting"));
    OKButton->setText(QStringLiteral("OK"));
    m_cancel->setText(tr("Annuler"));
}

void TColorResForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// ---- TNewImageForm

TNewImageForm::TNewImageForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewImageForm"));
    Edit1 = new QSpinBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QSpinBox(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // At least one pixel a side: a picture of no width has nothing to draw on.
    for (QSpinBox *edit : {Edit1, Edit2})
        edit->setRange(1, 8000);
    Edit1->setValue(640);
    Edit2->setValue(480);
    DFSColorButton = new QPushButton(this);
    DFSColorButton->setObjectName(QStringLiteral("DFSColorButton"));
    // Goes through the setter so that the member and the swatch on the button agree from the
    // start. The button must exist by now.
    setBackground(Qt::white);
    connect(DFSColorButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(m_background, this);
        // A cancelled colour dialog returns an invalid colour, in which case the old background
        // stays.
        if (chosen.isValid())
            setBackground(chosen);
    });
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setLayout(new QVBoxLayout);
    DepthButtons = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i)
        radio(RadioGroup1, DepthButtons, "", i);
    DepthButtons->button(3)->setChecked(true);
    // idClicked is emitted for user clicks and not for the setChecked() above, which is why the
    // constructor ends by calling RadioGroup1Click() itself.
    connect(DepthButtons, &QButtonGroup::idClicked, this, &TNewImageForm::RadioGroup1Click);
    RadioGroup2 = new QGroupBox(this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setLayout(new QVBoxLayout);
    PaletteButtons = new QButtonGroup(this);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_widthLabel = new QLabel(this);
    m_heightLabel = new QLabel(this);
    m_colourLabel = new QLabel(this);
    auto *form = new QFormLayout;
    form->addRow(m_widthLabel, Edit1);
    form->addRow(m_heightLabel, Edit2);
    form->addRow(m_colourLabel, DFSColorButton);
    auto *columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addWidget(RadioGroup1);
    columns->addWidget(RadioGroup2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(Buttons);
    retranslate();
    RadioGroup1Click();
}

// Keeps the colour and redraws the 32 x 16 swatch on the button. background() and newPicture()
// read the member, so a change of colour should pass through here.
void TNewImageForm::setBackground(const QColor &colour)
{
    m_background = colour;
    QPixmap swatch(32, 16);
    swatch.fill(colour);
    DFSColorButton->setIcon(QIcon(swatch));
}

// Rebuilds the palette buttons from scratch for the checked depth and selects that depth's
// default. A palette chosen earlier is not carried over.
void TNewImageForm::RadioGroup1Click()
{
    // Each button leaves the group before it is deleted; deleting a widget also takes it out of
    // its layout. The list is cleared right after the loop, so no dangling pointers remain in it.
    for (QRadioButton *item : std::as_const(m_paletteItems)) {
        PaletteButtons->removeButton(item);
        delete item;
    }
    m_paletteItems.clear();
    const int depth = DepthButtons->checkedId();
    const QList<NamedPalette> palettes = ImageDialogs::palettesForDepthIndex(depth);
    for (NamedPalette palette : palettes) {
        auto *item = new QRadioButton(paletteName(palette), RadioGroup2);
        // The list's size before the append serves as the id, so ids run 0, 1, 2 and match
        // positions in m_paletteItems.
        PaletteButtons->addButton(item, int(m_paletteItems.size()));
        RadioGroup2->layout()->addWidget(item);
        m_paletteItems.append(item);
    }
    // A negative index means that there is nothing to select; otherwise it must be a valid
    // position in the list just built.
    const int selected = ImageDialogs::defaultPaletteIndex(depth);
    if (selected >= 0)
        m_paletteItems[selected]->setChecked(true);
}

// Returns the button's text, which is the name given by paletteName(). newPicture() passes that
// text on to choose the palette, so altering these labels, for instance by translating them, would
// alter the data as well.
QString TNewImageForm::paletteItem() const
{
    QAbstractButton *checked = PaletteButtons->checkedButton();
    return checked ? checked->text() : QString();
}

// Reads the widgets as they stand and builds a new picture on each call. The ranges of the spin
// boxes keep both sides between 1 and 8000.
Bitmap TNewImageForm::newPicture() const
{
    return ImageDialogs::newPicture(Edit1->value(), Edit2->value(), DepthButtons->checkedId(), paletteItem(),
                                    m_background);
}

// Leaves the palette buttons alone: their texts come from paletteName() and are set in
// RadioGroup1Click(). The depth labels follow the ids 0 to 3.
void TNewImageForm::retranslate()
{
    setWindowTitle(tr("Nouvelle Image"));
    m_widthLabel->setText(tr("Largeur"));
    m_heightLabel->setText(tr("Hauteur"));
    m_colourLabel->setText(tr("Couleur du fond"));
    RadioGroup1->setTitle(tr("Nombre de couleurs"));
    const QStringList depths{tr("2 Couleurs"), tr("16 Couleurs"), tr("256 Couleurs"), tr("16 Millions Couleurs")};
    for (int i = 0; i < 4; ++i)
        DepthButtons->button(i)->setText(depths[i]);
    RadioGroup2->setTitle(tr("Type de Palette"));
}

void TNewImageForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace PictureTools
