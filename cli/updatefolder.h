#pragma once

#include "thumbs/thumbmaker.h"

#include <QString>
#include <QTextStream>

namespace VistelloCli
{

/** What `vistello-cli update` was asked to do. */
struct UpdateOptions {
    QString folder;
    /** The folder storage file; empty: "ZZBrwse.ltb" in the folder. */
    QString storage;
    /** Size, format, colours and worker threads of new thumbnails. */
    ThumbMakingOptions making;
    /** Redraw a progress line on err as thumbnails are made. */
    bool progress = false;
};

/**
 * Makes or refreshes the folder storage of options.folder as the window
 * does when it opens the folder: creates it when it does not exist (or is
 * damaged), otherwise drops the records of vanished files, makes again the
 * thumbnails of changed ones with their tags, and adds the new files. A
 * folder without image files gets no storage. SIGINT and SIGTERM stop after
 * the current thumbnail; what was made is saved. Prints one summary line on
 * out; returns an ExitStatus.
 */
int updateFolder(const UpdateOptions &options, QTextStream &out, QTextStream &err);

} // namespace VistelloCli
