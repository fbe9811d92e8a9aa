/*
 * Keeps the state of an exclusive option group in a single index, so selecting one option drops
 * the previous one by itself.
 */
#include "selection/OptionGroup.h"

#include <stdexcept>

namespace kestrova {

OptionGroup::OptionGroup(int size) : m_enabled(static_cast<size_t>(size), true) {}

bool OptionGroup::isEnabled(int index) const {
    // A negative index becomes a huge size_t, so at() throws for it too.
    return m_enabled.at(static_cast<size_t>(index));
}

void OptionGroup::setEnabled(int index, bool enabled) {
    m_enabled.at(static_cast<size_t>(index)) = enabled;
}

bool OptionGroup::select(int index) {
    if (index < 0 || index >= size()) throw std::out_of_range("option index out of range");
    if (m_selected == index) return false;
    m_selected = index;
    return true;
}

void OptionGroup::unselect(int index) {
    if (m_selected == index) m_selected = -1;
}

}  // namespace kestrova
