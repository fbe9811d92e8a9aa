/*
 * Both browse functions go through one borrowed pointer and differ only in what a missing picker
 * or a cancel gives.
 */
#include "core/FolderPicker.h"

namespace kestrova {

namespace {
// Must be cleared before the installed picker is destroyed, or the next browse uses a dangling
// pointer.
FolderPicker* g_picker = nullptr;
}

void SetFolderPicker(FolderPicker* picker) {
    g_picker = picker;
}

std::string BrowseFolder(const std::string& title, const std::string& initialPath) {
    if (!g_picker) return initialPath;
    auto chosen = g_picker->pickFolder(title, initialPath);
    return chosen ? *chosen : initialPath;
}

std::optional<std::string> TryBrowseFolder(const std::string& title, const std::string& initialPath) {
    if (!g_picker) return std::nullopt;
    return g_picker->pickFolder(title, initialPath);
}

}  // namespace kestrova
