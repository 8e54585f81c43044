/*
 * Keeps lines in order with the same collator comparison in assign and add; add's binary search
 * depends on that order, while indexOf compares exactly and scans from the start.
 */
#include "app/sortedstrings.h"

#include <algorithm>

SortedStrings::SortedStrings()
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void SortedStrings::assign(const QStringList &lines)
{
    m_lines = lines;
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; });
}

int SortedStrings::add(const QString &line)
{
    // The first place behind all equal lines: adding "A" to "a", "b" gives index 1.
    const auto place
        = std::upper_bound(m_lines.begin(), m_lines.end(), line,
                           [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; });
    const auto index = std::distance(m_lines.begin(), place);
    m_lines.insert(index, line);
    return int(index);
}

int SortedStrings::indexOf(const QString &line) const
{
    return int(m_lines.indexOf(line));
}

void SortedStrings::removeAt(int index)
{
    m_lines.removeAt(index);
}

void SortedStrings::clear()
{
    m_lines.clear();
}
