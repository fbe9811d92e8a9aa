#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

// The running processes as the updater sees them: list, identify, ask to end, force to end.
// The Linux implementation reads /proc and sends signals; tests install a fake table.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    // The ids of the processes running now, in the table's order.
    virtual std::vector<int> processIds() = 0;
    // The full path of the process's executable, as the system resolved it when the process
    // started (an executable since replaced or removed still gives its old path); nothing when it
    // cannot be read (no permission, a kernel thread, a process that has just ended).
    virtual std::optional<std::string> executablePath(int pid) = 0;
    // The real user id the process runs as; nothing when it cannot be read.
    virtual std::optional<unsigned> userId(int pid) = 0;
    // Asks the process to end (SIGTERM). False when the request cannot be delivered.
    virtual bool requestEnd(int pid) = 0;
    // Ends the process without asking (SIGKILL). False when it cannot be delivered.
    virtual bool forceEnd(int pid) = 0;
    // True while the process exists and has not exited (an exited, unreaped process counts as ended).
    virtual bool isRunning(int pid) = 0;
    // The id of the calling process, which is never ended.
    virtual int selfId() = 0;
    // The real user id of the calling process.
    virtual unsigned selfUserId() = 0;
    // Waits a while before the next look at the table.
    virtual void pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace kestrova
