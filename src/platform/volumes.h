#pragma once

#include <QList>
#include <QString>

/**
 * The volume layer: which mounted volume holds a path, and what the catalogue
 * records about it (label, serial, drive type).
 *
 * Callers go through volumeTable(), the process-wide table. It is the
 * system's own table unless a test installed another one (a fake that
 * declares a CD-ROM or a network share on any folder), so that code above
 * never needs to know which one answers.
 */
namespace Platform
{

/** The drive types the records and catalogue entries store; the numbers are part of the file formats. */
enum class DriveType : int {
    Unknown = 0, // the type cannot be determined
    NoRootFolder = 1, // the path does not exist
    Removable = 2,
    Fixed = 3,
    Network = 4,
    CdRom = 5,
    RamDisk = 6,
};

struct VolumeInfo {
    QString mountPoint; // absolute, without a final "/" except for the root itself
    QString device; // the mount's source: "/dev/sda1", "server:/export", "tmpfs", an image file
    QString fileSystemType; // as mounted: "ext4", "vfat", "fuse.sshfs"
    QString label; // the file-system label, empty when it has none
    QString serial; // 8 upper-case hex digits; empty only when the path does not exist
    DriveType driveType = DriveType::Unknown;

    /** False for the answer about a path that does not exist. */
    bool isValid() const { return !mountPoint.isEmpty(); }
    bool operator==(const VolumeInfo &) const = default;
};

class VolumeTable
{
public:
    virtual ~VolumeTable() = default;

    /** The mounted real volumes (no proc, sysfs, cgroup and the like), in mount order. */
    virtual QList<VolumeInfo> volumes() const = 0;

    /**
     * The volume that holds path (a file or a folder). A path that does not exist
     * gets an invalid answer whose driveType is NoRootFolder and whose other
     * fields are empty.
     */
    virtual VolumeInfo volumeFor(const QString &path) const = 0;
};

/** The process-wide table: the system's own unless another one is installed. Thread-safe. */
VolumeTable &volumeTable();

/** The table of this operating system, whatever is installed. */
VolumeTable &systemVolumeTable();

/**
 * Installs table as the process-wide table, without taking ownership;
 * nullptr brings the system's table back. Returns the table installed before
 * (nullptr when that was the system's).
 */
VolumeTable *setVolumeTable(VolumeTable *table);

/** Installs a table for the lifetime of this object, then restores the previous one. */
class ScopedVolumeTable
{
public:
    explicit ScopedVolumeTable(VolumeTable *table) : m_previous(setVolumeTable(table)) { }
    ~ScopedVolumeTable() { setVolumeTable(m_previous); }
    ScopedVolumeTable(const ScopedVolumeTable &) = delete;
    ScopedVolumeTable &operator=(const ScopedVolumeTable &) = delete;

private:
    VolumeTable *m_previous;
};

} // namespace Platform
