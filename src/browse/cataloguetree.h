#pragma once

#include "browse/catalogue.h"

#include <QList>
#include <QString>

/**
 * The shape of the catalogue tree, without the widget: one node per disk,
 * grouped by drive type, each holding its folder entries by index.
 */
namespace Browse
{

struct CatalogueDisk {
    int driveType = 0;
    QString volumeName; // of the disk's first entry
    QString diskSerial;
    /** Indices into the catalogue, in the order of the folder nodes. */
    QList<int> entries;
};

/**
 * The disk nodes in order: fixed disks, removable disks, network drives,
 * CD-ROMs, then every other drive type. Within a group entries go by serial
 * and then by folder (case-insensitive); a new disk node starts wherever the
 * serial changes. (Sorting the fixed group by serial too keeps each disk in
 * one node: folder paths here do not start with a drive letter.)
 */
QList<CatalogueDisk> catalogueTreeDisks(const Catalogue &catalogue);

/** The 24-pixel image of a disk node: fixed 1, network 2, CD-ROM 3, removable 4, any other 5. */
int driveImageIndex(int driveType);

/**
 * A folder node's entry index once entry removedIndex is gone: later indices
 * move down by one whatever their place in the tree; the removed one gives -1.
 */
int entryIndexAfterRemoval(int index, int removedIndex);

} // namespace Browse
