/*
 * Turns the flat catalogue into disk nodes by sorting copies of its entries and starting a new
 * node where the drive group or the serial changes. The nodes hold positions in the catalogue, not
 * entries, so they go stale when it changes; entryIndexAfterRemoval corrects one position after a
 * removal.
 */
#include "browse/cataloguetree.h"

#include "platform/volumes.h"

#include <QCollator>

#include <algorithm>

namespace Browse
{

namespace
{

// Gives the sort rank of a drive type, not the type itself; types not listed share the last rank.
int groupOf(int driveType)
{
    switch (Platform::DriveType(driveType)) {
    case Platform::DriveType::Fixed:
        return 0;
    case Platform::DriveType::Removable:
        return 1;
    case Platform::DriveType::Network:
        return 2;
    case Platform::DriveType::CdRom:
        return 3;
    default:
        return 4;
    }
}

} // namespace

QList<CatalogueDisk> catalogueTreeDisks(const Catalogue &catalogue)
{
    struct Item {
        int index;
        int group;
        CatalogueEntry entry;
    };
    QList<Item> items;
    for (int i = 0; i < catalogue.count(); ++i) {
        // The index is stored with the entry because the sort below loses the original position.
        const CatalogueEntry entry = catalogue.entry(i);
        items.append({i, groupOf(entry.driveTypeNumber()), entry});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(), [&collator](const Item &a, const Item &b) {
        if (a.group != b.group)
            return a.group < b.group;
        const int serial = collator.compare(a.entry.diskSerial, b.entry.diskSerial);
        if (serial != 0)
            return serial < 0;
        return collator.compare(a.entry.folder, b.entry.folder) < 0;
    });

    QList<CatalogueDisk> disks;
    int lastGroup = -1;
    for (const Item &item : items) {
        // The group is compared as well, so one serial found under two groups gives two nodes.
        // Serials A, A, B in one group give two nodes, with two entries and one.
        if (disks.isEmpty() || item.group != lastGroup || item.entry.diskSerial != disks.last().diskSerial) {
            CatalogueDisk disk;
            disk.driveType = item.entry.driveTypeNumber();
            disk.volumeName = item.entry.volumeName;
            disk.diskSerial = item.entry.diskSerial;
            disks.append(disk);
            lastGroup = item.group;
        }
        disks.last().entries.append(item.index);
    }
    return disks;
}

// These numbers are image positions and differ from the ranks of groupOf: a removable disk is 4
// here but 1 there.
int driveImageIndex(int driveType)
{
    switch (Platform::DriveType(driveType)) {
    case Platform::DriveType::Fixed:
        return 1;
    case Platform::DriveType::Network:
        return 2;
    case Platform::DriveType::CdRom:
        return 3;
    case Platform::DriveType::Removable:
        return 4;
    default:
        return 5;
    }
}

// With entry 3 removed, 5 becomes 4, 2 stays 2 and 3 gives -1.
int entryIndexAfterRemoval(int index, int removedIndex)
{
    if (index == removedIndex)
        return -1;
    return index > removedIndex ? index - 1 : index;
}

} // namespace Browse
