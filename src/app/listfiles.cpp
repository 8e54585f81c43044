#include "app/listfiles.h"

#include <QDir>
#include <QFileInfo>

const QString &ListFiles::CatalogueFileName = Browse::Catalogue::FileName;
const QString &ListFiles::KeywordsFileName = Catalogue::KnownTags::KeywordsFileName;
const QString &ListFiles::CategoriesFileName = Catalogue::KnownTags::CategoriesFileName;

void ListFiles::load(const QString &dataFolder)
{
    if (!StrHolderPaths.load(QDir(dataFolder).filePath(CatalogueFileName)))
        StrHolderPaths.assign({});
    Tags.load(dataFolder);
}

bool ListFiles::save(const QString &dataFolder, QString *errorString, bool *catalogueChanged)
{
    QDir().mkpath(dataFolder);
    if (!QFileInfo(dataFolder).isDir()) {
        if (errorString)
            *errorString = QStringLiteral("Cannot create the data folder %1").arg(QDir::toNativeSeparators(dataFolder));
        return false;
    }
    // Each file on its own: one that fails does not keep the others from being saved.
    // Each is merged with what another program wrote there meanwhile.
    const bool catalogueSaved
        = StrHolderPaths.save(QDir(dataFolder).filePath(CatalogueFileName), errorString, catalogueChanged);
    const bool tagsSaved = Tags.save(dataFolder, catalogueSaved ? errorString : nullptr);
    return catalogueSaved && tagsSaved;
}
