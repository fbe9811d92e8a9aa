#pragma once

#include <string>

namespace kestrova {

// The install folder, without a trailing separator: KESTROVA_HOME when set, else the folder of
// the running executable.
std::string InstallFolder();

// The running executable's file name without its folder ("Kestrova").
std::string ExecutableName();

// folder + "/" + name, without doubling a separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// The settings file: install folder + "/Kestrova.Ini".
std::string IniFilePath();

}  // namespace kestrova
