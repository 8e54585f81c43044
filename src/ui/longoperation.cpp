/*
 * Keeps the shared state of nested long operations, and lets each LongOperation object set it on
 * entry and restore it on exit. Stop and close requests that arrive meanwhile are noted in
 * LongOperations, and the end of the outermost operation clears them or acts on them. Since every
 * object puts back the values it found, the objects must end in the reverse order of their start.
 */
#include "ui/longoperation.h"

#include "thumbs/stgthumbgrd.h"

// m_skipFolder is left as it is, so the loop can still ask which key it was after taking the
// request.
bool LongOperations::takeKeyRequest()
{
    const bool request = m_keyRequest;
    m_keyRequest = false;
    return request;
}

void LongOperations::requestAbort(bool skipFolder, TStorageThumbGrid *fallback)
{
    m_skipFolder = skipFolder;
    m_keyRequest = true;
    if (TStorageThumbGrid *grid = m_loopGrid ? m_loopGrid : fallback)
        grid->SetUserAbort(true);
}

LongOperations::CloseAnswer LongOperations::requestClose(TStorageThumbGrid *fallback)
{
    // Busy is tested first, so it refuses the close even when a batch runs as well.
    if (busy())
        return CloseAnswer::Refused;
    if (!running())
        return CloseAnswer::Now;
    // The loop serves events: the grid must not go from under it.
    m_closePending = true;
    requestAbort(false, fallback);
    return CloseAnswer::Deferred;
}

LongOperation::LongOperation(LongOperations &operations, LongOperations::Flags flags, TStorageThumbGrid *loopGrid)
    : m_operations(operations)
{
    using Ops = LongOperations;
    // While a batch runs (0x2), a Working step (0x1) tests just 0x1 and starts; a second Working
    // step inside it is refused. A new batch tests 0x7 and is refused by either. Busy alone gives
    // 0, which blocks nothing.
    const Ops::Flags blocking = flags & (Ops::BatchUpdate | Ops::Searching)
        ? Ops::Flags(Ops::Working | Ops::BatchUpdate | Ops::Searching)
        : Ops::Flags(flags & Ops::Working);
    if (operations.m_flags & blocking)
        return;
    m_started = true;
    m_savedFlags = operations.m_flags;
    m_savedGrid = operations.m_loopGrid;
    if (operations.m_depth++ == 0) {
        // A key pressed while nothing ran stops nothing now.
        operations.m_keyRequest = false;
        operations.m_skipFolder = false;
        if (loopGrid)
            loopGrid->SetUserAbort(false);
    }
    operations.m_flags |= flags;
    // An inner operation without a grid leaves the outer one's in place, so stop keys still reach
    // the running loop.
    if (loopGrid)
        operations.m_loopGrid = loopGrid;
    if (operations.flagsChanged)
        operations.flagsChanged();
}

LongOperation::~LongOperation()
{
    // A refused operation changed nothing on entry and must restore nothing.
    if (!m_started)
        return;
    LongOperations &operations = m_operations;
    operations.m_flags = m_savedFlags;
    operations.m_loopGrid = m_savedGrid;
    const bool outermost = --operations.m_depth == 0;
    if (outermost) {
        operations.m_keyRequest = false;
        operations.m_skipFolder = false;
    }
    if (operations.flagsChanged)
        operations.flagsChanged();
    if (!outermost)
        return;
    if (operations.finished)
        operations.finished();
    if (operations.m_closePending) {
        // Cleared before the call, with the flags already restored, so that a handler asking
        // requestClose again is not met by the old request.
        operations.m_closePending = false;
        if (operations.closeRequested)
            operations.closeRequested();
    }
}
