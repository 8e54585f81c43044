#pragma once

#include "thumbs/thumbmaker.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace VistelloCli
{

/** What `vistello-cli scan` was asked to do. */
struct ScanOptions {
    QStringList folders;
    /** The data folder of the catalogue and of the storages of non-fixed disks; empty: defaultDataFolder(). */
    QString dataFolder;
    /** Size, format, colours and worker threads of new thumbnails. */
    ThumbMakingOptions making;
    /** Redraw a progress line on err as folders are walked. */
    bool progress = false;
};

/**
 * The data folder the window uses: the one beside an executable "vistello"
 * in this program's folder when that folder accepts new files, else the one
 * in the application data folder. The application's name must be
 * "vistello" for the second to be the window's.
 */
QString defaultDataFolder();

/**
 * Catalogues the folders and every folder below them as the window's disk
 * scan does, into the catalogue "Vistello.dat" and the numbered storage
 * files of the data folder (storages of fixed disks lie in their folders).
 * The catalogue is written as the walk goes and at its end. SIGINT and
 * SIGTERM stop after the current thumbnail; what was made is kept and
 * catalogued. Prints the end box's counts on out, with the number of
 * folders that failed; those are reported on err and passed over, as are
 * damaged storages kept aside or salvaged. Returns an ExitStatus: failure
 * when the data folder or the catalogue cannot be used, when a folder
 * failed, or when the scan was stopped.
 */
int scanDisks(const ScanOptions &options, QTextStream &out, QTextStream &err);

/**
 * Prints the catalogue of dataFolder (empty: defaultDataFolder()) grouped as
 * the catalogue tree shows it: a line per disk (drive type word, serial,
 * volume name), then its entries indented, fields separated by tabs:
 * folder, storage file, volume name, drive type word, serial.
 */
int listCatalogue(const QString &dataFolder, QTextStream &out, QTextStream &err);

/** The word for a drive type number: "unknown", "noroot", "removable", "fixed", "network", "cdrom", "ramdisk". */
QString driveTypeWord(int driveType);

} // namespace VistelloCli
