/*
 * Lets the user try a filter in eight variants around an untouched centre preview, then apply the
 * chosen one to the whole picture. The main view's selection is cropped and scaled into the nine
 * previews, and the current effect is then worked into previews 2 to 9. Applying computes the same
 * adjustment again and hands it to m_session, which holds the working picture and does undo and
 * reload. m_cropOnly tells DrawPreviews() which of its two passes to run; since the effect pass
 * changes the previews in place, fresh crops have to come first. A second dialog compares the
 * pictures before and after, side by side.
 */
#include "picturetools/widgets/filterassistant.h"

#include "imaging/picture.h"
#include "picturetools/geometry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace PictureTools
{

namespace
{

// Preview n (1 to 9) sits in the 3 x 3 grid with PGImage1 in the centre.
constexpr std::array<QPoint, 9> gridPlace{QPoint(1, 1), QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(0, 1),
                                          QPoint(2, 1), QPoint(0, 2), QPoint(1, 2), QPoint(2, 2)};

// Override cursors form a stack, so each set needs its restore; the destructor does it on early
// returns too.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TPreviewFiltreExpForm::TPreviewFiltreExpForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PreviewFiltreExpForm"));
    resize(640, 480);
    auto *splitter = new QSplitter(this);
    // Takes the member pointers by reference and fills them in, so both panes are built alike.
    // With resizing off, the view keeps its own size inside the scroll area and the picture can be
    // scrolled at 1:1.
    auto pane = [&](QLabel *&title, QScrollArea *&scroll, PictureBox *&view, const char *name) {
        auto *box = new QWidget(splitter);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        title = new QLabel(box);
        scroll = new QScrollArea(box);
        view = new PictureBox;
        view->setObjectName(QLatin1String(name));
        view->setActualSize(true);
        scroll->setWidget(view);
        scroll->setWidgetResizable(false);
        layout->addWidget(title);
        layout->addWidget(scroll, 1);
        splitter->addWidget(box);
    };
    pane(m_before, ScrollOrigine, PGImageOrigine, "PGImageOrigine");
    pane(m_after, ScrollPreview, PGImagePreview, "PGImagePreview");
    splitter->setSizes({275, 365});
    CheckBoxSync = new QCheckBox(this);
    CheckBoxSync->setObjectName(QStringLiteral("CheckBoxSync"));
    CheckBoxSync->setChecked(true);
    m_close = new QPushButton(this);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBoxSync);
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    for (auto [from, to] : {std::pair{ScrollOrigine, ScrollPreview}, std::pair{ScrollPreview, ScrollOrigine}}) {
        connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, from, to] { follow(from, to); });
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, from, to] { follow(from, to); });
    }
    retranslate();
}

// Moving the other pane's bars emits valueChanged there, which calls back here with the panes
// swapped; m_following stops that echo. Without it, a pane with a shorter range would pull the
// first one back: scrolled to 500 against a maximum of 400, it would return to 400.
void TPreviewFiltreExpForm::follow(QScrollArea *from, QScrollArea *to)
{
    if (!CheckBoxSync->isChecked() || m_following)
        return;
    m_following = true;
    to->horizontalScrollBar()->setValue(from->horizontalScrollBar()->value());
    to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
    m_following = false;
}

void TPreviewFiltreExpForm::retranslate()
{
    setWindowTitle(tr("Image Taille  1:1"));
    m_before->setText(tr("Avant"));
    m_after->setText(tr("Après"));
    CheckBoxSync->setText(tr("Synchroniser déplacements"));
    m_close->setText(tr("Fermer"));
}

void TPreviewFiltreExpForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

TFilterAssistantForm::TFilterAssistantForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FilterAssistantForm"));
    setGeometry(0, 0, 640, 480);

    PGImageMain = new PictureBox(this);
    PGImageMain->setObjectName(QStringLiteral("PGImageMain"));
    PGImageMain->setFixedSize(193, 129);
    PGImageMain->setSelectionEnabled(true);
    PGImageMain->setSelection(QRect(0, 0, 130, 130));
    connect(PGImageMain, &PictureBox::selectionMoved, this, &TFilterAssistantForm::Changed);

    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    for (int i = 0; i < 9; ++i) {
        auto *view = new PictureBox(this);
        view->setObjectName(QStringLiteral("PGImage%1").arg(i + 1));
        view->setFixedSize(130, 130);
        PGImage[size_t(i)] = view;
        // The stored preview is 3 pixels larger each way than the 130 x 130 part on view.
        m_previews[size_t(i)] = Bitmap::make(133, 133, 24);
        view->setPicture(crop(m_previews[size_t(i)], QRect(0, 0, 130, 130)));
        // The table holds column and row as x and y, while addWidget() wants the row first.
        // Preview 4, at index 3, has QPoint(2, 0) and lands in the top right corner.
        grid->addWidget(view, gridPlace[size_t(i)].y(), gridPlace[size_t(i)].x());
        connect(view, &PictureBox::clicked, this, [this, i] { PGImage2PicBoxOnClick(i + 1); });
    }

    RadioGroupEffects = new QGroupBox(this);
    RadioGroupEffects->setObjectName(QStringLiteral("RadioGroupEffects"));
    auto *effectsLayout = new QVBoxLayout(RadioGroupEffects);
    m_effects = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        EffectButtons[size_t(i)] = new QRadioButton(RadioGroupEffects);
        // The button id is the value effect() casts to AssistantEffect, so the buttons must stay
        // in the order of that enum.
        m_effects->addButton(EffectButtons[size_t(i)], i);
        effectsLayout->addWidget(EffectButtons[size_t(i)]);
    }
    EffectButtons[0]->setChecked(true);
    // idClicked comes only from user clicks. Code that calls setChecked() has to bring the rest of
    // the dialog up to date itself.
    connect(m_effects, &QButtonGroup::idClicked, this, &TFilterAssistantForm::RadioGroupEffectsClick);

    ComboBoxEffectPower = new QComboBox(this);
    ComboBoxEffectPower->setObjectName(QStringLiteral("ComboBoxEffectPower"));
    for (int i = 0; i < 5; ++i)
        ComboBoxEffectPower->addItem(QString());
    ComboBoxEffectPower->setCurrentIndex(2);
    ComboBoxToColor = new QComboBox(this);
    ComboBoxToColor->setObjectName(QStringLiteral("ComboBoxToColor"));
    ComboBoxToColor->addItems({QStringLiteral("+ Rouge"), QStringLiteral("+ Vert"), QStringLiteral("+ Bleu")});
    ComboBoxToColor->setVisible(false);
    // Changed() starts again from fresh crops, so a new intensity or colour replaces the previous
    // one instead of adding to it. While no effect is shown the previews do not depend on these
    // boxes.
    auto redrawIfShown = [this] {
        if (m_effectShown)
            Changed();
    };
    connect(ComboBoxEffectPower, &QComboBox::activated, this, redrawIfShown);
    connect(ComboBoxToColor, &QComboBox::activated, this, redrawIfShown);

    TBbAppliquer = new QPushButton(this);
    TBbAppliquer->setObjectName(QStringLiteral("TBbAppliquer"));
    TBbAnnuler = new QPushButton(this);
    TBbAnnuler->setObjectName(QStringLiteral("TBbAnnuler"));
    TBbReloadImagedepart = new QPushButton(this);
    TBbReloadImagedepart->setObjectName(QStringLiteral("TBbReloadImagedepart"));
    for (QPushButton *button : {TBbAppliquer, TBbAnnuler, TBbReloadImagedepart}) {
        button->setEnabled(false);
        // Push buttons in a dialog are auto-default, so Enter could otherwise trigger one of
        // these.
        button->setAutoDefault(false);
    }
    connect(TBbAppliquer, &QPushButton::clicked, this, &TFilterAssistantForm::TBbAppliquerClick);
    connect(TBbAnnuler, &QPushButton::clicked, this, &TFilterAssistantForm::TBbAnnulerClick);
    connect(TBbReloadImagedepart, &QPushButton::clicked, this, &TFilterAssistantForm::TBbReloadImagedepartClick);

    ToolbarButton971 = new QToolButton(this);
    ToolbarButton971->setObjectName(QStringLiteral("ToolbarButton971"));
    connect(ToolbarButton971, &QToolButton::clicked, this, &TFilterAssistantForm::ToolbarButton971Click);
    ToolbarButton972 = new QToolButton(this);
    ToolbarButton972->setObjectName(QStringLiteral("ToolbarButton972"));
    ToolbarButton972->setPopupMode(QToolButton::MenuButtonPopup);
    auto *sizes = new QMenu(ToolbarButton972);
    for (int side : {130, 200, 80}) {
        // The texts stay empty here; retranslate() builds them from the side kept in the action's
        // data.
        sizes->addAction(QString(), this, [this, side] { setSelectionSide(side); })->setData(side);
    }
    ToolbarButton972->setMenu(sizes);
    // The button itself sets only the width.
    connect(ToolbarButton972, &QToolButton::clicked, this, [this] {
        QRect selection = PGImageMain->selection();
        selection.setWidth(130);
        PGImageMain->setSelection(selection);
    });

    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(PGImageMain);
    auto *tools = new QHBoxLayout;
    tools->addWidget(ToolbarButton971);
    tools->addWidget(ToolbarButton972);
    tools->addStretch(1);
    side->addLayout(tools);
    side->addWidget(RadioGroupEffects);
    side->addWidget(ComboBoxEffectPower);
    side->addWidget(ComboBoxToColor);
    side->addWidget(TBbAppliquer);
    side->addWidget(TBbAnnuler);
    side->addWidget(TBbReloadImagedepart);
    side->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(grid);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(LabelInfo);
    layout->addWidget(Buttons);
    // Comes last, as it sets texts on widgets created throughout the constructor.
    retranslate();
}

// Only stores and shows the picture. The session reads m_givenPicture once, at the first show, so
// call this before the dialog opens for the filters to work on it.
void TFilterAssistantForm::setPicture(const Bitmap &picture)
{
    m_givenPicture = picture;
    PGImageMain->setPicture(picture);
}

// checkedId() is -1 when no button is checked; that is raised to 0, the id of the first button.
AssistantEffect TFilterAssistantForm::effect() const
{
    return AssistantEffect(std::max(0, m_effects->checkedId()));
}

void TFilterAssistantForm::showError(const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, this);
    box.setDetailedText(detail);
    box.exec();
}

// The session starts at the first show only; m_started keeps a later hide and show from starting
// it again and losing the applied filters. A start file that cannot be loaded ends the start
// there, whereas a failed start from a given picture is reported and the picture is still shown.
void TFilterAssistantForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_cropOnly = true;
    if (!m_startFileName.isEmpty()) {
        if (!m_session.startWithFile(m_startFileName)) {
            showError(tr("Impossible de charger l'image") + QLatin1Char('!'), m_session.errorString());
            return;
        }
        setWindowTitle(tr("Assistant Filtres") + QStringLiteral(", ") + m_startFileName);
        showMainPicture(true);
    } else {
        if (!m_session.startWith(m_givenPicture))
            showError(tr("Impossible de créer un fichier temporaire"), m_session.errorString());
        showMainPicture(false);
    }
    Changed();
    m_cropOnly = false;
}

void TFilterAssistantForm::showMainPicture(bool sizeRule)
{
    // The given picture stands in when the session has none, as after a failed start.
    const Bitmap &picture = m_session.picture().isEmpty() ? m_givenPicture : m_session.picture();
    PGImageMain->setPicture(picture);
    const QSize selection = PGImageMain->selection().size();
    QRect centred;
    if (sizeRule) {
        centred = selectionForLoadedPicture(picture.image.size(), selection);
    } else {
        // Centres the selection without changing its size: 130 x 130 on a 640 x 480 picture starts
        // at (320 - 65, 240 - 65), that is (255, 175).
        centred = QRect(picture.width() / 2 - selection.width() / 2, picture.height() / 2 - selection.height() / 2,
                        selection.width(), selection.height());
    }
    PGImageMain->setSelection(centred);
}

// Redraws everything after the selection, the picture or a setting has changed. All nine previews
// are first reset to plain crops, because SetEffects() adjusts what they already hold and would
// otherwise pile one adjustment on another.
void TFilterAssistantForm::Changed()
{
    m_cropOnly = true;
    for (int n = 1; n <= 9; ++n)
        DrawPreviews(n);
    m_cropOnly = false;
    if (effect() != AssistantEffect::None)
        SetEffects();
}

// n runs from 1 to 9. With m_cropOnly set, the selection is scaled to 130 x 130, so a side of 200
// is shrunk and one of 80 enlarged; an empty picture or crop leaves the old preview in place.
// Otherwise the effect is applied to what the preview holds. Preview 1 skips that pass and stays
// as the unfiltered reference.
void TFilterAssistantForm::DrawPreviews(int n)
{
    Bitmap &preview = m_previews[size_t(n - 1)];
    if (m_cropOnly) {
        const Bitmap &main = PGImageMain->picture();
        if (!main.isEmpty()) {
            const Bitmap part = PictureTools::crop(main, PGImageMain->selection());
            if (!part.isEmpty()) {
                const Bitmap stretched = resample(part, QSize(130, 130), StretchQuality::Medium);
                QImage canvas = toRgb32(preview.image).copy();
                const QImage pixels = toRgb32(stretched.image);
                // Both images are 32-bit, so a row of 130 pixels is 520 bytes. The last 3 columns
                // and rows of the canvas keep what they had.
                for (int y = 0; y < 130; ++y)
                    std::copy_n(pixels.constScanLine(y), 130 * 4, canvas.scanLine(y));
                preview.image = canvas;
                preview.bitsPerPixel = 24;
            }
        }
    } else if (n > 1) {
        WaitCursor wait;
        const int power = effectivePower(effect(), ComboBoxEffectPower->currentIndex());
        const AssistantAdjustment adjustment
            = previewAdjustment(effect(), power, AssistantColour(ComboBoxToColor->currentIndex()), n);
        // Working on a copy keeps the preview as it was when the adjustment fails.
        Bitmap copy = preview;
        if (adjustment.applyTo(copy))
            preview = copy;
    }
    // The preview's picture keeps a margin of 3 pixels past the crop; the view shows the crop.
    PGImage[size_t(n - 1)]->setPicture(crop(preview, QRect(0, 0, 130, 130)));
}

// Expects previews 2 to 9 to hold plain crops when an effect is set. Without an effect it makes
// those crops itself, which is how a shown effect is cleared.
void TFilterAssistantForm::SetEffects()
{
    // Sharpening stops at the fourth intensity. The index is lowered before DrawPreviews() reads
    // it, and setting it from code does not emit activated, so no second redraw follows.
    if (effect() == AssistantEffect::Sharpen && ComboBoxEffectPower->currentIndex() == 4)
        ComboBoxEffectPower->setCurrentIndex(3);
    m_cropOnly = effect() == AssistantEffect::None;
    for (int n = 2; n <= 9; ++n)
        DrawPreviews(n);
    m_cropOnly = false;
}

void TFilterAssistantForm::RadioGroupEffectsClick()
{
    const bool none = effect() == AssistantEffect::None;
    // Going from one effect to another needs fresh crops, or the new effect would be laid over the
    // old. Coming from no effect, the previews are plain already; going to none, SetEffects()
    // crops them again.
    if (m_effectShown && !none) {
        m_cropOnly = true;
        for (int n = 1; n <= 9; ++n)
            DrawPreviews(n);
        m_cropOnly = false;
    }
    ComboBoxToColor->setVisible(effect() == AssistantEffect::Colours);
    m_effectShown = !none;
    SetEffects();
    updateInfo();
    // The search starts after the centre preview, which has no adjustment to apply. A preview
    // highlighted earlier stays chosen when the effect changes, so applying can be enabled at
    // once.
    const bool highlightedPreview
        = std::any_of(PGImage.begin() + 1, PGImage.end(), [](PictureBox *view) { return view->isHighlighted(); });
    TBbAppliquer->setEnabled(highlightedPreview && !none);
}

// Keeps a single preview highlighted; TBbAppliquerClick() later reads the choice back from that
// highlight. Clicking the centre, n = 1, drops the choice and disables applying.
void TFilterAssistantForm::PGImage2PicBoxOnClick(int n)
{
    for (PictureBox *view : PGImage)
        view->setHighlighted(false);
    PGImage[size_t(n - 1)]->setHighlighted(true);
    TBbAppliquer->setEnabled(n != 1 && effect() != AssistantEffect::None);
}

// Finds the highlighted preview among 2 to 9 and builds its adjustment from the same effect,
// intensity, colour and number as DrawPreviews(), but applies it to the session's picture instead
// of the crop. If that fails, the effect and the chosen preview stay as they were.
void TFilterAssistantForm::TBbAppliquerClick()
{
    int n = 0;
    for (int i = 1; i < 9; ++i) {
        if (PGImage[size_t(i)]->isHighlighted())
            n = i + 1;
    }
    if (n == 0)
        return;
    {
        WaitCursor wait;
        const int power = effectivePower(effect(), ComboBoxEffectPower->currentIndex());
        const AssistantAdjustment adjustment
            = previewAdjustment(effect(), power, AssistantColour(ComboBoxToColor->currentIndex()), n);
        if (!m_session.apply(adjustment)) {
            showError(tr("Impossible de créer un fichier temporaire"), m_session.errorString());
            return;
        }
    }
    PGImageMain->setPicture(m_session.picture());
    TBbReloadImagedepart->setEnabled(true);
    TBbAnnuler->setEnabled(true);
    // Checking the button from code does not run RadioGroupEffectsClick(), so the shown flag, the
    // colour box and the hint are reset by hand. Moving the highlight to the centre disables
    // applying, and Changed() then draws plain crops of the new picture.
    EffectButtons[0]->setChecked(true);
    m_effectShown = false;
    ComboBoxToColor->setVisible(false);
    updateInfo();
    PGImage2PicBoxOnClick(1);
    Changed();
}

// Goes back through the session, then redraws the previews with the effect that is still selected.
// The button turns itself off until the next apply, while reloading stays available. On failure
// the picture and both buttons are left alone.
void TFilterAssistantForm::TBbAnnulerClick()
{
    m_cropOnly = true;
    if (!m_session.undo()) {
        showError(tr("Impossible de charger l'image") + QLatin1Char('!'), m_session.errorString());
        return;
    }
    PGImageMain->setPicture(m_session.picture());
    Changed();
    TBbAnnuler->setEnabled(false);
}

// After a successful reload there is nothing left to undo or reload, so both buttons go off until
// a filter is applied again.
void TFilterAssistantForm::TBbReloadImagedepartClick()
{
    m_cropOnly = true;
    if (!m_session.reload()) {
        showError(tr("Impossible de charger l'image") + QLatin1Char('!'), m_session.errorString());
        return;
    }
    PGImageMain->setPicture(m_session.picture());
    Changed();
    TBbAnnuler->setEnabled(false);
    TBbReloadImagedepart->setEnabled(false);
}

void TFilterAssistantForm::ToolbarButton971Click()
{
    RadioGroupEffects->setEnabled(false);
    TPreviewFiltreExpForm compare(this);
    compare.PGImagePreview->setPicture(PGImageMain->picture());
    Imaging::Picture before;
    // The earlier picture is read again from the session's start file. If it cannot be loaded, the
    // left pane gets no picture and the comparison still opens.
    if (before.load(m_session.startFileName()))
        compare.PGImageOrigine->setPicture(Bitmap::fromPicture(before));
    compare.exec();
    RadioGroupEffects->setEnabled(true);
}

// The top left corner stays put and only the size changes. The previews are always 130 x 130, so a
// smaller side magnifies the detail.
void TFilterAssistantForm::setSelectionSide(int side)
{
    QRect selection = PGImageMain->selection();
    selection.setSize(QSize(side, side));
    PGImageMain->setSelection(selection);
    Changed();
}

void TFilterAssistantForm::updateInfo()
{
    if (effect() == AssistantEffect::None) {
        LabelInfo->setText(tr("Choisissez dans le groupe") + QStringLiteral(" \"") + RadioGroupEffects->title()
                           + QStringLiteral("\", ") + tr("un effet, et son intensité.") + QStringLiteral(", ")
                           + tr("Déplacez la sélection sur l'image située en haut à droite  pour modifier les vues"));
    } else {
        LabelInfo->setText(tr("Si une des images vous convient, cliquez sur elle et appuyez sur le bouton")
                           + QLatin1Char(' ') + TBbAppliquer->text() + QStringLiteral(". ")
                           + tr("L'effet choisi sera appliqué à l'image"));
    }
}

void TFilterAssistantForm::retranslate()
{
    // Once a start file has been opened, the title carries its name and must survive a language
    // change.
    if (m_startFileName.isEmpty() || !m_started)
        setWindowTitle(tr("Assistant Filtres"));
    RadioGroupEffects->setTitle(tr("Réglages"));
    const QStringList effects{tr("Aucun effet"), tr("Netteté"), tr("Luminosité"), tr("Couleurs")};
    for (int i = 0; i < 4; ++i)
        EffectButtons[size_t(i)]->setText(effects[i]);
    const QStringList powers{tr("Très léger"), tr("Léger"), tr("Moyen"), tr("Fort"), tr("Très fort")};
    for (int i = 0; i < 5; ++i)
        ComboBoxEffectPower->setItemText(i, powers[i]);
    ComboBoxEffectPower->setToolTip(tr("Intensité du réglage"));
    TBbAppliquer->setText(tr("Appliquer"));
    TBbAnnuler->setText(tr("Annuler"));
    TBbReloadImagedepart->setText(tr("Recharger l'image"));
    ToolbarButton971->setText(tr("Compare Avant Après"));
    ToolbarButton972->setText(tr("Sélection"));
    const QList<QAction *> sizes = ToolbarButton972->menu()->actions();
    for (QAction *action : sizes)
        action->setText(tr("Sélection %1 x %1 pixels").arg(action->data().toInt()));
    // The hint quotes the group title and the apply button's text, so it is rebuilt after both are
    // translated.
    updateInfo();
}

void TFilterAssistantForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace PictureTools
