#include "core/ScriptedMessageBox.h"

namespace kestrova {

ScriptedMessageBox::ScriptedMessageBox() : m_previous(CurrentMessageBoxService()) { SetMessageBoxService(this); }

ScriptedMessageBox::~ScriptedMessageBox() { SetMessageBoxService(m_previous); }

int ScriptedMessageBox::show(const std::string& text, const std::string& title, int style) {
    m_shown.push_back({text, title, style});
    if (!m_answers.empty()) {
        const int r = m_answers.front();
        m_answers.pop_front();
        // A box dismissed by Esc answers as the real box does.
        return r == mb::kResultDismissed ? mb::DismissalResult(style) : r;
    }
    return mb::CancelResult(style);
}

}  // namespace kestrova
