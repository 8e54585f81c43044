#pragma once

#include <QFlags>

#include <functional>

class TStorageThumbGrid;

/**
 * What the long operations of the main window share: which kind runs
 * (Working, BatchUpdate, Searching, Busy), the stop requests of the keys
 * (KeyRequest, SkipFolder), the grid whose loop runs, and a close asked
 * meanwhile. Only LongOperation changes the kinds; the window reads them to
 * enable its commands and to refuse closing or a folder change.
 */
class LongOperations
{
public:
    enum Flag {
        Working = 0x1, ///< one folder opens, one command works
        BatchUpdate = 0x2, ///< a loop over many folders or files (disk scan, file operations)
        Searching = 0x4, ///< a search runs; enables like BatchUpdate
        Busy = 0x8, ///< the catalogue tree is rebuilt: closing is refused, nothing else
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    LongOperations() = default;
    LongOperations(const LongOperations &) = delete;
    LongOperations &operator=(const LongOperations &) = delete;

    Flags flags() const { return m_flags; }
    bool working() const { return m_flags.testFlag(Working); }
    bool batchUpdate() const { return m_flags.testFlag(BatchUpdate); }
    bool searching() const { return m_flags.testFlag(Searching); }
    bool busy() const { return m_flags.testFlag(Busy); }
    /// Working, BatchUpdate or Searching: a loop serves the window's events.
    bool running() const { return m_flags & (Working | BatchUpdate | Searching); }

    /// Escape or keypad minus was pressed (and not yet taken by the loop).
    bool keyRequest() const { return m_keyRequest; }
    /// The last key asked to skip the current folder only (keypad minus), not to stop all.
    bool skipFolder() const { return m_skipFolder; }
    /// Returns and clears keyRequest().
    bool takeKeyRequest();
    /// The grid whose loop runs; none between operations.
    TStorageThumbGrid *loopGrid() const { return m_loopGrid; }

    /**
     * A stop key: Escape (skipFolder false) or keypad minus. The grid of the
     * running loop is asked to stop after its current thumbnail; with no loop
     * running, fallback is (the active grid), so the key acts as it always has.
     */
    void requestAbort(bool skipFolder, TStorageThumbGrid *fallback);

    enum class CloseAnswer { Now, Refused, Deferred };
    /**
     * The window is asked to close. Refused while Busy; while an operation
     * runs the close becomes a stop request (as Escape) and closeRequested is
     * called once the outermost operation has ended.
     */
    CloseAnswer requestClose(TStorageThumbGrid *fallback);
    bool closePending() const { return m_closePending; }

    /// Called after every change of the flags (the window updates its commands).
    std::function<void()> flagsChanged;
    /// Called when the outermost operation has ended (the window applies what it put off).
    std::function<void()> finished;
    /// Called after finished when a close was asked during the operation.
    std::function<void()> closeRequested;

private:
    friend class LongOperation;

    Flags m_flags;
    bool m_keyRequest = false;
    bool m_skipFolder = false;
    bool m_closePending = false;
    TStorageThumbGrid *m_loopGrid = nullptr;
    int m_depth = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LongOperations::Flags)

/**
 * One long operation, for the life of the object:
 *
 *     LongOperation operation(context.operations(), LongOperations::BatchUpdate, grid);
 *     if (!operation.started())
 *         return; // another one runs
 *
 * An operation with BatchUpdate or Searching is refused while any other
 * runs; one with only Working is refused while another Working one runs
 * (inside a batch it is the batch's own step, as each folder of a disk
 * scan); Busy is never refused. The outermost operation clears the stop
 * requests and the grid's abort flag on entry; every operation sets its
 * flags and grid, and puts back what it found on exit. Each change calls
 * flagsChanged (the window's UpdateControlsEnabled); the end of the
 * outermost one calls finished, and closeRequested when the window was
 * closed meanwhile.
 */
class LongOperation
{
public:
    LongOperation(LongOperations &operations, LongOperations::Flags flags, TStorageThumbGrid *loopGrid = nullptr);
    ~LongOperation();
    LongOperation(const LongOperation &) = delete;
    LongOperation &operator=(const LongOperation &) = delete;

    bool started() const { return m_started; }

private:
    LongOperations &m_operations;
    bool m_started = false;
    LongOperations::Flags m_savedFlags;
    TStorageThumbGrid *m_savedGrid = nullptr;
};
