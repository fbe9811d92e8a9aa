#pragma once

#include <cstdint>
#include <vector>

namespace kestrova {

// One exclusive group of option buttons: at most one is selected; each has its own enabled state.
// The group only holds state; whoever selects an option decides whether a click handler runs (the
// panel runs it only when the option was not selected before).
class OptionGroup {
public:
    explicit OptionGroup(int size);

    int size() const { return static_cast<int>(m_enabled.size()); }
    // The selected index, or -1 when none is selected.
    int selectedIndex() const { return m_selected; }
    bool isSelected(int index) const { return m_selected == index; }
    bool isEnabled(int index) const;
    void setEnabled(int index, bool enabled);

    // Selects the option and unselects the others. Returns true when it was not selected before.
    // Throws std::out_of_range for an index outside the group.
    bool select(int index);
    // Unselects the option when it is the selected one; selects nothing else.
    void unselect(int index);

private:
    std::vector<bool> m_enabled;
    int m_selected = -1;
};

}  // namespace kestrova
