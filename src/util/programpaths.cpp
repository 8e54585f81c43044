/*
 * Works out where the program's settings and data live. forApplication() hands the running
 * process's values to resolve(), which probes for a usable folder, and inFolder() builds the
 * strings for the one chosen. Paths are joined by plain concatenation, so the folder must end with
 * "/" first.
 */
#include "util/programpaths.h"

#include "util/kovexfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

QString withFinalSeparator(const QString &folder)
{
    QString result = QDir::cleanPath(folder);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

} // namespace

// Only the last extension is replaced: "/opt/x" and "my.tool.exe" give "/opt/x/my.tool.ini".
ProgramPaths ProgramPaths::inFolder(const QString &folder, const QString &executableName, bool writable)
{
    ProgramPaths paths;
    paths.programFolder = withFinalSeparator(folder);
    paths.dataFolder = paths.programFolder + QStringLiteral("Data/");
    // The executable's name with its extension replaced by ".ini".
    paths.settingsFile = paths.programFolder + QFileInfo(executableName).completeBaseName() + QStringLiteral(".ini");
    paths.writable = writable;
    return paths;
}

ProgramPaths ProgramPaths::resolve(const QString &executablePath, const QString &fallbackFolder,
                                   const WritableProbe &isWritable)
{
    const QFileInfo executable(executablePath);
    const QString executableFolder = executable.absolutePath();
    if (isWritable(executableFolder))
        return inFolder(executableFolder, executable.fileName(), true);
    if (fallbackFolder.isEmpty())
        return inFolder(executableFolder, executable.fileName(), false);
    // Created before the probe below, which needs a folder to test.
    QDir().mkpath(fallbackFolder);
    return inFolder(fallbackFolder, executable.fileName(), isWritable(fallbackFolder));
}

// Needs a live QCoreApplication, with its names already set, as the data location is built from
// them.
ProgramPaths ProgramPaths::forApplication()
{
    return resolve(QCoreApplication::applicationFilePath(),
                   QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                   [](const QString &folder) { return KovexFiles::IsDirWritable(folder); });
}
