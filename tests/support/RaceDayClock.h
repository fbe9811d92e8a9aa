#pragma once

#include <ctime>
#include <string>

#include "core/ProgramClock.h"

namespace kestrova::test {

// The program's clock set, while the object lives, to Japan's `hour`:`minute` of the day
// `dayKey` ("yyyymmdd", the first eight characters of a race key) and running on from there with
// the machine's clock (waits measured by the program's clock still end); then the machine's
// clock again. A vote is made only of a race of Japan's today or tomorrow, so a test that votes a
// race of a fixed date runs on that date.
class RaceDayClock {
public:
    explicit RaceDayClock(const std::string& dayKey, int hour = 11, int minute = 0) {
        set(dayKey, hour, minute);
    }
    ~RaceDayClock() { SetProgramClock({}); }
    RaceDayClock(const RaceDayClock&) = delete;
    RaceDayClock& operator=(const RaceDayClock&) = delete;

    // Moves the clock to another day and time, running on from there.
    static void set(const std::string& dayKey, int hour = 11, int minute = 0) {
        const std::time_t start = JapanMoment(std::stoi(dayKey.substr(0, 4)), std::stoi(dayKey.substr(4, 2)),
                                              std::stoi(dayKey.substr(6, 2)), hour, minute, 0);
        const std::time_t anchor = std::time(nullptr);
        SetProgramClock([start, anchor] { return start + (std::time(nullptr) - anchor); });
    }
};

}  // namespace kestrova::test
