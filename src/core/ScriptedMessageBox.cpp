#include "core/ScriptedMessageBox.h"

namespace kestrova {

ScriptedMessageBox::ScriptedMessageBox() : m_previous(CurrentMessageBoxService()) { SetMessageBoxService(this); }

ScriptedMessageBox::~ScriptedMessageBox() { SetMessageBoxService(m_previous); }

int ScriptedMessageBox::show(const std::string& text, const std::string& title, int style) {
    m_shown.push_back({text, title, style});
    if (!m_answers.empty()) {
        const int r = m_answers.front();
        m_answers.pop_front();
        return r;
    }
    const int buttons = style & 15;
    if (buttons == mb::kYesNoCancel || buttons == mb::kOkCancel) return mb::kResultCancel;
    if (buttons == mb::kYesNo) return mb::kResultNo;
    return mb::kResultOk;
}

}  // namespace kestrova
