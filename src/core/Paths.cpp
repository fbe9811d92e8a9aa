/*
 * Works out the install folder and builds file paths from it. The environment setting comes first,
 * then the executable's own location as Linux reports it under /proc.
 */
#include "core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kestrova {

namespace {
// Uses the error_code form, so a failed lookup gives an empty path instead of an exception; both
// callers have a fallback for that.
std::filesystem::path executablePath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return p;
}
}  // namespace

std::string InstallFolder() {
    // A variable that is set but empty counts as not set. "/opt/k//" becomes "/opt/k", while "/"
    // alone stays.
    if (const char* home = std::getenv("KESTROVA_HOME"); home && *home) {
        std::string h(home);
        while (h.size() > 1 && h.back() == '/') h.pop_back();
        return h;
    }
    const auto exe = executablePath();
    if (exe.empty()) return ".";
    return exe.parent_path().string();
}

std::string ExecutableName() {
    const auto exe = executablePath();
    if (exe.empty()) return "Kestrova";
    return exe.filename().string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string IniFilePath() { return JoinPath(InstallFolder(), "Kestrova.Ini"); }

}  // namespace kestrova
