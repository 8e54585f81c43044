#include "platform/desktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace Platform
{

bool openWithDefaultApplication(const QString &path, QString *errorString)
{
    // xdg-open asks the running desktop (or the portal inside a sandbox). The
    // path is made absolute so that it can never be read as an option.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (path.isEmpty() || !QFileInfo::exists(absolute)) {
        if (errorString)
            *errorString = QCoreApplication::translate("Platform", "%1 does not exist").arg(path);
        return false;
    }
    QProcess process;
    process.setProgram(QStringLiteral("xdg-open"));
    process.setArguments({absolute});
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        if (errorString)
            *errorString
                = QCoreApplication::translate("Platform", "Cannot start xdg-open: %1").arg(process.errorString());
        return false;
    }
    return true;
}

} // namespace Platform
