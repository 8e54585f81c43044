#pragma once

#include <functional>
#include <vector>

/**
 * The selection flags of a thumbnail grid, one per cell, and the rules by
 * which clicks change them, kept apart from the widget so that tests and
 * other views share them. Every flag that changes through setSelected() is
 * reported to changed (the grid repaints the cell and tells its owner);
 * clear() and setSilently() report nothing.
 */
class ThumbSelection
{
public:
    /** Called after a flag changed through setSelected(). */
    std::function<void(int index, bool selected)> changed;

    int cellCount() const { return int(m_flags.size()); }
    /** Reallocates for cellCount cells, all clear. */
    void reset(int cellCount);
    /** Reallocates for cellCount cells keeping the flags of the first cells that both sizes have. */
    void resizeKeeping(int cellCount);
    /** Clears every flag without reporting it: SelCount 0, LastSelected -1, MultiSelected off. */
    void clear();

    /** Index must lie in 0 .. cellCount() - 1. */
    bool isSelected(int index) const { return m_flags[std::size_t(index)] != 0; }
    /**
     * Sets one flag; returns whether it changed. Setting a flag while more
     * than one is set and MultiSelected is off turns MultiSelected and
     * AllowMultiSel on; a set flag becomes LastSelected.
     */
    bool setSelected(int index, bool selected);
    /** Sets one flag keeping the counts right, without reporting it or touching the other state. */
    void setSilently(int index, bool selected);

    int selCount() const { return m_selCount; }
    int lastSelected() const { return m_lastSelected; }
    bool multiSelected() const { return m_multiSelected; }
    void setMultiSelected(bool value) { m_multiSelected = value; }
    bool allowMultiSel() const { return m_allowMultiSel; }
    void setAllowMultiSel(bool value) { m_allowMultiSel = value; }

    /**
     * What a click, a key or SelectThumb does once the move to thumbnail
     * index was accepted: Ctrl toggles index; Shift selects exactly the
     * thumbnails from current to index; a plain click on a thumbnail of a
     * multiple selection keeps it, elsewhere it selects index alone (only
     * the current thumbnail's flag is cleared when no multiple selection is
     * on). Ctrl and Shift count only with AllowMultiSel. limit is the number
     * of thumbnails.
     */
    void applyClick(int index, int current, int limit, bool ctrl, bool shift);

    /** The indices of the set flags below limit, in order. */
    std::vector<int> selectedIndices(int limit) const;

private:
    std::vector<unsigned char> m_flags;
    int m_selCount = 0;
    int m_lastSelected = -1;
    bool m_multiSelected = false;
    bool m_allowMultiSel = true;
};
