#include "platform/desktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Platform
{

bool openWithDefaultApplication(const QString &path, QString *errorString)
{
    // xdg-open asks the running desktop (or the portal inside a sandbox). The
    // path is made absolute so that it can never be read as an option.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (path.isEmpty() || !QFileInfo::exists(absolute)) {
        if (errorString)
            *errorString = QCoreApplication::translate("Platform", "%1 n'existe pas").arg(path);
        return false;
    }
    QProcess process;
    process.setProgram(QStringLiteral("xdg-open"));
    process.setArguments({absolute});
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        if (errorString)
            *errorString = QCoreApplication::translate("Platform", "Impossible de lancer xdg-open : %1")
                               .arg(process.errorString());
        return false;
    }
    return true;
}

bool showItemProperties(const QString &path, QString *errorString)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (path.isEmpty() || !QFileInfo::exists(absolute)) {
        if (errorString)
            *errorString = QCoreApplication::translate("Platform", "%1 n'existe pas").arg(path);
        return false;
    }
    // The path travels as one encoded URL inside one argument; dbus-send
    // splits its arrays at commas, so those are encoded too.
    QProcess process;
    process.setProgram(QStringLiteral("dbus-send"));
    process.setArguments(
        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
         QStringLiteral("--dest=org.freedesktop.FileManager1"), QStringLiteral("--type=method_call"),
         QStringLiteral("/org/freedesktop/FileManager1"),
         QStringLiteral("org.freedesktop.FileManager1.ShowItemProperties"),
         QStringLiteral("array:string:")
             + QString::fromUtf8(QUrl::fromLocalFile(absolute).toEncoded()).replace(u',', QStringLiteral("%2C")),
         QStringLiteral("string:")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (errorString)
            *errorString = QCoreApplication::translate("Platform",
                                                       "Aucun gestionnaire de fichiers ne montre les propriétés de %1")
                               .arg(absolute);
        process.kill();
        return false;
    }
    return true;
}

} // namespace Platform
