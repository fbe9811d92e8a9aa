#pragma once

#include <array>
#include <string>

#include "core/Grid.h"
#include "ui/main/LabelState.h"
#include "ui/main/WallClock.h"

namespace kestrova {

// The side panel's refresh without a window: from the IPAT account in use, the IPAT information
// grid (50), the balance table IpatInfo and the meeting-day grid (1) it computes what the panel's
// labels show, and it publishes PnlRaceDate and NextRaceA..C. The state persists between
// refreshes (a meeting without a race on sale keeps the colours it had).
class SidePanelModel {
public:
    // Slot labels: 0 the meeting title, 1 the weather and going, 2 the next race and its countdown.
    struct State {
        LabelState lblPATInfo;
        std::array<LabelState, 3> lblNowStat;
        std::array<LabelState, 12> lblZandaka;
        std::array<std::array<LabelState, 3>, 3> lblKaisai;  // [slot A, B, C][label]
        std::array<std::string, 3> PatKaisaiKey;
    };

    explicit SidePanelModel(const WallClock& clock);

    const State& state() const { return m_state; }

    // The first steps of a refresh: resets the labels and shows the account line. False when no
    // IPAT account is chosen (the refresh ends there; nothing is fetched).
    bool BeginRefresh();
    // After the IPAT information was fetched: shows the outcome. Stops with an exception at a
    // run-time failure (a closing time that is not a time, a race on sale of a meeting without a
    // day); the state then keeps what it had reached. Either grid may be null (treated as empty).
    void ApplyIpatInfo(const Grid* ipatInfo, const Grid* kaisaiDay);

    // "東京11R 締切 5分前": the countdown text of a race.
    static std::string CountdownText(const std::string& course, const std::string& raceLabel,
                                     long long minutes);
    // Whole minutes from `now` to the day "yyyy/mm/dd" at "hh:mm", both cut to the minute;
    // negative once the time has passed. Throws when the day or the time cannot be read.
    static long long MinutesUntil(const LocalTime& now, const std::string& daySlash, const std::string& hhmm);

private:
    void ShowRace(int slot, const Grid& ipatInfo, int row, int col, const std::string& day);

    const WallClock& m_clock;
    State m_state;
};

}  // namespace kestrova
