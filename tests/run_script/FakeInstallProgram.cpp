// Stands in for both programs of the install folder in the test of scripts/run-installed, as the
// update hand-over runs them: "Kestrova" starts "VtUpdater" beside it and ends at once;
// "VtUpdater" works a second, then starts "Kestrova --restarted" and ends; the restarted
// "Kestrova" works a second and ends. Each writes a mark file in $FAKE_MARKS saying whether the
// stand-in sites were up ($FAKE_SITES_UP exists) while it worked.
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

void mark(const std::string& what) {
    const char* marks = std::getenv("FAKE_MARKS");
    const char* up = std::getenv("FAKE_SITES_UP");
    if (!marks || !up) return;
    std::ofstream(fs::path(marks) / what) << (fs::exists(up) ? "up" : "down");
}

bool start(const fs::path& program, const char* argument) {
    std::string path = program.string();
    std::string arg = argument ? argument : "";
    char* argv[] = {path.data(), argument ? arg.data() : nullptr, nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return 2;
    const std::string name = self.filename().string();
    const bool restarted = argc > 1 && std::string(argv[1]) == "--restarted";
    if (name == "Kestrova" && !restarted) {
        mark("first");
        return start(self.parent_path() / "VtUpdater", nullptr) ? 0 : 1;
    }
    sleep(1);
    if (name == "VtUpdater") {
        mark("updater");
        return start(self.parent_path() / "Kestrova", "--restarted") ? 0 : 1;
    }
    mark("restarted");
    return 0;
}
