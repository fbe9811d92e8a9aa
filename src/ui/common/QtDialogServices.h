#pragma once

#include "core/DialogSeams.h"

namespace kestrova {

// The input box as a QInputDialog (one line of text, OK and Cancel), modal to the application;
// CR LF in the prompt becomes a line break. Closing it without OK is Cancel.
class QtInputBoxService : public InputBoxService {
public:
    std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText) override;
};

// The pop-up menu as a QMenu at the mouse pointer; the title is the menu's window title (not an
// item). Closing it without a choice gives -1.
class QtPopupMenuService : public PopupMenuService {
public:
    int choose(const std::string& title, const std::vector<std::string>& items) override;
};

}  // namespace kestrova
