/*
 * Looks up the editor's messages by key in one constant table that pairs a French source text with
 * its English wording. Both public functions go through the same search and differ only in what
 * they take from the entry found: one hands the French text to Qt's translation system, the other
 * returns the stored English as it stands. The table is fixed at compile time and is only read, so
 * no set-up call is needed and no state changes between calls. A key without an entry gives an
 * empty string rather than an error, so a misspelt key shows up as missing text.
 */
#include "editor/calbrunmessages.h"

#include <QCoreApplication>

namespace
{

// One row of the table. It holds only pointers to string literals, which live as long as the
// program, so rows can be constexpr and pointers into them can be handed out freely.
struct Entry {
    const char *key;
    // Nested because QT_TRANSLATE_NOOP3 expands to a braced pair of source and comment, which
    // initialises this struct directly. The order of its two members must therefore stay as it is.
    struct {
        // Qt reads this as UTF-8, which matters for the accented letters. It is also part of what
        // identifies the translation, so changing even a space here separates the message from its
        // catalogue entry.
        const char *source;
        // Repeats the key in each row. The lookup here goes by key, while Qt's catalogue goes by
        // this copy, so the two have to be changed together.
        const char *comment;
    } french;
    // Plain text outside the translation macro. Changing it affects englishText() alone; what
    // text() returns in English comes from the installed translator.
    const char *english;
};

// Keys as the editor's commands name them. The doubled apostrophes of
// SaveBefore and ChangesNotSaved belong to the stored texts.
constexpr Entry Messages[] = {
    {"Need4Bits",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings",
                        "Cette application nécessite un système configuré avec au moins 256 couleurs", "Need4Bits"),
     "This application need a system with 256 colors at least"},
    {"Need8Bits",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings",
                        "Cette application a été concue et optimisée pour fonctionner sur un système avec 65000 "
                        "couleurs ou plus. Dans le mode 256 couleurs, elle fonctionnera très lentement",
                        "Need8Bits"),
     "This application is optimized to work in a system with 65000 colors at least. please change your display "
     "settings"},
    {"Text", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Texte", "Text"), "Text"},
    {"LoadImage", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Charger une Image", "LoadImage"), "Load an image"},
    {"SaveAs", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Sauver sous", "SaveAs"), "Save as"},
    {"ImageSize", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Dimensions actuelles de l'image", "ImageSize"),
     "Image size"},
    {"NewZoomFactor", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Nouveau Facteur de Zoom", "NewZoomFactor"),
     "New zoom factor"},
    {"SaveBefore",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Sauvez d'abord l''image pour obtenir des informations", "SaveBefore"),
     "Save image to obtain informations"},
    {"File", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Fichier", "File"), "File"},
    {"Unknown", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Inconnu", "Unknown"), "Unknown"},
    {"NoName", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Sans Titre", "NoName"), "No Name"},
    {"AcquirePrepare", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Préparation de l'acquisition", "AcquirePrepare"),
     "Acquire prepare"},
    {"AcquiringImage", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Acquisition de l'image", "AcquiringImage"),
     "Acquiring image"},
    {"Ready", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Prêt", "Ready"), "Ready"},
    {"CannotAcquireImage",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Impossible d'acquérir l'image", "CannotAcquireImage"),
     "Cannot acquire image"},
    {"Acquiringerror", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Erreur lors de l'acquisition", "Acquiringerror"),
     "Acquiring error"},
    {"InvalidImageFile",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Le fichier image est incorrect ou son format est inconnu",
                        "InvalidImageFile"),
     "Invalid image file or type unknown"},
    {"FileSizeisZero",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "La taille de l'image est de zéro Octet", "FileSizeisZero"),
     "File size is zero byte"},
    {"FileTypeUnknown", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Type fichier inconnu", "FileTypeUnknown"),
     "Unknown file type"},
    {"CannotLoad", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Chargement impossible", "CannotLoad"), "Cannot load"},
    {"SelectionSource", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Sélection de la source", "SelectionSource"),
     "Source selection"},
    {"ZoomQuality", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Qualité Zoom", "ZoomQuality"), "Zoom quality"},
    {"Low", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Basse", "Low"), "Low"},
    {"Medium", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Moyenne", "Medium"), "Medium"},
    {"Precise", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Precis", "Precise"), "Precise"},
    {"NoImage", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Aucune image", "NoImage"), "No image"},
    {"Colors", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Couleurs", "Colors"), "Colors"},
    {"Zoom", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Zoom", "Zoom"), "Zoom"},
    {"Selection", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Sélection", "Selection"), "Selection"},
    {"PressAltF12",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Appuyez sur [ALT]+[F12] lorsque vous êtes prêt à capturer",
                        "PressAltF12"),
     "Press [ALT]+[F12] when you want to begin capture"},
    {"CapturedImageNoName",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Image Capturée, Sans Titre", "CapturedImageNoName"),
     "Captured image, no name"},
    {"Entertext", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Entrer le Texte", "Entertext"), "Enter text"},
    {"ChangesNotSaved",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Les modifications sur l''image actuelle n'ont pas été sauvées",
                        "ChangesNotSaved"),
     "Changes are not saved"},
    {"WantToSave", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Voulez vous les sauvegarder", "WantToSave"),
     "Do you want to save changes"},
    {"ImagAB1", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Une fois les deux images chargées", "ImagAB1"),
     "After loading image B"},
    {"ImagAB2",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "vous pourrez positionner avec la souris l'image B", "ImagAB2"),
     "you will be able to move Image B with the mouse"},
    {"QuitApplication", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Quitter l'application", "QuitApplication"),
     "Quit application"},
    {"CannotWriteFile", QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Impossible d'écrire le fichier", "CannotWriteFile"),
     "Cannot write file"},
    {"VerifyDiskOrFileReadOnly",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Vérifiez que le disque ou  le fichier n'est pas protégé en écriture",
                        "VerifyDiskOrFileReadOnly"),
     "Verify that the disk or file is not read only"},
    {"ServiceUnavailable",
     QT_TRANSLATE_NOOP3("CalbrunMultiStrings", "Cette fonction n'est pas disponible sur ce système",
                        "ServiceUnavailable"),
     "This function is not available on this system"},
};

// Compares keys exactly, including case: "Acquiringerror" is found but "AcquiringError" is not.
// The result points into the table itself, so the caller must not free it.
const Entry *find(const QString &key)
{
    // A linear scan is enough for a table this short. If a key were entered twice, the first row
    // would win.
    for (const Entry &entry : Messages)
        if (key == QLatin1String(entry.key))
            return &entry;
    // Null stands for an unknown key, and both callers test for it before they touch the entry.
    return nullptr;
}

} // namespace

namespace CalbrunMessages
{

// Translates at the moment of the call and caches nothing. A string already obtained keeps its
// language, so a caller has to ask again after a translator is installed or removed.
QString text(const QString &key)
{
    const Entry *entry = find(key);
    // The context literal must match the one in the table's macros, because that is the context
    // under which the texts are collected for translation. For "Ready", Qt is asked for "Prêt"
    // with the comment "Ready"; if no installed translator knows it, translate() returns "Prêt"
    // itself.
    return entry ? QCoreApplication::translate("CalbrunMultiStrings", entry->french.source, entry->french.comment)
                 : QString();
}

// Does not consult a translator, so its result is the same whatever language is active: "Ready"
// gives "Ready" even while text() gives "Prêt".
QString englishText(const QString &key)
{
    const Entry *entry = find(key);
    return entry ? QString::fromUtf8(entry->english) : QString();
}

} // namespace CalbrunMessages
