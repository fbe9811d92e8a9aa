#include "core/ScriptedDialogs.h"

namespace kestrova {

ScriptedInputBox::ScriptedInputBox() : m_previous(CurrentInputBoxService()) { SetInputBoxService(this); }

ScriptedInputBox::~ScriptedInputBox() { SetInputBoxService(m_previous); }

std::optional<std::string> ScriptedInputBox::ask(const std::string& prompt, const std::string& title,
                                                 const std::string& defaultText) {
    m_asked.push_back({prompt, title, defaultText});
    if (m_answers.empty()) return std::nullopt;
    auto answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

ScriptedPopupMenu::ScriptedPopupMenu() : m_previous(CurrentPopupMenuService()) { SetPopupMenuService(this); }

ScriptedPopupMenu::~ScriptedPopupMenu() { SetPopupMenuService(m_previous); }

int ScriptedPopupMenu::choose(const std::string& title, const std::vector<std::string>& items) {
    m_shown.push_back({title, items});
    if (m_choices.empty()) return -1;
    const int choice = m_choices.front();
    m_choices.pop_front();
    return choice;
}

}  // namespace kestrova
