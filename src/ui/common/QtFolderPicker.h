#pragma once

#include "core/FolderPicker.h"

namespace kestrova {

// The folder picker as QFileDialog, owned by the active window, opened on the initial folder.
class QtFolderPicker : public FolderPicker {
public:
    std::optional<std::string> pickFolder(const std::string& title, const std::string& initialPath) override;
};

}  // namespace kestrova
