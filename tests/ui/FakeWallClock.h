#pragma once

#include "ui/main/WallClock.h"

namespace kestrova::test {

// A wall clock that shows what the test sets.
class FakeWallClock : public WallClock {
public:
    LocalTime now() const override { return m_now; }
    void set(int y, int mo, int d, int h, int mi, int s) { m_now = LocalTime{y, mo, d, h, mi, s}; }
    void advanceSeconds(int seconds) {
        m_now.second += seconds;
        while (m_now.second >= 60) {
            m_now.second -= 60;
            m_now = m_now.plusMinutes(1);
        }
    }

private:
    LocalTime m_now{2026, 3, 22, 12, 0, 0};
};

}  // namespace kestrova::test
