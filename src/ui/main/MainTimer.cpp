/*
 * Works out what one tick shows and starts, leaving display, sound and fetching to the caller.
 * Tim1_Timer takes a single time reading, passes the globals to DueAlarmKey and appends the
 * returned key to AlarmDone, so the same race is not announced on the next tick. It then fills the
 * panels and advances the refund count.
 */
#include "ui/main/MainTimer.h"

#include <vector>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/Options.h"
#include "core/TextHelpers.h"
#include "ui/main/MainGlobals.h"

namespace kestrova {
namespace {

// The first or last n characters (UTF-16 code units), as the window texts count them.
std::string LeftChars(const std::string& text, size_t n) {
    const std::u16string u = Utf8ToUtf16(text);
    return Utf16ToUtf8(u.substr(0, n));
}
std::string RightChars(const std::string& text, size_t n) {
    const std::u16string u = Utf8ToUtf16(text);
    return Utf16ToUtf8(u.size() <= n ? u : u.substr(u.size() - n));
}

}  // namespace

std::string MainTimer::DueAlarmKey(const LocalTime& now, int16_t sndTim, const std::string& pnlRaceDate,
                                   const std::array<std::string, 3>& nextRaces, const std::string& alarmDone) {
    if (sndTim == 0 || now.dateSlash() != pnlRaceDate) return {};
    // The last five characters are the closing time: "中山11R 15:40" gives "15:40".
    std::vector<std::string> times;
    for (const auto& race : nextRaces)
        if (!race.empty()) times.push_back(RightChars(race, 5));
    if (times.empty()) return {};
    ShellSrtChar(times);
    // With a lead of 5 minutes, 15:40 falls due at 15:35:00 and stays due on later ticks, so only
    // alarmDone stops a repeat.
    const std::string& earliest = times.front();
    // Compared as text, as "hh:nn:ss".
    if (!(earliest + ":00" <= now.plusMinutes(sndTim).timeText())) return {};
    for (const auto& race : nextRaces) {
        if (race.empty() || race.find(earliest) == std::string::npos) continue;
        // The race day is part of the key: the same course and race number on the next day is
        // another race.
        const std::string key = pnlRaceDate + Trim(LeftChars(race, 5));
        // "中山9R 10:00" gives the five characters "中山9R ", trimmed, so the key is like
        // "2026/03/22中山9R". A known key ends the search; another race closing at the same minute
        // is not tried.
        if (alarmDone.find(key) != std::string::npos) return {};
        return key;
    }
    return {};
}

std::string MainTimer::IpatPanelText(const std::string& acctNo, const std::string& acctName) {
    static const char* const kAccounts[] = {"口座A", "口座B", "口座C"};
    for (int i = 0; i < 3; ++i) {
        // The number must match "0", "1" or "2" exactly; other text falls through to the unset
        // message.
        if (acctNo != std::to_string(i)) continue;
        return acctName.empty() ? kAccounts[i] : acctName + "選択中";
    }
    return "IPAT口座未設定";
}

MainTimer::Tick MainTimer::Tim1_Timer() {
    Tick tick;
    const LocalTime now = m_clock.now();
    tick.panels[0] = now.dateJapanese();
    tick.panels[1] = now.timeText();

    const std::string key = DueAlarmKey(now, SNDTIM, PnlRaceDate, {NextRaceA, NextRaceB, NextRaceC}, AlarmDone);
    if (!key.empty()) {
        AlarmDone += key;
        tick.playAlarm = true;
    }

    tick.panels[2] = NextRaceA;
    tick.panels[3] = NextRaceB;
    tick.panels[4] = NextRaceC;
    tick.panels[5] = IpatPanelText(IpatAcctNo, IpatAcctName);

    ++RefundTickCount;
    // True on the 601st tick. The count restarts even when the fetch is held back, so the next
    // chance comes 601 ticks later.
    if (RefundTickCount > kRefundTicks - 1) {
        RefundTickCount = 0;
        tick.fetchRefunds = AutoRefundGetMode == 1 && !RefundBusy;
    }
    return tick;
}

}  // namespace kestrova
