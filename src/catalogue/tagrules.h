#pragma once

#include <QString>
#include <QStringList>

/**
 * The rules of the tags a thumbnail carries: up to 4 categories, up to 10
 * keywords and a one-line description of at most 255 characters, stored in
 * fields 12 to 14 of its record. Categories and keywords are picked from the
 * program's two known lists, which the user edits in the picker; every entry
 * of those is non-empty, holds neither "|" nor ";" and is unique regardless
 * of letter case.
 */
namespace Catalogue
{

enum class TagKind { Category, Keyword };

inline constexpr int MaxCategories = 4;
inline constexpr int MaxKeywords = 10;
inline constexpr int MaxDescriptionLength = 255;

/** How many entries of kind a thumbnail may carry. */
constexpr int maxAssigned(TagKind kind)
{
    return kind == TagKind::Category ? MaxCategories : MaxKeywords;
}

/**
 * The text made fit for one field of a record: "|" becomes a space, ";"
 * becomes ".", a tab becomes a space and every line break (CR LF, LF or CR
 * alone) becomes one space, so that a description typed on several lines is
 * stored as one line.
 */
QString CleanTagText(const QString &text);

/** The same cleaning for a list joined with ";": the separators stay. */
QString cleanTagList(const QString &joined);

/** Entries joined with ";", no spaces added; empty when there is none. */
QString joinTags(const QStringList &entries);
/** The entries of a field joined with ";"; an empty field has none. */
QStringList splitTags(const QString &field);

/** True when a and b are the same entry once upper-cased with the locale's rules. */
bool sameTag(const QString &a, const QString &b);
/** Entries in case-insensitive locale order, each kept once (the first of a case-duplicate wins). */
QStringList sortedTags(const QStringList &entries);

/** What adding an entry to the tags of a thumbnail did. */
enum class AssignStatus { Added, AlreadyAssigned, LimitReached, Empty };

/**
 * Adds entry to the assigned list of kind, kept sorted: refused when the
 * list already holds the maximum, nothing done when the entry is there in
 * any letter case.
 */
AssignStatus assignTag(QStringList *assigned, const QString &entry, TagKind kind);

/** The message keys of the limit message of kind: title, then the reason. */
QStringList limitMessageKeys(TagKind kind);

/** What a new entry of a known list is worth. */
enum class EntryStatus { Ok, Empty, ForbiddenCharacter, AlreadyExists, NotFound };

/**
 * The program's known categories and keywords, each list in case-insensitive
 * locale order. Lines read from the files are taken as they stand; entries
 * added here follow the rules.
 */
class KnownTags
{
public:
    static const QString CategoriesFileName; // "CData.Dat"
    static const QString KeywordsFileName; // "KWData.Dat"

    const QStringList &list(TagKind kind) const { return kind == TagKind::Category ? m_categories : m_keywords; }
    /** Replaces a list with lines as read from its file, sorted. */
    void setList(TagKind kind, const QStringList &lines);

    /** Why name cannot be added to the list of kind; Ok when it can. */
    EntryStatus check(TagKind kind, const QString &name) const;
    /** Adds name as typed when check() allows it; its index then in *index. */
    EntryStatus add(TagKind kind, const QString &name, int *index = nullptr);
    /** Removes the entry at index; false when there is none. */
    bool removeAt(TagKind kind, int index);
    /** Index of the entry equal to name in any letter case; -1 when none. */
    int indexOf(TagKind kind, const QString &name) const;

    /** Reads both files of dataFolder; a missing file leaves its list empty. */
    void load(const QString &dataFolder);
    /**
     * Writes both files into dataFolder (created when missing), one entry a
     * line ended by CR LF, each through a temporary file renamed over the
     * old one, merged with what another program (the window, a second
     * window) wrote there since load() or the last save(): its entries are
     * kept and taken in here, an entry removed here stays removed. False with
     * the reason when a file cannot be written; it then keeps its previous
     * content.
     */
    [[nodiscard]] bool save(const QString &dataFolder, QString *errorString = nullptr);

    /** The message keys of the refusal of a new entry (none for Ok). */
    static QStringList messageKeys(EntryStatus status);

private:
    QStringList &listRef(TagKind kind) { return kind == TagKind::Category ? m_categories : m_keywords; }
    QStringList m_categories;
    QStringList m_keywords;
    // The lists as last read or written, the base of the merges.
    QStringList m_categoryBase;
    QStringList m_keywordBase;
};

} // namespace Catalogue
