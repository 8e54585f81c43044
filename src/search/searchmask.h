#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

/**
 * One search pattern, made ready once and then tested against many record
 * fields. The rule is the program's mask rule (KovexStrUtil::MatchesMask):
 * "*" any run of characters, "?" any one character, both sides upper-cased
 * with the locale's rules, and a mask that ends in two or more "*" failing
 * once the text is used up. A pattern that is one literal between two "*"
 * (what most criteria are) is a substring test made without regard to case
 * on the field where it lies; any other one runs the matching table on the
 * upper-cased field.
 *
 * A pattern is a value and matches() is const: each worker thread may test
 * its own copy.
 */
namespace Search
{

class MaskPattern
{
public:
    MaskPattern() = default;
    MaskPattern(const QString &mask, const QLocale &locale);

    /** text already upper-cased with the same locale. */
    bool matchesUpper(QStringView upperText) const;
    bool matches(const QString &text, const QLocale &locale) const;
    /** The same as matches(), reading the field where it lies. */
    bool matchesField(QStringView text, const QLocale &locale) const;
    bool isSubstring() const { return m_isSubstring; }
    const QString &mask() const { return m_upper; }

private:
    QString m_upper;
    QList<uint> m_ucs4;
    QString m_literal; // set when the mask is "*" + literal + "*", the literal free of wildcards
    bool m_isSubstring = false;
};

/** True when text matches at least one of the patterns, tried in list order. */
bool matchesAny(const QList<MaskPattern> &patterns, QStringView text, const QLocale &locale);

} // namespace Search
