#include "albums/albumfiles.h"

#include "compoundfile/compoundfile.h"
#include "thumbs/thumbstorage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Albums
{

namespace
{
constexpr qint64 CopyBlock = 1 << 20;

bool fail(QString *errorString, const QString &message)
{
    if (errorString)
        *errorString = message;
    return false;
}
} // namespace

QString openFilter()
{
    // The texts of the dialog as the program has always shown them, French in every language.
    return QStringLiteral("Tous fichiers compatibles (*.ltb *.lts *.lta *.lte);;Vignettes disque (*.ltb);;"
                          "Vignettes Sélection (*.lts);;Albums (*.lta);;Fichiers cryptés (*.lte)");
}

QString saveFilter()
{
    return QStringLiteral("Vignettes Sélection (*.lts)");
}

QString withDefaultSuffix(const QString &name)
{
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + u'.' + DefaultSaveSuffix;
}

bool storageInUse(const QString &path)
{
    // Every holder of a storage keeps the exclusive lock: failing to get it
    // is the one sure sign, whatever the file holds.
    Cfb::CompoundFile file;
    if (file.open(path, Cfb::CompoundFile::OpenMode::ReadOnly)) {
        static_cast<void>(file.close());
        return false;
    }
    return file.errorKind() == Cfb::ErrorKind::InUse;
}

bool copyStorageFile(const QString &source, const QString &target, QString *errorString)
{
    const QFileInfo targetInfo(target);
    if (targetInfo.isSymLink())
        return fail(errorString,
                    QCoreApplication::translate("Albums", "%1 est un lien symbolique : rien n'est écrit").arg(target));
    if (targetInfo.isDir())
        return fail(errorString, QCoreApplication::translate("Albums", "%1 est un dossier").arg(target));
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return fail(
            errorString,
            QCoreApplication::translate("Albums", "%1 : la copie et l'original sont le même fichier").arg(target));
    if (targetInfo.exists() && storageInUse(target))
        return fail(
            errorString,
            QCoreApplication::translate("Albums", "%1 est ouvert ailleurs : il n'est pas remplacé").arg(target));

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(errorString, source + QStringLiteral(": ") + in.errorString());
    QSaveFile out(target);
    // The whole copy goes in place by one rename, or nothing does.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return fail(errorString, target + QStringLiteral(": ") + out.errorString());
    const qint64 expected = in.size();
    qint64 copied = 0;
    while (!in.atEnd()) {
        const QByteArray block = in.read(CopyBlock);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return fail(errorString, target + QStringLiteral(": ") + out.errorString());
        }
        copied += block.size();
    }
    if (in.error() != QFileDevice::NoError || copied != expected) {
        out.cancelWriting();
        return fail(errorString, source + QStringLiteral(": ") + in.errorString());
    }
    if (!out.commit())
        return fail(errorString, target + QStringLiteral(": ") + out.errorString());
    return true;
}

bool saveStorageCopy(ThumbStorage &storage, const QString &target, QString *errorString)
{
    if (!storage.isOpen() || storage.recordCount() == 0)
        return fail(errorString, QCoreApplication::translate("Albums", "aucune vignette à sauver"));
    if (target.isEmpty())
        return fail(errorString, QCoreApplication::translate("Albums", "aucun nom de fichier"));
    // The grid writes its records only when it closes the file: saved now,
    // the copy holds the tags and changes made since it was opened.
    if (storage.isModified() && !storage.isReadOnly() && !storage.save())
        return fail(errorString, storage.path() + QStringLiteral(": ") + storage.errorString());
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(storage.path()).canonicalFilePath())
        return true;
    return copyStorageFile(storage.path(), target, errorString);
}

} // namespace Albums
