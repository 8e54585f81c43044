/*
 * Collects the files and settings of a batch conversion on tabbed pages, runs the engine on a
 * worker thread and shows its progress and errors. The file page or setFilesFromGrid() fills
 * FilesToConvert, and settings() reads the other pages into one Batch::Settings when a run starts.
 * BitBtnGoClick() then waits in a local event loop, so the window stays alive, takes queued
 * results and can cancel through m_cancel. m_running guards the window until runFinished() clears
 * it. The preview picture is shared by the file page, the filter page and the run.
 */
#include "batch/widgets/batchform.h"

#include "batch/widgets/reportinfoform.h"
#include "imaging/picture.h"
#include "imaging/picturefiles.h"
#include "imaging/rawreader.h"
#include "picturetools/recipe.h"
#include "picturetools/widgets/filterassistant.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTabWidget>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

using Batch::Message;
using Batch::messageText;

namespace
{

// One entry of the type filter. The caption points at a string literal, so nothing has to free it,
// and it is read as Latin-1.
struct FileType {
    const char *caption;
    QStringList masks;
};

// Puts "*." before each extension, so the extensions have to come without a dot of their own.
QStringList rawMasks()
{
    QStringList masks;
    for (const QString &extension : Imaging::rawExtensions())
        masks.append(QStringLiteral("*.") + extension);
    return masks;
}

// The type filter's entries after "Toutes les Images".
QList<FileType> fileTypes()
{
    auto masks = [](std::initializer_list<const char *> list) {
        QStringList result;
        for (const char *mask : list)
            result.append(QLatin1String(mask));
        return result;
    };
    // The order here is the order in the combo box. Each mask list becomes the item's data, which
    // fillFileList() reads back, so a new type needs only a line here.
    return {
        {"BMP - Bitmap", masks({"*.bmp"})},
        {"DIB - Bitmap", masks({"*.dib"})},
        {"GIF - Gif", masks({"*.gif"})},
        {"JIF - JPEG (JFIF compliant)", masks({"*.jif"})},
        {"JPEG - JPEG (JFIF compliant)", masks({"*.jpeg"})},
        {"JPG - JPEG (JFIF compliant)", masks({"*.jpg"})},
        {"PBM - Portable Bitmap", masks({"*.pbm"})},
        {"PCX - Paintbrush", masks({"*.pcx"})},
        {"PGM - Portable Graymap", masks({"*.pgm"})},
        {"PNG - Portable Network Graphics", masks({"*.png"})},
        {"PPM - Portable Pixelmap", masks({"*.ppm"})},
        {"TIF", masks({"*.tif", "*.tiff"})},
        {"TGA", masks({"*.tga"})},
        {"WEBP - WebP", masks({"*.webp"})},
        {"HEIC - HEIF", masks({"*.heic", "*.heif", "*.hif"})},
        {"AVIF - AV1 Image File Format", masks({"*.avif"})},
        {"JXL - JPEG XL", masks({"*.jxl"})},
        {"RAW - Camera raw", rawMasks()},
    };
}

// Removes every separator at the end but never the last character left: "/photos//" gives
// "/photos", and "/" stays "/".
QString stripTrailingSlash(QString path)
{
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(QDir::separator())))
        path.chop(1);
    return path;
}

// Tells whether a path names a file with content; a folder, a missing file and a file of zero
// bytes all give false.
bool usableFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() && info.size() > 0;
}

} // namespace

// Builds the widgets first, then connects them, then installs the default messageBox and
// showReport functions, and last shows the heading of the first page. The order matters, since the
// slots use panels and buttons of several pages without testing that they exist.
TBatchForm::TBatchForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BatchForm"));
    setWindowTitle(tr("Traitement par Lots"));
    auto *layout = new QVBoxLayout(this);
    PanelTop = new QLabel(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setFrameShape(QFrame::StyledPanel);
    PanelTop->setMinimumHeight(32);
    layout->addWidget(PanelTop);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);
    TabSheetFileselect = makeFilePage();
    TabSheetConversion = makeFormatPage();
    TabSheetColors = makeColoursPage();
    TabSheetEchantilloner = makeSizePage();
    TabSheetFiltres = makeFiltersPage();
    TabSheetDestination = makeDestinationPage();
    PageControl1->addTab(TabSheetFileselect, tr("Sélection Fichiers"));
    PageControl1->addTab(TabSheetConversion, tr("Format de conversion"));
    PageControl1->addTab(TabSheetColors, tr("Résolution image"));
    PageControl1->addTab(TabSheetEchantilloner, tr("Re-échantillonner"));
    PageControl1->addTab(TabSheetFiltres, tr("Filtres"));
    PageControl1->addTab(TabSheetDestination, tr("Destination"));
    // The picture being worked on, beside the pages.
    auto *middle = new QHBoxLayout;
    middle->addWidget(PageControl1, 1);
    layout->addLayout(middle, 1);

    // The picture being worked on and its path.
    PanelImage = new QWidget(this);
    PanelImage->setObjectName(QStringLiteral("PanelImage"));
    auto *imageLayout = new QVBoxLayout(PanelImage);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Image en cours :"), PanelImage));
    LabelIMageName = new QLabel(PanelImage);
    LabelIMageName->setObjectName(QStringLiteral("LabelIMageName"));
    nameRow->addWidget(LabelIMageName, 1);
    imageLayout->addLayout(nameRow);
    PGImagePreview = new QLabel(PanelImage);
    PGImagePreview->setObjectName(QStringLiteral("PGImagePreview"));
    PGImagePreview->setAlignment(Qt::AlignCenter);
    // The fixed size gives showPreview() a stable box to scale into and keeps the layout from
    // moving with each picture.
    PGImagePreview->setFixedSize(240, 180);
    imageLayout->addWidget(PGImagePreview, 1);
    imageLayout->addStretch();
    PanelImage->hide();
    middle->addWidget(PanelImage);
    PanelInprocess = new QLabel(this);
    PanelInprocess->setObjectName(QStringLiteral("PanelInprocess"));
    PanelInprocess->hide();
    layout->addWidget(PanelInprocess);

    auto *buttons = new QHBoxLayout;
    BitBtnGo = new QPushButton(tr("Lancer la conversion"), this);
    BitBtnGo->setObjectName(QStringLiteral("BitBtnGo"));
    BitBtnCancelConversion = new QPushButton(tr("Annuler la conversion"), this);
    BitBtnCancelConversion->setObjectName(QStringLiteral("BitBtnCancelConversion"));
    // The enabled state of this button also tells keyPressEvent() whether a cancel can still be
    // asked for.
    BitBtnCancelConversion->setEnabled(false);
    BitBtnQuitter = new QPushButton(tr("Fermer"), this);
    BitBtnQuitter->setObjectName(QStringLiteral("BitBtnQuitter"));
    buttons->addWidget(BitBtnGo);
    buttons->addWidget(BitBtnCancelConversion);
    buttons->addStretch();
    buttons->addWidget(BitBtnQuitter);
    layout->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    connect(BitBtnGo, &QPushButton::clicked, this, &TBatchForm::BitBtnGoClick);
    connect(BitBtnCancelConversion, &QPushButton::clicked, this, &TBatchForm::BitBtnCancelConversionClick);
    connect(BitBtnQuitter, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tabs were added: the first addTab() already changes the current page,
    // and PageControl1Change() needs PanelTop, PanelImage and the filter buttons to exist.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TBatchForm::PageControl1Change);

    // The window's questions go through this function as well as its errors, so a replacement must
    // return the button that stands for the answer: BitBtnGoClick() and
    // BitBtnCancelConversionClick() go on only with Yes.
    messageBox = [this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, windowTitle(), text, buttons, this);
        return QMessageBox::StandardButton(box.exec());
    };
    showReport = [this](const QStringList &lines) {
        TReportInfoForm report(this);
        report.setWindowTitle(messageText(Message::ErrorBatchProcess));
        report.Memo1->clear();
        report.setLines(lines);
        report.exec();
    };

    PageControl1->setCurrentWidget(TabSheetFileselect);
    // Called by hand because the file page is already the current one; setCurrentWidget() then
    // emits no signal and the heading would stay empty.
    PageControl1Change();
    // Takes the larger value in each direction: a hint of 900 x 600 gives a window of 980 x 600.
    setFixedSize(sizeHint().expandedTo(QSize(980, 520)));
}

TBatchForm::~TBatchForm() = default;

// ---- Pages -------------------------------------------------------------

QWidget *TBatchForm::makeFilePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("PanelFileListBox"));
    auto *grid = new QGridLayout(page);
    DriveComboBox1 = new QComboBox(page);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    // Volumes that are not ready, such as a drive without a disk, are left out. The root path is
    // stored as item data too, and the handler below reads it from there.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            DriveComboBox1->addItem(volume.rootPath(), volume.rootPath());
    }
    m_folders = new QFileSystemModel(page);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // An empty root path starts the model at the very top, so that the tree can reach all volumes
    // and not just one folder.
    m_folders->setRootPath(QString());
    DirectoryListBox1 = new QTreeView(page);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_folders);
    // Column 0 holds the name; the model's other columns (size, type, date) are of no use for
    // choosing a folder.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->header()->hide();
    FileListBox1 = new QListWidget(page);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Edit1 = new QLineEdit(page);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    FilterComboBox1 = new QComboBox(page);
    FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
    FilterComboBox1->addItem(tr("Toutes les Images"), Imaging::pictureFileMasks());
    for (const FileType &type : fileTypes())
        FilterComboBox1->addItem(QLatin1String(type.caption), type.masks);
    BitBtn1 = new QPushButton(tr("Sélectionner tout"), page);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    grid->addWidget(DriveComboBox1, 0, 0);
    grid->addWidget(DirectoryListBox1, 1, 0, 2, 1);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(FileListBox1, 1, 1);
    grid->addWidget(FilterComboBox1, 2, 1);
    grid->addWidget(BitBtn1, 3, 1);

    // activated() reports only a choice made by the user, and does so even when the same volume is
    // picked again, which brings the list back to its root.
    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int index) { setListedFolder(DriveComboBox1->itemData(index).toString()); });
    connect(DirectoryListBox1, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { setListedFolder(m_folders->filePath(index)); });
    // Connected after the combo box was filled, since the first item added changes the current
    // index and would otherwise list the files too early.
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this] { fillFileList(); });
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, &TBatchForm::fileSelectionChanged);
    // The click arrives when the selection has already changed, so a Ctrl+click that takes a file
    // out of the selection shows no preview.
    connect(FileListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item && item->isSelected())
            ShowPreviewImage(QDir(m_folder).filePath(item->text()));
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TBatchForm::BitBtn1Click);
    // Fills the page for the first time, so the tree, the type filter and Edit1 must exist by now.
    setListedFolder(QDir::currentPath());
    return page;
}

QWidget *TBatchForm::makeFormatPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(tr("Convertir les images avec le format :"), page);
    box->setObjectName(QStringLiteral("RadioGroupFormat"));
    auto *boxLayout = new QGridLayout(box);
    RadioGroupFormat = new QButtonGroup(box);
    // The index in targetFormats() becomes the button's id, and settings() uses that id to find
    // the extension. Buttons fill columns of six: index 7 goes to row 1 of column 1.
    const auto &formats = Batch::targetFormats();
    for (int i = 0; i < formats.size(); ++i) {
        auto *radio = new QRadioButton(formats.at(i).caption, box);
        RadioGroupFormat->addButton(radio, i);
        boxLayout->addWidget(radio, i % 6, i / 6);
    }
    layout->addWidget(box);
    CheckBoxFormat = new QCheckBox(tr("Pas de changement."), page);
    CheckBoxFormat->setObjectName(QStringLiteral("CheckBoxFormat"));
    CheckBoxFormat->setChecked(true);
    layout->addWidget(CheckBoxFormat);
    layout->addStretch();
    // idClicked() comes only from a user's click. Buttons changed by the code, as in the handler
    // below, therefore do not come back here and untick the box again.
    connect(RadioGroupFormat, &QButtonGroup::idClicked, this, [this] { CheckBoxFormat->setChecked(false); });
    connect(CheckBoxFormat, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            return;
        // An exclusive group refuses to uncheck its current button. The rule is lifted while the
        // buttons are cleared, after which checkedId() is -1, and is then put back for the next
        // choice.
        RadioGroupFormat->setExclusive(false);
        for (QAbstractButton *button : RadioGroupFormat->buttons())
            button->setChecked(false);
        RadioGroupFormat->setExclusive(true);
    });
    return page;
}

QWidget *TBatchForm::makeColoursPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // Makes a radio button named like its member. It starts as a child of the page; group() moves
    // the palette buttons into their boxes later.
    auto radio = [page](const char *name, const QString &text) {
        auto *button = new QRadioButton(text, page);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    BC1RB = radio("BC1RB", tr("2 Couleurs (1 bit par pixel)"));
    BC4RB = radio("BC4RB", tr("16 Couleurs (4 bits par pixel )"));
    BC8RB = radio("BC8RB", tr("256 Couleurs (8 bits par pixel (max 256 c.))"));
    BC24RB = radio("BC24RB", tr("16 Millions de couleurs (24 bits par pixel)"));
    // The four depths need a group of their own, apart from the palettes, so that choosing a
    // palette does not uncheck the depth.
    auto *depths = new QButtonGroup(page);
    for (QRadioButton *b : {BC1RB, BC4RB, BC8RB, BC24RB})
        depths->addButton(b);

    // Moves the widgets into a titled box and ties its radio buttons into one group, so that a
    // click in one palette box leaves the other boxes alone. Text fields and check boxes are only
    // laid out.
    auto group = [page](const QString &title, QList<QWidget *> widgets) {
        auto *box = new QGroupBox(title, page);
        auto *boxLayout = new QVBoxLayout(box);
        auto *buttons = new QButtonGroup(box);
        for (QWidget *w : widgets) {
            w->setParent(box);
            boxLayout->addWidget(w);
            if (auto *r = qobject_cast<QRadioButton *>(w))
                buttons->addButton(r);
        }
        return box;
    };
    BC1BlackWhiteRB = radio("BC1BlackWhiteRB", tr("Noir et blanc"));
    BC1OptimizedRB = radio("BC1OptimizedRB", tr("Optimisée"));
    BC1BlackWhiteRB->setChecked(true);
    BC4Gray4RB = radio("BC4Gray4RB", tr("4 niveaux de gris"));
    BC4GraySys4RB = radio("BC4GraySys4RB", tr("4 gris système"));
    BC4Gray16RB = radio("BC4Gray16RB", tr("16 niveaux de gris"));
    BC4Sys16RB = radio("BC4Sys16RB", tr("Système 16 couleurs"));
    BC4OptimizedRB = radio("BC4OptimizedRB", tr("Optimisée"));
    BC4Sys16RB->setChecked(true);
    BC4ColorsEdit = new QLineEdit(QStringLiteral("16"), page);
    BC4ColorsEdit->setObjectName(QStringLiteral("BC4ColorsEdit"));
    BC8Gray236RB = radio("BC8Gray236RB", tr("236 niveaux de gris"));
    BC8Gray256RB = radio("BC8Gray256RB", tr("256 niveaux de gris"));
    BC8Special125RB = radio("BC8Special125RB", tr("Spéciale 125 couleurs"));
    BC8Special216RB = radio("BC8Special216RB", tr("Spéciale 216 couleurs"));
    BC8Special252RB = radio("BC8Special252RB", tr("Spéciale 252 couleurs"));
    BC8OptimizedRB = radio("BC8OptimizedRB", tr("Optimisée"));
    BC8OptimizedRB->setChecked(true);
    BC8ColorsEdit = new QLineEdit(QStringLiteral("252"), page);
    BC8ColorsEdit->setObjectName(QStringLiteral("BC8ColorsEdit"));
    BC8OptimizedIncludeSys16CB = new QCheckBox(tr("Inclure 16 coul. système "), page);
    BC8OptimizedIncludeSys16CB->setObjectName(QStringLiteral("BC8OptimizedIncludeSys16CB"));
    BC8OptimizedIncludeSys16CB->setChecked(true);
    DitheringCB = new QCheckBox(tr("Dithering"), page);
    DitheringCB->setObjectName(QStringLiteral("DitheringCB"));
    DitheringCB->setChecked(true);
    RGBWeightingCB = new QCheckBox(tr("RGB weighting"), page);
    RGBWeightingCB->setObjectName(QStringLiteral("RGBWeightingCB"));
    RGBWeightingCB->setChecked(true);
    CheckBoxColors = new QCheckBox(tr("Pas de changement."), page);
    CheckBoxColors->setObjectName(QStringLiteral("CheckBoxColors"));
    CheckBoxColors->setChecked(true);

    grid->addWidget(BC1RB, 0, 0);
    grid->addWidget(group(tr("Palette"), {BC1BlackWhiteRB, BC1OptimizedRB}), 1, 0);
    grid->addWidget(BC4RB, 0, 1);
    grid->addWidget(
        group(tr("Palette"), {BC4Gray4RB, BC4GraySys4RB, BC4Gray16RB, BC4Sys16RB, BC4OptimizedRB, BC4ColorsEdit}), 1,
        1);
    grid->addWidget(BC8RB, 0, 2);
    grid->addWidget(group(tr("Palette"),
                          {BC8Gray236RB, BC8Gray256RB, BC8Special125RB, BC8Special216RB, BC8Special252RB,
                           BC8OptimizedRB, BC8ColorsEdit, BC8OptimizedIncludeSys16CB}),
                    1, 2);
    grid->addWidget(BC24RB, 2, 0, 1, 2);
    grid->addWidget(DitheringCB, 3, 0);
    grid->addWidget(RGBWeightingCB, 3, 1);
    grid->addWidget(CheckBoxColors, 4, 0);

    connect(depths, &QButtonGroup::buttonClicked, this, [this] { CheckBoxColors->setChecked(false); });
    // The group is captured as a plain pointer; the page owns it, so it lives as long as the check
    // box that calls this handler. Ticking the box clears the depth in the same way as on the
    // format page.
    connect(CheckBoxColors, &QCheckBox::toggled, this, [this, depths](bool on) {
        if (!on)
            return;
        depths->setExclusive(false);
        for (QRadioButton *b : {BC1RB, BC4RB, BC8RB, BC24RB})
            b->setChecked(false);
        depths->setExclusive(true);
    });
    return page;
}

QWidget *TBatchForm::makeSizePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(tr("Dimensions prédéfinies"), page);
    box->setObjectName(QStringLiteral("RadioGroupSize"));
    auto *boxLayout = new QVBoxLayout(box);
    RadioGroupSize = new QButtonGroup(box);
    // The positions are the values of Settings::sizeItem: the five presets must stay in the order
    // of Batch::presetSizes(), and the free size must stay at Batch::freeSizeItem, which is 5.
    const QStringList captions{QStringLiteral("320 x 200"), QStringLiteral("640 x 350"),  QStringLiteral("640 x 480"),
                               QStringLiteral("800 x 600"), QStringLiteral("1024 x 768"), tr("Dimensions Libres")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), box);
        RadioGroupSize->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    layout->addWidget(box);
    auto *user = new QGroupBox(tr("Dimensions utilisateur"), page);
    auto *userLayout = new QGridLayout(user);
    CDKNumberEditLargeur = new QSpinBox(user);
    CDKNumberEditLargeur->setObjectName(QStringLiteral("CDKNumberEditLargeur"));
    CDKNumberEditHauteur = new QSpinBox(user);
    CDKNumberEditHauteur->setObjectName(QStringLiteral("CDKNumberEditHauteur"));
    // The range has to be set before the values: a new QSpinBox ends at 99 and would cut 320 down
    // to that.
    for (QSpinBox *spin : {CDKNumberEditLargeur, CDKNumberEditHauteur})
        spin->setRange(2, 65535);
    CDKNumberEditLargeur->setValue(320);
    CDKNumberEditHauteur->setValue(240);
    userLayout->addWidget(new QLabel(tr("Largeur"), user), 0, 0);
    userLayout->addWidget(CDKNumberEditLargeur, 0, 1);
    userLayout->addWidget(new QLabel(tr("Hauteur"), user), 1, 0);
    userLayout->addWidget(CDKNumberEditHauteur, 1, 1);
    CheckBoxWithRatio = new QCheckBox(tr("Maintenir les proportions"), user);
    CheckBoxWithRatio->setObjectName(QStringLiteral("CheckBoxWithRatio"));
    CheckBoxWithRatio->setChecked(true);
    userLayout->addWidget(CheckBoxWithRatio, 2, 0, 1, 2);
    // A hidden field that keeps width divided by height as text. It stays at 1, a square, until
    // runFinished() stores the proportions of a picture that was read; widthEdited() and
    // heightEdited() calculate with it.
    EditRatio = new QLineEdit(QStringLiteral("1"), user);
    EditRatio->setObjectName(QStringLiteral("EditRatio"));
    EditRatio->hide();
    layout->addWidget(user);
    CheckBoxEchantillonner = new QCheckBox(tr("Pas de changement."), page);
    CheckBoxEchantillonner->setObjectName(QStringLiteral("CheckBoxEchantillonner"));
    CheckBoxEchantillonner->setChecked(true);
    layout->addWidget(CheckBoxEchantillonner);
    layout->addStretch();

    connect(RadioGroupSize, &QButtonGroup::idClicked, this, [this] { CheckBoxEchantillonner->setChecked(false); });
    connect(CheckBoxEchantillonner, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            return;
        RadioGroupSize->setExclusive(false);
        for (QAbstractButton *button : RadioGroupSize->buttons())
            button->setChecked(false);
        RadioGroupSize->setExclusive(true);
    });
    for (QSpinBox *spin : {CDKNumberEditLargeur, CDKNumberEditHauteur}) {
        // Typing a size chooses the free size.
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            // The focus test tells typing from values set by the code: a change that arrives while
            // neither field has the focus leaves the chosen preset as it is.
            if (RadioGroupSize->checkedId() != Batch::freeSizeItem && hasFocus() == false
                && (CDKNumberEditLargeur->hasFocus() || CDKNumberEditHauteur->hasFocus())) {
                RadioGroupSize->button(Batch::freeSizeItem)->setChecked(true);
                // Needed here because setChecked() on a radio button does not emit idClicked(),
                // the signal that otherwise unticks this box.
                CheckBoxEchantillonner->setChecked(false);
            }
        });
    }
    // editingFinished() comes with Enter or when the field loses the focus, so the other field is
    // worked out once from the finished number and not after each digit.
    connect(CDKNumberEditLargeur, &QSpinBox::editingFinished, this, &TBatchForm::widthEdited);
    connect(CDKNumberEditHauteur, &QSpinBox::editingFinished, this, &TBatchForm::heightEdited);
    return page;
}

QWidget *TBatchForm::makeFiltersPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    ListBoxFilters = new QListWidget(page);
    ListBoxFilters->setObjectName(QStringLiteral("ListBoxFilters"));
    BitBtnDeleteAllFilters = new QPushButton(tr("Tout effacer"), page);
    BitBtnDeleteAllFilters->setObjectName(QStringLiteral("BitBtnDeleteAllFilters"));
    BitBtnAssistantFiltres = new QPushButton(tr("Assistant Filtres..."), page);
    BitBtnAssistantFiltres->setObjectName(QStringLiteral("BitBtnAssistantFiltres"));
    auto *user = new QGroupBox(tr("Réglages libres"), page);
    user->setObjectName(QStringLiteral("GroupBoxUserFilters"));
    auto *userLayout = new QVBoxLayout(user);
    BitBtnBCG = new QPushButton(tr("&Luminosité, Contraste, Gamma..."), user);
    BitBtnBCG->setObjectName(QStringLiteral("BitBtnBCG"));
    BitBtnRGB = new QPushButton(tr("RGB couleurs: rouge, vert, bleu..."), user);
    BitBtnRGB->setObjectName(QStringLiteral("BitBtnRGB"));
    BitBtnDetail = new QPushButton(tr("Accentuer détails..."), user);
    BitBtnDetail->setObjectName(QStringLiteral("BitBtnDetail"));
    for (QPushButton *b : {BitBtnBCG, BitBtnRGB, BitBtnDetail})
        userLayout->addWidget(b);
    grid->addWidget(ListBoxFilters, 0, 0, 3, 1);
    grid->addWidget(BitBtnDeleteAllFilters, 0, 1);
    grid->addWidget(BitBtnAssistantFiltres, 1, 1);
    grid->addWidget(user, 2, 1);
    auto *hint = new QLabel(tr("Pour activer les filtres, sélectionnez une image dans la page \"Sélection "
                               "Fichiers\".")
                                + u'\n'
                                + tr("Attention : les filtres sélectionnés seront appliqués avec les mêmes valeurs à "
                                     "toutes les images.")
                                + u'\n'
                                + tr("Conseil : Utilisez les filtres sur des images présentant les  mêmes "
                                     "caractéristiques,")
                                + u'\n' + tr("provenant d'une source unique comme un scanner par exemple."),
                            page);
    hint->setWordWrap(true);
    grid->addWidget(hint, 3, 0, 1, 2);
    connect(BitBtnDeleteAllFilters, &QPushButton::clicked, this, &TBatchForm::BitBtnDeleteAllFiltersClick);
    connect(BitBtnAssistantFiltres, &QPushButton::clicked, this, &TBatchForm::BitBtnAssistantFiltresClick);
    // The three free settings ask their values as a recipe line would hold them.
    connect(BitBtnBCG, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString values
            = QInputDialog::getText(this, BitBtnBCG->text().remove(u'&'), tr("Luminosité Contraste Gamma"),
                                    QLineEdit::Normal, QStringLiteral("0 1 1"), &ok);
        // simplified() trims the text and folds runs of blanks, so extra spaces do no harm. An
        // empty text still gives one empty part and fails the count below.
        const QStringList parts = values.simplified().split(u' ');
        double contrast = 1, gamma = 1;
        int brightness = 0;
        // The brightness has to be a whole number, the other two may have fractions. A wrong
        // count, an unreadable value or a cancelled dialog adds no line and shows no message.
        if (ok && parts.size() == 3 && PictureTools::Recipe::strToInt(parts[0], &brightness)
            && PictureTools::Recipe::strToFloat(parts[1], &contrast)
            && PictureTools::Recipe::strToFloat(parts[2], &gamma))
            addRecipeLine(PictureTools::Recipe::bcgLine(brightness, contrast, gamma));
    });
    connect(BitBtnRGB, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString values = QInputDialog::getText(this, BitBtnRGB->text(), tr("Rouge Vert Bleu"), QLineEdit::Normal,
                                                     QStringLiteral("0 0 0"), &ok);
        const QStringList parts = values.simplified().split(u' ');
        int r = 0, g = 0, b = 0;
        // All three values must be whole numbers; the && chain stops at the first that cannot be
        // read, and then no line is added.
        if (ok && parts.size() == 3 && PictureTools::Recipe::strToInt(parts[0], &r)
            && PictureTools::Recipe::strToInt(parts[1], &g) && PictureTools::Recipe::strToInt(parts[2], &b))
            addRecipeLine(PictureTools::Recipe::rgbLine(r, g, b));
    });
    connect(BitBtnDetail, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString values = QInputDialog::getText(this, BitBtnDetail->text(), tr("Écart type  Pourcentage"),
                                                     QLineEdit::Normal, QStringLiteral("0,75 50"), &ok);
        const QStringList parts = values.simplified().split(u' ');
        double deviation = 0, percent = 0;
        // The percentage may be typed with a fraction but goes into the line rounded. In the
        // default rounding mode halves go to the even neighbour: 50.5 gives 50 and 51.5 gives 52.
        if (ok && parts.size() == 2 && PictureTools::Recipe::strToFloat(parts[0], &deviation)
            && PictureTools::Recipe::strToFloat(parts[1], &percent))
            addRecipeLine(PictureTools::Recipe::detailLine(deviation, std::nearbyint(percent)));
    });
    return page;
}

QWidget *TBatchForm::makeDestinationPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("Destination des fichiers images :"), page));
    auto *row = new QHBoxLayout;
    DirectoryEditSelect = new QLineEdit(page);
    DirectoryEditSelect->setObjectName(QStringLiteral("DirectoryEditSelect"));
    auto *browse = new QPushButton(tr("..."), page);
    row->addWidget(DirectoryEditSelect, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addStretch();
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Choisissez un répertoire de destination."),
                                                                 DirectoryEditSelect->text());
        // A cancelled dialog returns an empty string, which must not wipe the folder entered
        // before.
        if (!folder.isEmpty())
            DirectoryEditSelect->setText(folder);
    });
    return page;
}

// ---- File page -----------------------------------------------------------

void TBatchForm::setListedFolder(const QString &folder)
{
    // The drive list, the tree and the constructor's first listing all come through here, which
    // keeps m_folder, the tree and the file list on the same folder. Moving the tree's current
    // index does not emit clicked(), so the call does not come back.
    m_folder = stripTrailingSlash(folder);
    if (m_folders)
        DirectoryListBox1->setCurrentIndex(m_folders->index(m_folder));
    fillFileList();
}

void TBatchForm::fillFileList()
{
    // The masks come from the current entry's item data and are shown joined: "*.tif;*.tiff" for
    // the TIF entry.
    const QStringList masks = FilterComboBox1->currentData().toStringList();
    Edit1->setText(masks.join(u';'));
    QDir dir(m_folder);
    dir.setNameFilters(masks);
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // Clearing the list would otherwise report a changed selection. During the first listing that
    // would reach fileSelectionChanged() before TabSheetFileselect is set. FilesToConvert keeps
    // the earlier choice until something is selected in the new listing.
    const QSignalBlocker blocker(FileListBox1);
    FileListBox1->clear();
    FileListBox1->addItems(dir.entryList());
}

void TBatchForm::fileSelectionChanged()
{
    // After setFilesFromGrid() the page is no longer among the tabs, and a selection in its list
    // must not replace the files that came from the grid.
    if (!TabSheetFileselect->isEnabled() || PageControl1->indexOf(TabSheetFileselect) < 0)
        return;
    // The files are gathered in the order of the list, not of the clicks. The last of them is the
    // one the filter page uses for its preview.
    QStringList chosen;
    for (int i = 0; i < FileListBox1->count(); ++i) {
        if (FileListBox1->item(i)->isSelected())
            chosen.append(QDir(m_folder).filePath(FileListBox1->item(i)->text()));
    }
    // A change that leaves nothing selected keeps the list as it was.
    if (!chosen.isEmpty())
        FilesToConvert = chosen;
}

void TBatchForm::BitBtn1Click()
{
    FileListBox1->selectAll();
    if (FileListBox1->count() > 0) {
        // NoUpdate moves the current row only; a plain setCurrentRow(0) would reduce the selection
        // just made to that one row.
        FileListBox1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        ShowPreviewImage(QDir(m_folder).filePath(FileListBox1->item(0)->text()));
    }
    // selectAll() emits nothing when every file was selected already, so the list is taken over
    // explicitly.
    fileSelectionChanged();
}

void TBatchForm::setFilesFromGrid(const QStringList &files)
{
    // Replaces the file page by a ready list. The paths are stored first, so that page changes
    // caused by the calls below already find them.
    FilesToConvert = files;
    // removeTab() takes the page out of the tabs without deleting it. The pointer and the widgets
    // on the page stay valid, and fileSelectionChanged() relies on that.
    PageControl1->removeTab(PageControl1->indexOf(TabSheetFileselect));
    TabSheetFileselect->hide();
    PageControl1->setCurrentWidget(TabSheetConversion);
    // Removing the first tab has usually made the format page current already, in which case
    // setCurrentWidget() emits no signal and the heading would not be set.
    PageControl1Change();
}

// ---- Preview ---------------------------------------------------------------

void TBatchForm::showPreview(const PictureTools::Bitmap &picture)
{
    // The picture is kept at full size, because the filters and the assistant work on m_preview;
    // only the pixmap on the label is scaled.
    m_preview = picture;
    if (picture.isEmpty()) {
        PGImagePreview->clear();
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(picture.image);
    // A picture that fits the label is shown as it is: 200 x 100 stays so. If either side is too
    // long it shrinks in proportion: 1200 x 600 becomes 240 x 120.
    PGImagePreview->setPixmap(
        pixmap.size().boundedTo(PGImagePreview->size()) == pixmap.size()
            ? pixmap
            : pixmap.scaled(PGImagePreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TBatchForm::ShowPreviewImage(const QString &fileName)
{
    // The old preview goes first, so that after a failure no filter is tried on the picture of
    // another file. A missing or empty file ends here without a message, an unreadable one with
    // the reader's reason.
    showPreview({});
    if (!usableFile(fileName))
        return;
    Imaging::Picture picture;
    if (!picture.load(fileName)) {
        messageBox(QMessageBox::Critical, fileName + QStringLiteral(": ") + picture.errorString(), QMessageBox::Ok);
        return;
    }
    LabelIMageName->setText(QFileInfo(fileName).fileName());
    showPreview(PictureTools::Bitmap::fromPicture(picture));
    PanelImage->setVisible(!m_preview.isEmpty());
}

void TBatchForm::PageControl1Change()
{
    // During a run the image panel belongs to the progress display, and hiding it here would
    // disturb that.
    if (m_running)
        return;
    PanelImage->hide();
    QWidget *page = PageControl1->currentWidget();
    Message key = Message::SelectImages;
    if (page == TabSheetConversion)
        key = Message::ConversionType;
    else if (page == TabSheetColors)
        key = Message::ResolutionType;
    else if (page == TabSheetEchantilloner)
        key = Message::SizeChanges;
    else if (page == TabSheetDestination)
        key = Message::TargetDirectory;
    else if (page == TabSheetFiltres)
        key = Message::SelectFilter;
    PanelTop->setText(messageText(key) + (page == TabSheetFiltres ? QStringLiteral("... ") : QString()));
    if (page != TabSheetFiltres)
        return;
    if (!FilesToConvert.isEmpty()) {
        // The last file is loaded only when there is no preview yet, so a preview that already
        // shows filters survives a change of page.
        if (m_preview.isEmpty())
            ShowPreviewImage(FilesToConvert.constLast());
        PanelImage->setVisible(!m_preview.isEmpty() && usableFile(FilesToConvert.constLast()));
    }
    // isVisibleTo() asks whether the panel would show together with the window. isVisible() would
    // be false as long as the window itself is not on screen, and would disable the buttons.
    const bool editable = PanelImage->isVisibleTo(this);
    for (QPushButton *b : {BitBtnAssistantFiltres, BitBtnDetail, BitBtnRGB, BitBtnBCG, BitBtnDeleteAllFilters})
        b->setEnabled(editable);
}

// ---- Recipe ------------------------------------------------------------------

void TBatchForm::addRecipeLine(const QString &line)
{
    // The line joins the recipe before it is tried out, and it stays there even if it cannot be
    // parsed or applied to the preview.
    ListBoxFilters->addItem(line);
    PictureTools::Recipe::Step step;
    if (PictureTools::Recipe::parseLine(line, &step) == PictureTools::Recipe::LineStatus::Step
        && !m_preview.isEmpty()) {
        // The step works on a copy, so a failed filter leaves m_preview as it was. A success
        // becomes the new preview, and the next line is tried on top of it, just as the recipe's
        // lines follow one another.
        PictureTools::Bitmap picture = m_preview;
        if (PictureTools::Recipe::applyStep(picture, step) == PictureTools::FilterResult::Done)
            showPreview(picture);
    }
}

void TBatchForm::BitBtnAssistantFiltresClick()
{
    if (FilesToConvert.isEmpty() || !usableFile(FilesToConvert.constLast()))
        return;
    PictureTools::TFilterAssistantForm assistant(this);
    // The assistant starts from the preview with the filters tried so far, so what it reports can
    // simply be added to the end of the recipe.
    assistant.setPicture(m_preview);
    if (assistant.exec() != QDialog::Accepted)
        return;
    // Added directly and not with addRecipeLine(): the assistant's picture already contains these
    // filters, and trying them on the preview again would apply them twice.
    for (const QString &line : assistant.AppliedFilters())
        ListBoxFilters->addItem(line);
    showPreview(assistant.picture());
}

void TBatchForm::BitBtnDeleteAllFiltersClick()
{
    // The preview keeps the filtered picture.
    ListBoxFilters->clear();
    // The box is not a member and is found by the object name that makeFiltersPage() gives it. The
    // result is used without a null test, so both names must change together.
    TabSheetFiltres->findChild<QGroupBox *>(QStringLiteral("GroupBoxUserFilters"))->setEnabled(true);
    BitBtnAssistantFiltres->setEnabled(true);
}

// ---- Size fields ---------------------------------------------------------------

void TBatchForm::widthEdited()
{
    if (CheckBoxEchantillonner->isChecked() || !CheckBoxWithRatio->isChecked())
        return;
    bool ok = false;
    const double ratio = EditRatio->text().toDouble(&ok);
    // With a ratio of 1.5, a width of 600 gives a height of 400. A ratio that is unreadable, zero
    // or negative changes nothing. setValue() does not emit editingFinished(), so the two size
    // handlers do not call each other.
    if (ok && ratio > 0)
        CDKNumberEditHauteur->setValue(int(std::nearbyint(CDKNumberEditLargeur->value() / ratio)));
}

void TBatchForm::heightEdited()
{
    if (!CheckBoxWithRatio->isChecked())
        return;
    bool ok = false;
    const double ratio = EditRatio->text().toDouble(&ok);
    // The reverse of widthEdited(): with a ratio of 1.5, a height of 300 gives a width of 450.
    if (ok && ratio > 0)
        CDKNumberEditLargeur->setValue(int(std::nearbyint(CDKNumberEditHauteur->value() * ratio)));
}

// ---- The run -------------------------------------------------------------------

Batch::Settings TBatchForm::settings() const
{
    // Reads the widgets into a plain value. The engine works from this copy on its own threads and
    // never touches a widget.
    Batch::Settings s;
    s.targetFolder = stripTrailingSlash(DirectoryEditSelect->text().trimmed());
    // The extension stays empty, meaning the source's own, when the box is ticked and also when it
    // was unticked without choosing a format; checkedId() is then -1 and must not be used as an
    // index.
    if (!CheckBoxFormat->isChecked() && RadioGroupFormat->checkedId() >= 0)
        s.targetExtension = Batch::targetFormats().at(RadioGroupFormat->checkedId()).extension;
    for (int i = 0; i < ListBoxFilters->count(); ++i)
        s.recipe.append(ListBoxFilters->item(i)->text());
    // checkedId() is -1 when no size is chosen, the same value that stands for no resampling in
    // Settings.
    if (!CheckBoxEchantillonner->isChecked())
        s.sizeItem = RadioGroupSize->checkedId();
    s.width = CDKNumberEditLargeur->value();
    s.height = CDKNumberEditHauteur->value();
    s.keepRatio = CheckBoxWithRatio->isChecked();
    if (!CheckBoxColors->isChecked()) {
        using PictureTools::NamedPalette;
        // Starts at 24 bits per pixel, which is why BC24RB needs no branch of its own below.
        Batch::DepthChoice depth;
        depth.dithering = DitheringCB->isChecked();
        depth.rgbWeighting = RGBWeightingCB->isChecked();
        if (BC1RB->isChecked()) {
            depth.bitsPerPixel = 1;
            depth.optimized = BC1OptimizedRB->isChecked();
        } else if (BC4RB->isChecked()) {
            depth.bitsPerPixel = 4;
            depth.optimized = BC4OptimizedRB->isChecked();
            depth.coloursText = BC4ColorsEdit->text();
            // The first checked button wins and pSys16 is what remains. With an optimised palette
            // the chain ends there too, but the optimized flag then decides.
            depth.palette = BC4Gray4RB->isChecked() ? NamedPalette::pGray4
                : BC4GraySys4RB->isChecked()        ? NamedPalette::pSysGray4
                : BC4Gray16RB->isChecked()          ? NamedPalette::pGray16
                                                    : NamedPalette::pSys16;
        } else if (BC8RB->isChecked()) {
            depth.bitsPerPixel = 8;
            depth.optimized = BC8OptimizedRB->isChecked();
            depth.coloursText = BC8ColorsEdit->text();
            depth.withSystemColours = BC8OptimizedIncludeSys16CB->isChecked();
            // Built like the 4-bit chain, with pSpecial252 as the remaining case.
            depth.palette = BC8Gray236RB->isChecked() ? NamedPalette::pGray236
                : BC8Gray256RB->isChecked()           ? NamedPalette::pGray256
                : BC8Special125RB->isChecked()        ? NamedPalette::pSpecial125
                : BC8Special216RB->isChecked()        ? NamedPalette::pSpecial216
                                                      : NamedPalette::pSpecial252;
        }
        s.depth = depth;
    }
    return s;
}

void TBatchForm::setRunning(bool running)
{
    // Set before the widgets change, so that a slot set off by hiding or disabling them already
    // sees the new state.
    m_running = running;
    PageControl1->setVisible(!running);
    PanelTop->setVisible(!running);
    BitBtnCancelConversion->setEnabled(running);
    BitBtnGo->setEnabled(!running);
    BitBtnQuitter->setEnabled(!running);
    if (running) {
        // Qt keeps override cursors on a stack, so each call with true needs exactly one with
        // false, or the wait cursor stays.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
        StatusBar1->clearMessage();
        PanelImage->hide();
        PanelInprocess->hide();
        PanelInprocess->clear();
    }
}

void TBatchForm::BitBtnGoClick()
{
    // The local event loop below lets this slot be entered again while a run is going on; a second
    // run would share m_cancel and the display with the first.
    if (m_running)
        return;
    const auto error = [this](Message key) {
        messageBox(QMessageBox::Critical, messageText(key) + QStringLiteral(" !"),
                   QMessageBox::Ok | QMessageBox::Cancel);
    };
    if (FilesToConvert.isEmpty())
        return error(Message::NoFileSelected);
    if (DirectoryEditSelect->text().trimmed().isEmpty())
        return error(Message::NoTargetDirectory);
    const Batch::Settings s = settings();
    if (CheckBoxFormat->isChecked() && CheckBoxColors->isChecked() && CheckBoxEchantillonner->isChecked()
        && ListBoxFilters->count() == 0)
        return error(Message::NoAction);
    // Every source folder counts, also when the files come from a selection spanning folders.
    if (Batch::targetHoldsSources(s.targetFolder, FilesToConvert)) {
        const QString text = messageText(Message::Caution) + QStringLiteral(" !\r\n")
            + messageText(Message::SameSourceAndTarget) + QStringLiteral("\r\n")
            + messageText(Message::FilesWillBeReplaced) + QStringLiteral("\r\n") + messageText(Message::Continue)
            + QStringLiteral(" ?");
        // Only Yes goes on; any other answer leaves before anything has been changed.
        if (messageBox(QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes)
            return;
    }

    setRunning(true);
    // Reset before the worker starts, since the engine would otherwise see a cancel left over from
    // earlier and abandon the files.
    m_cancel = false;
    Batch::Engine engine(s);
    // The worker reads this copy, so FilesToConvert is not shared between two threads.
    const QStringList files = FilesToConvert;
    engine.setProgress([this](const Batch::FileResult &result, int, int entries) {
        // Called on the run's thread: the window hears of it through its event queue.
        QMetaObject::invokeMethod(
            this,
            [this, result, entries] {
                // The result was captured by value because this runs later, on the window's
                // thread. Skipped files change nothing on display, but fileDone still hears of
                // them.
                if (result.status != Batch::FileResult::Status::Skipped) {
                    LabelIMageName->setText(QFileInfo(result.source).fileName());
                    PanelInprocess->setText(result.source);
                    PanelInprocess->show();
                    StatusBar1->showMessage(Batch::progressPrefix(result.count, entries) + u' '
                                            + messageText(Message::WritingFile) + QStringLiteral("..."));
                    if (result.status == Batch::FileResult::Status::Converted) {
                        // The preview is read back from the file just written, so it shows the
                        // result with its new size, depth and format. A target that cannot be read
                        // leaves the earlier preview in place.
                        Imaging::Picture written;
                        if (written.load(result.target)) {
                            showPreview(PictureTools::Bitmap::fromPicture(written));
                            PanelImage->show();
                        }
                    }
                }
                if (fileDone)
                    fileDone(result);
            },
            Qt::QueuedConnection);
    });
    // The report and the loop live on this stack and the worker uses both by reference, so the
    // function must not return before worker->wait() has.
    Batch::Report report;
    QEventLoop loop;
    QThread *worker = QThread::create([&] {
        report = engine.run(files, &m_cancel);
        // Queued on purpose: if the run ends before loop.exec() has begun, the posted call waits
        // for the loop. A direct quit() at that moment would be lost and the window would wait
        // without end.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    worker->start();
    loop.exec();
    // The loop can end shortly before the thread does, and a QThread must not be deleted while it
    // is running. After this the report is complete and may be read here.
    worker->wait();
    delete worker;
    // The progress of the last files is still queued.
    QCoreApplication::sendPostedEvents(this);
    runFinished(report);
}

void TBatchForm::runFinished(const Batch::Report &report)
{
    // Searches backwards for the last picture that was read. The test on the height also protects
    // the division.
    for (auto it = report.results.crbegin(); it != report.results.crend(); ++it) {
        if (it->sourceSize.isValid() && it->sourceSize.height() > 0) {
            EditRatio->setText(QString::number(double(it->sourceSize.width()) / it->sourceSize.height(), 'g', 15));
            if (it->widthField > 0) {
                CDKNumberEditLargeur->setValue(it->widthField);
                CDKNumberEditHauteur->setValue(it->heightField);
            }
            break;
        }
    }
    messageBox(QMessageBox::Information, messageText(Message::EndConversion) + QStringLiteral(" !"), QMessageBox::Ok);
    // A run that was cancelled without a failed file shows only the closing message.
    if (report.failed() > 0)
        showReport(report.reportLines());
    m_cancel = false;
    // Comes last, so that closing the window and starting another run are still refused while the
    // message and the report are open.
    setRunning(false);
}

void TBatchForm::BitBtnCancelConversionClick()
{
    if (!m_running)
        return;
    // The engine goes on converting while the question is open; only a Yes has an effect on it.
    if (messageBox(QMessageBox::Question, messageText(Message::CancelConversion) + QStringLiteral(" ?"),
                   QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // This only asks for the end. The engine tests the flag between its steps, and the run
    // finishes in the usual way through the loop in BitBtnGoClick().
    m_cancel = true;
    // One confirmed cancel is enough: the disabled button also keeps a further Escape from asking
    // again.
    BitBtnCancelConversion->setEnabled(false);
    BitBtnGo->setEnabled(true);
    BitBtnQuitter->setEnabled(true);
}

void TBatchForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape cancels a run, and never closes the window under it.
        if (BitBtnCancelConversion->isEnabled())
            BitBtnCancelConversionClick();
        // QDialog closes itself on Escape, so the key must not reach it during a run. Without a
        // run it is passed on and closes the window as usual.
        if (m_running)
            return;
    }
    QDialog::keyPressEvent(event);
}

void TBatchForm::closeEvent(QCloseEvent *event)
{
    // Covers closing by the title bar or the system. The worker's progress calls and the waiting
    // loop both use this window, so the request is ignored until the run is over.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
