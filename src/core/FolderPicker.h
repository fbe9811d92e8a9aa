#pragma once

#include <optional>
#include <string>

namespace kestrova {

// The platform's folder picker, opened on a given folder. The UI layer installs a QFileDialog
// implementation; tests install a scripted one.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // The chosen folder's path ("" when the choice has no file-system path); nullopt when the user
    // cancels.
    virtual std::optional<std::string> pickFolder(const std::string& title,
                                                  const std::string& initialPath) = 0;
};

// Installs the picker (nullptr removes it). The caller keeps ownership.
void SetFolderPicker(FolderPicker* picker);

// Lets the user pick a folder, starting at `initialPath`. The chosen path, or `initialPath`
// unchanged when the user cancels (or no picker is installed).
std::string BrowseFolder(const std::string& title, const std::string& initialPath);

// The same picker, telling a cancel apart from a choice: the chosen path, or nullopt when the
// user cancels (or no picker is installed). Choosing the start folder itself is a choice.
std::optional<std::string> TryBrowseFolder(const std::string& title, const std::string& initialPath);

}  // namespace kestrova
