#include "app/listfiles.h"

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
}

bool ListFiles::save(const QString &dataFolder, QString *errorString) const
{
    QDir().mkpath(dataFolder);
    if (!QFileInfo(dataFolder).isDir()) {
        if (errorString)
            *errorString = QStringLiteral("Cannot create the data folder %1").arg(QDir::toNativeSeparators(dataFolder));
        return false;
    }
    const QDir folder(dataFolder);
    // Each file on its own: one that fails does not keep the others from being saved.
    bool ok = StrHolderPaths.save(folder.filePath(CatalogueFileName), errorString);
    ok = writeLines(folder.filePath(KeywordsFileName), StrHolderKeyword.lines(), ok ? errorString : nullptr) && ok;
    ok = writeLines(folder.filePath(CategoriesFileName), StrHolderCategory.lines(), ok ? errorString : nullptr) && ok;
    return ok;
}
