#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace kestrova::test {

// The machine's time zone (TZ) set to `zone` while the object lives, then put back: the program
// keeps Japan's time whatever zone the machine is set to, and a test shows it from another zone.
// The rule strings need no zone files ("EST5EDT,M3.2.0,M11.1.0" is New York's).
class MachineZone {
public:
    explicit MachineZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~MachineZone() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone&) = delete;
    MachineZone& operator=(const MachineZone&) = delete;

    static constexpr const char* kUtc = "UTC0";
    static constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

private:
    bool m_had = false;
    std::string m_old;
};

}  // namespace kestrova::test
