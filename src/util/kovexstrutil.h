#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

/** Separated text fields, string lists and wildcard masks. */
namespace KovexStrUtil
{

/**
 * Field Index (from 0) of S, fields being separated by Sep. Empty fields
 * between adjacent separators count; an Index past the last field gives an
 * empty text.
 */
QString ExtractField(const QString &S, QChar Sep, int Index);

/**
 * Fills List with the fields of S, stopping at the first empty one: with ";",
 * "a;b;" gives a and b, "a;;b" gives only a, ";a" gives nothing.
 */
void SplitToStrings(const QString &S, QChar Sep, QStringList &List);

/** The items joined by Sep; an empty result so far adds no separator, so (empty, b) gives "b". */
QString JoinStrings(QChar Sep, const QStringList &List);

/** The text before the first Sep, removed from S with the separator; all of S when it holds no Sep. */
QString ExtractToken(QString &S, QChar Sep);

/**
 * True when Text matches Mask, where "*" stands for any run of characters
 * and "?" for any one character. Unless CaseSensitive, both are upper-cased
 * with the locale's rules first. A mask that ends in two or more "*" does not
 * match once the text is used up: "a**" does not match "a", "a*" does.
 */
bool MatchesMask(const QString &Text, const QString &Mask, bool CaseSensitive);

} // namespace KovexStrUtil
