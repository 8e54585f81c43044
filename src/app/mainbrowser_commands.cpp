// The commands of the main window: the table of every command and menu,
// and the assembly that makes the actions, menus and enabled rules from it.

#include "app/commandtable.h"
#include "app/mainbrowser.h"
#include "app/mainbrowser_p.h"

#include "app/applanguage.h"
#include "app/elidedlabel.h"
#include "app/mainbrowserui.h"
#include "ui/messagetable.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>

namespace MainBrowserCommands
{

namespace
{
using F = TMainBrowserForm;
using enum ControlsEnabled::Group;
constexpr QKeyCombination Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyCombination(modifiers, key);
}
} // namespace

// The source texts are French and translated in the window's context
// (QT_TRANSLATE_NOOP marks them for the catalogue). A row without a handler
// is a command of a part of the program not built yet: shown, enabled by
// its rule, and doing nothing until its part gives it a slot.
const std::vector<Command> &commands()
{
    static const std::vector<Command> table = {
        // Main toolbar.
        {.name = "ToolbarButtonExplorer",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Explorer"),
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Afficher ou masquer l'explorateur (F6)"),
         .icon = "explorer",
         .handler = &F::ToolbarButtonExplorerClick,
         .rule = General,
         .options = Checkable},
        {.name = "ToolbarButtonRefresh",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Rafraîchir"),
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Mettre à jour les vignettes du dossier (F5)"),
         .icon = "refresh",
         .handler = &F::MenuItemReReadDirectoryClick,
         .rule = Grid},
        {.name = "ToolbarButtonCopyImage",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Copier"),
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Copier l'image dans le presse-papier (Ctrl+C)"),
         .icon = "copy",
         .handler = &F::ToolbarButtonCopyImageClick,
         .rule = Grid},
        {.name = "ToolbarButtonViewImage",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Voir image"),
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Afficher ou masquer l'image (F7)"),
         .icon = "viewimage",
         .handler = &F::ToolbarButtonViewImageClick,
         .rule = Grid},
        {.name = "ToolbarButtonFullScreen",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Plein Ecran"),
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Voir l'image en plein écran (F8)"),
         .icon = "fullscreen",
         .handler = &F::ToolbarButtonFullScreenClick,
         .rule = Grid},
        {.name = "ToolbarButtonFunctions",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Fonctions"),
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Fonctions des vignettes (F9)"),
         .icon = "functions",
         .handler = &F::ToolbarButtonFunctionsClick,
         .rule = Grid},
        {.name = "ToolbarButtonViewInfo",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Infos"),
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Afficher ou masquer les informations (F10)"),
         .icon = "info",
         .handler = &F::ToolbarButtonViewInfoClick,
         .rule = Grid},
        {.name = "ToolbarButtonMMviewer",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Sons, videos"),
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Lecteur de sons et de vidéos (F11)"),
         .icon = "media",
         .handler = &F::ToolbarButtonMMviewerClick},
        {.name = "ImageTrash",
         .toolTip
         = QT_TRANSLATE_NOOP("TMainBrowserForm", "Corbeille : envoyer les fichiers sélectionnés à la corbeille"),
         .icon = "trash",
         .handler = &F::ImageTrashClick,
         .rule = Grid,
         .options = Control},
        {.name = "ToolbarButtonWindowDirectory",
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Appuyez pour voir l'explorer dans une fenêtre séparée"),
         .icon = "windowdirectory",
         .handler = &F::ToolbarButtonWindowDirectoryClick,
         .options = Checkable},

        // The size and spacing row: not while a long operation works on a grid.
        {.name = "TrackBarThumbsSize",
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Taille des vignettes"),
         .handler = &F::TrackBarThumbsSizeChange,
         .rule = General,
         .options = Control},
        {.name = "ToolbarButtonThumbSize",
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Taille des vignettes"),
         .rule = General,
         .options = Control},
        {.name = "TrackBarThumbInterval",
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Espacement des vignettes"),
         .handler = &F::TrackBarThumbIntervalChange,
         .rule = General,
         .options = Control},
        {.name = "CheckBoxDrawTransparent",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Transparent"),
         .handler = &F::CheckBoxDrawTransparentClick,
         .rule = General,
         .options = Control},
        {.name = "CheckBoxDrawFrame3D",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Cellules 3D"),
         .handler = &F::CheckBoxDrawFrame3DClick,
         .rule = General,
         .options = Control},
        {.name = "CheckBoxAutomaticUpdate",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "MAJ automatique"),
         .handler = &F::CheckBoxAutomaticUpdateClick,
         .rule = General,
         .options = Control},
        {.name = "Widget1", .icon = "rollup", .handler = &F::Widget1Click, .options = Control},

        // Fichier
        {.name = "Scannerundisque1",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Scanner... (Scanne un disque ou un répertoire)"),
         .handler = &F::Scannerundisque1Click},
        {.name = "Ouvrirunalbum1", .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Ouvrir un album")},
        {.name = "MenuItemSaveAlbumThumbsOnly",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Sauver Album (vignettes uniquement)")},
        {.name = "MenuItemPageSetup",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Mise en page..."),
         .handler = &F::MenuItemPageSetUpClick,
         .rule = Grid},
        {.name = "MenuItemPrintPreviewThumb",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Prévisualisation de l'impression..."),
         .handler = &F::MenuItemPrintThumbClick,
         .rule = Grid},
        {.name = "MenuItemPrintThumb",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Imprimer vignettes"),
         .handler = &F::MenuItemPrintThumbClick,
         .rule = Grid},
        // F5 belongs to this item and to Edition's Rafraîchir, enabled by
        // different rules: both show it, and one window shortcut runs
        // whichever is enabled, this one first (see createCommands).
        {.name = "MenuItemReReadDirectory",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Rafraîchir"),
         .icon = "refresh",
         .key = Key(Qt::Key_F5),
         .handler = &F::MenuItemReReadDirectoryClick,
         .rule = Folder},
        {.name = "MenuItemNewFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Nouveau dossier"),
         .handler = &F::MenuItemNewFolderClick,
         .rule = Folder},
        {.name = "MenuItemOpenFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Ouvrir dossier"),
         .handler = &F::MenuItemNewFolderClick,
         .rule = Folder},
        {.name = "MenuItemCopyFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Copier dossier"),
         .handler = &F::MenuItemNewFolderClick,
         .rule = Folder},
        {.name = "MenuItemCutFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Couper dossier"),
         .handler = &F::MenuItemNewFolderClick,
         .rule = Folder},
        {.name = "MenuItemPasteFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Coller dossier"),
         .handler = &F::MenuItemNewFolderClick,
         .rule = Folder},
        {.name = "MenuItemDeleteFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Effacer dossier"),
         .handler = &F::MenuItemNewFolderClick,
         .rule = Folder},
        {.name = "MenuItemPropertiesFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Propriétés dossier"),
         .handler = &F::MenuItemNewFolderClick,
         .rule = Folder},
        {.name = "Quitter1",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Quitter"),
         .standardKey = QKeySequence::Quit,
         .handler = &F::Quitter1Click},

        // Edition: the toolbar's commands with their shortcuts.
        {.name = "Rafraichir2",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Rafraîchir"),
         .key = Key(Qt::Key_F5),
         .handler = &F::MenuItemReReadDirectoryClick},
        {.name = "Copierdanspressepapier1",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Copier dans presse-papier"),
         .key = Key(Qt::Key_C, Qt::ControlModifier),
         .handler = &F::Copierdanspressepapier1Click},
        {.name = "MenuItemViewExplorer",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Voir Explorer"),
         .key = Key(Qt::Key_F6),
         .handler = &F::ToolbarButtonExplorerClick,
         .sameAs = "ToolbarButtonExplorer"},
        {.name = "MenuItemViewImage",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Voir Image"),
         .key = Key(Qt::Key_F7),
         .handler = &F::ToolbarButtonViewImageClick,
         .sameAs = "ToolbarButtonViewImage"},
        {.name = "MenuItemViewFullScreen",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Vue plein écran"),
         .key = Key(Qt::Key_F8),
         .handler = &F::ToolbarButtonFullScreenClick,
         .sameAs = "ToolbarButtonFullScreen"},
        {.name = "MenuItemFunctions",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Fonctions"),
         .key = Key(Qt::Key_F9),
         .handler = &F::ToolbarButtonFunctionsClick,
         .sameAs = "ToolbarButtonFunctions"},
        {.name = "MenuItemViewInfo",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Informations"),
         .key = Key(Qt::Key_F10),
         .handler = &F::ToolbarButtonViewInfoClick},
        {.name = "MenuItemMMViewer",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Lecteur multimédia"),
         .key = Key(Qt::Key_F11),
         .handler = &F::ToolbarButtonMMviewerClick,
         .sameAs = "ToolbarButtonMMviewer"},
        {.name = "MenuItemSelectAll",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Tout sélectionner"),
         .key = Key(Qt::Key_A, Qt::ControlModifier),
         .handler = &F::MenuItemSelectAllClick},
        {.name = "MenuItemUnSelectAll",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Tout déselectionner"),
         .key = Key(Qt::Key_B, Qt::ControlModifier),
         .handler = &F::MenuItemUnSelectAllClick},

        // Trier: the direction, then the order (the items' data).
        {.name = "MenuItemAscendingSort",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Tri ascendant"),
         .handler = &F::MenuItemAscendingSortClick,
         .exclusive = Exclusive::SortDirection,
         .options = Checkable | Checked},
        {.name = "MenuItemDescendingSort",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Tri descendant"),
         .handler = &F::MenuItemAscendingSortClick,
         .exclusive = Exclusive::SortDirection,
         .options = Checkable},
#define VISTELLO_SORT_ITEM(itemName, caption, order, checked)                                                          \
    {.name = itemName,                                                                                                 \
     .text = caption,                                                                                                  \
     .handler = &F::MenuItemSortNameClick,                                                                             \
     .exclusive = Exclusive::SortOrder,                                                                                \
     .data = int(TListOrder::order),                                                                                   \
     .options = Checkable | (checked)}
        VISTELLO_SORT_ITEM("MenuItemSortName", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Nom"), loName, Checked),
        VISTELLO_SORT_ITEM("MenuItemSortDate", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Date"), loDateTime, 0),
        VISTELLO_SORT_ITEM("MenuItemSortFileSize", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Taille du fichier"),
                           loFileSize, 0),
        VISTELLO_SORT_ITEM("MenuItemSortFileType", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Type"), loFileType, 0),
        VISTELLO_SORT_ITEM("MenuItemSortColorDepth",
                           QT_TRANSLATE_NOOP("TMainBrowserForm", "par Profondeur de couleurs"), loColorDepth, 0),
        VISTELLO_SORT_ITEM("MenuItemSortImageSize", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Taille Image"),
                           loImageSize, 0),
        VISTELLO_SORT_ITEM("MenuItemSortWidth", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Largeur image"), loWidth, 0),
        VISTELLO_SORT_ITEM("MenuItemSortHeight", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Hauteur image"), loHeight,
                           0),
        VISTELLO_SORT_ITEM("MenuItemSortCategory", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Catégorie"), loCategory,
                           0),
        VISTELLO_SORT_ITEM("MenuItemSortKeyWord1", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Mot clé 1"), loKeyWord1,
                           0),
        VISTELLO_SORT_ITEM("MenuItemSortKeyWord2", QT_TRANSLATE_NOOP("TMainBrowserForm", "par Mot clé 2"), loKeyWord2,
                           0),
        VISTELLO_SORT_ITEM("MenuItemSortNone", QT_TRANSLATE_NOOP("TMainBrowserForm", "Aucun"), loNone, 0),
#undef VISTELLO_SORT_ITEM

        // Chercher
        {.name = "Chercher1",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Rechercher..."),
         .key = Key(Qt::Key_F, Qt::ControlModifier)},

    // Options
#define VISTELLO_SIZE_ITEM(itemName, caption)                                                                          \
    {.name = itemName, .text = caption, .handler = &F::MenuItemSize32Click, .options = FixedText}
        VISTELLO_SIZE_ITEM("MenuItemSize32", "32x32"),
        VISTELLO_SIZE_ITEM("MenuItemSize48", "48x48"),
        VISTELLO_SIZE_ITEM("MenuItemSize64", "64x64"),
        VISTELLO_SIZE_ITEM("MenuItemSize84", "84x84"),
        VISTELLO_SIZE_ITEM("MenuItemSize100", "100x100"),
        VISTELLO_SIZE_ITEM("MenuItemSize120", "120x120"),
#undef VISTELLO_SIZE_ITEM
        {.name = "MenuItemStayOnTop",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Rester au dessus"),
         .handler = &F::MenuItemStayOnTopClick,
         .options = Checkable},
        // The language items carry the language's own name, in every language.
        {.name = "MenuItemLanguageFrench",
         .handler = &F::MenuItemLanguageClick,
         .exclusive = Exclusive::Language,
         .data = int(AppLanguage::Language::French),
         .options = Checkable | FixedText},
        {.name = "MenuItemLanguageEnglish",
         .handler = &F::MenuItemLanguageClick,
         .exclusive = Exclusive::Language,
         .data = int(AppLanguage::Language::English),
         .options = Checkable | FixedText},
        {.name = "MenuItemsPreference", .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Préférences")},
        // The folder verb's choice: kept in the settings, not shown.
        {.name = "MenuItemAddExplorer",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Ajouter au menu Explorateur"),
         .options = Checkable | Checked | Hidden},
        {.name = "MenuItemVersion",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Version"),
         .handler = &F::MenuItemVersionClick},
        // Aide
        {.name = "MenuItemAbout",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "A propos..."),
         .handler = &F::MenuItemVersionClick},

        // The grid pop-up (also the hidden Opérations menu).
        {.name = "MenuItemAssignKeyword", .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Assigner Thème et mots clés")},
        {.name = "MenuItemRenameOneFile",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Renommer image..."),
         .icon = "rename",
         .handler = &F::MenuItemRenameOneFileClick},
        {.name = "MenuItemRenameManyFiles",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Renommer plusieurs images..."),
         .handler = &F::MenuItemRenameManyFilesClick},
        {.name = "MenuItemDefaultEditor",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Editeur par defaut"),
         .handler = &F::MenuItemDefaultEditorClick},
        {.name = "MenuItemOpenCalbrun", .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Ouvrir dans Calbrun")},
        {.name = "MenuItemQuickRetouch", .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Quick' Retouch")},
        {.name = "MenuItemBatch", .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Traitement par lots")},
        {.name = "MenuItemResolutionChange",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Changer la résolution couleurs")},
        {.name = "MenuItemREsize", .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Redimensionner l'image")},
        {.name = "MenuItemReReadDirectory3",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Rafraîchir"),
         .handler = &F::MenuItemReReadDirectoryClick},
        {.name = "MenuItemRebuild",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Reconstruire le fichier vignettes en cours")},
        {.name = "MenuItemDefragStorage",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Compacter le fichier vignettes")},
        {.name = "MenuItemDeleteActualThumb",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Effacer le fichier vignettes en cours")},
        {.name = "MenuItemStayOnTop2",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Rester au dessus"),
         .handler = &F::MenuItemStayOnTopClick,
         .options = Checkable},

        // The folder tree's pop-up: the folder commands of Fichier.
        {.name = "PopupItemNewFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Nouveau dossier"),
         .handler = &F::MenuItemNewFolderClick},
        {.name = "PopupItemOpenFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Ouvrir dossier"),
         .handler = &F::MenuItemNewFolderClick},
        {.name = "PopupItemCopyFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Copier dossier"),
         .handler = &F::MenuItemNewFolderClick},
        {.name = "PopupItemCutFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Couper dossier"),
         .handler = &F::MenuItemNewFolderClick},
        {.name = "PopupItemPasteFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Coller dossier"),
         .handler = &F::MenuItemNewFolderClick},
        {.name = "PopupItemDeleteFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Effacer dossier"),
         .handler = &F::MenuItemNewFolderClick},
        {.name = "PopupItemPropertiesFolder",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Propriétés dossier"),
         .handler = &F::MenuItemNewFolderClick},
        // The catalogue tree's pop-up.
        {.name = "MenuItemDeleteHistoryPaths2",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Supprimer les vignettes des répertoires sélectionnés")},
        // The image pane's pop-up.
        {.name = "MenuItemPgImageStretch",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Ajuster l'image au cadre"),
         .handler = &F::MenuItemPgImageStretchClick,
         .options = Checkable},

        // The buttons of the information pane.
        {.name = "ToolbarButtonRename",
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Renommer"),
         .icon = "rename",
         .handler = &F::ToolbarButtonRenameClick,
         .rule = Grid,
         .options = Control},
        {.name = "ToolBarButtonCategoryPlus",
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Ajouter un thème"),
         .icon = "plus",
         .rule = Grid,
         .options = Control},
        {.name = "ToolBarButtonCategoryMinus",
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Retirer le thème"),
         .icon = "minus",
         .rule = Grid,
         .options = Control},
        {.name = "ToolBarButtonkeywordPlus",
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Ajouter un mot clé"),
         .icon = "plus",
         .rule = Grid,
         .options = Control},
        {.name = "ToolBarButtonkeywordMinus",
         .toolTip = QT_TRANSLATE_NOOP("TMainBrowserForm", "Retirer le mot clé"),
         .icon = "minus",
         .rule = Grid,
         .options = Control},
        {.name = "BitBtnValid",
         .text = QT_TRANSLATE_NOOP("TMainBrowserForm", "Valider"),
         .icon = "check",
         .rule = Grid,
         .options = Control},
    };
    return table;
}

const std::vector<Menu> &menus()
{
    // The grid pop-up and the hidden Opérations menu hold the same items.
    static const std::vector<const char *> gridItems = {"MenuItemAssignKeyword",
                                                        "-",
                                                        "MenuItemRenameOneFile",
                                                        "MenuItemRenameManyFiles",
                                                        "-",
                                                        "MenuItemDefaultEditor",
                                                        "MenuItemOpenCalbrun",
                                                        "MenuItemQuickRetouch",
                                                        "MenuItemBatch",
                                                        "MenuItemResolutionChange",
                                                        "MenuItemREsize",
                                                        "-",
                                                        "MenuThumbSizes",
                                                        "MenuItemReReadDirectory3",
                                                        "-",
                                                        "MenuItemRebuild",
                                                        "MenuItemDefragStorage",
                                                        "MenuItemDeleteActualThumb",
                                                        "-",
                                                        "MenuItemStayOnTop2"};
    static const std::vector<Menu> table = {
        {.name = "MenuThumbSizes",
         .title = QT_TRANSLATE_NOOP("TMainBrowserForm", "Taille Vignettes"),
         .items = {"MenuItemSize32", "MenuItemSize48", "MenuItemSize64", "MenuItemSize84", "MenuItemSize100",
                   "MenuItemSize120"},
         .icon = "thumbsize"},
        {.name = "MenuLanguage",
         .title = QT_TRANSLATE_NOOP("TMainBrowserForm", "Langue"),
         .items = {"MenuItemLanguageFrench", "MenuItemLanguageEnglish"}},
        {.name = "MenuFichier",
         .title = QT_TRANSLATE_NOOP("TMainBrowserForm", "&Fichier"),
         .items = {"Scannerundisque1",
                   "-",
                   "Ouvrirunalbum1",
                   "MenuItemSaveAlbumThumbsOnly",
                   "-",
                   "MenuItemPageSetup",
                   "MenuItemPrintPreviewThumb",
                   "MenuItemPrintThumb",
                   "-",
                   "MenuItemReReadDirectory",
                   "-",
                   "MenuItemNewFolder",
                   "MenuItemOpenFolder",
                   "MenuItemCopyFolder",
                   "MenuItemCutFolder",
                   "MenuItemPasteFolder",
                   "MenuItemDeleteFolder",
                   "MenuItemPropertiesFolder",
                   "-",
                   "Quitter1"},
         .rule = General,
         .inMenuBar = true},
        {.name = "MenuEdition",
         .title = QT_TRANSLATE_NOOP("TMainBrowserForm", "&Edition"),
         .items = {"Rafraichir2", "Copierdanspressepapier1", "-", "MenuItemViewExplorer", "MenuItemViewImage",
                   "MenuItemViewFullScreen", "MenuItemFunctions", "MenuItemViewInfo", "MenuItemMMViewer", "-",
                   "MenuItemSelectAll", "MenuItemUnSelectAll"},
         .rule = Grid,
         .inMenuBar = true},
        {.name = "PopupMenuStgGrid", .items = gridItems},
        {.name = "MenuOperations",
         .title = QT_TRANSLATE_NOOP("TMainBrowserForm", "&Opérations"),
         .items = gridItems,
         .rule = Grid,
         .inMenuBar = true},
        {.name = "MenuTrier",
         .title = QT_TRANSLATE_NOOP("TMainBrowserForm", "&Trier"),
         .items = {"MenuItemAscendingSort", "MenuItemDescendingSort", "-", "MenuItemSortName", "MenuItemSortDate",
                   "MenuItemSortFileSize", "MenuItemSortFileType", "MenuItemSortColorDepth", "MenuItemSortImageSize",
                   "MenuItemSortWidth", "MenuItemSortHeight", "MenuItemSortCategory", "MenuItemSortKeyWord1",
                   "MenuItemSortKeyWord2", "-", "MenuItemSortNone"},
         .rule = Grid,
         .inMenuBar = true},
        {.name = "MenuChercher",
         .title = QT_TRANSLATE_NOOP("TMainBrowserForm", "&Chercher"),
         .items = {"Chercher1"},
         .rule = General,
         .inMenuBar = true},
        {.name = "MenuOptions",
         .title = QT_TRANSLATE_NOOP("TMainBrowserForm", "O&ptions"),
         .items = {"MenuThumbSizes", "MenuItemStayOnTop", "MenuLanguage", "-", "MenuItemsPreference",
                   "MenuItemAddExplorer", "-", "MenuItemVersion"},
         .rule = General,
         .inMenuBar = true},
        {.name = "MenuAide",
         .title = QT_TRANSLATE_NOOP("TMainBrowserForm", "&Aide"),
         .items = {"MenuItemAbout"},
         .inMenuBar = true},
        {.name = "PopupMenuShellTree",
         .items = {"PopupItemNewFolder", "PopupItemOpenFolder", "PopupItemCopyFolder", "PopupItemCutFolder",
                   "PopupItemPasteFolder", "PopupItemDeleteFolder", "PopupItemPropertiesFolder"}},
        {.name = "PopupMenuTreeNT", .items = {"MenuItemDeleteHistoryPaths2"}},
        {.name = "PopupMenuPgImage", .items = {"MenuItemPgImageStretch"}},
    };
    return table;
}

const std::vector<const char *> &mainToolbar()
{
    static const std::vector<const char *> buttons
        = {"ToolbarButtonExplorer",   "ToolbarButtonRefresh",   "ToolbarButtonCopyImage", "ToolbarButtonViewImage",
           "ToolbarButtonFullScreen", "ToolbarButtonFunctions", "ToolbarButtonViewInfo",  "ToolbarButtonMMviewer"};
    return buttons;
}

} // namespace MainBrowserCommands

using namespace MainBrowserCommands;

QAction *TMainBrowserForm::command(const char *name) const
{
    return m_commands.value(QByteArray(name));
}

QMenu *TMainBrowserForm::menu(const char *name) const
{
    return m_menus.value(QByteArray(name));
}

void TMainBrowserForm::createCommands()
{
    QHash<int, QActionGroup *> exclusiveGroups;
    for (const Command &row : commands()) {
        if (row.options & Control)
            continue;
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(row.name));
        if (row.icon)
            action->setIcon(AppIcons::icon(QLatin1String(row.icon)));
        if (row.standardKey != QKeySequence::UnknownKey)
            action->setShortcut(row.standardKey);
        else if (row.key.key() != Qt::Key_unknown && row.key.toCombined() != 0)
            action->setShortcut(QKeySequence(row.key));
        action->setCheckable(row.options & Checkable);
        action->setChecked(row.options & Checked);
        action->setVisible(!(row.options & Hidden));
        action->setData(row.data);
        if ((row.options & FixedText) && row.text)
            action->setText(QLatin1String(row.text));
        if (row.exclusive != Exclusive::None) {
            QActionGroup *&group = exclusiveGroups[int(row.exclusive)];
            if (!group)
                group = new QActionGroup(this);
            group->addAction(action);
        }
        if (row.handler)
            connect(action, &QAction::triggered, this, row.handler);
        m_commands.insert(QByteArray(row.name), action);
    }
    command("MenuItemLanguageFrench")->setText(AppLanguage::displayName(AppLanguage::Language::French));
    command("MenuItemLanguageEnglish")->setText(AppLanguage::displayName(AppLanguage::Language::English));

    // F5: the two items show it; one window shortcut runs whichever is enabled.
    QAction *const refreshItems[] = {command("MenuItemReReadDirectory"), command("Rafraichir2")};
    for (QAction *item : refreshItems)
        item->setShortcutContext(Qt::WidgetShortcut);
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, [refreshItems] {
        for (QAction *item : refreshItems) {
            if (item->isEnabled()) {
                item->trigger();
                return;
            }
        }
    });
}

void TMainBrowserForm::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const Menu &row : menus()) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(row.name));
        if (row.icon)
            menu->setIcon(AppIcons::icon(QLatin1String(row.icon)));
        for (const char *item : row.items) {
            if (qstrcmp(item, "-") == 0)
                menu->addSeparator();
            else if (QMenu *submenu = this->menu(item))
                menu->addMenu(submenu);
            else
                menu->addAction(command(item));
        }
        if (row.inMenuBar)
            bar->addMenu(menu);
        m_menus.insert(QByteArray(row.name), menu);
    }
    menu("MenuOperations")->menuAction()->setVisible(false);
}

void TMainBrowserForm::wireControls()
{
    for (const Command &row : commands()) {
        if (!(row.options & Control))
            continue;
        auto *control = findChild<QWidget *>(QLatin1String(row.name));
        Q_ASSERT_X(control, "wireControls", row.name);
        m_controls.insert(QByteArray(row.name), control);
        auto *button = qobject_cast<QAbstractButton *>(control);
        if (button && row.icon)
            button->setIcon(AppIcons::icon(QLatin1String(row.icon)));
        if (!row.handler)
            continue;
        if (button)
            connect(button, &QAbstractButton::clicked, this, row.handler);
        else if (auto *slider = qobject_cast<QAbstractSlider *>(control))
            connect(slider, &QAbstractSlider::valueChanged, this, row.handler);
    }
}

void TMainBrowserForm::retranslateCommands()
{
    for (const Command &row : commands()) {
        const QString text = row.text && !(row.options & FixedText) ? tr(row.text) : QString();
        const QString toolTip = row.toolTip ? tr(row.toolTip) : QString();
        if (QAction *action = command(row.name)) {
            if (!text.isEmpty())
                action->setText(text);
            if (!toolTip.isEmpty())
                action->setToolTip(toolTip);
        } else if (QObject *control = m_controls.value(QByteArray(row.name))) {
            if (auto *button = qobject_cast<QAbstractButton *>(control); button && !text.isEmpty())
                button->setText(text);
            if (!toolTip.isEmpty())
                static_cast<QWidget *>(control)->setToolTip(toolTip);
        }
    }
    for (const Menu &row : menus()) {
        if (row.title)
            menu(row.name)->setTitle(tr(row.title));
    }
}

void TMainBrowserForm::UpdateControlsEnabled()
{
    const ControlsEnabled::Flags flags{m_activeGrid && m_activeGrid->Active(), m_operations.batchUpdate(),
                                       m_operations.searching(), m_operations.working(),
                                       !ui->SplitterPanelDirectory->isHidden()};
    auto allows = [&flags](Rule rule) { return ControlsEnabled::isEnabled(rule, flags); };
    QHash<QObject *, bool> ownState;
    for (const Command &row : commands()) {
        QObject *object = command(row.name);
        if (!object)
            object = m_controls.value(QByteArray(row.name));
        ownState.insert(object, allows(row.rule));
    }
    for (const Command &row : commands()) {
        if (row.sameAs)
            ownState.insert(command(row.name), ownState.value(command(row.sameAs), true));
    }
    for (const Menu &row : menus())
        ownState.insert(menu(row.name), allows(row.rule));

    // A disabled menu also disables its items, so that their shortcuts are
    // refused like the menu: an item is enabled when its own rule and every
    // menu above it allow it.
    std::function<void(QMenu *, bool)> applyMenu = [&](QMenu *menu, bool parentEnabled) {
        const bool menuEnabled = parentEnabled && ownState.value(menu, true);
        menu->menuAction()->setEnabled(menuEnabled);
        for (QAction *action : menu->actions()) {
            if (QMenu *submenu = action->menu())
                applyMenu(submenu, menuEnabled);
            else if (!action->isSeparator())
                action->setEnabled(menuEnabled && ownState.value(action, true));
        }
    };
    for (const Menu &row : menus()) {
        if (row.inMenuBar)
            applyMenu(menu(row.name), true);
    }
    // Commands outside the menu-bar menus: toolbar buttons, panel controls.
    for (const Command &row : commands()) {
        if (QAction *action = command(row.name)) {
            bool inMenuBarMenu = false;
            for (QObject *owner : action->associatedObjects())
                inMenuBarMenu = inMenuBarMenu || qobject_cast<QMenu *>(owner);
            if (!inMenuBarMenu)
                action->setEnabled(ownState.value(action));
        } else if (auto *control = qobject_cast<QWidget *>(m_controls.value(QByteArray(row.name)))) {
            control->setEnabled(ownState.value(control));
        }
    }
}
