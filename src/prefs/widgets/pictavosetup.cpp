/*
 * Builds the two-page dialog in code and moves values between its controls and a Preferences copy.
 * setPreferences() writes the copy into the controls and preferences() reads it back, so the
 * controls themselves hold the edits in progress. OK accepts only when the editor field passes
 * isUsableEditor(), and the reset button is a round trip through the same two methods. Visible
 * texts are mostly set in retranslate(), which runs once at construction and again at each
 * language change.
 */
#include "prefs/widgets/pictavosetup.h"

#include "prefs/widgets/colourbutton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using Prefs::Preferences;

namespace
{
// The id becomes what checkedId() returns for this button, so it has to be the value the form
// stores: an index into ThumbSizes for the sizes, a StoreExt for the formats.
QRadioButton *radio(QWidget *parent, QButtonGroup *group, int id, const QString &text, const QString &name)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(name);
    group->addButton(button, id);
    return button;
}
} // namespace

// Controls are created first, mostly without text, then retranslate() names them and
// setPreferences() gives them values. Both methods use the member pointers unchecked, so a control
// they touch must exist before the last two calls.
TPictavoSetUpForm::TPictavoSetUpForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PictavoSetUpForm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_tabs);

    // Général
    auto *general = new QWidget(m_tabs);
    general->setObjectName(QStringLiteral("TabSheetGeneral"));
    auto *generalLayout = new QVBoxLayout(general);
    m_label3 = new QLabel(general);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setWordWrap(true);
    generalLayout->addWidget(m_label3);
    auto *editorRow = new QHBoxLayout;
    m_editor = new QLineEdit(general);
    m_editor->setObjectName(QStringLiteral("FilenameEditDefaultEditor"));
    m_label3->setBuddy(m_editor);
    m_editorButton = new QToolButton(general);
    m_editorButton->setObjectName(QStringLiteral("FilenameEditDefaultEditorButton"));
    m_editorButton->setText(QStringLiteral("…"));
    connect(m_editorButton, &QToolButton::clicked, this, &TPictavoSetUpForm::chooseEditor);
    editorRow->addWidget(m_editor);
    editorRow->addWidget(m_editorButton);
    generalLayout->addLayout(editorRow);
    m_glyphButton = new QCheckBox(general);
    m_glyphButton->setObjectName(QStringLiteral("CheckBoxGlyphButton"));
    m_forceNoUpdate = new QCheckBox(general);
    m_forceNoUpdate->setObjectName(QStringLiteral("CheckBoxForceNoUpdate"));
    m_menuExplorer = new QCheckBox(general);
    m_menuExplorer->setObjectName(QStringLiteral("CheckBoxMenuExplorer"));
    generalLayout->addWidget(m_glyphButton);
    generalLayout->addWidget(m_forceNoUpdate);
    generalLayout->addWidget(m_menuExplorer);
    generalLayout->addStretch();
    // Tab titles start empty and are filled in by position: retranslate() takes index 0 for this
    // page and 1 for the thumbnails, and the OK handler jumps to 0. Changing the order of the
    // addTab() calls means changing those numbers too.
    m_tabs->addTab(general, QString());

    // Vignettes
    auto *thumbs = new QWidget(m_tabs);
    thumbs->setObjectName(QStringLiteral("TabSheetThumbs"));
    auto *thumbsLayout = new QVBoxLayout(thumbs);
    auto *gridBox = new QGroupBox(thumbs);
    m_groupBox2 = gridBox;
    gridBox->setObjectName(QStringLiteral("GroupBox2"));
    auto *gridForm = new QFormLayout(gridBox);
    m_label1 = new QLabel(gridBox);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_gridColor = new Prefs::ColourButton(gridBox);
    m_gridColor->setObjectName(QStringLiteral("DFSColorButtonGridColor"));
    m_label1->setBuddy(m_gridColor);
    m_label2 = new QLabel(gridBox);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_selColor = new Prefs::ColourButton(gridBox);
    m_selColor->setObjectName(QStringLiteral("DFSColorButtonSelectionColor"));
    m_label2->setBuddy(m_selColor);
    m_drawTransparent = new QCheckBox(gridBox);
    m_drawTransparent->setObjectName(QStringLiteral("CheckBoxDrawTransparent"));
    gridForm->addRow(m_label1, m_gridColor);
    gridForm->addRow(m_label2, m_selColor);
    gridForm->addRow(m_drawTransparent);
    thumbsLayout->addWidget(gridBox);

    auto *sizeBox = new QGroupBox(thumbs);
    m_sizeGroup = sizeBox;
    sizeBox->setObjectName(QStringLiteral("RadioGroupThumbSizeCreation"));
    auto *sizeGrid = new QGridLayout(sizeBox);
    m_sizes = new QButtonGroup(this);
    // The loop index serves as button id and, through it, as Preferences::sizeIndex. Item 4, the
    // size 160, goes to row 4 % 3 = 1 and column 4 / 3 = 1. The grid has three rows, so the six
    // sizes fill two columns exactly.
    for (int i = 0; i < int(Prefs::ThumbSizes.size()); ++i) {
        const int size = Prefs::ThumbSizes[std::size_t(i)];
        // Two columns, filled down the first then the second.
        sizeGrid->addWidget(
            radio(sizeBox, m_sizes, i, Preferences::sizeItemText(size), QStringLiteral("RadioThumbSize%1").arg(size)),
            i % 3, i / 3);
    }
    thumbsLayout->addWidget(sizeBox);

    auto *extBox = new QGroupBox(thumbs);
    m_extGroup = extBox;
    extBox->setObjectName(QStringLiteral("RadioGroupThumbStoreExt"));
    auto *extRow = new QHBoxLayout(extBox);
    m_exts = new QButtonGroup(this);
    extRow->addWidget(radio(extBox, m_exts, Preferences::Bmp, QStringLiteral(".bmp"), QStringLiteral("RadioBmp")));
    extRow->addWidget(radio(extBox, m_exts, Preferences::Jpg, QStringLiteral(".jpg"), QStringLiteral("RadioJpg")));
    // Changing the format toggles two buttons, the old one off and the new one on. Only the second
    // signal is acted on, when checkedId() already names the new format.
    connect(m_exts, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroupThumbStoreExtClick();
    });
    thumbsLayout->addWidget(extBox);

    m_thumb256 = new QCheckBox(thumbs);
    m_thumb256->setObjectName(QStringLiteral("CheckBoxThumb256Colors"));
    thumbsLayout->addWidget(m_thumb256);
    m_embeddedPreviews = new QCheckBox(thumbs);
    m_embeddedPreviews->setObjectName(QStringLiteral("CheckBoxEmbeddedPreviews"));
    thumbsLayout->addWidget(m_embeddedPreviews);
    auto *defaultRow = new QHBoxLayout;
    m_default = new QPushButton(thumbs);
    m_default->setObjectName(QStringLiteral("Button1"));
    // With auto-default left on, this button would take Enter over from OK while it has the focus,
    // and the page would be reset instead of the dialog accepted.
    m_default->setAutoDefault(false);
    connect(m_default, &QPushButton::clicked, this, &TPictavoSetUpForm::Button1Click);
    defaultRow->addStretch();
    defaultRow->addWidget(m_default);
    thumbsLayout->addLayout(defaultRow);
    thumbsLayout->addStretch();
    m_tabs->addTab(thumbs, QString());

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("BitBtn2"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The text is trimmed as preferences() trims it, so the path checked is the path returned.
        // On refusal the dialog stays open and the general page is brought forward first, since a
        // field on a hidden page could not take the focus visibly.
        if (!isUsableEditor(m_editor->text().trimmed())) {
            m_tabs->setCurrentIndex(0);
            m_editor->setFocus();
            QMessageBox::warning(this, windowTitle(), tr("Ce fichier n'est pas un programme exécutable."));
            return;
        }
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    retranslate();
    // Gives each control a defined state, so preferences() returns the default values even when
    // the caller has not filled the dialog.
    setPreferences(Preferences{});
}

// Replaces the contents of both pages, edits in progress included. The colour buttons are set
// without emitting colourChanged().
void TPictavoSetUpForm::setPreferences(const Preferences &p)
{
    m_thumb256->setChecked(p.thumb256Colors);
    m_exts->button(p.storeExt)->setChecked(true);
    // Called directly because setChecked() emits nothing when that format was already checked, and
    // the 256-colour box has to match the format in either case.
    RadioGroupThumbStoreExtClick();
    // No item chosen when the size is none of the six.
    m_sizes->setExclusive(false);
    // Qt refuses to uncheck the checked button of an exclusive group, so the rule is lifted for
    // this loop and restored after it. With sizeIndex 2 only the item for 100 ends up checked;
    // with NoSize, which is -1, no id matches and all of them are cleared.
    for (QAbstractButton *button : m_sizes->buttons())
        button->setChecked(m_sizes->id(button) == p.sizeIndex);
    m_sizes->setExclusive(true);
    m_gridColor->setColour(p.gridColor);
    m_selColor->setColour(p.selColor);
    m_drawTransparent->setChecked(p.drawTransparent);
    m_embeddedPreviews->setChecked(p.embeddedPreviews);
    m_glyphButton->setChecked(p.buttonCaptions);
    m_forceNoUpdate->setChecked(p.forceNoUpdate);
    m_editor->setText(p.defaultEditor);
    m_menuExplorer->setChecked(p.explorerVerb);
}

Preferences TPictavoSetUpForm::preferences() const
{
    Preferences p;
    // Read even while the box is disabled, so a choice made for .bmp is kept when the user
    // switches to .jpg and back.
    p.thumb256Colors = m_thumb256->isChecked();
    p.storeExt = m_exts->checkedId() == Preferences::Jpg ? Preferences::Jpg : Preferences::Bmp;
    // checkedId() is -1 when no item is checked. It is mapped to NoSize, the value for which
    // apply() keeps the current size.
    p.sizeIndex = m_sizes->checkedId() < 0 ? Preferences::NoSize : m_sizes->checkedId();
    p.gridColor = m_gridColor->colour();
    p.selColor = m_selColor->colour();
    p.drawTransparent = m_drawTransparent->isChecked();
    p.embeddedPreviews = m_embeddedPreviews->isChecked();
    p.buttonCaptions = m_glyphButton->isChecked();
    p.forceNoUpdate = m_forceNoUpdate->isChecked();
    p.defaultEditor = m_editor->text().trimmed();
    p.explorerVerb = m_menuExplorer->isChecked();
    return p;
}

// Reads the controls into a copy, resets the thumbnail part of that copy and writes everything
// back. What was typed on the general page therefore survives, apart from spaces around the editor
// path, and the dialog can still be cancelled afterwards.
void TPictavoSetUpForm::Button1Click()
{
    Preferences p = preferences();
    p.resetThumbnailPage();
    setPreferences(p);
}

// Only enables or disables the box and leaves its check mark alone. The format is read from the
// group rather than passed in, so the signal handler and setPreferences() can share this method.
void TPictavoSetUpForm::RadioGroupThumbStoreExtClick()
{
    m_thumb256->setEnabled(m_exts->checkedId() == Preferences::Bmp);
}

// Directories usually carry execute permission as well, which is why isFile() is tested too. A
// relative path is resolved against the current directory, and a bare command name is not looked
// up in PATH.
bool TPictavoSetUpForm::isUsableEditor(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

void TPictavoSetUpForm::chooseEditor()
{
    // Any executable file will do; the chooser opens where programs are installed.
    QString start = QFileInfo(m_editor->text()).absolutePath();
    // With /opt/tool/bin/edit in the field the chooser opens in /opt/tool/bin, provided that
    // folder exists. An empty field or a missing folder leads to /usr/bin.
    if (m_editor->text().isEmpty() || !QFileInfo(start).isDir())
        start = QStringLiteral("/usr/bin");
    const QString path = QFileDialog::getOpenFileName(this, m_label3->text(), start, tr("Applications (*)"));
    // An empty path means the chooser was cancelled, so the field keeps its text.
    if (path.isEmpty())
        return;
    // The same test as on OK, made early so that a refused file does not replace the path already
    // in the field. Text typed by hand is tested only on OK.
    if (!isUsableEditor(path)) {
        QMessageBox::warning(this, windowTitle(), tr("Ce fichier n'est pas un programme exécutable."));
        return;
    }
    m_editor->setText(QDir::toNativeSeparators(path));
}

// Qt delivers LanguageChange when a translator is installed or removed. The texts are renewed in
// place, then the event goes on to QDialog as any other change does.
void TPictavoSetUpForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Sets texts only, never values, so it can run while the user is editing. The size and format
// items are not renewed here and keep the text given by the constructor. A new translated control
// needs its text set here, or it would stay in the old language after a switch.
void TPictavoSetUpForm::retranslate()
{
    // The warning boxes use windowTitle() as their own title, so they follow this text.
    setWindowTitle(tr("Préférences"));
    m_tabs->setTabText(0, tr("Général"));
    m_tabs->setTabText(1, tr("Vignettes"));
    m_label3->setText(tr("Editeur d'images par défaut (appelé par un double click)"));
    m_glyphButton->setText(tr("Afficher le libellé des boutons"));
    m_forceNoUpdate->setText(tr("Désactiver mise à jour à chaque ouverture"));
    m_forceNoUpdate->setToolTip(tr("Si cette case est cochée,\nle programme ne vérifie pas les fichiers \nà "
                                   "l'ouverture du répertoire et les\néventuels changements ne seront \npas "
                                   "reflétés.\nVous pourrez faire cette mise à jour\nmanuellement en appuyant sur "
                                   "le\nbouton \"Rafraîchir\" ou sur F5."));
    m_menuExplorer->setText(tr("Ajouter Vistello au menu Explorateur"));
    m_menuExplorer->setToolTip(tr("Ajoute une ligne au menu contextuel\nde Explorateur"));
    m_groupBox2->setTitle(tr("Grille d'affichage vignettes"));
    m_label1->setText(tr("Couleur fond griile d'affichage:"));
    m_label2->setText(tr("Couleur sélection vignette:"));
    m_drawTransparent->setText(tr("Transparent"));
    m_sizeGroup->setTitle(tr("Créer les vignettes avec une taille de"));
    m_extGroup->setTitle(tr("Stocker les vignettes au format"));
    m_thumb256->setText(tr("Réduire vignettes à 256 couleurs"));
    m_embeddedPreviews->setText(tr("Utiliser les vignettes incluses dans les fichiers"));
    m_embeddedPreviews->setToolTip(tr("Plus rapide : la vignette est faite de l'aperçu que\nl'appareil a rangé dans "
                                      "le fichier, s'il a la\nforme et la taille de l'image.\nDécochez si des images "
                                      "retouchées montrent\nencore leur ancien aspect."));
    m_default->setText(tr("Défaut"));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Annuler"));
}
