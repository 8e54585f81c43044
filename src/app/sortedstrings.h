#pragma once

#include <QCollator>
#include <QStringList>

/**
 * A list of text lines kept in case-insensitive locale order, as the main
 * window's string holders are. Equal lines are kept (callers that want one
 * copy check with indexOf first); a line added after equal ones goes behind
 * them, so the order of equal lines is the order of arrival.
 */
class SortedStrings
{
public:
    SortedStrings();

    /// Replaces the content with Lines, sorted.
    void assign(const QStringList &lines);
    /// Inserts Line at its sorted place and returns its index.
    int add(const QString &line);
    /// Index of the first line equal to Line (exact comparison), or -1.
    int indexOf(const QString &line) const;
    void removeAt(int index);
    void clear();

    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QString &at(int index) const { return m_lines.at(index); }
    const QStringList &lines() const { return m_lines; }

private:
    QCollator m_collator;
    QStringList m_lines;
};
