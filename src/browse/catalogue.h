#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>

/**
 * The catalogue of visited folders ("Vistello.dat" in the data folder): one
 * line per folder whose storage held thumbnails, seven fields separated by
 * "|". The lines are kept in case-insensitive locale order, the order of the
 * main window's list files, so an entry index means the same line in both.
 */
namespace Browse
{

/** One catalogue line, field by field. */
struct CatalogueEntry {
    QString folder; // 0: the folder, ending with one "/"
    QString storageName; // 1: the storage file name, without folder
    QString volumeName; // 2
    QString driveType; // 3: the drive type number as text
    QString diskSerial; // 4: 8 upper-case hex digits
    QString reserved; // 5: written empty, kept as read
    QString flag = QStringLiteral("False"); // 6

    static constexpr int FieldCount = 7;

    /** The fields of line; missing fields are empty, fields past the seventh are dropped. */
    static CatalogueEntry fromLine(const QString &line);
    QString toLine() const;
    int driveTypeNumber() const;
};

class Catalogue
{
public:
    static const QString FileName; // "Vistello.dat"
    /** The prefix of the numbered storage files of the data folder: "5ZZBrwse1.LTB". */
    static const QString NumberedStoragePrefix;

    Catalogue();

    /** Replaces the content with lines, sorted (equal lines keep their order). */
    void assign(const QStringList &lines);
    const QStringList &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QString &line(int index) const { return m_lines.at(index); }
    CatalogueEntry entry(int index) const { return CatalogueEntry::fromLine(m_lines.at(index)); }

    /**
     * Reads fileName (UTF-8, or Windows-1252 for files of older copies). A
     * missing file gives an empty catalogue and is no error.
     */
    [[nodiscard]] bool load(const QString &fileName, QString *errorString = nullptr);
    /**
     * Writes the catalogue in UTF-8 with CR LF, replacing fileName atomically,
     * merged with what another program wrote there since this one last read
     * or wrote it: the file is locked meanwhile, an entry another program
     * added is kept (and taken in here), one this catalogue removed stays
     * removed. *othersChanged tells whether the lines here changed by it (the
     * entry indexes then moved).
     */
    [[nodiscard]] bool save(const QString &fileName, QString *errorString = nullptr, bool *othersChanged = nullptr);

    /**
     * The index of the entry of Folder on the disk with Serial, or -1. Folder
     * is compared with one final "/" and with case (file names are
     * case-sensitive here); the serial exactly. Fixed disks are searched from
     * the first entry, other drive types from the last, so the first match in
     * that direction wins.
     */
    int FindCatalogueEntry(const QString &Folder, const QString &Serial, int DriveType) const;
    /** Deletes entry Index; the later entries move down by one. */
    void RemoveCatalogueEntry(int Index);
    /**
     * Inserts entry at its sorted place, unless an identical line is there
     * already; returns the index of the line either way.
     */
    int addEntry(const CatalogueEntry &entry);
    /** Replaces entry index, which may move it; returns its new index. */
    int replaceEntry(int index, const CatalogueEntry &entry);

    /**
     * A name for a new storage file in dataFolder, "5ZZBrwse" + n + ".LTB"
     * with the smallest n whose file does not exist there and that no entry
     * names (an entry whose file went missing keeps its name reserved, so
     * that two folders never share one storage).
     */
    QString newStorageFileName(const QString &dataFolder) const;

private:
    bool lessThan(const QString &a, const QString &b) const;

    QCollator m_collator;
    QStringList m_lines;
    QStringList m_base; // the lines as last read from or written to the file
};

/** Path with exactly one final "/" (an empty path stays empty). */
QString withFinalSlash(const QString &path);

} // namespace Browse
