#pragma once

#include "core/FolderPicker.h"

namespace kestrova {

// The folder picker as Qt's own QFileDialog (the same on every desktop), owned by the active
// window, opened on the initial folder. Its list writes the folders' dates in Japanese
// ("2026/12/13 7:39"), whatever locale the system names.
class QtFolderPicker : public FolderPicker {
public:
    std::optional<std::string> pickFolder(const std::string& title, const std::string& initialPath) override;
};

}  // namespace kestrova
