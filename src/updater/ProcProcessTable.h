#pragma once

#include "updater/ProcessTable.h"

namespace kestrova {

// The process table of this machine: /proc/<pid>/exe names the executable, /proc/<pid>/status its
// user, signals end processes.
class ProcProcessTable : public ProcessTable {
public:
    std::vector<int> processIds() override;
    std::optional<std::string> executablePath(int pid) override;
    std::optional<unsigned> userId(int pid) override;
    bool requestEnd(int pid) override;
    bool forceEnd(int pid) override;
    bool isRunning(int pid) override;
    int selfId() override;
    unsigned selfUserId() override;
    void pause(std::chrono::milliseconds duration) override;
};

}  // namespace kestrova
