#pragma once

#include <QString>

/**
 * Paths, folders, files and volumes. Paths use "/" as separator; a "drive"
 * is the mounted volume that holds a path, answered by the process-wide
 * volume table (platform/volumes.h), so tests can declare a CD-ROM or a
 * network share on any folder.
 */
namespace KovexFiles
{

/** Path without its final "/" (one only); "/" itself stays "/", an empty path stays empty. */
QString StripTrailingBackslash(const QString &Path);

/** The file-name part of Name (after the last "/") without its extension (from its last dot on). */
QString FileNameWithoutExt(const QString &Name);

/**
 * True when a new file can be created in Folder. The probe file
 * "~xxy45!j.tmp" is created exclusively and deleted again; when a file of
 * that name is already there it is left alone and another unique name is
 * tried instead.
 */
[[nodiscard]] bool IsDirWritable(const QString &Folder);

/** Makes Folder the process's current folder; true when that worked (the current folder is then Folder). */
[[nodiscard]] bool FolderExists(const QString &Folder);

/** Gives the file back its owner-write permission when it lacks it; a missing file is left alone. */
void ClearReadOnly(const QString &FileName);

/**
 * The first name Prefix + n + "." + Ext (every "." removed from Ext, then
 * upper-cased), n = 1, 2, 3, ..., that no entry of Folder carries; the name
 * alone, without the folder. Prefix "Vacances", Ext ".jpg", with
 * Vacances1.JPG present: "Vacances2.JPG".
 */
QString UniqueFileName(const QString &Folder, const QString &Prefix, const QString &Ext);

/**
 * The mount points of the mounted volumes whose drive type is known (not 0,
 * not 1), each with one final "/" and followed by ";": "/;/home/;/media/cd/;".
 */
QString GetAvailableDrives();

/**
 * What the catalogue records about the volume that holds Path:
 * "VolumeName" the label (at most 30 characters, "|", CR and LF replaced by
 * "_" so that records stay whole), "DiskSerial" the serial as 8 upper-case
 * hex digits, "DriveType" the drive type number (0 to 6) as text; any other
 * Info gives an empty text. For a path that does not exist "DriveType" is
 * "1" and the other two are empty.
 */
QString GetDriveInfo(const QString &Path, const QString &Info);

/**
 * Opens FileName with the desktop's default application for its type. True
 * when the file exists and the handler was started.
 */
[[nodiscard]] bool ShellOpen(const QString &FileName, QString *errorString = nullptr);

} // namespace KovexFiles
