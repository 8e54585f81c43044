#pragma once

#include "app/sortedstrings.h"
#include "browse/catalogue.h"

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
    static const QString CatalogueFileName;
    static const QString KeywordsFileName;
    static const QString CategoriesFileName;

    /// The catalogue of visited folders: the one list every command reads
    /// and changes; it is also what is written to "Vistello.dat".
    Browse::Catalogue StrHolderPaths;
    SortedStrings StrHolderKeyword;
    SortedStrings StrHolderCategory;

    /// Loads each list whose file exists in DataFolder; a missing or
    /// unreadable file leaves its list empty.
    void load(const QString &dataFolder);

    /// Creates DataFolder (with missing parents) when needed, then writes the
    /// three files, each replaced atomically. False with the reason when the
    /// folder cannot be created or a file cannot be written; a file that was
    /// not written keeps its previous content.
    [[nodiscard]] bool save(const QString &dataFolder, QString *errorString = nullptr) const;

    /// The lines of one list file, or an empty list when it cannot be read.
    static QStringList readLines(const QString &fileName);
    [[nodiscard]] static bool writeLines(const QString &fileName, const QStringList &lines,
                                         QString *errorString = nullptr);
};
