/*
 * Turns message keys into user texts by searching one constant array built into the program.
 * text() and frenchText() both look a key up through findEntry(). The first then hands the French
 * source and its disambiguation to Qt's translation lookup, while the second stops at the French
 * source. keys() walks the same array from start to end. Nothing is cached or changed between
 * calls, so the functions need no call order, and an answer depends on the key and, for text(), on
 * the translators installed at that moment.
 */
#include "ui/messagetable.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace
{

// One row of the table, laid out to match its initialisers: the key first, then the braced source
// and comment pair that QT_TRANSLATE_NOOP3 expands to. The row {"Files",
// QT_TRANSLATE_NOOP3("MultiStrings", "fichiers", "Files")} therefore sets key to "Files", source
// to "fichiers" and comment to "Files". The pointers refer to string literals, so a row owns
// nothing and stays valid for the whole run.
struct MessageEntry {
    // Compared character for character, including case and punctuation: "filesToRename" starts
    // with a small letter and "Continue?" carries its question mark. Keep keys in plain ASCII,
    // since they are read as Latin-1, and unique, since a search stops at the first row that
    // matches.
    const char *key;
    // Nested because the macro supplies its own pair of braces. It drops the context, so
    // "MultiStrings" is not stored in the row and text() has to repeat it. The two members must
    // stay in the order source, comment: both are plain character pointers, so a swap would still
    // compile.
    struct {
        // French text in UTF-8, and at the same time part of what a translation is looked up by.
        // Changing even an accent or a space here, such as the double space in the text of
        // "VerifyDiskOrFileReadOnly", detaches the row from its existing translation until the
        // translation files are updated as well, and the French text is shown meanwhile.
        const char *source;
        // Disambiguation that goes into the translation lookup along with the source; each row
        // repeats its key here. It lets two rows with the same French wording have different
        // translations, and it must change together with the translation files.
        const char *comment;
    } text;
};

// Keys as the commands name them; texts French. Where a key is used by
// several windows with slightly different texts, the main window's text is kept.
constexpr MessageEntry Messages[] = {
    {"Need16Bits",
     QT_TRANSLATE_NOOP3("MultiStrings",
                        "Cette application a été concue pour fonctionner sur un système avec 65000 couleurs ou plus. "
                        "Passez en mode 65000 couleurs ou plus et relancez l'application.",
                        "Need16Bits")},
    {"ChooseDirImages",
     QT_TRANSLATE_NOOP3("MultiStrings", "Choisissez un répertoire contenant des images", "ChooseDirImages")},
    {"EscapeToCancel",
     QT_TRANSLATE_NOOP3("MultiStrings", "Touche Echap [ESC] pour annuler l'operation", "EscapeToCancel")},
    {"MinusToSkip", QT_TRANSLATE_NOOP3("MultiStrings", "Touche Moins [-] pour passer le répertoire", "MinusToSkip")},
    {"Files", QT_TRANSLATE_NOOP3("MultiStrings", "fichiers", "Files")},
    {"FilesLeftOut", QT_TRANSLATE_NOOP3("MultiStrings", "fichiers laissés de côté", "FilesLeftOut")},
    {"RefreshRepairs",
     QT_TRANSLATE_NOOP3("MultiStrings", "Rafraîchir (F5) la met de côté et refait les vignettes", "RefreshRepairs")},
    {"PathNotFound", QT_TRANSLATE_NOOP3("MultiStrings", "Dossier ou fichier introuvable", "PathNotFound")},
    {"NotFolderNorPicture", QT_TRANSLATE_NOOP3("MultiStrings", "Ni un dossier ni une image", "NotFolderNorPicture")},
    {"PicturesWithoutThumbnail",
     QT_TRANSLATE_NOOP3("MultiStrings", "images sans vignette : Rafraîchir (F5) les crée", "PicturesWithoutThumbnail")},
    {"ReadOnlyFolderStorage",
     QT_TRANSLATE_NOOP3("MultiStrings", "Dossier en lecture seule : vignettes gardées dans le dossier Data",
                        "ReadOnlyFolderStorage")},
    {"Selection", QT_TRANSLATE_NOOP3("MultiStrings", "Sélection", "Selection")},
    {"Of", QT_TRANSLATE_NOOP3("MultiStrings", "sur", "Of")},
    {"Colors", QT_TRANSLATE_NOOP3("MultiStrings", "Couleurs", "Colors")},
    {"In", QT_TRANSLATE_NOOP3("MultiStrings", "Sur", "In")},
    {"DriveUnknown", QT_TRANSLATE_NOOP3("MultiStrings", "Type de disque inconnu", "DriveUnknown")},
    {"DriveNotExist", QT_TRANSLATE_NOOP3("MultiStrings", "Disque inexistant", "DriveNotExist")},
    {"DriveRemovable", QT_TRANSLATE_NOOP3("MultiStrings", "Disque amovible", "DriveRemovable")},
    {"Hardisk", QT_TRANSLATE_NOOP3("MultiStrings", "Disque dur", "Hardisk")},
    {"DriveNetwork", QT_TRANSLATE_NOOP3("MultiStrings", "Disque réseau", "DriveNetwork")},
    {"RamDrive", QT_TRANSLATE_NOOP3("MultiStrings", "Disque virtuel", "RamDrive")},
    {"Path", QT_TRANSLATE_NOOP3("MultiStrings", "Chemin", "Path")},
    {"Date", QT_TRANSLATE_NOOP3("MultiStrings", "Date", "Date")},
    {"Volume", QT_TRANSLATE_NOOP3("MultiStrings", "Volume", "Volume")},
    {"Size", QT_TRANSLATE_NOOP3("MultiStrings", "Taille", "Size")},
    {"NotPresent", QT_TRANSLATE_NOOP3("MultiStrings", "non accessible", "NotPresent")},
    {"MissingDisk", QT_TRANSLATE_NOOP3("MultiStrings", "Disque absent", "MissingDisk")},
    {"FileisInDisk",
     QT_TRANSLATE_NOOP3("MultiStrings", "Cette ressource est stockée normalement sur le disque", "FileisInDisk")},
    {"Disk", QT_TRANSLATE_NOOP3("MultiStrings", "Disque", "Disk")},
    {"ChooseDiskToScan",
     QT_TRANSLATE_NOOP3("MultiStrings", "Choisissez le(s) disque(s) ou répertoire(s) à scanner", "ChooseDiskToScan")},
    {"Error", QT_TRANSLATE_NOOP3("MultiStrings", "Erreur", "Error")},
    {"NoDirSelected", QT_TRANSLATE_NOOP3("MultiStrings", "Aucun disque ou répertoire sélectionné", "NoDirSelected")},
    {"EndSearch", QT_TRANSLATE_NOOP3("MultiStrings", "Fin opération recherche d'images", "EndSearch")},
    {"FoldersScanned", QT_TRANSLATE_NOOP3("MultiStrings", "Dossiers scannés", "FoldersScanned")},
    {"Founded", QT_TRANSLATE_NOOP3("MultiStrings", "Trouvés", "Founded")},
    {"UpdtStgFile1", QT_TRANSLATE_NOOP3("MultiStrings", "Cette opération peut prendre 1 à 2 minutes", "UpdtStgFile1")},
    {"PleaseWait", QT_TRANSLATE_NOOP3("MultiStrings", "Veuillez Patienter", "PleaseWait")},
    {"UpdateOf", QT_TRANSLATE_NOOP3("MultiStrings", "Mise à jour de", "UpdateOf")},
    {"Rename", QT_TRANSLATE_NOOP3("MultiStrings", "Renommer", "Rename")},
    {"EnterNewName", QT_TRANSLATE_NOOP3("MultiStrings", "Entrez le nouveau nom", "EnterNewName")},
    {"TooMuchSelected", QT_TRANSLATE_NOOP3("MultiStrings", "Trop d'éléments sélectionnés", "TooMuchSelected")},
    {"CannotContinue", QT_TRANSLATE_NOOP3("MultiStrings", "Impossible de continuer", "CannotContinue")},
    {"FilesNotPresentOrReadOnly",
     QT_TRANSLATE_NOOP3("MultiStrings", "Fichiers non présents ou en lecture seule", "FilesNotPresentOrReadOnly")},
    {"CannotRename", QT_TRANSLATE_NOOP3("MultiStrings", "Impossible de renommer", "CannotRename")},
    {"filesToRename", QT_TRANSLATE_NOOP3("MultiStrings", "fichiers à renommer", "filesToRename")},
    {"EnterNewPrefix", QT_TRANSLATE_NOOP3("MultiStrings", "Entrez le nouveau Préfixe", "EnterNewPrefix")},
    {"CannotWriteFile", QT_TRANSLATE_NOOP3("MultiStrings", "Impossible d'écrire le fichier", "CannotWriteFile")},
    {"VerifyDiskOrFileReadOnly",
     QT_TRANSLATE_NOOP3("MultiStrings", "Vérifiez que le disque ou  le fichier n'est pas protégé en écriture",
                        "VerifyDiskOrFileReadOnly")},
    {"SelectedFilesNotPresent",
     QT_TRANSLATE_NOOP3("MultiStrings", "Les fichiers sélectionnés ne sont pas accessibles",
                        "SelectedFilesNotPresent")},
    {"OpenIn", QT_TRANSLATE_NOOP3("MultiStrings", "Ouvrir dans", "OpenIn")},
    {"OpenFileStorage", QT_TRANSLATE_NOOP3("MultiStrings", "Ouvrir un fichier vignettes", "OpenFileStorage")},
    {"SaveFileStorage", QT_TRANSLATE_NOOP3("MultiStrings", "sauver le fichier vignettes", "SaveFileStorage")},
    {"CompactingStorageFile", QT_TRANSLATE_NOOP3("MultiStrings", "Compactage en cours", "CompactingStorageFile")},
    {"EraseStorageFile",
     QT_TRANSLATE_NOOP3("MultiStrings", "Cette opération efface le fichier contenant les vignettes",
                        "EraseStorageFile")},
    {"FilesInDir", QT_TRANSLATE_NOOP3("MultiStrings", "correspondantes au répertoire", "FilesInDir")},
    {"Du", QT_TRANSLATE_NOOP3("MultiStrings", "du", "Du")},
    {"Continue?", QT_TRANSLATE_NOOP3("MultiStrings", "Continuer ?", "Continue?")},
    {"OperationEraseSelectedThumbnails",
     QT_TRANSLATE_NOOP3("MultiStrings", "Cette opération efface les fichiers vignettes sélectionnées",
                        "OperationEraseSelectedThumbnails")},
    {"NumberCategoriesOutOfLimit",
     QT_TRANSLATE_NOOP3("MultiStrings", "Limite de nombre de thèmes atteinte", "NumberCategoriesOutOfLimit")},
    {"CannotAssignMoreThan4Categories",
     QT_TRANSLATE_NOOP3("MultiStrings", "Vous ne pouvez pas assigner plus de 4 thèmes",
                        "CannotAssignMoreThan4Categories")},
    {"NumberKeywordsOutOfLimit",
     QT_TRANSLATE_NOOP3("MultiStrings", "Limite de nombre de mots clés atteinte", "NumberKeywordsOutOfLimit")},
    {"CannotAssignMoreThan10Keywords",
     QT_TRANSLATE_NOOP3("MultiStrings", "Vous ne pouvez pas assigner plus de 10 mots clés",
                        "CannotAssignMoreThan10Keywords")},
    {"ChooseCategory", QT_TRANSLATE_NOOP3("MultiStrings", "Choisissez un thème", "ChooseCategory")},
    {"ChooseKeyword", QT_TRANSLATE_NOOP3("MultiStrings", "Choisissez un mot clé", "ChooseKeyword")},
    {"ChoiceCategoriesKeywords",
     QT_TRANSLATE_NOOP3("MultiStrings", "Choix thème et mots clés", "ChoiceCategoriesKeywords")},
    {"FilesSelected", QT_TRANSLATE_NOOP3("MultiStrings", "fichiers sélectionnés", "FilesSelected")},
    {"ChangesApplyAllSelected",
     QT_TRANSLATE_NOOP3("MultiStrings", "les modifications s'appliqueront à tous les fichiers sélectionnés",
                        "ChangesApplyAllSelected")},
    {"AddNewCategory", QT_TRANSLATE_NOOP3("MultiStrings", "Ajouter un nouveau thème à la liste", "AddNewCategory")},
    {"RemoveCategoryFromList",
     QT_TRANSLATE_NOOP3("MultiStrings", "supprime le thème selectionné de la liste", "RemoveCategoryFromList")},
    {"AddNewKeywordToList",
     QT_TRANSLATE_NOOP3("MultiStrings", "Ajouter un nouveau mot clé à la liste", "AddNewKeywordToList")},
    {"RemoveKeywordFromList",
     QT_TRANSLATE_NOOP3("MultiStrings", "supprime le mot clé selectionné de la liste", "RemoveKeywordFromList")},
    {"AddElement", QT_TRANSLATE_NOOP3("MultiStrings", "Ajouter nouvel élément", "AddElement")},
    {"TextCannotContain", QT_TRANSLATE_NOOP3("MultiStrings", "Le texte ne peut contenir", "TextCannotContain")},
    {"CharsNotAllowed",
     QT_TRANSLATE_NOOP3("MultiStrings", "les caractères suivants \"|\" et \";\"", "CharsNotAllowed")},
    {"OperationCancelled", QT_TRANSLATE_NOOP3("MultiStrings", "Saisie annulée", "OperationCancelled")},
    {"ElementAlreadyExist", QT_TRANSLATE_NOOP3("MultiStrings", "Cet élément existe déjà", "ElementAlreadyExist")},
    {"Advert1",
     QT_TRANSLATE_NOOP3("MultiStrings",
                        "Vous êtes sur le point d'effacer un élément qui a été peut être été assigné à un fichier",
                        "Advert1")},
    {"SearchIn", QT_TRANSLATE_NOOP3("MultiStrings", "Recherche dans", "SearchIn")},
    {"FilesReaded", QT_TRANSLATE_NOOP3("MultiStrings", "Fichiers examinés", "FilesReaded")},
    {"NumberOfFileOutOfLimit",
     QT_TRANSLATE_NOOP3("MultiStrings", "Le nombre de fichiers trouvés dépasse la limite autorisée",
                        "NumberOfFileOutOfLimit")},
    {"FineCriteria", QT_TRANSLATE_NOOP3("MultiStrings", "Affinez vos critères de recherche", "FineCriteria")},
    {"WhereToSearch",
     QT_TRANSLATE_NOOP3("MultiStrings", "Choisissez le(s) disque(s) ou répertoire(s) où rechercher", "WhereToSearch")},
    {"KeywordsListEmpty", QT_TRANSLATE_NOOP3("MultiStrings", "La liste des mots clés est vide", "KeywordsListEmpty")},
    {"AddKeywordstoFiles",
     QT_TRANSLATE_NOOP3("MultiStrings", "Veuillez assigner des mots clés aux images", "AddKeywordstoFiles")},
    {"CategoriesListEmpty",
     QT_TRANSLATE_NOOP3("MultiStrings", "La liste des catégories est vide", "CategoriesListEmpty")},
    {"AddCategoriestoFiles",
     QT_TRANSLATE_NOOP3("MultiStrings", "Veuillez assigner des catégories aux images", "AddCategoriestoFiles")},
    {"Keywords", QT_TRANSLATE_NOOP3("MultiStrings", "Mots clés", "Keywords")},
    {"Categories", QT_TRANSLATE_NOOP3("MultiStrings", "Catégories", "Categories")},
    {"PrintPreview", QT_TRANSLATE_NOOP3("MultiStrings", "Prévisualisation impression", "PrintPreview")},
    {"NothingToPrint", QT_TRANSLATE_NOOP3("MultiStrings", "il n'y a rien à imprimer", "NothingToPrint")},
    {"BuildingPrintPage", QT_TRANSLATE_NOOP3("MultiStrings", "Réalisation page", "BuildingPrintPage")},
    {"CancelPrinting", QT_TRANSLATE_NOOP3("MultiStrings", "Vous avez annulé l'impression", "CancelPrinting")},
    {"MMediaFiles", QT_TRANSLATE_NOOP3("MultiStrings", "Fichiers multimedia", "MMediaFiles")},
    {"Sounds", QT_TRANSLATE_NOOP3("MultiStrings", "Sons", "Sounds")},
    {"Videos", QT_TRANSLATE_NOOP3("MultiStrings", "Videos", "Videos")},
    {"AllFiles", QT_TRANSLATE_NOOP3("MultiStrings", "Tous fichiers", "AllFiles")},
};

// Scans the rows in table order and returns a pointer into the constant array, or nullptr when no
// key matches. The caller must test for nullptr but never frees the result and may keep it. An
// empty key finds nothing, because no row has an empty key.
const MessageEntry *findEntry(const QString &key)
{
    // Wrapping the stored key in QLatin1String compares it with the QString directly, without
    // building a temporary QString for each row visited. Capturing key by reference is enough
    // because the lambda is used only during this search.
    const auto found = std::find_if(std::begin(Messages), std::end(Messages),
                                    [&key](const MessageEntry &entry) { return key == QLatin1String(entry.key); });
    // The end position is one past the last row and must not be read, so it becomes nullptr here
    // and callers need not know the array's bounds. Iterators over a plain array are pointers,
    // which is why found can be returned as it is.
    return found == std::end(Messages) ? nullptr : found;
}

} // namespace

namespace MessageTable
{

// The lookup runs again on each call, so a translator installed between two calls takes effect
// with the second. A string already returned does not change: whoever displays one has to ask
// again after a language switch. With no translator installed, text("Files") gives "fichiers".
QString text(const QString &key)
{
    const MessageEntry *entry = findEntry(key);
    // This test must come before entry is dereferenced below. A misspelt key raises no error:
    // text("files") differs from "Files" in case, finds no row and yields an empty string, so the
    // mistake shows up as a blank text.
    if (!entry)
        return {};
    // An empty or unfinished translation makes translate() return the source,
    // which is the French text: the first language of the table.
    return QCoreApplication::translate("MultiStrings", entry->text.source, entry->text.comment);
}

// Skips the translators altogether, so the result is the same before and after a language switch.
// It equals what text() gives when the current language has no translation for the row.
QString frenchText(const QString &key)
{
    // Uses the same search as text(), so a key known to one function is known to the other, with
    // the same rule on case.
    const MessageEntry *entry = findEntry(key);
    // The literal has to be decoded as UTF-8 because of its accents. "Sélection" has 9 characters
    // but 10 bytes, and reading it as Latin-1 would turn the "é" into two wrong characters.
    return entry ? QString::fromUtf8(entry->text.source) : QString();
}

// Builds a new list on each call, which the caller may change without touching the table. Each key
// in it finds a row when passed to text() or frenchText(), so looping over the list visits all the
// messages. A key entered twice in the table would also appear twice here, as nothing filters
// duplicates.
QStringList keys()
{
    QStringList result;
    // The number of rows is known at compile time, so the list gets its full capacity at once and
    // need not grow while it is filled. The cast turns the unsigned size into the signed type that
    // reserve() can take.
    result.reserve(int(std::size(Messages)));
    // Rows are visited by reference and in array order, so moving a row in the table also moves
    // its key in the result. Each append converts the Latin-1 key into a QString of its own.
    for (const MessageEntry &entry : Messages)
        result.append(QLatin1String(entry.key));
    return result;
}

} // namespace MessageTable
