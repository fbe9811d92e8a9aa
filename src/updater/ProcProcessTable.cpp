/*
 * Answers each question from Linux's /proc at the moment of the call and keeps no state. A process
 * may end between processIds and a later query, so callers must expect an empty or false answer
 * for a listed id. requestEnd and forceEnd only deliver a signal; whether the process is gone
 * shows in isRunning, with pause between looks.
 */
#include "updater/ProcProcessTable.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace kestrova {

namespace fs = std::filesystem;

namespace {
bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}
}  // namespace

std::vector<int> ProcProcessTable::processIds() {
    std::vector<int> ids;
    std::error_code ec;
    // The error_code forms end the loop on a read error and keep the ids found so far, instead of
    // throwing.
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only numeric names are processes. At most nine digits keeps std::stoi inside the range
        // of int.
        if (allDigits(name) && name.size() < 10) ids.push_back(std::stoi(name));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<std::string> ProcProcessTable::executablePath(int pid) {
    std::error_code ec;
    const fs::path target = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec || target.empty()) return std::nullopt;
    std::string path = target.string();
    // An executable replaced or removed while the process runs reads "<path> (deleted)".
    static const std::string kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        path.resize(path.size() - kDeleted.size());
    return path;
}

std::optional<unsigned> ProcProcessTable::userId(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // "Uid:\t<real>\t<effective>\t<saved>\t<filesystem>"
    while (std::getline(in, line)) {
        if (line.rfind("Uid:", 0) != 0) continue;
        // Skips "Uid:"; the stream then passes over the tab and reads the first number, the real
        // id.
        std::istringstream fields(line.substr(4));
        unsigned real = 0;
        if (fields >> real) return real;
        return std::nullopt;
    }
    return std::nullopt;
}

bool ProcProcessTable::requestEnd(int pid) {
    // The pid > 0 test matters: kill treats 0 as the caller's whole process group and negative
    // values as groups or, for -1, every process it may signal.
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

bool ProcProcessTable::forceEnd(int pid) {
    return pid > 0 && ::kill(pid, SIGKILL) == 0;
}

bool ProcProcessTable::isRunning(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in) return false;
    std::string line;
    std::getline(in, line);
    // "pid (comm) S ...": the state follows the last ")" (the command may hold parentheses).
    const auto close = line.rfind(')');
    // In "42 (a) b) S 1" the last ")" is at index 8 and the state at 10. A line too short to hold
    // a state counts as not running.
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    const char state = line[close + 2];
    // Z is a zombie, ended but not yet reaped; X and x mean dead.
    return state != 'Z' && state != 'X' && state != 'x';
}

int ProcProcessTable::selfId() {
    return static_cast<int>(::getpid());
}

unsigned ProcProcessTable::selfUserId() {
    return static_cast<unsigned>(::getuid());
}

void ProcProcessTable::pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace kestrova
