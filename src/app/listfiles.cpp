#include "app/listfiles.h"

#include "util/mergedlines.h"
#include "util/textlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

const QString ListFiles::CatalogueFileName = QStringLiteral("Vistello.dat");
const QString ListFiles::KeywordsFileName = QStringLiteral("KWData.Dat");
const QString ListFiles::CategoriesFileName = QStringLiteral("CData.Dat");

QStringList ListFiles::readLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TextLines::splitLines(file.readAll());
}

bool ListFiles::writeLines(const QString &fileName, const QStringList &lines, QString *errorString)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(TextLines::joinLines(lines)) < 0 || !file.commit()) {
        if (errorString)
            *errorString = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}

void ListFiles::load(const QString &dataFolder)
{
    const QDir folder(dataFolder);
    if (!StrHolderPaths.load(folder.filePath(CatalogueFileName)))
        StrHolderPaths.assign({});
    StrHolderKeyword.assign(readLines(folder.filePath(KeywordsFileName)));
    StrHolderCategory.assign(readLines(folder.filePath(CategoriesFileName)));
    m_keywordBase = StrHolderKeyword.lines();
    m_categoryBase = StrHolderCategory.lines();
}

bool ListFiles::saveMerged(const QString &fileName, SortedStrings *list, QStringList *base, QString *errorString)
{
    QStringList merged;
    if (!MergedLines::save(fileName, *base, list->lines(), &merged, errorString))
        return false;
    list->assign(merged);
    *base = list->lines();
    return true;
}

bool ListFiles::save(const QString &dataFolder, QString *errorString, bool *catalogueChanged)
{
    QDir().mkpath(dataFolder);
    if (!QFileInfo(dataFolder).isDir()) {
        if (errorString)
            *errorString = QStringLiteral("Cannot create the data folder %1").arg(QDir::toNativeSeparators(dataFolder));
        return false;
    }
    const QDir folder(dataFolder);
    // Each file on its own: one that fails does not keep the others from being saved.
    // Each is merged with what another program wrote there meanwhile.
    bool ok = StrHolderPaths.save(folder.filePath(CatalogueFileName), errorString, catalogueChanged);
    ok = saveMerged(folder.filePath(KeywordsFileName), &StrHolderKeyword, &m_keywordBase, ok ? errorString : nullptr)
        && ok;
    ok = saveMerged(folder.filePath(CategoriesFileName), &StrHolderCategory, &m_categoryBase,
                    ok ? errorString : nullptr)
        && ok;
    return ok;
}
