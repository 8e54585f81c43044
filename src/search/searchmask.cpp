#include "search/searchmask.h"

#include <array>
#include <vector>

namespace Search
{

MaskPattern::MaskPattern(const QString &mask, const QLocale &locale)
    : m_upper(locale.toUpper(mask)), m_ucs4(m_upper.toUcs4())
{
    // A leading run of "*" followed by more of the mask matches as one "*"
    // does (only a run at the very end behaves differently, at the end of
    // the text), so "**.jpg*" is a substring test too.
    QString shape = mask;
    qsizetype stars = 0;
    while (stars < shape.size() && shape.at(stars) == u'*')
        ++stars;
    if (stars > 1 && stars < shape.size())
        shape.remove(0, stars - 1);
    // "*lit*" with a non-empty literal: the table's answer is "lit occurs in
    // the text", also at its very end, because the mask ends in one "*".
    if (shape.size() >= 3 && shape.front() == u'*' && shape.back() == u'*') {
        const QString literal = shape.mid(1, shape.size() - 2);
        if (!literal.contains(u'*') && !literal.contains(u'?')) {
            m_literal = literal;
            m_isSubstring = true;
        }
    }
}

bool MaskPattern::matches(const QString &text, const QLocale &locale) const
{
    return matchesField(text, locale);
}

bool MaskPattern::matchesField(QStringView text, const QLocale &locale) const
{
    // The substring test compares without regard to case as it goes, with
    // no upper-cased copy of the field: most criteria are this form.
    if (m_isSubstring)
        return text.contains(m_literal, Qt::CaseInsensitive);
    return matchesUpper(locale.toUpper(text.toString()));
}

bool MaskPattern::matchesUpper(QStringView upperText) const
{
    if (m_isSubstring)
        return upperText.contains(m_literal, Qt::CaseInsensitive);

    // The table of the mask rule, row by row from the end of the text:
    // match(i, j) for the text from i and the mask from j.
    //   a remaining mask of exactly "*" matches anything left;
    //   a used-up text matches only a used-up mask;
    //   "*" matches match(i, j + 1) or match(i + 1, j);
    //   "?" and an equal character go on with match(i + 1, j + 1).
    const QList<uint> text = upperText.toUcs4();
    const qsizetype n = text.size();
    const qsizetype m = m_ucs4.size();
    constexpr qsizetype stackColumns = 128;
    std::array<char, 2 * (stackColumns + 1)> stackRows{};
    std::vector<char> heapRows;
    char *below = stackRows.data();
    if (m > stackColumns) {
        heapRows.resize(2 * (size_t(m) + 1));
        below = heapRows.data();
    }
    char *row = below + m + 1;
    for (qsizetype i = n; i >= 0; --i) {
        for (qsizetype j = m; j >= 0; --j) {
            bool match;
            if (j == m - 1 && m_ucs4[j] == uint('*'))
                match = true;
            else if (i == n)
                match = j == m;
            else if (j == m)
                match = false;
            else if (m_ucs4[j] == uint('*'))
                match = row[j + 1] || below[j];
            else if (m_ucs4[j] == uint('?') || m_ucs4[j] == text[i])
                match = below[j + 1];
            else
                match = false;
            row[j] = match;
        }
        std::swap(row, below);
    }
    return below[0];
}

bool matchesAny(const QList<MaskPattern> &patterns, QStringView text, const QLocale &locale)
{
    QString upper; // made once, for the first pattern that needs the table
    for (const MaskPattern &pattern : patterns) {
        if (pattern.isSubstring()) {
            if (pattern.matchesField(text, locale))
                return true;
            continue;
        }
        if (upper.isNull())
            upper = locale.toUpper(text.toString());
        if (pattern.matchesUpper(upper))
            return true;
    }
    return false;
}

} // namespace Search
