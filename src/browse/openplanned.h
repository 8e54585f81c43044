#pragma once

#include "browse/catalogue.h"
#include "browse/folderplacement.h"
#include "thumbs/thumbmaker.h"

/**
 * Opening a planned storage without a window: what the storage thumbnail
 * grid does when planOpenFolder() hands it a storage, for vistello-cli, the
 * disk scan without a grid and the tests.
 */
namespace Browse
{

/**
 * Opens the storage of plan as the grid does and closes it again (saving
 * it): a folder storage to be created or updated first lists the image files
 * of its folder and, when there are none, stays closed with no records and
 * no file made or changed; otherwise it is created from them, or updated
 * (records of vanished files dropped, changed files made again with their
 * tags, new files added in name order); a storage opened as it is (offline,
 * read-only, or with automatic update off) is only read. A user storage
 * opened for an update is refreshed against the disks present.
 *
 * options gives the thumbnail size, format, colours and worker threads; the
 * disk identity written into new records is read from the plan's folder.
 * host sees the progress and is asked whether to stop after each thumbnail.
 */
OpenFolderResult openPlannedStorage(const OpenFolderPlan &plan, const ThumbMakingOptions &options,
                                    ThumbMakerHost &host);

/** What openFolderWithoutWindow() planned and did. */
struct OpenedFolder {
    OpenFolderPlan plan;
    /** Left at its defaults when the plan opened nothing. */
    OpenFolderResult result;
    OpenFolderOutcome outcome;
    bool opened() const { return plan.action == OpenFolderPlan::Action::Open; }
};

/**
 * The whole opening of request without a window: planOpenFolder(), then
 * openPlannedStorage() when the plan opens something, then
 * finishOpenFolder() (which also removes the entry of a vanished folder or
 * storage). The catalogue is changed in memory only; saving it is the
 * caller's.
 */
OpenedFolder openFolderWithoutWindow(const OpenFolderRequest &request, Catalogue &catalogue,
                                     const ThumbMakingOptions &options, ThumbMakerHost &host, bool batchUpdate);

} // namespace Browse
