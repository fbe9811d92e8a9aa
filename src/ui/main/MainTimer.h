#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/main/WallClock.h"

namespace kestrova {

// The decisions of the main window's one-second tick, without a window: the six status-bar
// texts, the post-time alarm and the count towards the automatic refund fetch. Reads the globals
// NextRaceA..C, PnlRaceDate, SNDTIM, IpatAcctNo, IpatAcctName, AutoRefundGetMode and RefundBusy;
// records alarmed races in AlarmDone.
class MainTimer {
public:
    // The tick count at which the refund check comes (about every ten minutes).
    static constexpr int32_t kRefundTicks = 601;

    struct Tick {
        std::array<std::string, 6> panels;  // date, time, next race A, B, C, IPAT account
        bool playAlarm = false;              // sound the alarm once now
        bool fetchRefunds = false;           // start the automatic refund fetch now
    };

    explicit MainTimer(const WallClock& clock) : m_clock(clock) {}

    // One tick. The caller shows the panels, plays the alarm and starts the fetch.
    Tick Tim1_Timer();

    // Ticks since the last refund check (0 when created, wraps to 0 at each check).
    int32_t RefundTickCount = 0;

    // The alarm key due at `now`, "" when none: with a lead time and the panel's day being today,
    // the earliest closing time of the three next races is within `sndTim` minutes, and the first
    // of them closing then has a key (race day + course and race) not yet in `alarmDone`.
    static std::string DueAlarmKey(const LocalTime& now, int16_t sndTim, const std::string& pnlRaceDate,
                                   const std::array<std::string, 3>& nextRaces, const std::string& alarmDone);
    // The IPAT panel's text for an account number and display name.
    static std::string IpatPanelText(const std::string& acctNo, const std::string& acctName);

private:
    const WallClock& m_clock;
};

}  // namespace kestrova
