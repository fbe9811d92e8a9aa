#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/UserInterface.h"

namespace kestrova {

// A message box for tests and headless runs: records every box shown and answers from a queue
// of prepared results (OK, or No/Cancel as the box allows, when the queue is empty). A prepared
// mb::kResultDismissed stands for Esc: the box answers mb::DismissalResult of its style. Installs
// itself on construction and removes itself on destruction.
class ScriptedMessageBox : public MessageBoxService {
public:
    struct Shown {
        std::string text;
        std::string title;
        int style = 0;
    };

    ScriptedMessageBox();
    ~ScriptedMessageBox() override;
    ScriptedMessageBox(const ScriptedMessageBox&) = delete;
    ScriptedMessageBox& operator=(const ScriptedMessageBox&) = delete;

    void setNextAnswer(int result) { m_answers.push_back(result); }
    int show(const std::string& text, const std::string& title, int style) override;

    const std::vector<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    MessageBoxService* m_previous = nullptr;
    std::deque<int> m_answers;
    std::vector<Shown> m_shown;
};

}  // namespace kestrova
