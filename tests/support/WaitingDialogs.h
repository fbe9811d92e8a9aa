#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/DialogSeams.h"
#include "core/UserInterface.h"
#include "support/NestedLoop.h"

namespace kestrova::test {

// A box, an input box and a pop-up menu that let the event loop run while they wait, as the real
// ones do, and run `during` from inside that loop once (then `afterWait`, as the handler goes
// on); each answers as told.
class WaitingDialogs : public MessageBoxService, public InputBoxService, public PopupMenuService {
public:
    WaitingDialogs()
        : m_box(CurrentMessageBoxService()),
          m_input(CurrentInputBoxService()),
          m_menu(CurrentPopupMenuService()) {
        SetMessageBoxService(this);
        SetInputBoxService(this);
        SetPopupMenuService(this);
    }
    ~WaitingDialogs() override {
        SetMessageBoxService(m_box);
        SetInputBoxService(m_input);
        SetPopupMenuService(m_menu);
    }
    int show(const std::string& text, const std::string&, int) override {
        shown.push_back(text);
        wait();
        return boxAnswer;
    }
    std::optional<std::string> ask(const std::string& prompt, const std::string&,
                                   const std::string&) override {
        shown.push_back(prompt);
        wait();
        return typed;
    }
    int choose(const std::string& title, const std::vector<std::string>&) override {
        shown.push_back(title);
        wait();
        return choice;
    }

    std::function<void()> during;
    std::function<void()> afterWait;  // as the wait ends, before the handler goes on
    std::vector<std::string> shown;
    int boxAnswer = mb::kResultOk;
    std::optional<std::string> typed;
    int choice = -1;

private:
    void wait() {
        if (!during) return;
        const std::function<void()> d = std::move(during);
        during = nullptr;
        SpinWhile(d);
        if (afterWait) afterWait();
    }
    MessageBoxService* m_box;
    InputBoxService* m_input;
    PopupMenuService* m_menu;
};

}  // namespace kestrova::test
