// The editor window's construction: commands, menus, toolbars, the drawing
// tool window, the status bar, settings, closing and the modal run.

#include "editor/widgets/calbrunmainform.h"

#include "editor/calbrunmessages.h"
#include "editor/widgets/editoracquisition.h"
#include "editor/widgets/editoricons.h"
#include "editor/widgets/pictureview.h"
#include "picturetools/widgets/colorbutton.h"
#include "picturetools/widgets/smalldialogs.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Calbrun
{

namespace
{

// Dynamic property in which an action keeps its untranslated text. retranslate reads it back, so
// the language can change any number of times without losing the source.
constexpr const char *sourceTextProperty = "calbrunSourceText";
// Longest list addRecentFile leaves behind; the entries at the end, the oldest, are dropped first.
constexpr int maxRecentFiles = 8;

// The context must equal the one in the QT_TRANSLATE_NOOP marks of this file, otherwise the lookup
// finds nothing and returns the source text.
QString translated(const char *text)
{
    return QCoreApplication::translate("TCalbrunMainForm", text);
}

// The open and save dialogs' filter: the picture types first, then one entry a type.
QString fileFilter(bool save)
{
    // Extension and label of each single entry; the first row becomes "BMP - Bitmap (*.bmp)". A
    // new type also has to be added to the combined entry below, which is written out by hand.
    static const char *const types[][2] = {
        {"bmp", "BMP - Bitmap"},
        {"dib", "DIB - Bitmap"},
        {"jif", "JIF - JPEG (JFIF compliant)"},
        {"jpeg", "JPEG - JPEG (JFIF compliant)"},
        {"jpg", "JPG - JPEG (JFIF compliant)"},
        {"pbm", "PBM - Portable Bitmap"},
        {"pcx", "PCX - Paintbrush"},
        {"pgm", "PGM - Portable Graymap"},
        {"png", "PNG - Portable Network Graphics"},
        {"ppm", "PPM - Portable Pixelmap"},
    };
    // The combined entry stands first because a Qt file dialog starts on the first filter when
    // none is chosen.
    QStringList entries{
        QStringLiteral("Images (*.bmp *.dib *.jif *.jpeg *.jpg *.pbm *.pcx *.pgm *.png *.ppm *.gif *.tif *.tiff)")};
    for (const auto &type : types)
        entries.append(QStringLiteral("%1 (*.%2)").arg(QLatin1String(type[1]), QLatin1String(type[0])));
    // Only opening offers all files; a save dialog lists picture types alone.
    if (!save)
        entries.append(translated(QT_TRANSLATE_NOOP("TCalbrunMainForm", "Tous fichiers")) + QStringLiteral(" (*)"));
    // QFileDialog expects its filters separated by two semicolons.
    return entries.join(QStringLiteral(";;"));
}

} // namespace

// Sets up the dialog callables first, then the view, then the commands and the bars that show
// them, and last the saved settings and the states that depend on the document.
TCalbrunMainForm::TCalbrunMainForm(const ProgramPaths &paths, QWidget *parent) : QMainWindow(parent), m_paths(paths)
{
    setObjectName(QStringLiteral("CalbrunMainForm"));
    // Closing hides the form but must not destroy it: execModal still reads its members after the
    // window has been closed, and the destructor saves the settings.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setGeometry(0, 0, 640, 480);

    // The dialogs are callable members, and the modal Qt dialogs assigned from here on are their
    // defaults. The code that asks a question calls the member, so replacing one changes it for
    // all its callers.
    showMessage = [this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, QStringLiteral("Calbrun"), text, buttons, this);
        // exec() returns the pressed standard button as an int; callers such as closeEvent compare
        // the result with Yes.
        return QMessageBox::StandardButton(box.exec());
    };
    runDialog = [](QDialog &dialog) { return dialog.exec(); };
    // A cancelled file dialog gives an empty string, so callers need no separate flag for it.
    chooseFile = [this](bool save, const QString &caption, const QString &start) {
        return save ? QFileDialog::getSaveFileName(this, caption, start, fileFilter(true))
                    : QFileDialog::getOpenFileName(this, caption, start, fileFilter(false));
    };
    // An empty optional means Cancel, while an empty string means that OK was pressed with nothing
    // typed.
    askText = [this](const QString &title, const QString &prompt, const QString &start) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, start, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };
    chooseColour = [this](const QColor &start) -> std::optional<QColor> {
        const QColor colour = QColorDialog::getColor(start, this);
        // QColorDialog reports Cancel as an invalid colour, which is turned into an empty optional
        // here.
        if (!colour.isValid())
            return std::nullopt;
        return colour;
    };
    // On Cancel QFontDialog hands back the start font, so only the ok flag can tell a cancelled
    // dialog from an unchanged choice.
    chooseFont = [this](const QFont &start) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, start, this);
        if (!ok)
            return std::nullopt;
        return font;
    };
    runPrintDialog = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PGImage1 = new PictureView(central);
    PGImage1->setDocument(&m_document);
    PGImage1->setZoom(1.0);
    PGImage1->setStretchMode(TStretchMode::sNone);
    layout->addWidget(PGImage1, 1);
    // The OK and Cancel row lies under the view and stays hidden until setModalMode shows it. Both
    // buttons end in finishModal, which sets the result that execModal returns.
    PanelModalDialog = new QWidget(central);
    PanelModalDialog->setObjectName(QStringLiteral("PanelModalDialog"));
    auto *modalButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, PanelModalDialog);
    modalButtons->setObjectName(QStringLiteral("ModalButtons"));
    auto *modalLayout = new QHBoxLayout(PanelModalDialog);
    modalLayout->addStretch();
    modalLayout->addWidget(modalButtons);
    PanelModalDialog->hide();
    layout->addWidget(PanelModalDialog);
    connect(modalButtons, &QDialogButtonBox::accepted, this, [this] { finishModal(true); });
    connect(modalButtons, &QDialogButtonBox::rejected, this, [this] { finishModal(false); });
    setCentralWidget(central);

    // The status line shows the selection's position and size, and commands such as Crop1 depend
    // on there being one, so both are brought up to date after each edit.
    connect(PGImage1, &PictureView::selectionEdited, this, [this] {
        UpdateStatusbarPanelInfoImage();
        EnableMenuItemButtons();
    });
    connect(PGImage1, &PictureView::pictureMousePressed, this, &TCalbrunMainForm::pictureMousePressed);
    connect(PGImage1, &PictureView::pictureMouseMoved, this, &TCalbrunMainForm::pictureMouseMoved);
    connect(PGImage1, &PictureView::pictureMouseReleased, this, &TCalbrunMainForm::pictureMouseReleased);
    connect(PGImage1, &PictureView::filesDropped, this, &TCalbrunMainForm::FileDrop1Drop);
    // While a drag is going on, the unfinished shape is drawn through the view's overlay hook.
    // Once m_dragging is off, the hook draws nothing.
    PGImage1->overlay = [this](QPainter &painter) {
        if (m_dragging)
            DrawShape(painter, currentShape(), m_moved);
    };

    // The order matters: the toolbars look up commands made by createMenus, the status bar
    // connects the actions registered so far, and retranslate uses the toolbars and the tool
    // window. loadSettings comes after them because restoreState only finds bars that already
    // exist.
    createMenus();
    createToolbars();
    createToolWindow();
    createStatusBar();
    installAcquisition(*this);
    retranslate();
    loadSettings();
    EnableMenuItemButtons();
    UpdateStatusbarPanelInfoImage();
}

TCalbrunMainForm::~TCalbrunMainForm()
{
    // Stores the window and toolbar layout as it is at the end of the form's life, while its
    // toolbars and dock still exist.
    saveSettings();
}

QString TCalbrunMainForm::message(const char *key) const
{
    return CalbrunMessages::text(QLatin1String(key));
}

// Creates an action and registers it in m_actions under its name, which the toolbars and
// EnableMenuItemButtons use to find it. No caption is set here: the source text goes into a
// property and retranslate fills in the visible text. With a null slot the caller has to connect
// the action itself.
QAction *TCalbrunMainForm::addCommand(const QString &name, const char *text, bool needsPicture,
                                      void (TCalbrunMainForm::*slot)(), const QKeySequence &key)
{
    auto *action = new QAction(this);
    action->setObjectName(name);
    action->setProperty(sourceTextProperty, QByteArray(text));
    if (!key.isEmpty())
        action->setShortcut(key);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    m_actions.insert(name, action);
    // Actions in this list are switched on and off together by EnableMenuItemButtons, according to
    // whether the document has a picture.
    if (needsPicture)
        m_needPicture.append(action);
    return action;
}

// Builds the menu bar and registers nearly all commands, including those that only the toolbars
// show. Handlers without arguments go straight into addCommand; those that need a value, such as a
// filter or a zoom factor, are connected to lambdas.
void TCalbrunMainForm::createMenus()
{
    using F = TCalbrunMainForm;
    // Without a parent the menu goes on the menu bar. Its title stays empty until retranslate
    // reads the source text from the menu's action, and m_menus keeps the menu for later lookup by
    // name.
    auto menu = [this](QMenu *parentMenu, const QString &name, const char *text) {
        QMenu *m = parentMenu ? parentMenu->addMenu(QString()) : menuBar()->addMenu(QString());
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        m->menuAction()->setProperty(sourceTextProperty, QByteArray(text));
        m_menus.insert(name, m);
        return m;
    };
    // A caption inside a menu is a disabled action. It is not registered in m_actions, so the
    // state updates never enable it, but retranslate still reaches it as a child of the form.
    auto label = [this](QMenu *m, const char *text) {
        QAction *action = m->addAction(QString());
        action->setProperty(sourceTextProperty, QByteArray(text));
        action->setEnabled(false);
    };

    QMenu *file = menu(nullptr, QStringLiteral("File1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Fichier"));
    file->addAction(addCommand("Open1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Ouvrir..."), false, &F::Open1Click,
                               QKeySequence::Open));
    file->addAction(addCommand("Nouveau1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Nouveau"), false, &F::Nouveau1Click,
                               QKeySequence::New));
    file->addAction(addCommand("Traitementparlot1",
                               QT_TRANSLATE_NOOP("TCalbrunMainForm", "Batch, Traitement par lots..."), false,
                               &F::Traitementparlot1Click));
    // Left empty here; updateRecentMenu looks it up by this name and fills it with the recent
    // files.
    menu(file, QStringLiteral("Reouvrir1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Réouvrir"));
    file->addSeparator();
    file->addAction(addCommand("Save1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Sauver..."), true, &F::Save1Click,
                               QKeySequence::Save));
    file->addAction(addCommand("Sauversous1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Sauver sous..."), true,
                               &F::Sauversous1Click, QKeySequence::SaveAs));
    file->addSeparator();
    file->addAction(addCommand("OptionsLectureSauvegardeImages1",
                               QT_TRANSLATE_NOOP("TCalbrunMainForm", "Options Lecture / Ecriture Images"), false,
                               &F::OptionsLectureSauvegardeImages1Click));
    file->addSeparator();
    file->addAction(addCommand("Slectionnerlasource1",
                               QT_TRANSLATE_NOOP("TCalbrunMainForm", "Sélectionner la source..."), false,
                               &F::Slectionnerlasource1Click));
    file->addAction(addCommand("AcquisitionScanner1",
                               QT_TRANSLATE_NOOP("TCalbrunMainForm", "Acquisition...(Scanner...)"), false,
                               &F::AcquisitionScanner1Click));
    file->addSeparator();
    file->addAction(addCommand("Imprimer1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Im&primer"), true,
                               &F::Imprimer1Click, QKeySequence::Print));
    // The language names carry no source text, so retranslate skips them and each stays written in
    // its own language.
    QMenu *language = menu(file, QStringLiteral("Language1"), "&Language");
    for (const bool english : {false, true}) {
        QAction *action = language->addAction(english ? QStringLiteral("English") : QStringLiteral("Français"));
        action->setObjectName(english ? QStringLiteral("LanguageEnglish") : QStringLiteral("LanguageFrench"));
        // languageChosen is tested at the click and not when connecting, so it may be set at any
        // time after construction; without it the entry does nothing.
        connect(action, &QAction::triggered, this, [this, english] {
            if (languageChosen)
                languageChosen(english);
        });
    }
    file->addSeparator();
    file->addAction(addCommand("Quitter1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Quitter"), false, &F::Quitter1Click,
                               QKeySequence(Qt::CTRL | Qt::Key_Q)));

    QMenu *edit = menu(nullptr, QStringLiteral("Edit1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Editer"));
    edit->addAction(addCommand("Dfaire1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Défaire"), true, &F::Dfaire1Click,
                               QKeySequence(Qt::CTRL | Qt::Key_Z)));
    edit->addAction(addCommand("Refaire1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Refaire"), true, &F::Refaire1Click,
                               QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z)));
    edit->addSeparator();
    // addCommand takes a single key sequence, so commands with two are given theirs afterwards.
    QAction *copy = addCommand("Copy1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Copier"), true, &F::Copy1Click);
    copy->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_C)});
    edit->addAction(copy);
    edit->addAction(addCommand("Coller2", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Coller (Remplace l'image actuelle)"),
                               false, &F::Coller2Click, QKeySequence(Qt::CTRL | Qt::Key_V)));
    QMenu *pasteIn = menu(edit, QStringLiteral("Collerdansuneslection1"),
                          QT_TRANSLATE_NOOP("TCalbrunMainForm", "Coller dans une sélection"));
    pasteIn->addAction(addCommand("PasteInselection", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Positionner la sélection"),
                                  false, &F::PasteInselectionClick, QKeySequence(Qt::SHIFT | Qt::Key_Insert)));
    // Qt treats Return and the keypad's Enter as different keys, so both are listed.
    // EnableMenuItemButtons enables the command only while there is a pasted picture to attach.
    QAction *attach = addCommand("AttachSelection1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Coller dans la sélection"),
                                 false, &F::AttachSelection1Click);
    attach->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    pasteIn->addAction(attach);
    edit->addSeparator();
    edit->addAction(addCommand("Slectionnerlimageentire1",
                               QT_TRANSLATE_NOOP("TCalbrunMainForm", "Sélectionner l'image entière"), true,
                               &F::Slectionnerlimageentire1Click, QKeySequence::SelectAll));
    edit->addAction(addCommand("Creruneslection1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Créer une sélection..."),
                               true, &F::Creruneslection1Click));
    edit->addAction(addCommand("CancelSelection1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Annuler Sélection"), true,
                               &F::CancelSelection1Click, QKeySequence(Qt::Key_Escape)));

    QMenu *image = menu(nullptr, QStringLiteral("Image1"), "&Image");
    // Disabling the menu's own action greys out the whole menu. Its commands are in the list as
    // well, because their shortcuts and toolbar buttons work without the menu.
    m_needPicture.append(image->menuAction());
    // One row of the Image menu; a row with a null name stands for a separator.
    struct Item {
        const char *name;
        const char *text;
        void (F::*slot)();
    };
    const Item imageItems[] = {
        {"Changecolorresolution1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Résolution Couleurs..."),
         &F::Changecolorresolution1Click},
        {"Redimensionner1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Réechantilloner l'image"), &F::Redimensionner1Click},
        {"Redimensionnerlimage1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Redimensionner l'image"),
         &F::Redimensionnerlimage1Click},
        {"Crop1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Crop (Conserve l'intérieur de la sélection)"), &F::Crop1Click},
        {nullptr, nullptr, nullptr},
        {"Bordures1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Ajouter une Bordure à  l'image..."), &F::Bordures1Click},
        {"Fusionnerdeuximages", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Fusionner deux images"),
         &F::FusionnerdeuximagesClick},
        {"Incrustationdimage1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Incrustation d'image"),
         &F::Incrustationdimage1Click},
        {nullptr, nullptr, nullptr},
        {"Rotation1", "Rotation...", &F::Rotation1Click},
        {"Retournementhorizontal1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Retournement horizontal"),
         &F::Retournementhorizontal1Click},
        {"Retournementvertical1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Retournement vertical"),
         &F::Retournementvertical1Click},
        {nullptr, nullptr, nullptr},
        {"InformationsImage11", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Informations Image"),
         &F::InformationsImage11Click},
        {nullptr, nullptr, nullptr},
        {"ImageCentredanslecadre1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Image Centrée dans le cadre"),
         &F::ImageCentredanslecadre1Click},
        {"Couleurducadre1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Couleur du cadre"), &F::Couleurducadre1Click},
    };
    for (const Item &item : imageItems) {
        // The null test must come before addCommand, which would otherwise register an action
        // without a name.
        if (!item.name)
            image->addSeparator();
        else
            image->addAction(addCommand(QLatin1String(item.name), item.text, true, item.slot));
    }
    // Checkable and checked from the start, in line with ViewMapping, whose centred member starts
    // as true.
    command("ImageCentredanslecadre1")->setCheckable(true);
    command("ImageCentredanslecadre1")->setChecked(true);

    QMenu *filters = menu(nullptr, QStringLiteral("Filter1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "Fi&ltres"));
    m_needPicture.append(filters->menuAction());
    filters->addAction(addCommand("AssistantFiltres1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Assistant Filtres..."),
                                  true, &F::AssistantFiltres1Click));
    filters->addSeparator();
    // As Item, but with a filter id in place of a handler. In separator rows the id is only there
    // to fill the field and is never read.
    struct FilterItem {
        const char *name;
        const char *text;
        PackFilterId id;
    };
    const FilterItem filterItems[] = {
        {"RGB1", "&RGB...", PackFilterId::RGB},
        {"CMY1", "&CMY...", PackFilterId::CMY},
        {"YCbCr1", "&YCbCr...", PackFilterId::YCbCr},
        {"HLS1", "&HLS...", PackFilterId::HLS},
        {"HSV1", "HS&V...", PackFilterId::HSV},
        {nullptr, nullptr, PackFilterId::RGB},
        {"BCG1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Brillance Contraste, Gamma..."), PackFilterId::BCG},
        {"Grayscale1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Nuancé de &gris..."), PackFilterId::Grayscale},
        {"Negative1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Négatif..."), PackFilterId::Negative},
        {nullptr, nullptr, PackFilterId::RGB},
        {"Detail1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Accentuer &Détails..."), PackFilterId::Detail},
        {"Sharpen1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Ajouter du bruit..."), PackFilterId::Sharpen},
        {"Smooth1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Adouc&ir..."), PackFilterId::Smooth},
        {"Blur1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Flou..."), PackFilterId::Blur},
    };
    for (const FilterItem &item : filterItems) {
        if (!item.name) {
            filters->addSeparator();
            continue;
        }
        // A slot passed to addCommand takes no argument and could not tell which filter was
        // chosen. The null slot leaves room for a lambda that holds the id.
        QAction *action = addCommand(QLatin1String(item.name), item.text, true, nullptr);
        // Captured by value: the table is local and gone by the time the menu is used.
        const PackFilterId id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { packFilterClick(id); });
        filters->addAction(action);
    }

    QMenu *effects = menu(nullptr, QStringLiteral("Effets1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "Effet&s"));
    m_needPicture.append(effects->menuAction());
    // Contour and Convolution are pack filters too and take the same packFilterClick route as the
    // Filters menu; the other effects have handlers of their own.
    QAction *contour = addCommand("Contour1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Con&tours..."), true, nullptr);
    connect(contour, &QAction::triggered, this, [this] { packFilterClick(PackFilterId::Contour); });
    effects->addAction(contour);
    effects->addAction(addCommand("Emboss1", "Emboss", true, &F::Emboss1Click));
    effects->addAction(addCommand("Random1", "Random", true, &F::Random1Click));
    effects->addAction(addCommand("DecreaseConstrast", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Réduction contraste"),
                                  true, &F::DecreaseConstrastClick));
    effects->addAction(
        addCommand("SineLocation", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Ondes"), true, &F::SineLocationClick));
    effects->addAction(
        addCommand("SineIntensity", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Tamis"), true, &F::SineIntensityClick));
    effects->addAction(addCommand("Stripe", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Lignes"), true, &F::StripeClick));
    QAction *convolution = addCommand("Convolution", "Convolution", true, nullptr);
    connect(convolution, &QAction::triggered, this, [this] { packFilterClick(PackFilterId::Convolution3x3); });
    effects->addAction(convolution);

    QMenu *view = menu(nullptr, QStringLiteral("Voir1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "&Affichage"));
    m_needPicture.append(view->menuAction());
    QMenu *quality
        = menu(view, QStringLiteral("ZoomNormal1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "Zoom... (Qualité du zoom)"));
    // An action group is exclusive by default, so checking one quality unchecks the others.
    m_qualityGroup = new QActionGroup(this);
    const std::pair<const char *, const char *> qualities[] = {
        {"smFast1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Rapide")},
        {"smMedium1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Moyen")},
        {"smPrecise1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Précis")},
    };
    // The index is cast to StretchQuality below, so the rows must stay in the order of that enum's
    // values. The first row starts checked.
    for (int i = 0; i < 3; ++i) {
        QAction *action = addCommand(QLatin1String(qualities[i].first), qualities[i].second, false, nullptr);
        action->setCheckable(true);
        action->setChecked(i == 0);
        m_qualityGroup->addAction(action);
        quality->addAction(action);
        // The status line names the stretch quality, so it has to be rebuilt after the change.
        connect(action, &QAction::triggered, this, [this, i] {
            ZoomNormal1Click();
            PGImage1->setStretchQuality(PictureTools::StretchQuality(i));
            UpdateStatusbarPanelInfoImage();
        });
    }
    view->addAction(addCommand("VueNormale111", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Vue Normale 1:1"), true,
                               &F::VueNormale111Click, QKeySequence(Qt::Key_F8)));
    // In this method zoomIn and zoomOut are submenus and hide the namespace's functions of the
    // same names.
    QMenu *zoomIn = menu(view, QStringLiteral("sZoomKAR1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "Zoom avant"));
    QMenu *zoomOut = menu(view, QStringLiteral("ZoomArrire1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "Zoom arrière"));
    // Makes z1 to z16 for enlarging and zo1 to zo16 for reducing: z4 sets a factor of 4, zo4 one
    // of 0.25. Their captions are numbers, so they get no source text and retranslate leaves them
    // alone. They are not in m_needPicture themselves; the View menu above them is.
    for (int n = 1; n <= 16; ++n) {
        QAction *in = zoomIn->addAction(QStringLiteral("%1 : 1").arg(n));
        in->setObjectName(QStringLiteral("z%1").arg(n));
        m_actions.insert(in->objectName(), in);
        connect(in, &QAction::triggered, this, [this, n] {
            ZoomNormal1Click();
            setZoomFactor(n);
        });
        QAction *out = zoomOut->addAction(QStringLiteral("1 : %1").arg(n));
        out->setObjectName(QStringLiteral("zo%1").arg(n));
        m_actions.insert(out->objectName(), out);
        connect(out, &QAction::triggered, this, [this, n] {
            ZoomNormal1Click();
            // The 1.0 forces a floating point division; 1 / n in integers would be 0 from n = 2
            // on.
            setZoomFactor(1.0 / n);
        });
    }
    view->addAction(addCommand("ZoomFactor1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Saisir un &facteur Zoom..."), true,
                               &F::ZoomFactor1Click));
    view->addSeparator();
    label(view, QT_TRANSLATE_NOOP("TCalbrunMainForm", "Ajustements de l'image au cadre"));
    // The ways of fitting exclude one another, and none of them is checked but the one matching
    // TStretchMode::sNone at the start.
    m_fitGroup = new QActionGroup(this);
    const std::tuple<const char *, const char *, TStretchMode> fits[] = {
        {"sNeverKAR1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Aucun Ajustement"), TStretchMode::sNone},
        {"sAlways1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Ajuster au cadre"), TStretchMode::sAlways},
        {"sAlwaysKAR1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Ajuster au cadre avec proportions"),
         TStretchMode::sAlwaysKAR},
        {"sShrink1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Réduire"), TStretchMode::sShrink},
        {"sShrinkKAR1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Reduire avec proportions"), TStretchMode::sShrinkKAR},
        {"sEnlarge1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Agrandir sans proportions"), TStretchMode::sEnlarge},
        {"sEnlargeKAR1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Agrandir avec proportions"), TStretchMode::sEnlargeKAR},
    };
    for (const auto &[name, text, mode] : fits) {
        QAction *action = addCommand(QLatin1String(name), text, false, nullptr);
        action->setCheckable(true);
        action->setChecked(mode == TStretchMode::sNone);
        m_fitGroup->addAction(action);
        view->addAction(action);
        // A lambda cannot capture a structured binding before C++20, so the mode is copied into a
        // plain variable first.
        const TStretchMode chosen = mode;
        connect(action, &QAction::triggered, this, [this, chosen] { setFitMode(chosen); });
    }
    view->addSeparator();
    QAction *full = addCommand("PleinEcran1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Vue Plein Ecran"), true,
                               &F::PleinEcran1Click, QKeySequence(Qt::Key_F7));
    full->setCheckable(true);
    view->addAction(full);

    QMenu *capture = menu(nullptr, QStringLiteral("Capture1"), "&Capture");
    // The capture commands stay available without a picture, since they do not work on the current
    // one.
    capture->addAction(addCommand("ScreenCapture", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Capturer l'écran"), false,
                                  &F::ScreenCaptureClick));
    capture->addAction(addCommand("WindowCapture",
                                  QT_TRANSLATE_NOOP("TCalbrunMainForm", "Capturer une fenêtre ou un contrôle Windows"),
                                  false, &F::WindowCaptureClick));
    capture->addSeparator();
    // The two disabled entries are there to be read as instructions on how to capture.
    label(capture, QT_TRANSLATE_NOOP("TCalbrunMainForm", "- Pour capturer, sélectionnez le type de capture "));
    label(capture,
          QT_TRANSLATE_NOOP("TCalbrunMainForm", "- Appuyez sur [ALT]+[F12] lorsque vous êtes prêt à capturer."));

    QMenu *tools = menu(nullptr, QStringLiteral("Outils1"), QT_TRANSLATE_NOOP("TCalbrunMainForm", "Outils"));
    label(tools, QT_TRANSLATE_NOOP("TCalbrunMainForm", "Barres d'outils"));
    // These entries are only created here. Their effect is connected in createToolbars and
    // createToolWindow, once the bars they show or hide exist.
    const std::pair<const char *, const char *> bars[] = {
        {"Outilsfichiers1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Outils fichiers")},
        {"Outisslectionetzoom1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Outis sélection et zoom")},
        {"Outilspeinture1", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Outils peinture")},
    };
    for (const auto &[name, text] : bars) {
        // The file toolbar can be shown without a picture, as it holds Open and New; the other two
        // bars need one.
        QAction *action = addCommand(QLatin1String(name), text, QLatin1String(name) != u"Outilsfichiers1", nullptr);
        action->setCheckable(true);
        tools->addAction(action);
    }
    QMenu *version = menu(nullptr, QStringLiteral("Version1"), "Version");
    version->addAction(addCommand("InfosVersion2", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Infos Version..."), false,
                                  &F::InfosVersion2Click));

    // Commands of the toolbars that have no menu twin.
    m_moveSelectGroup = new QActionGroup(this);
    QAction *move = addCommand("ToolbarButtonMove", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Déplacer l'image"), true,
                               &F::ToolbarButtonMoveClick);
    QAction *select = addCommand("ToolbarButtonSelect", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Outil sélection"), true,
                                 &F::ToolbarButtonSelectClick);
    // Moving the picture and selecting on it exclude each other; selecting is the tool at the
    // start.
    for (QAction *action : {move, select}) {
        action->setCheckable(true);
        m_moveSelectGroup->addAction(action);
    }
    select->setChecked(true);
    // An action answers its shortcut only once a widget holds it. These two are in no menu, so
    // their keys depend on createToolbars adding them to a toolbar.
    addCommand("ToolbarButtonZoomIn", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Zoom avant"), true,
               &F::ToolbarButtonZoomInClick, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    addCommand("ToolbarButtonZoomOut", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Zoom arrière"), true,
               &F::ToolbarButtonZoomOutClick, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QAction *toolWindow = addCommand("ToolWinButton", QT_TRANSLATE_NOOP("TCalbrunMainForm", "Outils peinture"), true,
                                     &F::ToolWinButtonClick);
    // EnableMenuItemButtons sets this check mark, and that of Outilspeinture1, from the visibility
    // of the tool window.
    toolWindow->setCheckable(true);
}

// Fills the two toolbars with actions that createMenus has already registered; a name used here
// must exist there.
void TCalbrunMainForm::createToolbars()
{
    // The menu entry and the button share one action, so enabling, checking and translating it
    // changes both. The button widget gets a name of its own, which may differ from the action's.
    auto button = [this](QToolBar *bar, const char *action, const char *buttonName, const char *icon) {
        QAction *a = command(QLatin1String(action));
        a->setIcon(editorIcon(QLatin1String(icon)));
        bar->addAction(a);
        if (QWidget *widget = bar->widgetForAction(a))
            widget->setObjectName(QLatin1String(buttonName));
    };
    ToolbarFile = addToolBar(QString());
    ToolbarFile->setObjectName(QStringLiteral("ToolbarFile"));
    button(ToolbarFile, "Open1", "OpenButton", "open");
    button(ToolbarFile, "Nouveau1", "NewButton", "new");
    button(ToolbarFile, "Save1", "SaveButton", "save");
    ToolbarFile->addSeparator();
    button(ToolbarFile, "Traitementparlot1", "ToolbarButton972", "batch");
    button(ToolbarFile, "Slectionnerlasource1", "ToolbarButton973", "source");
    button(ToolbarFile, "AcquisitionScanner1", "ToolbarButton971", "scan");
    ToolbarFile->addSeparator();
    button(ToolbarFile, "Quitter1", "ToolbarButton976", "quit");

    ToolbarSelectPalette = addToolBar(QString());
    ToolbarSelectPalette->setObjectName(QStringLiteral("ToolbarSelectPalette"));
    button(ToolbarSelectPalette, "Copy1", "CopyButton", "copy");
    button(ToolbarSelectPalette, "Coller2", "PasteButton", "paste");
    button(ToolbarSelectPalette, "Dfaire1", "UndoButton", "undo");
    button(ToolbarSelectPalette, "Refaire1", "RedoButton", "redo");
    ToolbarSelectPalette->addSeparator();
    button(ToolbarSelectPalette, "ToolbarButtonMove", "ToolbarButtonMove", "move");
    button(ToolbarSelectPalette, "ToolbarButtonSelect", "ToolbarButtonSelect", "select");
    button(ToolbarSelectPalette, "Creruneslection1", "ToolbarButtonCreateSelection", "createselection");
    ToolbarSelectPalette->addSeparator();
    button(ToolbarSelectPalette, "ToolbarButtonZoomIn", "ToolbarButtonZoomIn", "zoomin");
    button(ToolbarSelectPalette, "ToolbarButtonZoomOut", "ToolbarButtonZoomOut", "zoomout");
    button(ToolbarSelectPalette, "VueNormale111", "ToolbarButtonNormalView", "normal");
    button(ToolbarSelectPalette, "PleinEcran1", "ToolbarButtonPleinEcran", "fullscreen");
    ToolbarSelectPalette->addSeparator();
    button(ToolbarSelectPalette, "ToolWinButton", "ToolWinButton", "tools");
    button(ToolbarSelectPalette, "AssistantFiltres1", "ToolbarButton975", "assistant");

    // A double click on the selection tool opens the selection by numbers.
    if (QWidget *selectButton = ToolbarSelectPalette->findChild<QWidget *>(QStringLiteral("ToolbarButtonSelect")))
        selectButton->installEventFilter(this);

    // Connected to toggled, which also fires when code changes the check mark, so setChecked alone
    // is enough to show or hide a bar.
    connect(command("Outilsfichiers1"), &QAction::toggled, ToolbarFile, &QToolBar::setVisible);
    connect(command("Outisslectionetzoom1"), &QAction::toggled, ToolbarSelectPalette, &QToolBar::setVisible);
    // Checked only after the connections exist: the actions start unchecked, so this emits toggled
    // and makes the bars visible.
    command("Outilsfichiers1")->setChecked(true);
    command("Outisslectionetzoom1")->setChecked(true);
}

// Builds the dock window with the drawing tools, the pen width and the two colours. Its actions
// are registered in m_actions, so createStatusBar has to run after this method.
void TCalbrunMainForm::createToolWindow()
{
    ToolWindowPaint = new QDockWidget(this);
    ToolWindowPaint->setObjectName(QStringLiteral("ToolWindowPaint"));
    ToolWindowPaint->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                 | QDockWidget::DockWidgetFloatable);
    auto *panel = new QWidget(ToolWindowPaint);
    auto *grid = new QGridLayout(panel);
    m_toolGroup = new QActionGroup(this);
    // Button and action name, icon and tool. The order of the rows also fixes the place in the
    // grid.
    const std::tuple<const char *, const char *, DrawTool> tools[] = {
        {"MoveSpeedButton", "move", DrawTool::Move},
        {"LineSB", "line", DrawTool::Line},
        {"LinesSB", "lines", DrawTool::Lines},
        {"FillSB", "fill", DrawTool::Fill},
        {"TextSB", "text", DrawTool::Text},
        {"RectSB", "rect", DrawTool::Rect},
        {"RectFilledSB", "rectfilled", DrawTool::RectFilled},
        {"EllipseSB", "ellipse", DrawTool::Ellipse},
        {"EllipseFilledSB", "ellipsefilled", DrawTool::EllipseFilled},
    };
    int i = 0;
    for (const auto &[name, icon, tool] : tools) {
        // These actions carry no source text, so retranslate passes over them and they show only
        // their icons.
        auto *action = new QAction(editorIcon(QLatin1String(icon)), QString(), this);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        m_toolGroup->addAction(action);
        m_actions.insert(action->objectName(), action);
        auto *toolButton = new QToolButton(panel);
        toolButton->setObjectName(QLatin1String(name));
        toolButton->setDefaultAction(action);
        toolButton->setAutoRaise(true);
        // Three buttons to a row: the ellipse, index 7, lands in row 2, column 1. The nine tools
        // fill rows 0 to 2, which is why the pen width starts in row 3.
        grid->addWidget(toolButton, i / 3, i % 3);
        const DrawTool chosen = tool;
        // For the text tool chooseTextToDraw runs first, so the text has been asked for before the
        // tool becomes active.
        connect(action, &QAction::triggered, this, [this, chosen] {
            if (chosen == DrawTool::Text)
                chooseTextToDraw();
            setDrawTool(chosen);
        });
        ++i;
    }
    m_actions.value(QStringLiteral("MoveSpeedButton"))->setChecked(true);
    m_penWidth = new QSpinBox(panel);
    m_penWidth->setObjectName(QStringLiteral("SpinEditPenWidth"));
    // A width below 1 cannot be entered, so the drawing code gets at least one pixel from this
    // box.
    m_penWidth->setRange(1, 480);
    m_penWidth->setValue(1);
    m_penColour = new PictureTools::ColorButton(panel);
    m_penColour->setObjectName(QStringLiteral("PenColorButton"));
    m_penColour->setColor(Qt::black);
    m_fillColour = new PictureTools::ColorButton(panel);
    m_fillColour->setObjectName(QStringLiteral("FillColorButton"));
    m_fillColour->setColor(Qt::blue);
    grid->addWidget(m_penWidth, 3, 0, 1, 3);
    grid->addWidget(m_penColour, 4, 0, 1, 3);
    grid->addWidget(m_fillColour, 5, 0, 1, 3);
    panel->setLayout(grid);
    ToolWindowPaint->setWidget(panel);
    addDockWidget(Qt::RightDockWidgetArea, ToolWindowPaint);
    ToolWindowPaint->setFloating(true);
    // Places the window 110 pixels in from the form's right edge and 100 below its top, at 530,
    // 100 for the starting geometry. loadSettings runs later and may restore another place.
    ToolWindowPaint->move(x() + width() - 110, y() + 100);
    ToolWindowPaint->hide();
    // The signal also comes with false when the form is minimised. Without the isMinimized test,
    // minimising would count as closing the tool window and the tools would be gone after
    // restoring.
    connect(ToolWindowPaint, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible && !isMinimized())
            setToolWindowShown(false);
    });
    // Uses triggered, which only a user's choice emits. EnableMenuItemButtons sets this check mark
    // from code, and with toggled that would call setToolWindowShown again.
    connect(command("Outilspeinture1"), &QAction::triggered, this, [this](bool on) { setToolWindowShown(on); });
}

// Creates two panels: the first for hints and progress, the second, which takes the remaining
// width, for the picture information.
void TCalbrunMainForm::createStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_hintPanel = new QLabel(bar);
    m_hintPanel->setObjectName(QStringLiteral("StatusBar1Panel0"));
    m_hintPanel->setMinimumWidth(200);
    m_infoPanel = new QLabel(bar);
    m_infoPanel->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_infoPanel->setMinimumWidth(50);
    bar->addWidget(m_hintPanel);
    bar->addWidget(m_infoPanel, 1);
    setStatusBar(bar);
    // Covers only the actions registered by now, so it runs after the menus and the tool window
    // are made. The tip is read when the pointer arrives, so it follows a change of language; an
    // action without a tip clears the panel.
    for (QAction *action : std::as_const(m_actions))
        connect(action, &QAction::hovered, this, [this, action] { m_hintPanel->setText(action->statusTip()); });
}

// Sets the visible texts again from the stored source texts. It runs once during construction,
// which gives the menus their first captions, and again on each language change.
void TCalbrunMainForm::retranslate()
{
    auto texts = [](QAction *action) {
        const QByteArray source = action->property(sourceTextProperty).toByteArray();
        // Without a source text the action keeps what it has, as the language names and the zoom
        // factors do.
        if (source.isEmpty())
            return;
        const QString text = translated(source.constData());
        action->setText(text);
        QString plain = text;
        // The ampersand marks the access key in menus and would show up as a character in tips:
        // "&Ouvrir..." becomes "Ouvrir...".
        plain.remove(u'&');
        action->setToolTip(plain);
        action->setStatusTip(plain);
    };
    // Searches the whole tree of children, so it also finds the captions that only their menu
    // knows.
    for (QAction *action : findChildren<QAction *>())
        texts(action);
    for (QMenu *m : std::as_const(m_menus))
        texts(m->menuAction());
    ToolbarFile->setWindowTitle(translated(QT_TRANSLATE_NOOP("TCalbrunMainForm", "Outils fichiers")));
    ToolbarSelectPalette->setWindowTitle(translated(QT_TRANSLATE_NOOP("TCalbrunMainForm", "Outis sélection et zoom")));
    ToolWindowPaint->setWindowTitle(translated(QT_TRANSLATE_NOOP("TCalbrunMainForm", "Outils peinture")));
    // The default is filled in only when there is no text yet; one that is already set survives a
    // change of language.
    if (TextToDraw.isEmpty())
        TextToDraw = message("Text");
    setCaptionFile(m_document.CurrentFileName());
    // The status line contains translated words, so it has to be built again.
    UpdateStatusbarPanelInfoImage();
}

void TCalbrunMainForm::changeEvent(QEvent *event)
{
    // A language change may arrive before the toolbars exist, and retranslate would then use a
    // null pointer. In that case the event only goes on to the base class.
    if (event->type() == QEvent::LanguageChange && ToolbarFile)
        retranslate();
    QMainWindow::changeEvent(event);
}

// Below 8 bits a pixel the form refuses to run and false is returned, at exactly 8 it warns and
// carries on, and above that it says nothing.
bool TCalbrunMainForm::displayCheck()
{
    const QScreen *screen = this->screen();
    // Without a known screen a depth of 32 is assumed, so no message appears.
    const int depth = screen ? screen->depth() : 32;
    if (depth < 8) {
        showMessage(QMessageBox::Critical, message("Need4Bits") + QStringLiteral("..."), QMessageBox::Ok);
        return false;
    }
    if (depth == 8)
        showMessage(QMessageBox::Warning, message("Need8Bits"), QMessageBox::Ok);
    return true;
}

void TCalbrunMainForm::showEvent(QShowEvent *event)
{
    if (!m_displayChecked) {
        // Set before the check, because its message box runs an event loop in which the form could
        // be shown again; the question must not come twice.
        m_displayChecked = true;
        if (!displayCheck()) {
            // Queued, because quit() has no effect before the application's event loop runs, and
            // the first show may happen before that.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return;
        }
    }
    // Created at the first show and then kept; the form is its parent and deletes it.
    if (!m_selectionSize) {
        m_selectionSize = new PictureTools::TSelectionSizeForm(this);
        m_selectionSize->setObjectName(QStringLiteral("SelectionSizeForm"));
    }
    // The drawing tools need a picture, so their window is closed when the form appears without
    // one.
    if (!m_document.hasPicture())
        setToolWindowShown(false);
    TextToDraw = message("Text");
    QMainWindow::showEvent(event);
}

// Restores layout and recent files, from the same group and keys that saveSettings writes. Without
// a writable place or a file name the defaults of the constructor stay.
void TCalbrunMainForm::loadSettings()
{
    if (!m_paths.writable || m_paths.settingsFile.isEmpty())
        return;
    QSettings settings(m_paths.settingsFile, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("MainForm"));
    const QByteArray geometry = settings.value(QStringLiteral("Geometry")).toByteArray();
    // On a first run there is no value, and the geometry set in the constructor is kept.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray state = settings.value(QStringLiteral("ToolbarState")).toByteArray();
    // restoreState matches toolbars and docks by object name. Renaming one of them makes its saved
    // position unusable.
    if (!state.isEmpty())
        restoreState(state);
    m_recentFiles = settings.value(QStringLiteral("MRUManager1.Files")).toStringList();
    settings.endGroup();
    // Needed even for an empty list, since it is what disables the empty submenu.
    updateRecentMenu();
}

// Besides the destructor, each change of the recent list calls this, so the layout of that moment
// is stored too.
void TCalbrunMainForm::saveSettings()
{
    if (!m_paths.writable || m_paths.settingsFile.isEmpty())
        return;
    QSettings settings(m_paths.settingsFile, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("MainForm"));
    settings.setValue(QStringLiteral("Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("ToolbarState"), saveState());
    settings.setValue(QStringLiteral("MRUManager1.Files"), m_recentFiles);
    settings.endGroup();
}

// Rebuilds the submenu from m_recentFiles, so it must be called after each change of that list.
void TCalbrunMainForm::updateRecentMenu()
{
    QMenu *recent = m_menus.value(QStringLiteral("Reouvrir1"));
    recent->clear();
    for (const QString &file : std::as_const(m_recentFiles)) {
        QAction *action = recent->addAction(file);
        // The name is captured by value, as the list can change while the entry exists.
        connect(action, &QAction::triggered, this, [this, file] { openRecentFile(file); });
    }
    recent->setEnabled(!m_recentFiles.isEmpty());
}

void TCalbrunMainForm::addRecentFile(const QString &fileName)
{
    // Removing the name first moves a reopened file to the front instead of listing it twice:
    // adding C to A, B, C gives C, A, B.
    m_recentFiles.removeAll(fileName);
    m_recentFiles.prepend(fileName);
    while (m_recentFiles.size() > maxRecentFiles)
        m_recentFiles.removeLast();
    updateRecentMenu();
    saveSettings();
}

void TCalbrunMainForm::removeRecentFile(const QString &fileName)
{
    // A name that is not in the list causes neither a rebuild nor a write to the settings file.
    if (m_recentFiles.removeAll(fileName) > 0) {
        updateRecentMenu();
        saveSettings();
    }
}

// Brings commands and check marks in line with the document, clipboard and windows. The general
// rule is applied first and the narrower ones overwrite it, so the loop has to stay at the top.
void TCalbrunMainForm::EnableMenuItemButtons()
{
    const bool hasPicture = m_document.hasPicture();
    for (QAction *action : std::as_const(m_needPicture))
        action->setEnabled(hasPicture);
    // Both were just enabled along with the picture commands; having a picture is not enough,
    // there must also be a step to undo or redo.
    command("Dfaire1")->setEnabled(m_document.canUndo());
    command("Refaire1")->setEnabled(m_document.canRedo());
    // The edit menu.
    command("CancelSelection1")->setEnabled(hasPicture && (m_document.hasSelection() || isFullScreen()));
    // Not tied to hasPicture: a pasted picture waiting to be attached is the only condition.
    command("AttachSelection1")->setEnabled(m_document.hasPastedPicture());
    command("Crop1")->setEnabled(hasPicture && m_document.hasSelection());
    const QClipboard *clipboard = QApplication::clipboard();
    // The clipboard or its data can be null, so each pointer is tested before the next is used.
    // The answer holds for the moment of this call only.
    const bool clipboardPicture = clipboard && clipboard->mimeData() && clipboard->mimeData()->hasImage();
    // The submenu itself stays open to view; its two commands are enabled one by one.
    m_menus.value(QStringLiteral("Collerdansuneslection1"))->setEnabled(true);
    command("Coller2")->setEnabled(clipboardPicture);
    command("PasteInselection")->setEnabled(clipboardPicture && hasPicture);
    // isVisibleTo asks whether the bar would be visible if the form were, and a hidden form always
    // counts as checked. That matters because this setChecked emits toggled on a change, which
    // shows or hides the bar.
    command("Outilsfichiers1")->setChecked(ToolbarFile->isVisibleTo(this) || !isVisible());
    command("Outilspeinture1")->setChecked(ToolWindowPaint->isVisible());
    command("ToolWinButton")->setChecked(ToolWindowPaint->isVisible());
    // While the drawing tools are open, moving and selecting are off. Nothing has to switch them
    // back on: all three are in m_needPicture, so the loop above does it on the next call after
    // the window is closed.
    if (ToolWindowPaint->isVisible()) {
        command("ToolbarButtonMove")->setEnabled(false);
        command("ToolbarButtonSelect")->setEnabled(false);
        command("Creruneslection1")->setEnabled(false);
    }
}

// To be called after the document's picture has changed. The signal comes last, so that its
// receivers find the view, status line and commands already up to date.
void TCalbrunMainForm::refresh()
{
    PGImage1->pictureChanged();
    UpdateStatusbarPanelInfoImage();
    EnableMenuItemButtons();
    emit pictureChanged();
}

void TCalbrunMainForm::UpdateStatusbarPanelInfoImage()
{
    // Allows calls that come before createStatusBar has made the panel.
    if (!m_infoPanel)
        return;
    if (!m_document.hasPicture()) {
        m_infoPanel->setText(message("NoImage"));
        return;
    }
    // A reference into the document, read at once and not kept beyond this call.
    const auto &picture = m_document.picture();
    m_infoPanel->setText(statusLineText(picture.width(), picture.height(), picture.bitsPerPixel,
                                        m_document.hasSelection(), m_document.selection(), PGImage1->zoom(),
                                        PGImage1->stretchQuality()));
}

// Hands out callbacks that show the progress of a long operation in the hint panel. They hold a
// pointer to this form and must not outlive it.
PictureTools::ProgressHooks TCalbrunMainForm::progressHooks()
{
    PictureTools::ProgressHooks hooks;
    hooks.start = [this] {
        // Override cursors form a stack, so each start needs its matching end, or the wait cursor
        // remains. Resetting m_progress lets the first step of the new operation show its text at
        // once.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_progress.start();
    };
    hooks.step = [this](int step, int max) {
        // Most calls in a fast operation give no text, and the panel is then left alone.
        if (const auto text = m_progress.step(step, max)) {
            m_hintPanel->setText(*text);
            // repaint() draws at once. An update() would wait for the event loop, which does not
            // run while the operation keeps this thread busy.
            m_hintPanel->repaint();
        }
        return true;
    };
    hooks.end = [this] {
        m_hintPanel->clear();
        QApplication::restoreOverrideCursor();
    };
    return hooks;
}

// Switches the OK and Cancel row and the way closeEvent and finishModal behave.
void TCalbrunMainForm::setModalMode(bool modal)
{
    m_modal = modal;
    PanelModalDialog->setVisible(modal);
    // setWindowFlags hides a window that is already visible, so a show() has to follow, as in
    // execModal. Switching modal mode off leaves the flags as they are.
    if (modal)
        setWindowFlags((windowFlags() & ~Qt::WindowMinimizeButtonHint) | Qt::WindowSystemMenuHint
                       | Qt::WindowMaximizeButtonHint);
}

// Shows the form like a dialog and returns only when its loop ends, by OK, Cancel or closing the
// window. The result is QDialog::Accepted or QDialog::Rejected.
int TCalbrunMainForm::execModal()
{
    setModalMode(true);
    // Preset, so that any end of the loop without an explicit OK counts as Cancel.
    m_modalResult = QDialog::Rejected;
    // Must be set before show(), because a change of modality has no effect on a window that is
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    // finishModal and closeEvent end the loop through this pointer. The loop lives on the stack,
    // so the pointer is cleared as soon as exec returns.
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    // finishModal or an accepted close may already have hidden the form; a second hide changes
    // nothing.
    hide();
    return m_modalResult;
}

// Stores the result before ending the loop, since execModal returns it right afterwards. When
// modal mode was set without execModal there is no loop, and only the form is hidden.
void TCalbrunMainForm::finishModal(bool accepted)
{
    m_modalResult = accepted ? QDialog::Accepted : QDialog::Rejected;
    if (m_modalLoop)
        m_modalLoop->quit();
    if (m_modal)
        hide();
}

void TCalbrunMainForm::Quitter1Click()
{
    // Goes through close(), so quitting from the menu asks the same questions as the window's
    // close button.
    close();
}

// A modal editor closes at once. Otherwise two questions come in turn, whether to quit and whether
// to save, and either can keep the window open by ignoring the event.
void TCalbrunMainForm::closeEvent(QCloseEvent *event)
{
    if (m_modal) {
        // Closing a modal editor is Cancel: nothing is asked.
        if (m_modalLoop) {
            m_modalResult = QDialog::Rejected;
            m_modalLoop->quit();
        }
        event->accept();
        return;
    }
    // Any answer but Yes, including a dismissed box, keeps the editor open.
    if (showMessage(QMessageBox::Question, message("QuitApplication") + QStringLiteral(" ?"),
                    QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // Changes that the user wants saved and that could not be are not thrown away.
    if (!AskSaveChanges()) {
        event->ignore();
        return;
    }
    if (m_selectionSize)
        m_selectionSize->hide();
    event->accept();
}

// Installed on the selection tool's button by createToolbars, and recognises it by the object name
// given there.
bool TCalbrunMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == u"ToolbarButtonSelect") {
        // The call bypasses the action, so the enabled state has to be tested here; it is off
        // without a picture or while the drawing tools are open.
        if (command("Creruneslection1")->isEnabled())
            Creruneslection1Click();
        // The double click is swallowed even when the command is disabled, so the button does not
        // take it as another press.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns true when the caller may go on and drop the current picture: nothing was changed, the
// user does not want to save, or saving worked. False means that saving was wanted but did not end
// in Saved, and the caller has to stop, as closeEvent does.
bool TCalbrunMainForm::AskSaveChanges()
{
    if (!m_document.Modified())
        return true;
    if (showMessage(QMessageBox::Question,
                    message("ChangesNotSaved") + QStringLiteral(" \n") + message("WantToSave") + QStringLiteral(" ?"),
                    QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return true;
    return save() == SaveOutcome::Saved;
}

} // namespace Calbrun
