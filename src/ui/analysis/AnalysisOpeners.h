#pragma once

#include <functional>

namespace kestrova {

class BetWindowLink;
class QtWindowRegistry;
class frmDG;
class frmDataAls;
class frmODDS;

// What the bet window's toolbar runs to open the odds and analysis windows for its race
// (CurRaceKey). Each unloads a window of its kind that is open first, so there is never more
// than one.

// The key "ODDS": refused in past-day mode ("過去の開催モードではオッズは表示できません。");
// otherwise grid 5 is refreshed and, when it has runners, the odds window opens beside the bet
// window (KaimeTop, KaimeLeft + 4500 twips) with OddsTitle; else "オッズは未発表です。". Null when
// nothing opened. `refreshOdds` is the odds download the window's "情報の更新" runs.
frmODDS* OpenOddsForm(QtWindowRegistry& windows, frmDG& store, BetWindowLink& bet,
                      std::function<void()> refreshOdds);

// The key "PreData" and the bet window's one-shot opening: the analysis window for the bet
// window's race, captioned RaceInfo0 and RaceInfo1.
frmDataAls* OpenDataAlsForm(QtWindowRegistry& windows, frmDG& store, BetWindowLink& bet);

inline constexpr const char* kPastDayOddsMessage = "過去の開催モードではオッズは表示できません。";
inline constexpr const char* kNoOddsMessage = "オッズは未発表です。";

}  // namespace kestrova
