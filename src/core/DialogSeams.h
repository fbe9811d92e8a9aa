#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrova {

// Two more seams of the kind of MessageBoxService (core/UserInterface.h): a text input box and a
// pop-up menu. The UI layer installs Qt implementations at start-up; tests install the scripted
// ones (ScriptedInputBox, ScriptedPopupMenu) that answer from a queue and record what was asked.

// A modal box with a prompt and one line of text: the typed text, or nothing when cancelled.
class InputBoxService {
public:
    virtual ~InputBoxService() = default;
    virtual std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                           const std::string& defaultText) = 0;
};

// A pop-up menu at the mouse: the index of the chosen item, or -1 when it closed without a choice.
class PopupMenuService {
public:
    virtual ~PopupMenuService() = default;
    virtual int choose(const std::string& title, const std::vector<std::string>& items) = 0;
};

// Installs a service (nullptr removes it); the caller keeps ownership.
void SetInputBoxService(InputBoxService* service);
void SetPopupMenuService(PopupMenuService* service);
InputBoxService* CurrentInputBoxService();
PopupMenuService* CurrentPopupMenuService();

// The typed text; "" when the user cancelled or no input box can be shown. CR LF in the prompt is
// a line break. An empty title gives the product name.
std::string InputBox(const std::string& prompt, const std::string& title = "", const std::string& defaultText = "");

// The chosen item's index, or -1 (closed without a choice, or no menu can be shown).
int PopupMenu(const std::string& title, const std::vector<std::string>& items);

}  // namespace kestrova
