#include "core/ProgramClock.h"

#include <mutex>

namespace kestrova {

namespace {
std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}
std::function<std::time_t()>& clockSource() {
    static std::function<std::time_t()> source;
    return source;
}
}  // namespace

std::time_t ProgramTime() {
    std::function<std::time_t()> source;
    {
        std::lock_guard<std::mutex> lock(clockMutex());
        source = clockSource();
    }
    return source ? source() : std::time(nullptr);
}

std::tm ProgramLocalTime() {
    const std::time_t t = ProgramTime();
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::string ProgramTimeText() {
    const std::tm tm = ProgramLocalTime();
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

void SetProgramClock(std::function<std::time_t()> clock) {
    std::lock_guard<std::mutex> lock(clockMutex());
    clockSource() = std::move(clock);
}

}  // namespace kestrova
