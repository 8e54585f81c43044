#include "util/kovexstrutil.h"

#include <QLocale>

#include <utility>
#include <vector>

namespace KovexStrUtil
{

QString ExtractField(const QString &S, QChar Sep, int Index)
{
    QString result;
    int field = 0;
    for (const QChar c : S) {
        if (field > Index)
            break;
        if (c == Sep)
            ++field;
        else if (field == Index)
            result.append(c);
    }
    return result;
}

QString ExtractToken(QString &S, QChar Sep)
{
    const qsizetype at = S.indexOf(Sep);
    if (at < 0)
        return std::exchange(S, QString());
    QString token = S.left(at);
    S.remove(0, at + 1);
    return token;
}

void SplitToStrings(const QString &S, QChar Sep, QStringList &List)
{
    List.clear();
    QString rest = S;
    for (QString token = ExtractToken(rest, Sep); !token.isEmpty(); token = ExtractToken(rest, Sep))
        List.append(token);
}

QString JoinStrings(QChar Sep, const QStringList &List)
{
    QString result;
    for (const QString &item : List) {
        if (result.isEmpty())
            result = item;
        else
            result += Sep + item;
    }
    return result;
}

bool MatchesMask(const QString &Text, const QString &Mask, bool CaseSensitive)
{
    const QLocale locale;
    const QList<uint> text = (CaseSensitive ? Text : locale.toUpper(Text)).toUcs4();
    const QList<uint> mask = (CaseSensitive ? Mask : locale.toUpper(Mask)).toUcs4();
    const qsizetype n = text.size();
    const qsizetype m = mask.size();

    // The recursive rule, match(i, j) for the text from i and the mask from j,
    // tabulated from the ends so that every pair is decided once:
    //   a remaining mask of exactly "*" matches anything left;
    //   a used-up text matches only a used-up mask;
    //   "*" matches match(i, j + 1) or match(i + 1, j);
    //   "?" and an equal character go on with match(i + 1, j + 1).
    std::vector<char> below(size_t(m) + 1, 0); // row i + 1
    std::vector<char> row(size_t(m) + 1, 0); // row i
    for (qsizetype i = n; i >= 0; --i) {
        for (qsizetype j = m; j >= 0; --j) {
            bool match;
            if (j == m - 1 && mask[j] == uint('*'))
                match = true;
            else if (i == n)
                match = j == m;
            else if (j == m)
                match = false;
            else if (mask[j] == uint('*'))
                match = row[size_t(j) + 1] || below[size_t(j)];
            else if (mask[j] == uint('?') || mask[j] == text[i])
                match = below[size_t(j) + 1];
            else
                match = false;
            row[size_t(j)] = match;
        }
        std::swap(row, below);
    }
    return below[0];
}

} // namespace KovexStrUtil
