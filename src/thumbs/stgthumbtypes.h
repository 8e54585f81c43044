#pragma once

/** What setting Active does: open, open and bring up to date, or create. */
enum class TPerformOperation { poOpen, poOpenUpdate, poCreateOpen };

/** What the owner does with thumbnails it copies between grids; a delete copies even what is already there. */
enum class TStgMovement { smCopy, smMove, smDelete };

/** The sort orders of the thumbnails; loNone sorts by name and is what a fresh open shows. */
enum class TListOrder {
    loNone,
    loName,
    loDateTime,
    loFileSize,
    loFileType,
    loColorDepth,
    loImageSize,
    loWidth,
    loHeight,
    loCategory,
    loKeyWord1,
    loKeyWord2
};
