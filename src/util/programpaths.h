#pragma once

#include <QString>

#include <functional>

/**
 * Where the program keeps its own files. The program folder is the
 * executable's folder when that folder accepts new files (a portable
 * install); otherwise the per-user application data folder. The settings file
 * is the executable's name with ".ini" in the program folder, the data folder
 * the program folder + "Data/". Nothing is saved when not even the fallback
 * folder accepts new files (`writable` false).
 */
struct ProgramPaths {
    QString programFolder; ///< ends with "/"
    QString dataFolder; ///< ends with "/"
    QString settingsFile;
    bool writable = false;

    using WritableProbe = std::function<bool(const QString &folder)>;

    /// Resolves the paths for ExecutablePath. FallbackFolder is used (and
    /// created) when the executable's folder fails IsWritable; the probe is a
    /// parameter so that tests can declare a folder read-only.
    static ProgramPaths resolve(const QString &executablePath, const QString &fallbackFolder,
                                const WritableProbe &isWritable);

    /// The paths of this process: its executable, the application data folder
    /// and the writability test of the utility routines.
    static ProgramPaths forApplication();

    /// Paths rooted at Folder, used as they are (tests, and callers that
    /// already decided).
    static ProgramPaths inFolder(const QString &folder, const QString &executableName, bool writable);
};
