/*
 * Answers questions about paths, folders and volumes by working on the path text, by trying an
 * operation on the disk, or by asking the platform's volume table. Functions that join a folder
 * and a name go through inFolder(), which adds a slash only where none is present. No state is
 * kept here between calls, but FolderExists() moves the process's current folder on success, which
 * changes how relative paths resolve everywhere in the process. UniqueFileName() only proposes a
 * name and creates nothing, so a second call before the file exists gives the same name.
 */
#include "util/kovexfiles.h"

#include "platform/desktop.h"
#include "platform/volumes.h"
#include "util/pathparts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace KovexFiles
{

namespace
{

const QLatin1String probeName("~xxy45!j.tmp");

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone. The isSymLink() test
    // makes such a link count as an entry, so its name is not offered as free.
    return info.exists() || info.isSymLink();
}

QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QString StripTrailingBackslash(const QString &Path)
{
    if (Path.endsWith(QLatin1Char('/')) && Path != QLatin1String("/"))
        return Path.chopped(1);
    return Path;
}

QString FileNameWithoutExt(const QString &Name)
{
    const QString fileName = PathParts::fileNamePart(Name);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

bool IsDirWritable(const QString &Folder)
{
    const QString probe = inFolder(Folder, probeName);
    QFile file(probe);
    // NewOnly makes the open fail when the file already exists, so the remove() below can delete
    // only a file created here.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        file.close();
        file.remove();
        return true;
    }
    // Someone's file of that name (kept), or another program's probe of this
    // very moment, already gone again: probe under a name of our own. Where
    // nothing can be created this fails as well.
    QTemporaryFile other(inFolder(Folder, QStringLiteral("~xxy45!j-XXXXXX.tmp")));
    return other.open(); // removed again with the object
}

bool FolderExists(const QString &Folder)
{
    return !Folder.isEmpty() && QDir::setCurrent(Folder);
}

void ClearReadOnly(const QString &FileName)
{
    if (!QFileInfo::exists(FileName))
        return;
    const QFileDevice::Permissions permissions = QFile::permissions(FileName);
    if (permissions & QFileDevice::WriteOwner)
        return;
    // permissions() also reports the current user's own rights in the User bits. They are masked
    // out so that only the owner, group and other bits are written back, plus the owner's write
    // bit.
    const QFileDevice::Permissions ownerGroupOther
        = permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QFile::setPermissions(FileName, ownerGroupOther | QFileDevice::WriteOwner);
}

QString UniqueFileName(const QString &Folder, const QString &Prefix, const QString &Ext)
{
    QString extension = Ext;
    extension.remove(QLatin1Char('.'));
    extension = extension.toUpper();
    const QString folder = StripTrailingBackslash(Folder);
    for (quint64 n = 1;; ++n) {
        const QString name = Prefix + QString::number(n) + QLatin1Char('.') + extension;
        if (!entryExists(inFolder(folder, name)))
            return name;
    }
}

QString GetAvailableDrives()
{
    QString drives;
    const QList<Platform::VolumeInfo> volumes = Platform::volumeTable().volumes();
    for (const Platform::VolumeInfo &volume : volumes) {
        if (volume.driveType == Platform::DriveType::Unknown || volume.driveType == Platform::DriveType::NoRootFolder)
            continue;
        // The empty name makes inFolder() add just the final slash: "/home" becomes "/home/" and
        // "/" stays "/".
        drives += inFolder(volume.mountPoint, QString()) + QLatin1Char(';');
    }
    return drives;
}

QString GetDriveInfo(const QString &Path, const QString &Info)
{
    const Platform::VolumeInfo volume = Platform::volumeTable().volumeFor(Path);
    if (Info == QLatin1String("VolumeName")) {
        QString label = volume.label;
        for (QChar &c : label) {
            if (c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char('_');
        }
        // The limit counts UTF-16 units, so a cut at 30 could split a surrogate pair. If unit 29
        // is the first half of a pair, the length drops to 29 and the whole character is left out.
        qsizetype length = std::min<qsizetype>(label.size(), 30);
        if (length > 0 && length < label.size() && label.at(length - 1).isHighSurrogate())
            --length;
        return label.left(length);
    }
    if (Info == QLatin1String("DiskSerial"))
        return volume.serial;
    if (Info == QLatin1String("DriveType"))
        return QString::number(static_cast<int>(volume.driveType));
    return {};
}

bool ShellOpen(const QString &FileName, QString *errorString)
{
    return Platform::openWithDefaultApplication(FileName, errorString);
}

} // namespace KovexFiles
