/*
 * Keeps one flag per cell and a running count of the set ones. applyClick() turns a click into
 * setSelected() calls, which leave flag and count to setSilently(), then update the
 * multiple-selection state and report the change. Indices are not checked, so reset() or
 * resizeKeeping() must have made the cells first.
 */
#include "thumbs/thumbselection.h"

#include <algorithm>

void ThumbSelection::reset(int cellCount)
{
    m_flags.assign(std::size_t(std::max(0, cellCount)), 0);
    m_selCount = 0;
    m_lastSelected = -1;
    m_multiSelected = false;
}

void ThumbSelection::resizeKeeping(int cellCount)
{
    const std::size_t size = std::size_t(std::max(0, cellCount));
    // Set flags beyond the new size leave the count before resize() discards them.
    for (std::size_t i = size; i < m_flags.size(); ++i) {
        if (m_flags[i])
            --m_selCount;
    }
    m_flags.resize(size, 0);
    if (m_lastSelected >= cellCount)
        m_lastSelected = -1;
}

void ThumbSelection::clear()
{
    std::fill(m_flags.begin(), m_flags.end(), 0);
    m_selCount = 0;
    m_lastSelected = -1;
    m_multiSelected = false;
}

bool ThumbSelection::setSelected(int index, bool selected)
{
    if (isSelected(index) == selected)
        return false;
    setSilently(index, selected);
    if (selected) {
        // The count already includes this cell, so the second selected cell turns the mode on.
        if (!m_multiSelected && m_selCount > 1) {
            m_allowMultiSel = true;
            m_multiSelected = true;
        }
        m_lastSelected = index;
    }
    if (changed)
        changed(index, selected);
    return true;
}

void ThumbSelection::setSilently(int index, bool selected)
{
    unsigned char &flag = m_flags[std::size_t(index)];
    if ((flag != 0) == selected)
        return;
    flag = selected ? 1 : 0;
    m_selCount += selected ? 1 : -1;
}

void ThumbSelection::applyClick(int index, int current, int limit, bool ctrl, bool shift)
{
    limit = std::min(limit, cellCount());
    if (m_allowMultiSel && ctrl) {
        m_multiSelected = true;
        setSelected(index, !isSelected(index));
    } else if (m_allowMultiSel && shift) {
        m_multiSelected = true;
        // With current 5 and index 2, cells 2 to 5 end up set and the others below limit clear; a
        // current of -1 selects from cell 0.
        const int a = std::min(current, index);
        const int b = std::max(current, index);
        for (int i = 0; i < limit; ++i)
            setSelected(i, a <= i && i <= b);
    } else if (m_multiSelected) {
        // A press inside a multiple selection keeps it, so that it can be dragged.
        if (!isSelected(index)) {
            m_multiSelected = false;
            for (int i = 0; i < limit; ++i)
                setSelected(i, false);
            setSelected(index, true);
        }
    } else {
        // Clearing comes first, so that the cell ends up selected when current equals index, and
        // so that moving a lone selection does not raise the count to 2 and turn multiple
        // selection on.
        if (current >= 0 && current < cellCount())
            setSelected(current, false);
        setSelected(index, true);
    }
}

std::vector<int> ThumbSelection::selectedIndices(int limit) const
{
    std::vector<int> result;
    limit = std::min(limit, cellCount());
    for (int i = 0; i < limit; ++i) {
        if (m_flags[std::size_t(i)])
            result.push_back(i);
    }
    return result;
}
