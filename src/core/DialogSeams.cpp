/*
 * Routes requests for typed text and menu choices to the installed services and turns a missing
 * service into the same answer as a cancelled dialog.
 */
#include "core/DialogSeams.h"

#include "core/UserInterface.h"

namespace kestrova {

namespace {
InputBoxService* g_inputBox = nullptr;
PopupMenuService* g_popupMenu = nullptr;
}  // namespace

void SetInputBoxService(InputBoxService* service) { g_inputBox = service; }
void SetPopupMenuService(PopupMenuService* service) { g_popupMenu = service; }
InputBoxService* CurrentInputBoxService() { return g_inputBox; }
PopupMenuService* CurrentPopupMenuService() { return g_popupMenu; }

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    if (!g_inputBox) return "";
    const auto answer = g_inputBox->ask(prompt, title.empty() ? kProductName : title, defaultText);
    // Cancelling and confirming an empty line both give "", so callers that must tell them apart
    // need the service's own ask().
    return answer ? *answer : std::string();
}

int PopupMenu(const std::string& title, const std::vector<std::string>& items) {
    if (!g_popupMenu || items.empty()) return -1;
    const int chosen = g_popupMenu->choose(title, items);
    // An index outside the list counts as no choice, so a result other than -1 can index items
    // directly.
    return chosen >= 0 && chosen < static_cast<int>(items.size()) ? chosen : -1;
}

}  // namespace kestrova
