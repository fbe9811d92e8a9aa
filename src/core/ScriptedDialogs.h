#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/DialogSeams.h"

namespace kestrova {

// An input box for tests: records every prompt and answers from a queue of prepared answers
// (nothing in the queue, or std::nullopt, is Cancel). Installs itself on construction and puts
// the previous service back on destruction.
class ScriptedInputBox : public InputBoxService {
public:
    struct Asked {
        std::string prompt;
        std::string title;
        std::string defaultText;
    };

    ScriptedInputBox();
    ~ScriptedInputBox() override;
    ScriptedInputBox(const ScriptedInputBox&) = delete;
    ScriptedInputBox& operator=(const ScriptedInputBox&) = delete;

    void setNextAnswer(std::optional<std::string> answer) { m_answers.push_back(std::move(answer)); }
    std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) override;
    const std::vector<Asked>& asked() const { return m_asked; }

private:
    InputBoxService* m_previous = nullptr;
    std::deque<std::optional<std::string>> m_answers;
    std::vector<Asked> m_asked;
};

// A pop-up menu for tests: records every menu shown and chooses from a queue of item indexes
// (-1, or an empty queue, closes the menu without a choice). Installs itself like the input box.
class ScriptedPopupMenu : public PopupMenuService {
public:
    struct Shown {
        std::string title;
        std::vector<std::string> items;
    };

    ScriptedPopupMenu();
    ~ScriptedPopupMenu() override;
    ScriptedPopupMenu(const ScriptedPopupMenu&) = delete;
    ScriptedPopupMenu& operator=(const ScriptedPopupMenu&) = delete;

    void setNextChoice(int index) { m_choices.push_back(index); }
    int choose(const std::string& title, const std::vector<std::string>& items) override;
    const std::vector<Shown>& shown() const { return m_shown; }

private:
    PopupMenuService* m_previous = nullptr;
    std::deque<int> m_choices;
    std::vector<Shown> m_shown;
};

}  // namespace kestrova
