#pragma once

#include "browse/catalogue.h"
#include "catalogue/tagrules.h"

#include <QString>

/**
 * The three list files of the data folder: the catalogue ("Vistello.dat"),
 * the known keywords ("KWData.Dat") and the known categories ("CData.Dat").
 * Plain text, one entry per line, read whole (UTF-8, or Windows-1252 for files
 * written by older copies) and written whole in UTF-8 with CR LF after every
 * line. The main window owns one instance; it loads it at start and saves it
 * after every command that changes a list and at shutdown.
 */
class ListFiles
{
public:
    static const QString &CatalogueFileName;
    static const QString &KeywordsFileName;
    static const QString &CategoriesFileName;

    /// The catalogue of visited folders: the one list every command reads
    /// and changes; it is also what is written to "Vistello.dat".
    Browse::Catalogue StrHolderPaths;
    /// The known categories and keywords, as the tag picker edits them.
    Catalogue::KnownTags Tags;

    /// The known keywords and categories, each in case-insensitive locale order.
    const QStringList &StrHolderKeyword() const { return Tags.list(Catalogue::TagKind::Keyword); }
    const QStringList &StrHolderCategory() const { return Tags.list(Catalogue::TagKind::Category); }

    /// Loads each list whose file exists in DataFolder; a missing or
    /// unreadable file leaves its list empty.
    void load(const QString &dataFolder);

    /// Creates DataFolder (with missing parents) when needed, then writes the
    /// three files, each replaced atomically and merged with what another
    /// program (vistello-cli, a second window) wrote there since this one
    /// last read or wrote it: what the other added is kept and taken in here,
    /// what this one erased stays erased. False with the reason when the
    /// folder cannot be created or a file cannot be written; a file that was
    /// not written keeps its previous content. *catalogueChanged tells whether
    /// the merge changed the catalogue here (its entry indexes moved).
    [[nodiscard]] bool save(const QString &dataFolder, QString *errorString = nullptr,
                            bool *catalogueChanged = nullptr);
};
